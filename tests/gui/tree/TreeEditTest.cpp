// Adding, editing and deleting tree records from the tree's menu, through input boxes and
// through a project form, on a project loaded from forms.xml (SQLite).
#include "ProjectHarness.h"

#include "controls/TdbEdit.h"
#include "controls/TdbTreeView.h"
#include "controls/grid/GridModel.h"
#include "controls/tree/TreeRecordEditor.h"
#include "core/ScriptedDialogs.h"
#include "core/lang/Lang.h"

#include <QAction>
#include <QMenu>

#include <gtest/gtest.h>

using namespace orv;
using namespace orv::test;

namespace {

const QByteArray kTables = R"(
[cats]
-name=TEXT
_parent_id=INTEGER
[items]
-title=TEXT
>id_cats=cats
)";

const QByteArray kForms = R"(
<frmMain Caption="Main">
  <TdbTreeView Name="tvCats" dbForeignKey="cats" dbFieldParentID="parent_id"
               dbListFields="cats.name" FirstEmptyItem="True" AllowCreate="True"
               AllowEdit="True" AllowDelete="True"/>
  <TdbTreeView Name="tvForm" dbForeignKey="cats" dbFieldParentID="parent_id"
               dbListFields="cats.name" AllowCreate="True" AllowEdit="True" Form="frmCat"/>
</frmMain>
<frmItem Caption="Item">
  <TdbEdit Name="edTitle" dbTable="items" dbField="title"/>
  <TdbTreeView Name="tvCat" dbForeignKey="items.id_cats" dbFieldParentID="parent_id"
               dbListFields="cats.name"/>
  <TdbButton Name="btnSaveItem" dbActionType="adbSaveRecord" dbGeneralTable="items"
             dbListControls="edTitle,tvCat"/>
  <TdbButton Name="btnDelete" dbActionType="adbDelete" dbResultControl="tvCat"/>
</frmItem>
<frmCat Caption="Category">
  <TdbEdit Name="edName" dbTable="cats" dbField="name"/>
  <TdbButton Name="btnSave" dbActionType="adbSaveRecord" dbGeneralTable="cats"
             dbListControls="edName"/>
</frmCat>
)";

class TreeEdit : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(p.ok()) << p.error.toStdString();
        ASSERT_TRUE(p.db().execute(
            "INSERT INTO cats (id, name, parent_id) VALUES (1,'A',NULL),(2,'B',1),(3,'C',2),"
            "(4,'D',NULL)"));
        // Deletions in the order they happen.
        ASSERT_TRUE(p.db().execute("CREATE TABLE dellog (n INTEGER PRIMARY KEY, rid INTEGER)"));
        ASSERT_TRUE(p.db().execute("CREATE TRIGGER logdel AFTER DELETE ON cats BEGIN "
                                   "INSERT INTO dellog (rid) VALUES (old.id); END"));
        tree = p.control<TdbTreeView>("frmMain", "tvCats");
        formTree = p.control<TdbTreeView>("frmMain", "tvForm");
        ASSERT_TRUE(tree && formTree);
        recordActions().FillDictionaries(QStringLiteral("cats"));
    }
    QString names() const {
        QStringList out;
        for (int r = 0; r < tree->rowCount(); ++r)
            out << QString::number(tree->shape().level(r)) + tree->gridModel()->textAt(r, 0);
        return out.join(u' ');
    }

    ProjectHarness p{kForms, kTables};
    ScopedScriptedDialogs dialogs;
    TdbTreeView* tree = nullptr;
    TdbTreeView* formTree = nullptr;
};

// The menu shows its items by the tree's switches, each time it pops up.
TEST_F(TreeEdit, MenuItemsFollowTheSwitches) {
    auto visible = [&] {
        QStringList out;
        for (QAction* a : tree->editor().menu()->actions())
            if (a->isVisible())
                out << a->objectName();
        return out.join(u',');
    };
    EXPECT_EQ(visible(), "mniAddChildRecordTree,mniAddTopRecordTree,mniEditRecordTree,"
                         "mniDeleteRecordTree,mniSep25,mniFindTree");
    EXPECT_EQ(tree->editor().menu()->defaultAction()->objectName(), "mniAddChildRecordTree");
    tree->setAllowCreate(false);
    tree->setAllowEdit(false);
    EXPECT_EQ(visible(), "mniDeleteRecordTree,mniFindTree");
    tree->setAllowDelete(false);
    EXPECT_EQ(visible(), "mniFindTree");
}

// Input boxes: an empty answer or no usable selection changes nothing; a child goes under
// the selected record and is selected afterwards; a top record has no parent; an edit
// rewrites the first column's field.
TEST_F(TreeEdit, InputBoxesAddAndEdit) {
    ASSERT_EQ(names(), "0None 0A 1B 2C 0D");
    TreeRecordEditor& e = tree->editor();
    tree->setdbItemID(-1);
    e.addChild(); // nothing selected: no box
    tree->selectViewRow(0);
    e.addChild(); // the grey row: no box either
    EXPECT_TRUE(dialogs->records.isEmpty());

    tree->setdbItemID(2);
    dialogs->inputAnswers.enqueue(QString());
    e.addChild();
    ASSERT_EQ(dialogs->records.size(), 1);
    EXPECT_EQ(dialogs->records[0].caption, "Add child record");
    EXPECT_EQ(dialogs->records[0].text, "Enter value:");
    EXPECT_EQ(p.count("cats"), 4);

    dialogs->inputAnswers.enqueue(QStringLiteral("O'Brien"));
    e.addChild();
    EXPECT_EQ(p.value("SELECT parent_id FROM cats WHERE name='O''Brien'"), "2");
    EXPECT_EQ(names(), "0None 0A 1B 2C 2O'Brien 0D");
    EXPECT_EQ(tree->gridModel()->textAt(tree->currentViewRow(), 0), "O'Brien");

    dialogs->inputAnswers.enqueue(QStringLiteral("Top"));
    e.addTop();
    EXPECT_EQ(dialogs->records.last().caption, "Add top record");
    EXPECT_EQ(p.value("SELECT parent_id FROM cats WHERE name='Top'"), "NULL");

    tree->setdbItemID(4);
    dialogs->inputAnswers.enqueue(QString());
    e.editRecord();
    EXPECT_EQ(dialogs->records.last().caption, "Edit record");
    EXPECT_EQ(p.value("SELECT name FROM cats WHERE id=4"), "D");
    dialogs->inputAnswers.enqueue(QStringLiteral("Dee"));
    e.editRecord();
    EXPECT_EQ(p.value("SELECT name FROM cats WHERE id=4"), "Dee");
    EXPECT_EQ(tree->dbItemID(), 4);

    // Editing with nothing selected says so.
    tree->setdbItemID(-1);
    e.editRecord();
    EXPECT_EQ(dialogs->records.last().text, lang().Entry_to_edit_is_no_selected);
    EXPECT_EQ(dialogs->records.last().caption, lang().Info);
}

// Deleting record 1 deletes 3, then 2, then 1, and leaves nothing selected (1 had no
// parent); deleting 3 selects its parent 2. A No answer keeps everything.
TEST_F(TreeEdit, DeleteTakesTheDescendantsFirst) {
    TreeRecordEditor& e = tree->editor();
    tree->setdbItemID(-1);
    e.deleteSelected();
    EXPECT_EQ(dialogs->records.last().text, lang().Entry_to_be_deleted_is_not_selected);

    tree->setdbItemID(3);
    dialogs->messageAnswers.enqueue(MbNo);
    e.deleteSelected();
    EXPECT_EQ(p.count("cats"), 4);
    dialogs->messageAnswers.enqueue(MbYes);
    e.deleteSelected();
    EXPECT_EQ(tree->dbItemID(), 2);

    ASSERT_TRUE(p.db().execute("INSERT INTO cats (id, name, parent_id) VALUES (3,'C',2)"));
    ASSERT_TRUE(p.db().execute("DELETE FROM dellog"));
    recordActions().FillDictionaries(QStringLiteral("cats"));
    tree->setdbItemID(1);
    dialogs->messageAnswers.enqueue(MbYes);
    e.deleteSelected();
    EXPECT_EQ(p.value("SELECT group_concat(rid, ',') FROM (SELECT rid FROM dellog ORDER BY n)"),
              "3,2,1");
    EXPECT_EQ(names(), "0None 0D");
    EXPECT_EQ(tree->dbItemID(), -1);
    EXPECT_FALSE(tree->selectionModel()->hasSelection());
}

// The menu's find starts after the first cell of the second row (the grey row is skipped);
// once everything has been examined the next search starts at the second row again.
TEST_F(TreeEdit, FindFromTheMenu) {
    TreeRecordEditor& e = tree->editor();
    e.find();
    EXPECT_FALSE(e.findNext(QStringLiteral("a"), false)); // row 1 col 0 is the start
    EXPECT_TRUE(e.findNext(QStringLiteral("a"), false));
    EXPECT_EQ(tree->currentViewRow(), 1);
    EXPECT_FALSE(e.findNext(QStringLiteral("c"), true));
    EXPECT_TRUE(e.findNext(QStringLiteral("c"), false));
    EXPECT_EQ(tree->currentViewRow(), 3);
    e.endFind();
}

// Records that form a cycle below the deleted one are deleted once each, and the walk ends.
TEST_F(TreeEdit, DeleteRecordSurvivesACycle) {
    ASSERT_TRUE(p.db().execute("INSERT INTO cats (id, name, parent_id) VALUES (7,'X',8),"
                               "(8,'Y',7)"));
    tree->DeleteRecord(7);
    EXPECT_EQ(p.value("SELECT group_concat(rid, ',') FROM (SELECT rid FROM dellog ORDER BY n)"),
              "8,7");
}

// The form path: a child record is added through frmCat, whose save writes the parent id;
// the form knows it edits a tree node only while it is shown. Editing shows the record in the
// form, and the double click edits only when Form is set.
TEST_F(TreeEdit, FormPathSavesTheParentId) {
    TAForm* cat = p.form("frmCat");
    formTree->setdbItemID(2);
    p.modalSteps.push_back([&](TAForm& f) {
        EXPECT_EQ(&f, cat);
        EXPECT_EQ(f.dbAction(), "NewRecord");
        EXPECT_TRUE(f.IsTreeViewForm());
        EXPECT_EQ(f.ParentIDTreeView(), 2);
        EXPECT_EQ(f.ParentIDFieldTreeView(), "parent_id");
        EXPECT_EQ(f.calledForm(), &p.mainForm());
        p.control<TdbEdit>("frmCat", "edName")->setText(QStringLiteral("Kitten"));
        p.click("frmCat", "btnSave");
    });
    formTree->editor().addChild();
    ASSERT_EQ(p.shown.size(), 1u);
    EXPECT_FALSE(cat->IsTreeViewForm());
    EXPECT_EQ(p.value("SELECT parent_id FROM cats WHERE name='Kitten'"), "2");
    // The save refreshed the trees of the table.
    EXPECT_EQ(names(), "0None 0A 1B 2C 2Kitten 0D");

    p.modalSteps.push_back([&](TAForm& f) {
        EXPECT_EQ(f.ParentIDTreeView(), -1);
        p.control<TdbEdit>("frmCat", "edName")->setText(QStringLiteral("Root"));
        p.click("frmCat", "btnSave");
    });
    formTree->editor().addTop();
    EXPECT_EQ(p.value("SELECT parent_id FROM cats WHERE name='Root'"), "NULL");

    formTree->setdbItemID(4);
    p.modalSteps.push_back([&](TAForm& f) {
        EXPECT_EQ(f.dbAction(), "ShowRecord");
        EXPECT_EQ(f.calledForm(), &p.mainForm());
        auto* edit = p.control<TdbEdit>("frmCat", "edName");
        EXPECT_EQ(edit->text(), "D");
        edit->setText(QStringLiteral("Dogs"));
        p.click("frmCat", "btnSave");
    });
    EXPECT_TRUE(formTree->editOnDoubleClick());
    EXPECT_EQ(p.value("SELECT name FROM cats WHERE id=4"), "Dogs");
    EXPECT_EQ(formTree->dbItemID(), 4);
    EXPECT_FALSE(tree->editOnDoubleClick()); // no Form: the grid's own double click
    EXPECT_EQ(p.shown.size(), 3u);
}

// A tree on a record form chooses a record of its table: showing the item selects its
// category with everything else collapsed, saving writes the chosen node's id, and a delete
// button aimed at the tree deletes the chosen node through the tree.
TEST_F(TreeEdit, TreeOnARecordForm) {
    ASSERT_TRUE(p.db().execute("INSERT INTO items (id, title, id_cats) VALUES (1, 'pen', 4)"));
    auto* cat = p.control<TdbTreeView>("frmItem", "tvCat");
    EXPECT_EQ(cat->dbGetTableName(), "cats");
    EXPECT_EQ(cat->dbForeignKeyShort(), "id_cats");
    p.modalSteps.push_back([&](TAForm&) {
        EXPECT_EQ(cat->dbItemID(), 4);
        QList<bool> hidden;
        for (int r = 0; r < cat->rowCount(); ++r)
            hidden << cat->isRowHidden(r);
        EXPECT_EQ(hidden, (QList<bool>{false, true, true, false})); // A collapsed, D shown
        cat->setdbItemID(2); // a hidden row: its ancestors open
        EXPECT_FALSE(cat->isRowHidden(1));
        p.click("frmItem", "btnSaveItem");
    });
    recordActions().ShowRecord(p.form("frmItem"), QStringLiteral("items"), 1);
    EXPECT_EQ(p.value("SELECT id_cats FROM items WHERE id=1"), "2");

    cat->setdbItemID(4);
    dialogs->messageAnswers.enqueue(MbYes);
    p.click("frmItem", "btnDelete");
    EXPECT_EQ(p.value("SELECT group_concat(rid, ',') FROM (SELECT rid FROM dellog ORDER BY n)"),
              "4");
    EXPECT_EQ(cat->rowCount(), 3);
}

} // namespace
