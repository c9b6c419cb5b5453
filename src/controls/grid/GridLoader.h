// Fills a GridModel from a database cursor: each value is converted once, by its column's
// type, straight into the column store; rows are announced to views in batches.
#pragma once

#include "controls/grid/GridModel.h"
#include "core/FormatSettings.h"

#include <QList>
#include <QString>

#include <memory>

namespace orv {

class ResultSet;

// Where each grid column, the record id and (for trees) the parent id are in the result.
struct GridLoadLayout {
    QList<int> valueColumns;     // result column of grid column i (-1: none, the cell is empty)
    QList<int> lookupKeyColumns; // FK columns: result column holding the looked-up id, else -1
    int idColumn = -1;           // record id; -1: rows have no id
    int parentColumn = -1;       // trees: the parent id; -1: no parents
};

// The search grid's layout: the list fields first, in order, then the main table's id; an FK
// column's looked-up id comes from the result column named by its ForeignKeyFull.
GridLoadLayout searchGridLayout(const ResultSet& rs, const QList<GridColumn>& columns);

// The tree's layout: the record id, the parent id, then the list fields in order.
GridLoadLayout treeLayout(const ResultSet& rs, const QList<GridColumn>& columns);

struct GridLoadOptions {
    bool mySql = false;   // MySQL sends dates as date-times; SQLite stores them as text
    int batchRows = 4096; // rows per beginInsertRows
    int expectedRows = 0; // a hint to reserve storage, 0 when unknown
};

// Appends rows to a model (whose columns are set) piece by piece: each appendRows() takes the
// rows of one cursor, so the rows of a query read elsewhere can arrive in batches. Cells follow
// the row conversion of gridCellValue and, for FK columns, lookupCellValue (an item index by
// looked-up id); a row id that is null or not an integer is stored as -1. The model must keep
// its columns while the loader lives.
class GridRowLoader {
public:
    GridRowLoader(GridModel& model, const GridLoadLayout& layout, const GridLoadOptions& options,
                  const FormatSettings& fs);
    ~GridRowLoader();
    GridRowLoader(const GridRowLoader&) = delete;
    GridRowLoader& operator=(const GridRowLoader&) = delete;

    // Appends the rows of `rs` from its current position until next() returns false and
    // announces them to views (a beginInsertRows per options.batchRows rows, and one for the
    // rest). Returns the cursor's error text (empty when it ended normally).
    QString appendRows(ResultSet& rs);

private:
    struct Plans;
    GridModel& model_;
    GridLoadLayout layout_;
    GridLoadOptions options_;
    FormatSettings fs_;
    std::unique_ptr<Plans> plans_;
};

// Appends every row of `rs` to `model` (whose columns are set) and then finishes loading
// (footers, kept user sort). Cells follow the row conversion of gridCellValue and, for FK
// columns, lookupCellValue (an item index by looked-up id). A row id that is null or not an
// integer is stored as -1. Returns false when the cursor stopped on an error, with the engine's
// text in `error` (optional); the rows read before the error stay in the model.
bool loadGridRows(GridModel& model, ResultSet& rs, const GridLoadLayout& layout,
                  const GridLoadOptions& options, const FormatSettings& fs,
                  QString* error = nullptr);

} // namespace orv
