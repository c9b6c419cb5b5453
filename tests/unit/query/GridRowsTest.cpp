// Column bindings, row values, shown texts and footers of a search result.
#include "query/GridCells.h"
#include "query/GridColumns.h"
#include "query/GridFooters.h"

#include "QueryTestSupport.h"

using namespace orv;

namespace {

using GridRows = SchemaFixture;

// The schema comes from SchemaFixture. Each entry of the comma list yields one binding in the same
// order, so b[i] matches the i-th listed name.
TEST_F(GridRows, ColumnBindingsFollowTheSchema) {
    const QList<GridColumnBinding> b = gridColumnBindings(
        "orders", "#,orders.number,customers.name,orders.amount,orders.paid,orders.label,"
                  "customers.orders_count,items.title,orders.record_count,orders.undeclared,"
                  "orders.weight");
    ASSERT_EQ(b.size(), 11);
    EXPECT_EQ(b[0].FieldType, "AUTOINC");
    EXPECT_EQ(b[1], (GridColumnBinding{"orders", "number", "", "", "TEXT"}));
    // A field of a table the main table points to is a lookup column.
    EXPECT_EQ(b[2], (GridColumnBinding{"customers", "name", "id_customers", "orders.id_customers",
                                       "FK"}));
    // A money column carries its mask, prefix and suffix, which gridCellText later wraps around
    // the number; the CURRENCY case below shows "$1,234.50 EUR".
    EXPECT_EQ(b[3],
              (GridColumnBinding{"orders", "amount", "", "", "CURRENCY", "#,##0.00", "$", " EUR"}));
    EXPECT_EQ(b[4].FieldType, "BOOLEAN");
    EXPECT_EQ(b[5].FieldType, "CALC");
    // A sub-query cannot be edited through a lookup: it stays a calculated column.
    EXPECT_EQ(b[6], (GridColumnBinding{"customers", "orders_count", "", "", "CALC"}));
    // The main table does not point to items.
    EXPECT_EQ(b[7], (GridColumnBinding{"items", "title", "", "", "TEXT"}));
    EXPECT_EQ(b[8].FieldType, "COUNTER");
    // A field the schema does not declare still gets a binding and falls back to TEXT.
    EXPECT_EQ(b[9], (GridColumnBinding{"orders", "undeclared", "", "", "TEXT"}));
    EXPECT_EQ(b[10], (GridColumnBinding{"orders", "weight", "", "", "REAL"})); // written "real"
}

TEST(GridCaptions, LineBreaksAndCommas) {
    // Captions split at commas, and ";comma" puts a literal comma back into a caption, so
    // "Price;comma USD" gives "Price, USD". The four characters \r\n, kept by the raw string,
    // become one newline.
    EXPECT_EQ(gridCaptions(R"(Price;comma USD,Line\r\nTwo)"),
              (QStringList{"Price, USD", "Line\nTwo"}));
    // An empty caption string yields no captions, rather than one empty caption.
    EXPECT_TRUE(gridCaptions("").isEmpty());
}

// Each case checks two stages. gridCellValue classifies the raw value by column type and engine,
// and gridCellText then renders that cell with the binding, the Yes/No texts and the locale.
TEST(GridCells, ValuesByColumnTypeAndEngine) {
    const FormatSettings de = FormatSettings::forLocale(QLocale("de_DE"));
    const FormatSettings us = FormatSettings::forLocale(QLocale("en_US"));
    // Only the CURRENCY case uses this binding. "1234,5" is read as 1234.5 even under en_US, then
    // shown through the mask "#,##0.00" between "$" and " EUR".
    const GridColumnBinding money{"orders", "amount", "", "", "CURRENCY", "#,##0.00", "$", " EUR"};
    // This 12-byte blob gives a Picture cell, while the plain blob "hello" gives an Empty one.
    const QByteArray png("\x89PNG\r\n\x1a\n....", 12);
    struct Case {
        const char* type;
        SqlValue value;
        bool mySql;
        const FormatSettings* fs;
        GridCell::Kind kind;
        const char* shown;
    };
    // These are the texts for Item cells. A BOOLEAN read as true shows "Yes" and one read as false
    // shows "No". A null or unreadable value such as "2" shows the empty first entry.
    const QStringList yesNo{"", "Yes", "No"};
    // An INTEGER column turns "12.5" into Empty, and MySQL's zero date is Empty too. A CALC
    // integer 3 stays Text, while 5000000000, too large for 32 bits, becomes a Number shown
    // without group separators.
    const Case cases[] = {
        // Numbers stored as text read with either decimal separator.
        {"REAL", SqlValue::fromText("12.5"), false, &de, GridCell::Kind::Number, "12,5"},
        {"REAL", SqlValue::fromFloat(12.5), false, &us, GridCell::Kind::Number, "12.5"},
        {"REAL", SqlValue::fromText("abc"), false, &us, GridCell::Kind::Empty, ""},
        {"REAL", SqlValue(), false, &us, GridCell::Kind::Empty, ""},
        {"CURRENCY", SqlValue::fromText("1234,5"), false, &us, GridCell::Kind::Number,
         "$1,234.50 EUR"},
        {"INTEGER", SqlValue::fromText("12"), false, &us, GridCell::Kind::Integer, "12"},
        {"INTEGER", SqlValue::fromText("12.5"), false, &us, GridCell::Kind::Empty, ""},
        {"COUNTER", SqlValue::fromInteger(101), true, &us, GridCell::Kind::Integer, "101"},
        // Dates: stored text on SQLite, the server's value on MySQL.
        {"DATE", SqlValue::fromText("2024-03-05 00:00:00.000"), false, &de,
         GridCell::Kind::DateTime, "05.03.2024"},
        {"DATE", SqlValue::fromDateTime(at(2024, 3, 5), "2024-03-05"), true, &de,
         GridCell::Kind::DateTime, "05.03.2024"},
        {"DATE", SqlValue::fromDateTime(0, "0000-00-00"), true, &de, GridCell::Kind::Empty, ""},
        {"DATETIME", SqlValue::fromText("yesterday"), false, &de, GridCell::Kind::Empty, ""},
        {"BOOLEAN", SqlValue::fromText("True"), false, &us, GridCell::Kind::Item, "Yes"},
        {"BOOLEAN", SqlValue::fromInteger(0), true, &us, GridCell::Kind::Item, "No"},
        {"BOOLEAN", SqlValue(), false, &us, GridCell::Kind::Item, ""},
        {"BOOLEAN", SqlValue::fromText("2"), false, &us, GridCell::Kind::Item, ""},
        {"IMAGE", SqlValue::fromBlob(png), false, &us, GridCell::Kind::Picture, ""},
        {"IMAGE", SqlValue::fromBlob("hello"), false, &us, GridCell::Kind::Empty, ""},
        // Calculated columns are numbers only when the engine says so.
        {"CALC", SqlValue::fromFloat(2.5), false, &de, GridCell::Kind::Number, "2,5"},
        {"CALC", SqlValue::fromInteger(3), false, &de, GridCell::Kind::Text, "3"},
        {"CALC", SqlValue::fromInteger(5000000000), false, &de, GridCell::Kind::Number,
         "5000000000"},
        {"TEXT", SqlValue::fromText("x"), false, &us, GridCell::Kind::Text, "x"},
        {"TEXT", SqlValue(), false, &us, GridCell::Kind::Empty, ""},
    };
    int i = 0;
    for (const Case& c : cases) {
        const GridCell cell = gridCellValue(c.value, c.type, c.mySql, *c.fs);
        EXPECT_EQ(cell.kind, c.kind) << "case " << i;
        // Non-currency cases use a default binding with only FieldType set, so no mask, prefix or
        // suffix applies.
        GridColumnBinding b = QString(c.type) == "CURRENCY" ? money : GridColumnBinding{};
        b.FieldType = c.type;
        EXPECT_EQ(gridCellText(cell, b, yesNo, *c.fs), c.shown) << "case " << i;
        ++i;
    }
}

TEST(GridCells, LookupCellsFindTheItemOfTheKey) {
    const QList<qint64> ids{-1, 3, 7};
    // The item is the key's position in ids, not the key itself: 7 sits at index 2 of {-1, 3, 7}.
    EXPECT_EQ(lookupCellValue(SqlValue::fromText("Smith"), SqlValue::fromInteger(7), ids).item, 2);
    // A null shown value gives an Empty cell even though key 7 is present, and so does a key
    // missing from ids, such as 9.
    EXPECT_EQ(lookupCellValue(SqlValue(), SqlValue::fromInteger(7), ids).kind,
              GridCell::Kind::Empty);
    EXPECT_EQ(lookupCellValue(SqlValue::fromText("x"), SqlValue::fromInteger(9), ids).kind,
              GridCell::Kind::Empty);
}

TEST(GridFooters, ParsingStopsAtTheColumnCount) {
    // Entries are comma-separated, one per column in order, and read as Formula:prefix^suffix.
    // With 3 columns, "Count" (no colon) gives no spec for column 1, and the entries at positions
    // 3 and 4 are dropped.
    const QList<FooterSpec> f =
        parseFooters("Sum:Total: ^ EUR,Count,Average:^,None:x^y,Maximum:^", 3);
    ASSERT_EQ(f.size(), 2);
    EXPECT_EQ(f[0], (FooterSpec{0, FooterFormula::Sum, false, "Total: ", " EUR"}));
    EXPECT_EQ(f[1], (FooterSpec{2, FooterFormula::Average, false, "", ""}));
    EXPECT_TRUE(footerRowShown(f));

    // A list holding only a None spec keeps its clearMask flag but shows no footer row.
    const QList<FooterSpec> none = parseFooters("None:a^b", 2);
    ASSERT_EQ(none.size(), 1);
    EXPECT_TRUE(none[0].clearMask);
    EXPECT_FALSE(footerRowShown(none));
}

TEST(GridFooters, ValuesAndText) {
    // a is the number 1.5 and b the integer 2. The empty cell and the text cell t test which
    // formulas skip non-numbers.
    GridCell a{GridCell::Kind::Number, 0, 1.5};
    GridCell b{GridCell::Kind::Integer, 2};
    GridCell t{GridCell::Kind::Text};
    t.text = "a";
    const QList<GridCell> cells{a, GridCell{}, b, t, a};
    // Sum, Average, Maximum and Minimum use only the numeric values 1.5, 2 and 1.5. Count counts
    // all four non-empty cells, text included, and Distinct finds 1.5, 2 and "a".
    EXPECT_EQ(footerValue(FooterFormula::Sum, cells), 5.0);
    EXPECT_EQ(footerValue(FooterFormula::Count, cells), 4.0);
    EXPECT_EQ(footerValue(FooterFormula::Average, cells), 5.0 / 3);
    EXPECT_EQ(footerValue(FooterFormula::Maximum, cells), 2.0);
    EXPECT_EQ(footerValue(FooterFormula::Minimum, cells), 1.5);
    EXPECT_EQ(footerValue(FooterFormula::Distinct, cells), 3.0);
    // Average over no numeric cell has no value, whereas the Sum of an empty list is 0.
    EXPECT_EQ(footerValue(FooterFormula::Average, {t}), std::nullopt);
    EXPECT_EQ(footerValue(FooterFormula::Sum, {}), 0.0);

    const FormatSettings us = FormatSettings::forLocale(QLocale("en_US"));
    const FooterSpec sum{0, FooterFormula::Sum, false, "Total: ", " EUR"};
    // The prefix and suffix wrap the formatted number. An empty mask prints the plain value
    // without grouping, and a missing value leaves only prefix and suffix, hence the double space.
    EXPECT_EQ(footerText(sum, 1234.5, "#,##0.00", us), "Total: 1,234.50 EUR");
    EXPECT_EQ(footerText(sum, 1234.5, "", us), "Total: 1234.5 EUR");
    EXPECT_EQ(footerText(sum, std::nullopt, "", us), "Total:  EUR");
}

} // namespace
