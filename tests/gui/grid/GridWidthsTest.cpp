// Column widths and captions: a column without a settled width fits its content once a load has
// rows (up to a maximum, the caption always in full) and keeps that width afterwards; the
// header stays visible above the new-record line and the footer.
#include "GridTestSupport.h"

#include "controls/GridFooterBar.h"
#include "controls/ResultColumns.h"
#include "controls/gridedit/GridEditor.h"
#include "controls/gridedit/GridInputLine.h"

#include <QHeaderView>

using namespace orv;
using namespace orv::test;

namespace {

using GridWidths = GridFixture;

const QString kLongCaption =
    QStringLiteral("Quantity ordered by the customer for this order, in pieces as delivered");

// Fitted width of a column whose cells are wider than the maximum.
int cappedWidth(const QWidget* grid) {
    return grid->fontMetrics().averageCharWidth() * kMaxFittedChars + 15;
}

// An empty result fits the captions only and settles nothing; the first load with rows fits
// the cells (a long text up to the maximum, a long caption in full) and settles; later loads
// keep those widths whatever their rows hold.
TEST_F(GridWidths, FirstLoadWithRowsFitsAndLaterLoadsKeepTheWidths) {
    grid->setdbGeneralTable("orders");
    grid->setdbListFields("orders.number,orders.qty,orders.price");
    grid->setdbListFieldsNames("No.," + kLongCaption + ",Price");
    form->show();
    QHeaderView* header = grid->horizontalHeader();
    grid->dbExecute();
    ASSERT_EQ(grid->columnCount(), 4);
    for (int c = 0; c < 3; ++c) {
        EXPECT_EQ(grid->columnWidth(c), header->sectionSizeHint(c) + 15) << c;
        EXPECT_FALSE(grid->columnWidthSettled(c)) << c;
    }

    const QString longNumber(120, u'x');
    exec("INSERT INTO orders (id, number, qty, price) VALUES (1, '" + longNumber +
         "', 5, 123456.75)");
    grid->dbExecute();
    EXPECT_EQ(grid->columnWidth(0), cappedWidth(grid));
    EXPECT_LT(grid->columnWidth(0), grid->fontMetrics().horizontalAdvance(longNumber));
    EXPECT_GT(header->sectionSizeHint(1), cappedWidth(grid));
    EXPECT_EQ(grid->columnWidth(1), header->sectionSizeHint(1) + 15) << "the caption shows";
    EXPECT_GE(grid->columnWidth(2),
              grid->fontMetrics().horizontalAdvance(grid->gridModel()->textAt(0, 2)) + 15);
    const QList<int> fitted = grid->columnWidths();
    for (int c = 0; c < 3; ++c)
        EXPECT_TRUE(grid->columnWidthSettled(c)) << c;

    exec("UPDATE orders SET number = 'A', price = 98765432109.5");
    grid->dbExecute();
    EXPECT_EQ(grid->columnWidths(), fitted);
    grid->setdbSQL("SELECT number, qty, price, id FROM orders"); // a free statement too
    grid->dbSQLExecute();
    EXPECT_EQ(grid->columnWidths().mid(0, 3), fitted.mid(0, 3));
}

// A free statement's columns fit their contents as well.
TEST_F(GridWidths, FreeStatementColumnsFitTheirContents) {
    fillSample();
    grid->setdbSQL("SELECT number || ' with a longer text' AS n, qty, id FROM orders");
    grid->dbSQLExecute();
    ASSERT_EQ(grid->gridModel()->gridColumnCount(), 3);
    EXPECT_GE(grid->columnWidth(0),
              grid->fontMetrics().horizontalAdvance(grid->gridModel()->textAt(1, 0)) + 15);
    EXPECT_TRUE(grid->columnWidthSettled(0));
}

// The captions stay visible with the new-record line and the footer row: header on top, the
// line below it, the rows, then the footer, all inside the frame.
TEST_F(GridWidths, CaptionsShowAboveTheNewRecordLine) {
    grid->setAllowCreate(true);
    grid->setdbGeneralTable("customers");
    grid->setdbListFields("customers.name");
    grid->setdbListFieldsNames("Group");
    grid->setdbListFooters("Count:^");
    form->show();
    grid->dbExecute();
    QHeaderView* header = grid->horizontalHeader();
    const QWidget* line = grid->gridEditor()->inputLine();
    const QWidget* footer = grid->findChild<GridFooterBar*>();
    ASSERT_TRUE(header->isVisible());
    ASSERT_TRUE(line->isVisible());
    ASSERT_TRUE(footer && footer->isVisible());
    const QRect inside = grid->contentsRect();
    const QRect viewport = grid->viewport()->geometry();
    EXPECT_EQ(header->geometry().top(), inside.top());
    EXPECT_EQ(line->geometry().top(), header->geometry().bottom() + 1);
    EXPECT_EQ(viewport.top(), line->geometry().bottom() + 1);
    EXPECT_EQ(footer->geometry().top(), viewport.bottom() + 1);
    EXPECT_LE(footer->geometry().bottom(), inside.bottom());
    EXPECT_GE(grid->columnWidth(0), header->sectionSizeHint(0));
}

} // namespace
