// The orders example run as a whole, headless: start-up with its script, the script's
// start-up touches, a control it created, and its grid colouring after a search.
#include "app/CommandLine.h"
#include "app/Commands.h"
#include "app/Runtime.h"
#include "app/TfrmMainVelmo.h"
#include "controls/TdbButton.h"
#include "controls/TdbEdit.h"
#include "controls/TdbLabel.h"
#include "controls/TdbStringGridEx.h"
#include "core/AppState.h"
#include "core/ScriptBridge.h"
#include "core/ScriptedDialogs.h"
#include "db/SchemaCreation.h"
#include "db/SqliteConnection.h"
#include "script/host/GridCellDelegate.h"

#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

using namespace orv;

namespace {

// Walks every file below from recursively and recreates its relative path under to. For example,
// from/Script/script.pas becomes to/Script/script.pas. Folders that hold no files are not
// recreated. It stops with false at the first copy that fails, which includes a target file that
// already exists.
bool copyFolder(const QString& from, const QString& to) {
    QDirIterator it(from, QDir::Files | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString file = it.next();
        const QString target = to + QDir(from).relativeFilePath(file).prepend(u'/');
        QDir().mkpath(QFileInfo(target).absolutePath());
        if (!QFile::copy(file, target))
            return false;
    }
    return true;
}

// Two orders of today: a large unpaid one and a small paid one, in a database made from the
// project's tables.ini (a fresh checkout has no database yet).
bool addTodaysOrders(const QString& project) {
    SqliteConnection c;
    // The schema comes from the project's tables.ini, so the inserts below find the statuses,
    // customers and orders tables.
    if (!c.open(project + QStringLiteral("/sqlite.db"), false) ||
        !CreateMissingTables(c, project + QStringLiteral("/tables.ini")).ok)
        return false;
    // Both orders are dated today at midnight, so the btnToday search in the first test returns
    // exactly these two rows.
    const QString today = QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
    // On fresh tables, Unpaid gets id 1 and Paid id 2, and Ann gets id 1. Order 1001 is unpaid
    // with total 1500; order 1002 is paid with total 20. The && chain stops at the first failing
    // statement.
    return c.execute(QStringLiteral("INSERT INTO statuses (name) VALUES ('Unpaid'), ('Paid')")) &&
           c.execute(QStringLiteral("INSERT INTO customers (name) VALUES ('Ann')")) &&
           c.execute(QStringLiteral("INSERT INTO orders (record_count, order_date, id_customers, "
                                    "id_statuses, total) VALUES (1001, '%1 00:00:00.000', 1, 1, "
                                    "1500), (1002, '%1 00:00:00.000', 1, 2, 20)")
                         .arg(today));
}

} // namespace

TEST(OrdersExample, ScriptRunsAtStartUpAndItsHandlersWorkHeadless) {
    QTemporaryDir dir;
    // The example is copied into a temporary folder so the run writes its database there and not
    // into the source tree.
    ASSERT_TRUE(copyFolder(QStringLiteral(ORV_SOURCE_DIR "/examples/orders"), dir.path()));
    QFile forms(dir.path() + QStringLiteral("/forms.xml"));
    ASSERT_TRUE(forms.open(QIODevice::ReadOnly));
    // Fails early with a clear message, since every later expectation depends on the script
    // running at start-up.
    ASSERT_TRUE(forms.readAll().contains("ScriptEnabled=\"True\""))
        << "the example's script must be enabled";
    forms.close();
    ASSERT_TRUE(addTodaysOrders(dir.path()));

    const AppState saved = appState();
    ScopedScriptedDialogs dialogs;
    CommandLine cl;
    cl.projectDir = dir.path();
    cl.unattended = true;

    QString caption, countText;
    int largeTotalColor = -1, unpaidTextColor = -1, smallTotalColor = -1;
    bool todayFound = false;
    // The lambda captures by reference and runs inside runRuntime's event loop, so the locals are
    // filled before the expectations read them. If no main form exists, it quits and the defaults
    // of -1 and false make the checks fail.
    QTimer::singleShot(0, [&] {
        TfrmMainVelmo* main = nullptr;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* m = qobject_cast<TfrmMainVelmo*>(w))
                main = m;
        if (!main) {
            QApplication::quit();
            return;
        }
        caption = main->windowTitle();
        for (auto* label : main->findChildren<TdbLabel*>())
            if (label->text().contains(QStringLiteral("order(s) stored")))
                countText = label->text();
        if (auto* today = main->findChild<TdbButton*>(QStringLiteral("btnToday"))) {
            todayFound = !today->isHidden();
            today->click(); // today's orders: a search through the script
        }
        // Colours are read only when the search left exactly two rows; otherwise they stay -1 and
        // the expectations report it.
        if (auto* grid = main->findChild<TdbStringGridEx*>(QStringLiteral("grdOrders"));
            grid && grid->model() && grid->model()->rowCount() == 2) {
            auto* look = host::GridCellDelegate::of(grid);
            // Picks the row holding the large order. Column 4 holds the total: 1500 contains a 5
            // and 20 does not, so large is 0 when row 0 shows 1500 and 1 otherwise. look takes
            // column first, then row.
            const int large = grid->model()->index(0, 4).data().toString().contains(u'5') ? 0 : 1;
            largeTotalColor = look->look(4, large).color;
            unpaidTextColor = look->look(3, large).textColor;
            smallTotalColor = look->look(4, 1 - large).color;
        }
        main->close();
    });
    const int rc = runRuntime(*qApp, cl);
    appState() = saved;

    EXPECT_EQ(rc, 0);
    EXPECT_EQ(caption, QStringLiteral("Orders (2)"));
    EXPECT_EQ(countText, QStringLiteral("2 order(s) stored"));
    EXPECT_TRUE(todayFound);
    EXPECT_EQ(largeTotalColor, 0xC0FFC0);
    EXPECT_EQ(unpaidTextColor, 0x0000C0);
    EXPECT_EQ(smallTotalColor, host::CellLook::kNoColor);
    // Any dialog captioned Script error fails the test and prints its text.
    for (const auto& r : dialogs->records)
        EXPECT_NE(r.caption, QStringLiteral("Script error")) << r.text.toStdString();
}

// The example keeps its figures current: an order's total follows its lines (recomputed by
// the script when a line is saved or removed), the caption follows the orders stored.
TEST(OrdersExample, TotalsAndCountsFollowTheData) {
    QTemporaryDir dir;
    ASSERT_TRUE(copyFolder(QStringLiteral(ORV_SOURCE_DIR "/examples/orders"), dir.path()));
    ASSERT_TRUE(addTodaysOrders(dir.path()));
    {
        SqliteConnection c;
        ASSERT_TRUE(c.open(dir.path() + QStringLiteral("/sqlite.db"), false));
        ASSERT_TRUE(c.execute(QStringLiteral("INSERT INTO products (name, price) VALUES "
                                             "('Widget', 2.5)")));
        // Both lines belong to order 1 and carry their own price: 4 × 2.5 = 10 plus 2 × 10 = 20
        // gives 30. The second line's price of 10 differs from the product's 2.5, so the expected
        // total only holds if the line price is used.
        ASSERT_TRUE(c.execute(QStringLiteral("INSERT INTO order_items (id_orders, id_products, "
                                             "quantity, price) VALUES (1, 1, 4, 2.5), "
                                             "(1, 1, 2, 10)")));
    }

    const AppState saved = appState();
    ScopedScriptedDialogs dialogs;
    CommandLine cl;
    cl.projectDir = dir.path();
    cl.unattended = true;
    double shownTotal = -1, storedTotal = -1;
    QString captionBefore, captionAfter;
    QTimer::singleShot(0, [&] {
        TfrmMainVelmo* main = nullptr;
        QWidget* order = nullptr;
        // frmOrder is a separate top-level window, found by object name because it has no class of
        // its own to cast to.
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (auto* m = qobject_cast<TfrmMainVelmo*>(w))
                main = m;
            else if (w->objectName() == QLatin1String("frmOrder"))
                order = w;
        }
        if (!main || !order) {
            QApplication::quit();
            return;
        }
        // The order form shows order 1, as after "Open"; a line was just saved.
        auto* save = order->findChild<TdbButton*>(QStringLiteral("btnSaveOrder"));
        // Sets the button to order 1, as Open would, and calls the script's UpdateOrderTotal with
        // the button as the only argument. The shown and stored totals are then read back.
        save->setdbGeneralTableId(1);
        QVariantList args{QVariant::fromValue<QObject*>(save)};
        callScript(QStringLiteral("UpdateOrderTotal"), args);
        shownTotal = order->findChild<TdbEdit*>(QStringLiteral("edTotal"))->Value();
        SqliteConnection c;
        if (c.open(dir.path() + QStringLiteral("/sqlite.db"), false)) {
            storedTotal =
                c.scalar(QStringLiteral("SELECT total FROM orders WHERE id = 1")).toDouble();
            captionBefore = main->windowTitle();
            // Order 2 is deleted directly in the database. The grid's dbExecute reloads it, and
            // the caption is expected to move from Orders (2) to Orders (1).
            c.execute(QStringLiteral("DELETE FROM orders WHERE id = 2"));
        }
        main->findChild<TdbStringGridEx*>(QStringLiteral("grdOrders"))->dbExecute();
        captionAfter = main->windowTitle();
        main->close();
    });
    const int rc = runRuntime(*qApp, cl);
    appState() = saved;

    EXPECT_EQ(rc, 0);
    EXPECT_DOUBLE_EQ(shownTotal, 30.0);
    EXPECT_DOUBLE_EQ(storedTotal, 30.0);
    EXPECT_EQ(captionBefore, QStringLiteral("Orders (2)"));
    EXPECT_EQ(captionAfter, QStringLiteral("Orders (1)"));
    for (const auto& r : dialogs->records)
        EXPECT_NE(r.caption, QStringLiteral("Script error")) << r.text.toStdString();
}

TEST(CheckCommand, CompilesTheExampleScriptsAndPlacesAScriptError) {
    const AppState saved = appState();
    for (const char* example : {"orders", "addressbook"}) {
        CommandLine cl;
        cl.command = Command::Check;
        cl.projectDir = QStringLiteral(ORV_SOURCE_DIR "/examples/") + QLatin1String(example);
        // Standard output is captured so the check's report can be printed when the exit code is
        // not 0.
        testing::internal::CaptureStdout();
        const int rc = runCheckCommand(cl);
        const std::string out = testing::internal::GetCapturedStdout();
        EXPECT_EQ(rc, 0) << example << ":\n" << out;
    }

    QTemporaryDir dir;
    ASSERT_TRUE(copyFolder(QStringLiteral(ORV_SOURCE_DIR "/examples/addressbook"), dir.path()));
    QFile script(dir.path() + QStringLiteral("/Script/script.pas"));
    ASSERT_TRUE(script.open(QIODevice::WriteOnly | QIODevice::Truncate));
    script.write("begin\n  frmMain.NoSuchControl.Text := 'x';\nend.\n");
    script.close();
    CommandLine cl;
    cl.command = Command::Check;
    cl.projectDir = dir.path();
    testing::internal::CaptureStdout();
    EXPECT_EQ(runCheckCommand(cl), 1);
    const QString out = QString::fromStdString(testing::internal::GetCapturedStdout());
    EXPECT_TRUE(out.contains(QStringLiteral("script.pas:2:")) &&
                out.contains(QStringLiteral(": error: ")))
        << out.toStdString();
    appState() = saved;
}

TEST(CheckCommand, ScriptNamingTheRuntimeDialogsAndMediaPlayerIsClean) {
    QTemporaryDir dir;
    ASSERT_TRUE(copyFolder(QStringLiteral(ORV_SOURCE_DIR "/examples/addressbook"), dir.path()));
    QFile script(dir.path() + QStringLiteral("/Script/script.pas"));
    ASSERT_TRUE(script.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // The check has to accept these three names as known; otherwise it would fail with 1, as for
    // NoSuchControl above.
    script.write("begin\n  frmOptionsVelmo.Caption := 'Options';\n"
                 "  frmMySQLLogin.Caption := 'Login';\n  MediaPlayer.Notify := False;\nend.\n");
    script.close();
    const AppState saved = appState();
    CommandLine cl;
    cl.command = Command::Check;
    cl.projectDir = dir.path();
    testing::internal::CaptureStdout();
    const int rc = runCheckCommand(cl);
    const std::string out = testing::internal::GetCapturedStdout();
    appState() = saved;
    EXPECT_EQ(rc, 0) << out;
}

TEST(OrdersExample, ScriptFilesAreIgnoredWhenTheScriptIsNotEnabled) {
    QTemporaryDir dir;
    ASSERT_TRUE(copyFolder(QStringLiteral(ORV_SOURCE_DIR "/examples/orders"), dir.path()));
    QFile forms(dir.path() + QStringLiteral("/forms.xml"));
    ASSERT_TRUE(forms.open(QIODevice::ReadOnly));
    QByteArray xml = forms.readAll();
    forms.close();
    // Turns the example's script off by rewriting the attribute in the copied forms.xml.
    xml.replace("ScriptEnabled=\"True\"", "ScriptEnabled=\"False\"");
    ASSERT_TRUE(forms.open(QIODevice::WriteOnly | QIODevice::Truncate));
    forms.write(xml);
    forms.close();

    const AppState saved = appState();
    ScopedScriptedDialogs dialogs;
    CommandLine cl;
    cl.projectDir = dir.path();
    cl.unattended = true;
    // The defaults are set so the expectations fail if the lambda never finds the main form.
    QString caption = QStringLiteral("not started");
    bool todayFound = true;
    QTimer::singleShot(0, [&] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* main = qobject_cast<TfrmMainVelmo*>(w)) {
                caption = main->windowTitle();
                todayFound = main->findChild<TdbButton*>(QStringLiteral("btnToday")) != nullptr;
                main->close();
            }
    });
    EXPECT_EQ(runRuntime(*qApp, cl), 0);
    appState() = saved;
    // Without the script, the caption keeps its plain text without the count and btnToday does not
    // exist, since the script is what adds them.
    EXPECT_EQ(caption, QStringLiteral("Orders"));
    EXPECT_FALSE(todayFound);
}
