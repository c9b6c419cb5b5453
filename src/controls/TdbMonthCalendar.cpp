/*
 * A calendar widget whose selection is exchanged as a day count and as SQL date-time text. Reads
 * go through rtl::FromQDate and writes through wallClockDateTime. Text setters parse with
 * parseDbDateTime and fall back to day 0.
 */
#include "controls/TdbMonthCalendar.h"
#include "controls/DateTimeText.h"
#include "core/rtl/RtlDateTime.h"
#include "core/rtl/RtlNumbers.h"
#include "query/SqlDialect.h"

namespace orv {

TdbMonthCalendar::TdbMonthCalendar(QWidget* parent) : QCalendarWidget(parent) {
    // This goes through setWeekNumbers, so the WeekNumbers property reads back false.
    setWeekNumbers(false);
    setGridVisible(false);
    // The zero day and everything a stored date can hold must be selectable.
    setDateRange(QDate(1, 1, 1), QDate(9999, 12, 31));
}

double TdbMonthCalendar::dateValue() const {
    return rtl::FromQDate(selectedDate());
}

void TdbMonthCalendar::setDateValue(double days) {
    const QDateTime dt = wallClockDateTime(days);
    // A day count that converts to no valid date leaves the selection unchanged.
    if (dt.isValid())
        setSelectedDate(dt.date());
}

QString TdbMonthCalendar::dbSQLDateTime() const {
    return u'\'' + dbStringDateTime() + u'\'';
}

QString TdbMonthCalendar::dbStringDateTime() const {
    return sqlDateTimeText(rtl::Int(dateValue()));
}

void TdbMonthCalendar::setdbSQLDateTime(const QString& text) {
    setDateValue(parseDbDateTime(text).value_or(0.0));
}

void TdbMonthCalendar::setWeekNumbers(bool on) {
    setVerticalHeaderFormat(on ? QCalendarWidget::ISOWeekNumbers
                               : QCalendarWidget::NoVerticalHeader);
}

} // namespace orv
