// The picture and file controls seen from a project script: Clear, LoadFromDatabase and
// LoadPicture of a stored picture, TdbImage.LoadPicture, ClearEx and the edit's buttons, and
// the routed events followed by the controls' own reaction.
#include "PictureTestSupport.h"
#include "ProjectHarness.h"
#include "controls/TdbFileToDatabase.h"
#include "controls/TdbImage.h"
#include "controls/TdbImageDataBase.h"
#include "controls/pictures/PictureButtonBar.h"
#include "core/AppState.h"
#include "core/ScriptedDialogs.h"
#include "script/engine/ValueOps.h"
#include "script/host/EventRouter.h"
#include "script/host/ScriptHost.h"

#include <QAction>
#include <QApplication>
#include <QEnterEvent>
#include <QMenu>

#include <gtest/gtest.h>

using namespace orv;
using namespace orv::test;

namespace {

// `people` gets an IMAGE field and `docs` a FILE field. The insert below shows that an IMAGE field
// has a companion `photo_filename` column.
const QByteArray kTables = "[people]\n_photo=IMAGE\n[docs]\n_contract=FILE\n";

// `imgStore` routes mouse enter to the script procedure `ImgEnter`, and `fStore` routes left
// clicks to `FileLeft`; `imgPlain` is bound to no table.
const QByteArray kForms = R"xml(
<frmMain Caption="Main">
  <TdbImageDataBase Name="imgStore" dbTable="people" dbField="photo" Width="120" Height="90"
                    dbOnMouseEnter="ImgEnter"/>
  <TdbImage Name="imgPlain" Width="50" Height="50"/>
  <TdbFileToDatabase Name="fStore" dbTable="docs" dbField="contract"
                     dbOnLeftButtonClick="FileLeft"/>
</frmMain>
)xml";

class PictureScript : public ::testing::Test {
protected:
    // Writes the script and runs its main block over the harness's main form.
    bool run(ProjectHarness& p, const QString& text) {
        // `projectFolder()` is joined without a separator, so it ends in one. The script must sit
        // at Script/script.pas inside it.
        QDir(p.projectFolder()).mkpath(QStringLiteral("Script"));
        if (!writeFile(p.projectFolder() + QStringLiteral("Script/script.pas"), text.toUtf8()))
            return false;
        // Each run builds a new host, replacing any earlier one; `TearDown` drops it after the
        // test body.
        host = std::make_unique<ScriptHost>();
        host->installBridge();
        // The main form is attached so that events named in the form file, such as
        // `dbOnMouseEnter`, reach the script's procedures.
        host::EventRouter::instance().attachForm(&p.mainForm());
        ScriptHostContext c;
        c.mainForm = &p.mainForm();
        return host->RunScript(c);
    }
    QString log() const {
        // Reads the script's global `Log` after the run, as a string.
        return script::toString(host->program()->globalValue(QStringLiteral("Log")));
    }
    void TearDown() override { host.reset(); }

    ScopedScriptedDialogs dialogs;
    std::unique_ptr<ScriptHost> host;
};

TEST_F(PictureScript, MembersOfThePictureAndFileControls) {
    ProjectHarness p(kForms, kTables);
    ASSERT_TRUE(p.ok()) << p.error.toStdString();
    // This is the only row in `people`, which the script loads by id 1 together with its name
    // 'me.gif'.
    ASSERT_TRUE(p.db().execute(
        QStringLiteral("INSERT INTO people (photo, photo_filename) VALUES (:b, 'me.gif')"),
        {{QStringLiteral("b"), gifBytes()}}));
    const QString png = p.projectFolder() + QStringLiteral("blue.png");
    ASSERT_TRUE(writeFile(png, pictureBytes("PNG", Qt::blue, {7, 7})));
    auto* file = p.control<TdbFileToDatabase>("frmMain", "fStore");
    // `fStore` is given a name and id 3 so that `ClearEx` has something to clear; the log then
    // shows -1.
    file->setText(QStringLiteral("a.txt"));
    file->setdbFileName(QStringLiteral("a.txt"));
    file->setdbID(3);

    // Each script step appends to `Log`: a successful load, refusal of an unknown field, an empty
    // name after `Clear`, the bare file name after `LoadPicture`, a disabled right button after
    // `ClearEx`, and the id.
    ASSERT_TRUE(run(p, QStringLiteral(R"(
var Log: string;
begin
  if frmMain.imgStore.LoadFromDatabase('people', 'photo', 1) then
    Log := Log + 'loaded ' + frmMain.imgStore.dbFileName + ';';
  if not frmMain.imgStore.LoadFromDatabase('people', 'nofield', 1) then
    Log := Log + 'refused;';
  frmMain.imgStore.Clear;
  Log := Log + 'cleared[' + frmMain.imgStore.dbFileName + '];';
  frmMain.imgStore.LoadPicture('%1');
  Log := Log + 'picture ' + frmMain.imgStore.dbFileName + ';';
  frmMain.imgPlain.LoadPicture('%1');
  frmMain.fStore.ClearEx;
  if not frmMain.fStore.RightButton.Enabled then Log := Log + 'off;';
  frmMain.fStore.LeftButton.Hint := 'Pick';
  Log := Log + IntToStr(frmMain.fStore.dbID) + ';';
end.
)")
                           .arg(png)))
        << (dialogs->records.isEmpty() ? "" : dialogs->records[0].text.toStdString());
    EXPECT_EQ(log(), QStringLiteral("loaded me.gif;refused;cleared[];picture blue.png;off;-1;"));
    auto* image = p.control<TdbImageDataBase>("frmMain", "imgStore");
    // The 7 x 7 PNG replaced the stored GIF and marks the control changed.
    EXPECT_EQ(image->picture().size(), QSize(7, 7));
    EXPECT_TRUE(image->dbImageIsChanged());
    EXPECT_EQ(p.control<TdbImage>("frmMain", "imgPlain")->picture().size(), QSize(7, 7));
    EXPECT_TRUE(file->text().isEmpty());
    // Setting `Hint` on `LeftButton` from the script sets the tooltip of the left button's action.
    EXPECT_EQ(file->leftButtonAction()->toolTip(), QStringLiteral("Pick"));
}

TEST_F(PictureScript, RoutedEventsThenTheControlsOwnReaction) {
    ProjectHarness p(kForms, kTables);
    ASSERT_TRUE(p.ok()) << p.error.toStdString();
    ASSERT_TRUE(run(p, QStringLiteral(R"(
var Log: string;
procedure ImgEnter(Sender: TObject); begin Log := Log + 'enter;'; end;
procedure FileLeft(Sender: TObject); begin Log := Log + 'left;'; end;
begin
end.
)")));
    p.mainForm().resize(300, 200);
    p.mainForm().show();
    auto* image = p.control<TdbImageDataBase>("frmMain", "imgStore");
    // The enter event is sent straight to the control. It runs `ImgEnter` and also shows the
    // control's own button bar.
    QEnterEvent enter(QPointF(10, 10), QPointF(10, 10), QPointF(10, 10));
    QApplication::sendEvent(image, &enter);
    EXPECT_TRUE(image->buttonBar() && image->buttonBar()->isVisible());

    auto* file = p.control<TdbFileToDatabase>("frmMain", "fStore");
    // Triggering the left button runs `FileLeft` first and then opens the control's open-file
    // dialog, which is the one recorded.
    file->leftButtonAction()->trigger();
    EXPECT_EQ(log(), QStringLiteral("enter;left;"));
    ASSERT_EQ(dialogs->records.size(), 1);
    EXPECT_EQ(dialogs->records[0].kind, QStringLiteral("open"));
    file->rightButtonAction()->trigger(); // no script procedure: the menu opens all the same
    EXPECT_TRUE(file->fileMenu()->isVisible());
    // The menu is hidden so it does not stay open after the test.
    file->fileMenu()->hide();
}

} // namespace
