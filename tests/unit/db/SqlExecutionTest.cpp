// Execution wrappers and the SQL error box, on real SQLite files and the real MariaDB server.
#include "db/SqlExecution.h"
#include "MySqlTestServer.h"
#include "QtPrinters.h"
#include "core/AppState.h"
#include "core/ScriptedDialogs.h"
#include "db/DatabaseSession.h"
#include "db/SqlErrorBox.h"

#include <QElapsedTimer>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace orv;

namespace {

// Each test gets a fresh SQLite file in a temporary directory holding table t, whose v column is
// NOT NULL so an insert of NULL fails on demand, and a named form and button so the error box can
// name a component.
class SqlExecutionTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    // Copy of the global state taken in SetUp and written back in TearDown, so setting IsMySQL to
    // false here does not carry over into later tests.
    AppState saved;
    QObject form;
    // Child of form; the tests pass it as the sender, and its object name follows the form's name,
    // after a dot, in the box's component line.
    QObject button{&form};
    // Boxes go into records instead of onto the screen and take their answers, in order, from
    // messageAnswers; the tests below rely on both.
    ScopedScriptedDialogs dialogs;

    void SetUp() override {
        // Taken before any change, so TearDown restores the state exactly as it was before the
        // test.
        saved = appState();
        appState().IsMySQL = false;
        form.setObjectName(QStringLiteral("frmOrder"));
        button.setObjectName(QStringLiteral("btnSave"));
        // False lets open create the missing file; the connection tests show that true refuses a
        // file that does not exist.
        ASSERT_TRUE(databaseSession().sqlite().open(dir.filePath(QStringLiteral("a.db")), false));
        ASSERT_TRUE(databaseSession().sqlite().execute(
            QStringLiteral("CREATE TABLE t (id INTEGER PRIMARY KEY, v TEXT NOT NULL)")));
    }
    void TearDown() override {
        // The hooks are global, so clearing them keeps a lambda that captured this test's locals
        // from being called after those locals are gone.
        setSqlExceptionHook({});
        setBusyCursorHook({});
        // Closes the session's connections before the fixture's members, the temporary directory
        // among them, are destroyed.
        databaseSession().closeAll();
        appState() = saved;
    }
};

TEST_F(SqlExecutionTest, TheBoxNamesTheControlAndAnswerNoShowsNothingMore) {
    // Queued before the call because the box takes its answer from this queue; No means no second
    // box with the SQL text follows.
    dialogs->messageAnswers.enqueue(MbNo);
    const QString sql = QStringLiteral("INSERT INTO t (v) VALUES (NULL)");
    // NULL into the NOT NULL column v fails, and the wrapper reports it as false instead of
    // throwing.
    EXPECT_FALSE(ExecSqlChecked(sql, &form, &button));
    ASSERT_EQ(dialogs->records.size(), 1);
    const ScriptedDialogs::Record& box = dialogs->records[0];
    EXPECT_EQ(box.kind, QStringLiteral("message"));
    EXPECT_EQ(box.caption, QStringLiteral("Error"));
    EXPECT_EQ(box.icon, MsgIcon::Error);
    EXPECT_EQ(box.buttons, MbYes | MbNo);
    // The owner is the form even though the button is passed as the sender.
    EXPECT_EQ(box.owner, &form);
    // Each label ends in a space and a newline, and its value is followed by a blank line; the
    // component reads form name, dot, sender name.
    EXPECT_EQ(box.text, QStringLiteral("Error message: \nNOT NULL constraint failed: t.v\n\n"
                                       "Component: \nfrmOrder.btnSave\n\n"
                                       "Display the SQL query for debugging?"));
}

// Answering Yes adds a second record, of kind text, that carries the SQL exactly as passed and has
// the form as its owner.
TEST_F(SqlExecutionTest, AnswerYesShowsTheSqlTextOwnedByTheForm) {
    dialogs->messageAnswers.enqueue(MbYes);
    const QString sql = QStringLiteral("SELECT * FROM nowhere");
    // A failed query gives nullptr, not an empty result set.
    EXPECT_EQ(OpenQueryChecked(sql, &form, &button), nullptr);
    ASSERT_EQ(dialogs->records.size(), 2);
    EXPECT_EQ(dialogs->records[1].kind, QStringLiteral("text"));
    EXPECT_EQ(dialogs->records[1].text, sql);
    EXPECT_EQ(dialogs->records[1].owner, &form);
}

TEST_F(SqlExecutionTest, TheScriptHookDecidesWhetherTheBoxIsShown) {
    QObject* seenSender = nullptr;
    QString seenError;
    QString seenSql;
    bool answer = true;
    // The hook receives the sender, not the form, the engine's error text without the box's
    // labels, and the SQL unchanged; returning true means the box is not shown.
    setSqlExceptionHook([&](QObject* sender, const QString& error, const QString& sql) {
        seenSender = sender;
        seenError = error;
        seenSql = sql;
        return answer;
    });
    const QString sql = QStringLiteral("UPDATE nowhere SET a=1");
    EXPECT_FALSE(ExecSqlChecked(sql, &form, &button));
    // The hook returned true, so not even the first box appears.
    EXPECT_TRUE(dialogs->records.isEmpty());
    EXPECT_EQ(seenSender, &button);
    EXPECT_EQ(seenError, QStringLiteral("no such table: nowhere"));
    EXPECT_EQ(seenSql, sql);

    // Same failing statement, but the hook now returns false, so the box appears and takes the
    // queued No.
    answer = false;
    dialogs->messageAnswers.enqueue(MbNo);
    EXPECT_FALSE(ExecSqlChecked(sql, &form, &button));
    EXPECT_EQ(dialogs->records.size(), 1);
}

// The parameter name is given without its colon and still binds to :v.
TEST_F(SqlExecutionTest, SuccessShowsNothingAndParametersReachTheStatement) {
    EXPECT_TRUE(ExecSqlChecked(QStringLiteral("INSERT INTO t (v) VALUES (:v)"), &form, &button,
                               {{QStringLiteral("v"), QStringLiteral("x")}}));
    auto rs = OpenQueryChecked(QStringLiteral("SELECT v FROM t"), &form, &button);
    ASSERT_TRUE(rs && rs->next());
    EXPECT_EQ(rs->value(0).toText(), QStringLiteral("x"));
    // Neither wrapper shows anything when the statement succeeds.
    EXPECT_TRUE(dialogs->records.isEmpty());
}

TEST_F(SqlExecutionTest, SharedQueryShowsTheBusyCursorAndTakesItBackBeforeTheBox) {
    QStringList events;
    setBusyCursorHook([&](bool busy) {
        // Each event records how many boxes existed at that moment, which is how the test checks
        // that the cursor is restored before the box.
        events << QStringLiteral("%1 after %2 boxes")
                      .arg(busy ? "busy" : "normal")
                      .arg(dialogs->records.size());
    });
    EXPECT_TRUE(OpenSharedQuery(QStringLiteral("SELECT 1 AS one"), &form, &button));
    EXPECT_EQ(events, QStringList({"busy after 0 boxes", "normal after 0 boxes"}));
    // The shared result lives in a per-engine slot of the session; the reference reads the live
    // slot, not a copy.
    auto& slot = databaseSession().sharedResult(DbEngine::Sqlite);
    ASSERT_TRUE(slot && slot->next());
    EXPECT_EQ(slot->columnName(0), QStringLiteral("one"));

    events.clear();
    dialogs->messageAnswers.enqueue(MbNo);
    // On failure the slot is emptied (checked below) instead of keeping the previous result.
    EXPECT_FALSE(OpenSharedQuery(QStringLiteral("SELECT * FROM nowhere"), &form, &button));
    // "normal after 0 boxes": the cursor is put back before the box is shown, even on failure.
    EXPECT_EQ(events, QStringList({"busy after 0 boxes", "normal after 0 boxes"}));
    EXPECT_EQ(dialogs->records.size(), 1);
    EXPECT_EQ(databaseSession().sharedResult(DbEngine::Sqlite), nullptr);
}

// A second connection holds the write lock, so the checked insert waits out the 3000 ms busy
// timeout that open sets, then shows the box; after the commit both rows exist.
TEST_F(SqlExecutionTest, ALockedFileWaitsThenShowsTheBoxAndLosesNothing) {
    SqliteConnection other;
    ASSERT_TRUE(other.open(databaseSession().sqlite().fileName(), true));
    // BEGIN IMMEDIATE takes the write lock, and with no COMMIT the transaction stays open until
    // the commit below.
    ASSERT_TRUE(other.execute(QStringLiteral("BEGIN IMMEDIATE; INSERT INTO t (v) VALUES ('a');")));

    dialogs->messageAnswers.enqueue(MbNo);
    QElapsedTimer timer;
    timer.start();
    EXPECT_FALSE(ExecSqlChecked(QStringLiteral("INSERT INTO t (v) VALUES ('b')"), &form, &button));
    const qint64 waited = timer.elapsed();
    // The lower bound sits just under the 3000 ms busy timeout to allow for timer granularity; the
    // upper bound fails the test if the wait runs far beyond it.
    EXPECT_GE(waited, 2900);
    EXPECT_LT(waited, 15000);
    ASSERT_EQ(dialogs->records.size(), 1);
    EXPECT_TRUE(dialogs->records[0].text.contains(QStringLiteral("database is locked")));

    ASSERT_TRUE(other.execute(QStringLiteral("COMMIT")));
    // The earlier failed insert left nothing behind, so the table ends with exactly a then b.
    EXPECT_TRUE(ExecSqlChecked(QStringLiteral("INSERT INTO t (v) VALUES ('b')"), &form, &button));
    EXPECT_EQ(
        databaseSession().sqlite().scalar(QStringLiteral("SELECT group_concat(v) FROM t")).toText(),
        QStringLiteral("a,b"));
}

// The fifth argument of ShowSqlError becomes its own paragraph between the component line and the
// closing question.
TEST(SqlErrorText, ExtraContextFollowsTheComponentLine) {
    QObject form;
    form.setObjectName(QStringLiteral("frm"));
    QObject image(&form);
    image.setObjectName(QStringLiteral("img"));
    ScopedScriptedDialogs dialogs;
    dialogs->messageAnswers.enqueue(MbNo);
    ShowSqlError(&form, &image, QStringLiteral("boom"), QStringLiteral("SELECT"),
                 QStringLiteral("Script:\nfunction LoadFromDatabase"));
    ASSERT_EQ(dialogs->records.size(), 1);
    EXPECT_EQ(dialogs->records[0].text,
              QStringLiteral("Error message: \nboom\n\nComponent: \nfrm.img\n\n"
                             "Script:\nfunction LoadFromDatabase\n\n"
                             "Display the SQL query for debugging?"));
}

// The same wrappers on the MySQL connection of the session.
class MySqlExecutionTest : public test::MySqlFixture {
protected:
    AppState saved;
    // Set only after the copy is taken, so TearDown does not write back a default AppState when
    // SetUp returned early.
    bool stateSaved = false;
    QObject form;
    ScopedScriptedDialogs dialogs;

    void SetUp() override {
        test::MySqlFixture::SetUp();
        // With no server the base fixture skips or fails, and then nothing in the session is
        // touched.
        if (IsSkipped() || HasFatalFailure())
            return;
        saved = appState();
        stateSaved = true;
        appState().IsMySQL = true;
        // MySQL quotes identifiers with backticks.
        appState().SqlQuote = QStringLiteral("`");
        form.setObjectName(QStringLiteral("frmMain"));
        ASSERT_TRUE(databaseSession().mysql().connectTo(options))
            << databaseSession().mysql().lastError().toStdString();
    }
    void TearDown() override {
        // Only undoes what SetUp did; the base teardown below runs in every case.
        if (stateSaved) {
            setBusyCursorHook({});
            databaseSession().closeAll();
            appState() = saved;
        }
        test::MySqlFixture::TearDown();
    }
};

// On MySQL a blob parameter round-trips, the box carries the server's text, and OpenSharedQuery
// never calls the busy-cursor hook, unlike on SQLite.
TEST_F(MySqlExecutionTest, ErrorsShowTheServerTextAndTheCursorStays) {
    int cursorChanges = 0;
    // Counts every call, busy or not, across all the statements below.
    setBusyCursorHook([&](bool) { ++cursorChanges; });
    EXPECT_TRUE(ExecSqlChecked(QStringLiteral("CREATE TABLE t (id INTEGER NOT NULL PRIMARY KEY "
                                              "AUTO_INCREMENT, b MEDIUMBLOB NULL)"),
                               &form, &form));
    EXPECT_TRUE(ExecSqlChecked(QStringLiteral("INSERT INTO t (b) VALUES (:b)"), &form, &form,
                               {{QStringLiteral("b"), QByteArray("\x01\x02", 2)}}));
    EXPECT_TRUE(OpenSharedQuery(QStringLiteral("SELECT b FROM t"), &form, &form));
    // The MySQL slot is separate from the SQLite one used in the tests above.
    auto& slot = databaseSession().sharedResult(DbEngine::MySql);
    ASSERT_TRUE(slot && slot->next());
    EXPECT_EQ(slot->value(0).toBytes(), QByteArray("\x01\x02", 2));

    dialogs->messageAnswers.enqueue(MbNo);
    EXPECT_FALSE(OpenSharedQuery(QStringLiteral("SELECT * FROM nowhere"), &form, &form));
    EXPECT_EQ(cursorChanges, 0);
    ASSERT_EQ(dialogs->records.size(), 1);
    EXPECT_TRUE(dialogs->records[0].text.contains(
        QStringLiteral("Table '%1.nowhere' doesn't exist").arg(dbName)))
        << dialogs->records[0].text.toStdString();
    // With the form passed as the sender too, its name appears on both sides of the dot.
    EXPECT_TRUE(dialogs->records[0].text.contains(QStringLiteral("Component: \nfrmMain.frmMain")));
}

} // namespace
