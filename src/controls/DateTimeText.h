// Date and time texts of the date controls: reading a stored date-time text back, and moving a
// TDateTime (days since 1899-12-30) in and out of Qt's date widgets without time zones.
#pragma once

#include <QDateTime>
#include <QString>

#include <optional>

namespace orv {

// Reads "yyyy-mm-dd", optionally followed by a space and "hh:nn", "hh:nn:ss" or
// "hh:nn:ss.zzz" ('-' between the date parts, ':' between the time parts). Returns the
// date-time in days since 1899-12-30, or nothing when the text is not such a date.
std::optional<double> parseDbDateTime(const QString& text);

// The wall-clock reading of `days` as a QDateTime in UTC, so that no daylight-saving gap or
// overlap can move it; an invalid QDateTime outside years 1..9999.
QDateTime wallClockDateTime(double days);

// The days of a wall-clock reading (date and time as they read, time zone ignored).
double wallClockDays(const QDateTime& dt);

} // namespace orv
