// Golden programs: every tests/unit/script/data/*.pas runs and its ShowMessage output must
// equal its "// expect: " comments in order. Header comments may set
//   // locale: de_DE                    the regional formats for the run
//   // runtime-error: LINE:COL CLASS    the run must end with that uncaught exception
#include "ScriptTestUtil.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include <gtest/gtest.h>

namespace orv::script::test {
namespace {

// Runs every .pas file in the test data folder and compares the messages it shows with the "//
// expect: " comments in that file, in the same order. goldenFiles lists the files sorted by name
// when the suite is instantiated, so adding a file adds a case. Header comments can set the locale
// for the run, which is en_US by default. They can also name an uncaught runtime error the run
// must end with, which is then checked by class and position. Shown texts and expected texts are
// trimmed and compared as one joined string.
class GoldenScript : public testing::TestWithParam<std::string> {};

TEST_P(GoldenScript, OutputMatchesExpectations) {
    const QString path = QStringLiteral(ORV_TEST_DATA "/") + QString::fromStdString(GetParam());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << path.toStdString();
    const QString source = QString::fromUtf8(f.readAll());

    QStringList expected;
    // The space after the colon is optional, and MultilineOption lets $ match at the end of each
    // line, so any number of expectations can be collected from anywhere in the file.
    static const QRegularExpression expectRe("// expect: ?(.*)$",
                                             QRegularExpression::MultilineOption);
    for (auto it = expectRe.globalMatch(source); it.hasNext();)
        expected << it.next().captured(1).trimmed();
    static const QRegularExpression localeRe("^// locale: (\\S+)",
                                             QRegularExpression::MultilineOption);
    const auto lm = localeRe.match(source);
    // ScopedLocale restores the previous formats when the test returns, even through a failed
    // ASSERT.
    ScopedLocale locale(lm.hasMatch() ? lm.captured(1) : "en_US");
    static const QRegularExpression errRe("^// runtime-error: (\\d+):(\\d+) (\\S+)",
                                          QRegularExpression::MultilineOption);
    const auto em = errRe.match(source);

    const RunResult r = runScript(source, path);
    ASSERT_TRUE(r.compiled) << r.error.toString().toStdString();
    if (em.hasMatch()) {
        EXPECT_FALSE(r.ran);
        EXPECT_EQ(r.error.className, em.captured(3));
        EXPECT_EQ(r.error.position(), em.captured(1) + ":" + em.captured(2))
            << r.error.message.toStdString();
    } else {
        EXPECT_TRUE(r.ran) << r.error.toString().toStdString();
    }
    QStringList shown;
    for (const QString& s : r.shown)
        shown << s.trimmed();
    // The two lists are joined with newlines and compared as whole strings, so a missing, extra or
    // misplaced message fails the test.
    EXPECT_EQ(shown.join("\n").toStdString(), expected.join("\n").toStdString());
}

std::vector<std::string> goldenFiles() {
    std::vector<std::string> out;
    for (const QString& f : QDir(ORV_TEST_DATA).entryList({"*.pas"}, QDir::Files, QDir::Name))
        out.push_back(f.toStdString());
    return out;
}

INSTANTIATE_TEST_SUITE_P(
    Data, GoldenScript, testing::ValuesIn(goldenFiles()),
    [](const testing::TestParamInfo<std::string>& info) {
        QString n = QString::fromStdString(info.param);
        // chop(4) drops the ".pas" extension before other characters are replaced.
        n.chop(4);
        return n.replace(QRegularExpression("[^A-Za-z0-9]"), "_").toStdString();
    });

} // namespace
} // namespace orv::script::test
