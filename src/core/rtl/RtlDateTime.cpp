/*
 * Converts between TDateTime doubles and calendar fields, Qt date types and the local clock. Every
 * decoding path goes through splitDateTime, which rounds to the millisecond and separates the
 * whole day from the time, and then through civilFromDays. Every encoding path goes through
 * daysFromCivil, shifted by EpochOffset. IncMonth decodes, moves the month and re-encodes, keeping
 * the time of day. The clock and Qt conversions reuse the encoders, so they obey the same year
 * 1..9999 limits.
 */
#include "core/rtl/RtlDateTime.h"

#include <cmath>

namespace orv::rtl {

namespace {

constexpr qint64 MSecsPerDay = 86400000;
// Day numbers of 0001-01-01 and 9999-12-31.
constexpr qint64 FirstDay = -693593;
// These bounds are in TDateTime day numbers, the same numbers splitDateTime returns, so
// DecodeDateTime compares against them before converting.
constexpr qint64 LastDay = 2958465;
// Day number (counted from 1970-01-01) of 1899-12-30.
constexpr qint64 EpochOffset = 25569;

// Days from 1970-01-01 to the Gregorian date y-m-d (any y, m 1..12).
qint64 daysFromCivil(qint64 y, int m, int d) {
    // Counts years from March, so the leap day is the last day of its year. Example 1970-01-01: y
    // becomes 1969, era 4, yoe 369, doy 306, doe 135080, result 584388 + 135080 - 719468 = 0.
    y -= m <= 2;
    // Floor division, so negative years fall into the earlier 400-year era.
    const qint64 era = (y >= 0 ? y : y - 399) / 400;
    const qint64 yoe = y - era * 400;
    // Day of the year counted from March 1 (March = 0, February = 11).
    const qint64 doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const qint64 doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

// The Gregorian date of day `z` counted from 1970-01-01.
void civilFromDays(qint64 z, int& y, int& m, int& d) {
    // Moves the count to start at 0000-03-01, the start of an era in this scheme.
    z += 719468;
    const qint64 era = (z >= 0 ? z : z - 146096) / 146097;
    const qint64 doe = z - era * 146097;
    // Year of era, with the leap days of the 4-, 100- and 400-year cycles taken out before
    // dividing by 365.
    const qint64 yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const qint64 doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const qint64 mp = (5 * doy + 2) / 153;
    d = int(doy - (153 * mp + 2) / 5 + 1);
    m = int(mp < 10 ? mp + 3 : mp - 9);
    // January and February were counted in the March-based year before, so they belong to the next
    // calendar year.
    y = int(yoe + era * 400 + (m <= 2));
}

// Splits `t` into whole days and milliseconds since midnight, rounding to the millisecond.
// The time of a negative value counts forward from midnight of its (negative) day. False for
// NaN and values far outside the calendar.
bool splitDateTime(double t, qint64& day, qint64& msec) {
    // The 1e7 bound keeps t * 86400000 well inside qint64 before llround.
    if (!std::isfinite(t) || std::fabs(t) > 1e7)
        return false;
    const qint64 total = std::llround(t * double(MSecsPerDay));
    // Dividing the magnitude keeps msec non-negative for negative values. Example -1.25: total
    // -108000000, day 1 then -1, msec 21600000 (06:00).
    const qint64 magnitude = total < 0 ? -total : total;
    day = magnitude / MSecsPerDay;
    if (total < 0)
        day = -day;
    msec = magnitude % MSecsPerDay;
    return true;
}

} // namespace

bool IsLeapYear(int y) {
    return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
}

int DaysInMonth(int y, int m) {
    static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (m < 1 || m > 12)
        return 0;
    return m == 2 && IsLeapYear(y) ? 29 : days[m - 1];
}

bool TryEncodeDate(int y, int m, int d, double& out) {
    if (y < 1 || y > 9999 || m < 1 || m > 12 || d < 1 || d > DaysInMonth(y, m))
        return false;
    out = double(daysFromCivil(y, m, d) + EpochOffset);
    return true;
}

bool TryEncodeTime(int h, int n, int s, int ms, double& out) {
    if (h < 0 || h >= 24 || n < 0 || n >= 60 || s < 0 || s >= 60 || ms < 0 || ms >= 1000)
        return false;
    out = double(((h * 60 + n) * 60 + s) * 1000 + ms) / double(MSecsPerDay);
    return true;
}

double ComposeDateTime(double date, double time) {
    const double day = std::trunc(date);
    // The fraction's sign is dropped so that a date before day 0 gets its time counted forward
    // from midnight: date -1 with time 0.25 gives -1.25.
    const double fraction = std::fabs(time - std::trunc(time));
    return day < 0 ? day - fraction : day + fraction;
}

void DecodeDateTime(double t, int& y, int& m, int& d, int& h, int& n, int& s, int& ms) {
    qint64 day = 0;
    qint64 msec = 0;
    // All fields stay 0 when splitDateTime rejects t.
    y = m = d = h = n = s = ms = 0;
    if (!splitDateTime(t, day, msec))
        return;
    h = int(msec / 3600000);
    n = int(msec / 60000 % 60);
    s = int(msec / 1000 % 60);
    ms = int(msec % 1000);
    // Out of the calendar range, the time fields are still filled while y, m and d stay 0.
    if (day >= FirstDay && day <= LastDay)
        civilFromDays(day - EpochOffset, y, m, d);
}

void DecodeDate(double t, int& y, int& m, int& d) {
    int h, n, s, ms;
    DecodeDateTime(t, y, m, d, h, n, s, ms);
}

void DecodeTime(double t, int& h, int& n, int& s, int& ms) {
    int y, m, d;
    DecodeDateTime(t, y, m, d, h, n, s, ms);
}

int DayOfWeek(double t) {
    qint64 day = 0;
    qint64 msec = 0;
    if (!splitDateTime(t, day, msec))
        return 0;
    // Day 0 (1899-12-30) was a Saturday.
    const qint64 index = ((day + 6) % 7 + 7) % 7; // 0 = Sunday
    return int(index) + 1;
}

double IncMonth(double t, int months) {
    int y, m, d;
    DecodeDate(t, y, m, d);
    if (y == 0)
        return t;
    const qint64 monthIndex = qint64(y) * 12 + (m - 1) + months;
    // Floor division for a negative month index. Any resulting year below 1 is then rejected.
    const qint64 ny = monthIndex >= 0 ? monthIndex / 12 : (monthIndex - 11) / 12;
    const int nm = int(monthIndex - ny * 12) + 1;
    if (ny < 1 || ny > 9999)
        return t;
    double date = 0;
    // The day is clamped to the target month's length, so Jan 31 2024 + 1 month encodes Feb 29.
    TryEncodeDate(int(ny), nm, qMin(d, DaysInMonth(int(ny), nm)), date);
    qint64 day = 0;
    qint64 msec = 0;
    // y != 0 above already proved t splits, so msec here is the original time of day.
    splitDateTime(t, day, msec);
    return ComposeDateTime(date, double(msec) / double(MSecsPerDay));
}

double Now() {
    return FromQDateTime(QDateTime::currentDateTime());
}

double Date() {
    return FromQDate(QDate::currentDate());
}

double Time() {
    const QTime now = QTime::currentTime();
    double out = 0;
    TryEncodeTime(now.hour(), now.minute(), now.second(), now.msec(), out);
    return out;
}

QDateTime ToQDateTime(double t) {
    int y, m, d, h, n, s, ms;
    DecodeDateTime(t, y, m, d, h, n, s, ms);
    // y == 0 marks a value that is not finite or lies outside years 1..9999.
    if (y == 0)
        return {};
    return QDateTime(QDate(y, m, d), QTime(h, n, s, ms));
}

double FromQDateTime(const QDateTime& dt) {
    if (!dt.isValid())
        return 0;
    const QTime time = dt.time();
    double t = 0;
    TryEncodeTime(time.hour(), time.minute(), time.second(), time.msec(), t);
    return ComposeDateTime(FromQDate(dt.date()), t);
}

double FromQDate(const QDate& date) {
    double out = 0;
    if (date.isValid())
        TryEncodeDate(date.year(), date.month(), date.day(), out);
    return out;
}

int ExpandTwoDigitYear(int yy, int currentYear, int window) {
    if (window <= 0)
        return currentYear - currentYear % 100 + yy;
    // Example: window 30 in 2026 gives earliest 1996. yy 96 gives 1996, and yy 95 gives 1995,
    // which is too early and becomes 2095.
    const int earliest = currentYear - window;
    int year = earliest - earliest % 100 + yy;
    if (year < earliest)
        year += 100;
    return year;
}

} // namespace orv::rtl
