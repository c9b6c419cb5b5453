// The start-up sequence against real project folders and real SQLite files.
#include "app/Startup.h"
#include "app/TfrmMainVelmo.h"
#include "core/AppState.h"
#include "core/ScriptedDialogs.h"
#include "db/SqliteConnection.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace orv;

namespace {

void writeFile(const QString& path, const QByteArray& text) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(text);
}

// A project folder with one form and two tables; `mainAttributes` go on the main form.
struct Project {
    QTemporaryDir dir;
    QTemporaryDir home; // per-user config lands here, not in the real home

    explicit Project(const QByteArray& mainAttributes = {}, const QByteArray& settings = {}) {
        qputenv("XDG_CONFIG_HOME", home.path().toUtf8());
        writeFile(dir.filePath("forms.xml"),
                  "<main><frmMain Caption=\"Test\" " + mainAttributes + "/></main>");
        writeFile(dir.filePath("tables.ini"),
                  "[groups]\n-name=TEXT\n[contacts]\n-name=TEXT\n>id_groups=groups\n");
        if (!settings.isEmpty())
            writeFile(dir.filePath("settings.ini"), settings);
        appState() = AppState{};
        appState().ProjectFolder = QDir(dir.path()).absolutePath() + u'/';
        appState().ExecutableName = QStringLiteral("orvanta-test");
    }
    QString path(const char* name) const { return dir.filePath(QString::fromLatin1(name)); }
};

StartupHooks hooksLoadingForms(int* scriptRuns) {
    StartupHooks hooks;
    hooks.runScript = [scriptRuns](TfrmMainVelmo&) { ++*scriptRuns; };
    return hooks;
}

QStringList tablesOf(const QString& file) {
    SqliteConnection db;
    if (!db.open(file, true))
        return {};
    QStringList names;
    auto rows = db.query(QStringLiteral("SELECT name FROM sqlite_master WHERE type='table' AND "
                                        "name NOT LIKE 'sqlite_%' ORDER BY name"));
    while (rows && rows->next())
        names << rows->value(0).toText();
    return names;
}

} // namespace

TEST(Startup, NewSqliteDatabaseGetsItsTablesAndAnExistingOneGetsOnlyTheMissingOnes) {
    Project project;
    int scriptRuns = 0;
    {
        ScopedScriptedDialogs dialogs;
        TfrmMainVelmo main;
        ASSERT_EQ(Init(main, hooksLoadingForms(&scriptRuns)), StartupResult::Completed);
        EXPECT_TRUE(dialogs->records.isEmpty());
        EXPECT_TRUE(appState().DatabaseConnected);
        EXPECT_EQ(appState().SqlQuote, QStringLiteral("\""));
        EXPECT_EQ(main.windowTitle(), QStringLiteral("Test"));
        EXPECT_EQ(main.dbAction(), QString()); // script disabled: no "Start"
        EXPECT_EQ(scriptRuns, 0);
    }
    EXPECT_EQ(tablesOf(project.path("sqlite.db")), (QStringList{"contacts", "groups"}));

    // A table added to tables.ini later is created in the existing database; the rows of the
    // tables already there stay.
    {
        SqliteConnection db;
        ASSERT_TRUE(db.open(project.path("sqlite.db"), true));
        ASSERT_TRUE(db.execute(QStringLiteral("INSERT INTO groups (name) VALUES ('kept')")));
    }
    writeFile(project.path("tables.ini"), "[groups]\n-name=TEXT\n[notes]\n-text=TEXT\n");
    {
        ScopedScriptedDialogs dialogs;
        TfrmMainVelmo again;
        ASSERT_EQ(Init(again, hooksLoadingForms(&scriptRuns)), StartupResult::Completed);
        EXPECT_TRUE(dialogs->records.isEmpty());
    }
    EXPECT_EQ(tablesOf(project.path("sqlite.db")), (QStringList{"contacts", "groups", "notes"}));
    SqliteConnection db;
    ASSERT_TRUE(db.open(project.path("sqlite.db"), true));
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT name FROM groups")).toText(), "kept");
}

// A first start killed after the file was made but before all its tables were: the next
// start completes the schema instead of running for good without tables.
TEST(Startup, AnInterruptedFirstStartGetsTheRestOfItsTablesAtTheNextStart) {
    Project project;
    {
        SqliteConnection db;
        ASSERT_TRUE(db.open(project.path("sqlite.db"), false));
        ASSERT_TRUE(db.execute(QStringLiteral("CREATE TABLE \"groups\" (id INTEGER PRIMARY KEY "
                                              "ASC AUTOINCREMENT, \"name\" TEXT NOT NULL)")));
    }
    int scriptRuns = 0;
    ScopedScriptedDialogs dialogs;
    TfrmMainVelmo main;
    ASSERT_EQ(Init(main, hooksLoadingForms(&scriptRuns)), StartupResult::Completed);
    EXPECT_TRUE(dialogs->records.isEmpty());
    EXPECT_TRUE(appState().DatabaseConnected);
    EXPECT_EQ(tablesOf(project.path("sqlite.db")), (QStringList{"contacts", "groups"}));
}

// Another program holds the database's lock: the start waits (the busy timeout), then offers
// Retry and Cancel rather than run a session without its database or its tables. The "other
// program" here is a second connection that lets go when the message appears.
TEST(Startup, ALockedDatabaseOffersRetryAndCancel) {
    struct Case {
        const char* name;
        const char* lock; // BEGIN EXCLUSIVE stops even reads; BEGIN IMMEDIATE only writes
        MsgButton answer;
        StartupResult result;
        const char* what;
    } cases[] = {
        {"open, retry", "BEGIN EXCLUSIVE", MbRetry, StartupResult::Completed, "it cannot be opened"},
        {"open, cancel", "BEGIN EXCLUSIVE", MbCancel, StartupResult::Failed, "it cannot be opened"},
        {"tables, retry", "BEGIN IMMEDIATE", MbRetry, StartupResult::Completed,
         "the tables cannot be created"},
        {"tables, cancel", "BEGIN IMMEDIATE", MbCancel, StartupResult::Failed,
         "the tables cannot be created"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Project project;
        SqliteConnection other;
        ASSERT_TRUE(other.open(project.path("sqlite.db"), false));
        ASSERT_TRUE(other.execute(QStringLiteral("CREATE TABLE keep (x)")));
        ASSERT_TRUE(other.execute(QString::fromLatin1(c.lock)));
        int scriptRuns = 0, optionsShown = 0;
        StartupHooks hooks = hooksLoadingForms(&scriptRuns);
        hooks.chooseDatabase = [&](TfrmMainVelmo&) { return ++optionsShown < 0; };
        ScopedScriptedDialogs dialogs;
        dialogs->messageAnswers.enqueue(c.answer);
        dialogs->onMessage = [&](const ScriptedDialogs::Record&) {
            other.execute(QStringLiteral("COMMIT"));
        };
        TfrmMainVelmo main;
        EXPECT_EQ(Init(main, hooks), c.result);
        ASSERT_EQ(dialogs->records.size(), 1);
        const ScriptedDialogs::Record& asked = dialogs->records[0];
        EXPECT_EQ(asked.buttons, MbRetry | MbCancel);
        EXPECT_TRUE(asked.text.contains(QStringLiteral("Another program keeps the database locked: ") +
                                        QLatin1String(c.what)))
            << qPrintable(asked.text);
        EXPECT_TRUE(asked.text.contains(project.path("sqlite.db"))) << qPrintable(asked.text);
        EXPECT_EQ(optionsShown, 0);
        if (c.result == StartupResult::Completed) {
            EXPECT_EQ(tablesOf(project.path("sqlite.db")),
                      (QStringList{"contacts", "groups", "keep"}));
        }
    }
}

TEST(Startup, EnabledScriptRunsAndTheMainFormSaysStart) {
    Project project("ScriptEnabled=\"True\"");
    int scriptRuns = 0;
    TfrmMainVelmo main;
    ASSERT_EQ(Init(main, hooksLoadingForms(&scriptRuns)), StartupResult::Completed);
    EXPECT_EQ(scriptRuns, 1);
    EXPECT_EQ(main.dbAction(), QStringLiteral("Start"));
}

TEST(Startup, MissingCustomDatabaseFileShowsItsMessageAndTheOptionsCancelEndsTheRun) {
    Project project({}, "[Options]\nserver=/nowhere/data.db\nVisibleReport=0\n");
    int scriptRuns = 0, optionsShown = 0;
    StartupHooks hooks = hooksLoadingForms(&scriptRuns);
    hooks.chooseDatabase = [&](TfrmMainVelmo&) {
        ++optionsShown;
        return false;
    };
    ScopedScriptedDialogs dialogs;
    TfrmMainVelmo main;
    EXPECT_EQ(Init(main, hooks), StartupResult::Failed);
    ASSERT_EQ(dialogs->records.size(), 1);
    EXPECT_EQ(dialogs->records[0].text,
              QStringLiteral("The database file is not found.\n/nowhere/data.db"));
    EXPECT_EQ(dialogs->records[0].caption, QStringLiteral("Error"));
    EXPECT_EQ(optionsShown, 1);
    EXPECT_EQ(scriptRuns, 0);
    EXPECT_FALSE(main.mniReport()->isVisible());
    EXPECT_FALSE(appState().DatabaseConnected);
    EXPECT_FALSE(QFile::exists(project.path("sqlite.db")));
}

namespace {

QByteArray checksum(const QString& file) {
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
}

// A real database with one table, whose first page is then overwritten past the file header:
// the header still says SQLite, the schema page is garbage.
void writeDamagedDatabase(const QString& file) {
    {
        SqliteConnection db;
        ASSERT_TRUE(db.open(file, false));
        ASSERT_TRUE(db.execute(QStringLiteral("CREATE TABLE t (id INTEGER PRIMARY KEY, x TEXT)")));
    }
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    f.seek(100);
    f.write(QByteArray(200, '\x7f'));
}

} // namespace

// A database that cannot be opened: one message naming the file and the reason, then the
// options dialog; the choice made there is opened at once, and the bad file stays untouched.
TEST(Startup, UnopenableDatabaseIsNamedWithItsReasonAndAnotherOneCanBeChosen) {
    struct Case {
        const char* name;
        std::function<void(const QString& file)> make;
        const char* reason;
    } cases[] = {
        {"not a database", [](const QString& file) { writeFile(file, QByteArray(4096, 'x')); },
         "This file is not a database"},
        {"damaged", [](const QString& file) { writeDamagedDatabase(file); },
         "The database file is damaged."},
        {"a folder", [](const QString& file) { QDir().mkpath(file); },
         "This is a folder, not a database file."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Project project;
        const QString bad = project.path("bad.db");
        c.make(bad);
        const QByteArray before = checksum(bad);
        writeFile(project.path("settings.ini"), "[Options]\nserver=" + bad.toUtf8() + "\n");
        int scriptRuns = 0, optionsShown = 0;
        StartupHooks hooks = hooksLoadingForms(&scriptRuns);
        // The user picks the application folder's database in the options dialog.
        hooks.chooseDatabase = [&](TfrmMainVelmo&) {
            ++optionsShown;
            writeFile(project.path("settings.ini"), "[Options]\n");
            return true;
        };
        ScopedScriptedDialogs dialogs;
        TfrmMainVelmo main;
        ASSERT_EQ(Init(main, hooks), StartupResult::Completed);
        ASSERT_EQ(dialogs->records.size(), 1);
        const QString text = dialogs->records[0].text;
        EXPECT_TRUE(text.contains(bad)) << qPrintable(text);
        EXPECT_TRUE(text.contains(QLatin1String(c.reason))) << qPrintable(text);
        EXPECT_FALSE(text.contains(QLatin1String("Exception"))) << qPrintable(text);
        EXPECT_EQ(optionsShown, 1);
        EXPECT_EQ(appState().DatabaseFile, project.path("sqlite.db"));
        EXPECT_TRUE(appState().DatabaseConnected);
        EXPECT_EQ(tablesOf(project.path("sqlite.db")), (QStringList{"contacts", "groups"}));
        EXPECT_EQ(checksum(bad), before);
        EXPECT_FALSE(QFile::exists(bad + QStringLiteral("-journal")));
        EXPECT_TRUE(main.databaseNote().isEmpty());
    }
}

TEST(Startup, HeadlessRunWithAnUnopenableDatabaseEndsInsteadOfAskingAgain) {
    Project project;
    writeFile(project.path("sqlite.db"), "not a database at all, just text\n");
    int scriptRuns = 0, optionsShown = 0;
    StartupHooks hooks = hooksLoadingForms(&scriptRuns);
    hooks.chooseDatabase = [&](TfrmMainVelmo&) { return ++optionsShown < 5; }; // OK, unchanged
    ScopedScriptedDialogs dialogs;
    dialogs->isInteractive = false;
    TfrmMainVelmo main;
    EXPECT_EQ(Init(main, hooks), StartupResult::Failed);
    EXPECT_EQ(optionsShown, 1);
    EXPECT_EQ(dialogs->records.size(), 1);
    EXPECT_EQ(scriptRuns, 0);
}

TEST(Startup, MySqlBranches) {
    struct Case {
        QByteArray mainAttributes;
        bool loginShows; // the login hook can show the dialog
        int expectedLogins;
        int expectedScriptRuns;
        StartupResult result;
        int messages;
    } cases[] = {
        // The directive with the script enabled: no login dialog, the script connects itself.
        {"ScriptEnabled=\"True\" Directives=\"{$MySQL disable_connectdialog}\"", true, 0, 1,
         StartupResult::Completed, 0},
        // Script disabled: the directive is not read and the login dialog is shown.
        {"Directives=\"{$MySQL disable_connectdialog}\"", true, 1, 0, StartupResult::Completed, 0},
        // A cancelled login still runs the script; the schema is skipped (not connected).
        {"ScriptEnabled=\"True\"", true, 1, 1, StartupResult::Completed, 0},
        // A login dialog that cannot be shown ends start-up with its message.
        {"ScriptEnabled=\"True\"", false, 1, 0, StartupResult::Stopped, 1},
    };
    for (const Case& c : cases) {
        Project project(c.mainAttributes, "[Options]\nDBMS=mysql\n");
        int scriptRuns = 0, logins = 0;
        StartupHooks hooks = hooksLoadingForms(&scriptRuns);
        hooks.showMySqlLogin = [&](TfrmMainVelmo&, ConnectionSettings&) {
            ++logins;
            return c.loginShows;
        };
        ScopedScriptedDialogs dialogs;
        TfrmMainVelmo main;
        EXPECT_EQ(Init(main, hooks), c.result) << c.mainAttributes.constData();
        EXPECT_EQ(logins, c.expectedLogins) << c.mainAttributes.constData();
        EXPECT_EQ(scriptRuns, c.expectedScriptRuns) << c.mainAttributes.constData();
        EXPECT_EQ(dialogs->records.size(), c.messages);
        EXPECT_TRUE(appState().IsMySQL);
        EXPECT_EQ(appState().SqlQuote, QStringLiteral("`"));
        EXPECT_FALSE(appState().DatabaseConnected);
        EXPECT_FALSE(QFile::exists(project.path("sqlite.db")));
    }
}

TEST(Startup, BrokenFormsXmlStopsTheProgramWithThePlace) {
    Project project;
    writeFile(project.path("forms.xml"), "<main>\n  <frmMain Caption=\"x\">\n</main>\n");
    ScopedScriptedDialogs dialogs;
    TfrmMainVelmo main;
    EXPECT_EQ(Init(main, StartupHooks{}), StartupResult::Failed);
    ASSERT_EQ(dialogs->records.size(), 1);
    EXPECT_TRUE(dialogs->records[0].text.contains(QStringLiteral("forms.xml:3:")))
        << qPrintable(dialogs->records[0].text);
    EXPECT_FALSE(QFile::exists(project.path("sqlite.db")));
}
