/*
 * Paints the hierarchy into a tree's first column, and passes every other cell to the wrapped
 * delegate, or to the base class when there is none. In column 0 the style's item panel first
 * fills the whole cell, including the indentation area. The wrapped delegate then draws the text
 * shifted right by (level + 1) * kIndent. Last, paintBranches overlays the dotted lines and the
 * plus/minus box. The greying of the "None" row's text applies to every column, before this split.
 * sizeHint adds the same width to column 0. markerRect uses the same slot centres as
 * paintBranches' slotX, so the box always lands on the line ends.
 */
#include "controls/tree/TreeDelegate.h"

#include "controls/TdbTreeView.h"

#include <QApplication>
#include <QPainter>

namespace orv {

TreeDelegate::TreeDelegate(TdbTreeView* tree, QAbstractItemDelegate* inner)
    : QStyledItemDelegate(tree), tree_(tree), inner_(inner) {}

// Example: level 2 in a cell at left 0, top 0 and height 20 gives cx = 32 + 8 = 40 and cy = 10, so
// the rectangle is (36, 6, 9, 9).
QRect TreeDelegate::markerRect(const QRect& cell, int level) {
    constexpr int kSide = 9;
    const int cx = cell.left() + level * kIndent + kIndent / 2;
    const int cy = cell.top() + cell.height() / 2;
    return QRect(cx - kSide / 2, cy - kSide / 2, kSide, kSide);
}

void TreeDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                         const QModelIndex& index) const {
    QStyleOptionViewItem opt(option);
    // Both Text and HighlightedText are greyed, so the row stays grey while it is selected.
    if (tree_ && tree_->isNoneRow(index.row())) {
        const QColor grey = opt.palette.color(QPalette::Disabled, QPalette::Text);
        opt.palette.setColor(QPalette::Text, grey);
        opt.palette.setColor(QPalette::HighlightedText, grey);
    }
    if (!tree_ || index.column() != 0) {
        if (inner_)
            inner_->paint(painter, opt, index);
        else
            QStyledItemDelegate::paint(painter, opt, index);
        return;
    }
    // The branch area gets the cell's background (selection included); the text moves right.
    const int level = std::max(0, tree_->shape().level(index.row()));
    // One slot per ancestor step plus the row's own marker slot: a level-1 row reserves 32 px.
    const int branch = (level + 1) * kIndent;
    QStyleOptionViewItem background(opt);
    // The copy is filled from the model and then loses its text and icon, so the panel draws only
    // the background and the selection across the branch area.
    initStyleOption(&background, index);
    background.text.clear();
    background.icon = QIcon();
    const QWidget* widget = opt.widget;
    QStyle* style = widget ? widget->style() : QApplication::style();
    style->drawPrimitive(QStyle::PE_PanelItemViewItem, &background, painter, widget);
    QStyleOptionViewItem text(opt);
    // Clamped to the right edge so a column narrower than the indent never gets a negative text
    // width.
    text.rect.setLeft(std::min(opt.rect.right(), opt.rect.left() + branch));
    if (inner_)
        inner_->paint(painter, text, index);
    else
        QStyledItemDelegate::paint(painter, text, index);
    // Drawn after the text so the lines and the marker sit on top of the panel.
    paintBranches(painter, opt, index.row());
}

// Slot k (k = 0..level) is the k-th indentation step; a node's marker sits in its own slot,
// the line to its parent in the parent's slot.
void TreeDelegate::paintBranches(QPainter* painter, const QStyleOptionViewItem& option,
                                 int row) const {
    const TreeShape& s = tree_->shape();
    const int level = std::max(0, s.level(row));
    const QRect cell = option.rect;
    const int top = cell.top();
    const int bottom = cell.bottom();
    const int mid = top + cell.height() / 2;
    auto slotX = [&](int k) { return cell.left() + k * kIndent + kIndent / 2; };
    const bool selected = option.state & QStyle::State_Selected;
    // On a selected row the lines take the highlighted text colour, so they stay visible on the
    // selection.
    const QColor ink = selected ? option.palette.color(QPalette::HighlightedText)
                                : option.palette.color(QPalette::Mid);
    painter->save();
    painter->setClipRect(cell);
    if (tree_->showLines()) {
        QPen pen(ink);
        pen.setStyle(Qt::DotLine);
        painter->setPen(pen);
        // Lines of the ancestors that have later siblings pass through this row.
        int a = s.parent(row);
        // The row's own connector is in slot level-1 and is drawn below, so ancestors start at
        // slot level-2. For a level-3 row, its parent's line is in slot 1, and it continues
        // through this row only if that parent has a later sibling.
        for (int k = level - 2; k >= 0 && a >= 0; --k, a = s.parent(a))
            if (s.nextSibling(a) >= 0)
                painter->drawLine(slotX(k), top, slotX(k), bottom);
        if (level > 0) {
            const int x = slotX(level - 1);
            // The last child stops its vertical line at mid, which forms the corner.
            painter->drawLine(x, top, x, s.nextSibling(row) >= 0 ? bottom : mid);
            // It stops 5 px before the marker's centre, just outside the 9 px box, which reaches 4
            // px either side.
            painter->drawLine(x, mid, slotX(level) - (s.hasChildren(row) ? 5 : 0), mid);
        }
        // For an expanded parent, a line runs from just below the box down to the first child.
        if (s.hasChildren(row) && tree_->isExpanded(row))
            painter->drawLine(slotX(level), mid + 5, slotX(level), bottom);
    }
    const bool expanded = tree_->isExpanded(row);
    // An expanded node shows no marker while expandLock is set.
    if (s.hasChildren(row) && !(expanded && tree_->expandLock())) {
        const QRect box = markerRect(cell, level);
        painter->setPen(QPen(option.palette.color(QPalette::Dark)));
        painter->setBrush(option.palette.color(QPalette::Base));
        painter->drawRect(box);
        painter->setPen(QPen(option.palette.color(QPalette::Text)));
        const QPoint c = box.center();
        painter->drawLine(c.x() - 2, c.y(), c.x() + 2, c.y());
        // The vertical stroke turns the minus into a plus for a collapsed node.
        if (!expanded)
            painter->drawLine(c.x(), c.y() - 2, c.x(), c.y() + 2);
    }
    painter->restore();
}

QSize TreeDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const {
    QSize size =
        inner_ ? inner_->sizeHint(option, index) : QStyledItemDelegate::sizeHint(option, index);
    // The same (level + 1) * kIndent that paint reserves, so the text is not clipped.
    if (tree_ && index.column() == 0)
        size.rwidth() += (std::max(0, tree_->shape().level(index.row())) + 1) * kIndent;
    return size;
}

} // namespace orv
