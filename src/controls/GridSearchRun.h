// One run of a result grid's search (TdbStringGridEx::dbExecute): reads the search controls,
// composes the statement, runs it, rebuilds the typed columns, fills the rows, sets up the
// footers, and restores the widths, the user's sort and the selected row.
#pragma once

#include "controls/grid/GridColumn.h"
#include "query/SearchConditions.h"

#include <QList>
#include <QString>

class QWidget;

namespace orv {

class ResultSet;
class TdbStringGridEx;

class GridSearchRun {
public:
    explicit GridSearchRun(TdbStringGridEx& grid);

    // Does the whole search; see TdbStringGridEx::dbExecute. Returns whether the grid was
    // filled (false also when there was nothing to search).
    bool run();

    // The form a grid belongs to: its nearest project-form ancestor, else its window.
    static QWidget* formOf(QWidget* control);

private:
    void showRejections(const QList<SearchRejection>& rejections);
    void reportSqlError(const QString& error, const QString& sql);
    QList<GridColumn> makeColumns(const QString& mainTable, const ResultSet& rs);

    TdbStringGridEx& grid_;
    QWidget* form_;
};

} // namespace orv
