// Long searches keep the window alive: the rows are read on a worker thread while the event
// loop runs, they show as they arrive, a progress window offers Cancel, and dbExecute still
// returns only with the grid filled. A generated SQLite file of many rows makes the search
// long enough for every batch to be seen; the grids start pumping at once (no quiet time).
#include "GridTestSupport.h"

#include "controls/GridQueryFeed.h"

#include <QAbstractButton>
#include <QApplication>
#include <QProgressDialog>
#include <QSignalSpy>
#include <QTimer>

using namespace orv;
using namespace orv::test;

namespace {

constexpr int kRows = 60000;

class GridSearchProgress : public GridFixture {
protected:
    void SetUp() override {
        GridFixture::SetUp();
        // Orders 1..kRows: amount = id, every third paid.
        exec("INSERT INTO customers (id, name) VALUES (1,'Acme'),(2,'Bolt')");
        exec(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n "
                            "WHERE i < %1) INSERT INTO orders (id, number, id_customers, amount) "
                            "SELECT i, 'N-' || i, 1 + i % 2, i FROM n")
                 .arg(kRows));
        grid->setFeedTiming({0, 0});
        grid->setdbGeneralTable("orders");
        grid->setdbListFields("orders.number,customers.name,orders.amount");
        grid->setdbListFooters(",,Sum:^");
        grid->setdbSortField("orders.id");
        grid->setdbSortAsc(true);
        form->show();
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
// batch by batch and the progress window is up; when it returns every row is there.
TEST_F(GridSearchProgress, EventLoopRunsWhileRowsArrive) {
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
    QObject::connect(grid, &TdbStringGridEx::loadProgress, grid,
                     [&](int, int row) { progress << row; });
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
    QProgressDialog* d = progressWindow();
    EXPECT_TRUE(!d || !d->isVisible());
}

// Cancel keeps the rows loaded so far, with footers over them and the note that the list is
// incomplete; the next search runs to the end on the same connection.
TEST_F(GridSearchProgress, CancelKeepsTheRowsLoadedSoFar) {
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

// A statement that would step for minutes is stopped inside its first step: the grid stays
// empty and says that the search was cancelled before any rows arrived.
TEST_F(GridSearchProgress, CancelStopsALongFirstStep) {
    QTimer::singleShot(0, grid, [] {
        if (QProgressDialog* d = progressWindow())
            clickCancel(d);
    });
    grid->setdbSQL("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n "
                   "WHERE i < 4000000000) SELECT max(i) AS total FROM n");
    grid->dbSQLExecute();
    EXPECT_EQ(grid->columnCount(), 0);
    EXPECT_TRUE(grid->loadNotice().contains(QStringLiteral("before any rows")));
    grid->setdbSQL("SELECT count(*) AS c FROM orders");
    grid->dbSQLExecute();
    EXPECT_EQ(grid->gridModel()->textAt(0, 0), QString::number(kRows));
}

// A search started while another one fills the same grid (a timer's script, say) replaces it:
// the newer one runs to its end and the older one leaves the grid alone.
TEST_F(GridSearchProgress, ANewerSearchOfTheSameGridReplacesTheRunningOne) {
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

} // namespace
