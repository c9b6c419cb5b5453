/*
 * Turns a form's controls into SQL text pieces and pastes them into statement text. Both value
 * builders walk formComponents(form) in order, key each control by its lower-cased object name and
 * keep one value per name. placeholderValues can report edits whose number does not fit, and
 * reportPlaceholderValues lists edits whose text is not a number. fillPlaceholders then
 * substitutes either map, with the record id, in one left-to-right scan.
 */
#include "actions/SqlPlaceholders.h"

#include "actions/ControlAccess.h"
#include "controls/TdbCheckBox.h"
#include "controls/TdbComboBox.h"
#include "controls/TdbDateTimePicker.h"
#include "controls/TdbEdit.h"
#include "controls/TdbEditCount.h"
#include "controls/TdbMemo.h"
#include "controls/TdbMonthCalendar.h"
#include "controls/TdbStringGridEx.h"
#include "controls/TdbTreeView.h"
#include "core/rtl/RtlDateTime.h"
#include "core/rtl/RtlNumbers.h"
#include "db/Schema.h"
#include "query/SqlDialect.h"
#include "query/ValueFit.h"

#include <QSet>

namespace orv {

QString fillPlaceholders(const QString& text, const QHash<QString, QString>& values,
                         std::optional<qint64> id) {
    QString out;
    out.reserve(text.size());
    int i = 0;
    while (i < text.size()) {
        const QChar c = text.at(i);
        // A '{' with a later '}' whose lower-cased inner text is a key is replaced whole.
        // Otherwise only the '{' is copied and scanning goes on at the next character, so an
        // unknown "{x}" stays as written and in "{a{b}" the "{b}" can still match.
        if (c == u'{') {
            const int close = text.indexOf(u'}', i + 1);
            if (close > i) {
                const QString key = text.mid(i + 1, close - i - 1).toLower();
                const auto it = values.constFind(key);
                if (it != values.constEnd()) {
                    out += *it;
                    i = close + 1;
                    continue;
                }
            }
        } else if (c == u'$' && id &&
                   QStringView(text).mid(i, 3).compare(u"$id", Qt::CaseInsensitive) == 0) {
            // Only three characters are compared, so what follows is kept: with id 7, "$id" and
            // "$ID" both become "7" and "$idx" becomes "7x". With no id, every "$id" is copied as
            // is.
            out += QString::number(*id);
            i += 3;
            continue;
        }
        out += c;
        ++i;
    }
    return out;
}

namespace {

// The placeholder text of an edit: its escaped text, or for a numeric column the number read
// for that column (a fault when it does not read or fit).
FittedValue editValue(const TdbEdit& edit, const SqlDialect& d) {
    const QString text = edit.vclText(); // literals only when the mask keeps them
    const QString type = GetFieldType(edit.dbTable(), edit.dbField());
    // Empty text, or a column that is neither real nor integer, goes in as an escaped literal.
    // Only a non-empty numeric edit is read by fitNumber, with the edit's first decimal-separator
    // character and an integer width chosen by the dialect's mySql flag.
    if (text.isEmpty() || !(isRealColumn(type) || isIntegerColumn(type)))
        return {d.escape(text), ValueFault::None};
    return fitNumber(edit.numberText(), isIntegerColumn(type), edit.DecimalSeparator().at(0),
                     integerWidth(d.mySql));
}

QString pickerValue(TdbDateTimePicker& picker, QWidget* form) {
    if (!picker.checked())
        return QStringLiteral("NULL");
    if (picker.kind() == vcl::TDateTimeKind::dtkDate)
        return picker.sqlDate();
    // A time picker looks up its dbCalendarControl, and a month calendar or another picker found
    // there lends its date.
    if (QWidget* other = findComponent(form, picker.dbCalendarControl())) {
        double date = 0;
        bool found = true;
        if (auto* cal = qobject_cast<TdbMonthCalendar*>(other))
            date = cal->dateValue();
        else if (auto* p = qobject_cast<TdbDateTimePicker*>(other))
            date = p->dateTimeValue();
        else
            found = false;
        if (found) {
            // The whole days of the other control's date (rtl::Int drops the fraction) are joined
            // with this picker's time of day. The picker keeps the joined value.
            picker.setDateTimeValue(
                rtl::ComposeDateTime(rtl::Int(date), timeOfDayOnly(picker.dateTimeValue())));
            return picker.sqlDateTime();
        }
    }
    // Without a date to combine with, the time alone is what the picker holds.
    return picker.sqlTime();
}

} // namespace

QHash<QString, QString> placeholderValues(QWidget* form, QHash<QString, QString>* unfit) {
    const SqlDialect d = SqlDialect::current();
    QHash<QString, QString> values;
    QSet<QString> seen;
    for (QWidget* w : formComponents(form)) {
        const QString key = w->objectName().toLower();
        if (seen.contains(key))
            continue; // the first component of a name wins, as the lookup by name does
        seen.insert(key);
        if (auto* e = qobject_cast<TdbEdit*>(w)) {
            const FittedValue v = editValue(*e, d);
            // An edit that does not fit still leaves its name in seen, so a later control of that
            // name gives no value either. Its fault text is recorded only when unfit was passed.
            if (v.fits())
                values.insert(key, v.sql);
            else if (unfit)
                unfit->insert(key, valueFaultText(e->dbField(), e->text(), v.fault));
        } else if (auto* m = qobject_cast<TdbMemo*>(w)) {
            values.insert(key, d.escape(m->toPlainText()));
        } else if (auto* c = qobject_cast<TdbEditCount*>(w)) {
            values.insert(key, d.escape(c->text()));
        } else if (auto* cb = qobject_cast<TdbComboBox*>(w)) {
            values.insert(key, QString::number(cb->dbItemID()));
        } else if (isExactly(w, "TdbStringGridEx")) {
            values.insert(key, QString::number(static_cast<TdbStringGridEx*>(w)->dbItemID()));
        } else if (auto* box = qobject_cast<TdbCheckBox*>(w)) {
            values.insert(key, box->sqlValue());
        } else if (auto* p = qobject_cast<TdbDateTimePicker*>(w)) {
            values.insert(key, pickerValue(*p, form));
        } else if (auto* cal = qobject_cast<TdbMonthCalendar*>(w)) {
            values.insert(key, cal->dbSQLDateTime());
        } else {
            seen.remove(key); // a component without a value leaves the name to the next one
        }
    }
    return values;
}

ReportPlaceholders reportPlaceholderValues(QWidget* form) {
    const SqlDialect d = SqlDialect::current();
    ReportPlaceholders out;
    QHash<QString, QString>& values = out.values;
    for (QWidget* w : formComponents(form)) {
        const QString key = w->objectName().toLower();
        // Only a name that already has a value is passed over, so a rejected number edit, or a
        // control no branch takes, leaves the name to a later control.
        if (values.contains(key))
            continue;
        if (auto* e = qobject_cast<TdbEdit*>(w)) {
            const QString text = e->vclText();
            const QString type = GetFieldType(e->dbTable(), e->dbField()).toUpper();
            const bool integer = type == QLatin1String("INTEGER");
            if (!text.isEmpty() &&
                (integer || type == QLatin1String("REAL") || type == QLatin1String("CURRENCY"))) {
                // A number goes into the statement bare, so it must be nothing but a number.
                const QString number = QString(text).replace(u',', u'.').trimmed();
                // The text is tested after ',' became '.' and the ends were trimmed, so " 3,25 "
                // in a REAL column is tested as "3.25". INTEGER uses isSqlInteger, the other two
                // isSqlDecimal.
                if (integer ? isSqlInteger(number) : isSqlDecimal(number))
                    values.insert(key, number);
                else
                    out.notNumbers.append({w->objectName(), text});
                // Skipping the escape below keeps a rejected number out of values entirely.
                continue;
            }
            // Typed text only ever reaches the statement escaped for a literal.
            values.insert(key, d.escape(text));
        } else if (auto* m = qobject_cast<TdbMemo*>(w)) {
            values.insert(key, d.escape(m->toPlainText()));
        } else if (auto* c = qobject_cast<TdbEditCount*>(w)) {
            values.insert(key, d.escape(c->text()));
        } else if (auto* cb = qobject_cast<TdbComboBox*>(w)) {
            values.insert(key, QString::number(cb->dbItemID()));
        } else if (auto* tree = qobject_cast<TdbTreeView*>(w)) {
            values.insert(key, QString::number(treeItemId(tree)));
        } else if (isExactly(w, "TdbStringGridEx")) {
            values.insert(key, QString::number(static_cast<TdbStringGridEx*>(w)->dbItemID()));
        } else if (auto* box = qobject_cast<TdbCheckBox*>(w)) {
            values.insert(key, box->sqlValue());
        } else if (auto* p = qobject_cast<TdbDateTimePicker*>(w)) {
            // A time picker is not joined with a calendar control here: it gives its time literal
            // alone.
            if (!p->checked())
                values.insert(key, QStringLiteral("NULL"));
            else
                values.insert(key, p->kind() == vcl::TDateTimeKind::dtkDate ? p->sqlDate()
                                                                            : p->sqlTime());
        } else if (auto* cal = qobject_cast<TdbMonthCalendar*>(w)) {
            values.insert(key, cal->dbSQLDateTime());
        }
    }
    return out;
}

} // namespace orv
