// A month calendar bound to a date field. Its value is the selected day at midnight.
#pragma once

#include "controls/PropertyMacros.h"

#include <QCalendarWidget>

namespace orv {

class TdbMonthCalendar : public QCalendarWidget {
    Q_OBJECT
    Q_PROPERTY(bool WeekNumbers READ weekNumbers WRITE setWeekNumbers)
    Q_PROPERTY(QString dbSQLDateTime READ dbSQLDateTime WRITE setdbSQLDateTime)
    Q_PROPERTY(QString dbStringDateTime READ dbStringDateTime WRITE setdbStringDateTime)
    Q_PROPERTY(QString sqlValue READ sqlValue)
    Q_PROPERTY(double Date READ dateValue WRITE setDateValue)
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

    // The selected day in days since 1899-12-30 (whole days); setting drops any time of day.
    double dateValue() const;
    void setDateValue(double days);

    // "'yyyy-mm-dd 00:00:00.000'" of the selected day; sqlValue is the same text.
    QString dbSQLDateTime() const;
    QString sqlValue() const { return dbSQLDateTime(); }
    // The same without quotes.
    QString dbStringDateTime() const;
    // Reads "yyyy-mm-dd[ hh:nn[:ss[.zzz]]]" and selects its day; a text that is no such date
    // selects the zero day, 30 December 1899. Both setters read the same way.
    void setdbSQLDateTime(const QString& text);
    void setdbStringDateTime(const QString& text) { setdbSQLDateTime(text); }
};

} // namespace orv
