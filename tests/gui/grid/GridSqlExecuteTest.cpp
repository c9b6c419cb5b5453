// dbSQLExecute: a free SELECT shown without schema lookups.
#include "GridTestSupport.h"

#include "controls/GridSqlRun.h"
#include "core/ScriptedDialogs.h"
#include "db/SqlErrorBox.h"

#include <QHeaderView>
#include <QSignalSpy>

using namespace orv;
using namespace orv::test;

namespace {

using GridSqlExecute = GridFixture;

// Each case pairs a statement with the table tableOfStatement should return: the word after the
// first FROM, whatever its case or the whitespace around it, without an alias; a statement without
// FROM gives an empty name.
TEST(GridSqlStatementTable, TableAfterTheFirstFrom) {
    const struct {
        const char* sql;
        const char* table;
    } cases[] = {
        {"SELECT * FROM orders", "orders"},
        {"select a\r\nFROM\tOrders   where x=1", "Orders"},
        {"SELECT name\nFROM customers c", "customers"},
        {"SELECT 1", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(GridSqlRun::tableOfStatement(c.sql), c.table) << c.sql;
}

// Numbers stay numbers, the id column fills the key, "delete_col" columns are not shown, and
// a refresh keeps the widths by position.
TEST_F(GridSqlExecute, ShowsTheResultOfAFreeStatement) {
    fillSample();
    grid->setdbSQL("SELECT number, qty * price AS total, id AS delete_col_id, id "
                   "FROM orders ORDER BY id");
    // Captions are matched by position; the third column's alias and caption both carry
    // "delete_col", and the grid is expected to show three columns.
    grid->setdbListFieldsNames("Number,Total;comma EUR,x delete_col,Id");
    // The footer sums the totals: 37.5 + 67.5 + 36 + 1200 gives "1341 EUR".
    grid->setdbListFooters("None:^,Sum:^ EUR");
    QSignalSpy changed(grid, &TdbStringGridEx::dbChanged);
    // dbSQLExecute returns the statement it ran, takes the table after FROM and emits dbChanged
    // once.
    EXPECT_EQ(grid->dbSQLExecute(), grid->dbSQL());
    EXPECT_EQ(grid->dbGeneralTable(), "orders");
    EXPECT_EQ(changed.count(), 1);
    GridModel* m = grid->gridModel();
    ASSERT_EQ(m->gridColumnCount(), 3);
    EXPECT_EQ(m->headerData(1, Qt::Horizontal).toString(), "Total;comma EUR");
    // Each total is qty * price, e.g. order 1 gives 3 * 12.5 = 37.5.
    EXPECT_EQ(texts(1), (QStringList{"37.5", "67.5", "36", "1200"}));
    EXPECT_EQ(ids(), (QList<qint64>{1, 2, 3, 4}));
    EXPECT_EQ(grid->footerText(1), "1341 EUR");

    grid->horizontalHeader()->resizeSection(0, 150);
    // qty > 10 keeps orders 4 (qty 12) and 2 (qty 30), in that order.
    grid->setdbSQL("SELECT number, qty, price, amount, id FROM orders WHERE qty > 10 ORDER BY qty");
    grid->setdbListFieldsNames("");
    grid->setdbListFooters("");
    grid->dbSQLExecute();
    // With no captions given, the header shows the name from the statement.
    EXPECT_EQ(m->headerData(2, Qt::Horizontal).toString(), "price");
    EXPECT_EQ(ids(), (QList<qint64>{4, 2}));
    EXPECT_EQ(grid->columnWidth(0), 150);
    EXPECT_GT(grid->columnWidth(3), 0); // where the old key column was
    EXPECT_FALSE(grid->isColumnHidden(3));
}

// A failing statement: the box owned by no window, no script hook, an empty grid.
TEST_F(GridSqlExecute, FailingStatement) {
    fillSample();
    bool hookAsked = false;
    // The previous hook is restored right after the run, so later tests keep it.
    const SqlExceptionHook before =
        setSqlExceptionHook([&](QObject*, const QString&, const QString&) {
            hookAsked = true;
            return true;
        });
    ScopedScriptedDialogs dialogs;
    // Answers the one message box that the failure opens.
    dialogs->messageAnswers.enqueue(MbNo);
    grid->setdbSQL("SELECT nothing FROM nowhere");
    grid->dbSQLExecute();
    setSqlExceptionHook(before);
    EXPECT_FALSE(hookAsked);
    ASSERT_EQ(dialogs->records.size(), 1);
    EXPECT_EQ(dialogs->records[0].owner, nullptr);
    EXPECT_TRUE(dialogs->records[0].text.contains("Component: \nfrmSearch.GridOrders"));
    EXPECT_EQ(grid->columnCount(), 0);
}

} // namespace
