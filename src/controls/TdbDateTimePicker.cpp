/*
 * Implements a field-bound date/time picker whose value travels as days since 1899-12-30 through
 * wallClockDays and wallClockDateTime. Each setter that affects the look (kind, format, date
 * format) ends in updateDisplayFormat, which picks the Qt pattern and decides whether the calendar
 * drops down. The check box state drives two things: whether the line edit is enabled, and whether
 * the sql getters return NULL (through valueLiteral). The raw dbSQLDateTime/dbStringDateTime texts
 * ignore the check box.
 */
#include "controls/TdbDateTimePicker.h"
#include "controls/DateTimeText.h"
#include "core/FormatSettings.h"
#include "core/rtl/RtlDateTime.h"
#include "query/SqlDialect.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QStyle>

namespace orv {

namespace {

// Designer picker patterns use the same letters as Qt except the AM/PM marker.
QString pickerPatternToQt(QString pattern) {
    // Every "tt" becomes Qt's "AP", so "hh:mm tt" turns into "hh:mm AP"; all other letters already
    // match Qt.
    pattern.replace(QLatin1String("tt"), QLatin1String("AP"));
    return pattern;
}

// Qt pattern of one of the locale's Delphi-lettered formats (m = month, n = minute).
QString delphiPatternToQt(const QString& delphi) {
    QString out;
    for (int i = 0; i < delphi.size(); ++i) {
        const QChar c = delphi.at(i);
        // Only lowercase m and n are remapped, so "dd/mm/yyyy hh:nn" becomes "dd/MM/yyyy hh:mm".
        // The m test runs first, so the AMPM check only sees words that do not start with m; it
        // matches any letter case.
        if (c == u'm')
            out += u'M';
        else if (c == u'n')
            out += u'm';
        else if (delphi.mid(i, 4).compare(QLatin1String("AMPM"), Qt::CaseInsensitive) == 0) {
            out += QLatin1String("AP");
            // Together with the loop's ++i this skips all four letters of the marker.
            i += 3;
        } else
            out += c;
    }
    return out;
}

} // namespace

TdbDateTimePicker::TdbDateTimePicker(QWidget* parent)
    : StrictDateTimeEdit(parent), checkBox_(new QCheckBox(this)) {
    // Only the UTC spec makes the wall-clock value immune to daylight-saving shifts, as the header
    // requires.
    setTimeSpec(Qt::UTC);
    setDateTimeRange(QDateTime(QDate(100, 1, 1), QTime(0, 0), Qt::UTC),
                     QDateTime(QDate(9999, 12, 31), QTime(23, 59, 59, 999), Qt::UTC));
    setDateTimeValue(rtl::Now());
    setCalendarPopup(true);
    checkBox_->setFocusPolicy(Qt::NoFocus);
    checkBox_->hide();
    // Keeps the line edit enabled when there is no check box, so only a shown, unchecked box greys
    // the text.
    connect(checkBox_, &QCheckBox::toggled, this, [this](bool on) {
        // An unchecked picker has no value: its text is shown greyed and cannot be edited.
        lineEdit()->setEnabled(on || !showCheckbox_);
    });
    updateDisplayFormat();
}

void TdbDateTimePicker::setdbKind(const QString& kind) {
    kindText_ = kind;
    if (kind == QLatin1String("dtkTime")) {
        kind_ = vcl::TDateTimeKind::dtkTime;
    } else {
        kind_ = vcl::TDateTimeKind::dtkDate;
        // The month picker is still a date kind; updateDisplayFormat below gives it the "MMMM
        // yyyy" pattern through kindText_.
        if (kind == QLatin1String("dtkMonthYear")) {
            setDateMode(vcl::TDTDateMode::dmUpDown);
            setDateTimeValue(rtl::Now());
        }
    }
    updateDisplayFormat();
}

void TdbDateTimePicker::setFormat(const QString& format) {
    format_ = format;
    updateDisplayFormat();
}

void TdbDateTimePicker::setDateFormat(vcl::TDTDateFormat f) {
    dateFormat_ = f;
    updateDisplayFormat();
}

void TdbDateTimePicker::setDateMode(vcl::TDTDateMode mode) {
    dateMode_ = mode;
    // The calendar drops down only for date kinds in combo mode; time pickers always step.
    setCalendarPopup(mode == vcl::TDTDateMode::dmComboBox && kind_ == vcl::TDateTimeKind::dtkDate);
}

void TdbDateTimePicker::updateDisplayFormat() {
    const FormatSettings& fs = formatSettings();
    QString pattern;
    // Pattern priority: an explicit Format, then the time kind (LongTimeFormat), then month-year,
    // then the locale's long or short date.
    if (!format_.isEmpty())
        pattern = pickerPatternToQt(format_);
    else if (kind_ == vcl::TDateTimeKind::dtkTime)
        pattern = delphiPatternToQt(fs.LongTimeFormat);
    else if (kindText_ == QLatin1String("dtkMonthYear"))
        pattern = QStringLiteral("MMMM yyyy");
    else
        pattern = delphiPatternToQt(dateFormat_ == vcl::TDTDateFormat::dfLong ? fs.LongDateFormat
                                                                              : fs.ShortDateFormat);
    setDisplayFormat(pattern);
    // Recomputed here because setdbKind may have changed kind_ after the last setDateMode.
    setCalendarPopup(dateMode_ == vcl::TDTDateMode::dmComboBox &&
                     kind_ == vcl::TDateTimeKind::dtkDate);
}

void TdbDateTimePicker::setShowCheckbox(bool on) {
    showCheckbox_ = on;
    checkBox_->setVisible(on);
    placeCheckBox();
    lineEdit()->setEnabled(checkBox_->isChecked() || !on);
}

bool TdbDateTimePicker::checked() const {
    // A picker without a check box always has a value, whatever the hidden box holds.
    return !showCheckbox_ || checkBox_->isChecked();
}

void TdbDateTimePicker::setChecked(bool on) {
    checkBox_->setChecked(on);
    lineEdit()->setEnabled(on || !showCheckbox_);
}

void TdbDateTimePicker::setdbDefaultChecked(bool on) {
    defaultChecked_ = on;
    setChecked(on);
}

double TdbDateTimePicker::dateTimeValue() const {
    return wallClockDays(dateTime());
}

void TdbDateTimePicker::setDateTimeValue(double days) {
    const QDateTime dt = wallClockDateTime(days);
    // Invalid days leave both the shown date and any typed text untouched.
    if (!dt.isValid())
        return;
    dropTypedText(); // a value set from outside replaces whatever was typed
    setDateTime(dt);
}

QString TdbDateTimePicker::dbSQLDateTime() const {
    // Quoted whether or not the picker is checked; only the sql getters yield NULL.
    return u'\'' + dbStringDateTime() + u'\'';
}

QString TdbDateTimePicker::dbStringDateTime() const {
    return sqlDateTimeText(dateTimeValue());
}

void TdbDateTimePicker::setdbSQLDateTime(const QString& text) {
    const std::optional<double> t = parseDbDateTime(text);
    if (t) {
        setDateTimeValue(*t);
        setChecked(true);
    } else {
        // Unchecking keeps the old date shown, so the record reads as NULL.
        setChecked(false);
    }
}

void TdbDateTimePicker::setdbStringDateTime(const QString& text) {
    setdbSQLDateTime(text);
}

QString TdbDateTimePicker::valueLiteral(const QString& text) const {
    if (!checked())
        return QStringLiteral("NULL");
    return SqlDialect::current().dateLiteral(text);
}

QString TdbDateTimePicker::sqlDateTime() const {
    return valueLiteral(sqlDateTimeText(dateTimeValue()));
}

QString TdbDateTimePicker::sqlDate() const {
    return valueLiteral(sqlDateText(dateTimeValue()));
}

QString TdbDateTimePicker::sqlTime() const {
    // Strips the date part, so the text carries the time on the zero day.
    return valueLiteral(sqlDateTimeText(timeOfDayOnly(dateTimeValue())));
}

void TdbDateTimePicker::Now() {
    if (kindText_ == QLatin1String("dtkMonthYear")) {
        const QDate today = QDate::currentDate();
        // The day is forced to 1 and no time is given, so a month picker stores midnight of the
        // first.
        setDateTimeValue(rtl::FromQDate(QDate(today.year(), today.month(), 1)));
    } else {
        setDateTimeValue(rtl::Now());
    }
}

void TdbDateTimePicker::resizeEvent(QResizeEvent* event) {
    StrictDateTimeEdit::resizeEvent(event);
    placeCheckBox();
}

// The check box takes only its indicator's width, so a narrow picker still shows the whole
// date with its four-digit year.
void TdbDateTimePicker::placeCheckBox() {
    const int w = style()->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, checkBox_);
    const int h = style()->pixelMetric(QStyle::PM_IndicatorHeight, nullptr, checkBox_);
    // The box sits 3 px from the left, vertically centred; the text margin of width plus 2 keeps
    // the date clear of it.
    checkBox_->setGeometry(3, (height() - h) / 2, w, h);
    lineEdit()->setTextMargins(showCheckbox_ ? w + 2 : 0, 0, 0, 0);
}

bool TdbDateTimePicker::focusNextPrevChild(bool next) {
    // Calling QWidget's version directly skips the date-time edit's own override, which would
    // spend Tab on the sections.
    return QWidget::focusNextPrevChild(next);
}

} // namespace orv
