// Lookup-column item lists, formatted per type, on both engines.
#include "db/DictionaryItems.h"
#include "MySqlTestServer.h"
#include "QtPrinters.h"
#include "core/AppState.h"
#include "core/lang/Lang.h"
#include "db/CreateTableBuilder.h"
#include "db/Schema.h"
#include "db/SqliteConnection.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace orv;

namespace {

// Pins the German formats, the English texts and the fixture project for one test.
class PinnedEnvironment {
public:
    // The member initialisers copy the global state, formats and texts before the body changes
    // them, so the destructor puts back the values the test started with.
    PinnedEnvironment() : state_(appState()), formats_(formatSettings()), texts_(lang()) {
        // A German locale gives the decimal comma and the '.' thousands separator that every
        // expected text below uses, e.g. 1234.5 as "1.234,500".
        formatSettings() = FormatSettings::forLocale(QLocale(QStringLiteral("de_DE")));
        // The pinned short date format is what makes a stored 2001-12-31 come out as "31.12.2001"
        // on both engines.
        formatSettings().ShortDateFormat = QStringLiteral("dd.mm.yyyy");
        // The BOOLEAN expectations "Yes" and "No" depend on the texts filled in here.
        lang().fill(false);
        // The trailing slash is needed because fill() appends "tables.ini" straight onto this
        // folder.
        appState().ProjectFolder = QStringLiteral(ORV_TEST_DATA "/project/");
        // Loads the fixture's field types into schemaLists(), which LoadDictionaryItems consults
        // for formats and affixes and which the destructor clears.
        LoadFieldTypes(tablesIniPath());
    }
    ~PinnedEnvironment() {
        appState() = state_;
        formatSettings() = formats_;
        lang() = texts_;
        // schemaLists() was never copied, so it is reset to empty rather than restored.
        schemaLists() = SchemaLists{};
    }

private:
    AppState state_;
    FormatSettings formats_;
    TLang texts_;
};

// Reduces the items to their texts for checks where the ids do not matter.
QStringList texts(const QList<DictionaryItem>& items) {
    QStringList out;
    for (const DictionaryItem& item : items)
        out << item.text;
    return out;
}

// Creates the fixture tables plus a table of assorted values and fills both.
void fill(Connection& db) {
    // A fatal failure inside this void helper ends only fill(), not the calling test, so callers
    // see the failure but still run on.
    for (const QString& sql :
         BuildCreateTableStatements(appState().ProjectFolder + "tables.ini", db.engine()))
        ASSERT_TRUE(db.execute(sql)) << db.lastError().toStdString();
    // Rows get ids 1, 2 and 3 in this order; the second row has neither balance nor born date,
    // which the tests rely on.
    ASSERT_TRUE(db.execute("INSERT INTO customers (name, balance, born) VALUES "
                           "('b', 1234.5, '2024-03-07'), ('a', NULL, NULL), ('c', -0.25, "
                           "'2001-12-31')"))
        << db.lastError().toStdString();
    // Both columns of v are TEXT, so BOOLEAN, REAL and CURRENCY formatting must parse stored text,
    // including the comma-written '2,5' and the unparsable 'x' and 'maybe'.
    ASSERT_TRUE(db.execute("CREATE TABLE v (id INTEGER PRIMARY KEY, flag TEXT NULL, "
                           "amount TEXT NULL)"));
    ASSERT_TRUE(db.execute("INSERT INTO v (id, flag, amount) VALUES (1, '1', '1234.5'), "
                           "(2, 'False', '2,5'), (3, 'maybe', 'x')"));
}

TEST(DictionaryItems, SqliteFormatsEveryTypeAndKeepsRowsWithoutDates) {
    PinnedEnvironment env;
    QTemporaryDir dir;
    SqliteConnection db;
    ASSERT_TRUE(db.open(dir.filePath("d.db"), false));
    fill(db);
    // The stale entry shows that loading replaces the list rather than appending to it.
    QList<DictionaryItem> items{{"stale", 9}};

    ASSERT_TRUE(LoadDictionaryItems(db, "customers", "balance", items, false, "CURRENCY"));
    // A blank entry with id -1 always comes first; then one entry per row by id, where the NULL
    // balance of row 2 keeps its id with empty text, and 1234.5 gets the "#,##0.000" format with
    // the "$ " and " USD" affixes.
    EXPECT_EQ(items, (QList<DictionaryItem>{
                         {"", -1}, {"$ 1.234,500 USD", 1}, {"", 2}, {"$ -0,250 USD", 3}}));
    ASSERT_TRUE(LoadDictionaryItems(db, "customers", "born", items, true, "DATE"));
    // With the flag set the rows follow the stored dates, so 2001 comes before 2024 even though
    // "07.03.2024" would sort first as text; the undated row comes right after the blank entry.
    EXPECT_EQ(texts(items), QStringList({"", "", "31.12.2001", "07.03.2024"}));
    // On SQLite the undated row keeps an entry of its own, and this checks it is row 2.
    EXPECT_EQ(items[1].id, 2);
    ASSERT_TRUE(LoadDictionaryItems(db, "customers", "name", items, true, "TEXT"));
    EXPECT_EQ(texts(items), QStringList({"", "a", "b", "c"}));
    ASSERT_TRUE(LoadDictionaryItems(db, "v", "flag", items, false, "BOOLEAN"));
    // '1' becomes "Yes" and 'False' becomes "No"; a text that is neither is shown unchanged.
    EXPECT_EQ(texts(items), QStringList({"", "Yes", "No", "maybe"}));
    ASSERT_TRUE(LoadDictionaryItems(db, "v", "amount", items, false, "REAL"));
    // As REAL, '1234.5' becomes "1234,5" without grouping, '2,5' is still read as 2.5, and the
    // unparsable 'x' becomes "0".
    EXPECT_EQ(texts(items), QStringList({"", "1234,5", "2,5", "0"}));
    // A text stored with the other decimal separator is still a currency amount.
    ASSERT_TRUE(LoadDictionaryItems(db, "v", "amount", items, false, "CURRENCY"));
    // v has no format entry, so two decimals are used, and unlike REAL the unparsable 'x' is kept
    // as written.
    EXPECT_EQ(texts(items), QStringList({"", "1234,50", "2,50", "x"}));

    // A calculated field is selected through its expression.
    ASSERT_TRUE(LoadDictionaryItems(db, "customers", "adult", items, false, "CALC"));
    // adult is 1 only when born is on or before 2006-01-01: row 1 (2024) gives 0, row 2 (NULL)
    // gives 0, row 3 (2001) gives 1.
    EXPECT_EQ(texts(items), QStringList({"", "0", "0", "1"}));

    QString error;
    // On failure the optional error receives the database's message and the list is not touched.
    EXPECT_FALSE(LoadDictionaryItems(db, "nowhere", "x", items, false, "TEXT", &error));
    EXPECT_TRUE(error.contains("no such table")) << error.toStdString();
    EXPECT_EQ(items.size(), 4); // left as it was
}

class MySqlDictionaryItems : public test::MySqlFixture {};

TEST_F(MySqlDictionaryItems, RowsWithoutADateGiveNoEntry) {
    PinnedEnvironment env;
    fill(db);
    ASSERT_TRUE(db.execute("CREATE TABLE w (id INTEGER PRIMARY KEY, at DATETIME NULL, "
                           "t TIME NULL)"));
    ASSERT_TRUE(db.execute("INSERT INTO w VALUES (1, '2024-03-07 14:05:09', '14:05:09'), "
                           "(2, NULL, NULL), (3, '2024-03-08 00:00:00', '00:00:01')"));
    QList<DictionaryItem> items;
    ASSERT_TRUE(LoadDictionaryItems(db, "customers", "born", items, true, "DATE"));
    // Unlike SQLite, the customer without a born date gets no entry on MySQL, so only two rows
    // follow the blank one, still in date order.
    EXPECT_EQ(items, (QList<DictionaryItem>{{"", -1}, {"31.12.2001", 3}, {"07.03.2024", 1}}));
    ASSERT_TRUE(LoadDictionaryItems(db, "w", "at", items, false, "DATETIME"));
    // A DATETIME at exactly midnight is shown as the date alone, while other times keep their
    // seconds.
    EXPECT_EQ(texts(items), QStringList({"", "07.03.2024 14:05:09", "08.03.2024"}));
    ASSERT_TRUE(LoadDictionaryItems(db, "w", "t", items, false, "TIME"));
    EXPECT_EQ(texts(items), QStringList({"", "14:05:09", "00:00:01"}));
    ASSERT_TRUE(LoadDictionaryItems(db, "customers", "balance", items, false, "CURRENCY"));
    // The currency texts match the SQLite run, so formatting does not depend on the engine.
    EXPECT_EQ(texts(items), QStringList({"", "$ 1.234,500 USD", "", "$ -0,250 USD"}));
    ASSERT_TRUE(LoadDictionaryItems(db, "v", "flag", items, false, "BOOLEAN"));
    EXPECT_EQ(texts(items), QStringList({"", "Yes", "No", "maybe"}));
}

} // namespace
