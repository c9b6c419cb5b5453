/*
 * Holds the result grid's rows column by column and shows them to Qt views through a view order
 * (order_) that maps view rows to storage rows. Loading appends cells to each column's store and
 * ids through appendId(), then commitRows() announces the new rows and finishLoading() computes
 * footers and re-applies the remembered sort. Display goes through textAt() and pictureAt(), which
 * cache by (storage row, column); the caches are cleared whenever storage rows or columns shift.
 * Edits keep order_, committed_, the sort state and the footers consistent: an edit forgets a sort
 * that no longer matches the order and marks the footers dirty, and the footers are recomputed on
 * the next read.
 */
#include "controls/grid/GridModel.h"

#include "controls/grid/GridCellInput.h"
#include "controls/grid/GridSorter.h"
#include "core/rtl/RtlDateTime.h"
#include "query/GridFooters.h"

namespace orv {

namespace {

// textAt() counts entries against this and drops the whole hash once it is reached, rather than
// evicting single entries.
constexpr int kTextCacheLimit = 4096; // several viewports; small enough to stay in cache
// Units are KiB, because pictureAt() charges each image sizeInBytes()/1024. The limit is 64 MiB of
// decoded images.
constexpr int kPictureCacheKiB = 64 * 1024;

// Storage row in the high 32 bits, column in the low 32: row 3, column 2 gives 0x0000000300000002.
// Keys use storage rows, so they stay valid across sorting, but not after rows are removed or
// columns move.
quint64 cacheKey(int storageRow, int column) {
    return (quint64(quint32(storageRow)) << 32) | quint32(column);
}

} // namespace

// The formats start as the process-wide ones; setFormatSettings() replaces them.
GridModel::GridModel(QObject* parent) : QAbstractTableModel(parent), fs_(formatSettings()) {
    pictureCache_.setMaxCost(kPictureCacheKiB);
}

GridModel::~GridModel() = default;

void GridModel::setFormatSettings(const FormatSettings& fs) {
    fs_ = fs;
    // Cached texts were formatted with the old settings, so all of them go. The guard skips
    // dataChanged when no row is shown, where index(rowCount() - 1, ...) would be invalid.
    textCache_.clear();
    if (!order_.empty())
        Q_EMIT dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
}

// --- columns --------------------------------------------------------------------------------

void GridModel::setColumns(const QList<GridColumn>& columns) {
    // resetSortState() runs while columns_ still holds the old columns. A kept user sort therefore
    // remembers an old column index, which finishLoading() only checks against the new column
    // count.
    beginResetModel();
    resetSortState();
    columns_ = columns;
    stores_.clear();
    stores_.reserve(size_t(columns.size()));
    // One store per column, its storage kind chosen by the column's FieldType.
    for (const GridColumn& c : columns)
        stores_.emplace_back(GridColumnStore::storageFor(c.binding.FieldType));
    ids_.clear();
    parentIds_.clear();
    levels_.clear();
    order_.clear();
    committed_ = 0;
    // Footer slots are sized to the new columns and start empty; nothing is dirty because there
    // are no rows.
    footerTexts_ = QStringList(columns.size(), QString());
    footerValues_ = QList<std::optional<double>>(columns.size());
    footersDirty_ = false;
    textCache_.clear();
    pictureCache_.clear();
    endResetModel();
}

void GridModel::clear() {
    setColumns({});
}

// Same reset as setColumns(), but the columns and their stores stay (emptied).
void GridModel::clearRows() {
    beginResetModel();
    resetSortState();
    for (GridColumnStore& s : stores_)
        s.clear();
    ids_.clear();
    parentIds_.clear();
    levels_.clear();
    order_.clear();
    committed_ = 0;
    footerTexts_ = QStringList(columns_.size(), QString());
    footerValues_ = QList<std::optional<double>>(columns_.size());
    footersDirty_ = false;
    textCache_.clear();
    pictureCache_.clear();
    endResetModel();
}

void GridModel::setColumnCaption(int c, const QString& caption) {
    // `c` must be a grid column index; it is not range-checked here.
    columns_[c].caption = caption;
    Q_EMIT headerDataChanged(Qt::Horizontal, c, c);
}

void GridModel::setColumnWidth(int c, int width) {
    columns_[c].width = width;
    Q_EMIT headerDataChanged(Qt::Horizontal, c, c);
}

void GridModel::setColumnVisible(int c, bool visible) {
    columns_[c].visible = visible;
    Q_EMIT headerDataChanged(Qt::Horizontal, c, c);
}

// The rows go, so no order is in force any more; with KeepUserSort the user's choice is kept
// aside for finishLoading().
void GridModel::resetSortState() {
    // With KeepUserSort on and a sort in force, that sort is remembered. With it on and no sort,
    // an earlier remembered sort stays. With it off, any remembered sort is dropped. The indicator
    // signal fires only when a sort was actually in force.
    if (keepUserSort_ && sortColumn_ >= 0)
        userSort_ = std::make_pair(sortColumn_, sortOrder_);
    else if (!keepUserSort_)
        userSort_.reset();
    if (sortColumn_ >= 0) {
        sortColumn_ = -1;
        Q_EMIT sortIndicatorChanged(-1, sortOrder_);
    }
}

// --- loading ----------------------------------------------------------------------------------

void GridModel::appendId(qint64 id, qint64 parentId) {
    ids_.push_back(id);
    parentIds_.push_back(parentId);
    // levels_ grows only once it is in use, keeping it either empty or one entry per storage row.
    if (!levels_.empty())
        levels_.push_back(0);
}

// levels_ is not reserved; it is allocated only by setRowLevel().
void GridModel::reserveRows(int rows) {
    for (GridColumnStore& s : stores_)
        s.reserve(rows);
    ids_.reserve(size_t(rows));
    parentIds_.reserve(size_t(rows));
    order_.reserve(size_t(rows));
}

void GridModel::commitRows() {
    const int total = int(ids_.size());
    // Debug check that every store received exactly one cell per appended id.
    for ([[maybe_unused]] const GridColumnStore& s : stores_)
        Q_ASSERT(s.size() == total);
    if (total == committed_)
        return;
    // shown can be below committed_ when setViewRows() hid rows. The new rows are still placed
    // after the visible ones: with 100 shown and rows 100..149 pending, beginInsertRows covers
    // view rows 100..149.
    const int shown = int(order_.size());
    beginInsertRows(QModelIndex(), shown, shown + (total - committed_) - 1);
    for (int r = committed_; r < total; ++r)
        order_.push_back(r);
    committed_ = total;
    endInsertRows();
    forgetSortOrder(); // the new rows are not in order
}

void GridModel::forgetSortOrder() {
    if (sortColumn_ >= 0) {
        sortColumn_ = -1;
        Q_EMIT sortIndicatorChanged(-1, sortOrder_);
    }
}

void GridModel::finishLoading() {
    // Pending rows are committed first so the footers and the sort see every loaded row.
    commitRows();
    updateFooters();
    // Only the column index is checked, so a remembered sort applies to whatever column now has
    // that index.
    if (userSort_ && userSort_->first < gridColumnCount())
        sort(userSort_->first, userSort_->second);
}

// --- record ids -------------------------------------------------------------------------------

qint64 GridModel::idAt(int row) const {
    if (row < 0 || size_t(row) >= order_.size())
        return -1;
    return ids_[size_t(order_[size_t(row)])];
}

int GridModel::firstRowOfId(qint64 id) const {
    // Linear scan in view order; rows hidden by setViewRows() are never found.
    for (size_t r = 0; r < order_.size(); ++r)
        if (ids_[size_t(order_[r])] == id)
            return int(r);
    return -1;
}

GridCell GridModel::cellAt(int row, int c) const {
    const GridColumnStore& s = stores_[size_t(c)];
    // A row-number column has no stored value; its cell is the view row + 1, so numbering follows
    // sorting.
    if (s.storage() == GridColumnStore::Storage::RowNumber) {
        GridCell cell;
        cell.kind = GridCell::Kind::Integer;
        cell.integer = row + 1;
        return cell;
    }
    return s.cell(order_[size_t(row)]);
}

QString GridModel::textAt(int row, int c) const {
    // The key column must be handled first: stores_ has one entry per grid column only, so
    // keyColumn() has no store.
    if (c == keyColumn()) {
        const qint64 id = idAt(row);
        return id < 0 ? QString() : QString::number(id);
    }
    if (stores_[size_t(c)].storage() == GridColumnStore::Storage::RowNumber)
        return QString::number(row + 1);
    const int storage = order_[size_t(row)];
    const GridColumnStore& store = stores_[size_t(c)];
    // Texts, integers and items show as they are: cheaper than a cache lookup.
    using S = GridColumnStore::Storage;
    // Null item cells fall through to the Item branch, which also yields empty text.
    if (store.isNull(storage) && store.storage() != S::Item)
        return QString();
    if (store.storage() == S::Text)
        return store.textAt(storage);
    if (store.storage() == S::Integer)
        return QString::number(store.integerAt(storage));
    if (store.storage() == S::Item) {
        const int item = store.isNull(storage) ? -1 : store.itemAt(storage);
        // An item index outside itemTexts (including -1 for null) shows as empty text.
        return item >= 0 && item < columns_[c].itemTexts.size() ? columns_[c].itemTexts[item]
                                                                : QString();
    }
    // The remaining kinds (numbers, dates, mixed, pictures) go through gridCellText with the
    // current formats and are cached.
    const quint64 key = cacheKey(storage, c);
    const auto hit = textCache_.constFind(key);
    if (hit != textCache_.cend())
        return *hit;
    const GridColumn& col = columns_[c];
    const QString text =
        gridCellText(stores_[size_t(c)].cell(storage), col.binding, col.itemTexts, fs_);
    if (textCache_.size() >= kTextCacheLimit)
        textCache_.clear();
    textCache_.insert(key, text);
    return text;
}

// --- sorting ----------------------------------------------------------------------------------

void GridModel::sort(int c, Qt::SortOrder order) {
    // Row-number, picture and out-of-range columns are ignored silently: no reorder and no
    // indicator change.
    if (c < 0 || c >= gridColumnCount() || !isSortable(stores_[size_t(c)]))
        return;
    // sortedRows starts from the current order_, which is what makes the sort stable against the
    // order already shown.
    permute(sortedRows(stores_[size_t(c)], columns_[c], order_, order, fs_.Locale));
    sortColumn_ = c;
    sortOrder_ = order;
    // The user's choice is remembered for the next load only while KeepUserSort is on.
    if (keepUserSort_)
        userSort_ = std::make_pair(c, order);
    Q_EMIT sortIndicatorChanged(c, order);
}

// Replaces the view order and moves the persistent indexes (the selection) with their rows.
void GridModel::permute(std::vector<int> newOrder) {
    // Persistent indexes are mapped through storage rows. Old view row -> storage row via the old
    // order_, then storage row -> new view row. With old order [2,0,1] and new order [0,1,2], an
    // index on view row 0 (storage 2) moves to view row 2. `after` must be built before order_ is
    // replaced.
    Q_EMIT layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    const QModelIndexList before = persistentIndexList();
    std::vector<int> newRowOfStorage(ids_.size(), -1);
    for (size_t r = 0; r < newOrder.size(); ++r)
        newRowOfStorage[size_t(newOrder[r])] = int(r);
    QModelIndexList after;
    after.reserve(before.size());
    for (const QModelIndex& i : before)
        after << index(newRowOfStorage[size_t(order_[size_t(i.row())])], i.column());
    order_ = std::move(newOrder);
    changePersistentIndexList(before, after);
    Q_EMIT layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

// --- footers ----------------------------------------------------------------------------------

void GridModel::setFooters(const QString& listFooters) {
    // Every footer is reset first, so columns absent from listFooters end with no footer.
    for (GridColumn& c : columns_)
        c.footer = FooterSpec{};
    // The key column counts as a position: an entry for it is parsed but has no column.
    for (const FooterSpec& f : parseFooters(listFooters, columnCount()))
        if (f.column < gridColumnCount())
            columns_[f.column].footer = f;
    updateFooters();
}

// Only a formula makes the footer row appear; a footer with just textBefore/textAfter does not.
bool GridModel::footerRowShown() const {
    for (const GridColumn& c : columns_)
        if (c.footer.formula != FooterFormula::None)
            return true;
    return false;
}

QString GridModel::footerText(int c) const {
    // Const readers trigger the lazy recomputation that markFootersDirty() postponed.
    if (footersDirty_)
        computeFooters();
    return c >= 0 && c < footerTexts_.size() ? footerTexts_[c] : QString();
}

std::optional<double> GridModel::footerValue(int c) const {
    if (footersDirty_)
        computeFooters();
    return c >= 0 && c < footerValues_.size() ? footerValues_[c] : std::nullopt;
}

void GridModel::setFooterValue(int c, double value) {
    if (c < 0 || c >= gridColumnCount())
        return;
    // Pending changes are computed first, which clears the dirty flag. The written value then
    // lasts until the next row or cell change marks the footers dirty again.
    if (footersDirty_)
        computeFooters();
    const GridColumn& col = columns_[c];
    const QString mask =
        col.binding.FieldType == QLatin1String("CURRENCY") ? col.binding.NumberFormat : QString();
    footerValues_[c] = value;
    footerTexts_[c] = orv::footerText(col.footer, value, mask, fs_);
    Q_EMIT footersChanged();
}

void GridModel::updateFooters() {
    // Unlike the lazy path, this always recomputes and always signals.
    computeFooters();
    Q_EMIT footersChanged();
}

// Rows or cells changed: the footers are computed again when next read, so a script adding
// rows one by one does not recompute them per row.
void GridModel::markFootersDirty() {
    // The signal fires only on the clean-to-dirty transition; views then read footerText(), which
    // recomputes.
    if (footersDirty_)
        return;
    footersDirty_ = true;
    Q_EMIT footersChanged();
}

void GridModel::computeFooters() const {
    footersDirty_ = false;
    footerTexts_ = QStringList(columns_.size(), QString());
    footerValues_ = QList<std::optional<double>>(columns_.size());
    for (int c = 0; c < gridColumnCount(); ++c) {
        const GridColumn& col = columns_[c];
        // Columns with neither a formula nor surrounding text keep empty text and no value.
        if (col.footer.formula == FooterFormula::None && col.footer.textBefore.isEmpty() &&
            col.footer.textAfter.isEmpty())
            continue;
        QList<GridCell> cells;
        if (col.footer.formula != FooterFormula::None) {
            // Cells are gathered in view order through cellAt(), so rows hidden by setViewRows()
            // are not counted. Text-only footers pass an empty list.
            cells.reserve(qsizetype(order_.size()));
            for (int r = 0; r < rowCount(); ++r)
                cells << cellAt(r, c);
        }
        const QString mask = col.binding.FieldType == QLatin1String("CURRENCY")
                                 ? col.binding.NumberFormat
                                 : QString();
        footerValues_[c] = orv::footerValue(col.footer.formula, cells);
        footerTexts_[c] = orv::footerText(col.footer, footerValues_[c], mask, fs_);
    }
}

// --- memory -----------------------------------------------------------------------------------

void GridModel::freePictures() {
    pictureCache_.clear();
}

qint64 GridModel::memoryBytes() const {
    // Eight bytes per reserved id and parent id, four per reserved view-order entry. Capacities
    // are used, so reserved but unused room counts; levels_ and the caches are not included.
    qint64 bytes =
        qint64(ids_.capacity() + parentIds_.capacity()) * 8 + qint64(order_.capacity()) * 4;
    for (const GridColumnStore& s : stores_)
        bytes += s.memoryBytes();
    return bytes;
}

// --- QAbstractTableModel ----------------------------------------------------------------------

int GridModel::rowCount(const QModelIndex& parent) const {
    // Flat table: no index has children.
    return parent.isValid() ? 0 : int(order_.size());
}

int GridModel::columnCount(const QModelIndex& parent) const {
    // With no grid columns the key column disappears too, so the model reports zero columns.
    return parent.isValid() || columns_.isEmpty() ? 0 : gridColumnCount() + 1;
}

QVariant GridModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rowCount() || index.column() >= columnCount())
        return {};
    const int row = index.row(), c = index.column();
    const int storage = order_[size_t(row)];
    switch (role) {
    case Qt::DisplayRole:
        // Picture columns show only their decoration, no text.
        if (c < keyColumn() && stores_[size_t(c)].storage() == GridColumnStore::Storage::Picture)
            return {};
        return textAt(row, c);
    case Qt::EditRole:
        // The key column edits as the record id; grid columns edit as their typed value.
        return c == keyColumn() ? QVariant(idAt(row)) : editValue(storage, c);
    case Qt::DecorationRole:
        return c < keyColumn() ? pictureAt(storage, c) : QVariant();
    case Qt::TextAlignmentRole:
        return c < keyColumn() ? QVariant(int(columns_[c].alignment)) : QVariant();
    case RecordIdRole:
        return QVariant(idAt(row));
    default:
        return {};
    }
}

// The typed value an editor starts from: numbers as numbers, dates as QDateTime, drop-down
// cells as their item index, texts as texts; an invalid QVariant for an empty cell.
QVariant GridModel::editValue(int storage, int c) const {
    const GridColumnStore& s = stores_[size_t(c)];
    using S = GridColumnStore::Storage;
    if (s.storage() == S::RowNumber)
        return {};
    if (s.isNull(storage))
        return {};
    switch (s.storage()) {
    case S::Integer:
        return QVariant(s.integerAt(storage));
    case S::Number:
        return QVariant(s.numberAt(storage));
    case S::DateTime:
        // Date-times are stored as numbers and converted back through rtl::ToQDateTime.
        return rtl::ToQDateTime(s.numberAt(storage));
    case S::Item:
        return QVariant(s.itemAt(storage));
    case S::Text:
        return s.textAt(storage);
    case S::Mixed:
        return s.isNumberAt(storage) ? QVariant(s.numberAt(storage)) : QVariant(s.textAt(storage));
    case S::Picture:
        return s.pictureAt(storage);
    case S::RowNumber:
        break;
    }
    return {};
}

// Pictures are decoded on first display; a picture that no longer decodes shows nothing.
QVariant GridModel::pictureAt(int storage, int c) const {
    const GridColumnStore& s = stores_[size_t(c)];
    if (s.storage() != GridColumnStore::Storage::Picture || s.isNull(storage))
        return {};
    const quint64 key = cacheKey(storage, c);
    // Cache hits return a copy of the cached image.
    if (const QImage* cached = pictureCache_.object(key))
        return *cached;
    auto image = std::make_unique<QImage>(QImage::fromData(s.pictureAt(storage)));
    // A failed decode is not cached, so it is attempted again on every display.
    if (image->isNull())
        return {};
    // The copy is taken before insert because QCache owns the image afterwards and may delete it
    // at once when its cost exceeds the limit. Cost is at least 1 KiB so small images still count.
    const QImage copy = *image;
    const int cost = qMax(1, int(image->sizeInBytes() / 1024));
    pictureCache_.insert(key, image.release(), cost);
    return copy;
}

QVariant GridModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || section < 0 || section >= columnCount())
        return QAbstractTableModel::headerData(section, orientation, role);
    if (role == Qt::DisplayRole)
        return section == keyColumn() ? QStringLiteral("KEY") : columns_[section].caption;
    if (role == Qt::TextAlignmentRole && section < keyColumn())
        return int(columns_[section].alignment);
    return {};
}

// Grid cells are editable as far as the model goes; whether the user may edit is the grid's
// decision (AllowEdit).
Qt::ItemFlags GridModel::flags(const QModelIndex& index) const {
    if (!index.isValid())
        return Qt::NoItemFlags;
    const Qt::ItemFlags base = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    // The key column and row-number columns are never editable through views, even though
    // setData() accepts the key column.
    if (index.column() >= keyColumn() ||
        stores_[size_t(index.column())].storage() == GridColumnStore::Storage::RowNumber)
        return base;
    return base | Qt::ItemIsEditable;
}

// --- editing ----------------------------------------------------------------------------------

bool GridModel::insertRows(int row, int count, const QModelIndex& parent) {
    if (parent.isValid() || count <= 0 || row < 0 || row > rowCount())
        return false;
    // Pending loaded rows are committed first so committed_ equals the storage count before new
    // storage rows are added.
    commitRows();
    const int first = int(ids_.size());
    beginInsertRows(QModelIndex(), row, row + count - 1);
    for (GridColumnStore& s : stores_)
        for (int i = 0; i < count; ++i)
            s.append(GridCell{});
    std::vector<int> added(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        appendId(-1);
        added[size_t(i)] = first + i;
    }
    // New storage rows go at the end of storage but at view position `row`. With 5 storage rows,
    // inserting 2 at view row 1 places storage rows 5 and 6 at order_[1] and order_[2].
    order_.insert(order_.begin() + row, added.begin(), added.end());
    committed_ = int(ids_.size());
    endInsertRows();
    forgetSortOrder();
    markFootersDirty();
    return true;
}

bool GridModel::removeRows(int row, int count, const QModelIndex& parent) {
    if (parent.isValid() || count <= 0 || row < 0 || row + count > rowCount())
        return false;
    commitRows();
    beginRemoveRows(QModelIndex(), row, row + count - 1);
    // Drop flags are per storage row, read through the view rows being removed.
    std::vector<bool> drop(ids_.size(), false);
    for (int r = row; r < row + count; ++r)
        drop[size_t(order_[size_t(r)])] = true;
    order_.erase(order_.begin() + row, order_.begin() + row + count);
    // New index of every kept storage row; the view order follows it.
    std::vector<int> newIndex(ids_.size(), -1);
    // Kept storage rows are renumbered densely: dropping 1 and 3 of 0..4 gives newIndex
    // [0,-1,1,-1,2]. Hidden rows are kept and renumbered too.
    int next = 0;
    for (size_t i = 0; i < drop.size(); ++i)
        if (!drop[i])
            newIndex[i] = next++;
    for (int& s : order_)
        s = newIndex[size_t(s)];
    for (GridColumnStore& s : stores_)
        s.removeRows(drop);
    auto compact = [&drop](auto& v) {
        // An unused levels_ stays empty, preserving invariant 1.
        if (v.empty())
            return;
        size_t out = 0;
        for (size_t i = 0; i < v.size(); ++i)
            if (!drop[i])
                v[out++] = v[i];
        v.resize(out);
    };
    compact(ids_);
    compact(parentIds_);
    compact(levels_);
    committed_ = int(ids_.size());
    // Both caches are keyed by storage row, which just moved.
    textCache_.clear();
    pictureCache_.clear();
    endRemoveRows();
    markFootersDirty();
    return true;
}

bool GridModel::moveRows(const QModelIndex& sourceParent, int sourceRow, int count,
                         const QModelIndex& destinationParent, int destinationChild) {
    // A destination inside the source range or right after it would not move anything, so it is
    // refused. beginMoveRows() may refuse further cases.
    if (sourceParent.isValid() || destinationParent.isValid() || count <= 0 || sourceRow < 0 ||
        sourceRow + count > rowCount() || destinationChild < 0 || destinationChild > rowCount() ||
        (destinationChild >= sourceRow && destinationChild <= sourceRow + count))
        return false;
    if (!beginMoveRows(QModelIndex(), sourceRow, sourceRow + count - 1, QModelIndex(),
                       destinationChild))
        return false;
    const std::vector<int> moved(order_.begin() + sourceRow, order_.begin() + sourceRow + count);
    order_.erase(order_.begin() + sourceRow, order_.begin() + sourceRow + count);
    // Moving down, the erased rows shift the destination: source 1, count 2, destination 5 gives
    // insertion at 3.
    const int at = destinationChild > sourceRow ? destinationChild - count : destinationChild;
    order_.insert(order_.begin() + at, moved.begin(), moved.end());
    endMoveRows();
    forgetSortOrder();
    return true;
}

bool GridModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (!index.isValid() || index.row() >= rowCount() || index.column() >= columnCount())
        return false;
    const int row = index.row(), c = index.column();
    const int storage = order_[size_t(row)];
    if (role == RecordIdRole || (role == Qt::EditRole && c == keyColumn())) {
        bool ok = false;
        // An invalid value or one that does not convert to an integer stores -1.
        const qint64 id = value.isValid() ? value.toLongLong(&ok) : -1;
        ids_[size_t(storage)] = ok ? id : -1;
        // The whole row through the key column is reported, since the id shows on the key column
        // and through RecordIdRole on every column.
        Q_EMIT dataChanged(this->index(row, 0), this->index(row, keyColumn()));
        return true;
    }
    if (role != Qt::EditRole)
        return false;
    GridColumnStore& store = stores_[size_t(c)];
    if (store.storage() == GridColumnStore::Storage::RowNumber)
        return false;
    // The cell's cached text and picture are dropped; the sort is forgotten only when the edited
    // column is the sorted one.
    store.set(storage, gridCellFromVariant(value, columns_[c], fs_));
    const quint64 key = cacheKey(storage, c);
    textCache_.remove(key);
    pictureCache_.remove(key);
    if (c == sortColumn_)
        forgetSortOrder();
    Q_EMIT dataChanged(index, index);
    markFootersDirty();
    return true;
}

bool GridModel::insertColumns(int column, int count, const QModelIndex& parent) {
    if (parent.isValid() || count <= 0)
        return false;
    GridColumnBinding text;
    text.FieldType = QStringLiteral("TEXT");
    // Each new column is a TEXT column built from the same binding.
    return insertGridColumns(column, QList<GridColumn>(count, GridColumn::fromBinding(text)));
}

bool GridModel::insertGridColumns(int column, const QList<GridColumn>& columns) {
    const int count = int(columns.size());
    if (count == 0 || column < 0 || column > gridColumnCount())
        return false;
    // Without grid columns the model shows no column at all, so the key column appears too.
    const bool reset = columns_.isEmpty();
    if (reset)
        beginResetModel();
    else
        beginInsertColumns(QModelIndex(), column, column + count - 1);
    for (int i = 0; i < count; ++i) {
        GridColumnStore store(GridColumnStore::storageFor(columns[i].binding.FieldType));
        // Each new store gets one empty cell per storage row, keeping every store the same length
        // as ids_.
        store.reserve(int(ids_.size()));
        for (size_t r = 0; r < ids_.size(); ++r)
            store.append(GridCell{});
        stores_.insert(stores_.begin() + column + i, std::move(store));
        columns_.insert(column + i, columns[i]);
    }
    footerTexts_.insert(column, count, QString());
    footerValues_.insert(column, count, std::nullopt);
    // A sort or remembered sort at or after the insertion point shifts right; -1 never does, since
    // column >= 0 here.
    if (sortColumn_ >= column)
        sortColumn_ += count;
    if (userSort_ && userSort_->first >= column)
        userSort_->first += count;
    textCache_.clear(); // keyed by column, which just moved
    pictureCache_.clear();
    if (reset)
        endResetModel();
    else
        endInsertColumns();
    markFootersDirty();
    return true;
}

bool GridModel::removeColumns(int column, int count, const QModelIndex& parent) {
    if (parent.isValid() || count <= 0 || column < 0 || column + count > gridColumnCount())
        return false;
    // Removing every grid column drops columnCount() from n+1 to 0, which only a reset describes.
    const bool reset = count == gridColumnCount(); // the key column goes with the last one
    if (reset)
        beginResetModel();
    else
        beginRemoveColumns(QModelIndex(), column, column + count - 1);
    stores_.erase(stores_.begin() + column, stores_.begin() + column + count);
    columns_.remove(column, count);
    footerTexts_.remove(column, count);
    footerValues_.remove(column, count);
    // A sorted column after the removed range shifts left; one inside it is forgotten, with the
    // indicator signal.
    if (sortColumn_ >= column + count)
        sortColumn_ -= count;
    else if (sortColumn_ >= column)
        forgetSortOrder();
    if (userSort_ && userSort_->first >= column + count)
        userSort_->first -= count;
    else if (userSort_ && userSort_->first >= column)
        userSort_.reset();
    textCache_.clear();
    pictureCache_.clear();
    if (reset)
        endResetModel();
    else
        endRemoveColumns();
    return true;
}

int GridModel::rowLevel(int row) const {
    if (row < 0 || row >= rowCount() || levels_.empty())
        return 0;
    return levels_[size_t(order_[size_t(row)])];
}

void GridModel::setRowLevel(int row, int level) {
    if (row < 0 || row >= rowCount())
        return;
    // levels_ is allocated lazily, and only for a nonzero level. Negative levels are stored as 0.
    if (levels_.empty()) {
        if (level == 0)
            return;
        levels_.assign(ids_.size(), 0);
    }
    levels_[size_t(order_[size_t(row)])] = qMax(0, level);
    Q_EMIT dataChanged(index(row, 0), index(row, qMax(0, columnCount() - 1)));
}

void GridModel::setViewRows(const std::vector<int>& storageRows) {
    // Pending rows are committed so every storage row can be listed.
    commitRows();
    beginResetModel();
    std::vector<bool> seen(ids_.size(), false);
    order_.clear();
    order_.reserve(storageRows.size());
    for (int s : storageRows) {
        // Out-of-range and repeated storage rows are skipped. Rows left out stay in storage but
        // are hidden, and footers are marked dirty because they count view rows.
        if (s < 0 || size_t(s) >= seen.size() || seen[size_t(s)])
            continue;
        seen[size_t(s)] = true;
        order_.push_back(s);
    }
    forgetSortOrder();
    endResetModel();
    markFootersDirty();
}

} // namespace orv
