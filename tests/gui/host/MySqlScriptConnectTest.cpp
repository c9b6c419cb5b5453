// A MySQL project that connects from its own script ({$MySQL disable_connectdialog}): run as a
// whole through the application against the MariaDB test server. The script reaches the
// main form's MySQLConnection, connects it, creates the tables from tables.ini and works.
#include "app/CommandLine.h"
#include "app/Runtime.h"
#include "app/TfrmMainVelmo.h"
#include "core/AppState.h"
#include "core/ScriptedDialogs.h"
#include "db/DatabaseSession.h"

#include "MySqlTestServer.h"

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>
#include <QUuid>

#include <gtest/gtest.h>

using namespace orv;

namespace {

// Creates the parent folders first, so nested paths such as Script/script.pas can be written. The
// ASSERT_TRUE only returns from this helper; the calling test goes on.
void writeFile(const QString& path, const QByteArray& text) {
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(text);
}

TEST(MySqlScriptConnect, TheScriptConnectsCreatesTheTablesAndWorks) {
    bool ok = false;
    MySqlOptions options = test::mySqlServerOptions(&ok);
    ORV_REQUIRE_MYSQL(ok);
    MySqlConnection admin;
    ASSERT_TRUE(admin.connectTo(options)) << admin.lastError().toStdString();
    // A database name unique to this run, from the first 12 characters of a random UUID, so
    // concurrent or leftover runs do not collide on the same tables.
    const QString dbName =
        QStringLiteral("orv_c_") + QUuid::createUuid().toString(QUuid::Id128).left(12);
    ASSERT_TRUE(admin.execute(QStringLiteral("CREATE DATABASE `%1`").arg(dbName)));

    QTemporaryDir dir, home;
    // Points XDG_CONFIG_HOME at an empty temporary folder for the run, so configuration written
    // under that variable lands there; the old value is put back after the run.
    const QByteArray savedHome = qgetenv("XDG_CONFIG_HOME");
    qputenv("XDG_CONFIG_HOME", home.path().toUtf8());
    writeFile(dir.filePath("forms.xml"), "<main><frmMain Caption=\"Shop\" ScriptEnabled=\"True\" "
                                         "Directives=\"{$MySQL disable_connectdialog}\"/></main>");
    writeFile(dir.filePath("settings.ini"), "[Options]\nDBMS=mysql\n");
    writeFile(dir.filePath("tables.ini"),
              "[orders]\n-number=INTEGER\n>id_customers=customers\n[customers]\n-name=TEXT\n");
    // Expected messages in order: False before Connect, True after it, True from creating the
    // tables, Ann from the join, and False because the SQLite connection stays unconnected in this
    // MySQL project.
    const QString script = QStringLiteral(R"(
begin
  frmMain.MySQLConnection.Server := '%1';
  frmMain.MySQLConnection.Port := %2;
  frmMain.MySQLConnection.Username := '%3';
  frmMain.MySQLConnection.Password := '%4';
  frmMain.MySQLConnection.Database := '%5';
  frmMain.MySQLConnection.LoginPromt := False;
  frmMain.MySQLConnection.Options.Charset := 'utf8';
  ShowMessage(frmMain.MySQLConnection.Connected);
  frmMain.MySQLConnection.Connect;
  ShowMessage(frmMain.MySQLConnection.Connected);
  ShowMessage(CreateDatabaseTablesMySQL);
  SQLExecute('INSERT INTO customers (name) VALUES (''Ann'')');
  SQLExecute('INSERT INTO orders (number, id_customers) VALUES (7, ' + IntToStr(Last_Insert_id) + ')');
  ShowMessage(SQLExecute('SELECT c.name FROM orders o JOIN customers c ON c.id = o.id_customers'));
  ShowMessage(frmMain.SQLConnection.Connected);
end.)")
                               .arg(options.server)
                               .arg(options.port)
                               .arg(options.user, options.password, dbName);
    writeFile(dir.filePath("Script/script.pas"), script.toUtf8());

    const AppState saved = appState();
    ScopedScriptedDialogs dialogs;
    CommandLine cl;
    cl.projectDir = dir.path();
    cl.unattended = true;
    // Queued with a zero delay, this runs once runRuntime's event loop processes events and closes
    // the main form so runRuntime returns.
    QTimer::singleShot(0, [] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* m = qobject_cast<TfrmMainVelmo*>(w))
                m->close();
    });
    const int rc = runRuntime(*qApp, cl);
    // Global state, sessions and the environment are restored before any check, so a failing
    // ASSERT below cannot leave them changed for later tests.
    appState() = saved;
    databaseSession().closeAll();
    qputenv("XDG_CONFIG_HOME", savedHome);

    QStringList shown;
    // ShowMessage calls are captured by ScopedScriptedDialogs instead of being shown; each text is
    // trimmed before the comparison.
    for (const auto& r : dialogs->records)
        shown << r.text.trimmed();
    EXPECT_EQ(rc, 0);
    EXPECT_EQ(shown, (QStringList{"False", "True", "True", "Ann", "False"}));
    ASSERT_TRUE(admin.selectDatabase(dbName));
    EXPECT_EQ(admin.scalar(QStringLiteral("SELECT number FROM orders")).toInt64(), 7);
    admin.execute(QStringLiteral("DROP DATABASE `%1`").arg(dbName));
}

} // namespace
