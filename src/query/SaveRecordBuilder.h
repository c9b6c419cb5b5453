// The INSERT and UPDATE statements of a form's save button, from the (column, value) pairs that
// the form's controls give, plus the value texts of each control class.
//
// Values are SQL texts already: NULL, a plain number, a single-quoted escaped literal, or a
// blob parameter marker ":field" whose bytes the caller binds by that name. Only the helpers
// below produce them, so nothing typed by a user reaches a statement unescaped.
#pragma once

#include "core/FormatSettings.h"
#include "query/SqlDialect.h"
#include "query/ValueFit.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <optional>

namespace orv {

struct SaveField {
    // Where the column comes from: plain columns and the key columns of combo boxes, grids and
    // trees are names from the project and always quoted; the counter column is the runtime's
    // own record_count and written as it is.
    enum class Column { Plain, Key, Counter };

    QString column;
    QString value;
    Column kind = Column::Plain;
    bool blob = false; // value is the parameter marker ":" + parameter name
};

struct SaveRequest {
    QString table;           // dbGeneralTable
    qint64 recordId = -1;    // dbGeneralTableId: -1 inserts, anything else updates that id
    QList<SaveField> fields; // in dbListControls order
    // Insert only: a tree node form writes its parent id (-1: NULL) into this column.
    QString treeParentField;
    qint64 treeParentId = -1;
    // Insert only: the parent record a new child belongs to (dbParentTable, dbParentTableId);
    // written when the id is 0 or more and the table has the column "id_" + parentTable.
    QString parentTable;
    qint64 parentTableId = -1;
};

struct SaveStatement {
    QString sql;                // empty: nothing to execute
    bool noDataToAdd = false;   // an insert without any column: show the text No_data_to_add
    QStringList blobParameters; // names to bind, in statement order
};

// "INSERT INTO "T" (cols) VALUES (vals);" or "UPDATE "T" SET a=b,... WHERE id = N" (an update
// with no fields gives an empty statement, which the save treats as done).
SaveStatement buildSaveStatement(const SaveRequest& request, const SqlDialect& dialect);

// --- value texts of the control classes ---

// TdbEdit: NULL when empty; by the column type (letter case ignored):
//   REAL, CURRENCY  the number ('.' separator, up to 15 digits), see fitNumber;
//   INTEGER         the whole number, read exactly; decimals cut toward zero; see fitNumber;
//   DATE, TIME, DATETIME  the escaped text when it reads as a date or time with `fs` (see
//                   readsAsDateTime), else NotADate / NotATime;
//   any other type  the escaped text.
// A number that does not read or does not fit gives the fault instead of another number.
FittedValue editSaveValue(const EditValue& edit, const QString& fieldType, const FormatSettings& fs,
                          const SqlDialect& dialect);
// TdbMemo: NULL when the text has nothing but line breaks; else the escaped text.
QString memoSaveValue(const QString& text, const SqlDialect& dialect);
// TdbEditCount: NULL when empty; a whole number as it is, when it lies in the 64-bit range
// (else IntegerOutOfRange); any other text as an escaped literal (a counter is never pasted as
// SQL).
FittedValue counterSaveValue(const QString& text, const SqlDialect& dialect);
// Record ids of combo boxes, grids and trees: NULL for -1.
QString idSaveValue(qint64 id);

// The value a TdbDateTimePicker saves, after its adjustment: a time picker with a calendar
// control takes that control's date; a DATE column keeps only the date (the first of the month
// for a month picker); a TIME column only the time of day. `sql` is the value's dbSQLDateTime.
struct PickerSave {
    double value = 0; // what the picker shows afterwards
    QString sql;
};
PickerSave pickerSaveValue(double dateTime, const QString& fieldType, bool timeKind,
                           const QString& dbKind, std::optional<double> calendarDate);
// TdbMonthCalendar: its date at midnight as dbSQLDateTime.
QString calendarSaveValue(double date);

// Pictures (TdbImageDataBase) and files (TdbFileToDatabase) kept in the database.
enum class StorageKind { Store, LinkFile, LinkFolder };
struct StoredFileState {
    bool picture = true;
    StorageKind storage = StorageKind::Store;
    QString field;
    QString fileName;       // after any copy to dbCopyTo: the path to store
    bool changed = false;   // dbImageIsChanged / dbFileIsChanged
    bool fileExists = true; // a stored file to load on update
};
// The column and "_filename" assignments of a picture or file control; an update writes only
// what changed. A stored content travels as the blob parameter named after the field.
QList<SaveField> storedFileFields(const StoredFileState& state, bool insert,
                                  const SqlDialect& dialect);

// A map coordinate: rounded to 6 decimals, '.' as separator.
QString mapCoordinateSaveValue(double degrees);
// A marker field value by its kind: null NULL, text escaped, floating point with '.', integer
// in decimal, Boolean 1 or 0.
QString markerFieldSaveValue(const QVariant& value, const SqlDialect& dialect);

} // namespace orv
