// A month calendar bound to a date field.
#pragma once

#include "controls/PropertyMacros.h"

#include <QCalendarWidget>

namespace orv {

class TdbMonthCalendar : public QCalendarWidget {
    Q_OBJECT
    Q_PROPERTY(bool WeekNumbers READ weekNumbers WRITE setWeekNumbers)
    ORV_PROP(QString, dbTable, QString())
    ORV_PROP(QString, dbField, QString())
    ORV_PROP(QString, dbFilter, QStringLiteral("="))
    ORV_PROP(QString, dbIncremSearch, QString())
    ORV_PROP(bool, AutoSize, false)
    ORV_PROP(int, BorderWidth, 0)
    ORV_PROP(int, MaxSelectRange, 31)
    ORV_PROP(bool, MultiSelect, false)
    ORV_PROP(bool, ShowToday, true)
    ORV_PROP(bool, ShowTodayCircle, true)
    ORV_EVENT(dbOnClick)
    ORV_EVENT(dbOnDoubleClick)
    ORV_FOCUS_EVENTS
    ORV_KEY_EVENTS
    ORV_EVENT(dbOnMouseEnter)
    ORV_EVENT(dbOnMouseLeave)

public:
    explicit TdbMonthCalendar(QWidget* parent = nullptr);

    bool weekNumbers() const { return verticalHeaderFormat() == QCalendarWidget::ISOWeekNumbers; }
    void setWeekNumbers(bool on);
};

} // namespace orv
