// The condition each kind of search control contributes, per operator, column type and engine.
#include "query/SearchConditions.h"

#include "QueryTestSupport.h"

using namespace orv;

namespace {

using SearchConditions = SchemaFixture;

// Picks the engine for a case from its mySql flag.
SqlDialect dialect(bool mySql) {
    return mySql ? SqlDialect::mysql() : SqlDialect::sqlite();
}

TEST_F(SearchConditions, EditByOperatorAndColumnType) {
    // Numeric columns use value, text columns use text, and the loop sets numberText to the same
    // text. rejected is the text expected in the rejection.
    struct Case {
        const char* field;
        const char* op;
        const char* text;
        double value; // what the edit's Value reads
        bool numbersOnly;
        bool mySql;
        const char* condition;
        const char* rejected; // the value reported as not a number, or nullptr
    };
    // INTEGER truncates 12.9 and -12.9 to 12 and -12. Text columns turn "=" into LIKE and add %
    // for contains or starts-with. On MySQL the backslash is doubled once for <> and twice for
    // LIKE. A comparison on text or a numeric calculated column needs a number, or the text is
    // rejected.
    const Case cases[] = {
        // Typed numeric columns compare with Value: INTEGER truncated, REAL in '.' form.
        {"qty", ">", "12.9", 12.9, false, false, R"("orders"."qty">12)", nullptr},
        {"qty", "<=", "-12.9", -12.9, false, false, R"("orders"."qty"<=-12)", nullptr},
        {"price", "=", "12,9", 12.9, false, false, R"("orders"."price"=12.9)", nullptr},
        {"amount", "<>", "3", 3, false, true, "`orders`.`amount`<>3", nullptr},
        // Type names in tables.ini compare without letter case.
        {"weight", ">", "2,5", 2.5, false, false, R"("orders"."weight">2.5)", nullptr},
        // Text columns: "=" is a LIKE match, patterns for contains and starts-with.
        {"number", "=", "A-1", 0, false, false, R"("orders"."number" LIKE 'A-1')", nullptr},
        {"number", "<>", "O'Brien", 0, false, false, R"("orders"."number" <> 'O''Brien')", nullptr},
        {"number", "%s%", "x'", 0, false, false, R"("orders"."number" LIKE '%x''%')", nullptr},
        {"number", "s%", "ab", 0, false, false, R"("orders"."number" LIKE 'ab%')", nullptr},
        // On MySQL a backslash escapes in the literal and again in the LIKE pattern.
        {"number", "=", R"(C:\x "q")", 0, false, true,
         R"(`orders`.`number` LIKE 'C:\\\\x \"q\"')", nullptr},
        {"number", "<>", R"(C:\x)", 0, false, true, R"(`orders`.`number` <> 'C:\\x')", nullptr},
        // A comparison on a text column needs a number, which is then compared as one.
        {"number", ">", "5", 0, false, false, R"("orders"."number">5)", nullptr},
        {"number", ">=", "1' OR '1'='1", 0, false, false, "", "1' OR '1'='1"},
        // An operator the loader would not accept counts as "=".
        {"number", "LIKE 'a' OR 1=1 --", "a", 0, false, false, R"("orders"."number" LIKE 'a')",
         nullptr},
        // Calculated columns: their expression; numeric only with NumbersOnly or dbCurrency,
        // and then only a number reaches the statement, whatever the operator.
        {"total", ">=", "10.5", 0, true, false, "(qty * price)>=10.5", nullptr},
        {"total", "=", "1 OR 1=1", 0, true, false, "", "1 OR 1=1"},
        {"label", "%s%", "A", 0, false, false, "(number || ' ' || amount) LIKE '%A%'", nullptr},
        {"label", "<", "abc", 0, false, false, "", "abc"},
    };
    for (const Case& c : cases) {
        SearchControl e;
        e.kind = SearchControlClass::Edit;
        e.name = QStringLiteral("Edit1");
        e.dbTable = QStringLiteral("orders");
        e.dbField = c.field;
        e.dbFilter = c.op;
        e.text = c.text;
        e.isEmpty = false;
        e.value = c.value;
        e.numberText = c.text;
        // The separator is guessed from the text, so "12,9" and "2,5" read as 12.9 and 2.5.
        e.decimalSeparator = QString::fromUtf8(c.text).contains(u',') ? u',' : u'.';
        e.numbersOnly = c.numbersOnly;
        // The second argument is the form's table. The grid cases below show it is used when a
        // grid shows the same table.
        const ControlCondition got = searchCondition(e, QStringLiteral("orders"), dialect(c.mySql));
        EXPECT_EQ(got.condition, c.condition) << c.field << ' ' << c.op << ' ' << c.text;
        // ASSERT stops the case here, so the rejection is only read when it exists.
        ASSERT_EQ(got.rejection.has_value(), c.rejected != nullptr) << c.field << ' ' << c.text;
        if (got.rejection) {
            EXPECT_EQ(got.rejection->value, c.rejected);
            EXPECT_EQ(got.rejection->controlName, "Edit1");
            // Rejections carry the message key Not_a_number and the control's name for reporting.
            EXPECT_EQ(got.rejection->textKey, "Not_a_number");
        }
    }
}

// A numeric column searches the number as typed; one that does not read or fit stops the
// search with the field named, instead of searching for 0 or the largest whole number.
TEST_F(SearchConditions, NumbersThatDoNotFitAreRefusedNotChanged) {
    // The extremes of a 64-bit integer pass through exactly, and one past them is refused. "12a"
    // is refused even with the contains operator, because the column is numeric. "1E400" overflows
    // a double.
    const struct {
        const char* field;
        const char* op;
        const char* text;
        const char* condition; // nullptr: refused with `fault`
        ValueFault fault;
    } cases[] = {
        {"qty", "=", "9223372036854775807", R"("orders"."qty"=9223372036854775807)",
         ValueFault::None},
        {"qty", ">", "-9223372036854775808", R"("orders"."qty">-9223372036854775808)",
         ValueFault::None},
        {"qty", "=", "99999999999999999999", nullptr, ValueFault::IntegerOutOfRange},
        {"qty", "%s%", "12a", nullptr, ValueFault::NotANumber},
        {"price", ">", "abc", nullptr, ValueFault::NotANumber},
        {"price", "=", "1E400", nullptr, ValueFault::RealOutOfRange},
    };
    for (const auto& c : cases) {
        SearchControl e;
        e.kind = SearchControlClass::Edit;
        e.name = QStringLiteral("Edit1");
        e.dbTable = QStringLiteral("orders");
        e.dbField = c.field;
        e.dbFilter = c.op;
        // value is left unset, so exact numbers such as 9223372036854775807 can only come from
        // numberText.
        e.text = e.numberText = c.text;
        e.isEmpty = false;
        const ControlCondition got = searchCondition(e, "orders", SqlDialect::sqlite());
        // These faults arrive as a refusal, which also names the field, never as a rejection.
        EXPECT_FALSE(got.rejection) << c.text;
        if (c.condition) {
            EXPECT_EQ(got.condition, c.condition);
            EXPECT_FALSE(got.refusal) << c.text;
            continue;
        }
        // A refused control adds no condition; the refusal carries the control, the field, the raw
        // text and the fault kind.
        EXPECT_TRUE(got.condition.isEmpty()) << c.text;
        ASSERT_TRUE(got.refusal) << c.text;
        EXPECT_EQ(got.refusal->controlName, "Edit1");
        EXPECT_EQ(got.refusal->field, c.field);
        EXPECT_EQ(got.refusal->text, c.text);
        EXPECT_EQ(got.refusal->fault, c.fault);
    }
}

// An edit counts as empty only by its isEmpty flag. A masked edit with content is trimmed before
// matching.
TEST_F(SearchConditions, EmptyAndMaskedEdits) {
    SearchControl e;
    e.kind = SearchControlClass::Edit;
    e.dbTable = QStringLiteral("orders");
    e.dbField = QStringLiteral("number");
    e.dbFilter = QStringLiteral("=");
    e.text = QStringLiteral("(___) ___");
    e.isEmpty = true; // a mask showing only its literals
    // An empty edit lists no search entries and adds no condition.
    EXPECT_TRUE(searchEntries(e).isEmpty());
    EXPECT_TRUE(searchCondition(e, "orders", SqlDialect::sqlite()).condition.isEmpty());

    e.isEmpty = false;
    e.hasMask = true;
    e.text = QStringLiteral("  42 ");
    // The masked text "  42 " is trimmed to 42 in the LIKE below.
    EXPECT_EQ(searchEntries(e), QStringList{"orders.number"});
    EXPECT_EQ(searchCondition(e, "orders", SqlDialect::sqlite()).condition,
              R"("orders"."number" LIKE '42')");
}

TEST_F(SearchConditions, SelectionControls) {
    struct Case {
        SearchControl control;
        const char* condition;
        QStringList entries;
    };
    // Every control starts bound to orders.paid; the cases below rebind the ones that need another
    // column.
    auto make = [](SearchControlClass kind) {
        SearchControl c;
        c.kind = kind;
        c.dbTable = QStringLiteral("orders");
        c.dbField = QStringLiteral("paid");
        return c;
    };
    // The newline stays inside the literal, which is why the expected text spans two lines.
    SearchControl memo = make(SearchControlClass::Memo);
    memo.dbField = QStringLiteral("number");
    memo.text = QStringLiteral("a'b\nc");
    // The counter ignores its dbField "paid": it compares the unquoted record_count column, and
    // its entry reads "orders.null".
    SearchControl counter = make(SearchControlClass::EditCount);
    counter.text = QStringLiteral("12");
    SearchControl checked = make(SearchControlClass::CheckBox);
    checked.checkState = CheckBoxState::Checked;
    SearchControl unchecked = make(SearchControlClass::CheckBox);
    unchecked.checkState = CheckBoxState::Unchecked;
    // A checkbox left at its default state adds no condition and no entry, unlike checked (=1) and
    // unchecked (=0).
    SearchControl grayed = make(SearchControlClass::CheckBox);
    // A foreign key naming only a table compares that table's id. Its entries are "<key
    // table>.<field>" and then the key itself.
    SearchControl single = make(SearchControlClass::ComboBox);
    single.dbForeignKey = QStringLiteral("customers");
    single.dbField = QStringLiteral("name");
    single.itemId = 7;
    // A table.column key compares that column, ORing one term per checked id. itemId is not used
    // in multi-select mode.
    SearchControl multi = single;
    multi.dbForeignKey = QStringLiteral("orders.id_customers");
    multi.multiSelect = true;
    multi.itemId = -1;
    multi.checkedIds = {3, 5};
    // With nothing checked there is no condition, but both entries are still listed.
    SearchControl multiNone = multi;
    multiNone.checkedIds.clear();
    multiNone.itemId = 4; // a selection alone does not count in multi-select mode
    SearchControl tree = make(SearchControlClass::TreeView);
    tree.dbForeignKey = QStringLiteral("categories");
    tree.dbField = QStringLiteral("name");
    tree.itemId = 4;
    // The -1 in the selection is skipped, leaving the terms for 4 and 6.
    tree.selectedIds = {4, -1, 6};
    // A grid on another table compares id_<grid table> on the form's table. "Orders" matches the
    // form's "orders" despite the letter case and compares its id. A table.column key ORs the
    // selected ids, and its entry gets ".id" appended.
    SearchControl childGrid = make(SearchControlClass::ResultGrid);
    childGrid.generalTable = QStringLiteral("customers");
    childGrid.itemId = 9;
    SearchControl sameGrid = childGrid;
    sameGrid.generalTable = QStringLiteral("Orders");
    SearchControl keyGrid = childGrid;
    keyGrid.generalTable = QStringLiteral("items.id_orders");
    keyGrid.selectedIds = {1, 2};

    const Case cases[] = {
        {memo,
         R"("orders"."number" LIKE 'a''b
c')",
         {"orders.number"}},
        {counter, R"("orders".record_count = 12)", {"orders.null"}},
        {checked, R"("orders"."paid"=1)", {"orders.paid"}},
        {unchecked, R"("orders"."paid"=0)", {"orders.paid"}},
        {grayed, "", {}},
        {single, R"("customers".id=7)", {"customers.name", "customers"}},
        {multi,
         R"(("orders"."id_customers"=3 OR "orders"."id_customers"=5))",
         {"customers.name", "orders.id_customers"}},
        {multiNone, "", {"customers.name", "orders.id_customers"}},
        {tree, R"(("categories".id=4 OR "categories".id=6))", {"categories.name", "categories"}},
        {childGrid, R"("orders"."id_customers"=9)", {"customers.id"}},
        {sameGrid, R"("orders".id=9)", {"Orders.id"}},
        {keyGrid, R"(("items"."id_orders"=1 OR "items"."id_orders"=2))", {"items.id_orders.id"}},
    };
    int i = 0;
    for (const Case& c : cases) {
        EXPECT_EQ(searchCondition(c.control, "orders", SqlDialect::sqlite()).condition, c.condition)
            << "case " << i;
        EXPECT_EQ(searchEntries(c.control), c.entries) << "case " << i;
        ++i;
    }
}

// Each control lacks the binding its kind needs: the edit has no field, the combo no table, the
// grid no table. So each adds neither entries nor a condition.
TEST_F(SearchConditions, UnboundControlsTakeNoPart) {
    SearchControl edit;
    edit.kind = SearchControlClass::Edit;
    edit.dbTable = QStringLiteral("orders");
    edit.dbFilter = QStringLiteral("=");
    edit.text = QStringLiteral("x");
    edit.isEmpty = false;
    SearchControl combo;
    combo.kind = SearchControlClass::ComboBox;
    combo.dbField = QStringLiteral("name");
    combo.itemId = 3; // filled by a custom statement, but bound to nothing
    SearchControl grid;
    grid.kind = SearchControlClass::ResultGrid;
    grid.itemId = 3;
    for (const SearchControl& c : {edit, combo, grid}) {
        EXPECT_TRUE(searchEntries(c).isEmpty()) << int(c.kind);
        EXPECT_TRUE(searchCondition(c, "orders", SqlDialect::sqlite()).condition.isEmpty())
            << int(c.kind);
    }
}

// A counter's text must be a whole number. Anything else is rejected, and the raw text is reported
// as the rejected value.
TEST_F(SearchConditions, CounterTextMustBeAnInteger) {
    SearchControl counter;
    counter.kind = SearchControlClass::EditCount;
    counter.name = QStringLiteral("cnt");
    counter.dbTable = QStringLiteral("orders");
    counter.text = QStringLiteral("1 OR 1=1");
    const ControlCondition got = searchCondition(counter, "orders", SqlDialect::mysql());
    EXPECT_TRUE(got.condition.isEmpty());
    ASSERT_TRUE(got.rejection);
    EXPECT_EQ(got.rejection->value, "1 OR 1=1");
}

TEST_F(SearchConditions, DatePickersAndCalendars) {
    struct Case {
        SearchControlClass kind;
        const char* field;
        const char* op;
        double value;
        bool timeKind;
        const char* dbKind;
        std::optional<double> calendarDate;
        bool mySql;
        const char* condition;
        double normalised; // -1: no value to show afterwards
    };
    // 08:30 on 2024-03-17, a time of day inside the day that the conditions must either drop or
    // span.
    const double morning = at(2024, 3, 17, 8, 30);
    // The months use leap-year February: ">" compares against 2024-02-29 23:59:59.999 and "<"
    // against 2024-02-01. A DATETIME day uses its first or last millisecond depending on the
    // operator. A time picker on DATETIME joins the calendar's date to its own time, and without a
    // calendar adds nothing.
    const Case cases[] = {
        // A day picker on a DATE column compares dates; the time of day is dropped.
        {SearchControlClass::DateTimePicker,
         "date",
         "=",
         morning,
         false,
         "",
         {},
         false,
         R"(Date("orders"."date") = Date('2024-03-17 00:00:00.000'))",
         at(2024, 3, 17)},
        // A month picker stands for its whole month.
        {SearchControlClass::DateTimePicker,
         "date",
         "=",
         morning,
         false,
         "dtkMonthYear",
         {},
         true,
         R"((`orders`.`date` >= "2024-03-01 00:00:00.000") AND (`orders`.`date` <= "2024-03-31 23:59:59.999"))",
         at(2024, 3, 17)},
        {SearchControlClass::DateTimePicker,
         "date",
         ">",
         at(2024, 2, 10),
         false,
         "dtkMonthYear",
         {},
         false,
         R"("orders"."date" > "2024-02-29 23:59:59.999")",
         at(2024, 2, 10)},
        {SearchControlClass::DateTimePicker,
         "date",
         "<",
         at(2024, 2, 10),
         false,
         "dtkMonthYear",
         {},
         false,
         R"("orders"."date" < "2024-02-01 00:00:00.000")",
         at(2024, 2, 10)},
        {SearchControlClass::DateTimePicker,
         "created",
         "=",
         morning,
         false,
         "dtkMonthYear",
         {},
         false,
         R"(("orders"."created" >= "2024-03-01 00:00:00.000") AND ("orders"."created" <= "2024-03-31 23:59:59.999"))",
         at(2024, 3, 17)},
        // A day on a DATETIME column spans the whole day, midnight included.
        {SearchControlClass::DateTimePicker,
         "created",
         "=",
         morning,
         false,
         "",
         {},
         false,
         R"(("orders"."created" >= '2024-03-17 00:00:00.000' AND "orders"."created" <= '2024-03-17 23:59:59.999'))",
         at(2024, 3, 17)},
        {SearchControlClass::DateTimePicker,
         "created",
         ">",
         morning,
         false,
         "",
         {},
         false,
         R"("orders"."created" > '2024-03-17 23:59:59.999')",
         at(2024, 3, 17)},
        {SearchControlClass::DateTimePicker,
         "created",
         "<",
         morning,
         false,
         "",
         {},
         false,
         R"("orders"."created" < '2024-03-17 00:00:00.000')",
         at(2024, 3, 17)},
        {SearchControlClass::DateTimePicker,
         "created",
         "<=",
         morning,
         false,
         "",
         {},
         true,
         "`orders`.`created` <= '2024-03-17 23:59:59.999'",
         at(2024, 3, 17)},
        // Time pickers: on a TIME column the date is dropped...
        {SearchControlClass::DateTimePicker,
         "at",
         "<=",
         at(1999, 5, 5, 14, 7, 9),
         true,
         "",
         {},
         false,
         R"(Time("orders"."at") <= Time("1899-12-30 14:07:09.000"))",
         at(1899, 12, 30, 14, 7, 9)},
        {SearchControlClass::DateTimePicker,
         "at",
         ">",
         at(1999, 5, 5, 14, 7, 9),
         true,
         "",
         {},
         true,
         "Time(`orders`.`at`) > Time('1899-12-30 14:07:09.000')",
         at(1899, 12, 30, 14, 7, 9)},
        // ...on a DATETIME column the date comes from the calendar control.
        {SearchControlClass::DateTimePicker, "created", ">=", morning, true, "", at(2024, 5, 1, 23),
         false, R"(datetime("orders"."created") >= datetime("2024-05-01 08:30:00.000"))",
         at(2024, 5, 1, 8, 30)},
        {SearchControlClass::DateTimePicker, "created", ">=", morning, true, "", at(2024, 5, 1),
         true, " `orders`.`created` >= '2024-05-01 08:30:00.000'", at(2024, 5, 1, 8, 30)},
        // Combinations without a meaning add nothing and leave the picker alone.
        {SearchControlClass::DateTimePicker, "created", ">=", morning, true, "", {}, false, "", -1},
        {SearchControlClass::DateTimePicker, "number", "=", morning, false, "", {}, false, "", -1},
        {SearchControlClass::DateTimePicker,
         "date",
         "<>",
         morning,
         false,
         "",
         {},
         false,
         R"(Date("orders"."date") = Date('2024-03-17 00:00:00.000'))",
         at(2024, 3, 17)},
        // Month calendars compare dates on DATE and calculated columns only.
        {SearchControlClass::MonthCalendar,
         "date",
         ">=",
         morning,
         false,
         "",
         {},
         true,
         "Date(`orders`.`date`) >= Date('2024-03-17 00:00:00.000')",
         at(2024, 3, 17)},
        {SearchControlClass::MonthCalendar, "created", "=", morning, false, "", {}, false, "", -1},
    };
    // i numbers the cases in failure messages, since many of them look alike.
    int i = 0;
    for (const Case& c : cases) {
        SearchControl p;
        p.kind = c.kind;
        p.name = QStringLiteral("dtp");
        p.dbTable = QStringLiteral("orders");
        p.dbField = c.field;
        p.dbFilter = c.op;
        // Every picker here is checked; the last test covers an unchecked one.
        p.checked = true;
        p.dateTime = c.value;
        p.timeKind = c.timeKind;
        p.dbKind = c.dbKind;
        // Only time pickers on DATETIME columns use calendarDate. An empty optional there means no
        // calendar date is known.
        p.calendarDate = c.calendarDate;
        const ControlCondition got = searchCondition(p, "orders", dialect(c.mySql));
        EXPECT_EQ(got.condition, c.condition) << "case " << i;
        // A negative expected value means the picker should report nothing to show; otherwise it
        // reports the reshaped date.
        if (c.normalised < 0) {
            EXPECT_FALSE(got.normalised) << "case " << i;
        } else {
            ASSERT_TRUE(got.normalised) << "case " << i;
            EXPECT_DOUBLE_EQ(got.normalised->value, c.normalised) << "case " << i;
        }
        ++i;
    }
}

// An unchecked picker is bound and holds a date, yet adds no entry, no condition and no normalised
// value.
TEST_F(SearchConditions, UncheckedPickerTakesNoPart) {
    SearchControl p;
    p.kind = SearchControlClass::DateTimePicker;
    p.dbTable = QStringLiteral("orders");
    p.dbField = QStringLiteral("date");
    p.dbFilter = QStringLiteral("=");
    p.dateTime = at(2024, 1, 1);
    p.checked = false;
    EXPECT_TRUE(searchEntries(p).isEmpty());
    const ControlCondition got = searchCondition(p, "orders", SqlDialect::sqlite());
    EXPECT_TRUE(got.condition.isEmpty());
    EXPECT_FALSE(got.normalised);
}

} // namespace
