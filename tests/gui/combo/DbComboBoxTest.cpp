// The dictionary combo against real databases: foreign-key forms, reload, selection by id,
// arbitrary statements, item edits and the error boxes.
#include "ComboTestSupport.h"
#include "controls/TdbComboBox.h"
#include "core/ScriptedDialogs.h"
#include "db/SqlErrorBox.h"

#include <QSignalSpy>
#include <QWidget>

#include <gtest/gtest.h>

using namespace orv;
using namespace orv::test;

namespace {

// Fixture combo named cbPeople on a form named frmOrder; the error boxes below show these two
// names joined as "frmOrder.cbPeople" and take the form as owner.
class DbComboBox : public ComboEnvironment {
protected:
    QWidget form;
    TdbComboBox* combo = nullptr;

    void SetUp() override {
        ComboEnvironment::SetUp();
        form.setObjectName("frmOrder");
        // The form is the parent, so the combo is deleted with the form member and needs no delete
        // of its own.
        combo = new TdbComboBox(&form);
        combo->setObjectName("cbPeople");
    }
};

// Each case gives the table and the saved column that the combo reads from a foreign-key text; a
// bare name serves as both, and in "orders.id_customers2" the table comes from the column with
// "id_" and the trailing digits removed.
TEST(DbComboBoxForeignKey, ThreeFormsNameTableAndSavedColumn) {
    const struct {
        const char* fk;
        const char* table;
        const char* column;
    } cases[] = {
        {"customers", "customers", "customers"},
        {"orders.id_customers2", "customers", "id_customers2"},
        {"orders.id_customers", "customers", "id_customers"},
        {"orders.id_cust123", "cust1", "id_cust123"}, // at most two digits come off
        {"Customers.ID", "Customers", "ID"},
        {"", "", ""},
    };
    for (const auto& c : cases) {
        // A fresh combo with no parent for each case: splitting the key needs no database or form.
        TdbComboBox combo;
        combo.setdbForeignKey(c.fk);
        EXPECT_EQ(combo.dbGetTableName(), c.table) << c.fk;
        EXPECT_EQ(combo.dbForeignKeyShort(), c.column) << c.fk;
    }
}

// Template fields are read from the people table; index 0 is the empty item with id -1, and an
// index past the end also gives -1.
TEST_F(DbComboBox, ReloadShowsTemplatesCurrencyAndTheEmptyFirstItem) {
    useSqlite();
    createAndFill();
    combo->setdbForeignKey("orders.id_people2");
    combo->setdbField("{last_name}, {first_name}");
    combo->dbUpdate();
    EXPECT_EQ(shownTexts(*combo), QStringList({"", "Smith, John", "Adams, Mary", "Brown, Bob"}));
    EXPECT_EQ(storedTexts(*combo), shownTexts(*combo));
    EXPECT_EQ(combo->dbIndexToID(0), -1);
    EXPECT_EQ(combo->dbIndexToID(1), 1);
    EXPECT_EQ(combo->dbIndexToID(99), -1);

    combo->setCurrentIndex(0); // the empty item stands for no record
    EXPECT_EQ(combo->dbItemID(), -1);
    // sqlValue writes "NULL" for no record and the id as text otherwise, as the next checks show.
    EXPECT_EQ(combo->sqlValue(), "NULL");
    combo->setdbItemID(3);
    EXPECT_EQ(combo->currentText(), "Brown, Bob");
    EXPECT_EQ(combo->sqlValue(), "3");

    // With no empty first item Adams's NULL price shows as "", and 1234.5 shows as "$1,234.50"
    // under the pinned en_US formats; Brown moves from index 3 to index 2, yet id 3 stays
    // selected.
    combo->setdbField("price");
    combo->setFirstEmptyItem(false);
    combo->dbUpdate();
    EXPECT_EQ(shownTexts(*combo), QStringList({"$1,234.50", "", "$0.50"}));
    EXPECT_EQ(combo->dbItemID(), 3) << "the selected id survives the reload";
}

// score is a calculated field of the fixture schema, so it enters as "grade * 10 AS 'score'" and
// is not quoted as a column; the sort follows the template order.
TEST_F(DbComboBox, ReloadSortsByCalculatedFieldsAndFilters) {
    useSqlite();
    createAndFill();
    combo->setdbForeignKey("people");
    combo->setdbField("{score}: {last_name}");
    combo->setdbSort(true);
    combo->setdbFilter("grade < 3");
    EXPECT_EQ(combo->dbUpdateStatement(),
              R"(SELECT id, grade * 10 AS 'score',"people"."last_name" FROM "people" )"
              R"(WHERE grade < 3 ORDER BY "score","people"."last_name")");
    combo->dbUpdate();
    // The filter drops Smith (grade 3); Adams (grade 1) and Brown (grade 2) show as 10 and 20.
    EXPECT_EQ(shownTexts(*combo), QStringList({"", "10: Adams", "20: Brown"}));
}

TEST_F(DbComboBox, ReloadRunsTheSameStatementOnMariaDb) {
    useMySql();
    // An ASSERT inside useMySql only leaves that helper, so the test must check for a fatal
    // failure or a skip itself.
    if (HasFatalFailure() || IsSkipped())
        return;
    createAndFill();
    combo->setdbForeignKey("people.id");
    combo->setdbField("{score}: {last_name}, {first_name} {price}");
    combo->setdbSort(true);
    EXPECT_EQ(combo->dbUpdateStatement(),
              "SELECT id, grade * 10 AS 'score',`people`.`last_name`,`people`.`first_name`,"
              "`people`.`price` FROM `people` "
              "ORDER BY `score`,`people`.`last_name`,`people`.`first_name`,`people`.`price`");
    combo->dbUpdate();
    // Adams's NULL price leaves a trailing space; the sorted list puts Smith, id 1, at index 3.
    EXPECT_EQ(shownTexts(*combo), QStringList({"", "10: Adams, Mary ", "20: Brown, Bob $0.50",
                                               "30: Smith, John $1,234.50"}));
    EXPECT_EQ(combo->dbIndexToID(3), 1);
}

TEST_F(DbComboBox, ReloadKeepsTheSelectionByIdAndDropsADeletedRecord) {
    useSqlite();
    createAndFill();
    combo->setdbForeignKey("cities");
    combo->setdbField("name");
    // The default is a position in the list: position 1 is the first record after the empty item,
    // Berlin, id 10.
    combo->setdbDefaultID(1);
    combo->dbUpdate();
    EXPECT_EQ(combo->dbItemID(), 10) << "nothing was selected: the default position applies";

    combo->setdbItemID(12);
    ASSERT_TRUE(databaseSession().active().execute("INSERT INTO cities (id, name) VALUES "
                                                   "(9, 'Aachen')"));
    // Aachen sorts first and moves Bonn to another index; the selection follows id 12, not the
    // index.
    combo->setdbSort(true);
    combo->dbUpdate();
    EXPECT_EQ(combo->currentText(), "Bonn");

    ASSERT_TRUE(databaseSession().active().execute("DELETE FROM cities WHERE id=12"));
    combo->dbUpdate();
    EXPECT_EQ(combo->dbItemID(), -1) << "the default position must not stand in for the record";
    EXPECT_EQ(combo->currentIndex(), -1);
}

// The id comes from a column named id, and the text comes from the other column; without an id
// column every id is -1.
TEST_F(DbComboBox, ArbitraryStatementsTakeTextAndIdByColumn) {
    useSqlite();
    createAndFill();
    const struct {
        const char* sql;
        QStringList texts;
        QList<qint64> ids;
    } cases[] = {
        {"SELECT name, id FROM cities ORDER BY id",
         {"", "Berlin", "Bern", "Bonn"},
         {-1, 10, 11, 12}},
        {"SELECT id, name FROM cities WHERE id=11", {"", "Bern"}, {-1, 11}},
        {"SELECT name FROM cities WHERE id=10", {"", "Berlin"}, {-1, -1}},
        {"SELECT id FROM cities", {""}, {-1}},
        {"SELECT name FROM cities WHERE id=0", {}, {}},
    };
    for (const auto& c : cases) {
        combo->dbSQLExecute(c.sql);
        EXPECT_EQ(shownTexts(*combo), c.texts) << c.sql;
        EXPECT_EQ(storedTexts(*combo), c.texts) << c.sql;
        QList<qint64> ids;
        for (int i = 0; i < combo->count(); ++i)
            ids << combo->dbIndexToID(i);
        EXPECT_EQ(ids, c.ids) << c.sql;
    }
}

TEST_F(DbComboBox, EditsChangeShownAndStoredItemsAndNeverMoveToANeighbour) {
    useSqlite();
    createAndFill();
    combo->setdbForeignKey("cities");
    combo->setdbField("name");
    combo->dbUpdate();
    combo->setdbItemID(11);
    combo->dbEditRecord(11, "Bern (CH)");
    combo->dbAddRecord(13, "Bremen");
    EXPECT_EQ(combo->dbItemID(), 11);
    // Deleting the selected item clears the selection rather than picking the next item.
    combo->dbDeleteRecord(11);
    EXPECT_EQ(combo->dbItemID(), -1) << "deleting the selected item selects nothing";
    EXPECT_EQ(shownTexts(*combo), QStringList({"", "Berlin", "Bonn", "Bremen"}));
    EXPECT_EQ(storedTexts(*combo), shownTexts(*combo));
    combo->dbEditRecord(13, "Bremerhaven");
    EXPECT_EQ(storedTexts(*combo).last(), "Bremerhaven");

    // This combo has no form and no rows.
    TdbComboBox empty;
    empty.dbAddRecord(5, "first");
    EXPECT_EQ(empty.dbItemID(), -1) << "adding to an empty combo selects nothing";
    empty.Clear();
    EXPECT_EQ(empty.count(), 0);
    EXPECT_TRUE(empty.StoredItems().isEmpty());
}

TEST_F(DbComboBox, FailingReloadShowsTheSqlErrorBoxOwnedByTheForm) {
    useSqlite();
    createAndFill();
    combo->setdbForeignKey("cities");
    combo->setdbField("name");
    combo->setdbFilter("no_such_column = 1");
    // Scripted dialogs record each message box instead of showing it; answering No declines the
    // SQL display, so exactly one box is recorded.
    ScopedScriptedDialogs dialogs;
    dialogs->messageAnswers.enqueue(MbNo);
    combo->dbUpdate();
    ASSERT_EQ(dialogs->records.size(), 1);
    const auto& box = dialogs->records.first();
    EXPECT_EQ(box.caption, "Error");
    EXPECT_EQ(box.icon, MsgIcon::Error);
    EXPECT_EQ(box.buttons, MbYes | MbNo);
    EXPECT_EQ(box.owner, &form);
    EXPECT_TRUE(box.text.startsWith("Error message: \n"));
    EXPECT_TRUE(box.text.contains("no_such_column"));
    EXPECT_TRUE(box.text.endsWith("\n\nComponent: \nfrmOrder.cbPeople\n\n"
                                  "Display the SQL query for debugging?"))
        << box.text.toStdString();
    // A failed reload leaves no items.
    EXPECT_EQ(combo->count(), 0);
}

TEST_F(DbComboBox, FailingStatementShowsTheScriptBoxWithoutOwnerAndKeepsTheItems) {
    useSqlite();
    createAndFill();
    // These items and the selection of id 12 must outlast the failing statement below.
    combo->dbSQLExecute("SELECT id, name FROM cities");
    combo->setdbItemID(12);
    ScopedScriptedDialogs dialogs;
    dialogs->messageAnswers.enqueue(MbYes);
    combo->dbSQLExecute("SELECT nothing FROM nowhere");
    // Answering Yes adds a second box holding the failing statement itself.
    ASSERT_EQ(dialogs->records.size(), 2) << "Yes shows the statement";
    const auto& box = dialogs->records.first();
    // A failing dbSQLExecute names the script function in the text and has no owner, unlike the
    // failing reload above.
    EXPECT_EQ(box.owner, nullptr);
    EXPECT_TRUE(box.text.endsWith("\n\nComponent: \nfrmOrder.cbPeople\n\nScript:\n"
                                  "function dbSQLExecute\n\nDisplay the SQL query for debugging?"))
        << box.text.toStdString();
    EXPECT_EQ(dialogs->records[1].text, "SELECT nothing FROM nowhere");
    EXPECT_EQ(shownTexts(*combo), QStringList({"", "Berlin", "Bern", "Bonn"}));
    EXPECT_EQ(combo->dbItemID(), 12);

    // A script that handles the error suppresses the box.
    const SqlExceptionHook previous =
        setSqlExceptionHook([](QObject*, const QString&, const QString&) { return true; });
    combo->dbSQLExecute("SELECT nothing FROM nowhere");
    // The hook is global; putting the previous one back keeps it from reaching later tests.
    setSqlExceptionHook(previous);
    // No third box: the hook returned true.
    EXPECT_EQ(dialogs->records.size(), 2);
}

} // namespace
