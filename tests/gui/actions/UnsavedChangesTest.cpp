// Closing a record form whose controls hold changes that were not saved: the user's own
// closing asks Save / Discard / Cancel; buttons, scripts and headless runs close without it.
#include "ProjectHarness.h"
#include "controls/TdbCheckBox.h"
#include "controls/TdbEdit.h"
#include "core/ScriptedDialogs.h"

#include <gtest/gtest.h>

using namespace orv;
using namespace orv::test;

namespace {

const QByteArray kTables = "[items]\n-name=TEXT\n_done=BOOLEAN\n";

const QByteArray kForms = R"(
<frmMain Caption="Main"/>
<frmItem Caption="Item">
  <TdbEdit Name="edName" dbTable="items" dbField="name"/>
  <TdbCheckBox Name="chkDone" dbTable="items" dbField="done"/>
  <TdbButton Name="btnSave" dbActionType="adbSaveRecord" dbGeneralTable="items"
             dbListControls="edName,chkDone" dbCheckNotNull="True"
             dbCloseFormAfterSave="True"/>
</frmItem>
)";

} // namespace

TEST(UnsavedChanges, ClosingTheWindowAsksAndEachAnswerDoesWhatItSays) {
    ProjectHarness p(kForms, kTables);
    ASSERT_TRUE(p.ok()) << p.error.toStdString();
    TAForm* form = p.form(QStringLiteral("frmItem"));
    auto* name = p.control<TdbEdit>("frmItem", "edName");
    auto* save = p.control<TdbButton>("frmItem", "btnSave");
    ASSERT_TRUE(form && name && save);
    ScopedScriptedDialogs dialogs;
    form->show();
    EXPECT_FALSE(form->hasUnsavedChanges());
    EXPECT_TRUE(form->confirmCloseWithChanges());
    EXPECT_TRUE(dialogs->records.isEmpty()) << "nothing changed: nothing to ask";

    name->setText(QStringLiteral("Nails"));
    ASSERT_TRUE(form->hasUnsavedChanges());
    dialogs->messageAnswers.enqueue(MbCancel);
    EXPECT_FALSE(form->confirmCloseWithChanges());
    ASSERT_EQ(dialogs->records.size(), 1);
    EXPECT_EQ(dialogs->records[0].buttons, MbSave | MbDiscard | MbCancel);
    EXPECT_EQ(dialogs->records[0].caption, QStringLiteral("Item"));
    dialogs->messageAnswers.enqueue(MbDiscard);
    EXPECT_TRUE(form->confirmCloseWithChanges());
    EXPECT_EQ(p.count(QStringLiteral("items")), 0);

    // Save is the form's save button: the record is written and the form may close.
    dialogs->messageAnswers.enqueue(MbSave);
    EXPECT_TRUE(form->confirmCloseWithChanges());
    EXPECT_EQ(p.value(QStringLiteral("SELECT name FROM items")), QStringLiteral("Nails"));
    EXPECT_FALSE(form->hasUnsavedChanges());
    EXPECT_TRUE(save->dbDoCloseForm()) << "the button closes the form after later saves again";

    // A save that does not go through (a required field is empty) keeps the form open.
    name->clear();
    dialogs->messageAnswers.enqueue(MbSave);
    EXPECT_FALSE(form->confirmCloseWithChanges());
    EXPECT_EQ(p.count(QStringLiteral("items")), 1);
    EXPECT_TRUE(form->hasUnsavedChanges());
}

TEST(UnsavedChanges, ButtonsScriptsAndHeadlessRunsCloseWithoutAsking) {
    ProjectHarness p(kForms, kTables);
    ASSERT_TRUE(p.ok()) << p.error.toStdString();
    TAForm* form = p.form(QStringLiteral("frmItem"));
    auto* done = p.control<TdbCheckBox>("frmItem", "chkDone");
    ASSERT_TRUE(form && done);
    ScopedScriptedDialogs dialogs;
    form->show();
    done->setChecked(!done->isChecked());
    ASSERT_TRUE(form->hasUnsavedChanges());
    form->close(); // what a close button of the form or a script's Close does
    EXPECT_FALSE(form->isVisible());
    EXPECT_TRUE(dialogs->records.isEmpty());

    form->show(); // shown again: what it shows now is the starting point
    EXPECT_FALSE(form->hasUnsavedChanges());
    done->setChecked(!done->isChecked());
    dialogs->isInteractive = false;
    EXPECT_TRUE(form->confirmCloseWithChanges());
    EXPECT_TRUE(dialogs->records.isEmpty());
}
