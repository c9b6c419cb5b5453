// New records, deleting, and the required-field check.
#include "ProjectHarness.h"
#include "controls/TdbComboBox.h"
#include "controls/TdbEdit.h"
#include "controls/TdbStringGridEx.h"
#include "core/ScriptedDialogs.h"
#include "core/lang/Lang.h"

#include <gtest/gtest.h>

using namespace orv;
using namespace orv::test;

namespace {

// Column t.id_kinds points at kinds, as the combo boxes' dbForeignKey shows. It is also why the
// insert below writes a kinds id.
const QByteArray kTables = R"(
[kinds]
isdictionary=true
-name=TEXT
[t]
-a=TEXT
>id_kinds=kinds
)";

// The two grids on the same table let the delete test tell which grid was refreshed. cbMulti is a
// multi-select combo used only by btnSaveMulti, which must be refused.
const QByteArray kForms = R"(
<frmMain Caption="Main">
  <TdbEdit Name="edMainA" dbTable="t" dbField="a"/>
  <TdbButton Name="btnMainSave" dbActionType="adbSaveRecord" dbGeneralTable="t"
             dbListControls="edMainA"/>
  <TdbButton Name="btnNew" dbActionType="adbNewRecord" dbFormName="frmT"/>
  <TdbStringGrid Name="grd1" dbGeneralTable="t" dbListFields="t.a" dbAutoExecute="True"/>
  <TdbStringGrid Name="grd2" dbGeneralTable="t" dbListFields="t.a" dbAutoExecute="True"/>
  <TdbButton Name="btnDelete" dbActionType="adbDelete" dbResultControl="grd1"
             dbConfirmDelete="True"/>
</frmMain>
<frmT Caption="T">
  <TdbEdit Name="edA" dbTable="t" dbField="a" dbDefaultValue="fresh"/>
  <TdbComboBox Name="cbKind" dbForeignKey="t.id_kinds" dbField="name" dbDefaultID="0"
               FirstEmptyItem="False"/>
  <TdbComboBox Name="cbMulti" dbForeignKey="t.id_kinds" dbField="name" MultiSelect="True"/>
  <TdbButton Name="btnSave" dbActionType="adbSaveRecord" dbGeneralTable="t"
             dbListControls="edA,cbKind"/>
  <TdbButton Name="btnSaveMulti" dbActionType="adbSaveRecord" dbGeneralTable="t"
             dbListControls="edA,cbMulti"/>
</frmT>
)";

// A new-record button on the main form never stores the main form's record first; the target
// form is prepared with its defaults, and a save there refreshes the grids of its table.
TEST(NewRecord, FromTheMainFormPreparesAndRefreshes) {
    ProjectHarness p(kForms, kTables);
    ASSERT_TRUE(p.ok()) << p.error.toStdString();
    ASSERT_TRUE(
        p.db().execute(QStringLiteral("INSERT INTO kinds (name) VALUES ('first'), ('second')")));
    // Dictionaries are refilled after the insert, because the harness filled them while kinds was
    // still empty.
    recordActions().FillDictionaries(QString());
    p.control<TdbButton>("frmMain", "btnMainSave")->setdbGeneralTableId(-1);
    // Stale text that the new-record action must replace with the dbDefaultValue "fresh", showing
    // that the form is reset.
    p.control<TdbEdit>("frmT", "edA")->setText(QStringLiteral("left over"));
    p.modalSteps.push_back([&](TAForm& f) {
        EXPECT_EQ(f.dbAction(), QStringLiteral("NewRecord"));
        EXPECT_EQ(p.control<TdbEdit>("frmT", "edA")->text(), QStringLiteral("fresh"));
        // With dbDefaultID="0" and no empty first item, the combo lands on the first kind, whose
        // id is 1.
        EXPECT_EQ(p.control<TdbComboBox>("frmT", "cbKind")->dbItemID(), 1); // first entry
        p.click("frmT", "btnSave");
    });
    p.click("frmMain", "btnNew");
    // Exactly one statement is issued, the insert from frmT. Nothing is written for the main
    // form's edit.
    ASSERT_EQ(p.statements.size(), 1u);
    EXPECT_EQ(p.statements[0],
              QStringLiteral("INSERT INTO \"t\" (\"a\",\"id_kinds\") VALUES ('fresh',1);"));
    // Both grids list table t, so both are refreshed after the save and show the new row.
    EXPECT_EQ(p.control<TdbStringGridEx>("frmMain", "grd1")->rowCount(), 1);
    EXPECT_EQ(p.control<TdbStringGridEx>("frmMain", "grd2")->rowCount(), 1);
}

// Delete asks first, deletes the selected row, and refreshes only the grid it was chosen in.
TEST(Delete, ConfirmsAndRefreshesOnlyItsGrid) {
    ProjectHarness p(kForms, kTables);
    ASSERT_TRUE(p.ok()) << p.error.toStdString();
    ASSERT_TRUE(p.db().execute(QStringLiteral("INSERT INTO t (id, a) VALUES (1, 'x'), (2, 'y')")));
    auto* g1 = p.control<TdbStringGridEx>("frmMain", "grd1");
    auto* g2 = p.control<TdbStringGridEx>("frmMain", "grd2");
    g1->dbExecute();
    g2->dbExecute();
    ScopedScriptedDialogs dialogs;

    // An id of -1 means no row is selected. Delete only reports this and asks no confirmation.
    g1->setdbItemID(-1);
    p.click("frmMain", "btnDelete");
    ASSERT_EQ(dialogs->records.size(), 1);
    EXPECT_EQ(dialogs->records[0].text, lang().Entry_to_be_deleted_is_not_selected);

    g1->setdbItemID(2);
    // Answers are queued before the click and used by the confirmation box. MbNo leaves both rows
    // in place.
    dialogs->messageAnswers.enqueue(MbNo);
    p.click("frmMain", "btnDelete");
    EXPECT_EQ(dialogs->records.back().text, lang().Are_you_sure_you_want_to_delete_the_record);
    EXPECT_EQ(p.count("t"), 2);

    dialogs->messageAnswers.enqueue(MbYes);
    p.click("frmMain", "btnDelete");
    // The row is deleted by the id selected in grd1, here 2.
    EXPECT_EQ(p.statements.back(), QStringLiteral("DELETE FROM \"t\" WHERE id=2"));
    EXPECT_EQ(p.count("t"), 1);
    // grd1 is re-read and shows one row, while grd2 still holds its earlier two rows.
    EXPECT_EQ(g1->rowCount(), 1);
    EXPECT_EQ(g2->rowCount(), 2);
}

TEST(Required, MultiSelectComboRefusesAndEmptyListChecksEverything) {
    ProjectHarness p(kForms, kTables);
    ASSERT_TRUE(p.ok()) << p.error.toStdString();
    ScopedScriptedDialogs dialogs;
    TAForm* form = p.form("frmT");
    p.control<TdbEdit>("frmT", "edA")->setText(QStringLiteral("x"));
    p.control<TdbButton>("frmT", "btnSaveMulti")->setdbGeneralTableId(-1);
    p.click("frmT", "btnSaveMulti");
    // The multi-select combo is refused before any SQL is built, so no statement is issued.
    EXPECT_TRUE(p.statements.empty());
    ASSERT_EQ(dialogs->records.size(), 1);
    EXPECT_EQ(dialogs->records[0].text, lang().Component + QStringLiteral(": frmT.cbMulti\n\n") +
                                            lang().Not_permitted_to_use_ComboBox_for_saving_record);

    // Without names every control takes part: the empty required edit is found.
    p.control<TdbEdit>("frmT", "edA")->clear();
    // Listing only cbKind leaves the empty edit unchecked, so the check passes. Listing "EDA" in
    // different letter case still reaches edA, whose empty text fails the check and raises one
    // balloon on it.
    EXPECT_TRUE(recordActions().CheckNotNull(form, {QStringLiteral("cbKind")}));
    EXPECT_FALSE(recordActions().CheckNotNull(form, {QStringLiteral("EDA")}));
    ASSERT_EQ(p.balloons.size(), 1u);
    EXPECT_EQ(p.balloons[0].first, QStringLiteral("edA"));
}

} // namespace
