// A query read on a worker thread over the owner's own connection, on a SQLite file and on the
// MariaDB test server: batches in order, the owner's open transaction seen, the owner's own
// statements running meanwhile, failures with the engine's text, and cancel stopping a
// statement that would otherwise run for minutes.
#include "db/BackgroundQuery.h"
#include "MySqlTestServer.h"
#include "db/SqliteConnection.h"

#include <QTemporaryDir>

using namespace orv;
using orv::test::MySqlFixture;

namespace {

// Takes every batch until the worker ends; returns the values of column 0 in order.
QList<qint64> drain(BackgroundQuery& q, QStringList* names = nullptr, int* batches = nullptr) {
    QList<qint64> values;
    // The wait, the column take and the batch takes repeat until the worker leaves Running; values
    // are appended batch by batch, so the result keeps the statement's row order.
    while (q.state() == BackgroundQuery::State::Running) {
        q.waitForNews(1000);
        // The column names are taken at most once per call; a caller that passes no list still
        // empties them.
        if (auto columns = q.takeColumns(); columns && names)
            *names = columns->columnNames();
        while (auto batch = q.takeBatch()) {
            if (batches)
                ++*batches;
            while (batch->next())
                values << batch->value(0).toInt64();
        }
    }
    return values;
}

QList<qint64> oneTo(int n) {
    QList<qint64> out;
    for (int i = 1; i <= n; ++i)
        out << i;
    return out;
}

// The checks shared by both engines; `db` holds table t(v) with v = 1..500.
// `slowQuery` runs for a few hundred milliseconds and gives one row.
void checkBackgroundQueries(Connection& db, const QString& endlessQuery, const QString& slowQuery) {
    {
        SCOPED_TRACE("batches in order, with the column names first");
        // With 64 rows per batch, 500 rows make seven full batches (448 rows) and one of 52, hence
        // the count of 8 below.
        BackgroundQuery q(db, QStringLiteral("SELECT v, v * 2 AS twice FROM t ORDER BY v"), 64);
        q.start();
        QStringList names;
        int batches = 0;
        EXPECT_EQ(drain(q, &names, &batches), oneTo(500));
        EXPECT_EQ(names, (QStringList{"v", "twice"}));
        EXPECT_EQ(batches, 8);
        EXPECT_EQ(q.state(), BackgroundQuery::State::Done);
        EXPECT_EQ(q.rowsRead(), 500);
    }
    {
        SCOPED_TRACE("the owner's open transaction is seen, and the owner works meanwhile");
        // The two engines spell the opening of a transaction differently.
        ASSERT_TRUE(db.execute(db.engine() == DbEngine::Sqlite
                                   ? QStringLiteral("BEGIN")
                                   : QStringLiteral("START TRANSACTION")));
        ASSERT_TRUE(db.execute(QStringLiteral("INSERT INTO t (v) VALUES (501)")));
        BackgroundQuery q(db, QStringLiteral("SELECT v FROM t ORDER BY v"), 10, 1);
        q.start();
        // Waiting until the columns arrive means the worker's statement is under way, so the
        // owner's count below runs while the worker still reads.
        while (q.state() == BackgroundQuery::State::Running && !q.takeColumns())
            q.waitForNews(1000);
        EXPECT_EQ(db.scalar(QStringLiteral("SELECT count(*) FROM t")).toInt64(), 501);
        // The worker sees the uncommitted row 501 because it reads over the owner's own
        // connection, inside the same transaction.
        EXPECT_EQ(drain(q), oneTo(501));
        ASSERT_TRUE(db.execute(QStringLiteral("ROLLBACK")));
        // After the rollback the maximum is back to 500, which shows the insert stayed inside the
        // transaction.
        EXPECT_EQ(db.scalar(QStringLiteral("SELECT max(v) FROM t")).toInt64(), 500);
    }
    {
        SCOPED_TRACE("a failure gives the engine's text and leaves lastError() alone");
        // Puts t back to exactly 1..500, which the counts of 500 in the later blocks rely on.
        ASSERT_TRUE(db.execute(QStringLiteral("DELETE FROM t WHERE v > 500")));
        BackgroundQuery q(db, QStringLiteral("SELECT nope FROM t"));
        q.start();
        drain(q);
        EXPECT_EQ(q.state(), BackgroundQuery::State::Failed);
        EXPECT_TRUE(q.error().contains(QStringLiteral("nope"))) << q.error().toStdString();
        // The worker's failure is reported only through the query object, not through the owner's
        // connection.
        EXPECT_TRUE(db.lastError().isEmpty());
    }
    {
        SCOPED_TRACE("cancel stops a statement inside its first step");
        BackgroundQuery q(db, endlessQuery);
        q.start();
        q.waitForNews(50);
        q.cancel();
        drain(q);
        EXPECT_EQ(q.state(), BackgroundQuery::State::Cancelled);
        // A count that still gives 500 shows the connection answers normally once the endless
        // statement has been stopped.
        EXPECT_EQ(db.scalar(QStringLiteral("SELECT count(*) FROM t")).toInt64(), 500);
    }
    {
        SCOPED_TRACE("a cancel as the statement starts, or after its end, spares the session");
        // Odd rounds cancel right after the start and even rounds let the query finish, so the
        // rows may be none, all 500 or, after a cancel, any number.
        for (int i = 0; i < 6; ++i) {
            BackgroundQuery q(db, QStringLiteral("SELECT v FROM t"));
            q.start();
            if (i % 2 == 1)
                q.cancel();
            const QList<qint64> rows = drain(q);
            EXPECT_TRUE(rows.isEmpty() || rows.size() == 500 || q.cancelRequested());
            // A second cancel after the end must be harmless; the SELECT 7 then proves the session
            // still answers.
            q.cancel();
            EXPECT_EQ(db.scalar(QStringLiteral("SELECT 7")).toInt64(), 7) << i;
        }
    }
    {
        SCOPED_TRACE("cancelling one worker's query leaves another worker's query running");
        BackgroundQuery first(db, slowQuery);
        first.start();
        first.waitForNews(50);
        BackgroundQuery second(db, QStringLiteral("SELECT v FROM t"));
        second.start();
        // Only the second query is cancelled; the first, already running, must still finish with
        // its single row.
        second.cancel();
        drain(second);
        EXPECT_EQ(drain(first).size(), 1);
        EXPECT_EQ(first.state(), BackgroundQuery::State::Done) << first.error().toStdString();
    }
    {
        SCOPED_TRACE("destroying a running query cancels it");
        auto q = std::make_unique<BackgroundQuery>(db, endlessQuery);
        q->start();
        // Destroying the object while the endless statement runs must stop it, or the SELECT 7 on
        // the same connection below could not be answered.
        q.reset();
        EXPECT_EQ(db.scalar(QStringLiteral("SELECT 7")).toInt64(), 7);
    }
}

TEST(BackgroundQuerySqlite, RowsTransactionsFailuresAndCancel) {
    QTemporaryDir dir;
    SqliteConnection db;
    ASSERT_TRUE(db.open(dir.filePath(QStringLiteral("bg.db")), false))
        << db.lastError().toStdString();
    // Creates t and fills it with 1..500 in one call, through a recursive CTE.
    ASSERT_TRUE(db.execute(QStringLiteral(
        "CREATE TABLE t (v INTEGER); WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 "
        "FROM n WHERE i < 500) INSERT INTO t SELECT i FROM n")));
    // The first CTE counts towards 4,000,000,000 and only gives its row at the end, so it runs
    // until cancelled; the second stops at 1,000,000 and gives one row.
    checkBackgroundQueries(db,
                           QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT "
                                          "i + 1 FROM n WHERE i < 4000000000) SELECT max(i) "
                                          "FROM n"),
                           QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT "
                                          "i + 1 FROM n WHERE i < 1000000) SELECT max(i) FROM n"));
}

TEST_F(MySqlFixture, BackgroundQueriesOnTheSameSession) {
    ASSERT_TRUE(db.execute(QStringLiteral("CREATE TABLE t (v INTEGER) ENGINE=InnoDB")));
    ASSERT_TRUE(db.execute(QStringLiteral(
        "INSERT INTO t (v) WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n "
        "WHERE i < 500) SELECT i FROM n")))
        << db.lastError().toStdString();
    // SLEEP(600) runs for ten minutes unless cancelled; SLEEP(0.3) gives one row after about 300
    // milliseconds.
    checkBackgroundQueries(db, QStringLiteral("SELECT SLEEP(600)"),
                           QStringLiteral("SELECT SLEEP(0.3)"));
}

} // namespace
