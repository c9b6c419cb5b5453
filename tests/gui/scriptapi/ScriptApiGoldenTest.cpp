// Golden scripts: every data/*.pas runs with the API on an empty project database, and what it
// shows must equal its "// expect: " comments in order.
#include "ScriptApiFixture.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

namespace orv::test {
namespace {

class ScriptApiGolden : public ScriptApiFixture,
                        public ::testing::WithParamInterface<std::string> {};

TEST_P(ScriptApiGolden, OutputMatchesExpectations) {
    // ORV_TEST_DATA is the data folder path fixed at build time.
    const QString path = QStringLiteral(ORV_TEST_DATA "/") + QString::fromStdString(GetParam());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << path.toStdString();
    QString source = QString::fromUtf8(f.readAll());
    // %TEMP% becomes the fixture's temporary folder, so scripts can write files there.
    source.replace(QLatin1String("%TEMP%"), dir.path());

    QStringList expected;
    // Every "// expect:" line, with an optional space and its text trimmed, gives one expected
    // shown text, in source order.
    static const QRegularExpression expectRe("// expect: ?(.*)$",
                                             QRegularExpression::MultilineOption);
    for (auto it = expectRe.globalMatch(source); it.hasNext();)
        expected << it.next().captured(1).trimmed();

    const Run r = run(source);
    EXPECT_TRUE(r.ok) << r.error.toStdString();
    // Both sides are compared as one joined text, so a mismatch prints the full lists.
    EXPECT_EQ(r.shown.join("\n").toStdString(), expected.join("\n").toStdString());
}

// Name order keeps the instances stable. An empty folder yields no instances.
std::vector<std::string> goldenFiles() {
    std::vector<std::string> out;
    for (const QString& f : QDir(ORV_TEST_DATA).entryList({"*.pas"}, QDir::Files, QDir::Name))
        out.push_back(f.toStdString());
    return out;
}

INSTANTIATE_TEST_SUITE_P(
    Data, ScriptApiGolden, ::testing::ValuesIn(goldenFiles()),
    [](const ::testing::TestParamInfo<std::string>& info) {
        // Instance name: ".pas" is chopped and each character other than a letter or digit becomes
        // '_', so "a-b.pas" gives "a_b".
        QString n = QString::fromStdString(info.param);
        n.chop(4);
        return n.replace(QRegularExpression("[^A-Za-z0-9]"), "_").toStdString();
    });

} // namespace
} // namespace orv::test
