// The column binding a search result grid gives each of its dbListFields entries, and the
// caption texts. Pure lookups over the schema lists; the widget builds its columns from these.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace orv {

struct GridColumnBinding {
    QString TableName;
    QString FieldName;
    QString ForeignKey;     // "id_T" of a lookup column, else empty
    QString ForeignKeyFull; // "M.id_T" of a lookup column, else empty
    // TEXT, INTEGER, REAL, CURRENCY, DATE, TIME, DATETIME, BOOLEAN, IMAGE, CALC, COUNTER,
    // "FK" (a lookup of another table through M's id_T column) or "AUTOINC" (row numbers).
    QString FieldType;
    // CURRENCY columns: FormatFloat mask and the texts shown before and after the number.
    QString NumberFormat;
    QString Prefix;
    QString Suffix;

    bool operator==(const GridColumnBinding&) const = default;
};

// One binding per dbListFields entry of a grid searching `mainTable`, in order:
//  - "#": FieldType AUTOINC;
//  - a field of another table T that the main table links to by a column id_T: a lookup
//    column (FK), unless it is a calculated field whose expression contains "select ";
//  - any other: its schema type, or TEXT for a type outside the list above.
QList<GridColumnBinding> gridColumnBindings(const QString& mainTable, const QString& listFields);

// True when result column `name` is the row-number column of a "#" entry: the constant
// "$autoinc" is named $autoinc by MySQL and keeps its double quotes on SQLite.
bool isRowNumberColumn(const QString& name, bool mySql);

// dbListFieldsNames split at ',' with each caption's "\r\n" (four characters) turned into a
// line break and ";comma" into ','. Empty when `names` is empty.
QStringList gridCaptions(const QString& names);

} // namespace orv
