// Long searches keep the window alive: the rows are read on a worker thread while the event
// loop runs, they show as they arrive, a progress window offers Cancel, and dbExecute still
// returns only with the grid filled. Many generated rows (in a SQLite file and on the MariaDB
// test server) make the search long enough for every batch to be seen; the grids start
// pumping at once (no quiet time).
#include "GridTestSupport.h"

#include "controls/GridQueryFeed.h"
#include "core/ScriptedDialogs.h"

#include <QAbstractButton>
#include <QApplication>
#include <QElapsedTimer>
#include <QPointer>
#include <QProgressDialog>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

using namespace orv;
using namespace orv::test;

namespace {

constexpr int kRows = 60000;

// Runs each test on a SQLite file and on the MariaDB test server (skipped without one).
class GridSearchProgress : public GridFixture, public ::testing::WithParamInterface<bool> {
protected:
    ScopedScriptedDialogs dialogs; // a person answers (the progress window is for one)

    void SetUp() override {
        GridFixture::SetUp();
        if (GetParam()) {
            ORV_REQUIRE_MYSQL(useMySql());
            exec("SET SESSION max_recursive_iterations = 1000000"); // the server allows 1000
        }
        // Orders 1..kRows: amount = id.
        exec("INSERT INTO customers (id, name) VALUES (1,'Acme'),(2,'Bolt')");
        const QString numbers = QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL "
                                               "SELECT i + 1 FROM n WHERE i < %1) ")
                                    .arg(kRows);
        const QString insert =
            QStringLiteral("INSERT INTO orders (id, number, id_customers, amount) ");
        exec(GetParam() ? insert + numbers + "SELECT i, CONCAT('N-', i), 1 + i % 2, i FROM n"
                        : numbers + insert + "SELECT i, 'N-' || i, 1 + i % 2, i FROM n");
        grid->setFeedTiming({0, 0});
        grid->setdbGeneralTable("orders");
        grid->setdbListFields("orders.number,customers.name,orders.amount");
        grid->setdbListFooters(",,Sum:^");
        grid->setdbSortField("orders.id");
        grid->setdbSortAsc(true);
        form->show();
    }

    // A statement whose first step takes minutes.
    QString endlessStatement() const {
        return GetParam() ? QStringLiteral("SELECT SLEEP(600) AS total")
                          : QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT "
                                           "i + 1 FROM n WHERE i < 4000000000) SELECT max(i) AS "
                                           "total FROM n");
    }

    static QProgressDialog* progressWindow() {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* d = qobject_cast<QProgressDialog*>(w);
                d && d->objectName() == QLatin1String("orvSearchProgress"))
                return d;
        return nullptr;
    }

    static void clickCancel(QProgressDialog* dialog) {
        for (QAbstractButton* b : dialog->findChildren<QAbstractButton*>())
            b->click();
    }

    // Sum of the amounts of the first `n` orders (amount = id).
    static double sumOfFirst(qint64 n) { return double(n) * double(n + 1) / 2; }
};

// While dbExecute runs, a timer fires, the grid paints with part of the rows, the rows grow
// batch by batch (the columns fitted to the first ones) and the progress window is up; when
// it returns every row is there.
TEST_P(GridSearchProgress, EventLoopRunsWhileRowsArrive) {
    bool searching = true;
    bool timerFiredDuringSearch = false;
    bool dialogSeen = false;
    QTimer::singleShot(0, grid, [&] {
        timerFiredDuringSearch = searching;
        QProgressDialog* d = progressWindow();
        dialogSeen = d && d->isVisible() && d->windowModality() == Qt::ApplicationModal;
    });
    QList<int> paintedRowCounts;
    struct PaintSpy : QObject {
        std::function<void()> onPaint;
        bool eventFilter(QObject*, QEvent* e) override {
            if (e->type() == QEvent::Paint)
                onPaint();
            return false;
        }
    } spy;
    spy.onPaint = [&] {
        if (searching)
            paintedRowCounts << grid->rowCount();
    };
    grid->viewport()->installEventFilter(&spy);
    QList<int> progress;
    int firstWidth = -1;
    QObject::connect(grid, &TdbStringGridEx::loadProgress, grid, [&](int, int row) {
        progress << row;
        if (firstWidth < 0)
            firstWidth = grid->columnWidth(0);
    });
    QSignalSpy changed(grid, &TdbStringGridEx::dbChanged);

    grid->dbExecute();
    searching = false;

    EXPECT_TRUE(timerFiredDuringSearch);
    EXPECT_TRUE(dialogSeen);
    ASSERT_FALSE(paintedRowCounts.isEmpty());
    EXPECT_TRUE(std::any_of(paintedRowCounts.begin(), paintedRowCounts.end(),
                            [](int n) { return n > 0 && n < kRows; }));
    ASSERT_GT(progress.size(), 2);
    EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end()));
    EXPECT_EQ(progress.back(), kRows);
    EXPECT_EQ(grid->rowCount(), kRows);
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(grid->dbIndexToID(kRows - 1), kRows);
    EXPECT_EQ(grid->gridModel()->footerValue(2), sumOfFirst(kRows));
    EXPECT_TRUE(grid->loadNotice().isEmpty());
    EXPECT_EQ(firstWidth, grid->columnWidth(0)) << "fitted to the first rows, kept to the end";
    EXPECT_TRUE(grid->columnWidthSettled(0));
    QProgressDialog* d = progressWindow();
    EXPECT_TRUE(!d || !d->isVisible());
}

// Cancel keeps the rows loaded so far, with footers over them and the note that the list is
// incomplete; the next search runs to the end on the same connection.
TEST_P(GridSearchProgress, CancelKeepsTheRowsLoadedSoFar) {
    QSignalSpy changed(grid, &TdbStringGridEx::dbChanged);
    bool clicked = false;
    QObject::connect(grid, &TdbStringGridEx::loadProgress, grid, [&](int, int row) {
        QProgressDialog* d = progressWindow();
        if (!clicked && row >= 8192 && d && d->isVisible()) {
            clicked = true;
            clickCancel(d);
        }
    });
    grid->dbExecute();
    ASSERT_TRUE(clicked);
    const int shown = grid->rowCount();
    EXPECT_GE(shown, 8192);
    EXPECT_LT(shown, kRows);
    EXPECT_EQ(grid->gridModel()->storageRowCount(), shown);
    for (int r = 0; r < shown; r += 997)
        EXPECT_EQ(grid->dbIndexToID(r), r + 1);
    EXPECT_EQ(grid->gridModel()->textAt(shown - 1, 0), QStringLiteral("N-%1").arg(shown));
    EXPECT_EQ(grid->gridModel()->footerValue(2), sumOfFirst(shown));
    EXPECT_TRUE(grid->loadNotice().contains(QStringLiteral("cancelled")));
    EXPECT_TRUE(grid->loadNotice().contains(QLocale().toString(shown)));
    EXPECT_EQ(changed.count(), 1);
    EXPECT_TRUE(grid->dbIfUsed());

    QObject::disconnect(grid, &TdbStringGridEx::loadProgress, grid, nullptr);
    grid->dbExecute();
    EXPECT_EQ(grid->rowCount(), kRows);
    EXPECT_TRUE(grid->loadNotice().isEmpty());
    EXPECT_EQ(databaseSession().active().scalar("SELECT count(*) FROM orders").toInt64(), kRows);
}

// A statement that would step for minutes is stopped inside its first step (Esc in the
// progress window): the grid stays empty and says that the search was cancelled before any
// rows arrived; the connection serves the next search.
TEST_P(GridSearchProgress, EscStopsALongFirstStep) {
    QTimer::singleShot(0, grid, [] {
        if (QProgressDialog* d = progressWindow()) {
            QApplication::setActiveWindow(d);
            QTest::keyClick(d, Qt::Key_Escape);
        }
    });
    QElapsedTimer clock;
    clock.start();
    grid->setdbSQL(endlessStatement());
    grid->dbSQLExecute();
    EXPECT_LT(clock.elapsed(), 60000);
    EXPECT_EQ(grid->columnCount(), 0);
    EXPECT_TRUE(grid->loadNotice().contains(QStringLiteral("before any rows")));
    grid->setdbSQL("SELECT count(*) AS c FROM orders");
    grid->dbSQLExecute();
    EXPECT_EQ(grid->gridModel()->textAt(0, 0), QString::number(kRows));
}

// A search started while another one fills the same grid (a timer's script, say) replaces it:
// the newer one runs to its end and the older one leaves the grid alone.
TEST_P(GridSearchProgress, ANewerSearchOfTheSameGridReplacesTheRunningOne) {
    bool nested = false;
    QObject::connect(grid, &TdbStringGridEx::loadProgress, grid, [&](int, int) {
        if (nested)
            return;
        nested = true;
        grid->setdbFilter("orders.amount <= 10");
        grid->dbExecute();
    });
    QSignalSpy changed(grid, &TdbStringGridEx::dbChanged);
    grid->dbExecute();
    EXPECT_TRUE(nested);
    EXPECT_EQ(grid->rowCount(), 10);
    EXPECT_EQ(grid->gridModel()->footerValue(2), sumOfFirst(10));
    EXPECT_EQ(changed.count(), 1);
}

// The form closes while its grid fills (a script's doing, say): the search ends there, its
// progress window goes with the form, and the connection serves the next statement.
TEST_P(GridSearchProgress, FormClosedMidSearchLeavesNothingBehind) {
    QObject::connect(grid, &TdbStringGridEx::loadProgress, grid, [this](int, int) {
        grid = nullptr;
        form.reset();
    });
    QPointer<TdbStringGridEx> watched(grid);
    watched->dbExecute();
    EXPECT_TRUE(watched.isNull());
    EXPECT_EQ(progressWindow(), nullptr);
    EXPECT_EQ(databaseSession().active().scalar("SELECT count(*) FROM orders").toInt64(), kRows);
}

// A headless run has no one to press Cancel: no progress window, every row loads.
TEST_P(GridSearchProgress, HeadlessRunsShowNoProgressWindow) {
    dialogs->isInteractive = false;
    bool windowSeen = false;
    QObject::connect(grid, &TdbStringGridEx::loadProgress, grid,
                     [&](int, int) { windowSeen = windowSeen || progressWindow(); });
    grid->dbExecute();
    EXPECT_FALSE(windowSeen);
    EXPECT_EQ(grid->rowCount(), kRows);
}

INSTANTIATE_TEST_SUITE_P(Engines, GridSearchProgress, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return info.param ? "MySql" : "Sqlite";
                         });

} // namespace
