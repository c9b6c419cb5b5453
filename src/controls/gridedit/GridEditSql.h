// The SQL pieces of in-grid editing: the column a grid column writes and the literal its typed
// value becomes, for the new-record line (insert) and for a cell edit (update).
//
// Values arrive as the editors give them: texts as typed; numbers and dates in the regional
// format; drop-down (FK, BOOLEAN) cells as the item index.
#pragma once

#include "controls/grid/GridColumn.h"
#include "core/FormatSettings.h"
#include "query/ValueFit.h"

#include <QString>

namespace orv {

enum class GridWriteMode { Insert, Update };

struct GridSqlValue {
    QString sql;    // the literal (NULL, a number, a quoted text)
    bool ok = true; // false: the value does not read as the column's type (see fault)
    ValueFault fault = ValueFault::None;
    bool isNull() const { return sql == QLatin1String("NULL"); }
};

// The quoted column a grid column writes: its FieldName, or for an FK column its ForeignKey.
QString gridSqlColumn(const GridColumn& col, const QString& quote);

// The literal for value `v` of `col` (COUNTER columns on insert are the caller's: they take the
// next counter value):
//   FK        the id of item v (v read as an integer, else 0); NULL when that id is -1 or
//             there is no such item
//   BOOLEAN   item 0 -> NULL, 1 -> 1, 2 -> 0 (anything else NULL)
//   REAL, CURRENCY  v read with the regional settings (either decimal separator), written in
//             general format with '.'
//   DATETIME, DATE, TIME  v read as a date and time / date / time with the regional settings,
//             written 'yyyy-mm-dd hh:nn:ss.000' (MySQL) or "..." (SQLite); TIME on the zero day
//   INTEGER, COUNTER  v as a whole number in the 64-bit range
//   TEXT and any other type  v escaped between single quotes
// An empty v gives NULL for every type but FK and BOOLEAN (which read it as item 0). A value
// that does not read as its type or does not fit it (a whole number beyond 64 bits, a number
// beyond a double, 31 February) gives ok == false and the fault, never another value.
GridSqlValue gridSqlValue(const GridColumn& col, const QString& v, bool mySql,
                          const FormatSettings& fs);

} // namespace orv
