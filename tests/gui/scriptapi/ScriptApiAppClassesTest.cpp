// The application classes and interface functions with real widgets (offscreen): Screen and
// its forms, Application.SettingsFile, menu items, the file dialog, message-box flags,
// clipboard, window lookup and interface texts.
#include "ScriptApiFixture.h"

#include "core/lang/Lang.h"
#include "forms/TAForm.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMenuBar>

namespace orv::test {
namespace {

class ScriptApiApp : public ScriptApiFixture {};

TEST_F(ScriptApiApp, ScreenListsTheProjectFormsAndApplicationKnowsTheSettingsFile) {
    // One live TAForm is what makes Screen.FormCount 1 and Forms[0] non-nil in the expected texts.
    TAForm form;
    form.setObjectName("frmOrders");
    form.setWindowTitle("Orders");
    // Application.SettingsFile is built in this folder; only its file name is compared.
    appState().SettingsFolder = withTrailingSeparator(dir.path());
    const Run r = run(R"(
begin
  ShowMessage(IntToStr(Screen.FormCount) + ' ' + BoolToStr(Screen.Forms[0] <> nil, True));
  ShowMessage((Screen.Width > 0) and (Screen.PixelsPerInch > 0) and (Screen.WorkAreaHeight > 0));
  Screen.Cursor := -11;
  Screen.Cursor := 0;
  ShowMessage(ExtractFileName(Application.SettingsFile));
  ShowMessage(Application.HelpContents);
  Application.ProcessMessages;
end.)");
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    // ShowMessage of a Boolean shows "True", and HelpContents shows "0".
    EXPECT_EQ(r.shown, QStringList({"1 True", "True", "settings.ini", "0"}));
    // The cursor was set and then reset to 0, which must leave no override cursor behind.
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST_F(ScriptApiApp, MenuItemsClickAndChange) {
    QMenuBar bar;
    QMenu* file = bar.addMenu("File");
    QAction* open = file->addAction("Open");
    int clicks = 0;
    QObject::connect(open, &QAction::triggered, [&clicks] { ++clicks; });
    // Exposes the existing menu bar to the script as MainMenu1. Items[0] is then the File menu,
    // and its Count is its one action.
    registry->addVariable("MainMenu1", "TMainMenu",
                          registry->findClass("TMainMenu")->wrap(&bar, nullptr, false));
    // item[0] and item.Items[0] both reach the Open action. Click fires triggered once, and the
    // Enabled and Caption changes land on the QAction.
    const Run r = run(R"(
var item: TMenuItem;
begin
  item := MainMenu1.Items[0];
  ShowMessage(item.Caption + ' ' + IntToStr(item.Count));
  item[0].Click;
  item.Items[0].Enabled := False;
  item.Items[0].Caption := 'Open...';
end.)");
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    EXPECT_EQ(r.shown, QStringList({"File 1"}));
    EXPECT_EQ(clicks, 1);
    EXPECT_FALSE(open->isEnabled());
    EXPECT_EQ(open->text(), "Open...");
}

// The first Execute gets a path and returns True. The second gets no answer, which counts as
// cancel and returns False.
TEST_F(ScriptApiApp, OpenDialogPassesFilterAndReturnsTheChoice) {
    (*boxes)->fileAnswers.enqueue(QString("/data/a.csv"));
    (*boxes)->fileAnswers.enqueue(std::nullopt);
    const Run r = run(R"(
var d: TOpenDialog;
begin
  d := TOpenDialog.Create(nil);
  d.Filter := 'CSV files|*.csv|All|*.*';
  d.Title := 'Import';
  ShowMessage(d.Execute);
  ShowMessage(d.FileName + ' ' + IntToStr(d.Files.Count));
  ShowMessage(d.Execute);
  d.Free;
end.)");
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    // After the first Execute, Files holds just the chosen path.
    EXPECT_EQ(r.shown, QStringList({"True", "/data/a.csv 1", "False"}));
}

TEST_F(ScriptApiApp, MessageBoxFlagsAndAnswers) {
    struct Case {
        int flags;
        int buttons;
        MsgIcon icon;
        MsgButton answer;
        int result;
    };
    // Each case gives the MessageBox flags, the buttons and icon the recorded box must have, the
    // button the scripted dialog presses, and the number MessageBox must return.
    const Case cases[] = {
        {0x00, MbOk, MsgIcon::None, MbOk, 1},                             // MB_OK -> IDOK
        {0x24, MbYes | MbNo, MsgIcon::Question, MbNo, 7},                 // IDNO
        {0x33, MbYes | MbNo | MbCancel, MsgIcon::Warning, MbCancel, 2},   // IDCANCEL
        {0x12, MbAbort | MbRetry | MbIgnore, MsgIcon::Error, MbRetry, 4}, // IDRETRY
        {0x41, MbOk | MbCancel, MsgIcon::Information, MbOk, 1},
    };
    for (const Case& k : cases) {
        (*boxes)->records.clear();
        (*boxes)->messageAnswers.enqueue(k.answer);
        const Run r =
            run(QString("begin ShowMessage(MessageBox('Text', 'Title', %1)); end.").arg(k.flags));
        ASSERT_TRUE(r.ok) << r.error.toStdString();
        ASSERT_GE((*boxes)->records.size(), 1);
        EXPECT_EQ((*boxes)->records[0].buttons, k.buttons) << k.flags;
        EXPECT_EQ((*boxes)->records[0].icon, k.icon) << k.flags;
        EXPECT_EQ((*boxes)->records[0].caption, "Title");
        // The box is recorded before the ShowMessage of the result, so the result is the last
        // shown text.
        EXPECT_EQ(r.shown.last(), QString::number(k.result)) << k.flags;
    }
}

TEST_F(ScriptApiApp, ClipboardWindowsEnvironmentAndInterfaceTexts) {
    // Shown so that FindWindow can find it by its title.
    QWidget window;
    window.setWindowTitle("Orvanta test window");
    window.show();
    qputenv("ORV_SCRIPTAPI_TEST_VAR", "value 1");
    // Translate changes the process-wide language table, so the old text is saved here and put
    // back at the end. The change made under the lowercase name must be visible under the
    // capitalised one.
    const QString before = lang().GetFieldByName("Please_select_record_in_grid");
    const Run r = run(R"(
begin
  ClipboardSet('copied text');
  ShowMessage(ClipboardGet);
  ShowMessage(FindWindow('0', 'Orvanta test window') <> 0);
  ShowMessage(FindWindow('', 'no such window'));
  ShowMessage(SetWindowPos(0, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOSIZE or SWP_NOMOVE));
  ShowMessage(GetEnvironmentVariable('ORV_SCRIPTAPI_TEST_VAR'));
  ShowMessage(GetEnvironmentVariable('ORV_SCRIPTAPI_UNSET_VAR') = '');
  ShowMessage(ParamCount >= 0);
  ShowMessage(GetUserName <> '');
  ShowMessage(ChangeKeyboardLayout(LANG_ENGLISH));
  Translate('please_select_record_in_grid', 'Bitte einen Datensatz wählen');
end.)");
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    // In script order: clipboard text, window found, 0 for the missing window, SetWindowPos False,
    // the variable's value, unset variable empty, ParamCount, a non-empty user name, and
    // ChangeKeyboardLayout False.
    EXPECT_EQ(r.shown, QStringList({"copied text", "True", "0", "False", "value 1", "True", "True",
                                    "True", "False"}));
    EXPECT_EQ(lang().GetFieldByName("Please_select_record_in_grid"),
              "Bitte einen Datensatz wählen");
    lang().SetFieldByName("Please_select_record_in_grid", before);
}

} // namespace
} // namespace orv::test
