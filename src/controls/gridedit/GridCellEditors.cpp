/*
 * Builds the grid's cell editors by column field type, loads model values into them, reads them
 * back as statement text, and empties them. The other functions tell editors apart by qobject_cast
 * (combo, date-time edit, line edit). Date editors also carry the kKind property set at creation,
 * which cellEditorText uses to choose date, time or date-time text. The minimum date-time is the
 * empty value: creation, setCellEditorValue and clearCellEditor all set it, and cellEditorText
 * turns it into empty text.
 */
#include "controls/gridedit/GridCellEditors.h"

#include "controls/StrictDateTimeEdit.h"

#include "core/rtl/RtlDateFormat.h"
#include "core/rtl/RtlDateTime.h"

#include <QComboBox>
#include <QDateTimeEdit>
#include <QLineEdit>
#include <QRegularExpressionValidator>

namespace orv {

namespace {

// Dynamic property holding the editor kind; cellEditorText reads only the DATE and TIME values
// back, and any other kind is formatted as a date-time.
constexpr const char* kKind = "orvEditorKind";

bool isType(const GridColumn& col, const char* type) {
    return col.binding.FieldType == QLatin1String(type);
}

// Dates start empty: an editor with no date chosen shows its special (empty) text.
QDateTimeEdit* dateEditor(const GridColumn& col, QWidget* parent, const FormatSettings& fs) {
    auto* e = new StrictDateTimeEdit(parent);
    QString format;
    if (isType(col, "DATE")) {
        format = fs.Locale.dateFormat(QLocale::ShortFormat);
        e->setProperty(kKind, QStringLiteral("DATE"));
    } else if (isType(col, "TIME")) {
        format = fs.Locale.timeFormat(QLocale::LongFormat);
        e->setProperty(kKind, QStringLiteral("TIME"));
    } else {
        format = fs.Locale.dateTimeFormat(QLocale::ShortFormat);
        e->setProperty(kKind, QStringLiteral("DATETIME"));
    }
    e->setDisplayFormat(format);
    // Time-only columns get no calendar popup.
    e->setCalendarPopup(!isType(col, "TIME"));
    e->setMinimumDateTime(QDateTime(QDate(1752, 9, 14), QTime(0, 0)));
    // A QDateTimeEdit shows its special value text when it holds its minimum, so an editor at the
    // minimum looks blank instead of showing that date.
    e->setSpecialValueText(QStringLiteral(" "));
    e->setDateTime(e->minimumDateTime());
    return e;
}

} // namespace

QWidget* createCellEditor(const GridColumn& col, QWidget* parent, const FormatSettings& fs) {
    // Both kinds become a list whose current index is the stored value.
    if (isType(col, "FK") || isType(col, "BOOLEAN")) {
        auto* combo = new QComboBox(parent);
        combo->addItems(col.itemTexts);
        combo->setProperty(kKind, QStringLiteral("LIST"));
        return combo;
    }
    if (isType(col, "DATE") || isType(col, "TIME") || isType(col, "DATETIME"))
        return dateEditor(col, parent, fs);
    auto* line = new QLineEdit(parent);
    line->setFrame(false);
    if (col.isNumeric()) {
        // Digits, a sign and either decimal separator; the statement reads the number.
        line->setValidator(new QRegularExpressionValidator(
            QRegularExpression(QStringLiteral("[-+]?[0-9 .,']*")), line));
        line->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    }
    return line;
}

void setCellEditorValue(QWidget* editor, const GridColumn& col, const QVariant& value) {
    if (auto* combo = qobject_cast<QComboBox*>(editor)) {
        // An invalid (null) value selects item 0, the empty item.
        combo->setCurrentIndex(value.isValid() ? value.toInt() : 0);
    } else if (auto* date = qobject_cast<QDateTimeEdit*>(editor)) {
        if (auto* strict = qobject_cast<StrictDateTimeEdit*>(editor))
            strict->dropTypedText();
        // Only a valid QDateTime is shown; a null or any other type leaves the editor at its empty
        // minimum.
        if (value.typeId() == QMetaType::QDateTime && value.toDateTime().isValid())
            date->setDateTime(value.toDateTime());
        else
            date->setDateTime(date->minimumDateTime());
    } else if (auto* line = qobject_cast<QLineEdit*>(editor)) {
        QString text;
        if (value.typeId() == QMetaType::Double)
            text = QString::number(value.toDouble(), 'g', 15); // '.'; the statement reads both
        else if (value.isValid())
            text = value.toString();
        line->setText(text);
        // Selected, so the first keystroke replaces the whole value.
        line->selectAll();
    }
    Q_UNUSED(col);
}

QString cellEditorText(const QWidget* editor, const FormatSettings& fs) {
    if (auto* combo = qobject_cast<const QComboBox*>(editor))
        return QString::number(qMax(0, combo->currentIndex()));
    if (auto* date = qobject_cast<const QDateTimeEdit*>(editor)) {
        // A typed date that does not exist goes on as typed, for the statement to refuse.
        auto* strict = qobject_cast<const StrictDateTimeEdit*>(editor);
        // Only non-blank unfit text is passed on; otherwise the editor's own date-time decides.
        if (strict && strict->holdsUnfitText() && !strict->shownText().trimmed().isEmpty())
            return strict->shownText();
        // The minimum is the empty marker, so it gives empty text rather than a date.
        if (date->dateTime() == date->minimumDateTime())
            return QString();
        const double t = rtl::FromQDateTime(date->dateTime());
        const QString kind = date->property(kKind).toString();
        if (kind == QLatin1String("DATE"))
            return rtl::DateToStr(t, fs);
        if (kind == QLatin1String("TIME"))
            return rtl::TimeToStr(t, fs);
        // Date-time kind: short date, a space, then long time.
        return rtl::FormatDateTime(fs.ShortDateFormat + u' ' + fs.LongTimeFormat, t, fs);
    }
    if (auto* line = qobject_cast<const QLineEdit*>(editor))
        return line->text();
    return QString();
}

void clearCellEditor(QWidget* editor) {
    if (auto* combo = qobject_cast<QComboBox*>(editor)) {
        // An empty list has no item 0, so it gets no selection (-1).
        combo->setCurrentIndex(combo->count() > 0 ? 0 : -1);
    } else if (auto* date = qobject_cast<QDateTimeEdit*>(editor)) {
        if (auto* strict = qobject_cast<StrictDateTimeEdit*>(editor))
            strict->dropTypedText();
        date->setDateTime(date->minimumDateTime());
    } else if (auto* line = qobject_cast<QLineEdit*>(editor)) {
        line->clear();
    }
}

} // namespace orv
