// The composed statements run on the real engines: a SQLite file on disk and the private
// MariaDB server of ./test (skipped when it is not running). Tables come from the fixture
// tables.ini, rows are written with the save builder, and the searches must find exactly the
// expected records.
#include "query/GridColumns.h"
#include "query/GridSearchBuilder.h"
#include "query/SaveRecordBuilder.h"
#include "query/ShowRecordBuilder.h"

#include "../db/MySqlTestServer.h"
#include "QueryTestSupport.h"
#include "db/CreateTableBuilder.h"
#include "db/SqliteConnection.h"

#include <QTemporaryDir>

#include <algorithm>

using namespace orv;

namespace {

// The fixture that defines the project's tables for both engines.
const QString kTablesIni = QStringLiteral(ORV_TEST_DATA "/project/tables.ini");

// Runs every statement, stopping the test at the first failure.
void run(Connection& db, const QString& sql, const SqlParams& params = {}) {
    ASSERT_TRUE(db.execute(sql, params)) << sql.toStdString() << "\n"
                                         << db.lastError().toStdString();
}

// The request has no record id, so the builder makes an INSERT from it.
void insert(Connection& db, const SqlDialect& d, const QString& table,
            const QList<SaveField>& fields, const SqlParams& params = {}) {
    SaveRequest r;
    r.table = table;
    r.fields = fields;
    run(db, buildSaveStatement(r, d).sql, params);
}

// The value goes through the dialect's literal, so the quote in "A'1b" is escaped the way each
// engine needs.
SaveField text(const QString& column, const QString& value, const SqlDialect& d) {
    return {column, d.literal(value)};
}

SaveField number(const QString& column, double value) {
    return {column, sqlNumberText(value)};
}

// Dates are stored through the DATETIME picker path, as the form would save them.
SaveField day(const QString& column, double value) {
    return {column, pickerSaveValue(value, "DATETIME", false, "", {}).sql};
}

// Writes one city, two customers, four orders and three items. The scenarios count on the ids 1,
// 2, 3… following insertion order in the fresh tables. The second customer, Bolt, links to city 1.
void fillSampleData(Connection& db, const SqlDialect& d) {
    insert(db, d, "cities", {text("name", "Oslo", d)});
    insert(db, d, "customers", {text("name", "Acme", d)});
    insert(db, d, "customers",
           {text("name", "Bolt", d), {"id_cities", idSaveValue(1), SaveField::Column::Key}});
    struct Order {
        const char* number;
        double date;
        qint64 customer;
        double created;
    };
    // Orders 1 and 3 share the number A-1. Orders 1 and 2 were both created on 17 March, order 2
    // at 23:59:59. Order 4 holds a quote and belongs to customer 1; the rest belong to customer 2.
    const Order orders[] = {
        {"A-1", at(2024, 1, 5), 2, at(2024, 3, 17)},
        {"XA-12", at(2024, 1, 31), 2, at(2024, 3, 17, 23, 59, 59)},
        {"A-1", at(2024, 2, 1), 2, at(2024, 3, 18)},
        {"A'1b", at(2024, 1, 10), 1, at(2024, 3, 16, 23, 59, 59)},
    };
    double price = 9.5;
    int counter = 100;
    for (const Order& o : orders) {
        // Only the first order is paid. The "at" column keeps the time of day of created, and
        // record_count runs from 100 to 103.
        const bool first = counter == 100;
        insert(db, d, "orders",
               {text("number", o.number, d),
                day("date", o.date),
                {"id_customers", idSaveValue(o.customer), SaveField::Column::Key},
                day("created", o.created),
                number("price", price),
                number("qty", 2),
                {"paid", first ? "1" : "0"},
                {"at", pickerSaveValue(o.created, "TIME", true, "", {}).sql},
                {"record_count", counterSaveValue(QString::number(counter++), d).sql,
                 SaveField::Column::Counter}});
        // The price goes 9.5*10-80=15, then 15*10-80=70, then 70*10-80=620. As text, the order
        // would be "15" < "620" < "70" < "9.5".
        price = price * 10 - 80; // 9.5, 15, 70, 620: text order would differ
    }
    // Items 1 and 2 belong to order 1, and item 3 belongs to order 2.
    insert(db, d, "items", {{"id_orders", "1", SaveField::Column::Key}, text("title", "x", d)});
    insert(db, d, "items", {{"id_orders", "1", SaveField::Column::Key}, text("title", "y", d)});
    insert(db, d, "items", {{"id_orders", "2", SaveField::Column::Key}, text("title", "z", d)});
}

// The record ids a search returns, in result order ("M".id follows the list fields).
QList<qint64> idsOf(Connection& db, const GridSearchRequest& r, const SqlDialect& d) {
    const GridSearchStatement s = buildGridSearch(r, d);
    auto rs = db.query(s.sql);
    EXPECT_TRUE(rs) << s.sql.toStdString() << "\n" << db.lastError().toStdString();
    QList<qint64> ids;
    if (!rs)
        return ids;
    // The id column comes right after the list fields, so its index equals their count; a "#"
    // row-number field counts as one.
    const int idColumn = int(r.listFields.split(u',').size());
    while (rs->next())
        ids << rs->value(idColumn).toInt64();
    EXPECT_TRUE(rs->error().isEmpty()) << rs->error().toStdString();
    return ids;
}

QList<qint64> sorted(QList<qint64> ids) {
    std::sort(ids.begin(), ids.end());
    return ids;
}

SearchControl control(SearchControlClass kind, const QString& table, const QString& field,
                      const QString& op) {
    SearchControl c;
    c.kind = kind;
    c.dbTable = table;
    c.dbField = field;
    c.dbFilter = op;
    return c;
}

void searchScenarios(Connection& db, const SqlDialect& d) {
    // The worked example of the search form.
    GridSearchRequest r;
    r.generalTable = "orders";
    r.listFields = "orders.number,orders.date,customers.name,orders.amount";
    r.sortField = "orders.date";
    r.sortAscending = false;
    r.limit = 100;
    // The filter "%s%" matches anywhere in the number, so both "A-1" and "XA-12" qualify. Order 3
    // falls after 31 January, and order 4 has customer 1. Sorting by date descending then gives
    // order 2 (31 Jan) before order 1 (5 Jan).
    SearchControl number = control(SearchControlClass::Edit, "orders", "number", "%s%");
    number.text = "A-1";
    number.isEmpty = false;
    SearchControl customer = control(SearchControlClass::ComboBox, {}, "name", {});
    customer.dbForeignKey = "orders.id_customers";
    customer.itemId = 2;
    SearchControl from = control(SearchControlClass::DateTimePicker, "orders", "date", ">=");
    from.checked = true;
    from.dateTime = at(2024, 1, 1);
    SearchControl to = from;
    to.dbFilter = "<=";
    to.dateTime = at(2024, 1, 31, 12);
    r.controls = {number, customer, from, to};
    EXPECT_EQ(idsOf(db, r, d), (QList<qint64>{2, 1}));

    // A day on a DATETIME column includes a record at exactly midnight.
    GridSearchRequest onDay;
    onDay.generalTable = "orders";
    onDay.listFields = "#,orders.number";
    // '=' on a DATETIME picker matches the whole day and ignores the picker's 09:00. So it finds
    // 17 March at 00:00 and at 23:59:59, but not 16 March at 23:59:59 or 18 March at 00:00.
    SearchControl created = control(SearchControlClass::DateTimePicker, "orders", "created", "=");
    created.checked = true;
    created.dateTime = at(2024, 3, 17, 9);
    onDay.controls = {created};
    EXPECT_EQ(sorted(idsOf(db, onDay, d)), (QList<qint64>{1, 2}));
    auto rs = db.query(buildGridSearch(onDay, d).sql);
    ASSERT_TRUE(rs);
    // The "#" field comes back as a column that isRowNumberColumn recognizes for this engine.
    EXPECT_TRUE(isRowNumberColumn(rs->columnName(0), d.mySql)) << rs->columnName(0).toStdString();
    EXPECT_FALSE(isRowNumberColumn(rs->columnName(1), d.mySql));

    // A month picker finds the whole month.
    SearchControl month = control(SearchControlClass::DateTimePicker, "orders", "date", "=");
    month.checked = true;
    // dtkMonthYear widens '=' to the whole month. The January orders (5, 31 and 10 Jan) match, and
    // order 3 from February does not.
    month.dbKind = "dtkMonthYear";
    month.dateTime = at(2024, 1, 20);
    onDay.controls = {month};
    EXPECT_EQ(sorted(idsOf(db, onDay, d)), (QList<qint64>{1, 2, 4}));

    // Through a dictionary to its own dictionary: the joins must come in link order.
    GridSearchRequest city;
    city.generalTable = "orders";
    city.listFields = "orders.number,customers.name,cities.name";
    SearchControl cityName = control(SearchControlClass::Edit, "cities", "name", "=");
    // The lowercase "oslo" finds "Oslo" on both engines. Orders 1 to 3 reach the city through
    // Bolt, while order 4's customer has no city.
    cityName.text = "oslo";
    cityName.isEmpty = false;
    city.controls = {cityName};
    EXPECT_EQ(sorted(idsOf(db, city, d)), (QList<qint64>{1, 2, 3}));

    // A quote in a search text is data, not SQL.
    SearchControl quoted = control(SearchControlClass::Edit, "orders", "number", "s%");
    quoted.text = "A'1";
    quoted.isEmpty = false;
    city.controls = {quoted};
    EXPECT_EQ(idsOf(db, city, d), (QList<qint64>{4}));

    // The other control classes, each alone.
    GridSearchRequest each;
    each.generalTable = "orders";
    each.listFields = "orders.number";
    SearchControl paid = control(SearchControlClass::CheckBox, "orders", "paid", {});
    paid.checkState = CheckBoxState::Checked;
    // timeKind compares the time of day only and ignores the year 2000. So "> 23:00" finds the two
    // orders created at 23:59:59.
    SearchControl late = control(SearchControlClass::DateTimePicker, "orders", "at", ">");
    late.checked = true;
    late.timeKind = true;
    late.dateTime = at(2000, 1, 1, 23, 0);
    // Customers 1 and 3 are checked, and no customer 3 exists, so only customer 1's order 4 is
    // found.
    SearchControl anyOf = control(SearchControlClass::ComboBox, {}, "name", {});
    anyOf.dbForeignKey = "customers";
    anyOf.multiSelect = true;
    anyOf.checkedIds = {1, 3};
    SearchControl ofCustomer = control(SearchControlClass::ResultGrid, {}, {}, {});
    ofCustomer.generalTable = "customers";
    ofCustomer.itemId = 1;
    // The calendar compares by day: "< 10 January" finds order 1 of the 5th, not order 4 of the
    // 10th.
    SearchControl calendar = control(SearchControlClass::MonthCalendar, "orders", "date", "<");
    calendar.dateTime = at(2024, 1, 10, 18);
    // 102 is the record_count of the third order.
    SearchControl count = control(SearchControlClass::EditCount, "orders", {}, {});
    count.text = "102";
    // The lowercase "xa-12" still finds "XA-12".
    SearchControl memo = control(SearchControlClass::Memo, "orders", "number", {});
    memo.text = "xa-12";
    const struct {
        SearchControl c;
        QList<qint64> ids;
    } each_cases[] = {{paid, {1}},     {late, {2, 4}}, {anyOf, {4}}, {ofCustomer, {4}},
                      {calendar, {1}}, {count, {3}},   {memo, {2}}};
    for (const auto& e : each_cases) {
        each.controls = {e.c};
        EXPECT_EQ(sorted(idsOf(db, each, d)), e.ids) << buildGridSearch(each, d).sql.toStdString();
    }

    // Child rows of order 1, sorted numerically by a REAL column.
    GridSearchRequest children;
    children.generalTable = "items";
    children.listFields = "items.title";
    // The parent table and the parent id limit the rows to the items of order 1.
    children.parentTable = "orders";
    children.parentTableId = 1;
    EXPECT_EQ(sorted(idsOf(db, children, d)), (QList<qint64>{1, 2}));
    GridSearchRequest byPrice;
    byPrice.generalTable = "orders";
    byPrice.listFields = "orders.number,orders.price,orders.total";
    byPrice.sortField = "orders.price";
    // Sorting by the REAL price is numeric: 9.5, 15, 70, 620.
    EXPECT_EQ(idsOf(db, byPrice, d), (QList<qint64>{1, 2, 3, 4}));
    byPrice.sortField = "orders.total"; // a calculated column, by its alias
    byPrice.sortAscending = false;
    // Sorting descending by the calculated column gives the reverse order.
    EXPECT_EQ(idsOf(db, byPrice, d), (QList<qint64>{4, 3, 2, 1}));
}

void saveAndShowScenario(Connection& db, const SqlDialect& d) {
    // The 15 bytes include CR, LF and 0x1A, so they must pass through as a bound parameter
    // unchanged.
    const QByteArray png("\x89PNG\r\n\x1a\n-bytes-", 15);
    SaveRequest r;
    r.table = "orders";
    r.fields = {text("number", "P-1", d), {"id_customers", idSaveValue(2), SaveField::Column::Key}};
    // Storing the picked file adds a "photo" blob parameter and a photo_filename column, which
    // holds the path given here.
    r.fields << storedFileFields({true, StorageKind::Store, "photo", R"(C:\pic\a.png)", true}, true,
                                 d);
    const SaveStatement insertStatement = buildSaveStatement(r, d);
    ASSERT_EQ(insertStatement.blobParameters, QStringList{"photo"});
    run(db, insertStatement.sql, {SqlParam{"photo", png}});
    const qint64 id = db.lastInsertId();
    ASSERT_GT(id, 0);

    // Setting recordId turns the same request into an UPDATE that changes only the number. The
    // photo stays as it was.
    r.recordId = id;
    r.fields = {text("number", "P-2", d)};
    run(db, buildSaveStatement(r, d).sql);

    const QList<ShowRecordControl> controls{
        {ShowRecordControl::Kind::Value, "orders", "number", {}, {}},
        {ShowRecordControl::Kind::Value, "customers", "name", {}, {}}};
    // The show query joins customers through id_customers, so the name of customer 2, Bolt, comes
    // back.
    const QString sql = buildShowRecordQuery("orders", id, controls, d);
    auto rs = db.query(sql);
    ASSERT_TRUE(rs) << sql.toStdString() << "\n" << db.lastError().toStdString();
    ASSERT_TRUE(rs->next());
    QString shownNumber, shownCustomer, fileName;
    QByteArray photo;
    // Columns are found by name through showRecordColumnMatches, not by position, because the
    // stored file adds columns of its own.
    for (int c = 0; c < rs->columnCount(); ++c) {
        const QString name = rs->columnName(c);
        if (showRecordColumnMatches(name, "orders", "number", "orders"))
            shownNumber = rs->value(c).toText();
        if (showRecordColumnMatches(name, "customers", "name", "orders"))
            shownCustomer = rs->value(c).toText();
        if (showRecordColumnMatches(name, "orders", "photo", "orders"))
            photo = rs->value(c).toBytes();
        if (showRecordColumnMatches(name, "orders", "photo_filename", "orders"))
            fileName = rs->value(c).toText();
    }
    EXPECT_EQ(shownNumber, "P-2");
    EXPECT_EQ(shownCustomer, "Bolt");
    EXPECT_EQ(photo, png);
    EXPECT_EQ(fileName, R"(C:\pic\a.png)");
}

TEST(EngineRun, SqliteFile) {
    const SchemaScope schema("project");
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    SqliteConnection db;
    ASSERT_TRUE(db.open(dir.filePath("sqlite.db"), false)) << db.lastError().toStdString();
    // The tables are built from the fixture for the SQLite engine.
    for (const QString& sql : BuildCreateTableStatements(kTablesIni, DbEngine::Sqlite))
        run(db, sql);
    const SqlDialect d = SqlDialect::sqlite();
    fillSampleData(db, d);
    searchScenarios(db, d);
    saveAndShowScenario(db, d);
}

using EngineRunMySql = test::MySqlFixture;

TEST_F(EngineRunMySql, MariaDbServer) {
    const SchemaScope schema("project");
    // Foreign-key checks are off while the tables are created, so a table may reference one
    // created later. They are switched back on before any data is written.
    run(db, "SET FOREIGN_KEY_CHECKS=0");
    for (const QString& sql : BuildCreateTableStatements(kTablesIni, DbEngine::MySql))
        run(db, sql);
    run(db, "SET FOREIGN_KEY_CHECKS=1");
    const SqlDialect d = SqlDialect::mysql();
    fillSampleData(db, d);
    searchScenarios(db, d);
    saveAndShowScenario(db, d);
}

} // namespace
