// A database that cannot be opened ends the run with one message that names the file and the
// reason, and exit code 1; the file is never changed. A read-only one is said so and runs.
#include "RuntimeProcess.h"
#include "db/SqliteConnection.h"

#include <QCryptographicHash>

#include <sys/stat.h>

using namespace orv;
using namespace orv::e2e;

namespace {

// ScriptEnabled makes the main form run the project script below.
const QByteArray kForms = R"(<main>
  <frmMain Caption="Start test" Width="300" Height="200" ScriptEnabled="True"/>
</main>
)";

// The main form closes as soon as it is shown, so any run that gets past startup ends by itself
// with exit code 0.
const QByteArray kCloseOnShow = "procedure MainShow(Sender: TObject; Action: string);\n"
                                "begin\n  frmMain.Close;\nend;\n"
                                "begin\n  frmMain.dbOnShow := 'MainShow';\nend.\n";

// Returns the SHA-256 of the file's content, or an empty array when the file cannot be opened.
QByteArray checksum(const QString& file) {
    QFile f(file);
    return f.open(QIODevice::ReadOnly)
               ? QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256)
               : QByteArray();
}

// Every case gets the same small project, and only its sqlite.db differs.
void writeProject(const ProjectFolder& project) {
    project.write(QStringLiteral("forms.xml"), kForms);
    project.write(QStringLiteral("tables.ini"), "[items]\n-name=TEXT\n");
    project.write(QStringLiteral("Script/script.pas"), kCloseOnShow);
}

// A real database whose schema page is overwritten after the file header.
void writeDamagedDatabase(const QString& file) {
    {
        // A real database holding one row. The block closes the connection before the raw bytes
        // are overwritten.
        SqliteConnection db;
        ASSERT_TRUE(db.open(file, false)) << db.lastError().toStdString();
        ASSERT_TRUE(db.execute(QStringLiteral("CREATE TABLE items (id INTEGER PRIMARY KEY, "
                                              "name TEXT NOT NULL)")));
        ASSERT_TRUE(db.execute(QStringLiteral("INSERT INTO items (name) VALUES ('kept')")));
    }
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    // Offset 100 lies just past SQLite's 100-byte file header, so the header still looks valid
    // while the 300 bytes after it are overwritten.
    f.seek(100);
    f.write(QByteArray(300, '\x5a'));
}

} // namespace

TEST(StartupFailure, UnopenableDatabaseEndsTheRunWithOneMessageAndLeavesTheFileAlone) {
    // make builds the bad file and reason is the expected explanation. asUser makes
    // ProjectFolder::run drop root rights, so that a mode-0 file truly cannot be read.
    struct Case {
        const char* name;
        std::function<void(const QString& file)> make;
        const char* reason;
        bool asUser;
    } cases[] = {
        {"not a database",
         [](const QString& file) {
             QFile f(file);
             ASSERT_TRUE(f.open(QIODevice::WriteOnly));
             // 300 copies of a short semicolon-separated text give a sizeable file with no
             // database header.
             f.write(QByteArray("name;qty\nnails;4\n").repeated(300));
         },
         "This file is not a database", false},
        {"damaged pages", writeDamagedDatabase, "The database file is damaged.", false},
        {"no permission to read",
         [](const QString& file) {
             writeDamagedDatabase(file); // any content: it cannot be read at all
             ASSERT_EQ(::chmod(file.toLocal8Bit().constData(), 0), 0);
         },
         "You have no permission to read this file.", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ProjectFolder project;
        writeProject(project);
        const QString file = project.path(QStringLiteral("sqlite.db"));
        c.make(file);
        // The checksum and modification time taken here must both be unchanged after the run.
        const QByteArray before = checksum(file);
        const QDateTime modified = QFileInfo(file).lastModified();
        // The settings stay writable: what is refused is the database alone.
        ASSERT_EQ(::chmod(project.path().toLocal8Bit().constData(), 0777), 0);
        // Thirty-second limit per case.
        const RunResult r = project.run({}, 30, c.asUser);
        ::chmod(file.toLocal8Bit().constData(), 0644);
        ASSERT_TRUE(r.finished) << qPrintable(r.err);
        EXPECT_EQ(r.exitCode, 1) << qPrintable(r.err);
        // Exactly one "[message]" line, so the failure is reported once and not repeated by later
        // startup steps.
        EXPECT_EQ(r.err.count(QStringLiteral("[message]")), 1) << qPrintable(r.err);
        EXPECT_TRUE(r.err.contains(QStringLiteral("The database cannot be opened.")))
            << qPrintable(r.err);
        EXPECT_TRUE(r.err.contains(file)) << qPrintable(r.err);
        EXPECT_TRUE(r.err.contains(QLatin1String(c.reason))) << qPrintable(r.err);
        EXPECT_TRUE(r.err.contains(QStringLiteral("[window] Options: OK"))) << qPrintable(r.err);
        EXPECT_FALSE(r.err.contains(QStringLiteral("Exception"))) << qPrintable(r.err);
        EXPECT_EQ(checksum(file), before);
        EXPECT_EQ(QFileInfo(file).lastModified(), modified);
        // No -journal file next to the database shows that no write transaction was started on it.
        EXPECT_FALSE(QFile::exists(file + QStringLiteral("-journal")));
    }
}

TEST(StartupFailure, ReadOnlyDatabaseIsSaidOnceAndTheRunGoesOn) {
    ProjectFolder project;
    writeProject(project);
    const QString file = project.path(QStringLiteral("sqlite.db"));
    {
        SqliteConnection db;
        ASSERT_TRUE(db.open(file, false));
        ASSERT_TRUE(db.execute(QStringLiteral("CREATE TABLE items (id INTEGER PRIMARY KEY, "
                                              "name TEXT NOT NULL)")));
    }
    const QByteArray before = checksum(file);
    // The file is read-only. A normal user also gets a read-only folder, so no journal can be
    // created beside the file. Under root the run drops to another user, for whom root's folder is
    // not writable anyway.
    ASSERT_EQ(::chmod(file.toLocal8Bit().constData(), 0444), 0);
    if (::geteuid() != 0) {
        ASSERT_EQ(::chmod(project.path().toLocal8Bit().constData(), 0555), 0);
    }
    const RunResult r = project.run({}, 30, true);
    ::chmod(project.path().toLocal8Bit().constData(), 0755);
    ASSERT_TRUE(r.finished) << qPrintable(r.err);
    EXPECT_EQ(r.exitCode, 0) << qPrintable(r.err);
    // The read-only state is reported exactly once as a status line, not as a message, and the run
    // then closes normally with exit code 0.
    EXPECT_EQ(r.err.count(QStringLiteral("[status] Read-only database")), 1) << qPrintable(r.err);
    EXPECT_FALSE(r.err.contains(QStringLiteral("[message]"))) << qPrintable(r.err);
    EXPECT_EQ(checksum(file), before);
}
