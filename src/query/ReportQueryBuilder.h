// The SELECT of a report button without SQL text (adbReportNoSQL): the button's column list
// with display conversions, the joins the search controls and the columns need, the search
// controls' conditions, the current record, the button's filter and its order. Like the grid
// search builder it reads only plain descriptions and the schema lookups (LoadFieldTypes must
// have run).
//
// Shape:
//   SELECT DISTINCT <items> FROM q M q[ LEFT OUTER JOIN ...][ WHERE <cond>[ AND ...]]
//   [ AND|WHERE q M q.id = <id>][ AND|WHERE (<filter>)][ ORDER BY ...]
// Every item is aliased q T.F q with the engine's identifier quote; dates, times and booleans
// come out as display texts (regional formats, the interface's Yes/No), calculated fields as
// their expressions. No key columns and no LIMIT.
#pragma once

#include "core/FormatSettings.h"
#include "query/SearchConditions.h"
#include "query/SearchControl.h"
#include "query/SqlDialect.h"

#include <QList>
#include <QString>

namespace orv {

struct ReportQueryRequest {
    QString generalTable; // dbGeneralTable
    QString listFields;   // dbListFields: "T.F" entries separated by ','
    QString sortField;    // dbSortField
    bool sortAscending = true;
    QString customOrderBy;         // replaces the sort field when set
    QString filter;                // dbFilter, used as written (a designer's condition)
    qint64 generalTableId = -1;    // dbGeneralTableId: the record the form shows, -1 for none
    QString parentTable;           // dbParentTable: the id condition applies when it names
                                   // generalTable exactly
    QList<SearchControl> controls; // in dbListControls order
    // The texts a BOOLEAN column shows (the interface's Yes and No).
    QString yesText = QStringLiteral("Yes");
    QString noText = QStringLiteral("No");
};

struct ReportQueryStatement {
    QString sql; // empty when generalTable or listFields is empty
    QList<SearchRejection> rejections;
    QList<NormalisedDate> normalisedDates;
};

// Composes the statement. Never fails: values that cannot be used are reported in
// `rejections` and left out. Typed values only reach the text escaped inside a literal, or as
// numbers after they read as numbers.
ReportQueryStatement buildReportQuery(const ReportQueryRequest& request, const SqlDialect& dialect,
                                      const FormatSettings& formats);

// The select list alone (before ExpandCalcFields): one item per "T.F" entry, see above.
QString reportColumnList(const QString& listFields, const SqlDialect& dialect,
                         const FormatSettings& formats, const QString& yesText,
                         const QString& noText);

// The expression of a report variable that holds `displayed`: the text between apostrophes
// with every apostrophe inside doubled (O'Hara -> 'O''Hara').
QString reportVariableExpression(const QString& displayed);

} // namespace orv
