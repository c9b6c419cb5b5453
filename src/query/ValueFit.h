// Whether a value typed into a form fits the column it is meant for, and its SQL text when it
// does. A value that does not fit is refused with a message naming the field; it is never
// written as a different value (a whole number beyond 64 bits as the largest one, a text that
// is not a number as 0, 31 February as 3 February).
#pragma once

#include "core/FormatSettings.h"

#include <QChar>
#include <QString>

namespace orv {

enum class ValueFault {
    None,
    NotANumber,        // the text does not read as a number
    NotAWholeNumber,   // a whole number was needed (12.5 in a grid's INTEGER cell)
    IntegerOutOfRange, // a whole number outside -9223372036854775808 .. 9223372036854775807
    IntOutOfRange,     // a whole number outside -2147483648 .. 2147483647 (MySQL's INT)
    RealOutOfRange,    // a number beyond the range of a double (1E400)
    NotADate,          // not a date, or a date that does not exist (31.02.)
    NotATime,          // not a time of day
    NulCharacter,      // a text with a NUL character, which a SQLite statement cannot carry
};

struct FittedValue {
    QString sql; // the value as SQL text; empty when it does not fit
    ValueFault fault = ValueFault::None;
    bool fits() const { return fault == ValueFault::None; }
};

// What a TdbEdit holds, as a save or a search reads it.
struct EditValue {
    bool isEmpty = true;  // IsEmpty
    QString text;         // the value text (an untouched mask's literals left out)
    QString numberText;   // the text its number is read from: an amount edit's plain form
    QChar decimal = u'.'; // the edit's decimal separator
};

// Numeric column types (INTEGER, REAL, CURRENCY; letter case ignored).
bool isIntegerColumn(const QString& fieldType);
bool isRealColumn(const QString& fieldType);
// Date and time column types (DATE, TIME, DATETIME; letter case ignored).
bool isDateTimeColumn(const QString& fieldType);

// How wide the engine's INTEGER columns are: SQLite stores 64 bits; the tables this runtime
// creates on MySQL declare INTEGER, which is MySQL's 32-bit INT.
enum class IntegerWidth { Bits64, Bits32 };
IntegerWidth integerWidth(bool mySql);

// A typed number for a numeric column, read with `decimal` as the only decimal separator,
// spaces around allowed, no grouping:
//   integer column  a whole number is read exactly and must lie in the range of `width`; a
//                   number with decimals or an exponent is cut toward zero ("12.9" -> 12) when
//                   its whole part lies in that range;
//   real column     any finite number, written in general format with '.' ("3,5" -> 3.5 with
//                   ',' as separator).
FittedValue fitNumber(const QString& text, bool integerColumn, QChar decimal,
                      IntegerWidth width = IntegerWidth::Bits64);
// Whether whole number `v` lies in the range of `width`; else the fault to report.
ValueFault integerFault(qint64 v, IntegerWidth width);

// True when `text` reads as a value of a DATE, TIME or DATETIME column: a date, a time or a
// date and time in the regional formats of `fs`, or the stored form
// "yyyy-mm-dd[ hh:nn[:ss[.zzz]]]".
// Dates that do not exist (31 February, 29 February of a common year) do not read.
bool readsAsDateTime(const QString& text, const FormatSettings& fs);

// NulCharacter when `text` holds a NUL character and the engine reads statements only up to the
// first one (SQLite); None otherwise.
ValueFault textFault(const QString& text, bool mySql);

// The message for a value that does not fit: names the field and quotes the value, e.g.
// `The field "qty" cannot hold "99999999999999999999": whole numbers go from
// -9223372036854775808 to 9223372036854775807.`
QString valueFaultText(const QString& field, const QString& value, ValueFault fault);

} // namespace orv
