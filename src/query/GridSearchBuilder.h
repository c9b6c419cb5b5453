// The SELECT statement of a result grid's search (dbExecute) and of a tree's reload, composed
// from the grid's properties, the search controls' descriptions and the schema lookups
// (LoadFieldTypes must have run; IsDictionaryTable reads tables.ini of appState().ProjectFolder).
//
// Shape of a search statement:
//   SELECT DISTINCT <columns>,"M".id[,<join key columns>] FROM "M"[ LEFT OUTER JOIN ...]
//   [ WHERE <cond>[ AND <cond>...]][ AND|WHERE (<filter>)][ ORDER BY ...][ LIMIT n]
// Every column is aliased "T.F" (double quotes on both engines) so result columns have the
// same names everywhere; calculated fields become their expressions aliased 'T.F'.
#pragma once

#include "query/SearchConditions.h"
#include "query/SearchControl.h"
#include "query/SqlDialect.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace orv {

struct GridSearchRequest {
    QString generalTable; // dbGeneralTable: "T" or "T.id_X"
    QString listFields;   // dbListFields: "T.F" entries and "#" separated by ','
    QString sortField;    // dbSortField: a "T.F" entry, or empty
    bool sortAscending = true;
    QString customOrderBy;         // replaces the sort field when set
    QString filter;                // dbFilter: an SQL condition of the designer, used as written
    int limit = 0;                 // 0 (or less): no limit
    QString parentTable;           // dbParentTable
    qint64 parentTableId = -1;     // 0 or more: show the children of that record, no search
    QList<SearchControl> controls; // in dbListControls order
};

struct GridSearchStatement {
    QString sql;       // empty when generalTable or listFields is empty (nothing to run)
    QString mainTable; // GeneralTableName of generalTable
    int joinCount = 0;
    QList<SearchRejection> rejections;     // values left out of the search; see SearchRejection
    QList<NormalisedDate> normalisedDates; // picker values to show afterwards
    // Values that do not fit their columns. When there is one, sql is empty (the search does
    // not run) and nothing else is reported: no rejection, no normalised date.
    QList<ValueRefusal> refusals;
};

// Composes the search statement. Controls whose values cannot be used are reported in
// `rejections` and left out; values that do not fit stop the search (`refusals`).
GridSearchStatement buildGridSearch(const GridSearchRequest& request, const SqlDialect& dialect);

// The select list of dbListFields before ExpandCalcFields: "#" gives "$autoinc" in double
// quotes; a calculated field its quoted column; any other field its quoted column aliased
// "T.F". No trailing comma.
QString gridColumnList(const QString& listFields, const SqlDialect& dialect);

struct GridJoins {
    QStringList joins;      // " LEFT OUTER JOIN ..." in order
    QStringList keyColumns; // the linking columns, aliased "U.id_T"
};

// The joins that link the tables named by `entries` (comma-separated "T.F" items) to
// `mainTable`: for each table T in TablesOfFieldList order, the first candidate U (the main
// table, then the joined tables in order, T itself skipped) that has a column id_T, or else
// that T links to with a column id_U. A table with no link gets no join.
GridJoins gridJoins(const QString& mainTable, const QString& entries, const SqlDialect& dialect);

struct TreeQueryRequest {
    QString table;         // dbGetTableName of the tree
    QString parentIdField; // dbFieldParentID
    QString listFields;
    QString filter;
    QString customOrderBy;
    int limit = 0;
};

// The tree's reload statement: "SELECT DISTINCT "T".id,"T"."parent"," + columns + key columns
// + " FROM "T"" + joins, then the filter, the custom order and the limit. Empty when the table
// or the list fields are empty.
QString buildTreeQuery(const TreeQueryRequest& request, const SqlDialect& dialect);

} // namespace orv
