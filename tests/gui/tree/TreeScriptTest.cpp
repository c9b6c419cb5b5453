// The tree members called from a real script: node navigation, child counts, expansion with
// its event, MoveRow, AddChildRow and the reload through dbUpdate.
#include "HostFixture.h"

#include "controls/TdbTreeView.h"
#include "controls/grid/GridModel.h"
#include "controls/tree/TreeDelegate.h"
#include "db/CreateTableBuilder.h"
#include "db/DatabaseSession.h"
#include "db/Schema.h"
#include "script/host/GridCellDelegate.h"

#include <QFile>

using namespace orv;
using namespace orv::test;

namespace {

// Opens a SQLite database in the fixture's folder with a cats table of five records and puts an
// unloaded tree on the form; each script loads it itself through dbUpdate.
class TreeScript : public HostFixture {
protected:
    void SetUp() override {
        HostFixture::SetUp();
        // Field types come from a copy of the test tables.ini; they are loaded before the create
        // statements are built from the same file.
        const QString tables = dir.path() + QStringLiteral("/tables.ini");
        ASSERT_TRUE(QFile::copy(QStringLiteral(ORV_TEST_DATA "/tables.ini"), tables));
        LoadFieldTypes(tables);
        // Identifiers in generated statements are quoted with double quotes, matching the SQLite
        // engine opened next.
        appState().SqlQuote = QStringLiteral("\"");
        ASSERT_TRUE(databaseSession().sqlite().open(dir.path() + QStringLiteral("/t.db"), false));
        Connection& db = databaseSession().active();
        for (const QString& sql : BuildCreateTableStatements(tables, DbEngine::Sqlite))
            ASSERT_TRUE(db.execute(sql));
        // A, B under A, C under B, D under A, E.
        ASSERT_TRUE(db.execute("INSERT INTO cats (id, name, parent_id) VALUES (1,'A',NULL),"
                               "(2,'B',1),(3,'C',2),(4,'D',1),(5,'E',NULL)"));
        // Named Tree1 so the script reaches it as Form1.Tree1; the form is its Qt parent and
        // deletes it.
        tree = new TdbTreeView(form.get());
        tree->setObjectName(QStringLiteral("Tree1"));
        tree->setdbForeignKey(QStringLiteral("cats"));
        tree->setdbFieldParentID(QStringLiteral("parent_id"));
        tree->setdbListFields(QStringLiteral("cats.name"));
        // The script's TreeExpanded procedure is called on expansion and logs the row, which gives
        // the "expanded 0" entry.
        tree->setdbOnExpand(QStringLiteral("TreeExpanded"));
    }
    // The databases are closed after the host fixture is torn down, and LoadFieldTypes is called
    // with an empty path in place of the copied file.
    void TearDown() override {
        HostFixture::TearDown();
        databaseSession().closeAll();
        LoadFieldTypes(QString());
    }
    TdbTreeView* tree = nullptr;
};

TEST_F(TreeScript, NavigationCountsExpansionAndMoves) {
    // After dbUpdate the rows are A, B, C, D, E at levels 0, 1, 2, 1, 0. GetChildCount(0) with no
    // flag gives 3 (B, C and D), and with False gives 2 (B and D). MoveRow(4, 1) puts E at row 1
    // one level under A, which pushes B to row 2. Rows added by AddChildRow have id -1.
    writeScript(QStringLiteral(R"(
var Log: string;
procedure Add(s: string); begin Log := Log + s + ';'; end;
procedure TreeExpanded(Sender: TObject; ARow: Integer); begin Add('expanded ' + IntToStr(ARow)); end;
var T: TdbTreeView;
begin
  T := Form1.Tree1;
  T.dbUpdate;
  Add(IntToStr(T.RowCount));
  Add(IntToStr(T.GetLevel(0)) + IntToStr(T.GetLevel(1)) + IntToStr(T.GetLevel(2)) +
      IntToStr(T.GetLevel(3)) + IntToStr(T.GetLevel(4)));
  Add('parent ' + IntToStr(T.GetParent(2)) + ' ' + IntToStr(T.GetParent(0)));
  Add('children ' + IntToStr(T.GetFirstChild(0)) + ' ' + IntToStr(T.GetLastChild(0)) + ' ' +
      IntToStr(T.GetFirstChild(2)));
  Add('siblings ' + IntToStr(T.GetNextSibling(1)) + ' ' + IntToStr(T.GetPrevSibling(3)) + ' ' +
      IntToStr(T.GetNextSibling(3)) + ' ' + IntToStr(T.GetNextSibling(0)));
  Add('count ' + IntToStr(T.GetChildCount(0)) + ' ' + IntToStr(T.GetChildCount(0, False)) + ' ' +
      IntToStr(T.GetChildCount(2, True)));
  if T.HasChildren(1) and not T.HasChildren(2) then Add('has');
  Add('id ' + IntToStr(T.dbIndexToID(3)));
  T.Expanded[0] := False;
  if not T.Expanded[0] and not T.RowVisible[1] and not T.RowVisible[2] and T.RowVisible[4] then
    Add('collapsed');
  T.Expanded[0] := True;
  if T.RowVisible[2] then Add('shown');
  T.MoveRow(4, 1);
  Add('moved ' + IntToStr(T.dbIndexToID(1)) + ' ' + IntToStr(T.GetLevel(1)) + ' ' +
      IntToStr(T.GetParent(1)) + ' ' + IntToStr(T.dbIndexToID(2)));
  T.AddChildRow(1, crLast);
  Add('child ' + IntToStr(T.RowCount) + ' ' + IntToStr(T.GetParent(2)) + ' ' +
      IntToStr(T.GetLevel(2)) + ' ' + IntToStr(T.dbIndexToID(2)) + ' ' + IntToStr(T.LastAddedRow));
  T.AddChildRow(0, crFirst);
  Add('first ' + IntToStr(T.GetFirstChild(0)) + ' ' + IntToStr(T.dbIndexToID(1)));
  T.DeleteRecord(2);
  T.dbUpdate;
  Add('reloaded ' + IntToStr(T.RowCount));
end.
)"));
    // On failure the text of the first dialog, usually the script error, is printed.
    ASSERT_TRUE(run()) << dialogs->records.value(0).text.toStdString();
    EXPECT_EQ(log(), QStringLiteral("5;01210;parent 1 -1;children 1 3 -1;siblings 3 1 -1 4;"
                                    "count 3 2 0;has;id 4;collapsed;expanded 0;shown;"
                                    "moved 5 1 0 2;child 6 1 2 -1 2;first 1 -1;reloaded 3;"));

    // The script host's cell-look delegate stands in front of the tree's own drawing and
    // passes it through: a row one level down is one indentation step wider.
    QAbstractItemDelegate* d = tree->itemDelegate();
    EXPECT_TRUE(qobject_cast<host::GridCellDelegate*>(d));
    QStyleOptionViewItem option;
    option.initFrom(tree);
    const int top = d->sizeHint(option, tree->gridModel()->index(0, 0)).width();   // A
    const int child = d->sizeHint(option, tree->gridModel()->index(1, 0)).width(); // D
    // The 4-pixel allowance leaves room for rounding in the width hints; the step itself is
    // TreeDelegate::kIndent.
    EXPECT_GE(child - top, TreeDelegate::kIndent - 4);
}

} // namespace
