// The result grid's search statement, exact to the character on both engines.
#include "query/BindingNames.h"
#include "query/GridSearchBuilder.h"

#include "QueryTestSupport.h"

using namespace orv;

namespace {

// Builds a text-box control on orders. The same text feeds text, numberText and the emptiness
// flag, so the builder sees one value in every form.
SearchControl edit(const QString& field, const QString& op, const QString& text, double value = 0) {
    SearchControl c;
    c.kind = SearchControlClass::Edit;
    c.name = QStringLiteral("ed_") + field;
    c.dbTable = QStringLiteral("orders");
    c.dbField = field;
    c.dbFilter = op;
    c.text = text;
    c.isEmpty = text.isEmpty();
    c.value = value;
    c.numberText = text;
    return c;
}

// Builds a combo bound through a foreign key or a dictionary table. An itemId of -1 means nothing
// is selected, and such a combo is left out of the statement.
SearchControl combo(const QString& foreignKey, qint64 id) {
    SearchControl c;
    c.kind = SearchControlClass::ComboBox;
    c.name = QStringLiteral("cbCustomer");
    c.dbForeignKey = foreignKey;
    c.dbField = QStringLiteral("name");
    c.itemId = id;
    return c;
}

// Builds a checked date picker whose name carries its operator, such as "dtp_<=", so an entry in
// normalisedDates can be matched back to its picker.
SearchControl picker(const QString& field, const QString& op, double value) {
    SearchControl c;
    c.kind = SearchControlClass::DateTimePicker;
    c.name = QStringLiteral("dtp_") + op;
    c.dbTable = QStringLiteral("orders");
    c.dbField = field;
    c.dbFilter = op;
    c.checked = true;
    c.dateTime = value;
    return c;
}

// A search on orders that lists only orders.number unless other fields are given.
GridSearchRequest ordersSearch(const QString& listFields = QStringLiteral("orders.number")) {
    GridSearchRequest r;
    r.generalTable = QStringLiteral("orders");
    r.listFields = listFields;
    return r;
}

// The statement for ordersSearch() with no controls: the listed column aliased by its binding
// name, then the main table's id, with no WHERE.
const QString kOrdersHead = QStringLiteral(
    R"(SELECT DISTINCT "orders"."number" as "orders.number","orders".id FROM "orders")");

using GridSearch = SchemaFixture;

TEST_F(GridSearch, WorkedExampleOnBothEngines) {
    GridSearchRequest r =
        ordersSearch(QStringLiteral("orders.number,orders.date,customers.name,orders.amount"));
    r.sortField = QStringLiteral("orders.date");
    r.sortAscending = false;
    r.limit = 100;
    // The "%s%" pattern wraps the edit's text into LIKE '%A-1%'. The combo bound by foreign key
    // compares that key column to its item id. Each picker compares dates with Date() on both
    // sides.
    r.controls = {edit("number", "%s%", "A-1"), combo("orders.id_customers", 7),
                  picker("date", ">=", at(2024, 1, 1)),
                  picker("date", "<=", at(2024, 1, 31, 15, 30))};

    // Columns come out in this order: the listed fields, then the main id, then the foreign key
    // columns the joins use, each aliased as "table.field". On MySQL the identifiers take
    // backticks while the aliases stay double-quoted.
    const GridSearchStatement sqlite = buildGridSearch(r, SqlDialect::sqlite());
    EXPECT_EQ(
        sqlite.sql,
        R"(SELECT DISTINCT "orders"."number" as "orders.number","orders"."date" as "orders.date",)"
        R"("customers"."name" as "customers.name","orders"."amount" as "orders.amount","orders".id,)"
        R"("orders"."id_customers" as "orders.id_customers" FROM "orders")"
        R"( LEFT OUTER JOIN "customers" ON "orders"."id_customers"="customers".id)"
        R"( WHERE "orders"."number" LIKE '%A-1%' AND "orders"."id_customers"=7)"
        R"( AND Date("orders"."date") >= Date('2024-01-01 00:00:00.000'))"
        R"( AND Date("orders"."date") <= Date('2024-01-31 00:00:00.000'))"
        R"( ORDER BY "orders"."date" DESC LIMIT 100)");
    EXPECT_EQ(sqlite.mainTable, "orders");
    // There is one join, for customers; orders.date and orders.amount need none.
    EXPECT_EQ(sqlite.joinCount, 1);
    EXPECT_TRUE(sqlite.rejections.isEmpty());
    // The second picker loses its time of day and shows that afterwards.
    ASSERT_EQ(sqlite.normalisedDates.size(), 2);
    // Both pickers are reported, indexed in control order. For the second one, 15:30 is dropped
    // from the value written into the SQL.
    EXPECT_EQ(sqlite.normalisedDates[1].controlName, "dtp_<=");
    EXPECT_EQ(sqlite.normalisedDates[1].value, at(2024, 1, 31));

    EXPECT_EQ(
        buildGridSearch(r, SqlDialect::mysql()).sql,
        R"(SELECT DISTINCT `orders`.`number` as "orders.number",`orders`.`date` as "orders.date",)"
        R"(`customers`.`name` as "customers.name",`orders`.`amount` as "orders.amount",`orders`.id,)"
        R"(`orders`.`id_customers` as "orders.id_customers" FROM `orders`)"
        R"( LEFT OUTER JOIN `customers` ON `orders`.`id_customers`=`customers`.id)"
        R"( WHERE `orders`.`number` LIKE '%A-1%' AND `orders`.`id_customers`=7)"
        R"( AND Date(`orders`.`date`) >= Date('2024-01-01 00:00:00.000'))"
        R"( AND Date(`orders`.`date`) <= Date('2024-01-31 00:00:00.000'))"
        R"( ORDER BY `orders`.`date` DESC LIMIT 100)");
}

// With no listed fields or no main table, the SQL stays empty rather than holding a partial
// statement.
TEST_F(GridSearch, NothingToRunWithoutTableOrFields) {
    GridSearchRequest r = ordersSearch(QString());
    EXPECT_TRUE(buildGridSearch(r, SqlDialect::sqlite()).sql.isEmpty());
    r = ordersSearch();
    r.generalTable.clear();
    EXPECT_TRUE(buildGridSearch(r, SqlDialect::sqlite()).sql.isEmpty());
}

TEST_F(GridSearch, WhereFilterAndRejectedValuesCompose) {
    GridSearchRequest r = ordersSearch();
    EXPECT_EQ(buildGridSearch(r, SqlDialect::sqlite()).sql, kOrdersHead);

    // A free filter is wrapped in parentheses. When controls add conditions, the filter comes
    // after them, joined with AND.
    r.filter = QStringLiteral("orders.qty > 0");
    EXPECT_EQ(buildGridSearch(r, SqlDialect::sqlite()).sql,
              kOrdersHead + " WHERE (orders.qty > 0)");

    // A value that is not a number is reported and left out; no dangling keyword remains.
    r.controls = {edit("total", ">", "x"), edit("number", "=", "A")};
    const GridSearchStatement s = buildGridSearch(r, SqlDialect::sqlite());
    // The "=" edit on the text column becomes LIKE 'A'. The rejected "total" condition leaves no
    // trace, not even an extra AND.
    EXPECT_EQ(s.sql, kOrdersHead + R"( WHERE "orders"."number" LIKE 'A' AND (orders.qty > 0))");
    ASSERT_EQ(s.rejections.size(), 1);
    EXPECT_EQ(s.rejections[0].controlName, "ed_total");
    EXPECT_EQ(s.rejections[0].value, "x");
    EXPECT_EQ(s.rejections[0].textKey, "Not_a_number");

    // ">" with "abc" is rejected as not a number even on the number column. With no filter either,
    // the statement has no WHERE at all.
    r.controls = {edit("number", ">", "abc")};
    r.filter.clear();
    const GridSearchStatement t = buildGridSearch(r, SqlDialect::sqlite());
    EXPECT_EQ(t.sql, kOrdersHead);
    ASSERT_EQ(t.rejections.size(), 1);
    EXPECT_EQ(t.rejections[0].value, "abc");

    // A value that does not fit its column stops the whole search; nothing else is reported,
    // so the form is left exactly as it was.
    r.controls = {edit("total", ">", "x"), edit("qty", "=", "99999999999999999999"),
                  picker("date", ">=", 45000)};
    r.controls[2].checked = true;
    // The out-of-range integer refuses the statement: sql is empty. The "x" rejection and the
    // checked picker's date, which would otherwise be reported, are not.
    const GridSearchStatement u = buildGridSearch(r, SqlDialect::sqlite());
    EXPECT_TRUE(u.sql.isEmpty());
    ASSERT_EQ(u.refusals.size(), 1);
    EXPECT_EQ(u.refusals[0].controlName, "ed_qty");
    EXPECT_EQ(u.refusals[0].fault, ValueFault::IntegerOutOfRange);
    EXPECT_TRUE(u.rejections.isEmpty());
    EXPECT_TRUE(u.normalisedDates.isEmpty());

    r.controls = {picker("date", ">=", 45000)};
    r.controls[0].checked = true;
    r.controls[0].unfitText = QStringLiteral("31.02.2024");
    // A picker with unfitText set is refused as NotADate and carries that text back, even though
    // its dateTime holds a number.
    const GridSearchStatement v = buildGridSearch(r, SqlDialect::sqlite());
    EXPECT_TRUE(v.sql.isEmpty());
    ASSERT_EQ(v.refusals.size(), 1);
    EXPECT_EQ(v.refusals[0].text, "31.02.2024");
    EXPECT_EQ(v.refusals[0].fault, ValueFault::NotADate);
}

// With a parent table and id, the grid lists that record's children. The child's key column for
// the parent is compared to the id, the filter follows in parentheses, and the edit control is
// ignored.
TEST_F(GridSearch, ParentModeShowsChildrenAndIgnoresSearchControls) {
    GridSearchRequest r;
    r.generalTable = QStringLiteral("items");
    r.listFields = QStringLiteral("items.title");
    r.parentTable = QStringLiteral("orders");
    r.parentTableId = 7;
    r.filter = QStringLiteral("1=1");
    r.controls = {edit("number", "=", "A")};
    const QString head =
        R"(SELECT DISTINCT "items"."title" as "items.title","items".id FROM "items")";
    EXPECT_EQ(buildGridSearch(r, SqlDialect::sqlite()).sql,
              head + R"( WHERE ("items"."id_orders"=7) AND (1=1))");

    // A grid whose dbGeneralTable names a foreign key still filters its own table's rows.
    r.generalTable = QStringLiteral("orders.id_items");
    // GeneralTableName turns "orders.id_items" into items, so the statement is the same as before.
    EXPECT_EQ(buildGridSearch(r, SqlDialect::sqlite()).sql,
              head + R"( WHERE ("items"."id_orders"=7) AND (1=1))");

    // A table without the parent's key column is not restricted.
    r.parentTable = QStringLiteral("cities");
    EXPECT_EQ(buildGridSearch(r, SqlDialect::sqlite()).sql, head + " WHERE (1=1)");
}

// Each case sets the sort and limit on the plain orders search and compares only what follows the
// statement head.
TEST_F(GridSearch, OrderAndLimit) {
    struct Case {
        const char* sortField;
        bool ascending;
        const char* customOrderBy;
        int limit;
        bool mySql;
        const char* tail;
    };
    // Only on SQLite do price and amount get a CAST. A custom ORDER BY text is used verbatim in
    // place of the sort field. No sort field gives no ORDER BY, and a limit of 0 or below gives no
    // LIMIT.
    const Case cases[] = {
        // SQLite stores money as REAL affinity but may hold texts: sort numerically.
        {"orders.price", true, "", 0, false, R"( ORDER BY CAST("orders"."price" as REAL) ASC)"},
        {"orders.amount", false, "", 0, false, R"( ORDER BY CAST("orders"."amount" as REAL) DESC)"},
        {"orders.price", true, "", 0, true, " ORDER BY `orders`.`price` ASC"},
        {"orders.number", true, "", 5, false, R"( ORDER BY "orders"."number" ASC LIMIT 5)"},
        // A calculated column is sorted by its alias.
        {"orders.total", true, "", 0, false, R"( ORDER BY "orders.total" ASC)"},
        {"orders.total", true, "", 0, true, " ORDER BY `orders.total` ASC"},
        {"orders.number", true, "2 DESC", 0, false, " ORDER BY 2 DESC"},
        {"", true, "", -3, true, ""},
    };
    for (const Case& c : cases) {
        GridSearchRequest r = ordersSearch();
        r.sortField = c.sortField;
        r.sortAscending = c.ascending;
        r.customOrderBy = c.customOrderBy;
        r.limit = c.limit;
        const SqlDialect d = c.mySql ? SqlDialect::mysql() : SqlDialect::sqlite();
        const QString sql = buildGridSearch(r, d).sql;
        const QString head =
            c.mySql
                ? QStringLiteral(
                      R"(SELECT DISTINCT `orders`.`number` as "orders.number",`orders`.id FROM `orders`)")
                : kOrdersHead;
        EXPECT_EQ(sql, head + c.tail) << c.sortField << " mysql=" << c.mySql;
    }
}

// The "#" column becomes the literal "$autoinc". A calculated field becomes its expression with
// the binding name as a single-quoted alias, written the same on MySQL as on SQLite.
TEST_F(GridSearch, ColumnListRowNumberAndCalculatedFields) {
    GridSearchRequest r = ordersSearch(QStringLiteral("#,orders.label,orders.number"));
    EXPECT_EQ(buildGridSearch(r, SqlDialect::mysql()).sql,
              R"(SELECT DISTINCT "$autoinc",number || ' ' || amount AS 'orders.label',)"
              R"(`orders`.`number` as "orders.number",`orders`.id FROM `orders`)");
}

// Each case checks the join count, the join text after FROM, and the key columns added for the
// joins.
TEST_F(GridSearch, JoinsFollowTheForeignKeysInEitherDirection) {
    struct Case {
        const char* generalTable;
        const char* listFields;
        int joinCount;
        const char* joins; // the text between FROM "<main>" and the end
        const char* keyColumns;
    };
    // Foreign keys leading out of a joined table are followed too, so cities is reached through
    // customers.id_cities.
    const Case cases[] = {
        // customers (a dictionary) sorts after cities, but cities is reached through
        // customers, so its join must come second.
        {"orders", "orders.number,customers.name,cities.name", 2,
         R"( LEFT OUTER JOIN "customers" ON "orders"."id_customers"="customers".id)"
         R"( LEFT OUTER JOIN "cities" ON "customers"."id_cities"="cities".id)",
         R"(,"orders"."id_customers" as "orders.id_customers","customers"."id_cities" as "customers.id_cities")"},
        // The other table holds the key: a child table.
        {"orders", "orders.number,items.title", 1,
         R"( LEFT OUTER JOIN "items" ON "orders".id="items"."id_orders")",
         R"(,"items"."id_orders" as "items.id_orders")"},
        // No link at all: no join (the engine then rejects the unknown column).
        {"orders", "orders.number,cities.name", 0, "", ""},
        // A self-referencing table is never joined to itself.
        {"items", "items.title,categories.name", 0, "", ""},
    };
    for (const Case& c : cases) {
        GridSearchRequest r;
        r.generalTable = c.generalTable;
        r.listFields = c.listFields;
        const GridSearchStatement s = buildGridSearch(r, SqlDialect::sqlite());
        EXPECT_EQ(s.joinCount, c.joinCount) << c.listFields;
        const QString main = QString::fromUtf8(c.generalTable);
        // The joins are everything after FROM "<main>", since these statements have no WHERE or
        // ORDER BY.
        const QString fromPart = QStringLiteral(" FROM \"") + main + u'"';
        const qsizetype from = s.sql.indexOf(fromPart);
        ASSERT_GE(from, 0) << s.sql.toStdString();
        EXPECT_EQ(s.sql.mid(from + fromPart.size()), c.joins) << c.listFields;
        // The added key columns sit between the main table's id column and FROM, each starting
        // with a comma. With no join this span is empty.
        const QString idColumn = u'"' + main + QStringLiteral("\".id");
        EXPECT_EQ(s.sql.mid(s.sql.indexOf(idColumn) + idColumn.size(),
                            from - s.sql.indexOf(idColumn) - idColumn.size()),
                  c.keyColumns)
            << c.listFields;
    }
}

TEST_F(GridSearch, SearchControlTablesTakePartInTheJoins) {
    // A combo on a dictionary that is not listed still brings its table in.
    GridSearchRequest r = ordersSearch();
    // A combo bound to a bare dictionary table compares that table's id to the item,
    // "customers".id=3. This differs from the foreign-key form in the worked example, yet still
    // brings in the join and its key column.
    r.controls = {combo("customers", 3)};
    EXPECT_EQ(buildGridSearch(r, SqlDialect::sqlite()).sql,
              R"(SELECT DISTINCT "orders"."number" as "orders.number","orders".id,)"
              R"("orders"."id_customers" as "orders.id_customers" FROM "orders")"
              R"( LEFT OUTER JOIN "customers" ON "orders"."id_customers"="customers".id)"
              R"( WHERE "customers".id=3)");
    // Without a selection the combo takes no part at all.
    r.controls = {combo("customers", -1)};
    EXPECT_EQ(buildGridSearch(r, SqlDialect::sqlite()).sql, kOrdersHead);
}

TEST_F(GridSearch, TreeReloadStatement) {
    TreeQueryRequest r;
    r.table = QStringLiteral("categories");
    r.parentIdField = QStringLiteral("id_categories");
    r.listFields = QStringLiteral("categories.name");
    r.filter = QStringLiteral("name <> ''");
    r.customOrderBy = QStringLiteral("name");
    r.limit = 50;
    // The tree statement lists the id first, then the parent id field, then the listed fields. The
    // filter is parenthesised, customOrderBy goes in verbatim, and the limit follows.
    EXPECT_EQ(buildTreeQuery(r, SqlDialect::sqlite()),
              R"(SELECT DISTINCT "categories".id,"categories"."id_categories",)"
              R"("categories"."name" as "categories.name" FROM "categories")"
              R"( WHERE (name <> '') ORDER BY name LIMIT 50)");
    r.listFields.clear();
    // With no listed fields nothing is built, as with the grid search.
    EXPECT_TRUE(buildTreeQuery(r, SqlDialect::sqlite()).isEmpty());
}

TEST(BindingNames, TablesFromBindingProperties) {
    EXPECT_EQ(GeneralTableName("orders"), "orders");
    // For a dotted name the table comes from the part after "id_". GeneralTableName strips the
    // trailing 2 of "customers2".
    EXPECT_EQ(GeneralTableName("orders.id_customers2"), "customers");
    EXPECT_EQ(GeneralTableName("orders.id_t10"), "t10"); // 0 is not a copy number here
    EXPECT_EQ(DictionaryTableName("customers"), "customers");
    // A dotted name whose field is ID names the table before the dot.
    EXPECT_EQ(DictionaryTableName("Customers.ID"), "Customers");
    EXPECT_EQ(DictionaryTableName("orders.id_customers2"), "customers");
    // Unlike GeneralTableName, which keeps "t10", DictionaryTableName strips every trailing digit
    // here, giving "t".
    EXPECT_EQ(DictionaryTableName("orders.id_t10"), "t");
    EXPECT_EQ(DictionaryTableName(""), "");
    // ForeignKeyShort keeps the part after the dot, or the whole name when there is no dot.
    EXPECT_EQ(ForeignKeyShort("orders.id_customers2"), "id_customers2");
    EXPECT_EQ(ForeignKeyShort("customers"), "customers");
    // GridKeyColumn gives "id_" plus a plain table name, or the part after the dot of a dotted
    // name.
    EXPECT_EQ(GridKeyColumn("clients"), "id_clients");
    EXPECT_EQ(GridKeyColumn("orders.id_clients2"), "id_clients2");
}

} // namespace
