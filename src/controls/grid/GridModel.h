// The result grid's model: the rows of a search kept column by column in compact typed arrays.
//
// Layout: columns 0..gridColumnCount()-1 are the grid columns (one per dbListFields entry);
// the last model column is the hidden key column holding each row's record id. Rows are kept
// in load order ("storage rows"); the view order is a permutation of them, so sorting moves
// 4 bytes per row and the record id always follows its row.
//
// data() reads memory only: a cell's text is made from the typed value on first display and
// kept in a bounded cache; pictures are decoded on first display and kept in a bounded cache.
//
// States (per search):
//   empty --setColumns()--> columns, no rows --appendRows via GridLoader / commitRows()-->
//   rows loaded --finishLoading()--> footers computed, user sort re-applied (KeepUserSort)
//   any state --clear()--> empty; --clearRows()--> columns, no rows
//
// Editing: insertRows() appends empty storage rows and places them in the view order;
// removeRows() drops the storage rows behind the view rows (the rest move down); setData()
// replaces one typed cell or a row's record id. Footers are recomputed on the next read after
// any change of rows or cells.
//
// Invariants:
//  1. every column store and ids_/parentIds_ hold the same number of storage rows; levels_ is
//     empty (every row at level 0) or holds one entry per storage row;
//  2. order_ holds distinct storage rows below committed_ (setViewRows may leave some out);
//     storage rows from committed_ on are being loaded and are not yet announced to views;
//  3. sortColumn_ >= 0 only while order_ is sorted by that column in sortOrder_.
#pragma once

#include "controls/grid/GridColumn.h"
#include "controls/grid/GridColumnStore.h"
#include "core/FormatSettings.h"

#include <QAbstractTableModel>
#include <QCache>
#include <QHash>
#include <QImage>

#include <limits>
#include <optional>
#include <vector>

namespace orv {

class GridModel : public QAbstractTableModel {
    Q_OBJECT
public:
    // Role of the record id of a row (qlonglong, -1 when none), on any column.
    static constexpr int RecordIdRole = Qt::UserRole + 1;

    explicit GridModel(QObject* parent = nullptr);
    ~GridModel() override;

    // --- columns ------------------------------------------------------------------------
    // Replaces all columns and removes all rows; the key column is added after them. Forgets
    // the sort unless KeepUserSort is on (then finishLoading() applies it again).
    void setColumns(const QList<GridColumn>& columns);
    int gridColumnCount() const { return int(columns_.size()); }
    int keyColumn() const { return gridColumnCount(); }
    const GridColumn& column(int c) const { return columns_[c]; }
    // Presentation changes (caption, width, visibility, alignment) without touching rows.
    void setColumnCaption(int c, const QString& caption);
    void setColumnWidth(int c, int width);
    void setColumnVisible(int c, bool visible);
    // dbClear: no rows and no columns.
    void clear();
    // Removes all rows, keeps the columns.
    void clearRows();

    // --- loading (see GridLoader) -------------------------------------------------------
    // Regional formats the cell texts are made with (the process-wide ones by default).
    void setFormatSettings(const FormatSettings& fs);
    // The store of grid column `c`, for appending cells. Callers append one cell to every
    // column and one id to appendId() per row, then call commitRows().
    GridColumnStore& storeForAppend(int c) { return stores_[size_t(c)]; }
    void appendId(qint64 id, qint64 parentId = kNoParentId);
    void reserveRows(int rows);
    // Announces the rows appended since the last commit to views (one beginInsertRows).
    void commitRows();
    // Computes the footers and re-applies the remembered user sort.
    void finishLoading();
    static constexpr qint64 kNoParentId = std::numeric_limits<qint64>::min();

    // --- record ids -----------------------------------------------------------------------
    // dbIndexToID: record id of view row `row`, -1 when the row does not exist or has no id.
    qint64 idAt(int row) const;
    // First view row whose record id is `id`, -1 when none (the selection rule of dbItemID).
    int firstRowOfId(qint64 id) const;
    // Storage row behind view row `row`.
    int storageRow(int row) const { return order_[size_t(row)]; }
    // Rows held, shown or not.
    int storageRowCount() const { return int(ids_.size()); }
    // The view shows exactly these storage rows in this order (rows left out are hidden and
    // not counted by rowCount(); out-of-range or repeated entries are skipped). Forgets the sort.
    void setViewRows(const std::vector<int>& storageRows);
    // Tree level of view row `row` (0 = top level; 0 for a row that does not exist).
    int rowLevel(int row) const;
    void setRowLevel(int row, int level);
    // Record and parent ids by storage row (the tree builds its TreeIndex from these).
    const std::vector<qint64>& storageIds() const { return ids_; }
    const std::vector<qint64>& storageParentIds() const { return parentIds_; }
    // Typed cell by view row (a row-number column gives the view row + 1).
    GridCell cellAt(int row, int c) const;
    // The text cell (row, c) shows.
    QString textAt(int row, int c) const;

    // --- sorting ----------------------------------------------------------------------------
    // Sorts the rows by column `c` (a grid column that is not a row-number or picture column;
    // others leave the order as it is and are not marked sorted). Stable: rows that compare
    // equal keep their current order. Empty cells come first in ascending order.
    void sort(int c, Qt::SortOrder order = Qt::AscendingOrder) override;
    int sortColumn() const { return sortColumn_; }
    Qt::SortOrder sortOrder() const { return sortOrder_; }
    // KeepUserSort: the column the user sorted by survives setColumns()/clear() and is applied
    // again by finishLoading() when the new result still has that column.
    void setKeepUserSort(bool on) { keepUserSort_ = on; }
    bool keepUserSort() const { return keepUserSort_; }

    // --- footers ----------------------------------------------------------------------------
    // Parses dbListFooters for the current columns (see parseFooters) into the columns'
    // footer specs; any other column's footer becomes None.
    void setFooters(const QString& listFooters);
    bool footerRowShown() const;
    // The footer text of grid column `c` as of the last finishLoading()/updateFooters().
    QString footerText(int c) const;
    // The footer's computed value (or the value last written by setFooterValue since the
    // last computation); empty when the column has no value.
    std::optional<double> footerValue(int c) const;
    // Shows `value` as column c's footer value (formatted as a computed one would be) until
    // the footers are next computed.
    void setFooterValue(int c, double value);
    void updateFooters();

    // --- memory ---------------------------------------------------------------------------
    // Drops the decoded pictures; they are decoded again when next shown.
    void freePictures();
    // Bytes held by the stores, ids and view order (upper bound; see GridColumnStore).
    qint64 memoryBytes() const;

    // QAbstractTableModel
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    // Inserts `count` empty rows before view row `row` (rowCount() appends): every cell empty,
    // record id -1, level 0. Pending loaded rows are announced first.
    bool insertRows(int row, int count, const QModelIndex& parent = QModelIndex()) override;
    // Removes view rows row..row+count-1 and the storage rows behind them.
    bool removeRows(int row, int count, const QModelIndex& parent = QModelIndex()) override;
    // Moves view rows sourceRow..sourceRow+count-1 before view row `destinationChild` (in the
    // order before the move); cells, ids and levels go with them. Forgets the sort.
    bool moveRows(const QModelIndex& sourceParent, int sourceRow, int count,
                  const QModelIndex& destinationParent, int destinationChild) override;
    // Qt::EditRole on a grid column: the cell's value, converted as gridCellFromVariant does
    // (an invalid QVariant empties it); Qt::EditRole on the key column or RecordIdRole on any
    // column: the row's record id. False for row-number columns and other roles.
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    // Inserts plain text columns (FieldType "TEXT", empty cells) before grid column `column`
    // (gridColumnCount() appends); the key column stays last.
    bool insertColumns(int column, int count, const QModelIndex& parent = QModelIndex()) override;
    // Inserts `columns` (empty cells, stores by their FieldType) before grid column `column`.
    bool insertGridColumns(int column, const QList<GridColumn>& columns);
    bool removeColumns(int column, int count, const QModelIndex& parent = QModelIndex()) override;

Q_SIGNALS:
    // The sorted column (-1: none) or its direction changed; the view moves its indicator.
    void sortIndicatorChanged(int column, Qt::SortOrder order);
    void footersChanged();

private:
    QVariant editValue(int storage, int c) const;
    QVariant pictureAt(int storage, int c) const;
    void resetSortState();
    void permute(std::vector<int> newOrder);
    void forgetSortOrder();
    void markFootersDirty();
    void computeFooters() const;

    QList<GridColumn> columns_;
    std::vector<GridColumnStore> stores_;
    std::vector<qint64> ids_;
    std::vector<qint64> parentIds_;
    std::vector<int> levels_;
    std::vector<int> order_;
    int committed_ = 0;
    mutable QStringList footerTexts_;
    mutable QList<std::optional<double>> footerValues_;
    mutable bool footersDirty_ = false;
    FormatSettings fs_;

    int sortColumn_ = -1;
    Qt::SortOrder sortOrder_ = Qt::AscendingOrder;
    bool keepUserSort_ = false;
    std::optional<std::pair<int, Qt::SortOrder>> userSort_;

    // Display texts by (storage row, column); dropped as a whole when full.
    mutable QHash<quint64, QString> textCache_;
    mutable QCache<quint64, QImage> pictureCache_;
};

} // namespace orv
