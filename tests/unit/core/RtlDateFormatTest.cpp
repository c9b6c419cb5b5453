/*
 * Checks formatting of date-time values against pattern letters, and reading dates, times and
 * date-times back, under US English and German settings. A value counts days from 1899-12-30 and
 * holds the time of day as its fraction, as the time-only readings show. Settings objects are
 * built once and cached. Sample fixes one instant, so every expected text can be checked against
 * it.
 */
#include "core/rtl/RtlDateFormat.h"
#include "core/rtl/RtlDateTime.h"

#include <gtest/gtest.h>

#include <ostream>

// Readable failure messages; identical in every test file of the library.
inline void PrintTo(const QString& s, std::ostream* os) {
    *os << '"' << s.toStdString() << '"';
}

using namespace orv;
using namespace orv::rtl;

namespace {

// A function-local static builds the settings on first use and reuses them for every later case.
const FormatSettings& en() {
    static const FormatSettings fs =
        FormatSettings::forLocale(QLocale(QLocale::English, QLocale::UnitedStates));
    return fs;
}

const FormatSettings& de() {
    static const FormatSettings fs =
        FormatSettings::forLocale(QLocale(QLocale::German, QLocale::Germany));
    return fs;
}

// If either encoding fails, the failure is reported and the part stays 0, so later comparisons
// still run.
double at(int y, int m, int d, int h = 0, int n = 0, int s = 0, int ms = 0) {
    double date = 0;
    double time = 0;
    EXPECT_TRUE(TryEncodeDate(y, m, d, date));
    EXPECT_TRUE(TryEncodeTime(h, n, s, ms, time));
    // For a negative date the time counts forward: date -1 with time 0.25 gives -1.25, not -0.75.
    return ComposeDateTime(date, time);
}

// Sunday 2026-12-13 14:05:09.045
const double Sample = at(2026, 12, 13, 14, 5, 9, 45);

} // namespace

// A null German text means that pattern is checked under English only. The cases show that 'c' and
// the empty pattern give the same text, that quoted text is copied literally, and that the locale
// changes month names, weekdays and the short date separator.
TEST(RtlDateFormat, PatternLetters) {
    struct Case {
        const char* pattern;
        const char* en;
        const char* de;
    } cases[] = {
        {"dd/mm/yyyy hh:nn:ss", "13/12/2026 14:05:09", "13.12.2026 14:05:09"},
        {"d/m/yy", "13/12/26", "13.12.26"},
        {"DD-MM-YYYY", "13-12-2026", "13-12-2026"},
        {"dddd", "Sunday", "Sonntag"},
        {"mmmm", "December", "Dezember"},
        {"ddd mmm", "Sun Dec", nullptr},
        {"hh:mm", "14:05", "14:05"}, // m right after h is minutes
        {"h:m", "14:5", "14:5"},
        {"hh:nn mm", "14:05 12", "14:05 12"},
        {"mm", "12", "12"},
        {"h:nn am/pm", "2:05 pm", "2:05 pm"},
        {"h:nn AM/PM", "2:05 PM", "2:05 PM"},
        {"hh a/p", "02 p", "02 p"},
        {"h:nn ampm", "2:05 PM", "2:05 PM"},
        {"z zzz", "45 045", "45 045"},
        {"s.zzz", "9.045", "9.045"},
        {"'Today: 'dddd", "Today: Sunday", "Today: Sonntag"},
        {"\"d\"d 'h:nn'", "d13 h:nn", "d13 h:nn"},
        {"c", "12/13/2026 2:05:09 PM", "13.12.2026 14:05:09"},
        {"ddddd", "12/13/2026", "13.12.2026"},
        {"dddddd", "Sunday, December 13, 2026", "Sonntag, 13. Dezember 2026"},
        {"t", "2:05 PM", "14:05"},
        {"tt", "2:05:09 PM", "14:05:09"},
        {"", "12/13/2026 2:05:09 PM", "13.12.2026 14:05:09"},
        {"gg e", " 2026", " 2026"},
        {"yyyy\"/\"mm", "2026/12", "2026/12"},
    };
    for (const auto& c : cases) {
        const QString pattern = QString::fromUtf8(c.pattern);
        EXPECT_EQ(FormatDateTime(pattern, Sample, en()), QString::fromUtf8(c.en)) << c.pattern;
        if (c.de) {
            EXPECT_EQ(FormatDateTime(pattern, Sample, de()), QString::fromUtf8(c.de)) << c.pattern;
        }
    }
}

// Hour 0 reads as 12 AM and hour 12 as 12 PM, so the 12-hour form never shows 0.
TEST(RtlDateFormat, TwelveHourClockEdges) {
    const struct {
        int h;
        const char* text;
    } cases[] = {{0, "12:30 AM"}, {11, "11:30 AM"}, {12, "12:30 PM"}, {23, "11:30 PM"}};
    for (const auto& c : cases)
        EXPECT_EQ(FormatDateTime("h:nn AM/PM", at(2026, 1, 1, c.h, 30), en()), c.text) << c.h;
    // The marker only affects the hour before it.
    EXPECT_EQ(FormatDateTime("hh h:nn a/p", at(2026, 1, 1, 15), en()), "15 3:00 p");
}

// -1.25 decodes as 1899-12-29 at 06:00. Year 5 is padded to four digits. 'c' at midnight omits the
// time. A value of 1e9 days lies beyond the calendar and formats as an empty string.
TEST(RtlDateFormat, EdgeValues) {
    EXPECT_EQ(FormatDateTime("yyyy-mm-dd hh:nn", -1.25, en()), "1899-12-29 06:00");
    EXPECT_EQ(FormatDateTime("yyyy-mm-dd", at(5, 1, 2), en()), "0005-01-02");
    EXPECT_EQ(FormatDateTime("c", at(2026, 12, 13), en()), "12/13/2026");
    EXPECT_EQ(FormatDateTime("yyyy", 1e9, en()), "");
}

// DateTimeToStr leaves out the time only when it is exactly midnight; one second later it is
// shown.
TEST(RtlDateFormat, DateAndTimeToText) {
    EXPECT_EQ(DateToStr(Sample, en()), "12/13/2026");
    EXPECT_EQ(DateToStr(Sample, de()), "13.12.2026");
    EXPECT_EQ(TimeToStr(Sample, en()), "2:05:09 PM");
    EXPECT_EQ(TimeToStr(Sample, de()), "14:05:09");
    EXPECT_EQ(DateTimeToStr(Sample, de()), "13.12.2026 14:05:09");
    EXPECT_EQ(DateTimeToStr(at(2026, 12, 13), de()), "13.12.2026");
    EXPECT_EQ(DateTimeToStr(at(2026, 12, 13, 0, 0, 1), de()), "13.12.2026 00:00:01");
}

// Field order follows the locale. A missing year becomes the current year, and a four-digit "0025"
// is taken literally as year 25. Two-digit years expand through a window, so with a current year
// of 2026 "99" gives 1999 and "25" gives 2025.
TEST(RtlDateFormat, ReadingDates) {
    const int thisYear = QDate::currentDate().year();
    struct Case {
        const FormatSettings* fs;
        const char* text;
        int y, m, d; // y == 0: rejected; y == -1: the current year
    } cases[] = {
        {&en(), "12/13/2026", 2026, 12, 13}, {&en(), " 1 / 2 / 2026 ", 2026, 1, 2},
        {&en(), "12/13/99", 1999, 12, 13},   {&en(), "12/13/25", 2025, 12, 13},
        {&en(), "12/13/0025", 25, 12, 13},   {&en(), "12/13", -1, 12, 13},
        {&en(), "2026/12/13", 2026, 12, 13}, // a long first number is the year
        {&en(), "13/12/2026", 0, 0, 0},      {&en(), "2/29/2023", 0, 0, 0},
        {&en(), "12-13-2026", 0, 0, 0},      {&en(), "12/13/2026x", 0, 0, 0},
        {&en(), "12/13/", 0, 0, 0},          {&en(), "", 0, 0, 0},
        {&de(), "13.12.2026", 2026, 12, 13}, {&de(), "1.2.26", 2026, 2, 1},
        {&de(), "13.12", -1, 12, 13},        {&de(), "12/13/2026", 0, 0, 0},
        {&de(), "31.04.2026", 0, 0, 0},
    };
    for (const auto& c : cases) {
        // The sentinel checks that a rejected text leaves the output unchanged.
        double v = -99;
        const bool ok = TryStrToDate(QString::fromUtf8(c.text), v, *c.fs);
        EXPECT_EQ(ok, c.y != 0) << c.text;
        const double expected = c.y == 0 ? -99 : at(c.y == -1 ? thisYear : c.y, c.m, c.d);
        EXPECT_EQ(v, expected) << c.text;
    }
}

// An AM/PM marker may stand before or after the time, with or without a space. An hour alone is
// accepted. Fraction digits beyond three are cut off, so ".12345" gives 123 ms and ".5" gives 500
// ms. US English takes only '.' as the fraction separator; German takes ',' and '.'.
TEST(RtlDateFormat, ReadingTimes) {
    struct Case {
        const FormatSettings* fs;
        const char* text;
        int h, n, s, ms; // h < 0: rejected
    } cases[] = {
        {&en(), "14:05", 14, 5, 0, 0},
        {&en(), "14:05:09", 14, 5, 9, 0},
        {&en(), "2:05 PM", 14, 5, 0, 0},
        {&en(), "2:05pm", 14, 5, 0, 0},
        {&en(), "PM 2:05", 14, 5, 0, 0},
        {&en(), "12:00 AM", 0, 0, 0, 0},
        {&en(), "12:00 PM", 12, 0, 0, 0},
        {&en(), "10", 10, 0, 0, 0},
        {&en(), "14:05:09.5", 14, 5, 9, 500},
        {&en(), "14:05:09.045", 14, 5, 9, 45},
        {&en(), "14:05:09.12345", 14, 5, 9, 123},
        {&en(), "13:00 PM", -1, 0, 0, 0},
        {&en(), "0:30 AM", -1, 0, 0, 0},
        {&en(), "25:00", -1, 0, 0, 0},
        {&en(), "14:60", -1, 0, 0, 0},
        {&en(), "14:05:09,5", -1, 0, 0, 0},
        {&en(), "14:", -1, 0, 0, 0},
        {&en(), "", -1, 0, 0, 0},
        {&de(), "14:05:09,045", 14, 5, 9, 45},
        {&de(), "14:05:09.045", 14, 5, 9, 45},
    };
    for (const auto& c : cases) {
        double v = -99;
        const bool ok = TryStrToTime(QString::fromUtf8(c.text), v, *c.fs);
        EXPECT_EQ(ok, c.h >= 0) << c.text;
        // A time-only value sits on day 0, 1899-12-30, so it equals the fraction alone.
        const double expected = c.h < 0 ? -99 : at(1899, 12, 30, c.h, c.n, c.s, c.ms);
        EXPECT_EQ(v, expected) << c.text;
    }
}

// A date, a time or both may be read, and both failures below leave v at 7.
TEST(RtlDateFormat, ReadingDateTimes) {
    double v = 0;
    ASSERT_TRUE(TryStrToDateTime("12/13/2026 2:05:09 PM", v, en()));
    EXPECT_EQ(v, at(2026, 12, 13, 14, 5, 9));
    ASSERT_TRUE(TryStrToDateTime("13.12.2026", v, de()));
    EXPECT_EQ(v, at(2026, 12, 13));
    ASSERT_TRUE(TryStrToDateTime("14:05", v, de()));
    EXPECT_EQ(v, at(1899, 12, 30, 14, 5));
    ASSERT_TRUE(TryStrToDateTime("12/29/1899 6:00 AM", v, en()));
    EXPECT_EQ(v, -1.25);
    v = 7;
    EXPECT_FALSE(TryStrToDateTime("12/13/2026 junk", v, en()));
    EXPECT_FALSE(TryStrToDateTime("13.12.2026 25:00", v, de()));
    EXPECT_EQ(v, 7);
    // What DateTimeToStr writes reads back (to the second).
    for (const FormatSettings* fs : {&en(), &de()}) {
        ASSERT_TRUE(TryStrToDateTime(DateTimeToStr(Sample, *fs), v, *fs));
        EXPECT_EQ(v, at(2026, 12, 13, 14, 5, 9));
    }
}
