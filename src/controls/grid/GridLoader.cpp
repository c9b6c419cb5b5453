/*
 * Copies a ResultSet's rows into a GridModel. A layout maps each grid column to its value column
 * and, for FK columns, to the column holding the looked-up id; it also names the id and parent
 * columns. GridRowLoader prepares one ColumnPlan per grid column. appendRows then appends a cell
 * to every column store and an id pair per row, committing rows in batches, and loadGridRows
 * finishes the model's loading afterwards.
 */
#include "controls/grid/GridLoader.h"

#include "db/Connection.h"
#include "query/GridCells.h"

#include <QHash>

namespace orv {

namespace {

bool isLookup(const GridColumn& c) {
    return c.binding.FieldType == QLatin1String("FK");
}

// One column's conversion, prepared once per load so the row loop does no lookups by name.
struct ColumnPlan {
    // The result column of the cell's value, or -1 when there is none, which leaves the cell
    // empty.
    int value = -1;
    int lookupKey = -1;
    bool lookup = false;
    bool rowNumber = false;
    QString fieldType;
    QHash<qint64, int> itemOfId; // FK: first item index of each id
};

QList<ColumnPlan> makePlans(const GridModel& model, const GridLoadLayout& layout) {
    QList<ColumnPlan> plans;
    for (int c = 0; c < model.gridColumnCount(); ++c) {
        const GridColumn& col = model.column(c);
        ColumnPlan p;
        p.value = c < layout.valueColumns.size() ? layout.valueColumns[c] : -1;
        p.lookupKey = c < layout.lookupKeyColumns.size() ? layout.lookupKeyColumns[c] : -1;
        p.lookup = isLookup(col);
        p.rowNumber = col.binding.FieldType == QLatin1String("AUTOINC");
        p.fieldType = col.binding.FieldType;
        // Walking backwards lets lower indexes overwrite higher ones, so ids [7, 9, 7] map 7 to
        // item 0 and 9 to item 1.
        if (p.lookup)
            for (int i = int(col.itemIds.size()) - 1; i >= 0; --i)
                p.itemOfId.insert(col.itemIds[i], i); // the lowest index wins
        plans << p;
    }
    return plans;
}

// The FK cell: empty for a null looked-up value or an id with no item (as lookupCellValue,
// with a hash instead of a scan of the item list per row).
GridCell lookupCell(const ResultSet& rs, const ColumnPlan& p) {
    GridCell cell;
    // The value column only decides whether the cell is null; the item comes from the id in the
    // lookup key column.
    if (p.value < 0 || rs.value(p.value).isNull() || p.lookupKey < 0)
        return cell;
    bool ok = false;
    const qint64 id = rs.value(p.lookupKey).toInt64(&ok);
    const auto it = ok ? p.itemOfId.constFind(id) : p.itemOfId.cend();
    if (it == p.itemOfId.cend())
        return cell;
    cell.kind = GridCell::Kind::Item;
    cell.item = *it;
    return cell;
}

// Gives `whenNull` when there is no column or the value is null, and gives -1 for a value that is
// not an integer.
qint64 idOf(const ResultSet& rs, int column, qint64 whenNull) {
    if (column < 0)
        return whenNull;
    const SqlValue v = rs.value(column);
    if (v.isNull())
        return whenNull;
    bool ok = false;
    const qint64 id = v.toInt64(&ok);
    // An id must be an integer: a float or a text like "12abc" is no id.
    if (!ok || v.kind() == SqlValue::Kind::Float)
        return -1;
    return id;
}

} // namespace

GridLoadLayout searchGridLayout(const ResultSet& rs, const QList<GridColumn>& columns) {
    GridLoadLayout layout;
    for (int i = 0; i < columns.size(); ++i) {
        layout.valueColumns << (i < rs.columnCount() ? i : -1);
        layout.lookupKeyColumns << (isLookup(columns[i])
                                        ? rs.columnIndex(columns[i].binding.ForeignKeyFull)
                                        : -1);
    }
    // The id comes from the result column just after the grid columns: 3 grid columns in a
    // 4-column result put the id in column 3.
    layout.idColumn = columns.size() < rs.columnCount() ? int(columns.size()) : -1;
    return layout;
}

GridLoadLayout treeLayout(const ResultSet& rs, const QList<GridColumn>& columns) {
    GridLoadLayout layout;
    for (int i = 0; i < columns.size(); ++i) {
        // Tree results lead with the id (column 0) and the parent id (column 1), so grid column i
        // reads result column i + 2.
        layout.valueColumns << (i + 2 < rs.columnCount() ? i + 2 : -1);
        layout.lookupKeyColumns << (isLookup(columns[i])
                                        ? rs.columnIndex(columns[i].binding.ForeignKeyFull)
                                        : -1);
    }
    layout.idColumn = rs.columnCount() > 0 ? 0 : -1;
    layout.parentColumn = rs.columnCount() > 1 ? 1 : -1;
    return layout;
}

struct GridRowLoader::Plans {
    QList<ColumnPlan> columns;
};

GridRowLoader::GridRowLoader(GridModel& model, const GridLoadLayout& layout,
                             const GridLoadOptions& options, const FormatSettings& fs)
    : model_(model), layout_(layout), options_(options), fs_(fs),
      plans_(std::make_unique<Plans>(Plans{makePlans(model, layout)})) {
    // Reserves room for the rows already in the model plus the expected ones, because loading
    // appends after the existing rows.
    if (options.expectedRows > 0)
        model.reserveRows(model.rowCount() + options.expectedRows);
}

GridRowLoader::~GridRowLoader() = default;

QString GridRowLoader::appendRows(ResultSet& rs) {
    const QList<ColumnPlan>& plans = plans_->columns;
    // A batchRows of 0 or less commits every row on its own.
    const int batch = qMax(1, options_.batchRows);
    int pending = 0;
    while (rs.next()) {
        for (int c = 0; c < plans.size(); ++c) {
            const ColumnPlan& p = plans[c];
            GridColumnStore& store = model_.storeForAppend(c);
            // AUTOINC stores get an empty cell only so their row count keeps step with the other
            // columns.
            if (p.rowNumber)
                store.append(GridCell{});
            else if (p.lookup)
                store.append(lookupCell(rs, p));
            else
                store.append(p.value < 0 ? GridCell{}
                                         : gridCellValue(rs.value(p.value), p.fieldType,
                                                         options_.mySql, fs_));
        }
        // A missing parent column gives GridModel::kNoParentId, and a missing or null id gives -1.
        model_.appendId(idOf(rs, layout_.idColumn, -1),
                        idOf(rs, layout_.parentColumn, GridModel::kNoParentId));
        if (++pending == batch) {
            model_.commitRows();
            pending = 0;
        }
    }
    // The last, partial batch is committed too.
    if (pending > 0)
        model_.commitRows();
    // Rows read before an error stay in the model; the error text, empty on success, is the
    // result.
    return rs.error();
}

bool loadGridRows(GridModel& model, ResultSet& rs, const GridLoadLayout& layout,
                  const GridLoadOptions& options, const FormatSettings& fs, QString* error) {
    const QString failure = GridRowLoader(model, layout, options, fs).appendRows(rs);
    // finishLoading runs even when the read failed, and `error` may be null.
    model.finishLoading();
    if (error)
        *error = failure;
    return failure.isEmpty();
}

} // namespace orv
