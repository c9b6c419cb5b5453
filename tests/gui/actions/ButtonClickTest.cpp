// The shared click: script procedures around the action, the SQL button's placeholders, the
// search handed to the result grid, and showing other forms.
#include "ProjectHarness.h"
#include "TestSupport.h"
#include "controls/TdbCheckBox.h"
#include "controls/TdbDateTimePicker.h"
#include "controls/TdbEdit.h"
#include "controls/TdbStringGridEx.h"

#include <gtest/gtest.h>

using namespace orv;
using namespace orv::test;

namespace {

const QByteArray kTables = R"(
[t]
_a=TEXT
_b=BOOLEAN
_d=DATE
_n=INTEGER
)";

// btnSql writes {edit1} in lower case for the control Edit1, and btnStates writes {PICK1} and $ID,
// so these forms test case-blind placeholder matching.
const QByteArray kForms = R"(
<frmMain Caption="Main">
  <TdbEdit Name="Edit1" dbTable="t" dbField="a"/>
  <TdbEdit Name="Edit2" dbTable="t" dbField="a"/>
  <TdbEdit Name="edNumber" dbTable="t" dbField="n"/>
  <TdbCheckBox Name="Check1" dbTable="t" dbField="b" AllowGrayed="True"/>
  <TdbDateTimePicker Name="Pick1" dbTable="t" dbField="d" ShowCheckbox="True"/>
  <TdbButton Name="btnSql" dbActionType="adbSQL"
             dbSQL="UPDATE t SET a='{edit1}' WHERE id=$id"/>
  <TdbButton Name="btnStates" dbActionType="adbSQL"
             dbSQL="UPDATE t SET b={Check1}, d={PICK1}, n={edNumber} WHERE id=$ID"/>
  <TdbButton Name="btnNone" dbActionType="adbNone" dbOnClick="Before" dbOnAfterClick="After"/>
  <TdbButton Name="btnShowMissing" dbActionType="adbShowForm" dbFormName="frmNowhere"
             dbOnAfterClick="After"/>
  <TdbButton Name="btnShow" dbActionType="adbShowForm" dbFormName="frmList"/>
  <TdbButton Name="btnSearch" dbActionType="adbSearch" dbGeneralTable="t" dbListFields="t.a"
             dbListFieldsNames="A" dbListControls="Edit2" dbResultControl="grdResult"/>
  <TdbStringGrid Name="grdResult"/>
</frmMain>
<frmList Caption="List">
  <TdbStringGrid Name="grdAuto" dbGeneralTable="t" dbListFields="t.a" dbAutoExecute="True"/>
  <TdbStringGrid Name="grdManual" dbGeneralTable="t" dbListFields="t.a"/>
  <TdbButton Name="btnSave" dbActionType="adbSaveRecord" dbGeneralTable="t"
             dbListControls="x"/>
</frmList>
)";

// Placeholders are matched without letter case, values are escaped, and "$id" is filled only
// for a button that holds a record id (0 as loaded, a script's id, never -1).
TEST(SqlButton, FillsPlaceholdersAndTheRecordId) {
    ProjectHarness p(kForms, kTables);
    ASSERT_TRUE(p.ok()) << p.error.toStdString();
    auto* button = p.control<TdbButton>("frmMain", "btnSql");
    // A freshly loaded button holds record id 0.
    EXPECT_EQ(button->dbGeneralTableId(), 0);
    p.control<TdbEdit>("frmMain", "Edit1")->setText(QStringLiteral("O'Brien"));
    p.click("frmMain", "btnSql");
    button->setdbGeneralTableId(7);
    p.click("frmMain", "btnSql");
    // With id -1 the button holds no record, so "$id" stays in the statement as literal text, as
    // the third expected statement shows.
    button->setdbGeneralTableId(-1);
    p.click("frmMain", "btnSql");
    // A value that looks like a placeholder stays what the user typed.
    p.control<TdbEdit>("frmMain", "Edit1")->setText(QStringLiteral("{Edit2} $id"));
    p.control<TdbEdit>("frmMain", "Edit2")->setText(QStringLiteral("x"));
    button->setdbGeneralTableId(7);
    p.click("frmMain", "btnSql");
    const std::vector<QString> expected{
        QStringLiteral("UPDATE t SET a='O''Brien' WHERE id=0"),
        QStringLiteral("UPDATE t SET a='O''Brien' WHERE id=7"),
        QStringLiteral("UPDATE t SET a='O''Brien' WHERE id=$id"),
        QStringLiteral("UPDATE t SET a='{Edit2} $id' WHERE id=7"),
    };
    // p.statements records, in order, each SQL statement that the clicks ran.
    EXPECT_EQ(p.statements, expected);
}

TEST(SqlButton, NoValueStatesBecomeNullAndIntegersLoseTheirFraction) {
    ProjectHarness p(kForms, kTables);
    ASSERT_TRUE(p.ok()) << p.error.toStdString();
    // Row id 1 exists, so the UPDATE below really changes a row and the stored value can be read
    // back.
    ASSERT_TRUE(p.db().execute(QStringLiteral("INSERT INTO t (a) VALUES ('x')")));
    p.control<TdbCheckBox>("frmMain", "Check1")->setState(vcl::TCheckBoxState::cbGrayed);
    p.control<TdbDateTimePicker>("frmMain", "Pick1")->setChecked(false);
    // 12.7 becomes 12, not 13, so the fraction is cut off rather than rounded.
    p.control<TdbEdit>("frmMain", "edNumber")->setText(QStringLiteral("12.7"));
    p.control<TdbButton>("frmMain", "btnStates")->setdbGeneralTableId(1);
    p.click("frmMain", "btnStates");
    ASSERT_EQ(p.statements.size(), 1u);
    EXPECT_EQ(p.statements[0], QStringLiteral("UPDATE t SET b=NULL, d=NULL, n=12 WHERE id=1"));
    EXPECT_EQ(p.value("SELECT n FROM t"), QStringLiteral("12"));
}

TEST(ClickFrame, ScriptProceduresAroundTheAction) {
    ProjectHarness p(kForms, kTables);
    ASSERT_TRUE(p.ok()) << p.error.toStdString();
    FakeScript script;
    script.procedures[QStringLiteral("Before")] = [](QVariantList&) {};
    script.procedures[QStringLiteral("After")] = [](QVariantList&) {};
    // btnNone calls its before-click procedure "Before", but with no action to perform it does not
    // call "After".
    p.click("frmMain", "btnNone");        // nothing to do: the after-click procedure is not called
    // The form is missing, yet the after-click "After" still runs. This gives the expected call
    // list Before, After.
    p.click("frmMain", "btnShowMissing"); // no such form: nothing shown, the click goes on
    EXPECT_EQ(script.calls,
              (std::vector<QString>{QStringLiteral("Before"), QStringLiteral("After")}));
    EXPECT_TRUE(p.shown.empty());
}

TEST(ClickFrame, ShowFormRunsOnlyAutoGridsAndResetsSaveButtons) {
    ProjectHarness p(kForms, kTables);
    ASSERT_TRUE(p.ok()) << p.error.toStdString();
    ASSERT_TRUE(p.db().execute(QStringLiteral("INSERT INTO t (a) VALUES ('x'), ('y')")));
    // A record id set before showing, which showing the form must reset to -1.
    p.control<TdbButton>("frmList", "btnSave")->setdbGeneralTableId(3);
    // The step runs while frmList is shown modally and checks that the form knows it was opened by
    // ShowForm from the main form.
    p.modalSteps.push_back([&](TAForm& f) {
        EXPECT_EQ(f.dbAction(), QStringLiteral("ShowForm"));
        EXPECT_EQ(f.calledForm(), &p.mainForm());
    });
    p.click("frmMain", "btnShow");
    EXPECT_EQ(p.shown, std::vector<QString>{QStringLiteral("frmList")});
    EXPECT_EQ(p.control<TdbStringGridEx>("frmList", "grdAuto")->rowCount(), 2);
    // Only the grid with dbAutoExecute ran its query when the form was shown.
    EXPECT_EQ(p.control<TdbStringGridEx>("frmList", "grdManual")->rowCount(), 0);
    EXPECT_EQ(p.control<TdbButton>("frmList", "btnSave")->dbGeneralTableId(), -1);
}

TEST(ClickFrame, SearchHandsTheButtonsSettingsToTheGrid) {
    ProjectHarness p(kForms, kTables);
    ASSERT_TRUE(p.ok()) << p.error.toStdString();
    ASSERT_TRUE(p.db().execute(QStringLiteral("INSERT INTO t (a) VALUES ('x'), ('y'), ('x')")));
    auto* grid = p.control<TdbStringGridEx>("frmMain", "grdResult");
    // The grid's previous parent settings must be replaced by the search, as the -1 parent id
    // checked below shows.
    grid->setdbParentTable(QStringLiteral("other"));
    grid->setdbParentTableId(5);
    p.control<TdbEdit>("frmMain", "Edit2")->setText(QStringLiteral("x"));
    p.click("frmMain", "btnSearch");
    EXPECT_EQ(grid->dbGeneralTable(), QStringLiteral("t"));
    EXPECT_EQ(grid->dbListControls(), QStringLiteral("Edit2"));
    EXPECT_EQ(grid->dbParentTableId(), -1);
    // Two of the three rows match the typed "x".
    EXPECT_EQ(grid->rowCount(), 2);
    const QString sql =
        p.control<TdbButton>("frmMain", "btnSearch")->property("dbGetSqlStatement").toString();
    EXPECT_FALSE(sql.isEmpty());
    EXPECT_EQ(sql, grid->dbGetSqlStatement());
}

} // namespace
