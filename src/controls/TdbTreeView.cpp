/*
 * Shows the grid's rows as a tree: each row's level comes from the model, and collapsing a node
 * hides the rows of its descendants. The view keeps one collapsed flag per row beside the model
 * and a cached TreeShape built from the levels. trackModel keeps the flags in step with row
 * insertions and removals, and expands everything on a reset, layout change or move; each of these
 * then calls shapeChanged, which drops the cache and reapplies visibility. The key, mouse and
 * double-click handlers act on tree gestures first and hand the rest to the grid.
 */
#include "controls/TdbTreeView.h"

#include "controls/grid/GridModel.h"
#include "controls/gridedit/GridEditor.h"
#include "controls/tree/TreeDelegate.h"
#include "controls/tree/TreeLoadRun.h"
#include "controls/tree/TreeRecordEditor.h"
#include "query/BindingNames.h"

#include <QContextMenuEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QSignalBlocker>

#include <algorithm>

namespace orv {

TdbTreeView::TdbTreeView(QWidget* parent) : TdbStringGridEx(parent) {
    // The user cannot sort a tree: header clicks only reach the script's events.
    disconnect(horizontalHeader(), SIGNAL(sectionClicked(int)), this, nullptr);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setContextMenuPolicy(Qt::DefaultContextMenu);
    setItemDelegate(new TreeDelegate(this, itemDelegate()));
    // This editor_ is the tree's own member and hides the grid's; gridEditor() still returns the
    // grid's editor, which the double click uses for showRecord.
    editor_ = new TreeRecordEditor(*this);
    // Connects to gridModel() here, so that the collapsed flags follow every later row change of
    // the model.
    trackModel();
}

TdbTreeView::~TdbTreeView() = default;

QString TdbTreeView::dbExecute() {
    TreeLoadRun(*this).run();
    return QString();
}

void TdbTreeView::setdbItemID(qint64 id) {
    if (id == -1) {
        selectViewRow(-1);
        return;
    }
    const int row = gridModel()->firstRowOfId(id);
    if (row < 0)
        return;
    // A row hidden under a collapsed ancestor is revealed first, so the selected row can be seen.
    if (isRowHidden(row))
        ExpandNode(row);
    selectViewRow(row);
}

QString TdbTreeView::dbGetTableName() const {
    return DictionaryTableName(dbForeignKey());
}

QString TdbTreeView::dbForeignKeyShort() const {
    return ForeignKeyShort(dbForeignKey());
}

void TdbTreeView::setShowLines(bool on) {
    showLines_ = on;
    viewport()->update();
}

void TdbTreeView::setExpandLock(bool on) {
    expandLock_ = on;
    viewport()->update();
}

// --- selection --------------------------------------------------------------------------------

void TdbTreeView::selectViewRow(int row) {
    GridModel* m = gridModel();
    // An out-of-range row, -1, or a model without columns clears the selection, since index(row,
    // 0) needs a column.
    if (row < 0 || row >= m->rowCount() || m->columnCount() == 0) {
        selectionModel()->clear();
        return;
    }
    const QModelIndex index = m->index(row, 0);
    selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect |
                                                 QItemSelectionModel::Rows);
    scrollTo(index);
}

int TdbTreeView::currentViewRow() const {
    const QModelIndex current = currentIndex();
    return current.isValid() ? current.row() : -1;
}

// --- structure --------------------------------------------------------------------------------

// The collapsed flags follow the model's rows; a reset or a new view order (which only the
// tree's own load and moves make) starts from everything expanded.
void TdbTreeView::trackModel() {
    GridModel* m = gridModel();
    connect(m, &QAbstractItemModel::rowsAboutToBeRemoved, this,
            [this, m](const QModelIndex&, int first, int last) {
                // noneStorageRow_ is a storage index, so removing storage rows before it shifts
                // it. For example, with the None row at storage 5, removing view rows stored at 2
                // and 7 gives below = 1 and moves it to 4.
                if (noneStorageRow_ < 0)
                    return;
                int below = 0;
                for (int r = first; r <= last; ++r) {
                    const int s = m->storageRow(r);
                    if (s == noneStorageRow_) {
                        noneStorageRow_ = -1;
                        return;
                    }
                    below += s < noneStorageRow_ ? 1 : 0;
                }
                noneStorageRow_ -= below; // removed storage rows close up
            });
    connect(m, &QAbstractItemModel::rowsInserted, this,
            [this](const QModelIndex&, int first, int last) {
                // Inserted rows start expanded; when the flags are shorter than `first`, nothing
                // is inserted and applyVisibility pads them later.
                if (size_t(first) <= collapsed_.size())
                    collapsed_.insert(collapsed_.begin() + first, size_t(last - first + 1), false);
                shapeChanged();
            });
    connect(m, &QAbstractItemModel::rowsRemoved, this,
            [this](const QModelIndex&, int first, int last) {
                // The flags are erased only when they cover the removed range; otherwise
                // applyVisibility trims them to the row count.
                if (size_t(last) < collapsed_.size())
                    collapsed_.erase(collapsed_.begin() + first, collapsed_.begin() + last + 1);
                shapeChanged();
            });
    auto reset = [this] {
        if (gridModel()->storageRowCount() == 0)
            noneStorageRow_ = -1; // emptied (dbClear): no grey row any more
        collapsed_.assign(size_t(gridModel()->rowCount()), false);
        shapeChanged();
    };
    connect(m, &QAbstractItemModel::modelReset, this, reset);
    connect(m, &QAbstractItemModel::layoutChanged, this, reset);
    connect(m, &QAbstractItemModel::rowsMoved, this, reset);
}

void TdbTreeView::shapeChanged() {
    // Dropping the cache makes the next shape() rebuild it from the current levels.
    shape_.reset();
    applyVisibility();
    viewport()->update();
}

const TreeShape& TdbTreeView::shape() const {
    const GridModel* m = gridModel();
    // The shape is rebuilt when dropped or when the row count has changed; a level change at the
    // same count is picked up only through shapeChanged.
    if (!shape_ || shape_->rowCount() != m->rowCount()) {
        std::vector<int> levels(size_t(m->rowCount()));
        for (int r = 0; r < m->rowCount(); ++r)
            levels[size_t(r)] = m->rowLevel(r);
        shape_.emplace(levels);
    }
    return *shape_;
}

void TdbTreeView::applyVisibility() {
    const int n = gridModel()->rowCount();
    // Pads new rows as expanded, or trims flags left over from removed rows.
    collapsed_.resize(size_t(n), false);
    const std::vector<bool> hidden = shape().hiddenRows(collapsed_);
    // The header would announce every row to the view one by one (a relayout each, which
    // makes collapsing a large tree slow); the view is laid out once afterwards instead.
    bool changed = false;
    {
        const QSignalBlocker quiet(verticalHeader());
        for (int r = 0; r < n; ++r)
            if (isRowHidden(r) != hidden[size_t(r)]) {
                setRowHidden(r, hidden[size_t(r)]);
                changed = true;
            }
    }
    // Only an actual change of visibility lays the view out again.
    if (changed) {
        updateGeometries();
        viewport()->update();
    }
}

void TdbTreeView::setStructure(const std::vector<int>& levels, std::vector<bool> collapsed) {
    GridModel* m = gridModel();
    // Extra levels are ignored; rows beyond the given levels keep the levels they had.
    for (int r = 0; r < m->rowCount() && size_t(r) < levels.size(); ++r)
        m->setRowLevel(r, levels[size_t(r)]);
    // The flags are taken as given; applyVisibility in shapeChanged fits them to the row count.
    collapsed_ = std::move(collapsed);
    shapeChanged();
}

bool TdbTreeView::isExpanded(int row) const {
    // Rows beyond the flags count as expanded; an invalid row is never expanded.
    return row >= 0 && row < gridModel()->rowCount() &&
           !(size_t(row) < collapsed_.size() && collapsed_[size_t(row)]);
}

void TdbTreeView::setExpanded(int row, bool expanded, bool byUser) {
    if (row < 0 || row >= gridModel()->rowCount())
        return;
    // ExpandLock refuses only collapses made by the user; scripts and CollapseAll still collapse.
    if (!expanded && byUser && expandLock_)
        return;
    const bool was = isExpanded(row);
    // Without a change there is no relayout and no nodeExpanded.
    if (was == expanded)
        return;
    collapsed_.resize(size_t(gridModel()->rowCount()), false);
    collapsed_[size_t(row)] = !expanded;
    applyVisibility();
    viewport()->update();
    if (expanded)
        Q_EMIT nodeExpanded(row);
}

bool TdbTreeView::isNoneRow(int row) const {
    // Compares storage rows, because a move changes the view row of the None row but not its
    // storage index.
    return noneStorageRow_ >= 0 && row >= 0 && row < gridModel()->rowCount() &&
           gridModel()->storageRow(row) == noneStorageRow_;
}

void TdbTreeView::ExpandAll() {
    // Unlike setExpanded, this emits no nodeExpanded.
    collapsed_.assign(size_t(gridModel()->rowCount()), false);
    applyVisibility();
    viewport()->update();
}

void TdbTreeView::CollapseAll() {
    collapsed_.assign(size_t(gridModel()->rowCount()), true);
    applyVisibility();
    viewport()->update();
}

void TdbTreeView::ExpandNode(int row) {
    // Each ancestor that was collapsed emits nodeExpanded as it opens.
    for (int a : shape().ancestors(row))
        setExpanded(a, true);
}

void TdbTreeView::CollapseToSelection() {
    CollapseAll();
    const int row = currentViewRow();
    if (row < 0)
        return;
    ExpandNode(row);
    // The selected row itself is opened too, so its children show.
    setExpanded(row, true);
    scrollTo(gridModel()->index(row, 0));
}

int TdbTreeView::addChildRow(int row, bool first) {
    GridModel* m = gridModel();
    // -1 stands for a new top-level row; anything below it or past the last row is refused.
    if (row < -1 || row >= m->rowCount())
        return -1;
    // The last child goes at subtreeEnd, one past the final descendant. With row 3 owning rows 4
    // to 6, first inserts at 4 and last inserts at 7, both at level(3) + 1.
    const int at = row < 0 ? m->rowCount() : first ? row + 1 : shape().subtreeEnd(row);
    const int level = row < 0 ? 0 : shape().level(row) + 1;
    if (!m->insertRows(at, 1))
        return -1;
    m->setRowLevel(at, level);
    // The rowsInserted handler rebuilt the shape before setRowLevel ran, so the cache is stale and
    // must be dropped again.
    shape_.reset();
    // Expanding a collapsed parent reapplies visibility itself; otherwise shapeChanged does.
    if (row >= 0 && !isExpanded(row))
        setExpanded(row, true);
    else
        shapeChanged();
    return at;
}

void TdbTreeView::moveRow(int from, int to) {
    GridModel* m = gridModel();
    const int n = m->rowCount();
    if (from < 0 || from >= n || to < 0 || to > n)
        return;
    const TreeShape& s = shape();
    const int end = s.subtreeEnd(from);
    // end is one past the last descendant, so a `to` within from+1 .. end-1 would place the node
    // inside itself.
    if (to == from || (to > from && to < end))
        return; // where it already is, or into its own subtree
    // The moved node takes the level of the row it is placed before (0 at the end), and its
    // descendants shift by the same amount. Moving a level-2 node before a level-1 row gives delta
    // -1.
    const int delta = (to < n ? s.level(to) : 0) - s.level(from);
    std::vector<int> storage, levels;
    std::vector<bool> collapsed;
    auto take = [&](int r, int shift) {
        storage.push_back(m->storageRow(r));
        levels.push_back(s.level(r) + shift);
        collapsed.push_back(!isExpanded(r));
    };
    // Builds the new order in one pass: the block from..end-1 is emitted when r reaches `to`, and
    // every row outside it is copied in place. With from=1, end=3, to=4 and n=5 the order is 0, 3,
    // 1, 2, 4.
    for (int r = 0; r <= n; ++r) {
        if (r == to)
            for (int b = from; b < end; ++b)
                take(b, delta);
        if (r < n && (r < from || r >= end))
            take(r, 0);
    }
    const int current = currentViewRow();
    // The selection is remembered by storage row, since view indexes change with the move.
    const int selected = current >= 0 ? m->storageRow(current) : -1;
    // setStructure follows, so the flags gathered above replace whatever the reorder leaves.
    m->setViewRows(storage);
    setStructure(levels, collapsed);
    if (selected >= 0)
        selectViewRow(int(std::find(storage.begin(), storage.end(), selected) - storage.begin()));
}

// --- record editing ---------------------------------------------------------------------------

void TdbTreeView::DeleteRecord(qint64 id) {
    editor_->deleteRecord(id);
}

void TdbTreeView::EditRecord() {
    editor_->editRecord();
}

bool TdbTreeView::editOnDoubleClick() {
    // Both AllowEdit and a Form are needed; otherwise the caller falls back to showing the record.
    if (!AllowEdit() || Form().isEmpty())
        return false;
    EditRecord();
    return true;
}

// --- user input -------------------------------------------------------------------------------

QRect TdbTreeView::markerRect(int row) const {
    const QRect cell = visualRect(gridModel()->index(row, 0));
    // The marker is grown by 3 pixels on each side to ease clicking; negative levels are drawn as
    // level 0.
    return TreeDelegate::markerRect(cell, std::max(0, shape().level(row))).adjusted(-3, -3, 3, 3);
}

void TdbTreeView::mousePressEvent(QMouseEvent* event) {
    const QModelIndex index = indexAt(event->position().toPoint());
    // Only a left click on the marker of a node with children in column 0 toggles it, as a user
    // action subject to ExpandLock; the grid still handles the press afterwards.
    if (event->button() == Qt::LeftButton && index.isValid() && index.column() == 0 &&
        shape().hasChildren(index.row()) &&
        markerRect(index.row()).contains(event->position().toPoint()))
        setExpanded(index.row(), !isExpanded(index.row()), true);
    TdbStringGridEx::mousePressEvent(event);
}

// The script's dbOnCellDoubleClick runs first (the view's doubleClicked signal); then the
// tree edits the record through its Form, or shows it as a grid does.
void TdbTreeView::mouseDoubleClickEvent(QMouseEvent* event) {
    TdbStringGridEx::mouseDoubleClickEvent(event);
    // A double click outside any cell stops after the script's event.
    if (!indexAt(event->position().toPoint()).isValid())
        return;
    if (!editOnDoubleClick())
        gridEditor()->showRecord();
}

// Left and Right collapse and expand (or move to the parent and to the first child), + and -
// expand and collapse, Del deletes through the tree's menu; every other key is the grid's.
void TdbTreeView::keyPressEvent(QKeyEvent* event) {
    const int row = currentViewRow();
    const TreeShape& s = shape();
    // Delete is checked before the current row, so it reaches deleteSelected even with no current
    // row.
    if (event->key() == Qt::Key_Delete && event->modifiers() == Qt::NoModifier && AllowDelete()) {
        editor_->deleteSelected();
        return;
    }
    if (row >= 0 && event->modifiers() == Qt::NoModifier) {
        switch (event->key()) {
        case Qt::Key_Left:
            // With ExpandLock an expanded node stays open, and Left moves to its parent instead.
            if (s.hasChildren(row) && isExpanded(row) && !expandLock_)
                setExpanded(row, false, true);
            else if (s.parent(row) >= 0)
                selectViewRow(s.parent(row));
            return;
        case Qt::Key_Right:
            if (s.hasChildren(row) && !isExpanded(row))
                setExpanded(row, true, true);
            else if (s.hasChildren(row))
                selectViewRow(s.firstChild(row));
            return;
        default:
            break;
        }
    }
    if (row >= 0 && (event->key() == Qt::Key_Plus || event->key() == Qt::Key_Minus) &&
        (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
        setExpanded(row, event->key() == Qt::Key_Plus, true);
        return;
    }
    TdbStringGridEx::keyPressEvent(event);
}

void TdbTreeView::contextMenuEvent(QContextMenuEvent* event) {
    // The tree's menu opens wherever the click lands.
    editor_->menu()->exec(event->globalPos());
    event->accept();
}

bool TdbTreeView::edit(const QModelIndex&, EditTrigger, QEvent*) {
    return false; // trees are edited through their menu, never in place
}

} // namespace orv
