// The date picker's and the month calendar's texts, and reading stored texts back.
#include "ValueFixture.h"

#include "controls/TdbDateTimePicker.h"
#include "controls/TdbMonthCalendar.h"
#include "core/rtl/RtlDateTime.h"

#include <ctime>

using namespace orv;
using orv::test::ValueFixture;

namespace {

// The fixture adds only a fixed sample moment; the locale and engine are switched through the base
// helpers.
class DateControl : public ValueFixture {
protected:
    // 5 March 2024 14:07:09.
    static double sample() {
        // Date and time are encoded separately and added into the single value that
        // setDateTimeValue takes; with these valid inputs the encoders' results are not checked.
        double date = 0, time = 0;
        rtl::TryEncodeDate(2024, 3, 5, date);
        rtl::TryEncodeTime(14, 7, 9, 0, time);
        return date + time;
    }
};

} // namespace

// Each text is read through its Qt property by name, as a script would read it, once for each
// engine.
TEST_F(DateControl, PickerTextsOnBothEngines) {
    // A regional time separator other than ':' never reaches the SQL texts.
    useLocale(QLocale(QLocale::Finnish, QLocale::Finland));
    TdbDateTimePicker picker;
    picker.setShowCheckbox(true);
    picker.setChecked(true);
    picker.setDateTimeValue(sample());
    // The db* texts are the same on both engines. The sql* texts are double-quoted on SQLite and
    // single-quoted on MariaDB, and sqlTime places the time on the zero day.
    const struct {
        const char* property;
        const char* sqlite;
        const char* mysql;
    } cases[] = {
        {"dbSQLDateTime", "'2024-03-05 14:07:09.000'", "'2024-03-05 14:07:09.000'"},
        {"dbStringDateTime", "2024-03-05 14:07:09.000", "2024-03-05 14:07:09.000"},
        {"sqlDateTime", "\"2024-03-05 14:07:09.000\"", "'2024-03-05 14:07:09.000'"},
        {"sqlDate", "\"2024-03-05\"", "'2024-03-05'"},
        {"sqlTime", "\"1899-12-30 14:07:09.000\"", "'1899-12-30 14:07:09.000'"},
    };
    for (const bool mySql : {false, true}) {
        useEngine(mySql);
        for (const auto& c : cases)
            EXPECT_EQ(picker.property(c.property).toString(),
                      QString::fromUtf8(mySql ? c.mysql : c.sqlite))
                << c.property;
        // On each engine the dbGet* methods must return the same texts as the matching sql*
        // methods.
        EXPECT_EQ(picker.dbGetDateTime(), picker.sqlDateTime());
        EXPECT_EQ(picker.dbGetDate(), picker.sqlDate());
        EXPECT_EQ(picker.dbGetTime(), picker.sqlTime());
    }

    // Unchecked: no value for the SQL readers, but the date is still there.
    picker.setChecked(false);
    EXPECT_EQ(picker.sqlDateTime(), "NULL");
    EXPECT_EQ(picker.sqlDate(), "NULL");
    EXPECT_EQ(picker.sqlTime(), "NULL");
    // dbSQLDateTime ignores the check box and keeps its single quotes.
    EXPECT_EQ(picker.dbSQLDateTime(), "'2024-03-05 14:07:09.000'");
    // Without a check box the picker always has a value.
    picker.setShowCheckbox(false);
    EXPECT_EQ(picker.sqlDate(), "'2024-03-05'");
}

// Each case starts from a checked picker set to 2000-01-01 08:00 and then writes the text. A
// rejected text unchecks the picker but keeps that moment.
TEST_F(DateControl, WritingPickerTexts) {
    TdbDateTimePicker picker;
    picker.setShowCheckbox(true);
    picker.setChecked(false);
    const struct {
        const char* text;
        const char* reads; // empty: rejected
    } cases[] = {
        {"2024-03-05 14:07:09.000", "2024-03-05 14:07:09.000"},
        {"2024-03-05 14:07:09", "2024-03-05 14:07:09.000"},
        {"2023-12-31", "2023-12-31 00:00:00.000"},
        {"2024-13-01", ""},
        {"2024-02-30 10:00:00", ""},
        {"'2024-03-05 14:07:09.000'", ""},
        {"05.03.2024", ""},
        {"", ""},
    };
    for (const auto& c : cases) {
        picker.setChecked(false);
        picker.setdbStringDateTime("2000-01-01 08:00:00");
        ASSERT_TRUE(picker.checked());
        // Only plain ISO forms are read. Milliseconds may be missing, and a bare date reads as
        // midnight. Impossible dates, quoted texts, dotted regional dates and an empty text are
        // rejected.
        picker.setdbSQLDateTime(QString::fromUtf8(c.text));
        if (*c.reads) {
            EXPECT_TRUE(picker.checked()) << c.text;
            EXPECT_EQ(picker.dbStringDateTime(), QString::fromUtf8(c.reads)) << c.text;
        } else {
            // Rejected: unchecked, the date left as it was.
            EXPECT_FALSE(picker.checked()) << c.text;
            EXPECT_EQ(picker.dbStringDateTime(), "2000-01-01 08:00:00.000") << c.text;
        }
    }
}

TEST_F(DateControl, DaylightSavingGapDoesNotMoveThePickersTime) {
    // 2:30 on the last Sunday of March does not exist in Central Europe; a picker holds it as
    // it reads, whatever zone the machine is in.
    const QByteArray savedTz = qgetenv("TZ");
    // Setting TZ and then calling tzset makes the C library use that zone for the whole process
    // until it is restored below.
    qputenv("TZ", "Europe/Berlin");
    tzset();
    double date = 0, time = 0;
    rtl::TryEncodeDate(2024, 3, 31, date);
    rtl::TryEncodeTime(2, 30, 0, 0, time);
    TdbDateTimePicker picker;
    picker.setDateTimeValue(date + time);
    EXPECT_EQ(picker.dbStringDateTime(), "2024-03-31 02:30:00.000");
    // The earlier TZ is put back, or removed if it was unset; because the check above is EXPECT
    // and not ASSERT, this restore always runs.
    if (savedTz.isNull())
        qunsetenv("TZ");
    else
        qputenv("TZ", savedTz);
    tzset();
}

TEST_F(DateControl, NowAndMonthPickers) {
    TdbDateTimePicker picker;
    // The value is set to zero first so that Now visibly changes it; the result must lie within 5
    // seconds, that is 5/86400 of a day, of rtl::Now.
    picker.setDateTimeValue(0);
    picker.Now();
    EXPECT_NEAR(picker.dateTimeValue(), rtl::Now(), 5.0 / 86400);

    TdbDateTimePicker month;
    // A month-and-year picker keeps only the current month: Now yields day 1 at midnight, with the
    // month padded to two digits, so month 3 is written as 03.
    month.setdbKind("dtkMonthYear");
    month.setDateTimeValue(0);
    month.Now();
    const QDate today = QDate::currentDate();
    EXPECT_EQ(month.dbStringDateTime(), QStringLiteral("%1-%2-01 00:00:00.000")
                                            .arg(today.year())
                                            .arg(today.month(), 2, 10, QLatin1Char('0')));
}

// The calendar keeps only the day, so the written time is dropped. Its quoted texts are
// single-quoted on both engines.
TEST_F(DateControl, MonthCalendarTexts) {
    TdbMonthCalendar calendar;
    calendar.setdbSQLDateTime("2024-03-05 14:07:09");
    for (const bool mySql : {false, true}) {
        useEngine(mySql);
        EXPECT_EQ(calendar.sqlValue(), "'2024-03-05 00:00:00.000'");
        EXPECT_EQ(calendar.property("dbSQLDateTime").toString(), "'2024-03-05 00:00:00.000'");
        EXPECT_EQ(calendar.dbStringDateTime(), "2024-03-05 00:00:00.000");
    }
    // An unreadable text resets the calendar to the zero day.
    calendar.setdbStringDateTime("2024-13-01");
    // The zero day is the date that dateValue reports as 0.
    EXPECT_EQ(calendar.selectedDate(), QDate(1899, 12, 30));
    EXPECT_EQ(calendar.dbStringDateTime(), "1899-12-30 00:00:00.000");
    EXPECT_EQ(calendar.dateValue(), 0);
}
