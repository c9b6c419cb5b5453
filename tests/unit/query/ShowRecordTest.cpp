// The query that reads one record into a form.
#include "query/ShowRecordBuilder.h"

#include "QueryTestSupport.h"

using namespace orv;

namespace {

// SetUp runs before each TEST_F body, so both fixture tests build their queries against the schema
// that useProject("records") selects; the free TEST cases below need no schema.
class ShowRecord : public SchemaFixture {
protected:
    void SetUp() override { useProject("records"); }
};

// Builds a Value-kind control for table.field and leaves the last two members empty; the Map
// control in the second test fills those two with its latitude and longitude columns instead.
ShowRecordControl value(const QString& table, const QString& field) {
    return ShowRecordControl{ShowRecordControl::Kind::Value, table, field, {}, {}};
}

// The same three controls give SQL that differs only in identifier quoting: double quotes for
// SQLite, backticks for MySQL. The key column id_clients follows the main table's own columns
// although no control names it, and each related column carries an alias of the form
// 'table.field'.
TEST_F(ShowRecord, WorkedExampleOnBothEngines) {
    const QList<ShowRecordControl> controls{value("orders", "client"), value("orders", "day"),
                                            value("clients", "phone")};
    EXPECT_EQ(buildShowRecordQuery("orders", 15, controls, SqlDialect::sqlite()),
              R"(SELECT "orders"."client","orders"."day","orders"."id_clients",)"
              R"("clients"."phone" AS 'clients.phone' FROM "orders" LEFT OUTER JOIN "clients")"
              R"( ON "orders"."id_clients" = "clients".id WHERE "orders".id=15)");
    EXPECT_EQ(buildShowRecordQuery("orders", 15, controls, SqlDialect::mysql()),
              "SELECT `orders`.`client`,`orders`.`day`,`orders`.`id_clients`,"
              "`clients`.`phone` AS 'clients.phone' FROM `orders` LEFT OUTER JOIN `clients`"
              " ON `orders`.`id_clients` = `clients`.id WHERE `orders`.id=15");
}

// Controls that differ only in case collapse to one column. A StoredFile control adds the field
// and field_filename, and a Map control adds both coordinate columns. The related columns come out
// sorted by name (lat, lng, phone, photo, photo_filename), while the invoices' own columns,
// including the computed twice, come from the schema.
TEST_F(ShowRecord, RelatedColumnsSortedDistinctAndLinkedOnly) {
    const QList<ShowRecordControl> controls{
        value("clients", "phone"),
        value("Clients", "PHONE"), // the same column again
        value("cities", "name"),   // not linked to invoices: left out
        ShowRecordControl{ShowRecordControl::Kind::StoredFile, "clients", "photo", {}, {}},
        ShowRecordControl{ShowRecordControl::Kind::Map, "clients", {}, "lat", "lng"},
    };
    EXPECT_EQ(buildShowRecordQuery("invoices", 3, controls, SqlDialect::sqlite()),
              R"(SELECT "invoices"."total",total * 2 AS 'invoices.twice',"invoices"."id_clients",)"
              R"("clients"."lat" AS 'clients.lat',"clients"."lng" AS 'clients.lng',)"
              R"("clients"."phone" AS 'clients.phone',"clients"."photo" AS 'clients.photo',)"
              R"("clients"."photo_filename" AS 'clients.photo_filename' FROM "invoices")"
              R"( LEFT OUTER JOIN "clients" ON "invoices"."id_clients" = "clients".id)"
              R"( WHERE "invoices".id=3)");
}

// A bare column name matches only when its table is the form's main table, compared without regard
// to case. A related column must be written as "table.field": "phone" on clients fails when the
// main table is orders.
TEST(ShowRecordColumns, MatchingRule) {
    EXPECT_TRUE(showRecordColumnMatches("Client", "orders", "client", "Orders"));
    EXPECT_TRUE(showRecordColumnMatches("clients.phone", "Clients", "phone", "orders"));
    EXPECT_TRUE(showRecordColumnMatches("orders.label", "orders", "label", "orders"));
    EXPECT_FALSE(showRecordColumnMatches("phone", "clients", "phone", "orders"));
    EXPECT_TRUE(showRecordKeyColumnMatches("ID_Clients", "orders.id_clients", "Orders"));
    EXPECT_FALSE(showRecordKeyColumnMatches("id_clients", "clients", "orders"));
}

// 1 and "True" give Checked, "False" gives Unchecked, and a null value gives Grayed; any other
// value, such as 2, gives no state at all.
TEST(ShowRecordColumns, CheckBoxStates) {
    EXPECT_EQ(checkBoxStateOf(SqlValue::fromInteger(1)), CheckBoxState::Checked);
    EXPECT_EQ(checkBoxStateOf(SqlValue::fromText("True")), CheckBoxState::Checked);
    EXPECT_EQ(checkBoxStateOf(SqlValue::fromText("False")), CheckBoxState::Unchecked);
    EXPECT_EQ(checkBoxStateOf(SqlValue()), CheckBoxState::Grayed);
    EXPECT_EQ(checkBoxStateOf(SqlValue::fromInteger(2)), std::nullopt);
}

} // namespace
