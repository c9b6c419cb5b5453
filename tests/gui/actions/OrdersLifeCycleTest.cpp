// The orders example as a user drives it, headless, on SQLite and on the MariaDB test server:
// a new order with a line in its child grid, a refused save, showing and editing, a customer
// with linked country and city, and deleting; the database is checked after every step.
#include "ProjectHarness.h"
#include "controls/TdbComboBox.h"
#include "controls/TdbEdit.h"
#include "controls/TdbEditCount.h"
#include "controls/TdbMemo.h"
#include "controls/TdbStringGridEx.h"
#include "core/ScriptedDialogs.h"
#include "core/lang/Lang.h"

#include <QFile>

#include <gtest/gtest.h>

using namespace orv;
using namespace orv::test;

namespace {

// Reads a file of the orders example from the source tree. If the file cannot be opened, an empty
// byte array is returned.
QByteArray exampleFile(const char* name) {
    QFile f(QStringLiteral(ORV_SOURCE_DIR "/examples/orders/") + QString::fromLatin1(name));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The forms of forms.xml without the XML declaration and the <main> element around them.
QByteArray exampleForms() {
    const QByteArray all = exampleFile("forms.xml");
    // Adding 6 skips the "<main>" tag itself. For "<?x?><main><f/></main>", "<main>" starts at 5,
    // so from is 11. "</main>" is found at 15, and mid(11, 4) returns "<f/>".
    const int from = all.indexOf("<main>") + 6;
    return all.mid(from, all.lastIndexOf("</main>") - from);
}

class OrdersLifeCycle : public ::testing::TestWithParam<Engine> {};

TEST_P(OrdersLifeCycle, WholeRecordLifeCycle) {
    // The harness wraps these forms in its own declaration and <main> root again.
    ProjectHarness p(exampleForms(), exampleFile("tables.ini"), GetParam());
    if (p.skipped)
        GTEST_SKIP() << p.error.toStdString();
    ASSERT_TRUE(p.ok()) << p.error.toStdString();
    // Fixed ids let later checks name rows directly. Paris and Lyon (10, 11) belong to France (2),
    // and Berlin belongs to Germany (1).
    for (const char* sql : {
             "INSERT INTO countries (id, name) VALUES (1, 'Germany'), (2, 'France')",
             "INSERT INTO cities (id, name, id_countries) VALUES (10, 'Paris', 2), "
             "(11, 'Lyon', 2), (12, 'Berlin', 1)",
             "INSERT INTO statuses (id, name) VALUES (1, 'New'), (2, 'Paid')",
             "INSERT INTO customers (id, name, phone, id_countries, id_cities) VALUES "
             "(1, 'Ann', '555', 1, 12)",
             "INSERT INTO products (id, name, price) VALUES (1, 'Widget', 2.5)",
         })
        ASSERT_TRUE(p.db().execute(QString::fromUtf8(sql))) << p.db().lastError().toStdString();
    // The dictionary combo boxes are refilled so that they list the rows just inserted.
    recordActions().FillDictionaries(QString());
    ScopedScriptedDialogs dialogs;
    auto* orders = p.control<TdbStringGridEx>("frmMain", "grdOrders");
    auto* items = p.control<TdbStringGridEx>("frmOrder", "grdItems");
    auto* customer = p.control<TdbComboBox>("frmOrder", "cbOrderCustomer");
    auto* notes = p.control<TdbMemo>("frmOrder", "mmNotes");
    ASSERT_TRUE(orders && items && customer && notes);

    // 1. A new order; adding its first line stores the order first, then the line under it.
    int steps = 0;
    // Steps run in queue order, one per modal form. This outer step handles frmOrder and queues
    // the frmItem step before the click that opens frmItem.
    p.modalSteps.push_back([&](TAForm&) {
        EXPECT_EQ(p.control<TdbEditCount>("frmOrder", "ecNumber")->text(), QStringLiteral("1000"));
        EXPECT_EQ(p.control<TdbComboBox>("frmOrder", "cbOrderStatus")->dbItemID(), 1);
        customer->setdbItemID(1);
        notes->setPlainText(QStringLiteral("rush"));
        p.modalSteps.push_back([&](TAForm&) {
            p.control<TdbComboBox>("frmItem", "cbProduct")->setdbItemID(1);
            EXPECT_EQ(p.control<TdbEdit>("frmItem", "edQuantity")->text(), QStringLiteral("1"));
            p.control<TdbEdit>("frmItem", "edQuantity")->setText(QStringLiteral("3"));
            p.control<TdbEdit>("frmItem", "edPrice")->setValue(2.5);
            p.click("frmItem", "btnSaveItem");
            ++steps;
        });
        // When this click returns, frmItem has been shown, filled and closed. The order row and
        // its line now exist.
        p.click("frmOrder", "btnAddItem");
        EXPECT_EQ(p.count("orders"), 1);
        EXPECT_EQ(p.count("order_items"), 1);
        EXPECT_EQ(items->rowCount(), 1);
        // The notes change after the line is stored, so the final save must update the existing
        // order row, not add a second one.
        notes->setPlainText(QStringLiteral("rush order"));
        p.click("frmOrder", "btnSaveOrder");
        ++steps;
    });
    p.click("frmMain", "btnNewOrder");
    ASSERT_EQ(steps, 2);
    // shown lists the modal forms in the order they opened.
    EXPECT_EQ(p.shown,
              (std::vector<QString>{QStringLiteral("frmOrder"), QStringLiteral("frmItem")}));
    // The only order's id, used to check the line's link and later to select the order in the
    // grid.
    const QString orderId = p.value("SELECT id FROM orders");
    EXPECT_EQ(p.value("SELECT record_count FROM orders"), QStringLiteral("1000"));
    EXPECT_EQ(p.value("SELECT id_customers FROM orders"), QStringLiteral("1"));
    EXPECT_EQ(p.value("SELECT id_statuses FROM orders"), QStringLiteral("1"));
    EXPECT_EQ(p.value("SELECT notes FROM orders"), QStringLiteral("rush order"));
    EXPECT_EQ(p.value("SELECT id_orders FROM order_items"), orderId);
    EXPECT_EQ(p.value("SELECT quantity FROM order_items"), QStringLiteral("3"));
    EXPECT_EQ(p.value("SELECT price FROM order_items").toDouble(), 2.5);
    EXPECT_EQ(orders->rowCount(), 1);

    // 2. An order without its required customer is refused at the combo box.
    p.modalSteps.push_back([&](TAForm& f) {
        // A fresh order form has no customer and an empty line grid.
        EXPECT_EQ(customer->dbItemID(), -1);
        EXPECT_EQ(items->rowCount(), 0);
        p.click("frmOrder", "btnSaveOrder");
        // The refused save leaves the form open; the harness hides it once the step returns.
        EXPECT_TRUE(f.isVisible());
    });
    p.click("frmMain", "btnNewOrder");
    ASSERT_EQ(p.balloons.size(), 1u);
    EXPECT_EQ(p.balloons[0].first, QStringLiteral("cbOrderCustomer"));
    EXPECT_EQ(p.count("orders"), 1);

    // 3. Showing the order fills the form and its lines; saving it updates the same row.
    orders->setdbItemID(orderId.toLongLong());
    p.modalSteps.push_back([&](TAForm&) {
        EXPECT_EQ(notes->toPlainText(), QStringLiteral("rush order"));
        EXPECT_EQ(customer->dbItemID(), 1);
        EXPECT_EQ(items->rowCount(), 1);
        notes->setPlainText(QStringLiteral("gift wrap"));
        p.click("frmOrder", "btnSaveOrder");
    });
    p.click("frmMain", "btnOpenOrder");
    EXPECT_EQ(p.count("orders"), 1);
    EXPECT_EQ(p.value("SELECT notes FROM orders"), QStringLiteral("gift wrap"));
    // An update leaves the record counter as it was.
    EXPECT_EQ(p.value("SELECT record_count FROM orders"), QStringLiteral("1000"));

    // 4. A customer in a city of the chosen country; shown again, both combo boxes agree.
    auto* country = p.control<TdbComboBox>("frmCustomer", "cbCustCountry");
    auto* city = p.control<TdbComboBox>("frmCustomer", "cbCustCity");
    // The outer step runs for frmCustomers. The inner step, queued first, runs for the frmCustomer
    // form opened by btnNewCustomer.
    p.modalSteps.push_back([&](TAForm&) {
        p.modalSteps.push_back([&](TAForm&) {
            p.control<TdbEdit>("frmCustomer", "edCustName")->setText(QStringLiteral("Bea"));
            country->setdbItemID(2);
            // Emitting valueChanged after choosing France makes the dependent city combo reload
            // its list for country 2.
            emit country->valueChanged();
            // A leading empty entry (id -1), if present, is left out of the count. France has
            // Paris and Lyon, so the count is 2.
            EXPECT_EQ(city->count() - (city->dbIndexToID(0) == -1 ? 1 : 0), 2);
            city->setdbItemID(11);
            p.click("frmCustomer", "btnSaveCustomer");
        });
        p.click("frmCustomers", "btnNewCustomer");
        auto* grid = p.control<TdbStringGridEx>("frmCustomers", "grdCustomers");
        // The grid now holds Ann and Bea.
        EXPECT_EQ(grid->rowCount(), 2);
        grid->setdbItemID(p.value("SELECT id FROM customers WHERE name='Bea'").toLongLong());
        // Queued before btnOpenCustomer, so it checks frmCustomer as shown for Bea's record.
        p.modalSteps.push_back([&](TAForm&) {
            EXPECT_EQ(city->dbItemID(), 11);
            EXPECT_EQ(country->dbItemID(), 2);
        });
        p.click("frmCustomers", "btnOpenCustomer");
    });
    p.click("frmMain", "btnCustomers");
    EXPECT_EQ(p.value("SELECT id_countries FROM customers WHERE name='Bea'"), QStringLiteral("2"));
    EXPECT_EQ(p.value("SELECT id_cities FROM customers WHERE name='Bea'"), QStringLiteral("11"));

    // 5. Deleting the order takes its lines with it.
    orders->setdbItemID(orderId.toLongLong());
    // Answers the delete confirmation with yes.
    dialogs->messageAnswers.enqueue(MbYes);
    p.click("frmMain", "btnDeleteOrder");
    EXPECT_EQ(p.count("orders"), 0);
    EXPECT_EQ(p.count("order_items"), 0);
    EXPECT_EQ(orders->rowCount(), 0);
    // No message box shown during the whole run may carry an error icon; each offending text is
    // printed.
    for (const auto& r : dialogs->records)
        EXPECT_NE(r.icon, MsgIcon::Error) << r.text.toStdString();
}

// One run per engine, named by the lambda. The MySql run skips itself when no server is available.
INSTANTIATE_TEST_SUITE_P(Engines, OrdersLifeCycle, ::testing::Values(Engine::Sqlite, Engine::MySql),
                         [](const auto& info) {
                             return info.param == Engine::MySql ? "MySql" : "Sqlite";
                         });

} // namespace
