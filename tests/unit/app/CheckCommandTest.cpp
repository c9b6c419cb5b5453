// orvanta --check run as the real executable: a broken project lists every problem as
// "file:line:col: error|warning: text" and exits 1; the example projects are clean.
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// exitCode stays -1 when the run times out or ends abnormally, so the exit-code checks fail
// instead of reading half-written output.
struct CheckRun {
    int exitCode = -1;
    QString out;
    QString err;
};

// Runs the built executable with --check --project on the given folder. QT_QPA_PLATFORM is forced
// to offscreen so it needs no display. It waits up to 120 s and fills the result only after a
// normal exit.
CheckRun runCheck(const QString& project) {
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    p.setProcessEnvironment(env);
    p.start(QStringLiteral(ORVANTA_EXE),
            {QStringLiteral("--check"), QStringLiteral("--project"), project});
    CheckRun r;
    if (!p.waitForFinished(120000) || p.exitStatus() != QProcess::NormalExit)
        return r;
    r.exitCode = p.exitCode();
    r.out = QString::fromUtf8(p.readAllStandardOutput());
    r.err = QString::fromUtf8(p.readAllStandardError());
    return r;
}

// A copy of a project, so that nothing the check might write lands in the source tree.
bool copyProject(const QString& from, const QString& to) {
    // Only files are visited, recursively. Each file's parent folder is created with mkpath before
    // copying, so empty folders are not carried over.
    QDirIterator it(from, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString file = it.next();
        const QString target = to + u'/' + QDir(from).relativeFilePath(file);
        QDir().mkpath(QFileInfo(target).absolutePath());
        // QFile::copy refuses to overwrite an existing target; the first failed copy stops the
        // whole copy with false.
        if (!QFile::copy(file, target))
            return false;
    }
    return true;
}

} // namespace

TEST(CheckCommand, ListsEveryBrokenNameOfAProjectAndFails) {
    QTemporaryDir dir;
    ASSERT_TRUE(copyProject(QStringLiteral(ORV_TEST_DATA "/broken_project"), dir.path()));
    QFile expectedFile(dir.path() + QStringLiteral("/expected.txt"));
    ASSERT_TRUE(expectedFile.open(QIODevice::ReadOnly));
    const QString expected = QString::fromUtf8(expectedFile.readAll());

    const CheckRun r = runCheck(dir.path());
    EXPECT_EQ(r.exitCode, 1) << r.err.toStdString();
    QString out = r.out;
    // The tool reports absolute paths inside the temporary copy. Cutting the folder and its slash
    // makes each line start with the project-relative file, as expected.txt lists it.
    out.replace(dir.path() + u'/', QString());
    EXPECT_EQ(out.toStdString(), expected.toStdString());
    EXPECT_TRUE(r.err.contains(QStringLiteral("7 error(s), 0 warning(s)"))) << r.err.toStdString();
    // The check must not create a database file in the project it inspects.
    EXPECT_FALSE(QFileInfo::exists(dir.path() + QStringLiteral("/sqlite.db")));
}

TEST(CheckCommand, ExampleProjectsHaveNoErrorsAndNoWarnings) {
    // Each example gets its own temporary copy, and every message carries the example's name so a
    // failure points at it.
    for (const char* example : {"orders", "addressbook"}) {
        QTemporaryDir dir;
        ASSERT_TRUE(copyProject(
            QStringLiteral(ORV_SOURCE_DIR "/examples/") + QLatin1String(example), dir.path()));
        const CheckRun r = runCheck(dir.path());
        EXPECT_EQ(r.exitCode, 0) << example;
        EXPECT_EQ(r.out.toStdString(), "") << example;
        EXPECT_TRUE(r.err.contains(QStringLiteral("0 error(s), 0 warning(s)")))
            << r.err.toStdString();
    }
}
