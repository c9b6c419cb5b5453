// Numbers and dates that do not fit their columns are refused, never changed: the save, the
// search and the SQL button stop with a message that names the field, nothing reaches the
// database (read back on both engines), and every control keeps what was typed.
#include "ProjectHarness.h"
#include "TestSupport.h"
#include "controls/TdbDateTimePicker.h"
#include "controls/TdbEdit.h"
#include "controls/TdbStringGridEx.h"
#include "core/FormatSettings.h"
#include "core/ScriptedDialogs.h"
#include "core/lang/Lang.h"

#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

using namespace orv;
using namespace orv::test;

namespace {

// qty, price and day give a whole-number, a real and a date column to plain edits. seen is a
// second DATE column that only the picker writes.
const QByteArray kTables = R"(
[things]
_qty=INTEGER
_price=REAL
_day=DATE
_note=TEXT
_seen=DATE
)";

// btnSave takes the four edits and btnSaveSeen takes the note and the picker, so each kind of
// check can be reached alone. Both keep the form open after saving. btnSql puts edFind's text
// where {EDFIND} stands.
const QByteArray kForms = R"(
<frmMain Caption="Main"/>
<frmThing Caption="Thing">
  <TdbEdit Name="edQty" dbTable="things" dbField="qty"/>
  <TdbEdit Name="edPrice" dbTable="things" dbField="price"/>
  <TdbEdit Name="edDay" dbTable="things" dbField="day"/>
  <TdbEdit Name="edNote" dbTable="things" dbField="note"/>
  <TdbDateTimePicker Name="dtSeen" dbTable="things" dbField="seen"/>
  <TdbButton Name="btnSave" dbActionType="adbSaveRecord" dbGeneralTable="things"
             dbListControls="edNote,edQty,edPrice,edDay" dbCloseFormAfterSave="False"/>
  <TdbButton Name="btnSaveSeen" dbActionType="adbSaveRecord" dbGeneralTable="things"
             dbListControls="edNote,dtSeen" dbCloseFormAfterSave="False"/>
  <TdbEdit Name="edFind" dbTable="things" dbField="qty" dbFilter=">="/>
  <TdbDateTimePicker Name="dtFrom" dbTable="things" dbField="seen" dbFilter=">="
                     ShowCheckbox="True"/>
  <TdbButton Name="btnSearch" dbActionType="adbSearch" dbGeneralTable="things"
             dbListFields="things.note,things.qty" dbListControls="edFind,dtFrom"
             dbResultControl="grdThings"/>
  <TdbStringGrid Name="grdThings"/>
  <TdbButton Name="btnSql" dbActionType="adbSQL"
             dbSQL="UPDATE things SET note='touched' WHERE qty={EDFIND}"/>
</frmThing>
)";

// The engine's whole-number range: 64 bits on SQLite, MySQL's INT on MySQL.
QString maxWhole(bool mySql) {
    // The SQLite bounds are those of a signed 64-bit integer, and the MySQL bounds those of a
    // signed 32-bit INT.
    return mySql ? QStringLiteral("2147483647") : QStringLiteral("9223372036854775807");
}
QString minWhole(bool mySql) {
    return mySql ? QStringLiteral("-2147483648") : QStringLiteral("-9223372036854775808");
}
// One past the maximum, the smallest value a save must refuse. For example, on MySQL this is
// 2147483647 + 1.
QString beyondWhole(bool mySql) {
    return mySql ? QStringLiteral("2147483648") : QStringLiteral("9223372036854775808");
}

// Pins the regional settings for the lifetime of a test: the edits read them when created.
class RegionalSettings {
public:
    // Copies the process-wide format settings, then replaces them with the given locale's. Because
    // edits read the settings when they are created, each test below builds this before its
    // ProjectHarness.
    explicit RegionalSettings(const QLocale& locale) : saved_(formatSettings()) {
        formatSettings() = FormatSettings::forLocale(locale);
    }
    // Puts the copy back, so a German test leaves no decimal comma behind for the next test.
    ~RegionalSettings() { formatSettings() = saved_; }

private:
    FormatSettings saved_;
};

// One set of texts typed into the form and the expected outcome. qtyBack and priceBack are
// compared only when refusedField is empty.
struct SaveCase {
    QString qty, price, day;
    QString refusedField; // empty: saved
    QString qtyBack, priceBack;
};

class ValueRefusal : public ::testing::TestWithParam<Engine> {
protected:
    bool mySql() const { return GetParam() == Engine::MySql; }

    // Types the case into the form, saves, and checks the outcome against the database.
    void checkSave(ProjectHarness& p, const SaveCase& c) {
        // Names the case in every failure raised inside this call, since one test sends many cases
        // through it.
        SCOPED_TRACE(("qty " + c.qty + ", price " + c.price + ", day " + c.day).toStdString());
        ScopedScriptedDialogs dialogs;
        TAForm* form = p.form("frmThing");
        form->show();
        auto* save = p.control<TdbButton>("frmThing", "btnSave");
        // Each click inserts a new row. After a refusal the id must still be -1, which is checked
        // at the end.
        save->setdbGeneralTableId(-1);
        // The note is typed in every case and checked afterwards like the others. This shows that
        // a refusal leaves the fitting text untouched as well.
        const std::pair<const char*, QString> typed[] = {{"edNote", QStringLiteral("kept")},
                                                         {"edQty", c.qty},
                                                         {"edPrice", c.price},
                                                         {"edDay", c.day}};
        for (const auto& [name, text] : typed)
            p.control<TdbEdit>("frmThing", name)->setText(text);
        // Counting statements before the click lets the refusal branch prove that this save
        // composed nothing, even though earlier cases did.
        const std::size_t before = p.statements.size();

        p.click("frmThing", "btnSave");

        // Accepted case: the one row is read back, then deleted so the next case again starts from
        // an empty table. Price is compared as a double, so 1E300 matches however the engine
        // formats it.
        if (c.refusedField.isEmpty()) {
            // records[0] is read only for the failure message, that is, only when the list is not
            // empty.
            ASSERT_TRUE(dialogs->records.isEmpty()) << dialogs->records[0].text.toStdString();
            EXPECT_EQ(p.value("SELECT qty FROM things"), c.qtyBack);
            EXPECT_EQ(p.value("SELECT price FROM things").toDouble(), c.priceBack.toDouble());
            ASSERT_TRUE(p.db().execute(QStringLiteral("DELETE FROM things")));
            return;
        }
        // Refusal: nothing is composed and nothing is written. There is exactly one message,
        // captioned Error, that quotes the field name, for example "qty". The form stays visible,
        // the id stays -1, and every edit keeps its text.
        EXPECT_EQ(p.statements.size(), before) << "no statement was composed";
        EXPECT_EQ(p.count("things"), 0) << "nothing was written";
        ASSERT_EQ(dialogs->records.size(), 1);
        const QString message = dialogs->records[0].text;
        EXPECT_TRUE(message.contains(u'"' + c.refusedField + u'"')) << message.toStdString();
        EXPECT_EQ(dialogs->records[0].caption, lang().Error);
        EXPECT_TRUE(form->isVisible());
        EXPECT_EQ(save->dbGeneralTableId(), -1);
        for (const auto& [name, text] : typed)
            EXPECT_EQ(p.control<TdbEdit>("frmThing", name)->text(), text) << name;
    }
};

// The maximum and minimum save exactly, " 42 " is trimmed, and 12.9 keeps its whole part 12.
// Values past the whole-number range, 1E400, text, grouped numbers and impossible dates are
// refused, including 2023-02-29 because 2023 is no leap year.
TEST_P(ValueRefusal, SaveRefusesWhatDoesNotFitAndWritesTheEdgesExactly) {
    const bool my = mySql();
    // Under the US settings the dot is the decimal separator and dates read as month/day/year.
    RegionalSettings us(QLocale(QLocale::English, QLocale::UnitedStates));
    ProjectHarness p(kForms, kTables, GetParam());
    if (p.skipped)
        GTEST_SKIP() << p.error.toStdString();
    ASSERT_TRUE(p.ok()) << p.error.toStdString();
    const SaveCase cases[] = {
        {maxWhole(my), "1.5", "2024-02-29", {}, maxWhole(my), "1.5"},
        {minWhole(my), "-0.25", "", {}, minWhole(my), "-0.25"},
        {" 42 ", "1E300", "", {}, "42", "1E300"},
        {"12.9", "0", "", {}, "12", "0"}, // a whole-number column keeps the whole part
        {beyondWhole(my), "1", "", "qty", {}, {}},
        {"99999999999999999999", "1", "", "qty", {}, {}},
        {"-99999999999999999999", "1", "", "qty", {}, {}},
        {"1", "abc", "", "price", {}, {}},
        {"1", "1,234.5", "", "price", {}, {}}, // grouping is not read as a number
        {"1", "1E400", "", "price", {}, {}},
        {"1", "1", "2/31/2024", "day", {}, {}},
        {"1", "1", "2/29/2023", "day", {}, {}},
        {"1", "1", "2023-02-29", "day", {}, {}},
    };
    for (const SaveCase& c : cases)
        checkSave(p, c);
}

// Under German settings, "12,7" saves as 12 and "3,5" reads back as 3.5. "3.5" is refused for
// price, because the dot is not the decimal separator there.
TEST_P(ValueRefusal, TheRegionalDecimalCommaReadsAndTheDotDoesNot) {
    RegionalSettings de(QLocale(QLocale::German, QLocale::Germany));
    ProjectHarness p(kForms, kTables, GetParam());
    if (p.skipped)
        GTEST_SKIP() << p.error.toStdString();
    ASSERT_TRUE(p.ok()) << p.error.toStdString();
    const SaveCase cases[] = {
        {"12,7", "3,5", "", {}, "12", "3.5"},
        // A date edit writes its text; MySQL takes only the stored form into a DATE column.
        {"-1", "-0,25", mySql() ? "2024-02-29" : "29.02.2024", {}, "-1", "-0.25"},
        {"1", "3.5", "", "price", {}, {}},
        {"1", "1", "31.02.2024", "day", {}, {}},
    };
    for (const SaveCase& c : cases)
        checkSave(p, c);
}

// The scenario as a user meets it: "31.02.2024" typed into the picker's day. The picker keeps
// the text, the save names the field and writes nothing; a real date then saves.
TEST_P(ValueRefusal, APickerWithATypedImpossibleDateIsNotSaved) {
    // Typed keys reach the picker only once the form is the active window and the picker has
    // focus, hence the waits and the focus assertion.
    RegionalSettings de(QLocale(QLocale::German, QLocale::Germany));
    ProjectHarness p(kForms, kTables, GetParam());
    if (p.skipped)
        GTEST_SKIP() << p.error.toStdString();
    ASSERT_TRUE(p.ok()) << p.error.toStdString();
    ScopedScriptedDialogs dialogs;
    TAForm* form = p.form("frmThing");
    form->show();
    QApplication::setActiveWindow(form);
    ASSERT_TRUE(QTest::qWaitForWindowActive(form));
    auto* picker = p.control<TdbDateTimePicker>("frmThing", "dtSeen");
    picker->setChecked(true);
    picker->setDateTimeValue(dateTime(2024, 1, 15));
    picker->setFocus();
    ASSERT_TRUE(picker->hasFocus());
    // Selecting the day section first makes the typed text replace the whole date starting at the
    // day. The picker then shows 31.02.2024 and reports it as unfit.
    picker->setSelectedSection(QDateTimeEdit::DaySection);
    QTest::keyClicks(picker, QStringLiteral("31.02.2024"));
    EXPECT_EQ(picker->shownText(), QStringLiteral("31.02.2024"));
    EXPECT_TRUE(picker->holdsUnfitText());

    // The save is refused: the message names "seen" and quotes the typed text, and the picker
    // still shows it.
    p.click("frmThing", "btnSaveSeen");
    EXPECT_EQ(p.count("things"), 0);
    ASSERT_EQ(dialogs->records.size(), 1);
    EXPECT_TRUE(dialogs->records[0].text.contains(QStringLiteral("\"seen\"")));
    EXPECT_TRUE(dialogs->records[0].text.contains(QStringLiteral("31.02.2024")));
    EXPECT_EQ(picker->shownText(), QStringLiteral("31.02.2024"));

    // Retyping the day as 29 gives 29.02.2024, a real date in a leap year, so the second save goes
    // through. left(10) compares only the date part of whatever the engine returns.
    picker->setSelectedSection(QDateTimeEdit::DaySection);
    QTest::keyClicks(picker, QStringLiteral("29"));
    EXPECT_FALSE(picker->holdsUnfitText()) << picker->shownText().toStdString();
    p.click("frmThing", "btnSaveSeen");
    EXPECT_EQ(p.value("SELECT seen FROM things").left(10), QStringLiteral("2024-02-29"));
}

// A search with a value that does not fit does not run: the grid keeps the rows it had, the
// edit its text, and the message names the field.
TEST_P(ValueRefusal, SearchDoesNotRunWithAValueThatDoesNotFit) {
    RegionalSettings us(QLocale(QLocale::English, QLocale::UnitedStates));
    ProjectHarness p(kForms, kTables, GetParam());
    if (p.skipped)
        GTEST_SKIP() << p.error.toStdString();
    ASSERT_TRUE(p.ok()) << p.error.toStdString();
    // 2000000000 fits both engines' ranges. A search for qty >= 2 finds only that row, and the
    // statement it ran is kept to compare against the refused searches.
    ASSERT_TRUE(p.db().execute(QStringLiteral(
        "INSERT INTO things (note, qty) VALUES ('small', 1), ('large', 2000000000)")));
    ScopedScriptedDialogs dialogs;
    auto* find = p.control<TdbEdit>("frmThing", "edFind");
    auto* grid = p.control<TdbStringGridEx>("frmThing", "grdThings");
    find->setText(QStringLiteral("2"));
    p.click("frmThing", "btnSearch");
    ASSERT_EQ(grid->rowCount(), 1);
    const QString ran = grid->dbGetSqlStatement();
    EXPECT_TRUE(ran.contains(QStringLiteral(">=2"))) << ran.toStdString();

    // For each unfit value, the grid keeps its one row and the same statement and the edit keeps
    // its text. The latest message names "qty" and quotes the text.
    for (const QString& text :
         {QStringLiteral("99999999999999999999"), beyondWhole(mySql()), QStringLiteral("abc")}) {
        find->setText(text);
        p.click("frmThing", "btnSearch");
        EXPECT_EQ(grid->rowCount(), 1) << "the rows of the last search stay";
        EXPECT_EQ(grid->dbGetSqlStatement(), ran);
        EXPECT_EQ(find->text(), text);
        ASSERT_FALSE(dialogs->records.isEmpty());
        EXPECT_TRUE(dialogs->records.last().text.contains(QStringLiteral("\"qty\"")));
        EXPECT_TRUE(dialogs->records.last().text.contains(text));
    }

    // A picker showing a date that does not exist stops the search the same way.
    find->clear();
    // edFind was cleared first, so only the picker can stop this search. 10 Feb 2023 with the day
    // retyped as 30 gives 30.02.2023, which does not exist.
    auto* from = p.control<TdbDateTimePicker>("frmThing", "dtFrom");
    from->setChecked(true);
    TAForm* form = p.form("frmThing");
    form->show();
    QApplication::setActiveWindow(form);
    ASSERT_TRUE(QTest::qWaitForWindowActive(form));
    from->setDateTimeValue(dateTime(2023, 2, 10));
    from->setFocus();
    ASSERT_TRUE(from->hasFocus());
    from->setSelectedSection(QDateTimeEdit::DaySection);
    QTest::keyClicks(from, QStringLiteral("30"));
    ASSERT_TRUE(from->holdsUnfitText()) << from->shownText().toStdString();
    // Counting the messages beforehand lets the check require exactly one new message.
    const qsizetype shown = dialogs->records.size();
    p.click("frmThing", "btnSearch");
    EXPECT_EQ(grid->dbGetSqlStatement(), ran);
    ASSERT_EQ(dialogs->records.size(), shown + 1);
    EXPECT_TRUE(dialogs->records.last().text.contains(QStringLiteral("\"seen\"")));
}

// The SQL button does not run its statement with a number it cannot read; a control the
// statement does not name is no reason to stop.
TEST_P(ValueRefusal, SqlButtonDoesNotRunWithAnUnfitPlaceholder) {
    ProjectHarness p(kForms, kTables, GetParam());
    if (p.skipped)
        GTEST_SKIP() << p.error.toStdString();
    ASSERT_TRUE(p.ok()) << p.error.toStdString();
    ASSERT_TRUE(p.db().execute(QStringLiteral("INSERT INTO things (note, qty) VALUES ('a', 0)")));
    ScopedScriptedDialogs dialogs;
    // edQty holds text that is no number, but the statement names only {EDFIND}, so that edit does
    // not stop the button. edFind's 20 digits do stop it, and the message names qty, the field of
    // edFind.
    p.control<TdbEdit>("frmThing", "edQty")->setText(QStringLiteral("not a number"));
    p.control<TdbEdit>("frmThing", "edFind")->setText(QStringLiteral("99999999999999999999"));
    p.click("frmThing", "btnSql");
    EXPECT_TRUE(p.statements.empty());
    EXPECT_EQ(p.value("SELECT note FROM things"), QStringLiteral("a"));
    ASSERT_EQ(dialogs->records.size(), 1);
    EXPECT_TRUE(dialogs->records[0].text.contains(QStringLiteral("\"qty\"")));

    // With 0, the statement runs and updates the row inserted with qty 0.
    p.control<TdbEdit>("frmThing", "edFind")->setText(QStringLiteral("0"));
    p.click("frmThing", "btnSql");
    EXPECT_EQ(p.value("SELECT note FROM things"), QStringLiteral("touched"));
}

// The name function gives readable test names such as ValueRefusal/…/MySql.
INSTANTIATE_TEST_SUITE_P(Engines, ValueRefusal, ::testing::Values(Engine::Sqlite, Engine::MySql),
                         [](const auto& info) {
                             return info.param == Engine::MySql ? "MySql" : "Sqlite";
                         });

} // namespace
