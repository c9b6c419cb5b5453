/*
 * Turns form controls into the SearchControl records the search builder reads, and writes results
 * of the search back onto the form. describeSearchControl tries the control's class with
 * qobject_cast in a fixed order and copies the binding and value fields that class has.
 * describeSearchControls and findFormControl resolve names among the form's descendants.
 * refuseUnfitSearch reports values that were refused, and applyNormalisedDate puts normalised
 * dates back on their controls.
 */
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
#include "core/Dialogs.h"
#include "core/lang/Lang.h"
#include "query/BindingNames.h"

#include <QWidget>

namespace orv {

namespace {

// Any state other than checked or unchecked becomes Grayed.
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
    // The named control is sought on the picker's top-level window, so it may sit anywhere on the
    // same form.
    QWidget* form = picker->window();
    QWidget* other = findFormControl(form, name);
    // Only a picker or a month calendar yields a date; a control of another class, or no match,
    // gives no date.
    if (auto* p = qobject_cast<TdbDateTimePicker*>(other))
        return p->dateTimeValue();
    if (auto* m = qobject_cast<TdbMonthCalendar*>(other))
        return m->dateValue();
    return std::nullopt;
}

} // namespace

SearchControl describeSearchControl(QWidget* control) {
    SearchControl d;
    // A null control gives the default record, without even a name.
    if (!control)
        return d;
    d.name = control->objectName();
    // The branches form one else-if chain: the first cast that succeeds decides the kind, and no
    // later branch is tried.
    if (auto* e = qobject_cast<TdbEdit*>(control)) {
        d.kind = SearchControlClass::Edit;
        d.dbTable = e->dbTable();
        d.dbField = e->dbField();
        d.dbFilter = e->dbFilter();
        d.text = e->vclText(); // the value text: literals only when the mask keeps them
        d.isEmpty = e->IsEmpty();
        d.hasMask = !e->dbEditMask().isEmpty();
        d.value = e->Value();
        d.numberText = e->numberText();
        // Only the first character of the separator is taken, so the edit is expected to return a
        // non-empty one.
        d.decimalSeparator = e->DecimalSeparator().at(0);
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
        d.itemId = c->dbItemID();
        d.multiSelect = c->multiSelect();
        // Checked ids are copied only for a multi-select box; a single choice travels in itemId
        // alone.
        if (d.multiSelect)
            d.checkedIds = c->checkedIds();
    } else if (auto* t = qobject_cast<TdbTreeView*>(control)) {
        d.kind = SearchControlClass::TreeView;
        d.dbTable = DictionaryTableName(t->dbForeignKey());
        d.dbField = t->dbField();
        d.dbForeignKey = t->dbForeignKey();
        d.itemId = t->dbItemID();
        const QList<qint64> ids = t->selectedIds();
        // The list is filled only for two or more selected items; a single selection travels in
        // itemId alone.
        if (ids.size() > 1)
            d.selectedIds = ids;
    } else if (auto* g = qobject_cast<TdbStringGridEx*>(control)) {
        // Only the grid class itself takes part; classes derived from it do not.
        if (qstrcmp(control->metaObject()->className(),
                    TdbStringGridEx::staticMetaObject.className()) == 0) {
            // A grid of a derived class leaves the chain here with only its name filled.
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
        d.dateTime = p->dateTimeValue();
        d.timeKind = p->kind() == vcl::TDateTimeKind::dtkTime;
        d.dbKind = p->dbKind();
        d.calendarDate = calendarDateOf(p, p->dbCalendarControl());
        // Only a checked picker that shows text its validator does not accept reports that text,
        // so the search can name what was typed rather than the last valid value.
        if (p->checked() && p->holdsUnfitText())
            d.unfitText = p->shownText();
    } else if (auto* mc = qobject_cast<TdbMonthCalendar*>(control)) {
        d.kind = SearchControlClass::MonthCalendar;
        d.dbTable = mc->dbTable();
        d.dbField = mc->dbField();
        d.dbFilter = mc->dbFilter();
        d.dateTime = mc->dateValue();
    }
    return d;
}

QWidget* findFormControl(QWidget* form, const QString& name) {
    if (!form || name.isEmpty())
        return nullptr;
    // findChildren searches all descendants; when several names differ only in letter case, the
    // first in findChildren's order wins.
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
    // The descendants are collected once for all names; with a null form the list is empty, so
    // every name is left out.
    const QList<QWidget*> all = form ? form->findChildren<QWidget*>() : QList<QWidget*>();
    // For " edName , ,cbKind" the names are "edName" and "cbKind": the empty piece is skipped, and
    // a name repeated in the list gives a repeated description.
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

bool refuseUnfitSearch(QWidget* form, const QList<ValueRefusal>& refusals) {
    if (refusals.isEmpty())
        return false;
    QStringList lines;
    for (const ValueRefusal& r : refusals)
        lines << valueFaultText(r.field, r.text, r.fault);
    lines << QStringLiteral("The search was not run.");
    showMessage(lines.join(u'\n'), langText(QStringLiteral("Error")), MsgIcon::Warning, MbOk, form);
    // Only the control of the first refusal gets the focus, and nothing moves when its name
    // matches no control.
    if (QWidget* first = findFormControl(form, refusals.first().controlName))
        first->setFocus(Qt::OtherFocusReason);
    return true;
}

void applyNormalisedDate(QWidget* form, const NormalisedDate& normalised) {
    QWidget* w = findFormControl(form, normalised.controlName);
    // A missing control or one of another class is left untouched.
    if (auto* p = qobject_cast<TdbDateTimePicker*>(w))
        p->setDateTimeValue(normalised.value);
    else if (auto* m = qobject_cast<TdbMonthCalendar*>(w))
        m->setDateValue(normalised.value);
}

} // namespace orv
