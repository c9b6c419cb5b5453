// ShowRecord and UpdateDatabase from a script go through the record actions on real forms.
#include "ProjectHarness.h"
#include "controls/TdbComboBox.h"
#include "controls/TdbEdit.h"
#include "core/ScriptedDialogs.h"
#include "script/api/ScriptApi.h"
#include "script/engine/ScriptProgram.h"
#include "script/stdlib/StandardLibrary.h"

#include <gtest/gtest.h>

namespace orv::test {
namespace {

// clients is a dictionary table that orders points to through id_clients.
const QByteArray kTables = R"(
[clients]
isdictionary=true
-name=TEXT
[orders]
_client=TEXT
>id_clients=clients
)";

// frmMain's combo box lists clients by name, so it shows whether UpdateDatabase refilled that
// dictionary. frmOrder edits orders.client.
const QByteArray kForms = R"(
<frmMain Caption="Main">
  <TdbComboBox Name="cbClient" dbForeignKey="orders.id_clients" dbField="name"/>
</frmMain>
<frmOrder Caption="Order">
  <TdbEdit Name="Edit1" dbTable="orders" dbField="client"/>
  <TdbButton Name="btnSave" dbActionType="adbSaveRecord" dbGeneralTable="orders"
             dbListControls="Edit1"/>
</frmOrder>
)";

TEST(ScriptApiShowRecord, ShowsTheRecordInTheFormAndRefreshesDictionaries) {
    ProjectHarness p(kForms, kTables);
    ASSERT_TRUE(p.ok()) << p.error.toStdString();
    ASSERT_TRUE(p.db().execute("INSERT INTO orders (id, client) VALUES (15, 'Ann')"));
    ScopedScriptedDialogs boxes;
    script::installStandardLibrary();
    script::ScriptRegistry registry(&script::ScriptRegistry::global());
    installScriptApi(registry);
    // Makes the harness's frmOrder reachable from the script under that name as a TForm.
    registry.addVariable("frmOrder", "TForm",
                         registry.findClass("TForm")->wrap(p.form("frmOrder"), nullptr, false));

    QStringList filled;
    // One modal step for each of the two shows. Each records what Edit1 holds while frmOrder is
    // up.
    for (int i = 0; i < 2; ++i)
        p.modalSteps.push_back(
            [&](TAForm&) { filled << p.control<TdbEdit>("frmOrder", "Edit1")->text(); });
    script::ScriptProgram program(&registry);
    ASSERT_TRUE(program.compile(R"(
begin
  ShowRecord(frmOrder, 'orders', 15);
  SQLExecute('UPDATE orders SET client = ''Bob'' WHERE id = 15');
  ShowRecordEx(frmOrder, 'orders', 15);
  SQLExecute('INSERT INTO clients (name) VALUES (''Carol'')');
  UpdateDatabase('clients');
end.)")) << program.lastError().toString().toStdString();
    ASSERT_TRUE(program.run()) << program.lastError().toString().toStdString();
    // "Bob" on the second show means ShowRecordEx read the record again after the script's UPDATE.
    EXPECT_EQ(filled, QStringList({"Ann", "Bob"}));
    EXPECT_EQ(p.shown, std::vector<QString>({"frmOrder", "frmOrder"}));
    // Neither show nor the refresh produced a message box.
    EXPECT_TRUE(boxes->records.isEmpty());
    auto* combo = p.control<TdbComboBox>("frmMain", "cbClient");
    ASSERT_NE(combo, nullptr);
    // UpdateDatabase('clients') refilled the combo box, so the row added from the script is
    // listed.
    EXPECT_GE(combo->findText("Carol"), 0);
}

} // namespace
} // namespace orv::test
