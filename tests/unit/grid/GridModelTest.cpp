// The grid model over a real SQLite file: loading with the row conversions, record ids,
// sorting, KeepUserSort and footers.
#include "controls/grid/GridModel.h"
#include "controls/grid/GridLoader.h"
#include "controls/grid/TreeIndex.h"
#include "db/SqliteConnection.h"

#include <QBuffer>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace orv;

namespace {

// Sets only the table, field and type of a binding. Other members keep their defaults unless a
// test sets them, as the FK column does.
GridColumnBinding binding(const QString& table, const QString& field, const QString& type) {
    GridColumnBinding b;
    b.TableName = table;
    b.FieldName = field;
    b.FieldType = type;
    return b;
}

class GridModelTest : public ::testing::Test {
protected:
    // Each test gets its own SQLite file in a fresh temporary folder, so inserts and deletes in
    // one test never reach another.
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        ASSERT_TRUE(db.open(dir.filePath("grid.db"), false)) << db.lastError().toStdString();
        exec("CREATE TABLE customers (id INTEGER PRIMARY KEY, name TEXT)");
        exec("CREATE TABLE orders (id INTEGER PRIMARY KEY, number TEXT, date TEXT, amount REAL,"
             " qty INTEGER, paid BOOLEAN, id_customers INTEGER, photo BLOB)");
        exec("INSERT INTO customers VALUES (7,'Zeta'),(8,'alpha'),(9,'Beta')");
        // REAL stored as text with either separator, a date as stored text, a null everywhere.
        exec("INSERT INTO orders VALUES"
             " (1,'b-2','2024-01-31 00:00:00.000',12.5,3,'1',7,NULL),"
             " (2,'A-1','2023-12-01 10:30:00.000','7,25',NULL,'False',8,NULL),"
             " (3,'a-3',NULL,'x',10,NULL,NULL,NULL),"
             " (4,'ä-4','2024-01-01 00:00:00.000',-1,-5,'0',9,NULL)");
        // German settings make ',' the decimal separator and dd.MM.yyyy the short date, which the
        // expected texts "12,5" and "31.01.2024" rely on.
        fs = FormatSettings::forLocale(QLocale("de_DE"));

        columns = {GridColumn::fromBinding(binding("orders", "number", "TEXT")),
                   GridColumn::fromBinding(binding("orders", "date", "DATE")),
                   GridColumn::fromBinding(binding("orders", "amount", "REAL")),
                   GridColumn::fromBinding(binding("orders", "qty", "INTEGER")),
                   GridColumn::fromBinding(binding("orders", "paid", "BOOLEAN"), "Yes", "No")};
        // The lookup column. itemIds and itemTexts run in parallel, with item 0 the empty choice
        // under id -1, and each row's id_customers picks the item whose text is shown. The item
        // list is not alphabetical, so a sort giving alpha, Beta, Zeta orders by text, not by item
        // index.
        GridColumn fk = GridColumn::fromBinding(binding("customers", "name", "FK"));
        fk.binding.ForeignKey = "id_customers";
        fk.binding.ForeignKeyFull = "orders.id_customers";
        fk.itemTexts = {"", "Beta", "Zeta", "alpha"};
        fk.itemIds = {-1, 9, 7, 8};
        columns << fk;
        model.setFormatSettings(fs);
    }

    // ASSERT_TRUE stops only this helper on failure; the calling test carries on.
    void exec(const char* sql) { ASSERT_TRUE(db.execute(QString::fromUtf8(sql))) << sql; }

    // Runs the search statement in the shape the grid composes (list fields, M.id, key
    // columns) and loads it.
    bool load(int batchRows = 4096, QString* error = nullptr) {
        // The result holds the six list fields, then orders.id as the record id, then id_customers
        // for the lookup. searchGridLayout maps these result columns onto the grid columns.
        auto rs = db.query(QStringLiteral(
            "SELECT \"orders\".\"number\" as \"orders.number\", \"orders\".\"date\" as "
            "\"orders.date\", \"orders\".\"amount\" as \"orders.amount\", \"orders\".\"qty\" as "
            "\"orders.qty\", \"orders\".\"paid\" as \"orders.paid\", \"customers\".\"name\" as "
            "\"customers.name\", \"orders\".id, \"orders\".\"id_customers\" as "
            "\"orders.id_customers\" FROM \"orders\" LEFT OUTER JOIN \"customers\" ON "
            "\"orders\".\"id_customers\"=\"customers\".id ORDER BY \"orders\".id"));
        EXPECT_TRUE(rs) << db.lastError().toStdString();
        if (!rs)
            return false;
        // Each load reapplies the fixture's columns, so changing columns before a call changes
        // what the next load shows.
        model.setColumns(columns);
        GridLoadOptions options;
        options.batchRows = batchRows;
        return loadGridRows(model, *rs, searchGridLayout(*rs, columns), options, fs, error);
    }

    QString text(int row, int column) const { return model.textAt(row, column); }
    std::vector<qint64> ids() const {
        std::vector<qint64> out;
        for (int r = 0; r < model.rowCount(); ++r)
            out.push_back(model.idAt(r));
        return out;
    }

    QTemporaryDir dir;
    SqliteConnection db;
    FormatSettings fs;
    QList<GridColumn> columns;
    GridModel model;
};

TEST_F(GridModelTest, LoadsTypedCellsWithTheRowConversions) {
    ASSERT_TRUE(load());
    ASSERT_EQ(model.rowCount(), 4);
    ASSERT_EQ(model.columnCount(), 7); // six grid columns and the key column
    EXPECT_EQ(model.keyColumn(), 6);

    // row 0: plain values; amount shown with the regional separator, FK by its item text.
    EXPECT_EQ(model.cellAt(0, 2).kind, GridCell::Kind::Number);
    EXPECT_EQ(text(0, 2), "12,5");
    EXPECT_EQ(model.cellAt(0, 1).kind, GridCell::Kind::DateTime);
    EXPECT_EQ(text(0, 1), "31.01.2024"); // the regional short date
    EXPECT_EQ(text(0, 4), "Yes");
    EXPECT_EQ(text(0, 5), "Zeta");
    // The key column shows the record id as text.
    EXPECT_EQ(text(0, 6), "1");
    // row 1: a REAL stored as text with ',' reads; a null INTEGER is empty; "False" is No.
    EXPECT_DOUBLE_EQ(model.cellAt(1, 2).number, 7.25);
    EXPECT_EQ(model.cellAt(1, 3).kind, GridCell::Kind::Empty);
    EXPECT_EQ(text(1, 3), "");
    EXPECT_EQ(text(1, 4), "No");
    EXPECT_EQ(text(1, 5), "alpha");
    // row 2: an unreadable REAL and a null date are empty, a null BOOLEAN is the empty item,
    // a null foreign key leaves the lookup empty.
    EXPECT_EQ(model.cellAt(2, 2).kind, GridCell::Kind::Empty);
    EXPECT_EQ(model.cellAt(2, 1).kind, GridCell::Kind::Empty);
    // The empty item is an Item cell, not an Empty one, which is why the paid footer later counts
    // all four rows.
    EXPECT_EQ(model.cellAt(2, 4).kind, GridCell::Kind::Item);
    EXPECT_EQ(text(2, 4), "");
    EXPECT_EQ(model.cellAt(2, 5).kind, GridCell::Kind::Empty);

    // Numbers are right-aligned, and EditRole hands back the raw value rather than the formatted
    // text.
    EXPECT_EQ(model.data(model.index(0, 2), Qt::TextAlignmentRole).toInt(),
              int(Qt::AlignRight | Qt::AlignVCenter));
    EXPECT_EQ(model.data(model.index(3, 3), Qt::EditRole), QVariant(qint64(-5)));
    EXPECT_EQ(model.data(model.index(0, 1), Qt::EditRole).toDateTime(),
              QDateTime(QDate(2024, 1, 31), QTime(0, 0)));
    EXPECT_EQ(model.headerData(6, Qt::Horizontal).toString(), "KEY");
}

// With batches of 3, the four rows arrive as rows 0 to 2 and then row 3. Each signal fires after
// rowCount already includes its batch.
TEST_F(GridModelTest, AnnouncesRowsInBatches) {
    std::vector<std::pair<int, int>> inserted;
    QObject::connect(&model, &QAbstractItemModel::rowsInserted,
                     [&](const QModelIndex&, int first, int last) {
                         inserted.emplace_back(first, last);
                         EXPECT_EQ(model.rowCount(), last + 1);
                     });
    ASSERT_TRUE(load(3));
    EXPECT_EQ(inserted, (std::vector<std::pair<int, int>>{{0, 2}, {3, 3}}));
}

TEST_F(GridModelTest, RecordIdsByRowAndRowsById) {
    ASSERT_TRUE(load());
    EXPECT_EQ(ids(), (std::vector<qint64>{1, 2, 3, 4}));
    // Rows outside 0 to rowCount-1 give -1, as does an id that no row has.
    EXPECT_EQ(model.idAt(-1), -1);
    EXPECT_EQ(model.idAt(4), -1);
    EXPECT_EQ(model.firstRowOfId(3), 2);
    EXPECT_EQ(model.firstRowOfId(42), -1);
    model.sort(3, Qt::DescendingOrder); // qty: 10, 3, -5, empty
    EXPECT_EQ(ids(), (std::vector<qint64>{3, 1, 4, 2}));
    EXPECT_EQ(model.firstRowOfId(3), 0);
    // RecordIdRole gives the id of the row in view order, the same value as idAt.
    EXPECT_EQ(model.data(model.index(0, 0), GridModel::RecordIdRole).toLongLong(), 3);
    EXPECT_EQ(text(0, model.keyColumn()), "3");
}

// Only an integer in the id column, the last result column here, becomes a record id. A text, a
// null and a real all read as -1, and the key column of such a row shows nothing.
TEST_F(GridModelTest, IdsThatAreNotIntegersReadAsMinusOne) {
    auto rs = db.query("SELECT 'x', 12 UNION ALL SELECT 'y', 'abc' UNION ALL SELECT 'z', NULL"
                       " UNION ALL SELECT 'w', 2.5");
    ASSERT_TRUE(rs);
    const QList<GridColumn> one = {GridColumn::fromBinding(binding("t", "f", "TEXT"))};
    model.setColumns(one);
    ASSERT_TRUE(loadGridRows(model, *rs, searchGridLayout(*rs, one), {}, fs));
    EXPECT_EQ(ids(), (std::vector<qint64>{12, -1, -1, -1}));
    EXPECT_EQ(text(1, 1), "");
}

// Each case sorts the four orders by one column and expects the record ids in view order.
TEST_F(GridModelTest, SortsByColumnType) {
    struct Case {
        int column;
        Qt::SortOrder order;
        std::vector<qint64> ids;
    };
    // Each case starts from the order 3, 4, 2, 1 set at the end of the loop. The sort is stable:
    // on paid, orders 4 and 2 are both No and keep that starting order in both directions.
    const Case cases[] = {
        {0, Qt::AscendingOrder, {2, 3, 4, 1}},  // A-1, a-3, ä-4, b-2: collation, not code points
        {1, Qt::AscendingOrder, {3, 2, 4, 1}},  // empty, 2023-12-01, 2024-01-01, 2024-01-31
        {2, Qt::AscendingOrder, {3, 4, 2, 1}},  // empty, -1, 7.25, 12.5: numbers, not texts
        {2, Qt::DescendingOrder, {1, 2, 4, 3}}, // empties last when descending
        {3, Qt::AscendingOrder, {2, 4, 1, 3}},  // empty, -5, 3, 10
        {4, Qt::AscendingOrder, {3, 4, 2, 1}},  // empty item, No, No (stable: 4 was first), Yes
        {4, Qt::DescendingOrder, {1, 4, 2, 3}}, // Yes, No, No (still stable), empty
        {5, Qt::AscendingOrder, {3, 2, 4, 1}},  // empty, alpha, Beta, Zeta by item text
    };
    ASSERT_TRUE(load());
    for (const Case& c : cases) {
        model.sort(c.column, c.order);
        EXPECT_EQ(ids(), c.ids) << "column " << c.column << " order " << int(c.order);
        EXPECT_EQ(model.sortColumn(), c.column);
        model.sort(3, Qt::DescendingOrder); // a different order before the next case ...
        model.sort(2, Qt::AscendingOrder);  // ... and back to a known one: 3, 4, 2, 1
    }
}

TEST_F(GridModelTest, SortMovesTheSelectionWithItsRow) {
    ASSERT_TRUE(load());
    // A persistent index follows its row through the sort. Order 2 is second in 1, 2, 4, 3 and
    // third in 3, 4, 2, 1.
    const QPersistentModelIndex selected = model.index(1, 0); // order 2
    model.sort(2, Qt::DescendingOrder);                       // 1, 2, 4, 3
    EXPECT_EQ(selected.row(), 1);
    model.sort(2, Qt::AscendingOrder); // 3, 4, 2, 1
    EXPECT_EQ(selected.row(), 2);
    EXPECT_EQ(model.idAt(selected.row()), 2);
}

// Without KeepUserSort a reload returns to the statement's order. With it the sort is applied
// again to the new rows, and the indicator signal reports the restored column.
TEST_F(GridModelTest, KeepUserSortReappliesTheSortAfterARefresh) {
    std::vector<int> indicator;
    QObject::connect(&model, &GridModel::sortIndicatorChanged,
                     [&](int column, Qt::SortOrder) { indicator.push_back(column); });
    ASSERT_TRUE(load());
    model.sort(3, Qt::AscendingOrder);
    ASSERT_TRUE(load()); // without KeepUserSort the refresh shows the statement's order
    EXPECT_EQ(ids(), (std::vector<qint64>{1, 2, 3, 4}));
    EXPECT_EQ(model.sortColumn(), -1);

    model.setKeepUserSort(true);
    model.sort(3, Qt::DescendingOrder);
    exec("INSERT INTO orders (id, number, qty) VALUES (5, 'new', 7)");
    ASSERT_TRUE(load());
    // Order 5, with qty 7, falls between 10 and 3 in the descending qty sort; order 2's empty qty
    // stays last.
    EXPECT_EQ(ids(), (std::vector<qint64>{3, 5, 1, 4, 2}));
    EXPECT_EQ(model.sortColumn(), 3);
    EXPECT_EQ(model.sortOrder(), Qt::DescendingOrder);
    EXPECT_EQ(indicator.back(), 3);

    // A result that no longer has the column drops the sort.
    columns = columns.mid(0, 2);
    ASSERT_TRUE(load());
    EXPECT_EQ(model.sortColumn(), -1);
}

TEST_F(GridModelTest, RowNumbersAndPicturesAreNotSortable) {
    // A row-number column and a picture column; the third result column holds the record ids 2 and
    // 1.
    const QList<GridColumn> cols = {GridColumn::fromBinding(binding("", "", "AUTOINC")),
                                    GridColumn::fromBinding(binding("t", "p", "IMAGE"))};
    auto rs = db.query("SELECT '$autoinc', NULL, 2 UNION ALL SELECT '$autoinc', NULL, 1");
    ASSERT_TRUE(rs);
    model.setColumns(cols);
    ASSERT_TRUE(loadGridRows(model, *rs, searchGridLayout(*rs, cols), {}, fs));
    // Sorting either column is refused: no sort column is set and the rows keep their order.
    for (int c : {0, 1}) {
        model.sort(c, Qt::DescendingOrder);
        EXPECT_EQ(model.sortColumn(), -1);
        EXPECT_EQ(ids(), (std::vector<qint64>{2, 1}));
    }
    // Row numbers follow the view position, whatever the stored cell holds.
    EXPECT_EQ(text(0, 0), "1");
    EXPECT_EQ(text(1, 0), "2");
}

TEST_F(GridModelTest, PicturesAreKeptAsBytesAndDecodedWhenShown) {
    QImage image(3, 2, QImage::Format_RGB32);
    image.fill(Qt::red);
    QByteArray png;
    QBuffer buffer(&png);
    ASSERT_TRUE(image.save(&buffer, "PNG"));
    // Order 1 gets a real 3x2 PNG and order 2 bytes that no image reader accepts.
    ASSERT_TRUE(db.execute("UPDATE orders SET photo=? WHERE id=1", {{QString(), png}}));
    ASSERT_TRUE(db.execute("UPDATE orders SET photo=? WHERE id=2",
                           {{QString(), QByteArray("no picture")}}));
    const QList<GridColumn> cols = {GridColumn::fromBinding(binding("orders", "photo", "IMAGE"))};
    auto rs = db.query("SELECT photo, id FROM orders ORDER BY id");
    ASSERT_TRUE(rs);
    model.setColumns(cols);
    ASSERT_TRUE(loadGridRows(model, *rs, searchGridLayout(*rs, cols), {}, fs));
    // The bytes are decoded only when DecorationRole asks for them. Undecodable bytes give an
    // invalid variant, and a picture cell has no display text.
    const QVariant shown = model.data(model.index(0, 0), Qt::DecorationRole);
    ASSERT_TRUE(shown.canConvert<QImage>());
    EXPECT_EQ(shown.value<QImage>().size(), QSize(3, 2));
    EXPECT_FALSE(model.data(model.index(1, 0), Qt::DecorationRole).isValid()); // not a picture
    EXPECT_EQ(model.data(model.index(0, 0), Qt::DisplayRole).toString(), "");
}

TEST_F(GridModelTest, CalculatedColumnsHoldNumbersOrTexts) {
    const QList<GridColumn> cols = {GridColumn::fromBinding(binding("t", "c", "CALC"))};
    auto rs = db.query("SELECT 2.5, 1 UNION ALL SELECT 'text', 2 UNION ALL SELECT 7, 3"
                       " UNION ALL SELECT 5000000000, 4 UNION ALL SELECT NULL, 5");
    ASSERT_TRUE(rs);
    model.setColumns(cols);
    ASSERT_TRUE(loadGridRows(model, *rs, searchGridLayout(*rs, cols), {}, fs));
    EXPECT_EQ(model.cellAt(0, 0).kind, GridCell::Kind::Number);
    EXPECT_EQ(text(0, 0), "2,5");
    EXPECT_EQ(text(1, 0), "text");
    EXPECT_EQ(model.cellAt(2, 0).kind, GridCell::Kind::Text); // small integers show as text
    EXPECT_EQ(model.cellAt(3, 0).kind, GridCell::Kind::Number);
    EXPECT_EQ(model.cellAt(4, 0).kind, GridCell::Kind::Empty);
    // Empty comes first, then numbers by value (2.5, then 5000000000), then texts collated, with
    // "7" before "text": ids 5, 1, 4, 3, 2.
    model.sort(0, Qt::AscendingOrder); // empty, numbers by value, then texts collated
    EXPECT_EQ(ids(), (std::vector<qint64>{5, 1, 4, 3, 2}));
}

TEST_F(GridModelTest, FootersFollowTheDefinitions) {
    // CURRENCY with #,##0.00 formats the sum, and with de_DE it shows a decimal comma.
    columns[2].binding.FieldType = "CURRENCY";
    columns[2].binding.NumberFormat = "#,##0.00";
    ASSERT_TRUE(load());
    // amount: sum of 12.5, 7.25, -1; qty: a definition without '^' is ignored; paid: count of
    // the cells that are not empty (the null BOOLEAN is the empty item, which counts).
    model.setFooters("None:^,Count:n=^,Sum:Total: ^ EUR,Maximum:max,Count:^ rows");
    // Definitions apply to columns by position. The date column counts 3 because order 3 has a
    // null date, and None on the first column shows nothing.
    EXPECT_TRUE(model.footerRowShown());
    EXPECT_EQ(model.footerText(0), "");
    EXPECT_EQ(model.footerText(1), "n=3");
    EXPECT_EQ(model.footerText(2), "Total: 18,75 EUR");
    EXPECT_EQ(model.footerText(3), "");
    EXPECT_EQ(model.footerText(4), "4 rows");
    EXPECT_EQ(model.column(3).footer.formula, FooterFormula::None);

    // Footers are computed again when the rows change.
    exec("DELETE FROM orders WHERE id=1");
    model.setColumns(columns);
    ASSERT_TRUE(load());
    model.setFooters("None:^,Count:n=^,Sum:Total: ^ EUR");
    EXPECT_EQ(model.footerText(2), "Total: 6,25 EUR");
}

TEST_F(GridModelTest, ACursorErrorKeepsTheRowsReadBeforeIt) {
    const QList<GridColumn> cols = {GridColumn::fromBinding(binding("t", "n", "INTEGER"))};
    // SQLite's abs() of the smallest 64-bit integer raises an integer overflow on the second row,
    // after the first has been read.
    auto rs = db.query("SELECT 1, 1 UNION ALL SELECT abs(-9223372036854775807 - 1), 2");
    ASSERT_TRUE(rs);
    model.setColumns(cols);
    QString error;
    EXPECT_FALSE(loadGridRows(model, *rs, searchGridLayout(*rs, cols), {}, fs, &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(model.rowCount(), 1);
}

// The tree layout takes id and parent id as the first two result columns, then the list fields.
// Rows are read in descending id order, yet the preorder starts at the root. Node 4 points at a
// parent 99 that does not exist and does not appear.
TEST_F(GridModelTest, TreeLayoutReadsIdAndParentFirst) {
    exec("CREATE TABLE nodes (id INTEGER PRIMARY KEY, id_parent INTEGER, name TEXT)");
    exec("INSERT INTO nodes VALUES (1,NULL,'root'),(2,1,'child'),(3,2,'leaf'),(4,99,'lost')");
    const QList<GridColumn> cols = {GridColumn::fromBinding(binding("nodes", "name", "TEXT"))};
    auto rs = db.query("SELECT id, id_parent, name FROM nodes ORDER BY id DESC");
    ASSERT_TRUE(rs);
    model.setColumns(cols);
    ASSERT_TRUE(loadGridRows(model, *rs, treeLayout(*rs, cols), {}, fs));
    const TreeIndex tree = TreeIndex::build(model.storageIds(), model.storageParentIds());
    std::vector<QString> names;
    for (int r : tree.preorder())
        names.push_back(model.textAt(r, 0));
    EXPECT_EQ(names, (std::vector<QString>{"root", "child", "leaf"}));
}

// clearRows drops the rows but keeps the seven columns; clear also drops the columns.
TEST_F(GridModelTest, ClearRemovesRowsAndColumns) {
    ASSERT_TRUE(load());
    model.clearRows();
    EXPECT_EQ(model.rowCount(), 0);
    EXPECT_EQ(model.columnCount(), 7);
    model.clear();
    EXPECT_EQ(model.columnCount(), 0);
    EXPECT_EQ(model.idAt(0), -1);
}

} // namespace
