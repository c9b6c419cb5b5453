/*
 * Checks the date-time arithmetic. A value counts days from 1899-12-30 as day 0, with the time of
 * day as its fraction. The encode, decode, weekday, month-stepping, leap-year, Qt-conversion,
 * clock and two-digit-year helpers must all agree on that scale. The Try functions report failure
 * by returning false and leave their output untouched.
 */
#include "core/rtl/RtlDateTime.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using namespace orv::rtl;

namespace {

// Reports the failing date and returns 0 when encoding fails.
double date(int y, int m, int d) {
    double t = 0;
    EXPECT_TRUE(TryEncodeDate(y, m, d, t)) << y << "-" << m << "-" << d;
    return t;
}

} // namespace

// Example: 1899-12-30 is 0 and 1899-12-31 is 1, so 1900-01-01 is 2. The range runs from 1-01-01
// (-693593) to 9999-12-31 (2958465).
TEST(RtlDateTime, EncodeDateCountsDaysFromTheEpoch) {
    struct Case {
        int y, m, d;
        double expected;
    } cases[] = {
        {1899, 12, 30, 0},  {1899, 12, 31, 1},       {1899, 12, 29, -1},
        {1900, 1, 1, 2},    {2000, 1, 1, 36526},     {2026, 12, 13, 46369},
        {1, 1, 1, -693593}, {9999, 12, 31, 2958465}, {2024, 2, 29, 45351},
    };
    for (const auto& c : cases) {
        // The sentinel shows that a successful call does write the output.
        double t = -12345;
        ASSERT_TRUE(TryEncodeDate(c.y, c.m, c.d, t)) << c.y << "-" << c.m << "-" << c.d;
        EXPECT_EQ(t, c.expected) << c.y << "-" << c.m << "-" << c.d;
        int y, m, d;
        DecodeDate(t, y, m, d);
        // Packing the date into one number puts the whole date into a single failure message.
        EXPECT_EQ(y * 10000 + m * 100 + d, c.y * 10000 + c.m * 100 + c.d);
    }
}

TEST(RtlDateTime, InvalidDatesAndTimesAreRejectedAndLeaveTheOutputAlone) {
    // 1900 is not a leap year under the century rule, and years 0 and 10000 fall outside 1..9999.
    const int dates[][3] = {{2023, 2, 29}, {1900, 2, 29}, {2026, 13, 1}, {2026, 0, 1},
                            {2026, 4, 31}, {0, 1, 1},     {10000, 1, 1}, {2026, 1, 0}};
    for (const auto& d : dates) {
        double t = 42;
        EXPECT_FALSE(TryEncodeDate(d[0], d[1], d[2], t)) << d[0] << "-" << d[1] << "-" << d[2];
        EXPECT_EQ(t, 42);
    }
    const int times[][4] = {
        {24, 0, 0, 0}, {0, 60, 0, 0}, {0, 0, 60, 0}, {0, 0, 0, 1000}, {-1, 0, 0, 0}};
    for (const auto& x : times) {
        double t = 42;
        EXPECT_FALSE(TryEncodeTime(x[0], x[1], x[2], x[3], t));
        EXPECT_EQ(t, 42);
    }
}

TEST(RtlDateTime, TimesRoundTripToTheMillisecond) {
    double t = 0;
    ASSERT_TRUE(TryEncodeTime(12, 0, 0, 0, t));
    // Noon is half a day.
    EXPECT_EQ(t, 0.5);
    ASSERT_TRUE(TryEncodeTime(23, 59, 59, 999, t));
    int h, n, s, ms;
    DecodeTime(date(2026, 12, 13) + t, h, n, s, ms);
    EXPECT_EQ((std::vector<int>{h, n, s, ms}), (std::vector<int>{23, 59, 59, 999}));
    // A value a hair below midnight is the next day at 00:00, not 23:59:59.1000.
    int y, m, d;
    // 1e-10 days is under 0.01 ms. Rounding to whole milliseconds gives 86400000 ms, which carries
    // into the next day.
    DecodeDateTime(1.9999999999, y, m, d, h, n, s, ms);
    EXPECT_EQ((std::vector<int>{y, m, d, h, n, s, ms}), (std::vector<int>{1900, 1, 1, 0, 0, 0, 0}));
}

// -1.25 is day -1 plus a quarter day counted forward, so it is 06:00 on 1899-12-29, not 18:00.
TEST(RtlDateTime, NegativeValuesCountTheTimeForwardFromMidnight) {
    int y, m, d, h, n, s, ms;
    DecodeDateTime(-1.25, y, m, d, h, n, s, ms);
    EXPECT_EQ((std::vector<int>{y, m, d, h}), (std::vector<int>{1899, 12, 29, 6}));
    double six = 0;
    ASSERT_TRUE(TryEncodeTime(6, 0, 0, 0, six));
    EXPECT_EQ(ComposeDateTime(date(1899, 12, 29), six), -1.25);
    EXPECT_EQ(ComposeDateTime(date(1900, 1, 1), six), 2.25);
}

// Numbering runs from 1 for Sunday to 7 for Saturday. A negative value belongs to the day of its
// integer part, so -1.25 is day -1, a Friday, numbered 6.
TEST(RtlDateTime, DayOfWeekStartsOnSunday) {
    EXPECT_EQ(DayOfWeek(0), 7);                  // 1899-12-30, a Saturday
    EXPECT_EQ(DayOfWeek(date(2026, 12, 13)), 1); // Sunday
    EXPECT_EQ(DayOfWeek(date(2026, 12, 14) + 0.9), 2);
    EXPECT_EQ(DayOfWeek(-1.25), 6);         // Friday 1899-12-29
    EXPECT_EQ(DayOfWeek(date(1, 1, 1)), 2); // Monday
}

// The added 0.75 (18:00) must survive each step, while a day past the target month's end is
// clamped to its last day.
TEST(RtlDateTime, IncMonthClampsTheDayAndKeepsTheTime) {
    struct Case {
        int y, m, d, months, ey, em, ed;
    } cases[] = {
        {2023, 1, 31, 1, 2023, 2, 28},    {2024, 1, 31, 1, 2024, 2, 29},
        {2024, 3, 31, -1, 2024, 2, 29},   {2026, 12, 15, 1, 2027, 1, 15},
        {2026, 1, 15, -13, 2024, 12, 15}, {2026, 5, 31, 24, 2028, 5, 31},
    };
    for (const auto& c : cases) {
        const double moved = IncMonth(date(c.y, c.m, c.d) + 0.75, c.months);
        EXPECT_EQ(moved, date(c.ey, c.em, c.ed) + 0.75) << c.y << "-" << c.m << "-" << c.d;
    }
    // A step past December 9999 returns the input unchanged.
    EXPECT_EQ(IncMonth(date(9999, 12, 1), 1), date(9999, 12, 1)); // beyond the calendar
}

TEST(RtlDateTime, LeapYearsAndMonthLengths) {
    EXPECT_TRUE(IsLeapYear(2000));
    EXPECT_TRUE(IsLeapYear(2024));
    EXPECT_FALSE(IsLeapYear(1900));
    EXPECT_FALSE(IsLeapYear(2026));
    EXPECT_EQ(DaysInMonth(2024, 2), 29);
    EXPECT_EQ(DaysInMonth(2100, 2), 28);
    EXPECT_EQ(DaysInMonth(2026, 4), 30);
    EXPECT_EQ(DaysInMonth(2026, 12), 31);
    // An invalid month gives 0 rather than failing.
    EXPECT_EQ(DaysInMonth(2026, 13), 0);
}

// The conversions keep the wall-clock fields with no time-zone shift. Invalid Qt values map to 0,
// and a value beyond the calendar gives an invalid QDateTime.
TEST(RtlDateTime, QtConversionsKeepTheWallClock) {
    const QDateTime dt(QDate(2026, 12, 13), QTime(14, 30, 15, 250));
    const double t = FromQDateTime(dt);
    EXPECT_EQ(ToQDateTime(t), dt);
    EXPECT_EQ(FromQDate(QDate(2026, 12, 13)), date(2026, 12, 13));
    EXPECT_EQ(FromQDate(QDate()), 0);
    EXPECT_EQ(FromQDateTime(QDateTime()), 0);
    EXPECT_EQ(ToQDateTime(-1.25), QDateTime(QDate(1899, 12, 29), QTime(6, 0)));
    EXPECT_FALSE(ToQDateTime(1e9).isValid());
}

TEST(RtlDateTime, ClockFunctionsAgreeWithEachOther) {
    // Now is read before Date and Time, so the sum may run slightly later; the check allows two
    // seconds.
    const double before = Now();
    const double today = Date();
    const double time = Time();
    EXPECT_EQ(today, std::trunc(today));
    EXPECT_GE(time, 0);
    EXPECT_LT(time, 1);
    EXPECT_NEAR(before, today + time, 2.0 / 86400); // two seconds apart at most
    EXPECT_EQ(FromQDate(QDate::currentDate()), today);
}

// With current year 2026 and window 50, two-digit years map into 1976..2075. With window 0 they
// stay in 2000..2099, as 30 and 99 show.
TEST(RtlDateTime, TwoDigitYearsFallIntoTheWindow) {
    EXPECT_EQ(ExpandTwoDigitYear(76, 2026, 50), 1976);
    EXPECT_EQ(ExpandTwoDigitYear(75, 2026, 50), 2075);
    EXPECT_EQ(ExpandTwoDigitYear(0, 2026, 50), 2000);
    EXPECT_EQ(ExpandTwoDigitYear(99, 2026, 50), 1999);
    EXPECT_EQ(ExpandTwoDigitYear(30, 2026, 0), 2030);
    EXPECT_EQ(ExpandTwoDigitYear(99, 2026, 0), 2099);
}
