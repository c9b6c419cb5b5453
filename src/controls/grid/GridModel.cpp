#include "controls/grid/GridModel.h"

#include "controls/grid/GridSorter.h"
#include "core/rtl/RtlDateTime.h"
#include "query/GridFooters.h"

namespace orv {

namespace {

constexpr int kTextCacheLimit = 4096; // several viewports; small enough to stay in cache
constexpr int kPictureCacheKiB = 64 * 1024;

quint64 cacheKey(int storageRow, int column) {
    return (quint64(quint32(storageRow)) << 32) | quint32(column);
}

} // namespace

GridModel::GridModel(QObject* parent) : QAbstractTableModel(parent), fs_(formatSettings()) {
    pictureCache_.setMaxCost(kPictureCacheKiB);
}

GridModel::~GridModel() = default;

void GridModel::setFormatSettings(const FormatSettings& fs) {
    fs_ = fs;
    textCache_.clear();
    if (!order_.empty())
        Q_EMIT dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
}

// --- columns --------------------------------------------------------------------------------

void GridModel::setColumns(const QList<GridColumn>& columns) {
    beginResetModel();
    resetSortState();
    columns_ = columns;
    stores_.clear();
    stores_.reserve(size_t(columns.size()));
    for (const GridColumn& c : columns)
        stores_.emplace_back(GridColumnStore::storageFor(c.binding.FieldType));
    ids_.clear();
    parentIds_.clear();
    order_.clear();
    footerTexts_ = QStringList(columns.size(), QString());
    textCache_.clear();
    pictureCache_.clear();
    endResetModel();
}

void GridModel::clear() {
    setColumns({});
}

void GridModel::clearRows() {
    beginResetModel();
    resetSortState();
    for (GridColumnStore& s : stores_)
        s.clear();
    ids_.clear();
    parentIds_.clear();
    order_.clear();
    footerTexts_ = QStringList(columns_.size(), QString());
    textCache_.clear();
    pictureCache_.clear();
    endResetModel();
}

void GridModel::setColumnCaption(int c, const QString& caption) {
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
}

void GridModel::reserveRows(int rows) {
    for (GridColumnStore& s : stores_)
        s.reserve(rows);
    ids_.reserve(size_t(rows));
    parentIds_.reserve(size_t(rows));
    order_.reserve(size_t(rows));
}

void GridModel::commitRows() {
    const int total = int(ids_.size());
    const int shown = int(order_.size());
    for ([[maybe_unused]] const GridColumnStore& s : stores_)
        Q_ASSERT(s.size() == total);
    if (total == shown)
        return;
    beginInsertRows(QModelIndex(), shown, total - 1);
    for (int r = shown; r < total; ++r)
        order_.push_back(r);
    endInsertRows();
    if (sortColumn_ >= 0) {
        sortColumn_ = -1; // the new rows are not in order
        Q_EMIT sortIndicatorChanged(-1, sortOrder_);
    }
}

void GridModel::finishLoading() {
    commitRows();
    updateFooters();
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
    for (size_t r = 0; r < order_.size(); ++r)
        if (ids_[size_t(order_[r])] == id)
            return int(r);
    return -1;
}

GridCell GridModel::cellAt(int row, int c) const {
    const GridColumnStore& s = stores_[size_t(c)];
    if (s.storage() == GridColumnStore::Storage::RowNumber) {
        GridCell cell;
        cell.kind = GridCell::Kind::Integer;
        cell.integer = row + 1;
        return cell;
    }
    return s.cell(order_[size_t(row)]);
}

QString GridModel::textAt(int row, int c) const {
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
    if (store.isNull(storage) && store.storage() != S::Item)
        return QString();
    if (store.storage() == S::Text)
        return store.textAt(storage);
    if (store.storage() == S::Integer)
        return QString::number(store.integerAt(storage));
    if (store.storage() == S::Item) {
        const int item = store.isNull(storage) ? -1 : store.itemAt(storage);
        return item >= 0 && item < columns_[c].itemTexts.size() ? columns_[c].itemTexts[item]
                                                                : QString();
    }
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
    if (c < 0 || c >= gridColumnCount() || !isSortable(stores_[size_t(c)]))
        return;
    permute(sortedRows(stores_[size_t(c)], columns_[c], order_, order, fs_.Locale));
    sortColumn_ = c;
    sortOrder_ = order;
    if (keepUserSort_)
        userSort_ = std::make_pair(c, order);
    Q_EMIT sortIndicatorChanged(c, order);
}

// Replaces the view order and moves the persistent indexes (the selection) with their rows.
void GridModel::permute(std::vector<int> newOrder) {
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
    for (GridColumn& c : columns_)
        c.footer = FooterSpec{};
    // The key column counts as a position: an entry for it is parsed but has no column.
    for (const FooterSpec& f : parseFooters(listFooters, columnCount()))
        if (f.column < gridColumnCount())
            columns_[f.column].footer = f;
    updateFooters();
}

bool GridModel::footerRowShown() const {
    for (const GridColumn& c : columns_)
        if (c.footer.formula != FooterFormula::None)
            return true;
    return false;
}

QString GridModel::footerText(int c) const {
    return c >= 0 && c < footerTexts_.size() ? footerTexts_[c] : QString();
}

void GridModel::updateFooters() {
    footerTexts_ = QStringList(columns_.size(), QString());
    for (int c = 0; c < gridColumnCount(); ++c) {
        const GridColumn& col = columns_[c];
        if (col.footer.formula == FooterFormula::None && col.footer.textBefore.isEmpty() &&
            col.footer.textAfter.isEmpty())
            continue;
        QList<GridCell> cells;
        if (col.footer.formula != FooterFormula::None) {
            cells.reserve(qsizetype(order_.size()));
            for (int r = 0; r < rowCount(); ++r)
                cells << cellAt(r, c);
        }
        const QString mask = col.binding.FieldType == QLatin1String("CURRENCY")
                                 ? col.binding.NumberFormat
                                 : QString();
        footerTexts_[c] =
            orv::footerText(col.footer, footerValue(col.footer.formula, cells), mask, fs_);
    }
    Q_EMIT footersChanged();
}

// --- memory -----------------------------------------------------------------------------------

void GridModel::freePictures() {
    pictureCache_.clear();
}

qint64 GridModel::memoryBytes() const {
    qint64 bytes =
        qint64(ids_.capacity() + parentIds_.capacity()) * 8 + qint64(order_.capacity()) * 4;
    for (const GridColumnStore& s : stores_)
        bytes += s.memoryBytes();
    return bytes;
}

// --- QAbstractTableModel ----------------------------------------------------------------------

int GridModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(order_.size());
}

int GridModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() || columns_.isEmpty() ? 0 : gridColumnCount() + 1;
}

QVariant GridModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rowCount() || index.column() >= columnCount())
        return {};
    const int row = index.row(), c = index.column();
    const int storage = order_[size_t(row)];
    switch (role) {
    case Qt::DisplayRole:
        if (c < keyColumn() && stores_[size_t(c)].storage() == GridColumnStore::Storage::Picture)
            return {};
        return textAt(row, c);
    case Qt::EditRole:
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
    if (const QImage* cached = pictureCache_.object(key))
        return *cached;
    auto image = std::make_unique<QImage>(QImage::fromData(s.pictureAt(storage)));
    if (image->isNull())
        return {};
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

Qt::ItemFlags GridModel::flags(const QModelIndex& index) const {
    return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags;
}

} // namespace orv
