// Calendar arithmetic on TDateTime values.
//
// A TDateTime is a double: the whole part counts days since 1899-12-30 (day 0), the fraction is
// the time of day. Dates before day 0 are negative and their fraction still counts forward from
// midnight: -1.25 is 1899-12-29 06:00. Every function here is pure except Now, Date and Time,
// which read the local clock. The calendar is the proleptic Gregorian one, years 1 to 9999.
#pragma once

#include <QDate>
#include <QDateTime>
#include <QtGlobal>

namespace orv::rtl {

using TDateTime = double;

// True for a leap year of the Gregorian calendar.
bool IsLeapYear(int y);

// Days in month `m` (1..12) of year `y`; 0 for a month out of range.
int DaysInMonth(int y, int m);

// Sets `out` to the date y-m-d at midnight and returns true; returns false (and leaves `out`
// alone) unless 1 <= y <= 9999, 1 <= m <= 12 and 1 <= d <= DaysInMonth(y, m).
bool TryEncodeDate(int y, int m, int d, double& out);

// Sets `out` to the fraction of a day for h:n:s.ms and returns true; false (out untouched)
// unless h < 24, n < 60, s < 60, ms < 1000, all non-negative.
bool TryEncodeTime(int h, int n, int s, int ms, double& out);

// Joins a date (whole days) and a time (fraction of a day) into one value, counting the time
// forward from midnight also for dates before 1899-12-30.
double ComposeDateTime(double date, double time);

// Splits `t` into its calendar date. The value is first rounded to the nearest millisecond, so
// 0.99999999999 is the next day. Values outside years 1..9999 give y = m = d = 0.
void DecodeDate(double t, int& y, int& m, int& d);

// Splits the time of day of `t` (rounded to the nearest millisecond).
void DecodeTime(double t, int& h, int& n, int& s, int& ms);

// Both of the above in one call.
void DecodeDateTime(double t, int& y, int& m, int& d, int& h, int& n, int& s, int& ms);

// Day of the week of `t`: 1 = Sunday .. 7 = Saturday.
int DayOfWeek(double t);

// `t` moved by `months` calendar months, keeping the time of day. A day that does not exist in
// the target month becomes its last day (Jan 31 + 1 month = Feb 28 or 29). Out of range: `t`.
double IncMonth(double t, int months);

// The local clock: date and time, the date alone, the time alone (date part 0).
double Now();
double Date();
double Time();

// Local date and time of `t`; an invalid QDateTime for values outside years 1..9999.
QDateTime ToQDateTime(double t);

// The date and wall-clock time of `dt` as it reads (no time-zone conversion); 0 when invalid.
double FromQDateTime(const QDateTime& dt);

// Midnight of `date`; 0 when invalid.
double FromQDate(const QDate& date);

// The full year of a two-digit year `yy` (0..99): the first year ending in `yy` that is not
// more than `window` years before `currentYear`. With window 50 in 2026, 76 is 1976 and 75 is
// 2075. A window of 0 puts every two-digit year in the century of `currentYear`.
int ExpandTwoDigitYear(int yy, int currentYear, int window);

} // namespace orv::rtl
