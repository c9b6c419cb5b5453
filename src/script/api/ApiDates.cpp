// Date functions: ISO weeks, whole units between two moments, month arithmetic and the
// SQL date-time text.
#include "script/api/ApiParts.h"

#include "core/rtl/RtlDateTime.h"
#include "db/Dialect.h"

#include <QDate>

#include <cmath>
#include <cstdlib>

namespace orv::scriptapi {

namespace {

constexpr std::int64_t kMsPerDay = 86'400'000;

// A TDateTime as milliseconds on one continuous scale: the whole part counts days, the
// fraction is the time of day forward from midnight also before 1899-12-30.
std::int64_t toMilliseconds(double t) {
    const double days = std::trunc(t);
    return std::int64_t(days) * kMsPerDay + std::llround(std::fabs(t - days) * kMsPerDay);
}

std::int64_t spanMs(const NativeCall& c) {
    // The difference is absolute, so swapping ANow and AThen never changes a result, and every
    // count below divides a non-negative span.
    return std::llabs(toMilliseconds(F(c, 0)) - toMilliseconds(F(c, 1)));
}

QDate dateOf(double t) {
    int y = 0, m = 0, d = 0;
    // Only the calendar date is kept, and the time of day is dropped.
    rtl::DecodeDate(t, y, m, d);
    return QDate(y, m, d);
}

} // namespace

void installDateFunctions(ScriptRegistry& r) {
    // QDate::weekNumber follows ISO 8601: weeks start on Monday, and week 1 holds the year's first
    // Thursday.
    r.addFunction("function WeekOfTheYear (const AValue: TDateTime): Word",
                  [](NativeCall& c) { return num(dateOf(F(c, 0)).weekNumber()); });
    r.addFunction("function WeekOfTheYear2 (const AValue: TDateTime; var AYear: Word): Word",
                  [](NativeCall& c) {
                      int year = 0;
                      // The ISO year can differ from the calendar year. 2021-01-01 falls in week
                      // 53 of 2020, so AYear receives 2020.
                      const int week = dateOf(F(c, 0)).weekNumber(&year);
                      c.arg(1) = num(year);
                      return num(week);
                  });
    // Years and months use the average lengths of the calendar, as the platform does.
    r.addFunction(
        "function YearsBetween(const ANow, AThen: TDateTime): Integer",
        [](NativeCall& c) { return num(std::int64_t(double(spanMs(c)) / kMsPerDay / 365.25)); });
    // 30.4375 is 365.25 / 12. The quotient is truncated, so a 45-day span gives about 1.48, which
    // becomes 1.
    r.addFunction(
        "function MonthsBetween(const ANow, AThen: TDateTime): Integer",
        [](NativeCall& c) { return num(std::int64_t(double(spanMs(c)) / kMsPerDay / 30.4375)); });
    // Integer division truncates here and in the counts below: 13 days give 1 week.
    r.addFunction("function WeeksBetween(const ANow, AThen: TDateTime): Integer",
                  [](NativeCall& c) { return num(spanMs(c) / (7 * kMsPerDay)); });
    r.addFunction("function DaysBetween(const ANow, AThen: TDateTime): Integer",
                  [](NativeCall& c) { return num(spanMs(c) / kMsPerDay); });
    r.addFunction("function HoursBetween(const ANow, AThen: TDateTime): Int64",
                  [](NativeCall& c) { return num(spanMs(c) / 3'600'000); });
    r.addFunction("function MinutesBetween (const ANow, AThen: TDateTime): Int64",
                  [](NativeCall& c) { return num(spanMs(c) / 60'000); });
    r.addFunction("function SecondsBetween(const ANow, AThen: TDateTime): Int64",
                  [](NativeCall& c) { return num(spanMs(c) / 1000); });
    r.addFunction("function MilliSecondsBetween(const ANow, AThen: TDateTime): Int64",
                  [](NativeCall& c) { return num(spanMs(c)); });
    r.addFunction(
        "function IncMonth(const DateTime: TDateTime; NumberOfMonths: TDateTime): TDateTime",
        [](NativeCall& c) { return flt(rtl::IncMonth(F(c, 0), int(toInt(c.arg(1))))); });
    r.addFunction(
        "function SQLDateTimeToDateTime (const DateTime: string) : TDateTime", [](NativeCall& c) {
            const QString text = S(c, 0).trimmed();
            const double t = ParseStoredDateTime(text);
            // A result of 0 is taken as a failed parse unless the text names 1899-12-30, the day
            // whose TDateTime is 0.
            if (t == 0 && !text.startsWith(QLatin1String("1899-12-30")))
                convertError(QStringLiteral("'%1' is not a valid date and time").arg(S(c, 0)));
            return flt(t);
        });
}

} // namespace orv::scriptapi
