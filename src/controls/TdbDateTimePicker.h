// A date or time picker bound to a field, optionally with a check box: unchecked means the
// field has no value.
#pragma once

#include "controls/PropertyMacros.h"
#include "controls/VclTypes.h"

#include <QDateTimeEdit>

class QCheckBox;

namespace orv {

class TdbDateTimePicker : public QDateTimeEdit {
    Q_OBJECT
    Q_PROPERTY(QString dbKind READ dbKind WRITE setdbKind)
    Q_PROPERTY(orv::vcl::TDateTimeKind Kind READ kind)
    Q_PROPERTY(QString Format READ format WRITE setFormat)
    Q_PROPERTY(orv::vcl::TDTDateFormat DateFormat READ dateFormat WRITE setDateFormat)
    Q_PROPERTY(orv::vcl::TDTDateMode DateMode READ dateMode WRITE setDateMode)
    Q_PROPERTY(bool ShowCheckbox READ showCheckbox WRITE setShowCheckbox)
    Q_PROPERTY(bool Checked READ checked WRITE setChecked)
    Q_PROPERTY(bool dbDefaultChecked READ dbDefaultChecked WRITE setdbDefaultChecked)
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

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void updateDisplayFormat();
    void placeCheckBox();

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
