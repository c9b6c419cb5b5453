// The query that reads one record for a form (show record): all columns of the main table plus
// the columns of related tables that the form's controls are bound to, joined through the main
// table's foreign keys.
#pragma once

#include "db/SqlValue.h"
#include "query/SearchControl.h"
#include "query/SqlDialect.h"

#include <QList>
#include <QString>

#include <optional>

namespace orv {

// A bound control of the target form, in creation order.
struct ShowRecordControl {
    enum class Kind { Value, StoredFile, Map };
    Kind kind = Kind::Value; // Value: edits, memos, check boxes, pickers, calendars
    QString dbTable;
    QString dbField;        // Value, StoredFile
    QString latitudeField;  // Map
    QString longitudeField; // Map
};

// "SELECT <main columns>[,"T"."F" AS 'T.F'...] FROM "M"[ LEFT OUTER JOIN "T" ON "M"."id_T" =
// "T".id...] WHERE "M".id=<id>". A control joins its table T in when T is not the main table and
// the main table declares id_T; related columns and tables are each sorted and distinct without
// regard to letter case. The dialect's quote is a backtick whenever the record is read through a
// MySQL connection.
QString buildShowRecordQuery(const QString& mainTable, qint64 id,
                             const QList<ShowRecordControl>& controls, const SqlDialect& dialect);

// True when result column `column` holds the value of a control bound to `table`.`field`: the
// bare field name for the main table, "T.F" for related tables and calculated fields.
bool showRecordColumnMatches(const QString& column, const QString& table, const QString& field,
                             const QString& mainTable);

// True when result column `column` holds the key a combo box or tree with `foreignKey` shows:
// the main table, a point and the column name equal the dbForeignKey (letter case ignored).
bool showRecordKeyColumnMatches(const QString& column, const QString& foreignKey,
                                const QString& mainTable);

// The state a check box takes from a stored value: "1"/"True" checked, "0"/"False" unchecked,
// NULL grayed; any other value leaves the box as it was (empty result).
std::optional<CheckBoxState> checkBoxStateOf(const SqlValue& value);

} // namespace orv
