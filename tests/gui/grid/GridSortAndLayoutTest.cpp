// Sorting by a header click, KeepUserSort across refreshes, and the column layouts kept in
// settings.ini between runs.
#include "GridTestSupport.h"

#include "controls/GridLayoutBinding.h"
#include "core/ScriptedDialogs.h"
#include "core/settings/ProfileIni.h"

#include <QDir>
#include <QHeaderView>
#include <QTest>

using namespace orv;
using namespace orv::test;

namespace {

class GridSort : public GridFixture {
protected:
    void search(bool keepUserSort = false) {
        grid->setdbGeneralTable("orders");
        grid->setdbListFields("orders.number,orders.qty,orders.date,customers.name");
        grid->setdbSortField("orders.number");
        grid->setdbSortAsc(true);
        grid->setKeepUserSort(keepUserSort);
        grid->dbExecute();
    }

    void clickHeader(int column) {
        QHeaderView* header = grid->horizontalHeader();
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                          QPoint(header->sectionViewportPosition(column) + 5, 5));
    }
};

// Numbers sort as numbers, dates as dates, lookups by their text; the indicator shows the
// column and direction, and the selected record stays selected.
TEST_F(GridSort, HeaderClickSortsByColumnType) {
    fillSample();
    form->show();
    search();
    ASSERT_EQ(ids(), (QList<qint64>{1, 3, 4, 2})); // by number, A-1b, XA-12
    grid->setdbItemID(2);
    QHeaderView* header = grid->horizontalHeader();

    clickHeader(1);
    EXPECT_EQ(texts(1), (QStringList{"3", "4", "12", "30"}));
    EXPECT_TRUE(header->isSortIndicatorShown());
    EXPECT_EQ(header->sortIndicatorSection(), 1);
    EXPECT_EQ(header->sortIndicatorOrder(), Qt::AscendingOrder);
    EXPECT_EQ(grid->dbItemID(), 2);
    EXPECT_EQ(grid->currentIndex().row(), 3);

    clickHeader(1);
    EXPECT_EQ(texts(1), (QStringList{"30", "12", "4", "3"}));
    EXPECT_EQ(header->sortIndicatorOrder(), Qt::DescendingOrder);

    clickHeader(2); // 2024-01-05, 01-31, 02-01, 01-10
    EXPECT_EQ(ids(), (QList<qint64>{1, 4, 2, 3}));
    clickHeader(3); // Bolt for 1, 2 and 3 in their date order (stable), then Core
    EXPECT_EQ(ids(), (QList<qint64>{1, 2, 3, 4}));
    EXPECT_EQ(grid->gridModel()->textAt(3, 3), "Core");
    EXPECT_EQ(header->sortIndicatorSection(), 3);

    // A refresh forgets a sort unless KeepUserSort is set.
    search();
    EXPECT_FALSE(header->isSortIndicatorShown());
    EXPECT_EQ(ids(), (QList<qint64>{1, 3, 4, 2}));
}

TEST_F(GridSort, KeepUserSortSurvivesRefresh) {
    fillSample();
    form->show();
    search(true);
    clickHeader(1);
    clickHeader(1);
    search(true);
    EXPECT_EQ(texts(1), (QStringList{"30", "12", "4", "3"}));
    EXPECT_EQ(grid->horizontalHeader()->sortIndicatorSection(), 1);
    EXPECT_EQ(grid->horizontalHeader()->sortIndicatorOrder(), Qt::DescendingOrder);
}

class GridLayouts : public GridFixture {
protected:
    QString settingsPath() const { return appState().SettingsFolder + "settings.ini"; }
    QString value(const QString& key) const {
        return ProfileIni(settingsPath()).readString("Grids", key, "<none>");
    }
    TdbStringGridEx* idleGrid(QWidget* on) {
        auto* g = new TdbStringGridEx(on);
        g->setObjectName("GridIdle");
        return g;
    }
};

// Only grids that ran a query are saved; the next start gives the saved grids their columns
// back, and their first search takes over the saved widths instead of fitting them.
TEST_F(GridLayouts, SavedForUsedGridsAndRestoredAtNextStart) {
    fillSample();
    {
        ProfileIni ini(settingsPath());
        ASSERT_TRUE(ini.writeString("Grids", "frmSearch.GridIdle.ColCount", "3"));
        ASSERT_TRUE(ini.writeString("Grids", "frmSearch.GridIdle.0", "55"));
        ASSERT_TRUE(ini.writeString("Grids", "frmSearch.GridIdle.1", "66"));
        ASSERT_TRUE(ini.writeString("Grids", "frmSearch.GridIdle.7", "77"));
    }
    TdbStringGridEx* idle = idleGrid(form.get());
    restoreGridLayouts({form.get()});
    EXPECT_EQ(idle->columnWidths(), (QList<int>{55, 66, 0}));
    EXPECT_EQ(grid->columnCount(), 0); // nothing saved for it

    grid->setdbGeneralTable("orders");
    grid->setdbListFields("orders.number,orders.qty");
    grid->dbExecute();
    grid->horizontalHeader()->resizeSection(0, 140);
    grid->horizontalHeader()->resizeSection(1, 45);
    idle->horizontalHeader()->resizeSection(0, 99); // not used: not saved
    ASSERT_TRUE(saveGridLayouts({form.get()}));
    EXPECT_EQ(value("frmSearch.GridOrders.ColCount"), "3");
    EXPECT_EQ(value("frmSearch.GridOrders.0"), "140");
    EXPECT_EQ(value("frmSearch.GridOrders.1"), "45");
    EXPECT_EQ(value("frmSearch.GridOrders.2"), "0");
    EXPECT_EQ(value("frmSearch.GridIdle.0"), "55");
    EXPECT_EQ(value("frmSearch.GridIdle.7"), "77");
    EXPECT_EQ(value("check"), "<none>");

    // The next run.
    form.reset();
    makeForm();
    restoreGridLayouts({form.get()});
    EXPECT_EQ(grid->columnWidths(), (QList<int>{140, 45, 0}));
    EXPECT_FALSE(grid->dbIfUsed());
    grid->setdbGeneralTable("orders");
    grid->setdbListFields("orders.number,orders.qty,orders.price");
    grid->dbExecute();
    EXPECT_EQ(grid->columnWidths().mid(0, 2), (QList<int>{140, 45}));
    EXPECT_GE(grid->columnWidth(2), grid->horizontalHeader()->sectionSizeHint(2) + 15)
        << "a column without a saved width fits its contents";
}

// A saved width wins over fitting, a column without one fits its rows; a width fitted to the
// caption only (no load had rows) is not saved, so the next run fits it to the rows.
TEST_F(GridLayouts, SavedWidthsWinAndCaptionOnlyWidthsAreNotSaved) {
    fillSample();
    {
        ProfileIni ini(settingsPath());
        ASSERT_TRUE(ini.writeString("Grids", "frmSearch.GridOrders.ColCount", "3"));
        ASSERT_TRUE(ini.writeString("Grids", "frmSearch.GridOrders.0", "140"));
    }
    auto* notes = new TdbStringGridEx(form.get());
    notes->setObjectName("GridNotes");
    notes->setdbGeneralTable("notes");
    notes->setdbListFields("notes.body");
    restoreGridLayouts({form.get()});
    EXPECT_TRUE(grid->columnWidthSettled(0));
    EXPECT_FALSE(grid->columnWidthSettled(1));

    grid->setdbGeneralTable("orders");
    grid->setdbListFields("orders.number,customers.name");
    grid->dbExecute();
    notes->dbExecute(); // no notes: fitted to its caption only
    EXPECT_EQ(grid->columnWidth(0), 140);
    const int fitted = grid->columnWidth(1);
    EXPECT_GE(fitted, grid->fontMetrics().horizontalAdvance("Bolt") + 15);
    ASSERT_TRUE(saveGridLayouts({form.get()}));
    EXPECT_EQ(value("frmSearch.GridOrders.0"), "140");
    EXPECT_EQ(value("frmSearch.GridOrders.1"), QString::number(fitted));
    EXPECT_EQ(value("frmSearch.GridNotes.ColCount"), "2");
    EXPECT_EQ(value("frmSearch.GridNotes.0"), "<none>");
    EXPECT_EQ(value("frmSearch.GridNotes.1"), "0");
}

// A settings file that cannot be written: one box without owner, nothing saved.
TEST_F(GridLayouts, UnwritableSettingsShowAnErrorAndSaveNothing) {
    fillSample();
    ASSERT_TRUE(QDir().mkpath(settingsPath())); // a folder where the file should be
    grid->setdbGeneralTable("orders");
    grid->setdbListFields("orders.number");
    grid->dbExecute();
    ScopedScriptedDialogs dialogs;
    EXPECT_FALSE(saveGridLayouts({form.get()}));
    ASSERT_EQ(dialogs->records.size(), 1);
    EXPECT_EQ(dialogs->records[0].caption, "Error");
    EXPECT_EQ(dialogs->records[0].icon, MsgIcon::Error);
    EXPECT_EQ(dialogs->records[0].owner, nullptr);
}

} // namespace
