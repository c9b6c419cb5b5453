// A MySQL project runs headless from start to end: the login dialog is answered with Connect
// from the stored settings and the stored password, the tables are created, the script runs.
#include "MySqlTestServer.h"
#include "RuntimeProcess.h"
#include "core/settings/PasswordStore.h"

using namespace orv;
using namespace orv::e2e;

namespace {

const QByteArray kForms = R"(<main>
  <frmMain Caption="MySQL run" Width="400" Height="300" ScriptEnabled="True">
    <TdbStringGrid Name="grdItems" Left="8" Top="8" Width="380" Height="200"
                   dbGeneralTable="items" dbAutoExecute="True"
                   dbListFields="items.name,items.qty" dbListFieldsNames="Name,Qty"/>
  </frmMain>
</main>
)";

// The script writes a row once the runtime has created the tables, then ends the run.
const QByteArray kScript = R"(procedure MainShow(Sender: TObject; Action: string);
begin
  SQLExecute('INSERT INTO items (name, qty) VALUES (''headless'', 7)');
  frmMain.Close;
end;

begin
  frmMain.dbOnShow := 'MainShow';
end.
)";

class MySqlRun : public test::MySqlFixture {
protected:
    ProjectFolder project;

    // settings.ini naming the test server and database; the password goes to the per-user
    // password file of the executable (no secret service in these runs).
    void writeProject(const QString& password) {
        project.write(QStringLiteral("forms.xml"), kForms);
        project.write(QStringLiteral("tables.ini"), "[items]\n-name=TEXT\n_qty=INTEGER\n");
        project.write(QStringLiteral("Script/script.pas"), kScript);
        project.write(QStringLiteral("settings.ini"),
                      QStringLiteral("[Options]\nDBMS=mysql\n[mysql]\nhost=%1\nport=%2\n"
                                     "username=%3\ndatabase=%4\nsavepassword=1\n")
                          .arg(options.server)
                          .arg(options.port)
                          .arg(options.user, dbName)
                          .toUtf8());
        PasswordStore store(QStringLiteral("orvanta"),
                            project.configHome() + QStringLiteral("/OrvantaConfigs/orvanta"),
                            false);
        ASSERT_TRUE(store.save(password)) << qPrintable(store.errorString());
    }
};

} // namespace

TEST_F(MySqlRun, LoginIsAnsweredWithConnectAndTheProjectRunsToItsEnd) {
    writeProject(options.password);
    const RunResult r = project.run();
    ASSERT_TRUE(r.finished) << qPrintable(r.err);
    EXPECT_EQ(r.exitCode, 0) << qPrintable(r.err);
    EXPECT_TRUE(r.err.contains(QStringLiteral("[window] Connect: Connect\n"))) << qPrintable(r.err);
    EXPECT_FALSE(r.err.contains(QStringLiteral("[window] Connect: Cancel"))) << qPrintable(r.err);
    auto rows = db.query(QStringLiteral("SELECT name, qty FROM items"));
    ASSERT_TRUE(rows) << db.lastError().toStdString();
    ASSERT_TRUE(rows->next());
    EXPECT_EQ(rows->value(0).toText(), QStringLiteral("headless"));
    EXPECT_EQ(rows->value(1).toText(), QStringLiteral("7"));
    EXPECT_FALSE(rows->next());
    EXPECT_TRUE(
        project.read(QStringLiteral("settings.ini")).contains("frmMain.grdItems.ColCount=3"));
}

TEST_F(MySqlRun, RefusedLoginIsCancelledAndSaysWhy) {
    writeProject(QStringLiteral("not-the-password"));
    const RunResult r = project.run();
    ASSERT_TRUE(r.finished) << qPrintable(r.err);
    const qsizetype connect = r.err.indexOf(QStringLiteral("[window] Connect: Connect\n"));
    const qsizetype refused = r.err.indexOf(QStringLiteral("Access denied"));
    const qsizetype cancel = r.err.indexOf(QStringLiteral("[window] Connect: Cancel\n"));
    EXPECT_TRUE(connect >= 0 && refused > connect && cancel > refused) << qPrintable(r.err);
    // Nothing was created on the server.
    auto rows = db.query(QStringLiteral("SHOW TABLES"));
    ASSERT_TRUE(rows);
    EXPECT_FALSE(rows->next());
}
