// The grid model's writes: rows inserted and removed with their ids, levels and cells kept
// together through sorting, typed cell writes, inserted columns, view-row subsets, footers.
#include "controls/grid/GridModel.h"

#include <QAbstractItemModelTester>
#include <QDateTime>

#include <gtest/gtest.h>

using namespace orv;

namespace {

// column builds a binding on table t whose field name is the lowercased type. Yes and No are given
// as the Boolean texts, and any items replace the lookup texts.
GridColumn column(const QString& type, const QStringList& items = {}) {
    GridColumnBinding b;
    b.TableName = QStringLiteral("t");
    b.FieldName = type.toLower();
    b.FieldType = type;
    GridColumn c = GridColumn::fromBinding(b, QStringLiteral("Yes"), QStringLiteral("No"));
    if (!items.isEmpty())
        c.itemTexts = items;
    return c;
}

// Every test starts on six columns (TEXT, INTEGER, REAL, BOOLEAN, FK with items "", Acme, Bolt,
// and DATE) under German formats. QAbstractItemModelTester checks each change and reports problems
// as warnings.
class GridModelEditTest : public ::testing::Test {
protected:
    void SetUp() override {
        fs = FormatSettings::forLocale(QLocale(QStringLiteral("de_DE")));
        model.setFormatSettings(fs);
        model.setColumns({column("TEXT"), column("INTEGER"), column("REAL"), column("BOOLEAN"),
                          column("FK", {"", "Acme", "Bolt"}), column("DATE")});
        tester = std::make_unique<QAbstractItemModelTester>(
            &model, QAbstractItemModelTester::FailureReportingMode::Warning);
    }

    // Appends a row with text `name`, integer `n` and record id `id`.
    int addRow(const QString& name, int n, qint64 id) {
        // addRow appends at rowCount(). The record id is written through RecordIdRole on column 0.
        const int row = model.rowCount();
        EXPECT_TRUE(model.insertRows(row, 1));
        EXPECT_TRUE(model.setData(model.index(row, 0), name, Qt::EditRole));
        EXPECT_TRUE(model.setData(model.index(row, 1), n, Qt::EditRole));
        EXPECT_TRUE(model.setData(model.index(row, 0), id, GridModel::RecordIdRole));
        return row;
    }

    QStringList column0() const {
        QStringList out;
        for (int r = 0; r < model.rowCount(); ++r)
            out << model.textAt(r, 0);
        return out;
    }

    FormatSettings fs;
    GridModel model;
    std::unique_ptr<QAbstractItemModelTester> tester;
};

TEST_F(GridModelEditTest, InsertedRowsAreEmptyWithoutIdAndKeepTheirIdsThroughSortAndRemoval) {
    addRow("c", 3, 30);
    addRow("a", 1, 10);
    ASSERT_TRUE(model.insertRows(1, 2)); // between the two
    EXPECT_EQ(model.rowCount(), 4);
    EXPECT_EQ(column0(), QStringList({"c", "", "", "a"}));
    // A freshly inserted row has an invalid value in every column, id -1 and level 0.
    for (int c = 0; c < model.gridColumnCount(); ++c)
        EXPECT_FALSE(model.data(model.index(1, c), Qt::EditRole).isValid()) << c;
    EXPECT_EQ(model.idAt(1), -1);
    EXPECT_EQ(model.rowLevel(1), 0);
    model.setData(model.index(1, 0), "b", Qt::EditRole);
    model.setData(model.index(1, 0), 20, GridModel::RecordIdRole);
    model.setRowLevel(1, 2);

    model.sort(0, Qt::AscendingOrder); // empty first, then a b c
    EXPECT_EQ(column0(), QStringList({"", "a", "b", "c"}));
    // The id and the level written to "b" travel with it through the sort.
    EXPECT_EQ(model.idAt(2), 20);
    EXPECT_EQ(model.rowLevel(2), 2);
    EXPECT_EQ(model.textAt(3, 1), "3");

    ASSERT_TRUE(model.removeRows(0, 2)); // the empty row and "a"
    EXPECT_EQ(model.storageRowCount(), 2);
    EXPECT_EQ(column0(), QStringList({"b", "c"}));
    EXPECT_EQ(model.idAt(0), 20);
    EXPECT_EQ(model.rowLevel(0), 2);
    EXPECT_EQ(model.idAt(1), 30);
    EXPECT_EQ(model.textAt(1, 1), "3");
    EXPECT_EQ(model.firstRowOfId(30), 1);

    // Inserting at 3 with only 2 rows is refused, and so is removing rows 1 and 2 when row 2 does
    // not exist.
    EXPECT_FALSE(model.insertRows(3, 1));
    EXPECT_FALSE(model.removeRows(1, 2));
    EXPECT_TRUE(model.insertRows(model.rowCount(), 1)); // row == rowCount() appends
    EXPECT_EQ(column0().last(), QString());
}

TEST_F(GridModelEditTest, CellWritesAreConvertedToTheColumnsStorage) {
    model.insertRows(0, 1);
    struct Case {
        int column;
        QVariant value;
        QString shown;
    } cases[] = {
        {1, QStringLiteral("42"), "42"},
        {1, QStringLiteral("x"), ""},      // not an integer: empty
        {2, QStringLiteral("3,5"), "3,5"}, // regional decimal separator
        {2, QStringLiteral("3.5"), "3,5"}, // the other separator also reads
        {2, 2.25, "2,25"},
        {3, QStringLiteral("Yes"), "Yes"}, // the item text
        {3, QStringLiteral("0"), "No"},    // as stored
        {3, true, "Yes"},
        {3, QVariant(), ""},
        {4, QStringLiteral("Bolt"), "Bolt"},
        {4, 1, "Acme"},                    // an item index
        {4, QStringLiteral("Nobody"), ""}, // not in the list
        {5, QStringLiteral("2024-02-29"), "29.02.2024"},
        {5, QStringLiteral("1.3.2024"), "01.03.2024"}, // typed regionally
        {5, QDate(2024, 12, 24), "24.12.2024"},
        {0, 12, "12"},
        {0, QVariant(), ""},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(model.setData(model.index(0, c.column), c.value, Qt::EditRole));
        EXPECT_EQ(model.textAt(0, c.column), c.shown)
            << c.column << " " << c.value.toString().toStdString();
    }
    // The key column takes the record id; an invalid value clears it.
    EXPECT_TRUE(model.setData(model.index(0, model.keyColumn()), 77, Qt::EditRole));
    EXPECT_EQ(model.idAt(0), 77);
    EXPECT_TRUE(model.setData(model.index(0, 0), QVariant(), GridModel::RecordIdRole));
    EXPECT_EQ(model.idAt(0), -1);
}

TEST_F(GridModelEditTest, WritingTheSortedColumnForgetsTheSort) {
    addRow("b", 2, 1);
    addRow("a", 1, 2);
    model.sort(1, Qt::AscendingOrder);
    EXPECT_EQ(model.sortColumn(), 1);
    model.setData(model.index(0, 0), "z", Qt::EditRole); // another column: still sorted
    EXPECT_EQ(model.sortColumn(), 1);
    // Writing to the sorted column 1 drops the sort to -1.
    model.setData(model.index(0, 1), 9, Qt::EditRole);
    EXPECT_EQ(model.sortColumn(), -1);
}

TEST_F(GridModelEditTest, InsertedColumnsAreTextColumnsAndTheKeyColumnStaysLast) {
    addRow("a", 1, 11);
    addRow("b", 2, 12);
    model.sort(1, Qt::DescendingOrder);
    ASSERT_TRUE(model.insertColumns(1, 2));
    // 6 columns plus 2 inserted gives 8 grid columns. The key column lies beyond them.
    EXPECT_EQ(model.gridColumnCount(), 8);
    EXPECT_EQ(model.column(1).binding.FieldType, "TEXT");
    // The descending sort on n puts "b" (2, id 12) in row 0, and the sort column shifts from 1 to
    // 3.
    EXPECT_EQ(model.sortColumn(), 3); // moved with its column
    EXPECT_EQ(model.textAt(0, 3), "2");
    EXPECT_EQ(model.textAt(0, 1), "");
    EXPECT_EQ(model.textAt(0, model.keyColumn()), "12");
    model.setData(model.index(1, 2), 5, Qt::EditRole);
    EXPECT_EQ(model.textAt(1, 2), "5");

    ASSERT_TRUE(model.removeColumns(0, 3));
    EXPECT_EQ(model.textAt(0, 0), "2");
    EXPECT_EQ(model.sortColumn(), 0);
    // Removing gridColumnCount()+1 columns would take the key column too, so it is refused.
    EXPECT_FALSE(model.removeColumns(0, model.gridColumnCount() + 1)); // not the key column
    ASSERT_TRUE(model.removeColumns(0, model.gridColumnCount()));
    EXPECT_EQ(model.columnCount(), 0);
    ASSERT_TRUE(model.insertColumns(0, 1)); // a grid without columns gets one and its key
    EXPECT_EQ(model.columnCount(), 2);
    // The ids survive removing every column and inserting one: row 1 is still "a" with id 11.
    EXPECT_EQ(model.idAt(1), 11);
}

TEST_F(GridModelEditTest, ViewRowsShowASubsetInTheirOrder) {
    for (int i = 0; i < 4; ++i)
        addRow(QString(QChar(u'a' + i)), i, 100 + i);
    model.sort(0, Qt::DescendingOrder);
    model.setViewRows({3, 1, 1, 9, 0}); // repeats and out-of-range entries are skipped
    // Setting view rows drops the sort.
    EXPECT_EQ(model.sortColumn(), -1);
    EXPECT_EQ(model.rowCount(), 3);
    EXPECT_EQ(model.storageRowCount(), 4);
    // The view rows 3, 1, 0 hold the storage rows for d, b and a.
    EXPECT_EQ(column0(), QStringList({"d", "b", "a"}));
    ASSERT_TRUE(model.removeRows(1, 1)); // "b": storage rows after it move down
    EXPECT_EQ(column0(), QStringList({"d", "a"}));
    EXPECT_EQ(model.storageRowCount(), 3);
    EXPECT_EQ(model.idAt(0), 103);
    ASSERT_TRUE(model.insertRows(0, 1));
    EXPECT_EQ(model.rowCount(), 3);
    // After "b" is removed, storage holds a, c, d at 0 to 2. The inserted row is appended to
    // storage at 3 and shown at view row 0.
    EXPECT_EQ(model.storageRow(0), 3);
}

TEST_F(GridModelEditTest, FootersFollowRowAndCellChangesAndTakeWrittenValues) {
    // There is one comma-separated entry per column: column 0 has none, and column 1 sums its
    // values, so 4 + 6 gives "10".
    model.setFooters(QStringLiteral(",SUM:^,COUNT:n=^"));
    addRow("a", 4, 1);
    addRow("b", 6, 2);
    EXPECT_EQ(model.footerText(1), "10");
    EXPECT_EQ(model.footerValue(1), 10.0);
    model.removeRows(0, 1);
    EXPECT_EQ(model.footerText(1), "6");
    // The written footer value shows with the German separator until the next cell change computes
    // it again.
    model.setFooterValue(1, 2.5);
    EXPECT_EQ(model.footerText(1), "2,5");
    EXPECT_EQ(model.footerValue(1), 2.5);
    model.setData(model.index(0, 1), 7, Qt::EditRole); // computed again
    EXPECT_EQ(model.footerText(1), "7");
}

} // namespace
