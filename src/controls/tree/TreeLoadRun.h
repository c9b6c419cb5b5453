// One reload of a tree (TdbTreeView::dbExecute): composes the tree statement, runs it, builds
// the columns (the first one draws the hierarchy), loads every record into the grid model,
// places the records with TreeIndex and shows the placed ones in tree order with their levels,
// adds the grey "None" row of FirstEmptyItem, and restores widths and selection.
//
// Placement: roots are the records whose parent column is null; a record stands under the
// first record holding its parent id; records whose parent never gets placed (missing, or a
// cycle) are not shown. Children keep the order a placement in repeated passes over the result
// gives them (TreeIndex), built in linear time.
#pragma once

#include "controls/grid/GridColumn.h"

#include <QList>
#include <QString>

class QWidget;

namespace orv {

class ResultSet;
class TdbTreeView;

class TreeLoadRun {
public:
    explicit TreeLoadRun(TdbTreeView& tree);

    // Does the whole reload. Returns whether the tree was filled (false also when there was
    // nothing to load). A failing statement shows the tree's SQL error box (owned by the form,
    // no script hook asked) and leaves the tree empty.
    bool run();

private:
    QList<GridColumn> makeColumns(const QString& table);
    void placeRows();
    void applyWidths(int oldColumnCount, const QList<int>& oldWidths);
    void reportError(const QString& error, const QString& sql);

    TdbTreeView& tree_;
    QWidget* form_;
};

} // namespace orv
