/*
 * Tests the MySQL login dialog: its captions, the round trip of its fields, which field gets focus
 * first, the port check, headless runs, the database list, connecting, and saving settings. Each
 * test runs with a temporary folder as project folder, settings folder and XDG config home, a
 * reset application state, and scripted dialogs that record messages, inputs and window-button
 * presses instead of showing them. Tests that need a live server read its address from the
 * environment and skip when none is set. Databases and users a test creates are queued in
 * dropDatabases and dropUsers, and TearDown drops them through a separate admin connection.
 */
#include "app/DropDownComboBox.h"
#include "app/TfrmMySQLLogin.h"
#include "core/AppState.h"
#include "core/ScriptedDialogs.h"
#include "core/lang/Lang.h"
#include "core/settings/ProfileIni.h"
#include "db/MySqlConnection.h"

#include <QCheckBox>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QUuid>

#include <gtest/gtest.h>

using namespace orv;

namespace {

// The private MariaDB server that ./test starts; tests that need it skip without it.
MySqlOptions serverOptions(bool* ok) {
    // Reads the server from the ORV_TEST_MYSQL_* variables. ok is true only when the host is
    // non-empty and the port is positive, so an unset or non-numeric port
    // (qEnvironmentVariableIntValue gives 0) counts as no server.
    MySqlOptions o;
    o.server = qEnvironmentVariable("ORV_TEST_MYSQL_HOST");
    o.port = qEnvironmentVariableIntValue("ORV_TEST_MYSQL_PORT");
    o.user = qEnvironmentVariable("ORV_TEST_MYSQL_USER");
    o.password = qEnvironmentVariable("ORV_TEST_MYSQL_PASSWORD");
    *ok = !o.server.isEmpty() && o.port > 0;
    return o;
}

// Declares serverOk and server in the calling test's own scope, so the test body can use server
// after the macro. GTEST_SKIP returns from the test when no server is configured.
#define SKIP_WITHOUT_SERVER()                                                                      \
    bool serverOk = false;                                                                         \
    const MySqlOptions server = serverOptions(&serverOk);                                          \
    if (!serverOk)                                                                                 \
    GTEST_SKIP()                                                                                   \
        << "no MariaDB test server: run ./test, or eval \"$(tools/mariadb-test-server.sh "         \
           "start)\" first"

// Id128 gives the UUID as bare hex with no braces or dashes, and ten of those digits keep names
// from repeated runs apart, e.g. "orv_login_" followed by 10 hex characters.
QString uniqueName(const char* prefix) {
    return QString::fromLatin1(prefix) + QUuid::createUuid().toString(QUuid::Id128).left(10);
}

class LoginDialogTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    // Captured when the fixture is built, before SetUp overrides it. isNull tells an unset
    // variable from an empty one, so TearDown can either unset it or restore the old value.
    QByteArray oldConfigHome = qgetenv("XDG_CONFIG_HOME");
    ScopedScriptedDialogs dialogs;
    // The connection the dialog under test opens and closes; tests inspect it afterwards through
    // isOpen and scalar.
    MySqlConnection connection;
    QStringList dropDatabases;
    QStringList dropUsers;

    void SetUp() override {
        // Points per-user configuration into the temporary folder, so nothing the dialog writes
        // reaches the real home directory.
        qputenv("XDG_CONFIG_HOME", dir.filePath("config").toUtf8());
        appState() = AppState{};
        // Project and settings folder are the same temp folder with a trailing separator, so the
        // saved file is that folder + "settings.ini".
        appState().ProjectFolder = withTrailingSeparator(dir.path());
        appState().SettingsFolder = appState().ProjectFolder;
        appState().ExecutableName = "orders";
        appState().IsMySQL = true;
        // Fills the language strings with false; the tests then expect English captions such as
        // "Connect".
        lang().fill(false);
    }
    void TearDown() override {
        bool ok = false;
        const MySqlOptions admin = serverOptions(&ok);
        MySqlConnection cleanup;
        // Cleanup uses its own admin connection because the tested connection may be closed or
        // logged in as a user without rights.
        if (ok && cleanup.connectTo(admin)) {
            for (QString db : dropDatabases)
                cleanup.execute("DROP DATABASE IF EXISTS `" + db.replace("`", "``") + "`");
            for (const QString& user : dropUsers)
                cleanup.execute(QStringLiteral("DROP USER IF EXISTS '%1'@'%'").arg(user));
        }
        if (oldConfigHome.isNull())
            qunsetenv("XDG_CONFIG_HOME");
        else
            qputenv("XDG_CONFIG_HOME", oldConfigHome);
        appState() = AppState{};
    }

    // Field order: server, port as text, user, database, savePassword false, password.
    static ConnectionSettings fieldsFor(const MySqlOptions& o, const QString& database) {
        return ConnectionSettings{o.server,  QString::number(o.port), o.user, database, false,
                                  o.password};
    }
    QStringList listed(TfrmMySQLLogin& login) {
        auto* box = login.findChild<DropDownComboBox*>("cbDatabase");
        QStringList out;
        for (int i = 0; i < box->count(); ++i)
            out << box->itemText(i);
        return out;
    }
};

} // namespace

TEST_F(LoginDialogTest, CaptionsFieldsAndFocusOnTheFirstEmptyField) {
    TfrmMySQLLogin login(connection);
    EXPECT_EQ(login.windowTitle(), "Connect");
    EXPECT_EQ(login.findChild<QLineEdit*>("edPort")->text(), "3306");
    EXPECT_EQ(login.findChild<QLineEdit*>("edPassword")->echoMode(), QLineEdit::Password);
    EXPECT_TRUE(login.findChild<QPushButton*>("bConnect")->isDefault());
    EXPECT_EQ(login.findChild<QCheckBox*>("chbSavePassword")->text(), "Save password");

    // Each case empties exactly one field, and focus must land on that one, e.g. an empty port
    // with everything else filled focuses edPort.
    struct Case {
        ConnectionSettings fields;
        const char* focused;
    } cases[] = {
        {{"", "3306", "u", "d", false, "p"}, "edServer"},
        {{"h", "", "u", "d", false, "p"}, "edPort"},
        {{"h", "3306", "", "d", false, "p"}, "edUser"},
        {{"h", "3306", "u", "d", false, ""}, "edPassword"},
        {{"h", "3306", "u", "", false, "p"}, "cbDatabase"},
    };
    for (const Case& c : cases) {
        TfrmMySQLLogin dlg(connection);
        dlg.setFields(c.fields);
        dlg.show();
        ASSERT_NE(dlg.focusWidget(), nullptr) << c.focused;
        QWidget* focus = dlg.focusWidget();
        // The editable combo box focuses its line edit.
        if (focus->parentWidget() && focus->parentWidget()->objectName() == "cbDatabase")
            focus = focus->parentWidget();
        EXPECT_EQ(focus->objectName(), c.focused);
        // setFields followed by fields() must give back the same server, database and password.
        const ConnectionSettings back = dlg.fields();
        EXPECT_EQ(back.server, c.fields.server);
        EXPECT_EQ(back.database, c.fields.database);
        EXPECT_EQ(back.password, c.fields.password);
    }
}

TEST_F(LoginDialogTest, TypedDatabaseNamesCannotLeaveTheirQuotes) {
    EXPECT_EQ(TfrmMySQLLogin::createDatabaseSql("orva"),
              "CREATE DATABASE `orva` DEFAULT CHARACTER SET utf8;");
    // The backtick inside the typed name is doubled, so the whole text, semicolon and all, stays
    // one quoted identifier.
    EXPECT_EQ(TfrmMySQLLogin::createDatabaseSql("x`; DROP DATABASE mysql; --"),
              "CREATE DATABASE `x``; DROP DATABASE mysql; --` DEFAULT CHARACTER SET utf8;");
    EXPECT_TRUE(TfrmMySQLLogin::isSystemDatabase("information_schema"));
    EXPECT_TRUE(TfrmMySQLLogin::isSystemDatabase("mysql"));
    EXPECT_TRUE(TfrmMySQLLogin::isSystemDatabase("performance_schema"));
    EXPECT_FALSE(TfrmMySQLLogin::isSystemDatabase("orders"));
}

// An empty port is not a number. Connect shows one error, leaves the dialog open and never opens
// the connection.
TEST_F(LoginDialogTest, APortThatIsNotANumberIsReportedAndTheDialogStays) {
    TfrmMySQLLogin login(connection);
    login.setFields({"127.0.0.1", "", "u", "d", false, "p"});
    login.show();
    login.bConnectClick();
    ASSERT_EQ(dialogs->records.size(), 1);
    EXPECT_EQ(dialogs->records[0].icon, MsgIcon::Error);
    EXPECT_TRUE(login.isVisible());
    EXPECT_FALSE(connection.isOpen());
}

// Headless, the dialog is not shown: Connect is pressed with the stored fields, and when
// that does not connect, Cancel (nobody can correct the fields).
TEST_F(LoginDialogTest, HeadlessConnectThatFailsIsCancelled) {
    TfrmMySQLLogin login(connection);
    login.setFields({"127.0.0.1", "", "u", "d", false, "p"});
    dialogs->pressWindowButtons = true;
    EXPECT_FALSE(login.Connect());
    // Three records in order: the scripted press of Connect, the connection error, then the
    // scripted press of Cancel, which makes Connect() return false.
    ASSERT_EQ(dialogs->records.size(), 3);
    EXPECT_EQ(dialogs->records[0].kind, "window");
    EXPECT_EQ(dialogs->records[0].caption, "Connect");
    EXPECT_EQ(dialogs->records[0].text, "Connect");
    EXPECT_EQ(dialogs->records[1].icon, MsgIcon::Error);
    EXPECT_EQ(dialogs->records[2].kind, "window");
    EXPECT_EQ(dialogs->records[2].text, "Cancel");
    EXPECT_FALSE(login.isVisible());
    EXPECT_FALSE(connection.isOpen());
}

TEST_F(LoginDialogTest, ConnectsToAListedDatabaseAndSavesTheSettings) {
    SKIP_WITHOUT_SERVER();
    MySqlConnection admin;
    ASSERT_TRUE(admin.connectTo(server)) << admin.lastError().toStdString();
    const QString db = uniqueName("orv_login_");
    // The database is created with the dialog's own SQL builder and queued for TearDown only after
    // the statement succeeds.
    ASSERT_TRUE(admin.execute(TfrmMySQLLogin::createDatabaseSql(db)));
    dropDatabases << db;

    TfrmMySQLLogin login(connection);
    ConnectionSettings fields = fieldsFor(server, db);
    fields.savePassword = true;
    login.setFields(fields);
    login.show();
    // Opening the drop-down connects with the current fields and fills cbDatabase; the system
    // schemas must not be listed.
    login.cbDatabaseDropDown();
    const QStringList names = listed(login);
    EXPECT_TRUE(names.contains(db));
    EXPECT_FALSE(names.contains("mysql"));
    EXPECT_FALSE(names.contains("information_schema"));
    EXPECT_FALSE(names.contains("performance_schema"));

    // A successful connect accepts without any message, selects the chosen database, and writes
    // DBMS, database and savepassword to settings.ini, but no password key even though
    // savePassword is set.
    login.bConnectClick();
    EXPECT_EQ(login.result(), QDialog::Accepted);
    EXPECT_TRUE(dialogs->records.isEmpty());
    EXPECT_TRUE(connection.isOpen());
    EXPECT_EQ(connection.scalar("SELECT DATABASE()").toText(), db);
    ProfileIni ini(appState().SettingsFolder + "settings.ini");
    EXPECT_EQ(ini.readString("Options", "DBMS"), "mysql");
    EXPECT_EQ(ini.readString("mysql", "database"), db);
    EXPECT_EQ(ini.readString("mysql", "savepassword"), "1");
    EXPECT_FALSE(ini.valueExists("mysql", "password"));
}

// A database name the server doesn't have gives a message and leaves the dialog open with result
// still 0, and no settings.ini is written.
TEST_F(LoginDialogTest, UnknownOrMissingDatabaseKeepsTheDialogOpen) {
    SKIP_WITHOUT_SERVER();
    TfrmMySQLLogin login(connection);
    login.setFields(fieldsFor(server, "no_such_db_here"));
    login.show();
    login.bConnectClick();
    ASSERT_FALSE(dialogs->records.isEmpty());
    EXPECT_EQ(dialogs->records.last().text, "Database no_such_db_here not found.");
    EXPECT_TRUE(login.isVisible());
    EXPECT_EQ(login.result(), 0);
    EXPECT_FALSE(QFile::exists(appState().SettingsFolder + "settings.ini"));

    dialogs->records.clear();
    // With an empty database the first message asks for a selection instead of trying the server.
    login.setFields(fieldsFor(server, ""));
    login.bConnectClick();
    ASSERT_FALSE(dialogs->records.isEmpty());
    EXPECT_EQ(dialogs->records.first().text, "Please select a database.");
    EXPECT_TRUE(login.isVisible());
}

TEST_F(LoginDialogTest, RefusedCredentialsAreShownAndCancelDisconnects) {
    SKIP_WITHOUT_SERVER();
    TfrmMySQLLogin login(connection);
    ConnectionSettings fields = fieldsFor(server, "");
    // A wrong password: one error message, which must not contain the typed password, and the
    // dialog stays open.
    fields.password += "-wrong";
    login.setFields(fields);
    login.show();
    login.bConnectClick();
    ASSERT_EQ(dialogs->records.size(), 1);
    EXPECT_EQ(dialogs->records[0].icon, MsgIcon::Error);
    EXPECT_FALSE(dialogs->records[0].text.contains(fields.password)) << "never show the password";
    EXPECT_TRUE(login.isVisible());

    login.setFields(fieldsFor(server, ""));
    // With correct fields the drop-down opens the connection; Cancel then rejects the dialog and
    // closes it again.
    login.cbDatabaseDropDown();
    EXPECT_TRUE(connection.isOpen());
    login.bCancelClick();
    EXPECT_EQ(login.result(), QDialog::Rejected);
    EXPECT_FALSE(connection.isOpen());
}

// A new user with no rights sees an empty list, so Connect offers to create a database.
TEST_F(LoginDialogTest, EmptyServerOffersToCreateTheProposedDatabase) {
    SKIP_WITHOUT_SERVER();
    // A user who sees no databases: the list is empty, so the dialog offers to create one.
    MySqlConnection admin;
    ASSERT_TRUE(admin.connectTo(server)) << admin.lastError().toStdString();
    const QString user = uniqueName("orv_u_");
    ASSERT_TRUE(
        admin.execute(QStringLiteral("CREATE USER '%1'@'%' IDENTIFIED BY 'pw-%1'").arg(user)))
        << admin.lastError().toStdString();
    dropUsers << user;

    TfrmMySQLLogin login(connection);
    login.setFields({server.server, QString::number(server.port), user, "", false, "pw-" + user});
    login.show();
    // The answers are taken in the order asked: Yes to the offer, then a cancelled input, which
    // leaves the proposed name "orva".
    dialogs->messageAnswers.enqueue(MbYes);
    dialogs->inputAnswers.enqueue(std::nullopt); // cancelled prompt: the proposed name
    login.bConnectClick();
    ASSERT_GE(dialogs->records.size(), 3);
    EXPECT_EQ(dialogs->records[0].text,
              "On the server has not yet created a database. Create it now?");
    EXPECT_EQ(dialogs->records[0].buttons, MbYes | MbNo);
    EXPECT_EQ(dialogs->records[1].kind, "input");
    EXPECT_EQ(dialogs->records[1].caption, "Create database");
    EXPECT_EQ(dialogs->records[1].text, "Enter name of database");
    // This user may not create databases: the server's refusal names the proposed one.
    EXPECT_EQ(dialogs->records[2].icon, MsgIcon::Error);
    EXPECT_TRUE(dialogs->records[2].text.contains("orva"))
        << dialogs->records[2].text.toStdString();
    EXPECT_TRUE(login.isVisible());
}

TEST_F(LoginDialogTest, CreatedDatabaseNameIsTakenLiterally) {
    SKIP_WITHOUT_SERVER();
    MySqlConnection admin;
    ASSERT_TRUE(admin.connectTo(server)) << admin.lastError().toStdString();
    const QString name = uniqueName("orv_q`x_");
    // Queued before creation, so TearDown drops it even if a later check fails.
    dropDatabases << name;
    ASSERT_TRUE(admin.execute(TfrmMySQLLogin::createDatabaseSql(name)))
        << admin.lastError().toStdString();
    // The backtick stays part of the created name, which databases() lists unchanged.
    EXPECT_TRUE(admin.databases().contains(name));
}
