// A date or time picker bound to a field, optionally with a check box: unchecked means the
// field has no value.
//
// The picker holds a wall-clock date and time (kept in UTC inside the Qt widget so that no
// daylight-saving rule can move it) and writes it as SQL texts: dbSQLDateTime/dbStringDateTime
// always, sqlDateTime/sqlDate/sqlTime only when the picker has a value. A typed date that does
// not exist stays shown as typed (holdsUnfitText) for the save and the search to refuse.
#pragma once

#include "controls/PropertyMacros.h"
#include "controls/StrictDateTimeEdit.h"
#include "controls/VclTypes.h"

class QCheckBox;

namespace orv {

class TdbDateTimePicker : public StrictDateTimeEdit {
    Q_OBJECT
    Q_PROPERTY(QString dbKind READ dbKind WRITE setdbKind)
    Q_PROPERTY(orv::vcl::TDateTimeKind Kind READ kind)
    Q_PROPERTY(QString Format READ format WRITE setFormat)
    Q_PROPERTY(orv::vcl::TDTDateFormat DateFormat READ dateFormat WRITE setDateFormat)
    Q_PROPERTY(orv::vcl::TDTDateMode DateMode READ dateMode WRITE setDateMode)
    Q_PROPERTY(bool ShowCheckbox READ showCheckbox WRITE setShowCheckbox)
    Q_PROPERTY(bool Checked READ checked WRITE setChecked)
    Q_PROPERTY(bool dbDefaultChecked READ dbDefaultChecked WRITE setdbDefaultChecked)
    Q_PROPERTY(QString dbSQLDateTime READ dbSQLDateTime WRITE setdbSQLDateTime)
    Q_PROPERTY(QString dbStringDateTime READ dbStringDateTime WRITE setdbStringDateTime)
    Q_PROPERTY(QString sqlDateTime READ sqlDateTime)
    Q_PROPERTY(QString sqlDate READ sqlDate)
    Q_PROPERTY(QString sqlTime READ sqlTime)
    Q_PROPERTY(double DateTime READ dateTimeValue WRITE setDateTimeValue)
    ORV_PROP(QString, dbTable, QString())
    ORV_PROP(QString, dbField, QString())
    ORV_PROP(QString, dbFilter, QStringLiteral("="))
    ORV_PROP(QString, dbCalendarControl, QString())
    ORV_PROP(QString, dbIncremSearch, QString())
    ORV_PROP(orv::vcl::TCalAlignment, CalAlignment, orv::vcl::TCalAlignment::dtaLeft)
    ORV_EVENT(dbOnChange)
    ORV_EVENT(dbOnClick)
    ORV_EVENT(dbOnCloseUp)
    ORV_EVENT(dbOnDropDown)
    ORV_FOCUS_EVENTS
    ORV_KEY_EVENTS
    ORV_EVENT(dbOnMouseEnter)
    ORV_EVENT(dbOnMouseLeave)

public:
    explicit TdbDateTimePicker(QWidget* parent = nullptr);

    // "dtkTime" makes a time picker, "dtkDate" a date picker, "dtkMonthYear" a date picker
    // with up-down arrows set to now; any other text leaves a date picker.
    QString dbKind() const { return kindText_; }
    void setdbKind(const QString& kind);
    orv::vcl::TDateTimeKind kind() const { return kind_; }

    // Display pattern in the designer's letters (d, M, y, h, H, m, s, t); empty: the locale's.
    QString format() const { return format_; }
    void setFormat(const QString& format);
    orv::vcl::TDTDateFormat dateFormat() const { return dateFormat_; }
    void setDateFormat(orv::vcl::TDTDateFormat f);
    // dmComboBox drops a calendar down; dmUpDown steps with arrows.
    orv::vcl::TDTDateMode dateMode() const { return dateMode_; }
    void setDateMode(orv::vcl::TDTDateMode mode);

    bool showCheckbox() const { return showCheckbox_; }
    void setShowCheckbox(bool on);
    bool checked() const;
    void setChecked(bool on);
    // The check box state of a new record; setting it also applies it.
    bool dbDefaultChecked() const { return defaultChecked_; }
    void setdbDefaultChecked(bool on);

    // The shown date and time in days since 1899-12-30.
    double dateTimeValue() const;
    void setDateTimeValue(double days);

    // "'yyyy-mm-dd hh:nn:ss.000'" of the shown date and time, checked or not, on both engines.
    QString dbSQLDateTime() const;
    // Reads "yyyy-mm-dd[ hh:nn[:ss[.zzz]]]": on success shows it and checks the picker; on
    // failure unchecks the picker and leaves the date alone.
    void setdbSQLDateTime(const QString& text);
    // The same text without quotes; written the same way.
    QString dbStringDateTime() const;
    void setdbStringDateTime(const QString& text);

    // NULL when the picker has a check box and it is unchecked; else the date and time, the
    // date, or the time of day on the zero day 1899-12-30, as "yyyy-mm-dd hh:nn:ss.000" or
    // "yyyy-mm-dd", between single quotes on MySQL and double quotes on SQLite.
    QString sqlDateTime() const;
    QString sqlDate() const;
    QString sqlTime() const;
    // The same texts under the names scripts call.
    Q_INVOKABLE QString dbGetDateTime() const { return sqlDateTime(); }
    Q_INVOKABLE QString dbGetDate() const { return sqlDate(); }
    Q_INVOKABLE QString dbGetTime() const { return sqlTime(); }

    // The current date and time; a month picker (dbKind "dtkMonthYear") takes the first day
    // of the current month at midnight.
    Q_INVOKABLE void Now();

protected:
    void resizeEvent(QResizeEvent* event) override;
    // Tab leaves the picker, as from any other control: the day, month and year are reached
    // with the arrow keys or by typing the separator, not with Tab.
    bool focusNextPrevChild(bool next) override;

private:
    void updateDisplayFormat();
    void placeCheckBox();
    // The picker's date literal of `text` on the engine in use, or NULL without a value.
    QString valueLiteral(const QString& text) const;

    QCheckBox* checkBox_;
    QString kindText_;
    QString format_;
    orv::vcl::TDateTimeKind kind_ = orv::vcl::TDateTimeKind::dtkDate;
    orv::vcl::TDTDateFormat dateFormat_ = orv::vcl::TDTDateFormat::dfShort;
    orv::vcl::TDTDateMode dateMode_ = orv::vcl::TDTDateMode::dmComboBox;
    bool showCheckbox_ = false;
    bool defaultChecked_ = false;
};

} // namespace orv
