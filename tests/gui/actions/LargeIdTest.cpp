// Record ids beyond 32 bits: a record opened from a grid is saved back under its own id, never
// under a truncated one that names another record, on both engines.
#include "ProjectHarness.h"
#include "controls/TdbComboBox.h"
#include "controls/TdbEdit.h"
#include "controls/TdbStringGridEx.h"

#include <gtest/gtest.h>

using namespace orv;
using namespace orv::test;

namespace {

const QByteArray kTables = R"(
[clients]
isdictionary=true
-name=TEXT
[orders]
_client=TEXT
>id_clients=clients
)";

const QByteArray kForms = R"(
<frmMain Caption="Main">
  <TdbStringGrid Name="grdOrders" dbGeneralTable="orders" dbListFields="orders.client"
                 dbAutoExecute="True"/>
  <TdbButton Name="btnOpen" dbActionType="adbShowRecord" dbFormName="frmOrder"
             dbResultControl="grdOrders"/>
</frmMain>
<frmOrder Caption="Order">
  <TdbEdit Name="Edit1" dbTable="orders" dbField="client"/>
  <TdbComboBox Name="ComboBox1" dbForeignKey="orders.id_clients" dbField="name"/>
  <TdbButton Name="btnSave" dbActionType="adbSaveRecord" dbGeneralTable="orders"
             dbListControls="Edit1,ComboBox1"/>
</frmOrder>
)";

// Cut to 32 bits, kNear53 would name record 5.
constexpr qint64 kAbove31 = (qint64(1) << 31) + 5; // cut to 32 bits: a negative id
constexpr qint64 kNear53 = (qint64(1) << 53) + 5;
constexpr qint64 kBigClient = (qint64(1) << 31) + 7;

class LargeIds : public ::testing::TestWithParam<Engine> {};

TEST_P(LargeIds, ASaveUpdatesTheRecordThatWasOpened) {
    ProjectHarness p(kForms, kTables, GetParam());
    if (p.skipped)
        GTEST_SKIP() << p.error.toStdString();
    ASSERT_TRUE(p.ok()) << p.error.toStdString();
    // Dropping the foreign key comes first, because MySQL refuses to change the type of a column
    // that a foreign key ties to a column of another type. Here clients.id and orders.id_clients
    // are widened in separate statements.
    if (GetParam() == Engine::MySql) {
        // MySQL's INTEGER stops at 2^31 - 1; ids beyond it live in BIGINT columns (a database
        // made or widened by other tools).
        for (const char* sql :
             {"ALTER TABLE orders DROP FOREIGN KEY orders_id_clients",
              "ALTER TABLE clients MODIFY id BIGINT NOT NULL AUTO_INCREMENT",
              "ALTER TABLE orders MODIFY id BIGINT NOT NULL AUTO_INCREMENT, MODIFY id_clients "
              "BIGINT NULL"})
            ASSERT_TRUE(p.db().execute(QString::fromLatin1(sql)))
                << p.db().lastError().toStdString();
    }
    // Both clients get explicit ids, so the high id exists on both engines and a foreign key can
    // point at it.
    ASSERT_TRUE(p.db().execute(
        QStringLiteral("INSERT INTO clients (id, name) VALUES (5, 'Low'), (%1, 'High')")
            .arg(kBigClient)));
    // All three orders start on client 5, so a save that reaches the right row shows up as a
    // change to kBigClient. Order 5 is the row that a truncated kNear53 would overwrite.
    ASSERT_TRUE(p.db().execute(QStringLiteral("INSERT INTO orders (id, client, id_clients) "
                                              "VALUES (5, 'five', 5), (%1, 'big', 5), "
                                              "(%2, 'huge', 5)")
                                   .arg(kAbove31)
                                   .arg(kNear53)));
    // The rows above were written past the controls, so the dictionary lists are reloaded before
    // the order form's client combo has to hold kBigClient.
    recordActions().FillDictionaries(QString());
    auto* grid = p.control<TdbStringGridEx>("frmMain", "grdOrders");
    ASSERT_TRUE(grid);

    // Each pass opens one large id through the grid, edits it in the order form and saves it. Both
    // ids then get checked in the table.
    for (const qint64 id : {kAbove31, kNear53}) {
        // The grid is re-executed on each pass because the previous pass changed a row behind it.
        grid->dbExecute();
        grid->setdbItemID(id);
        ASSERT_EQ(grid->dbItemID(), id);
        // shown is set only by the step below, which receives the order form while it is open. If
        // the form never opens, the later checks would test nothing.
        bool shown = false;
        p.modalSteps.push_back([&](TAForm&) {
            shown = true;
            auto* save = p.control<TdbButton>("frmOrder", "btnSave");
            // The save button must carry the whole opened id. That id decides which row the UPDATE
            // names.
            EXPECT_EQ(save->dbGeneralTableId(), id);
            auto* edit = p.control<TdbEdit>("frmOrder", "Edit1");
            // If the form showed "five", the opened record would be order 5 rather than the large
            // id.
            EXPECT_NE(edit->text(), QStringLiteral("five"));
            edit->setText(QStringLiteral("saved %1").arg(id));
            // The foreign key is set to a large id too, so a truncated client id would be caught
            // in the same save.
            p.control<TdbComboBox>("frmOrder", "ComboBox1")->setdbItemID(kBigClient);
            p.click("frmOrder", "btnSave");
        });
        p.click("frmMain", "btnOpen");
        ASSERT_TRUE(shown);
        EXPECT_EQ(p.value(QStringLiteral("SELECT client FROM orders WHERE id=%1").arg(id)),
                  QStringLiteral("saved %1").arg(id));
        EXPECT_EQ(p.value(QStringLiteral("SELECT id_clients FROM orders WHERE id=%1").arg(id)),
                  QString::number(kBigClient));
    }
    // Order 5 keeps its text, so neither save landed on the low id.
    EXPECT_EQ(p.value("SELECT client FROM orders WHERE id=5"), QStringLiteral("five"));
    // Still three rows: both saves updated existing rows and neither inserted one.
    EXPECT_EQ(p.count("orders"), 3);

    // A new record after them gets the next id, and the save reports it whole.
    auto* save = p.control<TdbButton>("frmOrder", "btnSave");
    p.control<TdbEdit>("frmOrder", "Edit1")->setText(QStringLiteral("new"));
    save->setdbGeneralTableId(-1);
    p.click("frmOrder", "btnSave");
    // The new row follows the highest id, kNear53, and LastSavedId must hold that value
    // unshortened.
    EXPECT_EQ(recordActions().LastSavedId, kNear53 + 1);
    EXPECT_EQ(p.value(QStringLiteral("SELECT client FROM orders WHERE id=%1").arg(kNear53 + 1)),
              QStringLiteral("new"));
}

// The lambda names each instance after its engine, so a failure shows which database it came from.
INSTANTIATE_TEST_SUITE_P(Engines, LargeIds, ::testing::Values(Engine::Sqlite, Engine::MySql),
                         [](const auto& info) {
                             return info.param == Engine::MySql ? "MySql" : "Sqlite";
                         });

} // namespace
