// Showing a record: the query with related tables, the filling of each control class, the
// buttons that take the record id, and a form that is already open.
#include "ProjectHarness.h"
#include "TestSupport.h"
#include "controls/TdbCheckBox.h"
#include "controls/TdbComboBox.h"
#include "controls/TdbDateTimePicker.h"
#include "controls/TdbEdit.h"
#include "controls/TdbStringGridEx.h"
#include "core/ScriptedDialogs.h"
#include "core/lang/Lang.h"

#include <gtest/gtest.h>

using namespace orv;
using namespace orv::test;

namespace {

// visits has a BOOLEAN and a DATETIME column for the odd and NULL values; orders and visits each
// link to clients through id_clients.
const QByteArray kTables = R"(
[clients]
isdictionary=true
-name=TEXT
_phone=TEXT
[orders]
_client=TEXT
_day=DATE
>id_clients=clients
[visits]
_done=BOOLEAN
_at=DATETIME
>id_clients=clients
)";

// Each ShowRecord button opens its form on the record its dbResultControl points at: the selected
// grid row for btnOpen and btnVisit, the chosen combo entry for btnClient.
const QByteArray kForms = R"(
<frmMain Caption="Main">
  <TdbStringGrid Name="grdOrders" dbGeneralTable="orders" dbListFields="orders.client"
                 dbAutoExecute="True"/>
  <TdbButton Name="btnOpen" dbActionType="adbShowRecord" dbFormName="frmOrder"
             dbResultControl="grdOrders"/>
  <TdbStringGrid Name="grdVisits" dbGeneralTable="visits" dbListFields="visits.done"
                 dbAutoExecute="True"/>
  <TdbButton Name="btnVisit" dbActionType="adbShowRecord" dbFormName="frmVisit"
             dbResultControl="grdVisits"/>
  <TdbComboBox Name="cbPick" dbForeignKey="orders.id_clients" dbField="name"/>
  <TdbButton Name="btnClient" dbActionType="adbShowRecord" dbFormName="frmClient"
             dbResultControl="cbPick"/>
</frmMain>
<frmClient Caption="Client">
  <TdbEdit Name="edName" dbTable="clients" dbField="name"/>
  <TdbButton Name="btnSave" dbActionType="adbSaveRecord" dbGeneralTable="clients"
             dbListControls="edName"/>
</frmClient>
<frmOrder Caption="Order">
  <TdbEdit Name="Edit1" dbTable="orders" dbField="client"/>
  <TdbEdit Name="Edit2" dbTable="orders" dbField="day"/>
  <TdbEdit Name="Edit3" dbTable="clients" dbField="phone"/>
  <TdbComboBox Name="ComboBox1" dbForeignKey="orders.id_clients" dbField="name"/>
  <TdbButton Name="btnSave" dbActionType="adbSaveRecord" dbGeneralTable="orders"
             dbListControls="Edit1,Edit2,ComboBox1"/>
  <TdbButton Name="btnSql" dbActionType="adbSQL" dbSQL="SELECT 1"/>
</frmOrder>
<frmVisit Caption="Visit">
  <TdbCheckBox Name="chDone" dbTable="visits" dbField="done" AllowGrayed="True"/>
  <TdbDateTimePicker Name="dtAt" dbTable="visits" dbField="at" ShowCheckbox="True"/>
  <TdbComboBox Name="cbClient" dbForeignKey="visits.id_clients" dbField="name"/>
</frmVisit>
)";

TEST(ShowRecord, WorkedExampleQueryAndFilledForm) {
    ProjectHarness p(kForms, kTables);
    ASSERT_TRUE(p.ok()) << p.error.toStdString();
    // Order 15 points at client 4, so the joined phone 555-1 can appear on frmOrder.
    ASSERT_TRUE(p.db().execute(
        QStringLiteral("INSERT INTO clients (id, name, phone) VALUES (4, 'Ann', '555-1')")));
    ASSERT_TRUE(p.db().execute(QStringLiteral(
        "INSERT INTO orders (id, client, day, id_clients) VALUES (15, 'Ann', '2024-05-01', 4)")));
    recordActions().FillDictionaries(QString());
    auto* grid = p.control<TdbStringGridEx>("frmMain", "grdOrders");
    // The grid must run its query before a row can be selected.
    grid->dbExecute();
    grid->setdbItemID(15);
    bool filled = false;
    // Runs while frmOrder is shown modally; Edit3 is bound to clients.phone, so its text comes
    // through the join, and btnSql as well as btnSave takes record id 15.
    p.modalSteps.push_back([&](TAForm& f) {
        EXPECT_EQ(f.dbAction(), QStringLiteral("ShowRecord"));
        EXPECT_EQ(p.control<TdbEdit>("frmOrder", "Edit1")->text(), QStringLiteral("Ann"));
        EXPECT_EQ(p.control<TdbEdit>("frmOrder", "Edit3")->text(), QStringLiteral("555-1"));
        EXPECT_EQ(p.control<TdbComboBox>("frmOrder", "ComboBox1")->dbItemID(), 4);
        EXPECT_EQ(p.control<TdbButton>("frmOrder", "btnSave")->dbGeneralTableId(), 15);
        EXPECT_EQ(p.control<TdbButton>("frmOrder", "btnSql")->dbGeneralTableId(), 15);
        filled = true;
    });
    p.click("frmMain", "btnOpen");
    EXPECT_TRUE(filled);
    ASSERT_FALSE(p.statements.empty());
    // The query lists the form's bound orders columns, then clients.phone aliased as
    // 'clients.phone', joins clients on id_clients and filters on id 15; Edit3 is in it though
    // btnSave's list leaves it out.
    EXPECT_EQ(p.statements[0],
              QStringLiteral("SELECT \"orders\".\"client\",\"orders\".\"day\",\"orders\".\"id_"
                             "clients\",\"clients\".\"phone\" AS 'clients.phone' FROM "
                             "\"orders\" LEFT OUTER JOIN \"clients\" ON "
                             "\"orders\".\"id_clients\" = \"clients\".id WHERE "
                             "\"orders\".id=15"));
}

// NULLs and odd stored values: a check box keeps its state for "2", a NULL date leaves the
// picker unticked, a NULL key leaves the combo box without entry.
TEST(ShowRecord, MissingAndOddValues) {
    ProjectHarness p(kForms, kTables);
    ASSERT_TRUE(p.ok()) << p.error.toStdString();
    ASSERT_TRUE(p.db().execute(QStringLiteral("INSERT INTO clients (id, name) VALUES (4, 'Ann')")));
    // Record 1 holds '2' in the boolean column and a NULL date and key; record 2 holds ordinary
    // values.
    ASSERT_TRUE(p.db().execute(
        QStringLiteral("INSERT INTO visits (id, done, at, id_clients) VALUES (1, '2', NULL, NULL), "
                       "(2, 1, '2024-02-03 04:05:06.000', 4)")));
    recordActions().FillDictionaries(QString());
    auto* grid = p.control<TdbStringGridEx>("frmMain", "grdVisits");
    auto* done = p.control<TdbCheckBox>("frmVisit", "chDone");
    auto* at = p.control<TdbDateTimePicker>("frmVisit", "dtAt");
    auto* client = p.control<TdbComboBox>("frmVisit", "cbClient");
    grid->dbExecute();

    // Record 2 is shown first so the box is ticked; showing record 1 afterwards then proves that
    // '2' leaves that state as it was.
    grid->setdbItemID(2);
    p.click("frmMain", "btnVisit");
    EXPECT_EQ(done->state(), vcl::TCheckBoxState::cbChecked);
    EXPECT_TRUE(at->checked());
    EXPECT_EQ(at->dbStringDateTime(), QStringLiteral("2024-02-03 04:05:06.000"));
    EXPECT_EQ(client->dbItemID(), 4);

    grid->setdbItemID(1);
    p.click("frmMain", "btnVisit");
    EXPECT_EQ(done->state(), vcl::TCheckBoxState::cbChecked); // "2" leaves the box alone
    EXPECT_FALSE(at->checked());
    EXPECT_EQ(client->dbItemID(), -1);
    // Each click showed frmVisit modally once.
    EXPECT_EQ(p.shown.size(), 2u);
}

// Editing the entry a combo box shows: after the save its list is reloaded and the same
// record stays chosen, now under its new text.
TEST(ShowRecord, FromAComboBoxReloadsItsDictionary) {
    ProjectHarness p(kForms, kTables);
    ASSERT_TRUE(p.ok()) << p.error.toStdString();
    ASSERT_TRUE(p.db().execute(
        QStringLiteral("INSERT INTO clients (id, name) VALUES (4, 'Ann'), (5, 'Bob')")));
    recordActions().FillDictionaries(QString());
    auto* pick = p.control<TdbComboBox>("frmMain", "cbPick");
    // Bob, id 5, is the chosen entry, so frmClient opens on record 5.
    pick->setdbItemID(5);
    p.modalSteps.push_back([&](TAForm&) {
        auto* name = p.control<TdbEdit>("frmClient", "edName");
        EXPECT_EQ(name->text(), QStringLiteral("Bob"));
        name->setText(QStringLiteral("Robert"));
        // Saving inside the modal step renames the client before the form closes.
        p.click("frmClient", "btnSave");
    });
    p.click("frmMain", "btnClient");
    EXPECT_EQ(p.value("SELECT name FROM clients WHERE id=5"), QStringLiteral("Robert"));
    EXPECT_EQ(pick->dbItemID(), 5);
    EXPECT_EQ(pick->currentText(), QStringLiteral("Robert"));
}

TEST(ShowRecord, NoSelectionAndAlreadyOpenForm) {
    ProjectHarness p(kForms, kTables);
    ASSERT_TRUE(p.ok()) << p.error.toStdString();
    ASSERT_TRUE(p.db().execute(
        QStringLiteral("INSERT INTO orders (id, client) VALUES (1, 'a'), (2, 'b')")));
    ScopedScriptedDialogs dialogs;
    // dbExecute was never called, so the grid has no selected row and the action stops at the
    // message.
    p.click("frmMain", "btnOpen"); // the grid has not searched yet: nothing selected
    ASSERT_EQ(dialogs->records.size(), 1);
    EXPECT_EQ(dialogs->records[0].text, lang().Entry_to_edit_is_no_selected);
    EXPECT_TRUE(p.statements.empty());

    // A form that is open already is filled in place; there is no result to refresh with.
    TAForm* order = p.form("frmOrder");
    order->show();
    setFormHint(order, QStringLiteral("orders"));
    // Called directly on an open form: an empty result means success, nothing is shown modally,
    // and the main form becomes the form's calledForm.
    EXPECT_TRUE(recordActions().ShowRecord(order, QStringLiteral("orders"), 2).isEmpty());
    EXPECT_EQ(p.control<TdbEdit>("frmOrder", "Edit1")->text(), QStringLiteral("b"));
    EXPECT_TRUE(p.shown.empty());
    EXPECT_EQ(order->calledForm(), &p.mainForm());
}

} // namespace
