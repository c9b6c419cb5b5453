#include "controls/SearchControlReader.h"

#include "controls/TdbCheckBox.h"
#include "controls/TdbComboBox.h"
#include "controls/TdbDateTimePicker.h"
#include "controls/TdbEdit.h"
#include "controls/TdbEditCount.h"
#include "controls/TdbMemo.h"
#include "controls/TdbMonthCalendar.h"
#include "controls/TdbStringGridEx.h"
#include "controls/TdbTreeView.h"
#include "core/FormatSettings.h"
#include "core/rtl/RtlDateTime.h"
#include "query/BindingNames.h"
#include "query/GridCells.h"

#include <QWidget>

namespace orv {

namespace {

// The value protocol of the edit, combo and date classes. Each reader uses the control's own
// member when the class has it and otherwise reads the platform widget directly.

template <class E> bool editIsEmpty(const E& e) {
    if constexpr (requires { e.IsEmpty(); })
        return e.IsEmpty();
    else
        return e.text().trimmed().isEmpty();
}

template <class E> double editValue(const E& e) {
    if constexpr (requires { e.Value(); }) {
        return e.Value();
    } else {
        double v = 0;
        return readRegionalNumber(e.text().trimmed(), v, formatSettings()) ? v : 0.0;
    }
}

template <class C> qint64 comboItemId(const C& c) {
    if constexpr (requires { c.dbItemID(); })
        return c.dbItemID();
    else
        return c.property("dbItemID").isValid() ? c.property("dbItemID").toLongLong() : -1;
}

template <class C> QList<qint64> comboCheckedIds(const C& c) {
    if constexpr (requires { c.checkedIds(); })
        return c.checkedIds();
    else
        return {};
}

template <class P> double pickerValue(const P& p) {
    if constexpr (requires { p.dateTimeValue(); })
        return p.dateTimeValue();
    else
        return rtl::FromQDateTime(p.dateTime());
}

template <class P> void setPickerValue(P& p, double days) {
    if constexpr (requires { p.setDateTimeValue(days); })
        p.setDateTimeValue(days);
    else
        p.setDateTime(rtl::ToQDateTime(days));
}

template <class M> double calendarValue(const M& m) {
    if constexpr (requires { m.dateValue(); })
        return m.dateValue();
    else
        return rtl::FromQDateTime(QDateTime(m.selectedDate(), QTime(0, 0)));
}

template <class M> void setCalendarValue(M& m, double days) {
    if constexpr (requires { m.setDateValue(days); })
        m.setDateValue(days);
    else
        m.setSelectedDate(rtl::ToQDateTime(days).date());
}

// The record id of a tree's selected node and the ids of its selected rows (trees carry them
// as properties of their own).
qint64 idProperty(const QObject* o, const char* name) {
    const QVariant v = o->property(name);
    bool ok = false;
    const qint64 id = v.toLongLong(&ok);
    return v.isValid() && ok ? id : -1;
}

CheckBoxState checkState(vcl::TCheckBoxState s) {
    switch (s) {
    case vcl::TCheckBoxState::cbChecked:
        return CheckBoxState::Checked;
    case vcl::TCheckBoxState::cbUnchecked:
        return CheckBoxState::Unchecked;
    default:
        return CheckBoxState::Grayed;
    }
}

// The date of the control a time picker names in dbCalendarControl.
std::optional<double> calendarDateOf(QWidget* picker, const QString& name) {
    if (name.isEmpty())
        return std::nullopt;
    QWidget* form = picker->window();
    QWidget* other = findFormControl(form, name);
    if (auto* p = qobject_cast<TdbDateTimePicker*>(other))
        return pickerValue(*p);
    if (auto* m = qobject_cast<TdbMonthCalendar*>(other))
        return calendarValue(*m);
    return std::nullopt;
}

} // namespace

SearchControl describeSearchControl(QWidget* control) {
    SearchControl d;
    if (!control)
        return d;
    d.name = control->objectName();
    if (auto* e = qobject_cast<TdbEdit*>(control)) {
        d.kind = SearchControlClass::Edit;
        d.dbTable = e->dbTable();
        d.dbField = e->dbField();
        d.dbFilter = e->dbFilter();
        d.text = e->text();
        d.isEmpty = editIsEmpty(*e);
        d.hasMask = !e->dbEditMask().isEmpty();
        d.value = editValue(*e);
        d.numbersOnly = e->numbersOnly();
        d.currency = e->dbCurrency();
    } else if (auto* m = qobject_cast<TdbMemo*>(control)) {
        d.kind = SearchControlClass::Memo;
        d.dbTable = m->dbTable();
        d.dbField = m->dbField();
        d.text = m->toPlainText();
    } else if (auto* n = qobject_cast<TdbEditCount*>(control)) {
        d.kind = SearchControlClass::EditCount;
        d.dbTable = n->dbTable();
        d.text = n->text();
    } else if (auto* b = qobject_cast<TdbCheckBox*>(control)) {
        d.kind = SearchControlClass::CheckBox;
        d.dbTable = b->dbTable();
        d.dbField = b->dbField();
        d.checkState = checkState(b->state());
    } else if (auto* c = qobject_cast<TdbComboBox*>(control)) {
        d.kind = SearchControlClass::ComboBox;
        d.dbTable = c->dbGetTableName();
        d.dbField = c->dbField();
        d.dbForeignKey = c->dbForeignKey();
        d.itemId = comboItemId(*c);
        d.multiSelect = c->multiSelect();
        if (d.multiSelect)
            d.checkedIds = comboCheckedIds(*c);
    } else if (auto* t = qobject_cast<TdbTreeView*>(control)) {
        d.kind = SearchControlClass::TreeView;
        d.dbTable = DictionaryTableName(t->dbForeignKey());
        d.dbField = t->dbField();
        d.dbForeignKey = t->dbForeignKey();
        d.itemId = idProperty(t, "dbItemID");
    } else if (auto* g = qobject_cast<TdbStringGridEx*>(control)) {
        // Only the grid class itself takes part; classes derived from it do not.
        if (qstrcmp(control->metaObject()->className(),
                    TdbStringGridEx::staticMetaObject.className()) == 0) {
            d.kind = SearchControlClass::ResultGrid;
            d.generalTable = g->dbGeneralTable();
            d.itemId = g->dbItemID();
            const QList<qint64> ids = g->selectedIds();
            if (ids.size() > 1)
                d.selectedIds = ids;
        }
    } else if (auto* p = qobject_cast<TdbDateTimePicker*>(control)) {
        d.kind = SearchControlClass::DateTimePicker;
        d.dbTable = p->dbTable();
        d.dbField = p->dbField();
        d.dbFilter = p->dbFilter();
        d.checked = p->checked();
        d.dateTime = pickerValue(*p);
        d.timeKind = p->kind() == vcl::TDateTimeKind::dtkTime;
        d.dbKind = p->dbKind();
        d.calendarDate = calendarDateOf(p, p->dbCalendarControl());
    } else if (auto* mc = qobject_cast<TdbMonthCalendar*>(control)) {
        d.kind = SearchControlClass::MonthCalendar;
        d.dbTable = mc->dbTable();
        d.dbField = mc->dbField();
        d.dbFilter = mc->dbFilter();
        d.dateTime = calendarValue(*mc);
    }
    return d;
}

QWidget* findFormControl(QWidget* form, const QString& name) {
    if (!form || name.isEmpty())
        return nullptr;
    const QList<QWidget*> all = form->findChildren<QWidget*>();
    for (QWidget* w : all)
        if (w->objectName().compare(name, Qt::CaseInsensitive) == 0)
            return w;
    return nullptr;
}

QList<SearchControl> describeSearchControls(QWidget* form, const QString& dbListControls) {
    QList<SearchControl> out;
    if (dbListControls.trimmed().isEmpty())
        return out;
    const QList<QWidget*> all = form ? form->findChildren<QWidget*>() : QList<QWidget*>();
    for (const QString& raw : dbListControls.split(u',')) {
        const QString name = raw.trimmed();
        if (name.isEmpty())
            continue;
        for (QWidget* w : all) {
            if (w->objectName().compare(name, Qt::CaseInsensitive) == 0) {
                out << describeSearchControl(w);
                break;
            }
        }
    }
    return out;
}

void applyNormalisedDate(QWidget* form, const NormalisedDate& normalised) {
    QWidget* w = findFormControl(form, normalised.controlName);
    if (auto* p = qobject_cast<TdbDateTimePicker*>(w))
        setPickerValue(*p, normalised.value);
    else if (auto* m = qobject_cast<TdbMonthCalendar*>(w))
        setCalendarValue(*m, normalised.value);
}

} // namespace orv
