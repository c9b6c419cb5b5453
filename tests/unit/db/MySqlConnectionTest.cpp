// MySQL/MariaDB connection against the real private server.
#include "MySqlTestServer.h"
#include "core/rtl/RtlDateTime.h"
#include "db/CreateTableBuilder.h"
#include "db/Dialect.h"
#include "db/ParameterMarkers.h"
#include "db/Schema.h"
#include "db/SchemaCreation.h"
#include "db/SqliteConnection.h"

#include <QFile>
#include <QTemporaryDir>

using namespace orv;
using orv::test::MySqlFixture;

namespace {

// This is a plain test rather than a fixture test, because it needs connections that fail; it
// reads the server options itself.
TEST(MySqlConnect, RefusedPasswordAndDownServerGiveTheClientsErrorText) {
    bool ok = false;
    MySqlOptions o = test::mySqlServerOptions(&ok);
    // Runs before any connection attempt, so with no server the test is skipped and with a failed
    // server start it fails.
    ORV_REQUIRE_MYSQL(ok);
    MySqlConnection db;
    // The changed password makes the server refuse the login, and lastError() must carry the
    // client library's own text.
    o.password += QStringLiteral("-wrong");
    EXPECT_FALSE(db.connectTo(o));
    EXPECT_FALSE(db.isOpen());
    EXPECT_TRUE(db.lastError().contains(QStringLiteral("Access denied")))
        << db.lastError().toStdString();

    // Port 1 on the loopback: nothing listens there, the connection is refused at once.
    o.port = 1;
    // The same connection object is reused after the refused login, so a failed connectTo must
    // leave it ready for another attempt.
    EXPECT_FALSE(db.connectTo(o));
    EXPECT_TRUE(db.lastError().contains(QStringLiteral("Can't connect")))
        << db.lastError().toStdString();
}

TEST_F(MySqlFixture, ListsDatabasesIncludingItsOwn) {
    // The fixture's freshly created database must be among the names the connection reports.
    EXPECT_TRUE(db.databases().contains(dbName));
}

// The fixture's options already name the test database, so the second connection should land in
// it.
TEST_F(MySqlFixture, LocalhostMeansTcpOnTheGivenPortAndLocalFilesStayClosed) {
    MySqlConnection other;
    MySqlOptions o = options;
    // "localhost" must still reach the server on options.port, which is only true if it is not
    // sent to a local socket.
    o.server = QStringLiteral("localhost");
    ASSERT_TRUE(other.connectTo(o)) << other.lastError().toStdString();
    EXPECT_EQ(other.scalar(QStringLiteral("SELECT DATABASE()")).toText(), dbName);
    // The table is created through the second connection, so the LOAD DATA below targets the same
    // database that db then counts.
    ASSERT_TRUE(other.execute(QStringLiteral("CREATE TABLE f (v TEXT)")));
    // LOAD DATA LOCAL must be refused, and the count through db confirms that no rows were loaded.
    EXPECT_FALSE(
        other.execute(QStringLiteral("LOAD DATA LOCAL INFILE '/etc/hostname' INTO TABLE f")));
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT count(*) FROM f")).toInt64(), 0);
}

// Checks how each column type maps to an SqlValue kind: integers, floats, DateTime as a count of
// days, text, blob, DECIMAL and a NULL literal.
TEST_F(MySqlFixture, ValuesAreTypedByColumn) {
    ASSERT_TRUE(db.execute(QStringLiteral(
        "CREATE TABLE t (id INTEGER NOT NULL PRIMARY KEY AUTO_INCREMENT, i INTEGER NULL,"
        " r REAL NULL, d DATE NULL, tm TIME NULL, dt DATETIME NULL, s TEXT NULL,"
        " b MEDIUMBLOB NULL, n DECIMAL(10,2) NULL)"
        " ENGINE=INNODB DEFAULT CHARACTER SET=utf8")))
        << db.lastError().toStdString();
    ASSERT_TRUE(db.execute(QStringLiteral(
        "INSERT INTO t (i, r, d, tm, dt, s, b, n) VALUES (-5, 2.25, '2024-02-29', '06:00:00',"
        " '2024-02-29 18:00:00.000', 'Grüße', x'00ff10', 1234.50)")))
        << db.lastError().toStdString();
    // This is the first row of a new table, so the auto-increment id is 1.
    EXPECT_EQ(db.lastInsertId(), 1);
    auto rs = db.query(QStringLiteral("SELECT id, i, r, d, tm, dt, s, b, n, NULL AS z FROM t"));
    ASSERT_TRUE(rs) << db.lastError().toStdString();
    // Column 8 is the DECIMAL column; its name is checked before its value is read.
    EXPECT_EQ(rs->columnName(8), QStringLiteral("n"));
    ASSERT_TRUE(rs->next());
    double date = 0;
    // The reference date is built through rtl so it matches the day count that toDateTimeDays()
    // returns.
    ASSERT_TRUE(rtl::TryEncodeDate(2024, 2, 29, date));
    EXPECT_EQ(rs->value(0), SqlValue::fromInteger(1));
    EXPECT_EQ(rs->value(1), SqlValue::fromInteger(-5));
    EXPECT_EQ(rs->value(2), SqlValue::fromFloat(2.25));
    EXPECT_EQ(rs->value(3).kind(), SqlValue::Kind::DateTime);
    EXPECT_DOUBLE_EQ(rs->value(3).toDateTimeDays(), date);
    // A TIME of 06:00 is a quarter of a day, 0.25; the DATETIME at 18:00 adds 0.75 to its date.
    EXPECT_DOUBLE_EQ(rs->value(4).toDateTimeDays(), 0.25);
    EXPECT_DOUBLE_EQ(rs->value(5).toDateTimeDays(), date + 0.75);
    EXPECT_EQ(rs->value(6), SqlValue::fromText(QStringLiteral("Grüße")));
    EXPECT_EQ(rs->value(7), SqlValue::fromBlob(QByteArray("\x00\xff\x10", 3)));
    // DECIMAL(10,2) 1234.50 comes back as the float 1234.5, not as text.
    EXPECT_EQ(rs->value(8), SqlValue::fromFloat(1234.5));
    EXPECT_TRUE(rs->value(9).isNull());
    EXPECT_FALSE(rs->next());
}

TEST_F(MySqlFixture, BlobsAndDatesRoundTripThroughParameters) {
    ASSERT_TRUE(db.execute(
        QStringLiteral("CREATE TABLE t (id INTEGER NOT NULL PRIMARY KEY AUTO_INCREMENT,"
                       " photo MEDIUMBLOB NULL, photo_filename TEXT NULL, d DATETIME NULL)")));
    // 300000 bytes is more than a 64 KiB BLOB holds, which is why the column is MEDIUMBLOB.
    QByteArray bytes(300000, '\0');
    for (int i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<char>((i * 31) ^ (i >> 8));
    const QString name = QStringLiteral("фото 🙂.png");
    // Parameters are listed in a different order from their markers, one named with its colon and
    // one without, so the test shows binding by name in both spellings.
    ASSERT_TRUE(db.execute(QStringLiteral("INSERT INTO t (photo, photo_filename, d) VALUES "
                                          "(:photo, :name, '2023-12-31 23:59:58.000')"),
                           {{QStringLiteral("name"), name}, {QStringLiteral(":photo"), bytes}}))
        << db.lastError().toStdString();
    EXPECT_EQ(db.lastInsertId(), 1);
    // An unnamed entry fills the positional '?', and an invalid QVariant is stored as NULL.
    ASSERT_TRUE(db.execute(QStringLiteral("INSERT INTO t (photo) VALUES (?)"), {{{}, QVariant()}}));
    EXPECT_EQ(db.lastInsertId(), 2);

    // The rows are read once through the text protocol and once through a prepared statement,
    // because a query with parameters takes the second path and each decodes values its own way.
    for (const bool prepared : {false, true}) {
        SCOPED_TRACE(prepared ? "prepared" : "text protocol");
        auto rs = prepared ? db.query(QStringLiteral("SELECT photo, photo_filename, d FROM t "
                                                     "WHERE id >= ? ORDER BY id"),
                                      {{{}, 1}})
                           : db.query(QStringLiteral("SELECT photo, photo_filename, d FROM t "
                                                     "ORDER BY id"));
        ASSERT_TRUE(rs) << db.lastError().toStdString();
        ASSERT_TRUE(rs->next());
        EXPECT_EQ(rs->value(0).kind(), SqlValue::Kind::Blob);
        EXPECT_EQ(rs->value(0).toBytes(), bytes);
        EXPECT_EQ(rs->value(1).toText(), name);
        // The .000 fraction written in the INSERT is not part of the text read back.
        EXPECT_EQ(rs->value(2).toText(), QStringLiteral("2023-12-31 23:59:58"));
        int y, m, d, h, n, s, ms;
        // The same value decoded as days must give back every field written.
        rtl::DecodeDateTime(rs->value(2).toDateTimeDays(), y, m, d, h, n, s, ms);
        EXPECT_EQ(QList<int>({y, m, d, h, n, s}), QList<int>({2023, 12, 31, 23, 59, 58}));
        ASSERT_TRUE(rs->next());
        EXPECT_TRUE(rs->value(0).isNull());
        EXPECT_FALSE(rs->next());
    }
}

TEST_F(MySqlFixture, ServerErrorsComeBackAsTheServerWritesThem) {
    EXPECT_FALSE(db.execute(QStringLiteral("SELEC 1")));
    EXPECT_TRUE(db.lastError().contains(QStringLiteral("You have an error in your SQL syntax")));
    // A failing query with parameters returns nullptr and leaves the server's own message in
    // lastError().
    EXPECT_EQ(db.query(QStringLiteral("SELECT * FROM missing"), {{{}, 1}}), nullptr);
    EXPECT_TRUE(db.lastError().contains(QStringLiteral("missing' doesn't exist")))
        << db.lastError().toStdString();
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT 40 + 2")).toInt64(), 42);
    // A successful call clears the previous error text.
    EXPECT_TRUE(db.lastError().isEmpty());
}

// replaceNamedMarkers turns each :name into '?' and records the names in marker order, with an
// empty name for a plain '?'.
TEST(ParameterMarkers, NamedMarkersBecomeQuestionMarksOutsideQuotesAndComments) {
    struct Case {
        const char* sql;
        const char* expected;
        QStringList names;
    };
    // Markers inside quotes, backticks and comments stay as written; the '' in 'it''s' and the
    // backslash in 'a\':no' keep the string open, and the cast-like a::b is not a marker.
    const Case cases[] = {
        {"UPDATE t SET photo=:photo WHERE id=5", "UPDATE t SET photo=? WHERE id=5", {"photo"}},
        {"INSERT INTO t VALUES (?, :a, :a)", "INSERT INTO t VALUES (?, ?, ?)", {"", "a", "a"}},
        {"SELECT '10:30', \"x:y\", `c:d` -- :no\n, :yes",
         "SELECT '10:30', \"x:y\", `c:d` -- :no\n, ?",
         {"yes"}},
        {"SELECT 'it''s :no' /* :no */ , a::b", "SELECT 'it''s :no' /* :no */ , a::b", {}},
        {"SELECT 'a\\':no', :p1", "SELECT 'a\\':no', ?", {"p1"}},
    };
    for (const Case& c : cases) {
        QStringList names;
        EXPECT_EQ(replaceNamedMarkers(QString::fromUtf8(c.sql), &names),
                  QString::fromUtf8(c.expected));
        EXPECT_EQ(names, c.names) << c.sql;
    }
}

} // namespace

namespace {

TEST_F(MySqlFixture, TheFixtureSchemaCreatesRealTables) {
    const QStringList statements = BuildCreateTableStatements(
        QStringLiteral(ORV_TEST_DATA "/project/tables.ini"), DbEngine::MySql);
    // The fixture tables.ini yields three statements, which are run in file order.
    ASSERT_EQ(statements.size(), 3);
    for (const QString& sql : statements)
        ASSERT_TRUE(db.execute(sql)) << sql.toStdString() << "\n" << db.lastError().toStdString();
    ASSERT_TRUE(db.execute(QStringLiteral("INSERT INTO customers (name) VALUES ('a')")));
    // The born column of the new row is read back as a DateTime.
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT born FROM customers")).kind(),
              SqlValue::Kind::DateTime);
    // There is no customer 99, so InnoDB rejects the order through its foreign key.
    EXPECT_FALSE(db.execute(QStringLiteral("INSERT INTO orders (id_customers, number) "
                                           "VALUES (99, 'x')")));
    EXPECT_TRUE(db.lastError().contains(QStringLiteral("foreign key constraint fails")))
        << db.lastError().toStdString();
}

} // namespace

namespace {

// orders comes first in the file but refers to customers, so creating in file order only works
// while foreign key checks are off.
TEST_F(MySqlFixture, MissingTablesAreCreatedInFileOrderWithForeignKeyChecksOff) {
    QTemporaryDir dir;
    QFile ini(dir.filePath(QStringLiteral("tables.ini")));
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    // "orders" refers to "customers", which is declared after it.
    ini.write("[orders]\n>id_customers=customers\n[customers]\n-name=TEXT\n[bad]\n_x=NOSUCHTYPE\n"
              "[never]\n_y=TEXT\n");
    ini.close();
    const SchemaCreationResult r = CreateMissingTables(db, ini.fileName());
    EXPECT_FALSE(r.ok);
    // The failure report names the statement that failed, here the one for `bad` with its unknown
    // type.
    EXPECT_TRUE(r.failedStatement.startsWith(QStringLiteral("CREATE TABLE IF NOT EXISTS `bad`")));
    EXPECT_TRUE(r.error.contains(QStringLiteral("NOSUCHTYPE"))) << r.error.toStdString();
    // Foreign key checks must be back on after the run, even though it failed.
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT @@FOREIGN_KEY_CHECKS")).toInt64(), 1);
    // Only orders and customers exist: bad failed, and never, which comes after it, was not
    // created.
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT count(*) FROM information_schema.tables WHERE "
                                       "table_schema = DATABASE()"))
                  .toInt64(),
              2);
}

TEST_F(MySqlFixture, AHostileColumnNameInTablesIniDropsNothing) {
    QTemporaryDir dir;
    QFile ini(dir.filePath(QStringLiteral("tables.ini")));
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    // The table and column names contain backticks and a second statement; they must end up as
    // names only.
    ini.write("[customers]\n-name=TEXT\n[t`x]\n_f`; DROP TABLE customers; --=TEXT\n"
              ">id_customers=customers\n");
    ini.close();
    const SchemaCreationResult r = CreateMissingTables(db, ini.fileName());
    ASSERT_TRUE(r.ok) << r.error.toStdString() << r.failedStatement.toStdString();
    // The column must exist under its exact name, quote characters and all.
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT count(*) FROM information_schema.columns WHERE "
                                       "table_schema = DATABASE() AND table_name = 't`x' AND "
                                       "column_name = 'f`; DROP TABLE customers; --'"))
                  .toInt64(),
              1);
    // customers still accepts rows, so the embedded DROP was never run.
    EXPECT_TRUE(db.execute(QStringLiteral("INSERT INTO customers (name) VALUES ('still here')")))
        << db.lastError().toStdString();
}

} // namespace

namespace {

// Escaped texts must come back exactly as written, on both engines.
void expectEscapedTextsRoundTrip(Connection& db, bool mySql) {
    // Shared by both engines: each text is escaped with SqlEscape and spliced into a literal
    // rather than bound, so the escaping alone must keep it one literal.
    ASSERT_TRUE(db.execute(QStringLiteral("CREATE TABLE e (id INTEGER PRIMARY KEY, v TEXT)")));
    // The texts cover a single quote, a trailing backslash, both quote kinds with a comment
    // marker, and non-ASCII letters.
    const QStringList texts = {QStringLiteral("O'Brien"), QStringLiteral("C:\\x\\"),
                               QStringLiteral("say \"hi\" \\' ; --"), QStringLiteral("Grüße")};
    for (qsizetype i = 0; i < texts.size(); ++i)
        ASSERT_TRUE(db.execute(QStringLiteral("INSERT INTO e (id, v) VALUES (%1, '%2')")
                                   .arg(i + 1)
                                   .arg(SqlEscape(texts[i], mySql))))
            << db.lastError().toStdString();
    auto rs = db.query(QStringLiteral("SELECT v FROM e ORDER BY id"));
    QStringList back;
    // The rs check keeps a failed query from being dereferenced; the comparison below then reports
    // the missing rows.
    while (rs && rs->next())
        back << rs->value(0).toText();
    EXPECT_EQ(back, texts);
}

TEST_F(MySqlFixture, DialectHelpersAgainstTheServer) {
    expectEscapedTextsRoundTrip(db, true);
    ASSERT_TRUE(db.execute(QStringLiteral("CREATE TABLE c (id INTEGER NOT NULL PRIMARY KEY "
                                          "AUTO_INCREMENT, record_count INTEGER NULL)")));
    // On an empty table the counter starts at the given value, 100.
    EXPECT_EQ(NextCounterValue(db, QStringLiteral("c"), 100), 100);
    ASSERT_TRUE(db.execute(QStringLiteral("INSERT INTO c (record_count) VALUES (150), (NULL)")));
    EXPECT_EQ(LastInsertId(db), 1); // the first row of a multi-row insert, as the server counts
    // The next value is one past the highest stored record_count, 150, so 151; the NULL row is
    // ignored.
    EXPECT_EQ(NextCounterValue(db, QStringLiteral("c"), 100), 151);
}

TEST(SqliteDialect, EscapedTextsRoundTrip) {
    QTemporaryDir dir;
    SqliteConnection db;
    ASSERT_TRUE(db.open(dir.filePath(QStringLiteral("e.db")), false));
    // The same round trip runs with SQLite's escaping, which is selected by passing false.
    expectEscapedTextsRoundTrip(db, false);
}

} // namespace
