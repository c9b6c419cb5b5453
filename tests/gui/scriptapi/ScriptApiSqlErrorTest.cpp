// The error protocol of SQLExecute and SQLQuery: the script's OnSQLException hook first, the
// error box naming the function unless the hook handled it, never an exception in the script.
#include "ScriptApiFixture.h"

namespace orv::test {
namespace {

// Uses the fixture unchanged. Each test either answers the boxes or installs an OnSQLException
// hook.
class SqlErrorProtocol : public ScriptApiFixture {};

// Two failing calls in a row. The script goes on after each: SQLExecute gives an empty variant,
// and SQLQuery gives 0 and leaves ds nil.
const char* kFailingCall = R"(
var ds: TDataSet; n: Integer;
begin
  ShowMessage(VarIsEmpty(SQLExecute('SELECT * FROM missing_table')));
  n := SQLQuery('SELECT name FROM missing_table', ds);
  ShowMessage(IntToStr(n) + ' ' + BoolToStr(ds = nil, True));
end.)";

// Answers are consumed in the order the boxes appear, so the queue order must match the order of
// the calls.
TEST_F(SqlErrorProtocol, WithoutHookTheBoxNamesTheFunctionAndYesShowsTheSql) {
    (*boxes)->messageAnswers.enqueue(MbYes); // show the SQL of the first failure
    (*boxes)->messageAnswers.enqueue(MbOk);  // the script's ShowMessage
    (*boxes)->messageAnswers.enqueue(MbNo);  // not the second one
    const Run r = run(kFailingCall);
    ASSERT_TRUE(r.ok) << r.error.toStdString();

    QStringList kinds, captions, texts;
    for (const auto& rec : (*boxes)->records) {
        kinds << rec.kind;
        captions << rec.caption;
        texts << rec.text;
    }
    // Five records in order: the first error box, the SQL window, the script's "True", the second
    // error box and "0 True". No SQL window follows the second box because it was answered No.
    ASSERT_EQ(texts.size(), 5) << texts.join("\n|").toStdString();
    EXPECT_EQ(texts[0], "Error message: \nno such table: missing_table\n\nScript: \nSQLExecute\n\n"
                        "Display the SQL query for debugging?");
    EXPECT_EQ(captions[0], "Error");
    EXPECT_EQ((*boxes)->records[0].icon, MsgIcon::Error);
    EXPECT_EQ((*boxes)->records[0].buttons, MbYes | MbNo);
    EXPECT_EQ(texts[1], "SELECT * FROM missing_table"); // the SQL window after Yes
    // The SQL window is a kind of its own, not a message box.
    EXPECT_NE(kinds[1], "message");
    EXPECT_EQ(texts[2], "True");
    EXPECT_TRUE(texts[3].contains("Script: \nSQLQuery")) << texts[3].toStdString();
    EXPECT_EQ(texts[4], "0 True");
}

TEST_F(SqlErrorProtocol, HookDecidesWhetherTheBoxShows) {
    struct Case {
        bool answer;
        int boxes; // error boxes expected for the two failing calls
    };
    // A hook returning true suppresses both error boxes and one returning false leaves both. The
    // sender is null because the calls come from the script, not from a form.
    for (const Case& k : {Case{true, 0}, Case{false, 2}}) {
        QStringList seen;
        setSqlExceptionHook([&](QObject* sender, const QString& error, const QString& sqlText) {
            EXPECT_EQ(sender, nullptr);
            seen << error + " | " + sqlText;
            return k.answer;
        });
        (*boxes)->records.clear();
        const Run r = run(kFailingCall);
        ASSERT_TRUE(r.ok) << r.error.toStdString();
        EXPECT_EQ(seen, QStringList({"no such table: missing_table | SELECT * FROM missing_table",
                                     "no such table: missing_table | SELECT name FROM "
                                     "missing_table"}));
        int errorBoxes = 0;
        for (const auto& rec : (*boxes)->records)
            errorBoxes += rec.kind == "message" && rec.caption == "Error";
        EXPECT_EQ(errorBoxes, k.boxes);
        // Whatever the hook answers, the script reaches its last line.
        EXPECT_EQ(r.shown.last(), "0 True");
    }
}

// UPDATE and DELETE return no rows but succeed, so the hook is never called. v goes from 1 and 2
// to 2 and 3, and the sum is 5.
TEST_F(SqlErrorProtocol, StatementsWithoutRowsAreNotErrors) {
    sql("CREATE TABLE t (id INTEGER PRIMARY KEY, v INTEGER)");
    sql("INSERT INTO t (v) VALUES (1), (2)");
    bool hookCalled = false;
    setSqlExceptionHook([&](QObject*, const QString&, const QString&) {
        hookCalled = true;
        return false;
    });
    const Run r = run(R"(
begin
  ShowMessage(VarIsEmpty(SQLExecute('UPDATE t SET v = v + 1')));
  ShowMessage(VarIsEmpty(SQLExecute('DELETE FROM t WHERE v > 100')));
  ShowMessage(SQLExecute('SELECT sum(v) FROM t'));
end.)");
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    EXPECT_FALSE(hookCalled);
    EXPECT_EQ(r.shown, QStringList({"True", "True", "5"}));
}

} // namespace
} // namespace orv::test
