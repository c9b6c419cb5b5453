#include "controls/GridLayoutBinding.h"

#include "controls/GridSearchRun.h"
#include "controls/TdbStringGridEx.h"
#include "controls/TdbTreeView.h"
#include "controls/grid/GridModel.h"
#include "core/settings/GridLayouts.h"

#include <QHeaderView>

namespace orv {

namespace {

struct LayoutTarget {
    QWidget* form;
    QAbstractItemView* view; // a TdbStringGridEx or a TdbTreeView
};

// The grids and trees that belong to each form (a grid inside a form nested in another is
// counted once, for its own form).
QList<LayoutTarget> targetsOf(const QList<QWidget*>& forms) {
    QList<LayoutTarget> out;
    for (QWidget* form : forms) {
        if (!form)
            continue;
        for (QAbstractItemView* v : form->findChildren<QAbstractItemView*>()) {
            if (!qobject_cast<TdbStringGridEx*>(v))
                continue;
            if (GridSearchRun::formOf(v) == form)
                out << LayoutTarget{form, v};
        }
    }
    return out;
}

GridLayout recordOf(const LayoutTarget& t) {
    GridLayout g;
    g.formName = t.form->objectName();
    g.gridName = t.view->objectName();
    auto* grid = static_cast<TdbStringGridEx*>(t.view);
    g.columnCount = grid->columnCount();
    g.widths = grid->columnWidths();
    // A width the grid only fitted to its captions (no load had rows yet) is not kept: the
    // next run fits it to the rows.
    for (int c = 0; c < grid->gridModel()->gridColumnCount() && c < g.widths.size(); ++c)
        if (!grid->columnWidthSettled(c))
            g.widths[c] = -1;
    g.used = grid->dbIfUsed();
    // A tree has no key column: its layout counts only the columns it shows.
    if (qobject_cast<TdbTreeView*>(grid) && g.columnCount > 0) {
        --g.columnCount;
        g.widths.removeLast();
    }
    return g;
}

} // namespace

void restoreGridLayouts(const QList<QWidget*>& forms) {
    const QList<LayoutTarget> targets = targetsOf(forms);
    QList<GridLayout> records;
    for (const LayoutTarget& t : targets)
        records << recordOf(t);
    RestoreGridLayouts(records);
    for (int i = 0; i < targets.size(); ++i) {
        const GridLayout& g = records[i];
        auto* grid = static_cast<TdbStringGridEx*>(targets[i].view);
        const bool tree = qobject_cast<TdbTreeView*>(grid) != nullptr;
        if (g.columnsToAdd > 0)
            grid->appendTextColumns(g.columnsToAdd + (tree ? 1 : 0));
        QHeaderView* header = grid->horizontalHeader();
        for (int c = 0; c < header->count() && c < g.widths.size(); ++c) {
            const bool key = c == grid->columnCount() - 1;
            if (g.widths[c] >= 0 && !key) {
                grid->setLayoutColumnWidth(c, g.widths[c]);
                grid->setColumnWidthSettled(c, true); // a saved width wins over fitting
            }
        }
    }
}

bool saveGridLayouts(const QList<QWidget*>& forms) {
    QList<GridLayout> records;
    for (const LayoutTarget& t : targetsOf(forms))
        records << recordOf(t);
    return SaveGridLayouts(records);
}

} // namespace orv
