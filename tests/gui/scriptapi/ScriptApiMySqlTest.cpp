// The database functions and the MySQL classes against the MariaDB test server (skipped when
// ./test did not start one).
#include "ScriptApiFixture.h"

#include "MySqlTestServer.h"

#include <QDir>
#include <QFile>
#include <QUuid>

namespace orv::test {
namespace {

// Fixture giving each test a newly created database of its own on the test server, with the script
// environment switched to MySQL and backquote quoting. TearDown drops that database again.
class ScriptApiMySql : public ScriptApiFixture {
protected:
    // Server options as mySqlServerOptions returned them. SetUp then sets database to the per-test
    // name, so scripts that open their own TMyConnection reach the same tables as the fixture.
    MySqlOptions options;
    // Stays empty until SetUp has built the name. TearDown drops a database only when this is set.
    QString dbName;

    void SetUp() override {
        ScriptApiFixture::SetUp();
        bool ok = false;
        options = mySqlServerOptions(&ok);
        ORV_REQUIRE_MYSQL(ok);
        MySqlConnection& db = databaseSession().mysql();
        ASSERT_TRUE(db.connectTo(options)) << db.lastError().toStdString();
        // The name is "orv_s_" plus the first 12 of the 32 hex digits QUuid::Id128 gives, so
        // repeated or parallel runs never share tables. It is backquoted in every statement.
        dbName = QStringLiteral("orv_s_") + QUuid::createUuid().toString(QUuid::Id128).left(12);
        ASSERT_TRUE(
            db.execute(QStringLiteral("CREATE DATABASE `%1` CHARACTER SET utf8mb4").arg(dbName)));
        // From here on the session's connection works inside the new database, so the tables
        // created later through sql() and SQLExecute land there.
        ASSERT_TRUE(db.selectDatabase(dbName)) << db.lastError().toStdString();
        options.database = dbName;
        appState().IsMySQL = true;
        appState().SqlQuote = "`";
    }
    void TearDown() override {
        MySqlConnection& db = databaseSession().mysql();
        // If SetUp stopped before connecting or before naming the database, there is nothing to
        // drop.
        if (db.isOpen() && !dbName.isEmpty())
            db.execute(QStringLiteral("DROP DATABASE IF EXISTS `%1`").arg(dbName));
        ScriptApiFixture::TearDown();
    }
};

// Trace of the expectations: CREATE and UPDATE give an empty variant, and after two inserts
// Last_Insert_id is 2. A SELECT through SQLExecute yields the first column of the first row, "A".
// Row 2 was inserted without d, so its d is NULL.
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
    // The script literal 'a\b''c' is a\b'c, and the expected C++ literal is a\\b''c: the backslash
    // and the quote each come back doubled.
    EXPECT_EQ(r.shown, QStringList({"True", "2", "True", "A", "2", "1A False", "2B True",
                                    "2024-05-01 10:30", "a\\\\b''c"}));
}

// The injection text is bound as a plain value, so it is stored and matched as one name and table
// t survives. The same :n appears twice and is set once, through Params.ParamByName.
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
    // The port goes through its own arg() because it is an int. The last call fills %3, %4 and %5
    // together.
    source =
        source.arg(options.server).arg(options.port).arg(options.user, options.password, dbName);
    const Run r = run(source);
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    EXPECT_EQ(r.shown, QStringList({"True", "1 x'); DROP TABLE t; --", "True", "unknown parameter",
                                    "False"}));
    // Zero rows shows that the script's c.ExecSQL DELETE ran on the shared database.
    EXPECT_EQ(databaseSession().mysql().scalar("SELECT count(*) FROM t").toInt64(), 0);
}

// Row 1 has a blob, which is written into out under the file-name part of its stored path. Row 2's
// blob is NULL: the expected result for it lies under dir, the folder DatabaseFile is set in, and
// nothing more is written into out.
TEST_F(ScriptApiMySql, SaveFileFromDataBaseOnTheServer) {
    appState().DatabaseFile = dir.filePath("project.db");
    sql("CREATE TABLE docs (id INT PRIMARY KEY, file MEDIUMBLOB NULL, file_filename TEXT NULL)");
    // The C++ "\\\\" is the SQL escape \\, which MySQL stores as one backslash. The stored names
    // are therefore C:\docs\a.pdf and \files\b.pdf.
    sql("INSERT INTO docs VALUES (1, X'25504446', 'C:\\\\docs\\\\a.pdf'), "
        "(2, NULL, '\\\\files\\\\b.pdf')");
    const QString out = dir.filePath("out");
    QDir().mkpath(out);
    const Run r =
        run("begin ShowMessage(SaveFileFromDataBase('docs', 'file', 1, '" + out +
            "')); ShowMessage(SaveFileFromDataBase('docs', 'file', 2, '" + out + "')); end.");
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    EXPECT_EQ(r.shown, (QStringList{out + "/a.pdf", dir.path() + "/files/b.pdf"}));
    QFile f(out + "/a.pdf");
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // The four blob bytes arrive in the file unchanged.
    EXPECT_EQ(f.readAll(), QByteArray("%PDF"));
    EXPECT_EQ(QDir(out).entryList(QDir::Files), QStringList{"a.pdf"});
}

TEST_F(ScriptApiMySql, DataSetToXMLTypesTheServersColumns) {
    sql("CREATE TABLE t (id INT AUTO_INCREMENT PRIMARY KEY, name VARCHAR(20), amount "
        "DECIMAL(10,2), born DATE, seen DATETIME, big BIGINT, photo MEDIUMBLOB)");
    sql("INSERT INTO t (name, amount, born, seen, big, photo) VALUES ('Ann', 12.50, "
        "'2019-04-25', '1998-12-31 23:59:58', 5000000000, X'00FF10'), (NULL, NULL, NULL, NULL, "
        "NULL, NULL)");
    const QString file = dir.filePath("t.xml");
    const Run r = run(R"(
var q: TMyQuery;
begin
  q := TMyQuery.Create(nil);
  q.SQL.Text := 'SELECT * FROM t ORDER BY id';
  ShowMessage(DataSetToXML(q, ')" +
                      file + R"('));  // a closed query is opened first
  ShowMessage(q.RecordCount);
  q.Free;
end.)");
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    EXPECT_EQ(r.shown, (QStringList{"True", "2"}));
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray xml = f.readAll();
    EXPECT_TRUE(xml.contains(
        "<FIELDS><FIELD attrname=\"id\" fieldtype=\"i4\" SUBTYPE=\"Autoinc\"/>"
        "<FIELD attrname=\"name\" fieldtype=\"string.uni\" WIDTH=\"40\"/>"
        "<FIELD attrname=\"amount\" fieldtype=\"fixed\" DECIMALS=\"2\" WIDTH=\"10\"/>"
        "<FIELD attrname=\"born\" fieldtype=\"date\"/>"
        "<FIELD attrname=\"seen\" fieldtype=\"dateTime\"/>"
        "<FIELD attrname=\"big\" fieldtype=\"i8\"/>"
        "<FIELD attrname=\"photo\" fieldtype=\"bin.hex\" SUBTYPE=\"Binary\"/></FIELDS>"))
        << xml.toStdString();
    EXPECT_TRUE(xml.contains("<ROW id=\"1\" name=\"Ann\" amount=\"12.5\" born=\"20190425\" "
                             "seen=\"19981231T23:59:58000\" big=\"5000000000\" photo=\"AP8Q\"/>"
                             "<ROW id=\"2\"/>"))
        << xml.toStdString();
}

TEST_F(ScriptApiMySql, CreateDatabaseTablesMySQLRunsTheSchemaAndReportsAFailure) {
    // The trailing slash matters because the project folder is used as a prefix, and tables.ini is
    // written into the same dir.
    appState().ProjectFolder = dir.path() + u'/';
    auto writeIni = [&](const QByteArray& text) {
        QFile ini(dir.filePath("tables.ini"));
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ini.write(text);
    };
    // The child table comes first: foreign key checks are off while the statements run.
    writeIni("[contacts]\n-name=TEXT\n>id_groups=groups\n[groups]\n-name=TEXT\n");
    Run r = run("begin ShowMessage(CreateDatabaseTablesMySQL); end.");
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    EXPECT_EQ(r.shown, QStringList{"True"});
    EXPECT_EQ(databaseSession().mysql().scalar("SELECT count(*) FROM contacts").toInt64(), 0);
    // foreign_key_checks is back at 1 after the run, both after success and after the failure
    // below.
    EXPECT_EQ(databaseSession().mysql().scalar("SELECT @@foreign_key_checks").toInt64(), 1);

    // The first section uses an unknown column type. The expectations show the error shown as a
    // message rather than raised in the script, the function returning False, and the later
    // section never created.
    writeIni("[broken]\n-name=NOSUCHTYPE\n[later]\n-name=TEXT\n");
    r = run("begin ShowMessage(CreateDatabaseTablesMySQL); end.");
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    ASSERT_EQ(r.shown.size(), 2);
    EXPECT_TRUE(r.shown[0].startsWith("Exception raised with message: "))
        << r.shown[0].toStdString();
    EXPECT_EQ(r.shown[1], "False");
    EXPECT_FALSE(databaseSession().mysql().query("SELECT 1 FROM later")); // skipped after it
    EXPECT_EQ(databaseSession().mysql().scalar("SELECT @@foreign_key_checks").toInt64(), 1);
}

} // namespace
} // namespace orv::test
