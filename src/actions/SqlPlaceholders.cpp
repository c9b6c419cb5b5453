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
#include "core/rtl/RtlDateTime.h"
#include "core/rtl/RtlNumbers.h"
#include "db/Schema.h"
#include "query/SqlDialect.h"

#include <cmath>

namespace orv {

QString fillPlaceholders(const QString& text, const QHash<QString, QString>& values,
                         std::optional<qint64> id) {
    QString out;
    out.reserve(text.size());
    int i = 0;
    while (i < text.size()) {
        const QChar c = text.at(i);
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

QString editValue(const TdbEdit& edit, const SqlDialect& d) {
    QString text = edit.vclText(); // literals only when the mask keeps them
    if (!text.isEmpty()) {
        const QString type = GetFieldType(edit.dbTable(), edit.dbField()).toUpper();
        if (type == QLatin1String("REAL") || type == QLatin1String("CURRENCY"))
            text = sqlNumberText(edit.Value());
        else if (type == QLatin1String("INTEGER"))
            text = QString::number(static_cast<qint64>(std::trunc(edit.Value())));
    }
    return d.escape(text);
}

QString pickerValue(TdbDateTimePicker& picker, QWidget* form) {
    if (!picker.checked())
        return QStringLiteral("NULL");
    if (picker.kind() == vcl::TDateTimeKind::dtkDate)
        return picker.sqlDate();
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
            picker.setDateTimeValue(
                rtl::ComposeDateTime(rtl::Int(date), timeOfDayOnly(picker.dateTimeValue())));
            return picker.sqlDateTime();
        }
    }
    // Without a date to combine with, the time alone is what the picker holds.
    return picker.sqlTime();
}

} // namespace

QHash<QString, QString> placeholderValues(QWidget* form) {
    const SqlDialect d = SqlDialect::current();
    QHash<QString, QString> values;
    for (QWidget* w : formComponents(form)) {
        const QString key = w->objectName().toLower();
        if (values.contains(key))
            continue; // the first component of a name wins, as the lookup by name does
        if (auto* e = qobject_cast<TdbEdit*>(w))
            values.insert(key, editValue(*e, d));
        else if (auto* m = qobject_cast<TdbMemo*>(w))
            values.insert(key, d.escape(m->toPlainText()));
        else if (auto* c = qobject_cast<TdbEditCount*>(w))
            values.insert(key, d.escape(c->text()));
        else if (auto* cb = qobject_cast<TdbComboBox*>(w))
            values.insert(key, QString::number(cb->dbItemID()));
        else if (isExactly(w, "TdbStringGridEx"))
            values.insert(key, QString::number(static_cast<TdbStringGridEx*>(w)->dbItemID()));
        else if (auto* box = qobject_cast<TdbCheckBox*>(w))
            values.insert(key, box->sqlValue());
        else if (auto* p = qobject_cast<TdbDateTimePicker*>(w))
            values.insert(key, pickerValue(*p, form));
        else if (auto* cal = qobject_cast<TdbMonthCalendar*>(w))
            values.insert(key, cal->dbSQLDateTime());
    }
    return values;
}

} // namespace orv
