// One run of a result grid's custom statement (TdbStringGridEx::dbSQLExecute): runs dbSQL
// as written by the designer or the script and shows every result column without schema
// lookups.
//
// Columns: a "$autoinc" column numbers the rows (FieldType AUTOINC); a column whose first row
// holds a blob shows pictures (IMAGE); every other column shows floating-point and wide
// integer values as numbers and everything else as text (FieldType CALC: never edited in
// place). TableName and FieldName stay empty. The result column "id" fills the key column;
// columns whose caption contains "delete_col" are not shown.
#pragma once

#include "controls/grid/GridColumn.h"

#include <QList>
#include <QString>

class QWidget;

namespace orv {

class ResultSet;
class TdbStringGridEx;

class GridSqlRun {
public:
    explicit GridSqlRun(TdbStringGridEx& grid);

    // Runs dbSQL and fills the grid; returns the statement text. A failing statement shows the
    // SQL error box (owned by no window, the script's OnSQLException is not asked) and leaves
    // the grid empty.
    QString run();

    // The table of a free statement: the word after its first " from " (letter case ignored,
    // line breaks and tabs read as spaces), as written; empty without one.
    static QString tableOfStatement(const QString& sql);

private:
    struct ResultColumn {
        int source = -1; // result column
        GridColumn column;
    };
    QList<ResultColumn> resultColumns(const ResultSet& names, const ResultSet* firstRow) const;
    void appendRow(const ResultSet& rs, const QList<ResultColumn>& shown, int idColumn);

    TdbStringGridEx& grid_;
    QWidget* form_;
};

} // namespace orv
