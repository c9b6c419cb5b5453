// The database functions and the MySQL classes against the MariaDB test server (skipped when
// ./test did not start one).
#include "ScriptApiFixture.h"

#include "MySqlTestServer.h"

#include <QUuid>

namespace orv::test {
namespace {

class ScriptApiMySql : public ScriptApiFixture {
protected:
    MySqlOptions options;
    QString dbName;

    void SetUp() override {
        ScriptApiFixture::SetUp();
        bool ok = false;
        options = mySqlServerOptions(&ok);
        ORV_REQUIRE_MYSQL(ok);
        MySqlConnection& db = databaseSession().mysql();
        ASSERT_TRUE(db.connectTo(options)) << db.lastError().toStdString();
        dbName = QStringLiteral("orv_s_") + QUuid::createUuid().toString(QUuid::Id128).left(12);
        ASSERT_TRUE(
            db.execute(QStringLiteral("CREATE DATABASE `%1` CHARACTER SET utf8mb4").arg(dbName)));
        ASSERT_TRUE(db.selectDatabase(dbName)) << db.lastError().toStdString();
        options.database = dbName;
        appState().IsMySQL = true;
        appState().SqlQuote = "`";
    }
    void TearDown() override {
        MySqlConnection& db = databaseSession().mysql();
        if (db.isOpen() && !dbName.isEmpty())
            db.execute(QStringLiteral("DROP DATABASE IF EXISTS `%1`").arg(dbName));
        ScriptApiFixture::TearDown();
    }
};

TEST_F(ScriptApiMySql, GlobalFunctionsAndDataSet) {
    const Run r = run(R"(
var ds: TDataSet;
begin
  ShowMessage(VarIsEmpty(SQLExecute('CREATE TABLE t (id INT AUTO_INCREMENT PRIMARY KEY, name VARCHAR(20), d DATETIME)')));
  SQLExecute('INSERT INTO t (name, d) VALUES (''a'', ''2024-05-01 10:30:00'')');
  SQLExecute('INSERT INTO t (name) VALUES (''b'')');
  ShowMessage(Last_Insert_id);
  ShowMessage(VarIsEmpty(SQLExecute('UPDATE t SET name = UPPER(name)')));
  ShowMessage(SQLExecute('SELECT name FROM t ORDER BY id'));
  SQLQuery('SELECT id, name, d FROM t ORDER BY id', ds);
  ShowMessage(ds.RecordCount);
  while not ds.EOF do
  begin
    ShowMessage(ds.FieldByName('id').AsString + ds.FieldByName('name').AsString + ' ' +
      BoolToStr(ds.FieldByName('d').IsNull, True));
    ds.Next;
  end;
  ds.First;
  ShowMessage(FormatDateTime('yyyy-mm-dd hh:nn', ds.FieldByName('d').AsDateTime));
  ds.Free;
  ShowMessage(escape_special_characters('a\b''c'));
end.)");
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    EXPECT_EQ(r.shown, QStringList({"True", "2", "True", "A", "2", "1A False", "2B True",
                                    "2024-05-01 10:30", "a\\\\b''c"}));
}

TEST_F(ScriptApiMySql, QueryParametersAreBoundNotPasted) {
    sql("CREATE TABLE t (id INT AUTO_INCREMENT PRIMARY KEY, name VARCHAR(40))");
    QString source = R"(
var c: TMyConnection; q: TMyQuery;
begin
  c := TMyConnection.Create(nil);
  c.Server := '%1'; c.Port := %2; c.Username := '%3'; c.Password := '%4'; c.Database := '%5';
  c.Connect;
  ShowMessage(c.Connected);
  q := TMyQuery.Create(nil);
  q.Connection := c;
  q.SQL.Text := 'INSERT INTO t (name) VALUES (:name)';
  q.ParamByName('name').AsString := 'x''); DROP TABLE t; --';
  q.Execute;
  q.SQL.Text := 'SELECT id, name FROM t WHERE name = :n OR id = :n';
  q.Params.ParamByName('n').AsString := 'x''); DROP TABLE t; --';
  q.Open;
  ShowMessage(IntToStr(q.RecordCount) + ' ' + q.FieldByName('name').AsString);
  q.Next;
  ShowMessage(q.Eof);
  try
    q.ParamByName('other');
  except
    ShowMessage('unknown parameter');
  end;
  q.Free;
  c.ExecSQL('DELETE FROM t');
  c.Disconnect;
  ShowMessage(c.Connected);
  c.Free;
end.)";
    source =
        source.arg(options.server).arg(options.port).arg(options.user, options.password, dbName);
    const Run r = run(source);
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    EXPECT_EQ(r.shown, QStringList({"True", "1 x'); DROP TABLE t; --", "True", "unknown parameter",
                                    "False"}));
    EXPECT_EQ(databaseSession().mysql().scalar("SELECT count(*) FROM t").toInt64(), 0);
}

} // namespace
} // namespace orv::test
