// The grid's row and column members and its editing, row-move, load and footer events through
// real scripts on the grid's own model.
#include "../host/HostFixture.h"

#include "controls/GridFooterBar.h"
#include "controls/TdbStringGridEx.h"
#include "controls/grid/GridModel.h"
#include "controls/gridedit/GridEditHooks.h"
#include "controls/gridedit/GridEditor.h"
#include "controls/gridedit/GridInputLine.h"
#include "db/Connection.h"
#include "db/DatabaseSession.h"
#include "db/Schema.h"
#include "db/SqliteConnection.h"
#include "script/host/GridCellDelegate.h"

#include <QLineEdit>
#include <QMenu>
#include <QTest>

using namespace orv;
using namespace orv::test;

namespace {

class GridScriptTest : public HostFixture {
protected:
    // The name must be Grid1 because the scripts reach the grid as Form1.Grid1, and it has to be
    // shown before a script runs against it.
    TdbStringGridEx* addGrid() {
        auto* g = new TdbStringGridEx(form.get());
        g->setObjectName(QStringLiteral("Grid1"));
        g->setGeometry(0, 0, 380, 250);
        g->appendTextColumns(3); // two text columns and the key column
        g->show();
        return g;
    }
    // Reads column c of every row in the model's current order, so inserts, child rows and moves
    // show up as a reordered list; a grid with no rows gives an empty list.
    QStringList column(TdbStringGridEx* g, int c) const {
        QStringList out;
        for (int r = 0; r < g->rowCount(); ++r)
            out << g->gridModel()->textAt(r, c);
        return out;
    }
};

// Row trace: AddRow gives row 0 ('a', ID 10). AddRow(2) adds rows 1 and 2 and returns 2, which
// also becomes LastAddedRow. InsertRow(1) then DeleteRow(2) leaves a, ins, c. The crLast child
// goes straight under row 0 and the crFirst child goes in front of it, giving five rows.
TEST_F(GridScriptTest, RowMembersWorkOnTheGridsOwnRows) {
    TdbStringGridEx* g = addGrid();
    writeScript(QStringLiteral(R"(
var Log: string;
var r: Integer;
begin
  r := Form1.Grid1.AddRow;
  Form1.Grid1.Cells[0, r] := 'a';
  Form1.Grid1.Row[r].ID := 10;
  r := Form1.Grid1.AddRow(2);
  Form1.Grid1.Cells[0, r] := 'c';
  Log := IntToStr(r) + ',' + IntToStr(Form1.Grid1.LastAddedRow) + ';';
  Form1.Grid1.InsertRow(1);
  Form1.Grid1.Cells[0, 1] := 'ins';
  Form1.Grid1.DeleteRow(2);
  Form1.Grid1.AddChildRow(0, crLast);
  Form1.Grid1.Cells[0, Form1.Grid1.LastAddedRow] := 'child2';
  Form1.Grid1.AddChildRow(0, crFirst);
  Form1.Grid1.Cells[0, Form1.Grid1.LastAddedRow] := 'child1';
  Form1.Grid1.dbPopupMenu.Items[0].Enabled := False;
  Log := Log + IntToStr(Form1.Grid1.RowCount) + ';' + IntToStr(Form1.Grid1.dbIndexToID(0)) + ';';
  try
    Form1.Grid1.DeleteRow(99);
  except
    Log := Log + 'out of range;';
  end;
end.
)"));
    ASSERT_TRUE(run()) << log().toStdString();
    // The 10 comes from dbIndexToID(0), which reads the ID the script gave row 0. A DeleteRow past
    // the last row raises an error that the script can catch.
    EXPECT_EQ(log(), QStringLiteral("2,2;5;10;out of range;"));
    EXPECT_EQ(column(g, 0), QStringList({"a", "child1", "child2", "ins", "c"}));
    // Both child rows sit one level under 'a', while the inserted row stays at the top level.
    EXPECT_EQ(g->gridModel()->rowLevel(1), 1);
    EXPECT_EQ(g->gridModel()->rowLevel(2), 1);
    EXPECT_EQ(g->gridModel()->rowLevel(3), 0);
    // Disabling the popup item from the script reaches the QAction that backs it.
    EXPECT_FALSE(g->dbPopupMenu()->actions()[0]->isEnabled());
}

// Column trace: the key column stays last. The check box column makes 4 columns. Add places the
// new column at index 3, in front of the key, making 5. Delete(1) brings the count back to 4.
// Deleting the key raises an error, and Clear empties the columns but keeps both rows.
TEST_F(GridScriptTest, ColumnMembersAndFooterValue) {
    TdbStringGridEx* g = addGrid();
    writeScript(QStringLiteral(R"(
var Log: string;
var c: TNxCustomColumn;
begin
  Form1.Grid1.RowCount := 2;
  Form1.Grid1.Cells[1, 0] := 'x';
  c := Form1.Grid1.Columns.InsertCheckBoxColumn(0);
  Form1.Grid1.Cells[0, 1] := 'True';
  Log := IntToStr(Form1.Grid1.Columns.Count) + ';' + Form1.Grid1.Cells[2, 0] + ';';
  Form1.Grid1.Columns.Add(c);
  Log := Log + IntToStr(Form1.Grid1.Columns.LastAdded.Index) + ';';
  Form1.Grid1.Columns.Delete(1);
  Form1.Grid1.Columns[0].Footer.FormulaValue := 2.5;
  Log := Log + FloatToStr(Form1.Grid1.Columns[0].Footer.FormulaValue) + ';';
  Log := Log + IntToStr(Form1.Grid1.Columns.Count) + ';';
  try
    Form1.Grid1.Columns.Delete(Form1.Grid1.Columns.Count - 1);
  except
    Log := Log + 'key stays;';
  end;
  Form1.Grid1.Columns.Clear;
  Log := Log + IntToStr(Form1.Grid1.Columns.Count) + ';' + IntToStr(Form1.Grid1.RowCount);
end.
)"));
    // FloatToStr follows the runtime's format settings, so the C locale pins the decimal point and
    // the log reads "2.5".
    FormatSettings saved = formatSettings();
    formatSettings() = FormatSettings::forLocale(QLocale::c());
    const bool ran = run();
    // The settings are restored before the ASSERT, because an ASSERT failure returns at once and
    // would otherwise carry the C locale into later tests.
    formatSettings() = saved;
    ASSERT_TRUE(ran) << log().toStdString();
    // 4 columns with the key; the check box column shifted "x" to column 2; Add appended at 3.
    EXPECT_EQ(log(), QStringLiteral("4;x;3;2.5;4;key stays;0;2"));
    // Columns.Clear empties the model's columns as well as the script's view of them.
    EXPECT_EQ(g->gridModel()->columnCount(), 0);
}

TEST_F(GridScriptTest, EditingEventsRunBeforeTheGridsOwnWork) {
    QDir data(dir.path()); // the project folder
    {
        QFile ini(data.path() + QStringLiteral("/tables.ini"));
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
        ini.write("[notes]\n_body=TEXT\n");
    }
    // The field types are loaded from the ini file written above; loading an empty path at the end
    // of the test undoes this.
    LoadFieldTypes(data.path() + QStringLiteral("/tables.ini"));
    ASSERT_TRUE(databaseSession().sqlite().open(data.path() + QStringLiteral("/t.db"), false));
    ASSERT_TRUE(databaseSession().sqlite().execute(
        QStringLiteral("CREATE TABLE notes (id INTEGER PRIMARY KEY, body TEXT)")));
    ASSERT_TRUE(databaseSession().sqlite().execute(
        QStringLiteral("INSERT INTO notes VALUES (1, 'one'), (2, 'two')")));

    auto* g = new TdbStringGridEx(form.get());
    g->setObjectName(QStringLiteral("Grid1"));
    g->setGeometry(0, 0, 380, 250);
    g->setdbGeneralTable(QStringLiteral("notes"));
    g->setdbListFields(QStringLiteral("notes.body"));
    g->setdbSortField(QStringLiteral("notes.id"));
    g->setdbSortAsc(true);
    g->setAllowCreate(true);
    g->setAllowEdit(true);
    // goRowMoving is what lets moveRowByUser run, and goFooter makes the footer bar that is
    // clicked at the end.
    g->setOptions(g->options() | int(vcl::TGridOption::goRowMoving) |
                  int(vcl::TGridOption::goFooter));
    // Each handler name is the event property with its "dbOn" prefix dropped, so "dbOnRowMove"
    // becomes "RowMove", which matches a procedure in the script.
    for (const char* e :
         {"dbOnInputAccept", "dbOnEditAccept", "dbOnApplyEditText", "dbOnRowMove",
          "dbOnAfterRowMove", "dbOnLoadProgress", "dbOnFooterClick", "dbOnInputSelectCell"})
        g->setProperty(e, QString::fromLatin1(e).mid(4));
    form->show();
    writeScript(QStringLiteral(R"(
var Log: string;
var Inputs: Integer;
procedure InputAccept(Sender: TObject; var Accept: Boolean);
begin Log := Log + 'input;'; Inputs := Inputs + 1; Accept := Inputs > 1; end;
procedure InputSelectCell(Sender: TObject; ACol: Integer); begin Log := Log + 'cell' + IntToStr(ACol) + ';'; end;
procedure EditAccept(Sender: TObject; ACol, ARow: Integer; Value: string; var Accept: Boolean);
begin Accept := Value <> 'bad'; end;
procedure ApplyEditText(Sender: TObject; ACol, ARow: Integer; var Value: string);
begin Value := UpperCase(Value); end;
procedure RowMove(Sender: TObject; FromPos, ToPos: Integer; var Accept: Boolean);
begin Log := Log + 'move' + IntToStr(FromPos) + '>' + IntToStr(ToPos) + ';'; Accept := ToPos <> 0; end;
procedure AfterRowMove(Sender: TObject; FromPos, ToPos: Integer); begin Log := Log + 'moved;'; end;
procedure LoadProgress(Sender: TObject; ACol, ARow: Integer); begin Log := Log + 'load' + IntToStr(ARow) + ';'; end;
procedure FooterClick(Sender: TObject; ACol: Integer); begin Log := Log + 'footer' + IntToStr(ACol) + ';'; end;
begin end.
)"));
    ASSERT_TRUE(run());
    // The edit hooks are reset to their defaults so that the grid's editing path runs as built.
    gridEditHooks() = GridEditHooks{};
    // The load reports its progress once, with ARow 2 for the two stored rows.
    g->dbExecute();
    EXPECT_EQ(log(), QStringLiteral("load2;"));
    g->gridEditor()->syncSwitches();

    // New-record line: the script refuses once, then lets the insert run.
    auto* line = qobject_cast<QLineEdit*>(g->gridEditor()->inputLine()->editorAt(0));
    ASSERT_TRUE(line);
    QFocusEvent in(QEvent::FocusIn, Qt::TabFocusReason);
    QApplication::sendEvent(line, &in);
    line->setText(QStringLiteral("three"));
    QTest::keyClick(line, Qt::Key_Return); // refused by the script
    QTest::keyClick(line, Qt::Key_Return);
    // Focus on the input line reports column 0. The first Return is refused because Inputs is 1.
    // The second Return is accepted, so the insert reloads the grid and reports 3 rows.
    EXPECT_EQ(log(), QStringLiteral("load2;cell0;input;input;load3;"));

    // Edits: refused by the script writes nothing; accepted ones arrive upper-cased.
    auto* delegate = host::GridCellDelegate::of(g);
    for (const QString& typed : {QStringLiteral("bad"), QStringLiteral("fine")}) {
        // The current row is reset to record 1 before each edit, because the cell index is taken
        // from the current row.
        g->setdbItemID(1);
        const QModelIndex cell = g->model()->index(g->currentIndex().row(), 0);
        std::unique_ptr<QWidget> editor(delegate->createEditor(g->viewport(), {}, cell));
        ASSERT_TRUE(editor);
        qobject_cast<QLineEdit*>(editor.get())->setText(typed);
        // setModelData first asks EditAccept, then passes the value through ApplyEditText. "bad"
        // is refused and written nowhere, while "fine" is stored as FINE in record 1.
        delegate->setModelData(editor.get(), g->model(), cell);
    }
    auto rs =
        databaseSession().sqlite().query(QStringLiteral("SELECT body FROM notes ORDER BY id"));
    QStringList bodies;
    while (rs && rs->next())
        bodies << rs->value(0).toText();
    EXPECT_EQ(bodies, QStringList({"FINE", "two", "three"}));

    // Row moves: refused to the top, allowed elsewhere.
    const QString before = log();
    // The script refuses a move whose ToPos is 0, so the call returns false and AfterRowMove does
    // not run.
    EXPECT_FALSE(g->moveRowByUser(2, 0));
    // This move is accepted and the AfterRowMove handler runs, so the row at index 0 (FINE) ends
    // up at index 2.
    EXPECT_TRUE(g->moveRowByUser(0, 2));
    EXPECT_EQ(g->gridModel()->textAt(2, 0), QStringLiteral("FINE"));
    EXPECT_EQ(log().mid(before.size()), QStringLiteral("move2>0;move0>2;moved;"));

    // A click on the footer row names the column under it.
    auto* footer = g->findChild<GridFooterBar*>();
    ASSERT_TRUE(footer && footer->isVisible());
    // x = 5 falls inside the first column of the footer, so FooterClick receives ACol 0.
    QTest::mouseClick(footer, Qt::LeftButton, {}, QPoint(5, footer->height() / 2));
    EXPECT_TRUE(log().endsWith(QStringLiteral("footer0;")));
    // Closing the database and emptying the field types keeps this table out of tests that run
    // later in the same process.
    databaseSession().closeAll();
    LoadFieldTypes(QString());
}

} // namespace
