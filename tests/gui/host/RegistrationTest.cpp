// What scripts reach: forms by name with their components, designer properties, the familiar
// control members, grid cells, and freed controls.
#include "HostFixture.h"

#include "controls/TdbButton.h"
#include "controls/TdbCheckBox.h"
#include "controls/TdbEdit.h"
#include "controls/TdbEditCount.h"
#include "controls/TdbPanel.h"
#include "controls/TdbStringGridEx.h"
#include "script/host/GridCellDelegate.h"

#include <QStandardItemModel>

using namespace orv;
using namespace orv::test;

namespace {

class RegistrationTest : public HostFixture {
protected:
    // Creates a control of type T under parent, or under the fixture's form when parent is null,
    // and names it so the script can reach it.
    template <class T> T* add(const QString& name, QWidget* parent = nullptr) {
        auto* w = new T(parent ? parent : form.get());
        w->setObjectName(name);
        return w;
    }
};

} // namespace

TEST_F(RegistrationTest, DesignerPropertiesAndFamiliarMembersReadAndWrite) {
    auto* panel = add<TdbPanel>(QStringLiteral("Panel1"));
    auto* edit = add<TdbEdit>(QStringLiteral("Edit1"), panel);
    edit->setdbTable(QStringLiteral("orders"));
    edit->setGeometry(5, 6, 70, 21);
    auto* check = add<TdbCheckBox>(QStringLiteral("Check1"));
    // Left and Top come from setGeometry, and Parent is the panel. FindComponent('EDIT1') must
    // find Edit1 despite the different case.
    writeScript(QStringLiteral(R"(
var Log: string;
begin
  Log := Form1.Edit1.dbTable + ';' + IntToStr(Form1.Edit1.Left) + ',' + IntToStr(Form1.Edit1.Top)
    + ';' + Form1.Edit1.Parent.Name + ';' + Form1.Edit1.ClassName + ';';
  Form1.Edit1.dbField := 'total';
  Form1.Edit1.Text := 'abc';
  Form1.Edit1.Width := 120;
  Form1.Edit1.Font.Style := [fsBold, fsItalic];
  Form1.Edit1.Hint := 'tip';
  Form1.Edit1.Enabled := False;
  Form1.Check1.State := 2;
  Log := Log + IntToStr(Form1.ComponentCount) + ';' + Form1.FindComponent('EDIT1').Name;
end.
)"));
    ASSERT_TRUE(run());
    // Panel1, Check1, Edit1 and the main form's MediaPlayer.
    EXPECT_EQ(log(), QStringLiteral("orders;5,6;Panel1;TdbEdit;4;Edit1"));
    EXPECT_EQ(edit->dbField(), QStringLiteral("total"));
    EXPECT_EQ(edit->text(), QStringLiteral("abc"));
    EXPECT_EQ(edit->width(), 120);
    EXPECT_TRUE(edit->font().bold());
    EXPECT_TRUE(edit->font().italic());
    // The script's Hint is shown as the widget's tool tip.
    EXPECT_EQ(edit->toolTip(), QStringLiteral("tip"));
    EXPECT_FALSE(edit->isEnabled());
    EXPECT_EQ(check->state(), vcl::TCheckBoxState::cbGrayed); // an enum written as a number
}

TEST_F(RegistrationTest, GridCellsTextAndCellLook) {
    auto* grid = add<TdbStringGridEx>(QStringLiteral("Grid1"));
    auto* model = new QStandardItemModel(2, 2, grid);
    model->setItem(0, 0, new QStandardItem(QStringLiteral("a")));
    model->setItem(1, 1, new QStandardItem(QStringLiteral("42")));
    grid->setModel(model);
    // Cells and Cell take column first, then row: Cell[1, 1] is 42, so the log shows 43, and
    // Cells[1, 0] writes model row 0, column 1. Column 5 lies outside the two columns and must
    // raise.
    writeScript(QStringLiteral(R"(
var Log: string;
begin
  Log := Form1.Grid1.Cells[0, 0] + ';' + IntToStr(Form1.Grid1.Cell[1, 1].AsInteger + 1) + ';'
    + IntToStr(Form1.Grid1.RowCount) + ';' + IntToStr(Form1.Grid1.Columns.Count);
  Form1.Grid1.Cells[1, 0] := 'set';
  Form1.Grid1.Cell[1, 1].Color := $00FF00;
  Form1.Grid1.Cell[1, 1].TextColor := $0000FF;
  try
    Form1.Grid1.Cells[5, 0] := 'x';
  except
    Log := Log + ';out of range';
  end;
end.
)"));
    ASSERT_TRUE(run());
    EXPECT_EQ(log(), QStringLiteral("a;43;2;2;out of range"));
    EXPECT_EQ(model->item(0, 1)->text(), QStringLiteral("set"));
    const host::CellLook look = host::GridCellDelegate::of(grid)->look(1, 1);
    EXPECT_EQ(look.color, 0x00FF00);
    EXPECT_EQ(look.textColor, 0x0000FF);
}

TEST_F(RegistrationTest, FreedControlRaisesInsteadOfCrashing) {
    add<TdbButton>(QStringLiteral("Button1"));
    // After Free, the script variable still refers to the destroyed button; writing Caption must
    // raise a script exception, and the widget must be gone from the form.
    writeScript(QStringLiteral(R"(
var Log: string; B: TdbButton;
begin
  B := Form1.Button1;
  B.Free;
  try
    B.Caption := 'x';
  except
    Log := 'freed';
  end;
end.
)"));
    ASSERT_TRUE(run());
    EXPECT_EQ(log(), QStringLiteral("freed"));
    EXPECT_FALSE(form->findChild<TdbButton*>(QStringLiteral("Button1")));
}

TEST_F(RegistrationTest, ScriptRenamingAnEventPropertyChangesTheRoutingAtOnce) {
    auto* edit = add<TdbEdit>(QStringLiteral("Edit1"));
    edit->setdbOnChange(QStringLiteral("First"));
    // First handles the first change and switches dbOnChange to Second, so the two following
    // changes run Second, giving 122.
    writeScript(QStringLiteral(R"(
var Log: string;
procedure First(Sender: TObject); begin Log := Log + '1'; Form1.Edit1.dbOnChange := 'Second'; end;
procedure Second(Sender: TObject); begin Log := Log + '2'; end;
begin end.
)"));
    ASSERT_TRUE(run());
    edit->setText(QStringLiteral("a"));
    edit->setText(QStringLiteral("ab"));
    edit->setText(QStringLiteral("abc"));
    EXPECT_EQ(log(), QStringLiteral("122"));
}

TEST_F(RegistrationTest, ScreenFormsKeepTheirOwnClass) {
    add<TdbEdit>(QStringLiteral("Edit1"));
    writeScript(QStringLiteral(R"(
var Log: string; i: Integer;
begin
  for i := 0 to Screen.FormCount - 1 do
    if Screen.Forms[i].Name = 'Form1' then
      Log := Screen.Forms[i].ClassName + ';' + Screen.Forms[i].FindComponent('Edit1').Name;
end.
)"));
    ASSERT_TRUE(run());
    // The form's own class (with its components as members), not the bare TAForm.
    EXPECT_EQ(log(), QStringLiteral("TForm1;Edit1"));
}

TEST_F(RegistrationTest, ButtonStatementIsReadOnlyAndCounterEditTakesAReadingOrder) {
    auto* button = add<TdbButton>(QStringLiteral("Button1"));
    button->setdbGetSqlStatement(QStringLiteral("SELECT 1"));
    auto* counter = add<TdbEditCount>(QStringLiteral("Count1"));
    // Reading dbGetSqlStatement works, but writing it must raise and leave SELECT 1 in place.
    // BiDiMode reads 0, then 1 after bdRightToLeft, then 3 after bdRightToLeftReadingOnly.
    writeScript(QStringLiteral(R"(
var Log: string;
begin
  Log := Form1.Button1.dbGetSqlStatement + ';' + IntToStr(Form1.Count1.BiDiMode);
  try
    Form1.Button1.dbGetSqlStatement := 'DROP TABLE x';
  except
    Log := Log + ';read-only';
  end;
  Form1.Count1.BiDiMode := bdRightToLeft;
  Log := Log + ';' + IntToStr(Form1.Count1.BiDiMode);
  Form1.Count1.BiDiMode := bdRightToLeftReadingOnly;
  Log := Log + ';' + IntToStr(Form1.Count1.BiDiMode);
end.
)"));
    ASSERT_TRUE(run());
    EXPECT_EQ(log(), QStringLiteral("SELECT 1;0;read-only;1;3"));
    EXPECT_EQ(button->dbGetSqlStatement(), QStringLiteral("SELECT 1"));
    EXPECT_EQ(counter->layoutDirection(), Qt::LeftToRight); // reading order only
}
