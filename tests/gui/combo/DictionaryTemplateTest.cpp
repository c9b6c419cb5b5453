// Display templates and the reload statement, without a combo.
#include "controls/DictionaryTemplate.h"
#include "core/AppState.h"
#include "db/Schema.h"

#include <gtest/gtest.h>

using namespace orv;

TEST(DictionaryTemplate, FieldsOfATemplate) {
    const struct {
        const char* dbField;
        QStringList fields;
    } cases[] = {
        {"name", {"name"}},
        {"{last_name}, {first_name}", {"last_name", "first_name"}},
        {"{a} ({b}) {a}", {"a", "b", "a"}},
        {"x} {a}", {}},        // a "}" before the next "{" ends the scan
        {"{a} and {b", {"a"}}, // an unclosed brace ends it too
        {"{}{a}", {"a"}},      // empty names read nothing
        {"", {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(templateFields(c.dbField), c.fields) << c.dbField;
}

TEST(DictionaryTemplate, ValuesReplaceTheirBracesInAnyCase) {
    const QStringList fields{"last_name", "first_name"};
    EXPECT_EQ(applyTemplate("{last_name}, {first_name}", fields, {"Smith", "John"}), "Smith, John");
    EXPECT_EQ(applyTemplate("{LAST_NAME} / {Last_Name}", fields, {"Smith", "John"}),
              "Smith / Smith");
    // A value that looks like a brace is shown as it is, not replaced again.
    EXPECT_EQ(applyTemplate("{last_name} {first_name}", fields, {"{first_name}", "J"}),
              "{first_name} J");
    EXPECT_EQ(applyTemplate("name", {"name"}, {"Berlin"}), "Berlin");
}

TEST(DictionaryTemplate, StatementQuotesSortsAndExpandsCalculatedFields) {
    schemaLists().CalcFieldList = QStringList{"people.score=grade * 10"};
    const QStringList fields{"last_name", "score"};
    EXPECT_EQ(dictionaryStatement("people", fields, {}, false, "\""),
              R"(SELECT id, "people"."last_name",grade * 10 AS 'score' FROM "people")");
    EXPECT_EQ(dictionaryStatement("people", fields, "grade > 1", true, "`"),
              "SELECT id, `people`.`last_name`,grade * 10 AS 'score' FROM `people` "
              "WHERE grade > 1 ORDER BY `people`.`last_name`,`score`");
    EXPECT_EQ(dictionaryStatement("people", {}, {}, true, "\""), "");
    schemaLists() = SchemaLists{};
}
