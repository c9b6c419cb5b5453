// Event routing: dbOn* procedures with their values and write-back, the runtime's own work
// after the call, and events a script assigns itself.
#include "HostFixture.h"

#include "controls/TdbButton.h"
#include "controls/TdbDateTimePicker.h"
#include "controls/TdbEdit.h"
#include "controls/TdbMonthCalendar.h"
#include "controls/TdbStringGridEx.h"
#include "db/DatabaseSession.h"
#include "db/SqlErrorBox.h"
#include "db/SqliteConnection.h"
#include "script/host/GridCellDelegate.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QLineEdit>
#include <QStandardItemModel>
#include <QTest>

using namespace orv;
using namespace orv::test;

namespace {

class EventRoutingTest : public HostFixture {
protected:
    // Parents the control to the form and names it, which lets a script reach it as Form1.<name>.
    template <class T> T* add(const QString& name) {
        auto* w = new T(form.get());
        w->setObjectName(name);
        w->show();
        return w;
    }
    // A search button whose clicks are counted (no record actions are wired in these tests).
    TdbButton* searchButton(int* clicks) {
        auto* b = add<TdbButton>(QStringLiteral("btnSearch"));
        b->setdbActionType(vcl::TActionDbType::adbSearch);
        QObject::connect(b, &QAbstractButton::clicked, b, [clicks] { ++*clicks; });
        return b;
    }
    // A grid over a 3 x 2 editable model.
    TdbStringGridEx* grid(const QString& name) {
        auto* g = add<TdbStringGridEx>(name);
        auto* model = new QStandardItemModel(3, 2, g);
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 2; ++c)
                model->setItem(r, c, new QStandardItem(QStringLiteral("r%1c%2").arg(r).arg(c)));
        g->setModel(model);
        g->setCurrentIndex(model->index(0, 0));
        return g;
    }
};

} // namespace

// Assigning OnEnter in the script replaces Edit1's dbOnEnter routing, so DbEnter runs only for
// Edit2, which keeps its dbOn procedure.
TEST_F(EventRoutingTest, ScriptAssignedEventReplacesTheDbOnRouting) {
    auto* edit = add<TdbEdit>(QStringLiteral("Edit1"));
    auto* other = add<TdbEdit>(QStringLiteral("Edit2"));
    edit->setdbOnEnter(QStringLiteral("DbEnter"));
    other->setdbOnEnter(QStringLiteral("DbEnter"));
    writeScript(QStringLiteral(R"(
var Log: string;
procedure DbEnter(Sender: TObject); begin Log := Log + 'db:' + TdbEdit(Sender).Name + ';'; end;
procedure MyEnter(Sender: TObject); begin Log := Log + 'mine;'; end;
begin
  Form1.Edit1.OnEnter := 'MyEnter';
end.
)"));
    ASSERT_TRUE(run());
    form->show();
    // The FocusIn event is sent straight to each edit, so both get it in turn without real focus
    // moving between them.
    QFocusEvent in(QEvent::FocusIn, Qt::TabFocusReason);
    QApplication::sendEvent(edit, &in);
    QApplication::sendEvent(other, &in);
    EXPECT_EQ(log(), QStringLiteral("mine;db:Edit2;"));
}

// In a numbers-only edit a letter reaches KeyPress as character 0, while digits arrive as
// themselves ('5' is 53, '1' is 49). Changing Key to '7' changes what is typed.
TEST_F(EventRoutingTest, NumbersOnlyEditPassesCharacterZeroForALetter) {
    auto* edit = add<TdbEdit>(QStringLiteral("Edit1"));
    edit->setNumbersOnly(true);
    edit->setdbOnKeyPress(QStringLiteral("KeyPress"));
    writeScript(QStringLiteral(R"(
var Log: string;
procedure KeyPress(Sender: TObject; var Key: string);
begin
  Log := Log + IntToStr(Ord(Key[1])) + ';';
  if Key = '5' then Key := '7';
end;
begin end.
)"));
    ASSERT_TRUE(run());
    QTest::keyClick(edit, Qt::Key_A, Qt::NoModifier);
    QTest::keyClick(edit, Qt::Key_5, Qt::NoModifier);
    QTest::keyClick(edit, Qt::Key_1, Qt::NoModifier);
    EXPECT_EQ(log(), QStringLiteral("0;53;49;"));
    EXPECT_EQ(edit->text(), QStringLiteral("71")); // the letter typed nothing, 5 became 7
}

// Key 40 is the down arrow. Setting it to 0 keeps the grid from acting on it, while Ctrl (17) and
// End (35) still reach the grid, and Ctrl+End moves to row 2.
TEST_F(EventRoutingTest, GridKeyDownSettingKeyToZeroStopsTheGridsOwnHandling) {
    auto* g = grid(QStringLiteral("Grid1"));
    g->setdbOnKeyDown(QStringLiteral("GridKey"));
    writeScript(QStringLiteral(R"(
var Log: string;
procedure GridKey(Sender: TObject; var Key: Integer; Shift, Alt, Ctrl: Boolean);
begin
  Log := Log + IntToStr(Key) + ';';
  if Key = 40 then Key := 0;
end;
begin end.
)"));
    ASSERT_TRUE(run());
    form->show();
    g->setFocus();
    QTest::keyClick(g, Qt::Key_Down);
    EXPECT_EQ(g->currentIndex().row(), 0); // the down arrow never reached the grid
    QTest::keyClick(g, Qt::Key_End, Qt::ControlModifier);
    EXPECT_EQ(log(), QStringLiteral("40;17;35;")); // Ctrl goes down first
    EXPECT_EQ(g->currentIndex().row(), 2);         // other keys still move
}

// The button name is matched without regard to case. Down and Up each click the search button,
// while Right and a letter do not.
TEST_F(EventRoutingTest, ArrowKeysInAGridRunItsIncrementalSearchOtherKeysDoNot) {
    int clicks = 0;
    searchButton(&clicks);
    auto* g = grid(QStringLiteral("Grid1"));
    g->setdbIncremSearch(QStringLiteral("BTNSEARCH")); // found without regard to case
    run(); // no script: the runtime's own work still happens
    QTest::keyClick(g, Qt::Key_Down);
    QTest::keyClick(g, Qt::Key_Up);
    EXPECT_EQ(clicks, 2);
    QTest::keyClick(g, Qt::Key_Right);
    QTest::keyClick(g, Qt::Key_A);
    EXPECT_EQ(clicks, 2);
}

// Only the first two text changes click: one while the button is an adbSearch action and one while
// it is adbSQL. The adbSaveRecord action and an unknown control name give no click.
TEST_F(EventRoutingTest, IncrementalSearchOnlyClicksSearchAndSqlButtons) {
    int clicks = 0;
    TdbButton* button = searchButton(&clicks);
    auto* edit = add<TdbEdit>(QStringLiteral("Edit1"));
    edit->setdbIncremSearch(QStringLiteral("btnSearch"));
    run();
    edit->setText(QStringLiteral("a"));
    button->setdbActionType(vcl::TActionDbType::adbSQL);
    edit->setText(QStringLiteral("ab"));
    button->setdbActionType(vcl::TActionDbType::adbSaveRecord);
    edit->setText(QStringLiteral("abc"));
    edit->setdbIncremSearch(QStringLiteral("noSuchControl"));
    edit->setText(QStringLiteral("abcd"));
    EXPECT_EQ(clicks, 2);
}

// Both values reach the procedure with ACol 1 and ARow 1; the refused "bad" never reaches the
// model, while "good" does.
TEST_F(EventRoutingTest, EditAcceptRefusedByTheScriptIsNotStored) {
    auto* g = grid(QStringLiteral("Grid1"));
    g->setdbOnEditAccept(QStringLiteral("Accept"));
    writeScript(QStringLiteral(R"(
var Log: string;
procedure Accept(Sender: TObject; ACol, ARow: Integer; Value: string; var Accept: Boolean);
begin
  Log := Log + IntToStr(ACol) + ',' + IntToStr(ARow) + '=' + Value + ';';
  Accept := Value <> 'bad';
end;
begin end.
)"));
    ASSERT_TRUE(run());
    auto* delegate = host::GridCellDelegate::of(g);
    QStyleOptionViewItem option;
    for (const QString& typed : {QStringLiteral("bad"), QStringLiteral("good")}) {
        const QModelIndex cell = g->model()->index(1, 1);
        std::unique_ptr<QWidget> editor(delegate->createEditor(g->viewport(), option, cell));
        ASSERT_TRUE(editor);
        // The editor is filled from the model before the typed text replaces it, in the same order
        // a real edit would follow.
        delegate->setEditorData(editor.get(), cell);
        qobject_cast<QLineEdit*>(editor.get())->setText(typed);
        delegate->setModelData(editor.get(), g->model(), cell);
    }
    EXPECT_EQ(log(), QStringLiteral("1,1=bad;1,1=good;"));
    EXPECT_EQ(g->model()->index(1, 1).data().toString(), QStringLiteral("good"));
}

// Only a form with a dbOnClose procedure has its action passed in and then cleared; frmPlain keeps
// its action.
TEST_F(EventRoutingTest, CloseProcedureSeesTheActionThenTheActionIsCleared) {
    TAForm other;
    other.setObjectName(QStringLiteral("frmOther"));
    other.setdbOnClose(QStringLiteral("OtherClose"));
    TAForm plain;
    plain.setObjectName(QStringLiteral("frmPlain"));
    writeScript(QStringLiteral(R"(
var Log: string;
procedure OtherClose(Sender: TObject; Action: string); begin Log := Log + 'close:' + Action; end;
begin end.
)"));
    ASSERT_TRUE(run({&other, &plain}));
    other.setdbAction(QStringLiteral("adbShowForm"));
    plain.setdbAction(QStringLiteral("adbShowForm"));
    other.show();
    plain.show();
    other.close();
    plain.close();
    EXPECT_EQ(log(), QStringLiteral("close:adbShowForm"));
    EXPECT_EQ(other.dbAction(), QString());
    EXPECT_EQ(plain.dbAction(), QStringLiteral("adbShowForm")); // no procedure: kept
}

TEST_F(EventRoutingTest, ShowProcedureReadsTheActionAndFocusGoesToTheFirstControl) {
    auto* first = add<TdbEdit>(QStringLiteral("Edit1"));
    add<TdbEdit>(QStringLiteral("Edit2"));
    form->setdbOnShow(QStringLiteral("FormShow"));
    form->setdbAction(QStringLiteral("Start"));
    writeScript(QStringLiteral(R"(
var Log: string;
procedure FormShow(Sender: TObject; Action: string); begin Log := 'show:' + Action; end;
begin end.
)"));
    ASSERT_TRUE(run());
    form->show();
    // Processing pending events lets the show handler run and focus settle on Edit1, the first
    // control added.
    QApplication::processEvents();
    EXPECT_EQ(log(), QStringLiteral("show:Start"));
    EXPECT_EQ(form->focusWidget(), first);
}

// With no script written, run() reports false, yet the form can still be shown.
TEST_F(EventRoutingTest, FormWithoutFocusableControlsShowsWithoutError) {
    ASSERT_FALSE(run());
    form->show();
    EXPECT_TRUE(form->isVisible());
}

// While the calendar popup is shown, date changes do not search. Hiding the popup clicks once, and
// a change made while it is closed clicks again.
TEST_F(EventRoutingTest, PickerSearchesOnCloseUpNotOnEveryChangeWhileDroppedDown) {
    int clicks = 0;
    searchButton(&clicks);
    auto* picker = add<TdbDateTimePicker>(QStringLiteral("dtFrom"));
    picker->setdbIncremSearch(QStringLiteral("btnSearch"));
    ASSERT_TRUE(picker->calendarPopup());
    run();
    form->show();
    QCalendarWidget* calendar = picker->calendarWidget();
    ASSERT_TRUE(calendar);
    QWidget* popup = calendar->window();
    ASSERT_NE(popup, form.get());
    popup->show(); // dropped down
    picker->setDate(picker->date().addDays(1));
    picker->setDate(picker->date().addDays(1));
    EXPECT_EQ(clicks, 0);
    popup->hide(); // closed up
    EXPECT_EQ(clicks, 1);
    picker->setDate(picker->date().addDays(1)); // typed while closed: searches
    EXPECT_EQ(clicks, 2);
}

TEST_F(EventRoutingTest, OnSqlExceptionReturningTrueSuppressesTheErrorBox) {
    auto* edit = add<TdbEdit>(QStringLiteral("Edit1"));
    writeScript(QStringLiteral(R"(
var Log: string;
function OnSQLException(Sender: TObject; Msg: string; SQL: string): Boolean;
begin
  Log := Log + Msg + '|' + SQL + ';';
  Result := Pos('quiet', Msg) > 0;
end;
begin end.
)"));
    ASSERT_TRUE(run());
    // The queued MbNo answers the error box's question about showing the SQL text, so only the
    // error box itself is recorded.
    dialogs->messageAnswers.enqueue(MbNo); // no SQL text window
    // The handler returns True for "quiet failure", so no dialog is recorded; "loud failure"
    // returns False and shows one box captioned Error.
    ShowSqlError(form.get(), edit, QStringLiteral("quiet failure"), QStringLiteral("SELECT 1"));
    EXPECT_TRUE(dialogs->records.isEmpty());
    ShowSqlError(form.get(), edit, QStringLiteral("loud failure"), QStringLiteral("SELECT 2"));
    ASSERT_EQ(dialogs->records.size(), 1);
    EXPECT_EQ(dialogs->records.first().caption, QStringLiteral("Error"));
    EXPECT_EQ(log(), QStringLiteral("quiet failure|SELECT 1;loud failure|SELECT 2;"));
}

TEST_F(EventRoutingTest, ScriptCreatesAButtonAtRunTimeWithParentPositionAndOnClick) {
    writeScript(QStringLiteral(R"(
var Log: string; B: TdbButton;
procedure Clicked(Sender: TObject); begin Log := Log + 'clicked:' + TdbButton(Sender).Caption; end;
begin
  B := TdbButton.Create(Form1);
  B.Name := 'btnRuntime';
  B.Parent := Form1;
  B.Left := 10; B.Top := 20; B.Width := 90; B.Height := 25;
  B.Caption := 'Go';
  B.OnClick := 'Clicked';
end.
)"));
    ASSERT_TRUE(run());
    auto* b = form->findChild<TdbButton*>(QStringLiteral("btnRuntime"));
    ASSERT_TRUE(b);
    EXPECT_EQ(b->geometry(), QRect(10, 20, 90, 25));
    EXPECT_FALSE(b->isHidden());
    b->click();
    EXPECT_EQ(log(), QStringLiteral("clicked:Go"));
}

// An UPDATE through SQLExecute gives an empty value, so "[]". A SELECT gives the first value,
// which is 1 + 10 = 11. Both failures reach OnSQLException, but only the one answered False shows
// a box, and that box's text names SQLExecute.
TEST_F(EventRoutingTest, SqlExecuteOfAnUpdateIsEmptyAndAFailureGoesToOnSqlException) {
    SqliteConnection& db = databaseSession().sqlite();
    ASSERT_TRUE(db.open(dir.path() + QStringLiteral("/sqlite.db"), false));
    ASSERT_TRUE(db.execute(QStringLiteral("CREATE TABLE t (id INTEGER PRIMARY KEY, a INTEGER)")));
    ASSERT_TRUE(db.execute(QStringLiteral("INSERT INTO t (a) VALUES (1), (2)")));
    writeScript(QStringLiteral(R"(
var Log: string; Quiet: Boolean;
function OnSQLException(Sender: TObject; Msg: string; SQL: string): Boolean;
begin
  Log := Log + 'exception:' + SQL + ';';
  Result := Quiet;
end;
begin
  Log := '[' + VarToStr(SQLExecute('UPDATE t SET a = a + 10')) + '];';
  Log := Log + VarToStr(SQLExecute('SELECT a FROM t ORDER BY id')) + ';';
  Quiet := True;
  SQLExecute('SELECT nothing FROM missing');
  Quiet := False;
  SQLExecute('SELECT nothing FROM missing2');
end.
)"));
    dialogs->messageAnswers.enqueue(MbNo); // no SQL text window
    ASSERT_TRUE(run());
    db.close();
    EXPECT_EQ(log(), QStringLiteral("[];11;exception:SELECT nothing FROM missing;"
                                    "exception:SELECT nothing FROM missing2;"));
    ASSERT_EQ(dialogs->records.size(), 1); // only the one the script did not handle
    EXPECT_EQ(dialogs->records.first().caption, QStringLiteral("Error"));
    EXPECT_TRUE(dialogs->records.first().text.contains(QStringLiteral("SQLExecute")));
}

TEST_F(EventRoutingTest, WebAddressInAnEditShowsAsALinkAndBackAfterward) {
    auto* edit = add<TdbEdit>(QStringLiteral("Edit1"));
    run();
    const QFont plain = edit->font();
    edit->setText(QStringLiteral("https://example.org"));
    EXPECT_TRUE(edit->font().underline());
    EXPECT_EQ(edit->cursor().shape(), Qt::PointingHandCursor);
    EXPECT_FALSE(edit->isModified());
    edit->setText(QStringLiteral("example.org"));
    EXPECT_FALSE(edit->font().underline());
    EXPECT_EQ(edit->font().bold(), plain.bold());
    EXPECT_NE(edit->cursor().shape(), Qt::PointingHandCursor);
}

TEST_F(EventRoutingTest, MonthInfoProcedureMarksBoldDays) {
    auto* calendar = add<TdbMonthCalendar>(QStringLiteral("Cal1"));
    // The page is set before the script runs, so no procedure is there to be called for it yet.
    calendar->setCurrentPage(2026, 2);
    writeScript(QStringLiteral(R"(
var Log: string;
procedure MonthInfo(Sender: TObject; Month: Integer; var MonthBoldInfo: Integer);
begin
  Log := Log + IntToStr(Month) + ';';
  Form1.Cal1.BoldDays([1, 14], MonthBoldInfo);
end;
begin
  Form1.Cal1.OnGetMonthInfo := 'MonthInfo';
end.
)"));
    ASSERT_TRUE(run());
    calendar->setCurrentPage(2026, 3);
    // Month 2 is logged when the script assigns OnGetMonthInfo, and month 3 when the page changes.
    // Days 1 and 14 of March come out bold, while day 2 does not.
    EXPECT_EQ(log(), QStringLiteral("2;3;"));
    EXPECT_EQ(calendar->dateTextFormat(QDate(2026, 3, 14)).fontWeight(), QFont::Bold);
    EXPECT_EQ(calendar->dateTextFormat(QDate(2026, 3, 1)).fontWeight(), QFont::Bold);
    EXPECT_NE(calendar->dateTextFormat(QDate(2026, 3, 2)).fontWeight(), QFont::Bold);
}
