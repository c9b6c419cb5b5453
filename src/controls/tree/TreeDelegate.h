// Draws the hierarchy in the tree's first column: one indentation step per level, the
// expand/collapse marker of nodes with children, and (with ShowLines) the dotted lines that join
// a node to its parent and siblings. The grey "None" row of FirstEmptyItem is drawn in the
// system's grey text colour. The cell itself (text, selection) is drawn by the delegate the view
// had before, which this one wraps; other columns go to it unchanged. A delegate put in front of
// this one (the script host's cell looks) forwards its painting here.
#pragma once

#include <QPointer>
#include <QStyledItemDelegate>

namespace orv {

class TdbTreeView;

class TreeDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    // Width of one level (and of the marker slot) in pixels.
    static constexpr int kIndent = 16;

    TreeDelegate(TdbTreeView* tree, QAbstractItemDelegate* inner);

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

    // The marker's square inside cell rectangle `cell` of a row at `level`.
    static QRect markerRect(const QRect& cell, int level);

private:
    void paintBranches(QPainter* painter, const QStyleOptionViewItem& option, int row) const;

    QPointer<TdbTreeView> tree_;
    QPointer<QAbstractItemDelegate> inner_;
};

} // namespace orv
