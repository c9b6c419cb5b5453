// tables.ini: CREATE TABLE statements to the character, and the schema lookups.
#include "db/Schema.h"
#include "QtPrinters.h"
#include "core/AppState.h"
#include "db/CreateTableBuilder.h"
#include "db/SqliteConnection.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace orv;

namespace {

// The key prefixes give the column rules the expected SQL shows: '~' a required foreign key with
// cascade, '-' required, '@' a default, '_' optional, '*' a counter with its start value, '%' a
// calculated field with no column.
const QString kOrdersSection = QStringLiteral("[orders]\n"
                                              "~id_customers=customers\n"
                                              "-number=TEXT\n"
                                              "@number=new\n"
                                              "_photo=IMAGE\n"
                                              "_total=CURRENCY\n"
                                              "*record_count=100\n"
                                              "%label=number || ' ' || total\n");

// The trailing slash is needed because callers append file names straight onto the folder.
QString projectFolder() {
    return QStringLiteral(ORV_TEST_DATA "/project/");
}

TEST(CreateTableStatements, WorkedExampleOnBothEngines) {
    const IniDocument doc = IniDocument::parse(kOrdersSection, QStringLiteral("tables.ini"));
    // On SQLite the default stays, IMAGE becomes a BLOB with a TEXT companion named with
    // "_filename", CURRENCY becomes REAL, and the calculated label gets no column.
    EXPECT_EQ(BuildCreateTableStatements(doc, DbEngine::Sqlite),
              QStringList(QStringLiteral(
                  "CREATE TABLE IF NOT EXISTS \"orders\" (id INTEGER PRIMARY KEY ASC "
                  "AUTOINCREMENT, \"id_customers\" INTEGER NOT NULL, \"number\" TEXT NOT NULL "
                  "DEFAULT 'new', \"photo\" BLOB, \"photo_filename\" TEXT, \"total\" REAL, "
                  "\"record_count\" INTEGER, FOREIGN KEY(\"id_customers\") REFERENCES "
                  "\"customers\"(id) ON DELETE CASCADE);")));
    // On MySQL optional columns say NULL, the TEXT default is dropped, and each foreign key gets a
    // constraint named table_column.
    EXPECT_EQ(BuildCreateTableStatements(doc, DbEngine::MySql),
              QStringList(QStringLiteral(
                  "CREATE TABLE IF NOT EXISTS `orders` (id INTEGER NOT NULL PRIMARY KEY "
                  "AUTO_INCREMENT, `id_customers` INTEGER NOT NULL, `number` TEXT NOT NULL, "
                  "`photo` MEDIUMBLOB NULL, `photo_filename` TEXT NULL, `total` REAL NULL, "
                  "`record_count` INTEGER, CONSTRAINT `orders_id_customers` FOREIGN "
                  "KEY(`id_customers`) REFERENCES `customers`(id) ON DELETE CASCADE) ENGINE=INNODB "
                  "DEFAULT CHARACTER SET=utf8;")));
}

TEST(CreateTableStatements, ColumnRulesPerEngine) {
    struct Case {
        const char* section;
        const char* sqlite;
        const char* mysql;
    };
    // %1 is replaced by the engine's identifier quote, a double quote or a backtick.
    const QString head = QStringLiteral("CREATE TABLE IF NOT EXISTS %1t%1 (id INTEGER ");
    // Each case lists only the columns that follow id; the last case has only table flags, a
    // calculated field and an affix key, so its table has no other columns.
    const Case cases[] = {
        // A date default stays unquoted, so CURRENT_DATE is an expression on both engines.
        {"_d=DATE\n@d=CURRENT_DATE", ", \"d\" TEXT DEFAULT CURRENT_DATE",
         ", `d` DATE NULL DEFAULT CURRENT_DATE"},
        // A required picture makes its companion required too, with the same default on SQLite.
        {"-scan=IMAGE\n@scan=none",
         ", \"scan\" BLOB NOT NULL DEFAULT 'none', \"scan_filename\" TEXT NOT NULL DEFAULT 'none'",
         ", `scan` MEDIUMBLOB NOT NULL, `scan_filename` TEXT NOT NULL"},
        {"_ok=BOOLEAN\n@ok=1\n_doc=FILE",
         ", \"ok\" INTEGER DEFAULT 1, \"doc\" BLOB, \"doc_filename\" TEXT",
         ", `ok` INTEGER NULL DEFAULT 1, `doc` MEDIUMBLOB NULL, `doc_filename` TEXT NULL"},
        // Unknown types reach the database unchanged; a quote in a default cannot end the literal.
        {"_code=VARCHAR(20)\n-name=TEXT\n@name=O'Brien",
         ", \"code\" VARCHAR(20), \"name\" TEXT NOT NULL DEFAULT 'O''Brien'",
         ", `code` VARCHAR(20) NULL, `name` TEXT NOT NULL"},
        {">id_a=a\n+id_b=b\n@id_b=1\n^id_c=c",
         ", \"id_a\" INTEGER, \"id_b\" INTEGER NOT NULL DEFAULT '1', \"id_c\" INTEGER, FOREIGN "
         "KEY(\"id_a\") REFERENCES \"a\"(id), FOREIGN KEY(\"id_b\") REFERENCES \"b\"(id), "
         "FOREIGN KEY(\"id_c\") REFERENCES \"c\"(id) ON DELETE CASCADE",
         ", `id_a` INTEGER NULL, `id_b` INTEGER NOT NULL DEFAULT '1', `id_c` INTEGER NULL, "
         "CONSTRAINT `t_id_a` FOREIGN KEY(`id_a`) REFERENCES `a`(id), CONSTRAINT `t_id_b` "
         "FOREIGN KEY(`id_b`) REFERENCES `b`(id), CONSTRAINT `t_id_c` FOREIGN KEY(`id_c`) "
         "REFERENCES `c`(id) ON DELETE CASCADE"},
        {"isdictionary=1\n%calc=1+1\n@1x=\"(a)\"", "", ""},
    };
    for (const Case& c : cases) {
        const IniDocument doc =
            IniDocument::parse(QStringLiteral("[t]\n") + QString::fromUtf8(c.section), "x");
        // value(0) yields an empty string when no statement was built, so such a case fails the
        // comparison instead of crashing.
        EXPECT_EQ(BuildCreateTableStatements(doc, DbEngine::Sqlite).value(0),
                  head.arg(QStringLiteral("\"")) + QStringLiteral("PRIMARY KEY ASC AUTOINCREMENT") +
                      QString::fromUtf8(c.sqlite) + QStringLiteral(");"))
            << c.section;
        EXPECT_EQ(BuildCreateTableStatements(doc, DbEngine::MySql).value(0),
                  head.arg(QStringLiteral("`")) +
                      QStringLiteral("NOT NULL PRIMARY KEY AUTO_INCREMENT") +
                      QString::fromUtf8(c.mysql) +
                      QStringLiteral(") ENGINE=INNODB DEFAULT CHARACTER SET=utf8;"))
            << c.section;
    }
}

// Names are the designer's, so any character may come: a quote inside a name is doubled and
// the name stays one identifier; nothing in it can end the statement.
TEST(CreateTableStatements, HostileNamesStayIdentifiersOnBothEngines) {
    const IniDocument doc = IniDocument::parse(
        QStringLiteral("[customers]\n-name=TEXT\n[t\"`x]\n_f\"); DROP TABLE customers; --=TEXT\n"
                       "_b`c=TEXT\n>id_customers=customers\n"),
        "x");
    const QStringList sqlite = BuildCreateTableStatements(doc, DbEngine::Sqlite);
    // customers comes first and the hostile table second, in file order.
    ASSERT_EQ(sqlite.size(), 2);
    // On SQLite only double quotes are doubled inside names, so the backticks and the embedded
    // statement stay within the identifier.
    EXPECT_EQ(sqlite[1],
              QStringLiteral("CREATE TABLE IF NOT EXISTS \"t\"\"`x\" (id INTEGER PRIMARY "
                             "KEY ASC AUTOINCREMENT, \"f\"\"); DROP TABLE customers; "
                             "--\" TEXT, \"b`c\" TEXT, \"id_customers\" INTEGER, "
                             "FOREIGN KEY(\"id_customers\") REFERENCES \"customers\"(id));"));
    // On MySQL only backticks are doubled, and the constraint name is built from the raw table
    // name before quoting.
    EXPECT_EQ(BuildCreateTableStatements(doc, DbEngine::MySql).value(1),
              QStringLiteral("CREATE TABLE IF NOT EXISTS `t\"``x` (id INTEGER NOT NULL PRIMARY KEY "
                             "AUTO_INCREMENT, `f\"); DROP TABLE customers; --` TEXT NULL, `b``c` "
                             "TEXT NULL, `id_customers` INTEGER NULL, CONSTRAINT "
                             "`t\"``x_id_customers` FOREIGN KEY(`id_customers`) REFERENCES "
                             "`customers`(id)) ENGINE=INNODB DEFAULT CHARACTER SET=utf8;"));

    QTemporaryDir dir;
    SqliteConnection db;
    ASSERT_TRUE(db.open(dir.filePath(QStringLiteral("s.db")), false));
    // Running the statements shows that SQLite accepts them as written.
    for (const QString& sql : sqlite)
        ASSERT_TRUE(db.executeOne(sql)) << sql.toStdString() << db.lastError().toStdString();
    // Both tables exist, so customers was not dropped.
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type='table' "
                                       "AND name IN ('customers', 't\"`x')"))
                  .toInt64(),
              2);
    // The hostile column can be used by its exact name.
    EXPECT_TRUE(db.execute(QStringLiteral(
        "INSERT INTO \"t\"\"`x\" (\"f\"\"); DROP TABLE customers; --\") VALUES ('v')")));
}

TEST(CreateTableStatements, FileOrderOneTableAndMissingFile) {
    const QString path = projectFolder() + QStringLiteral("tables.ini");
    const QStringList all = BuildCreateTableStatements(path, DbEngine::Sqlite);
    // The fixture holds three tables, built in file order: cities, customers, orders.
    ASSERT_EQ(all.size(), 3);
    EXPECT_TRUE(all[0].startsWith(QStringLiteral("CREATE TABLE IF NOT EXISTS \"cities\"")));
    EXPECT_TRUE(all[2].startsWith(QStringLiteral("CREATE TABLE IF NOT EXISTS \"orders\"")));
    // A single table is picked by name regardless of case and gives the same statement as in the
    // full list.
    const QStringList one = BuildCreateTableStatements(path, DbEngine::Sqlite, "CUSTOMERS");
    ASSERT_EQ(one.size(), 1);
    EXPECT_EQ(one[0], all[1]);
    EXPECT_TRUE(
        BuildCreateTableStatements(QStringLiteral("/nonexistent/tables.ini"), DbEngine::Sqlite)
            .isEmpty());
}

TEST(CreateTableStatements, TheFixtureCreatesRealTablesInSqlite) {
    QTemporaryDir dir;
    SqliteConnection db;
    ASSERT_TRUE(db.open(dir.filePath(QStringLiteral("s.db")), false));
    for (const QString& sql :
         BuildCreateTableStatements(projectFolder() + "tables.ini", DbEngine::Sqlite))
        ASSERT_TRUE(db.execute(sql)) << sql.toStdString() << db.lastError().toStdString();
    ASSERT_TRUE(db.execute(QStringLiteral("INSERT INTO customers (name) VALUES ('a')")));
    // The default of born gives a 10-character text for a new row.
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT born FROM customers")).toText().size(), 10);
    EXPECT_FALSE(db.execute(QStringLiteral("INSERT INTO orders (id_customers) VALUES (99)")));
}

TEST(IniDocument, BomKeyOrderProblemsAndDuplicates) {
    // The line before any section and the line without '=' are problems; the comment is skipped;
    // spaces around key and value are trimmed; [A] continues [a].
    const IniDocument doc = IniDocument::parse(
        QStringLiteral("stray=1\n[a]\n; comment\nz=1\n  b = two words \nno equals here\n"
                       "[A]\nz=2\nc=3\n"),
        QStringLiteral("tables.ini"));
    ASSERT_EQ(doc.sections().size(), 1);
    const auto& keys = doc.sections()[0].keys;
    // The four keys are z, b, z, c: the repeated z is kept rather than replacing the first.
    ASSERT_EQ(keys.size(), 4);
    EXPECT_EQ(keys[1], qMakePair(QStringLiteral("b"), QStringLiteral("two words")));
    // Lookups ignore the case of section and key, and the first z wins, giving "1".
    EXPECT_EQ(doc.value("A", "Z"), QStringLiteral("1"));
    EXPECT_EQ(doc.problems(),
              QStringList({QStringLiteral("tables.ini:1: expected a [section] before \"stray=1\""),
                           QStringLiteral("tables.ini:6: expected name=value, found \"no equals "
                                          "here\"")}));

    const IniDocument file = IniDocument::load(projectFolder() + "tables.ini");
    EXPECT_TRUE(file.exists());
    // load() strips the byte-order mark at the start of the file, so the first section's name is
    // clean.
    EXPECT_EQ(file.sections()[0].name, QStringLiteral("cities")); // the byte-order mark is gone
}

class SchemaLookupTest : public ::testing::Test {
protected:
    // SetUp saves the whole app state so TearDown can restore it; schemaLists() is cleared rather
    // than restored.
    AppState saved;
    void SetUp() override {
        saved = appState();
        appState().ProjectFolder = projectFolder();
        // The quote set here is the one that appears in the select lists and calculated
        // expressions below.
        appState().SqlQuote = QStringLiteral("\"");
        LoadFieldTypes(tablesIniPath());
    }
    void TearDown() override {
        appState() = saved;
        schemaLists() = SchemaLists{};
    }
};

TEST_F(SchemaLookupTest, ListsFollowTheFile) {
    // FieldTypeList holds "table=field=type" in file order; a counter's entry has its start value
    // in place of a type.
    EXPECT_EQ(
        schemaLists().FieldTypeList,
        QStringList({"cities=name=TEXT", "customers=name=TEXT", "customers=id_cities=INTEGER",
                     "customers=born=DATE", "customers=balance=CURRENCY", "customers=contract=FILE",
                     "customers=adult=CALC", "orders=id_customers=INTEGER", "orders=number=TEXT",
                     "orders=photo=IMAGE", "orders=total=CURRENCY", "orders=record_count=100",
                     "orders=label=CALC"}));
    // CalcFieldList holds "table.field=expression" with the expression kept as stored, including
    // the "<^equally^" token and the literal \r\n.
    EXPECT_EQ(schemaLists().CalcFieldList,
              QStringList({"customers.adult=CASE WHEN \"customers\".\"born\" <^equally^ "
                           "'2006-01-01'\\r\\nTHEN 1 ELSE 0 END",
                           "orders.label=number || ' ' || total"}));
}

TEST_F(SchemaLookupTest, TypeLookups) {
    EXPECT_EQ(GetFieldType("ORDERS", "Total"), QStringLiteral("CURRENCY"));
    // A table with no counter entry still reports record_count as COUNTER; orders reports its
    // start value, 100.
    EXPECT_EQ(GetFieldType("cities", "record_count"), QStringLiteral("COUNTER"));
    EXPECT_EQ(GetFieldType("orders", "Record_Count"), QStringLiteral("100"));
    EXPECT_EQ(GetFieldType("orders", "missing"), QString());
    EXPECT_TRUE(FieldExists("orders", "label"));
    // id is not listed in the file, so FieldExists does not know it.
    EXPECT_FALSE(FieldExists("orders", "id"));
    EXPECT_EQ(GetCounterStart("orders"), 100);
    EXPECT_EQ(GetCounterStart("customers"), 0);
    EXPECT_TRUE(IsDictionaryTable("Cities"));
    EXPECT_FALSE(IsDictionaryTable("orders"));
    EXPECT_FALSE(IsDictionaryTable("nosuchtable"));
    EXPECT_TRUE(IsRequiredField("orders", "number"));
    // The '~' foreign key counts as required, while the '>'-style id_cities of customers does not.
    EXPECT_TRUE(IsRequiredField("orders", "id_customers"));
    EXPECT_FALSE(IsRequiredField("orders", "total"));
    EXPECT_FALSE(IsRequiredField("customers", "id_cities"));
}

TEST_F(SchemaLookupTest, NumberFormatsAndAffixes) {
    EXPECT_EQ(GetNumberFormat("customers", "balance"), QStringLiteral("#,##0.000"));
    EXPECT_EQ(GetNumberFormat("orders", "total"), QStringLiteral("0.00"));
    EXPECT_EQ(GetFieldAffix("customers", "balance", 1), QStringLiteral("$ "));
    EXPECT_EQ(GetFieldAffix("customers", "balance", 2), QStringLiteral(" USD"));
    EXPECT_EQ(GetFieldAffix("orders", "total", 1), QString());

    QTemporaryDir dir;
    QFile ini(dir.filePath("tables.ini"));
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    // @3 gives the number format and @1 and @2 the prefix and suffix; the expectations show that
    // the invalid format 'x' falls back to "#,##0.00" and the quoted "()" gives an empty prefix.
    ini.write("[t]\n_a=REAL\n@3a=0\n_b=REAL\n@3b=x\n@4b=True\n@1b=\"()\"\n@2b=kg\n");
    ini.close();
    // The lookups for table t follow the new folder without LoadFieldTypes being called again.
    appState().ProjectFolder = dir.path() + u'/';
    EXPECT_EQ(GetNumberFormat("t", "a"), QStringLiteral("0"));
    EXPECT_EQ(GetNumberFormat("t", "b"), QStringLiteral("#,##0.00"));
    EXPECT_EQ(GetFieldAffix("t", "b", 1), QString());
    EXPECT_EQ(GetFieldAffix("t", "b", 2), QStringLiteral("kg"));
}

TEST_F(SchemaLookupTest, SelectListsAndCalculatedFields) {
    // Each file column becomes a quoted table.column in file order, with the photo_filename
    // companion and the calculated label included.
    EXPECT_EQ(SelectFieldList("orders"),
              QStringLiteral("\"orders\".\"id_customers\",\"orders\".\"number\",\"orders\"."
                             "\"photo\",\"orders\".\"photo_filename\",\"orders\".\"total\","
                             "\"orders\".\"record_count\",\"orders\".\"label\""));
    EXPECT_EQ(SelectFieldList("cities", "`"), QStringLiteral("`cities`.`name`"));
    EXPECT_TRUE(IsCalcField("orders.label"));
    // IsCalcField matches the table.field key case-sensitively.
    EXPECT_FALSE(IsCalcField("Orders.label"));
    EXPECT_FALSE(IsCalcField("orders.total"));
    // The stored expression comes back with "<^equally^" turned into "<=", the \r\n into a space,
    // and parentheses around it.
    EXPECT_EQ(
        CalcFieldExpression("customers", "adult"),
        QStringLiteral("(CASE WHEN \"customers\".\"born\" <= '2006-01-01' THEN 1 ELSE 0 END)"));
    EXPECT_EQ(CalcFieldExpression("orders", "total"), QString());

    // Each calculated reference is replaced by its expression with an AS alias; with false the
    // alias is the field alone, other fields stay.
    EXPECT_EQ(ExpandCalcFields("\"orders\".\"number\",\"orders\".\"label\"", false),
              QStringLiteral("\"orders\".\"number\",number || ' ' || total AS 'label'"));
    // With true an existing AS is replaced and the alias becomes table.field; the table name is
    // matched regardless of case.
    EXPECT_EQ(ExpandCalcFields("\"ORDERS\".\"label\" AS \"orders.label\"", true),
              QStringLiteral("number || ' ' || total AS 'orders.label'"));
    EXPECT_EQ(ExpandCalcFields("`orders`.`label`", false, "`"),
              QStringLiteral("number || ' ' || total AS 'label'"));
    EXPECT_EQ(ExpandCalcFields("", true), QString());

    // A calculated field whose expression is a single space gets that space as a quoted text.
    schemaLists().CalcFieldList << QStringLiteral("t.blank= ");
    EXPECT_EQ(ExpandCalcFields("\"t\".\"blank\"", true), QStringLiteral("' ' AS 't.blank'"));
}

TEST_F(SchemaLookupTest, JoinOrderPutsDictionaryTablesLast) {
    const QString list = QStringLiteral("orders.number,customers.name,cities.name,Customers.born");
    // Tables other than the main one, named once regardless of case, with the dictionary table
    // cities placed last.
    EXPECT_EQ(TablesOfFieldList("orders", list), QStringList({"customers", "cities"}));
    // Without the dictionary flag the order is alphabetical.
    QTemporaryDir dir;
    QFile::copy(projectFolder() + "tables.ini", dir.filePath("tables.ini"));
    QFile ini(dir.filePath("tables.ini"));
    ASSERT_TRUE(ini.open(QIODevice::ReadWrite));
    // The copy is edited so that no table is a dictionary, which leaves the plain alphabetical
    // order.
    QByteArray text = ini.readAll().replace("isdictionary=1", "isdictionary=0");
    ini.resize(0);
    ini.write(text);
    ini.close();
    appState().ProjectFolder = dir.path() + u'/';
    EXPECT_EQ(TablesOfFieldList("orders", list), QStringList({"cities", "customers"}));
    // Entries of the main table and entries without a dot add no tables.
    EXPECT_EQ(TablesOfFieldList("orders", "orders.number,nodot"), QStringList());
    // The split is at the first dot, so the field part can keep further dots.
    EXPECT_EQ(SplitTableField("a.b.c"), qMakePair(QStringLiteral("a"), QStringLiteral("b.c")));
    EXPECT_EQ(SplitTableField("ab"), qMakePair(QStringLiteral("ab"), QString()));
}

TEST_F(SchemaLookupTest, NextCounterValueAgainstRealRows) {
    QTemporaryDir dir;
    SqliteConnection db;
    ASSERT_TRUE(db.open(dir.filePath("c.db"), false));
    ASSERT_TRUE(db.execute("CREATE TABLE orders (id INTEGER PRIMARY KEY, record_count INTEGER)"));
    // The result is the larger of the start value and one past the highest stored value, with an
    // empty table counting as 0: 100 gives 100, 0 gives 1, a stored 150 gives 151, 500 gives 500.
    EXPECT_EQ(NextCounterValue(db, "orders", 100), 100);
    EXPECT_EQ(NextCounterValue(db, "orders", 0), 1);
    ASSERT_TRUE(db.execute("INSERT INTO orders (record_count) VALUES (150)"));
    EXPECT_EQ(NextCounterValue(db, "orders", 100), 151);
    EXPECT_EQ(NextCounterValue(db, "orders", 500), 500);
    QString error;
    // When the query fails, the start value is returned and the database error is written to
    // error.
    EXPECT_EQ(NextCounterValue(db, "missing", 7, &error), 7);
    EXPECT_TRUE(error.contains("no such table")) << error.toStdString();
}

TEST_F(SchemaLookupTest, MissingFileGivesEmptyLists) {
    // A missing file leaves both lists empty, so lookups then return empty strings.
    LoadFieldTypes(QStringLiteral("/nonexistent/tables.ini"));
    EXPECT_TRUE(schemaLists().FieldTypeList.isEmpty());
    EXPECT_TRUE(schemaLists().CalcFieldList.isEmpty());
    EXPECT_EQ(GetFieldType("orders", "total"), QString());
}

} // namespace
