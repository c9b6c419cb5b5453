/*
 * Maps a designer grid's option bits and selection colours onto a Qt item view and its header.
 * applyGridOptions sets grid lines, header visibility, column moving, and selection behaviour and
 * mode. applyGridColors edits a copy of the view's palette and sets it back once.
 */
#include "controls/GridLook.h"
#include "controls/ControlLook.h"

#include <QHeaderView>
#include <QTableView>
#include <QTreeView>

namespace orv {

void applyGridOptions(QAbstractItemView* view, QHeaderView* header, int options) {
    auto has = [options](vcl::TGridOption o) { return (options & int(o)) != 0; };
    // Grid lines are a QTableView setting, so other views ignore goGrid.
    if (auto* table = qobject_cast<QTableView*>(view))
        table->setShowGrid(has(vcl::TGridOption::goGrid));
    header->setVisible(has(vcl::TGridOption::goHeader));
    header->setSectionsMovable(!has(vcl::TGridOption::goDisableColumnMoving));
    view->setSelectionBehavior(has(vcl::TGridOption::goSelectFullRow)
                                   ? QAbstractItemView::SelectRows
                                   : QAbstractItemView::SelectItems);
    view->setSelectionMode(has(vcl::TGridOption::goMultiSelect)
                               ? QAbstractItemView::ExtendedSelection
                               : QAbstractItemView::SingleSelection);
}

void applyGridColors(QAbstractItemView* view, int selectionColor, int highlightedTextColor,
                     int inactiveSelectionColor) {
    QPalette p = view->palette();
    // An invalid colour, as from clNone or clDefault, leaves that palette entry unchanged.
    if (const QColor c = vclColor(selectionColor, p); c.isValid())
        p.setColor(QPalette::Active, QPalette::Highlight, c);
    if (const QColor c = vclColor(highlightedTextColor, p); c.isValid()) {
        // Highlighted text uses one colour for both active and inactive states, while the two
        // selection backgrounds take separate values.
        p.setColor(QPalette::Active, QPalette::HighlightedText, c);
        p.setColor(QPalette::Inactive, QPalette::HighlightedText, c);
    }
    if (const QColor c = vclColor(inactiveSelectionColor, p); c.isValid())
        p.setColor(QPalette::Inactive, QPalette::Highlight, c);
    view->setPalette(p);
}

} // namespace orv
