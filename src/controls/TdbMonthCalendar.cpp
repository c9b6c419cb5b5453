#include "controls/TdbMonthCalendar.h"

namespace orv {

TdbMonthCalendar::TdbMonthCalendar(QWidget* parent) : QCalendarWidget(parent) {
    setWeekNumbers(false);
    setGridVisible(false);
}

void TdbMonthCalendar::setWeekNumbers(bool on) {
    setVerticalHeaderFormat(on ? QCalendarWidget::ISOWeekNumbers
                               : QCalendarWidget::NoVerticalHeader);
}

} // namespace orv
