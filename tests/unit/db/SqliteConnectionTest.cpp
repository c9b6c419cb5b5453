// SQLite connection against real files on disk.
#include "db/SqliteConnection.h"
#include "QtPrinters.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace orv;

namespace {

// Each test gets its own temporary directory; path names a file inside it, test.db by default,
// without creating the file.
class SqliteConnectionTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    QString path(const QString& name = QStringLiteral("test.db")) const {
        return dir.filePath(name);
    }
};

// With true, open refuses a missing file, does not create it, and puts the path in the error; with
// false, the same path is created.
TEST_F(SqliteConnectionTest, FailIfMissingRefusesAMissingFileAndNamesIt) {
    SqliteConnection db;
    EXPECT_FALSE(db.open(path(), true));
    EXPECT_TRUE(db.lastError().contains(path())) << db.lastError().toStdString();
    EXPECT_FALSE(QFile::exists(path()));
    ASSERT_TRUE(db.open(path(), false)) << db.lastError().toStdString();
    EXPECT_TRUE(QFile::exists(path()));
}

// A file of 4096 'x' bytes must fail during open itself, leaving the connection closed, with both
// the file name and the engine's text in the error.
TEST_F(SqliteConnectionTest, AFileThatIsNotSqliteFailsAtOpenNamingTheFile) {
    QFile f(path(QStringLiteral("notes.db")));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QByteArray(4096, 'x'));
    f.close();
    SqliteConnection db;
    // True is allowed here because the file exists, so the failure can only come from its content.
    EXPECT_FALSE(db.open(f.fileName(), true));
    EXPECT_FALSE(db.isOpen());
    EXPECT_TRUE(db.lastError().contains(f.fileName()));
    EXPECT_TRUE(db.lastError().contains(QStringLiteral("not a database")))
        << db.lastError().toStdString();
}

// open turns on foreign keys and sets a 3000 ms busy timeout, and double-quoted strings are read
// as literals.
TEST_F(SqliteConnectionTest, SetUpSwitchesOnForeignKeysTimeoutAndDoubleQuotedLiterals) {
    SqliteConnection db;
    ASSERT_TRUE(db.open(path(), false));
    EXPECT_EQ(db.scalar(QStringLiteral("PRAGMA foreign_keys")).toInt64(), 1);
    EXPECT_EQ(db.scalar(QStringLiteral("PRAGMA busy_timeout")).toInt64(), 3000);
    // The runtime writes dates in double quotes; they must stay literals, not identifiers.
    const SqlValue v = db.scalar(QStringLiteral("SELECT \"2024-05-01 10:00:00.000\""));
    // If the text were read as an identifier, the statement would fail, and lastError is streamed
    // to show why.
    EXPECT_EQ(v.kind(), SqlValue::Kind::Text) << db.lastError().toStdString();
    EXPECT_EQ(v.toText(), QStringLiteral("2024-05-01 10:00:00.000"));

    ASSERT_TRUE(db.execute(QStringLiteral("CREATE TABLE p (id INTEGER PRIMARY KEY);"
                                          "CREATE TABLE c (id INTEGER PRIMARY KEY,"
                                          " id_p INTEGER REFERENCES p(id));")));
    // No row 42 exists in p, and because foreign keys are on, the insert is refused.
    EXPECT_FALSE(db.execute(QStringLiteral("INSERT INTO c (id_p) VALUES (42)")));
    EXPECT_TRUE(db.lastError().contains(QStringLiteral("FOREIGN KEY")));
}

// Each SQLite storage class comes back as its own kind, and the column names are the AS aliases.
TEST_F(SqliteConnectionTest, ValuesKeepTheirStorageClassAndColumnNames) {
    SqliteConnection db;
    ASSERT_TRUE(db.open(path(), false));
    auto rs = db.query(QStringLiteral("SELECT NULL AS n, 7 AS i, 2.5 AS f, 'ü' AS t, "
                                      "x'00ff' AS b"));
    ASSERT_TRUE(rs);
    EXPECT_EQ(rs->columnNames(), QStringList({"n", "i", "f", "t", "b"}));
    // Lookup ignores case: "T" finds column t at index 3.
    EXPECT_EQ(rs->columnIndex(QStringLiteral("T")), 3);
    ASSERT_TRUE(rs->next());
    EXPECT_EQ(rs->value(0).kind(), SqlValue::Kind::Null);
    EXPECT_EQ(rs->value(1), SqlValue::fromInteger(7));
    EXPECT_EQ(rs->value(2), SqlValue::fromFloat(2.5));
    EXPECT_EQ(rs->value(3), SqlValue::fromText(QStringLiteral("ü")));
    EXPECT_EQ(rs->value(4), SqlValue::fromBlob(QByteArray("\x00\xff", 2)));
    // After the single row, next gives false while error stays empty, so reaching the end is not
    // an error.
    EXPECT_FALSE(rs->next());
    EXPECT_TRUE(rs->error().isEmpty());
}

TEST_F(SqliteConnectionTest, NamedAndPositionalParametersRoundTripBlobs) {
    SqliteConnection db;
    ASSERT_TRUE(db.open(path(), false));
    ASSERT_TRUE(db.execute(QStringLiteral("CREATE TABLE t (id INTEGER PRIMARY KEY AUTOINCREMENT,"
                                          " photo BLOB, name TEXT)")));
    // 70000 bytes of i*7 cut down to a char, so zero bytes and every byte value appear, and the
    // blob is larger than 65535 bytes.
    QByteArray bytes(70000, '\0');
    for (int i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<char>(i * 7);
    // The key has no colon, yet it binds to :photo.
    ASSERT_TRUE(db.execute(QStringLiteral("INSERT INTO t (photo, name) VALUES (:photo, 'a')"),
                           {{QStringLiteral("photo"), bytes}}))
        << db.lastError().toStdString();
    // The first row of the AUTOINCREMENT table gets id 1.
    EXPECT_EQ(db.lastInsertId(), 1);
    // Entries with an empty name bind to the ? placeholders by position, in order.
    ASSERT_TRUE(db.execute(QStringLiteral("INSERT INTO t (photo, name) VALUES (?, ?)"),
                           {{{}, QByteArray()}, {{}, QStringLiteral("b")}}));
    EXPECT_EQ(db.lastInsertId(), 2);
    // The key may also carry its colon; a null QVariant binds SQL NULL, checked at the last line.
    ASSERT_TRUE(db.execute(QStringLiteral("UPDATE t SET photo=:photo WHERE id=2"),
                           {{QStringLiteral(":photo"), QVariant()}}));

    auto rs = db.query(QStringLiteral("SELECT photo, name FROM t WHERE id=?"), {{{}, 1}});
    ASSERT_TRUE(rs && rs->next());
    EXPECT_EQ(rs->value(0).kind(), SqlValue::Kind::Blob);
    // All 70000 bytes come back unchanged, and as a blob, not text.
    EXPECT_EQ(rs->value(0).toBytes(), bytes);
    EXPECT_TRUE(db.scalar(QStringLiteral("SELECT photo FROM t WHERE id=2")).isNull());
}

// executeOne runs a text only if it holds exactly one statement; otherwise it runs none of it, and
// whitespace or a lone semicolon also counts as no valid statement.
TEST_F(SqliteConnectionTest, ExecuteOneRefusesASecondStatementAndRunsNothing) {
    SqliteConnection db;
    ASSERT_TRUE(db.open(path(), false));
    // A comment and a newline after the semicolon do not count as a second statement.
    ASSERT_TRUE(db.executeOne(QStringLiteral("CREATE TABLE t (x TEXT); -- one statement\n")));
    ASSERT_TRUE(db.executeOne(QStringLiteral("INSERT INTO t (x) VALUES (?)"), {{{}, "a"}}));
    // The first statement is not run either: the check below finds only 'a', and the DROP did not
    // happen.
    EXPECT_FALSE(db.executeOne(QStringLiteral("INSERT INTO t (x) VALUES ('b'); DROP TABLE t")));
    EXPECT_TRUE(db.lastError().contains(QStringLiteral("more than one statement")))
        << db.lastError().toStdString();
    EXPECT_FALSE(db.executeOne(QStringLiteral("  ;  ")));
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT group_concat(x) FROM t")).toText(), "a");
    // The general call still runs a text of several statements, as a project's own SQL may be.
    EXPECT_TRUE(
        db.execute(QStringLiteral("INSERT INTO t VALUES ('c'); INSERT INTO t VALUES ('d')")));
    // Three rows: a from above, then c and d; b was never inserted.
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT count(*) FROM t")).toInt64(), 3);
}

TEST_F(SqliteConnectionTest, ErrorsCarryTheEngineTextAndLeaveTheConnectionUsable) {
    SqliteConnection db;
    ASSERT_TRUE(db.open(path(), false));
    EXPECT_FALSE(db.execute(QStringLiteral("SELEC 1")));
    EXPECT_TRUE(db.lastError().contains(QStringLiteral("syntax error")));
    EXPECT_EQ(db.query(QStringLiteral("SELECT * FROM missing")), nullptr);
    EXPECT_TRUE(db.lastError().contains(QStringLiteral("no such table: missing")));
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT 1")).toInt64(), 1);
    // A successful call clears the previous error.
    EXPECT_TRUE(db.lastError().isEmpty());
}

TEST_F(SqliteConnectionTest, AWriterLockMakesTheStatementWaitThenFail) {
    SqliteConnection holder;
    SqliteConnection waiter;
    ASSERT_TRUE(holder.open(path(), false));
    ASSERT_TRUE(holder.execute(QStringLiteral("CREATE TABLE t (v INTEGER)")));
    // Opened with true, which works because holder has already created the file.
    ASSERT_TRUE(waiter.open(path(), true));
    // The holder's transaction stays open, keeping the write lock until its COMMIT below.
    ASSERT_TRUE(holder.execute(QStringLiteral("BEGIN IMMEDIATE; INSERT INTO t VALUES (1);")));

    QElapsedTimer timer;
    timer.start();
    EXPECT_FALSE(waiter.execute(QStringLiteral("INSERT INTO t VALUES (2)")));
    const qint64 waited = timer.elapsed();
    EXPECT_TRUE(waiter.lastError().contains(QStringLiteral("locked")))
        << waiter.lastError().toStdString();
    // Bounds set just under and well above the 3000 ms busy timeout that open sets.
    EXPECT_GE(waited, 2900);
    EXPECT_LT(waited, 15000);

    // Nothing was lost: the holder's row commits, and the waiter succeeds afterwards.
    ASSERT_TRUE(holder.execute(QStringLiteral("COMMIT")));
    EXPECT_TRUE(waiter.execute(QStringLiteral("INSERT INTO t VALUES (2)")));
    EXPECT_EQ(waiter.scalar(QStringLiteral("SELECT group_concat(v) FROM t")).toText(),
              QStringLiteral("1,2"));
}

} // namespace
