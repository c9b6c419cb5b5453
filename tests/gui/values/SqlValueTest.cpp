// The SQL texts of the edit, memo and check box on both engines.
#include "ValueFixture.h"

#include "controls/TdbCheckBox.h"
#include "controls/TdbEdit.h"
#include "controls/TdbMemo.h"

#include <QTest>

using namespace orv;
using orv::test::ValueFixture;

namespace {

class SqlValue : public ValueFixture {};

// Chooses how a case sets up the edit: plain text, digits-only typing, or amount mode.
enum Mode { Text, NumbersOnly, Currency };

} // namespace

TEST_F(SqlValue, EditOnBothEngines) {
    // SQLite doubles single quotes only, while MySQL also puts a backslash before backslashes and
    // double quotes. Twenty nines exceed a double's precision, round to 10^20 and are written as
    // 1E20.
    const struct {
        const char* text;
        Mode mode;
        const char* sqlite;
        const char* mysql;
    } cases[] = {
        {"", Text, "NULL", "NULL"},
        {"O'Neil", Text, "'O''Neil'", "'O''Neil'"},
        {"C:\\dir \"x\"", Text, "'C:\\dir \"x\"'", "'C:\\\\dir \\\"x\\\"'"},
        {"", NumbersOnly, "NULL", "NULL"},
        // A text that is no number is passed on as typed, never as 0.
        {"abc", NumbersOnly, "'abc'", "'abc'"},
        {"99999999999999999999", NumbersOnly, "1E20", "1E20"},
        {"-0.25", NumbersOnly, "-0.25", "-0.25"},
        {"1234.50", Currency, "1234.5", "1234.5"},
        {"0", Currency, "0", "0"},
    };
    for (const bool mySql : {false, true}) {
        useEngine(mySql);
        for (const auto& c : cases) {
            TdbEdit edit;
            edit.setNumbersOnly(c.mode == NumbersOnly);
            edit.setText(QString::fromUtf8(c.text));
            edit.setdbCurrency(c.mode == Currency);
            EXPECT_EQ(edit.sqlValue(), QString::fromUtf8(mySql ? c.mysql : c.sqlite))
                << c.text << (mySql ? " on MySQL" : " on SQLite");
            // Scripts read the same text through the property.
            EXPECT_EQ(edit.property("sqlValue").toString(), edit.sqlValue());
        }
    }
}

// A memo of only empty lines has no value, but a space does. Quoting follows the same per-engine
// rules as the edit, and newlines are kept as they are.
TEST_F(SqlValue, MemoOnBothEngines) {
    const struct {
        const char* text;
        const char* sqlite;
        const char* mysql;
    } cases[] = {
        {"", "NULL", "NULL"},
        {"\n\n", "NULL", "NULL"}, // only empty lines
        {" ", "' '", "' '"},      // a space is a value
        {"it's\nC:\\x", "'it''s\nC:\\x'", "'it''s\nC:\\\\x'"},
    };
    for (const bool mySql : {false, true}) {
        useEngine(mySql);
        for (const auto& c : cases) {
            TdbMemo memo;
            memo.setPlainText(QString::fromUtf8(c.text));
            EXPECT_EQ(memo.sqlValue(), QString::fromUtf8(mySql ? c.mysql : c.sqlite)) << c.text;
        }
    }
}

// The three check-box states map to 1, 0 and NULL, with the grayed state standing for no value.
TEST_F(SqlValue, CheckBoxThreeStates) {
    TdbCheckBox box;
    box.setState(vcl::TCheckBoxState::cbChecked);
    EXPECT_EQ(box.sqlValue(), "1");
    box.setState(vcl::TCheckBoxState::cbUnchecked);
    EXPECT_EQ(box.sqlValue(), "0");
    box.setState(vcl::TCheckBoxState::cbGrayed);
    EXPECT_EQ(box.sqlValue(), "NULL");
}

// The cursor is placed mid-text first, so the test shows that Ctrl+A selects the whole text and
// not just the part from the cursor on.
TEST_F(SqlValue, MemoCtrlASelectsEverything) {
    TdbMemo memo;
    memo.setPlainText("first line\nsecond line");
    QTextCursor c = memo.textCursor();
    c.setPosition(3);
    memo.setTextCursor(c);
    QTest::keyClick(&memo, Qt::Key_A, Qt::ControlModifier);
    // Only sizes are compared, because selectedText writes each line break as one
    // paragraph-separator character, which keeps the counts equal.
    EXPECT_EQ(memo.textCursor().selectedText().size(), memo.toPlainText().size());
}
