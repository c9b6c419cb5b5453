// Schema lookups over tables.ini, used by every part that composes SQL.
//
// Two lists are built once at start-up by LoadFieldTypes and reflect the file as it was then:
//   FieldTypeList  one line "table=field=TYPE" per declared key (every key but "isdictionary"
//                  and the "@" options) in file order; TYPE is the key's value for "_" "-" "*"
//                  keys, "INTEGER" for foreign keys and "CALC" for "%" keys;
//   CalcFieldList  one line "table.field=expression" per "%" key, the expression as stored
//                  (a line break written as the four characters \r\n, "=" as "^equally^").
// IsDictionaryTable, IsRequiredField, GetNumberFormat and GetFieldAffix read the file again on
// every call (a script may have changed it). Table and field names compare without letter case
// unless a function says otherwise. Quote arguments left empty mean appState().SqlQuote.
#pragma once

#include <QPair>
#include <QString>
#include <QStringList>

namespace orv {

class Connection;

struct SchemaLists {
    QStringList FieldTypeList;
    QStringList CalcFieldList;
    QStringList problems; // lines of tables.ini that could not be read, "<file>:<line>: ..."
};

// The process-wide lists.
SchemaLists& schemaLists();
// tables.ini of the project: appState().ProjectFolder + "tables.ini".
QString tablesIniPath();

// Fills schemaLists() from the file at `path` (replacing what was there). A missing file gives
// empty lists.
void LoadFieldTypes(const QString& path);

// The TYPE of table.field; "COUNTER" when `field` is exactly "record_count" (letter case
// counts); empty when the field is not declared.
QString GetFieldType(const QString& table, const QString& field);
bool FieldExists(const QString& table, const QString& field);
// Start value of the table's counter column; 0 when there is none or it is not a number.
qint64 GetCounterStart(const QString& table);
// The counter value for a new record of `table`: one more than the largest stored
// record_count (1 for an empty table), at least `start`. When the query gives no readable
// integer the result is `start`; when it fails, `error` (optional) receives the engine's text.
qint64 NextCounterValue(Connection& connection, const QString& table, qint64 start,
                        QString* error = nullptr);

// Read from the file on every call:
bool IsDictionaryTable(const QString& table);
// True when the section has a key "-field", "~field" or "+field".
bool IsRequiredField(const QString& table, const QString& field);
// FormatFloat mask from "@3field" (decimals, default 2) and "@4field" (thousands separator,
// default false): 2 decimals with separators give "#,##0.00", 0 without give "0".
QString GetNumberFormat(const QString& table, const QString& field);
// "@1field" (kind 1, prefix) or "@2field" (kind 2, suffix) without its "(...)" wrapper.
QString GetFieldAffix(const QString& table, const QString& field, int kind);

// All columns of `table` for a SELECT list: "T"."f" for each declared field in order, plus
// "T"."f_filename" after FILE and IMAGE fields. No "id"; calculated fields appear by name and
// need ExpandCalcFields before use.
QString SelectFieldList(const QString& table, const QString& quote = {});
// True when CalcFieldList names exactly `tableDotField` (letter case counts).
bool IsCalcField(const QString& tableDotField);
// "(" + decoded expression + ")" of a calculated field; empty for any other field.
QString CalcFieldExpression(const QString& table, const QString& field);
// Replaces every item "T"."f" (or "T"."f" AS "T.f") of a comma-separated select list that names
// a calculated field by "<expression> AS 'T.f'" (`qualified`) or "<expression> AS 'f'".
QString ExpandCalcFields(const QString& list, bool qualified, const QString& quote = {});
// The tables other than `mainTable` named by a comma-separated list of "table.field" items, in
// join order: distinct, sorted without letter case, then each dictionary table swapped with
// the last position.
QStringList TablesOfFieldList(const QString& mainTable, const QString& list);
// "table.field" split at the first "."; without a "." the field is empty.
QPair<QString, QString> SplitTableField(const QString& tableDotField);

// The stored calculated-field expression made runnable: "\r\n" (four characters) -> " ",
// "^equally^" -> "=".
QString decodeCalcExpression(const QString& stored);

} // namespace orv
