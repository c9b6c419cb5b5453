/*
 * Dispatches every project button's click and carries out the simpler record actions (search, SQL,
 * show form, close form) plus storing a parent record before a child or report. recordActions()
 * builds the single instance and installs the grid, tree and map hooks on its first call.
 * connectForm wires a form's buttons and combo boxes to that instance. OnButtonClick then runs the
 * dbOnClick script, the action chosen by dbActionType and the dbOnAfterClick script, re-checking
 * through QPointer that the button still exists, since scripts and modal forms can delete it.
 * Modal display uses the showModal hook or a local event loop ended by HideWatcher.
 */
#include "actions/RecordActions.h"

#include "actions/ControlAccess.h"
#include "actions/GridEditActions.h"
#include "actions/MapMarkers.h"
#include "actions/SqlPlaceholders.h"
#include "actions/TreeFormEditing.h"
#include "controls/TdbButton.h"
#include "controls/TdbComboBox.h"
#include "controls/TdbStringGridEx.h"
#include "core/Dialogs.h"
#include "core/ScriptBridge.h"
#include "core/lang/Lang.h"
#include "db/Dialect.h"
#include "db/SqlExecution.h"
#include "forms/TAForm.h"

#include <QApplication>
#include <QEvent>
#include <QEventLoop>
#include <QPointer>

namespace orv {

using vcl::TActionDbType;

// Function-local statics are initialised once, on the first call. The comma expressions therefore
// run each install function exactly once, after the instance itself exists.
RecordActions& recordActions() {
    static RecordActions instance;
    static const bool gridsHooked = (installGridEditHooks(), true);
    Q_UNUSED(gridsHooked);
    static const bool treesHooked = (installTreeHooks(), true);
    Q_UNUSED(treesHooked);
    static const bool mapsHooked = (installMapHooks(), true);
    Q_UNUSED(mapsHooked);
    return instance;
}

// A null form reads as an empty table name, so callers need not test it.
QString formHint(const QObject* form) {
    return form ? form->property("Hint").toString() : QString();
}

void setFormHint(QObject* form, const QString& table) {
    if (form)
        form->setProperty("Hint", table);
}

namespace {

// Ends a local event loop when the watched form hides (closing a form hides it).
class HideWatcher : public QObject {
public:
    // The filter is installed at construction. The destructor removes it only while the form still
    // exists; the QPointer becomes null if the form is destroyed first.
    HideWatcher(QWidget* form, QEventLoop* loop) : form_(form), loop_(loop) {
        form->installEventFilter(this);
    }
    ~HideWatcher() override {
        if (form_)
            form_->removeEventFilter(this);
    }

protected:
    // Returning false lets the Hide event still reach the form. Only the watched form's Hide ends
    // the loop.
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == form_ && event->type() == QEvent::Hide)
            loop_->quit();
        return false;
    }

private:
    QPointer<QWidget> form_;
    QEventLoop* loop_;
};

} // namespace

// The fallback lists the main form first, then each top-level TAForm not already listed, so the
// main form never appears twice.
QList<TAForm*> RecordActions::allForms() const {
    if (forms)
        return forms();
    QList<TAForm*> out;
    if (TAForm* main = TAForm::mainForm())
        out.append(main);
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* f = qobject_cast<TAForm*>(w); f && !out.contains(f))
            out.append(f);
    return out;
}

// The match on objectName is exact and case-sensitive, and the first form in allForms() order
// wins.
TAForm* RecordActions::formByName(const QString& name) const {
    if (findForm)
        return findForm(name);
    for (TAForm* f : allForms())
        if (f->objectName() == name)
            return f;
    return nullptr;
}

// The hook replaces the whole local-loop path when it is set.
void RecordActions::runModal(TAForm& form) {
    if (showModal) {
        showModal(form);
        return;
    }
    QEventLoop loop;
    HideWatcher watcher(&form, &loop);
    form.setWindowModality(Qt::ApplicationModal);
    form.show();
    // If the form is already hidden again right after show(), no Hide would ever come, and exec()
    // would never return.
    if (form.isVisible())
        loop.exec();
    // Modality is reset so that a later plain show() is not application-modal.
    form.setWindowModality(Qt::NonModal);
}

void RecordActions::connectForm(TAForm* form) {
    // A form adopted twice must not click twice: each control is connected once.
    static const char* const kConnected = "orvRecordActionsConnected";
    for (TdbButton* b : formComponentsOf<TdbButton>(form)) {
        if (b->property(kConnected).toBool())
            continue;
        b->setProperty(kConnected, true);
        // The button is the connection's context, so the connection goes away with it. The lambda
        // reaches the handler through recordActions() rather than capturing an instance.
        QObject::connect(b, &QAbstractButton::clicked, b,
                         [b] { recordActions().OnButtonClick(b); });
    }
    for (TdbComboBox* c : formComponentsOf<TdbComboBox>(form)) {
        if (c->property(kConnected).toBool())
            continue;
        c->setProperty(kConnected, true);
        QObject::connect(c, &TdbComboBox::valueChanged, c,
                         [c] { recordActions().OnComboChange(c); });
    }
}

void RecordActions::OnButtonClick(TdbButton* button) {
    if (!button)
        return;
    // Scripts and modal forms run inside this call and may delete the button. `b` turns null when
    // that happens, and every later step checks it.
    QPointer<TdbButton> b(button);
    auto* f = qobject_cast<TAForm*>(ownerForm(button));
    if (!button->dbOnClick().isEmpty()) {
        // The second argument is Cancel, initially false; a script that sets it to true ends the
        // click before the action.
        QVariantList args{QVariant::fromValue<QObject*>(button), false};
        callScript(button->dbOnClick(), args);
        if (!b || args.value(1).toBool())
            return;
    }
    const TActionDbType type = button->dbActionType();
    // Without an action, or when the button is not on a TAForm, the click ends after dbOnClick and
    // dbOnAfterClick is not run.
    if (type == TActionDbType::adbNone || !f)
        return;
    bool goOn = true;
    switch (type) {
    case TActionDbType::adbSearch:
        goOn = doSearch(*button, *f);
        break;
    case TActionDbType::adbNewRecord:
        goOn = doNewRecord(*button, *f);
        break;
    case TActionDbType::adbSaveRecord:
        goOn = doSave(*button, *f);
        break;
    case TActionDbType::adbShowRecord:
        goOn = doShowRecord(*button, *f);
        break;
    case TActionDbType::adbDelete:
        goOn = doDelete(*button, *f);
        break;
    case TActionDbType::adbSQL:
        goOn = doSql(*button, *f);
        break;
    case TActionDbType::adbReportNoSQL:
    case TActionDbType::adbReport:
        goOn = doReport(*button, *f);
        break;
    case TActionDbType::adbShowForm:
        goOn = doShowForm(*button, *f);
        break;
    case TActionDbType::adbCloseForm:
        goOn = doCloseForm(*button, *f);
        break;
    case TActionDbType::adbGridToExcel:
        // An unset export hook counts as success, so the click still goes on to dbOnAfterClick.
        goOn = !exportGridToExcel || exportGridToExcel(*button, *f);
        break;
    default:
        break;
    }
    if (!goOn || !b)
        return;
    if (!button->dbOnAfterClick().isEmpty()) {
        QVariantList args{QVariant::fromValue<QObject*>(button)};
        callScript(button->dbOnAfterClick(), args);
        if (!b)
            return;
    }
    // After each save the record id goes back to -1, so the next save inserts a new row, unless
    // dbDontResetID is set. That flag is cleared every time, so it only affects one click.
    if (type == TActionDbType::adbSaveRecord) {
        if (!button->dbDontResetID())
            button->setdbGeneralTableId(-1);
        button->setdbDontResetID(false);
    }
}

bool RecordActions::doSearch(TdbButton& b, TAForm& f) {
    auto* grid = qobject_cast<TdbStringGridEx*>(findComponent(&f, b.dbResultControl()));
    if (!grid)
        return true; // nothing to search into: the click goes on as for an unknown target
    // The parent link is cleared so that the search is not limited to one parent's rows. The grid
    // then takes the button's whole listing configuration before it runs.
    grid->setdbParentTable(QString());
    grid->setdbParentTableId(-1);
    grid->setdbGeneralTable(b.dbGeneralTable());
    grid->setdbListFields(b.dbListFields());
    grid->setdbListFieldsNames(b.dbListFieldsNames());
    grid->setdbListFooters(b.dbListFooters());
    grid->setdbListControls(b.dbListControls());
    grid->setdbSortField(b.dbSortField());
    grid->setdbSortAsc(b.dbSortAsc());
    grid->setdbCustomOrderBy(b.dbCustomOrderBy());
    grid->dbExecute();
    b.setProperty("dbGetSqlStatement", grid->dbGetSqlStatement());
    return true;
}

bool RecordActions::doSql(TdbButton& b, TAForm& f) {
    // A button id of -1 means no record, so no id goes into the placeholders.
    std::optional<qint64> id;
    if (b.dbGeneralTableId() != -1)
        id = b.dbGeneralTableId();
    QHash<QString, QString> unfit;
    const QHash<QString, QString> values = placeholderValues(&f, &unfit);
    // Only an unusable control that the statement names as {name} stops the click, and the name is
    // matched case-insensitively. For example, if "Amount" could not be read and dbSQL contains
    // "{amount}", the first such control is reported and nothing runs.
    for (auto it = unfit.cbegin(); it != unfit.cend(); ++it) {
        // Only the controls the statement names: another number would change what it does.
        if (!b.dbSQL().contains(u'{' + it.key() + u'}', Qt::CaseInsensitive))
            continue;
        showMessage(it.value() + QStringLiteral("\nThe statement was not run."), lang().Error,
                    MsgIcon::Warning, MbOk, &f);
        return false;
    }
    const QString sql = fillPlaceholders(b.dbSQL(), values, id);
    // Any result control takes the statement. A grid runs it; any other control runs nothing, but
    // the click still continues.
    if (QWidget* target = findComponent(&f, b.dbResultControl())) {
        if (auto* grid = qobject_cast<TdbStringGridEx*>(target)) {
            grid->setdbListFieldsNames(b.dbListFieldsNames());
            grid->setdbGeneralTable(b.dbGeneralTable());
            grid->setdbSQL(sql);
            runGridSql(*grid);
            grid->setdbGetSqlStatement(sql);
        }
        b.setProperty("dbGetSqlStatement", sql);
        return true;
    }
    b.setProperty("dbGetSqlStatement", sql);
    observe(sql);
    // Without a result control the statement is run as text, and its success decides whether the
    // click goes on.
    return ExecSqlTextChecked(sql, &f, &b);
}

bool RecordActions::doShowForm(TdbButton& b, TAForm& f) {
    TAForm* target = formByName(b.dbFormName());
    if (!target)
        return true;
    // isExactly picks only grids of exactly that class. Save buttons go back to -1, so the form
    // opens for a new record.
    for (QWidget* w : formComponents(target)) {
        if (isExactly(w, "TdbStringGridEx")) {
            auto* grid = static_cast<TdbStringGridEx*>(w);
            if (grid->dbAutoExecute())
                grid->dbExecute();
        } else if (auto* save = qobject_cast<TdbButton*>(w);
                   save && save->dbActionType() == TActionDbType::adbSaveRecord) {
            save->setdbGeneralTableId(-1);
        }
    }
    target->setdbAction(QStringLiteral("ShowForm"));
    target->setCalledForm(&f);
    // A form that is already visible only receives its action and calling form; it is not shown
    // again.
    if (!target->isVisible())
        runModal(*target);
    return true;
}

bool RecordActions::doCloseForm(TdbButton&, TAForm& f) {
    // dbAction is set before close() so that code reacting to the close can read it.
    f.setdbAction(QStringLiteral("CloseForm"));
    f.close();
    return true;
}

// A grid is refreshed with its own SQL when it has one and does not search by itself, else
// with its search query.
static void refreshGrid(TdbStringGridEx& grid) {
    if (!grid.dbSQL().isEmpty() && !grid.dbAutoExecute())
        runGridSql(grid);
    else
        grid.dbExecute();
}

void RecordActions::refreshAfterChild(TAForm& f, const QString& table, TdbButton* parentSource) {
    // An empty table means nothing was written through the child form, so no grid is refreshed.
    if (table.isEmpty())
        return;
    for (QWidget* w : formComponents(&f)) {
        if (!isExactly(w, "TdbStringGridEx"))
            continue;
        auto* grid = static_cast<TdbStringGridEx*>(w);
        if (grid->dbGeneralTable() != table)
            continue;
        // Self-searching grids just re-run their search. Other grids first take the parent link
        // from the button that opened the child form.
        if (grid->dbAutoExecute()) {
            grid->dbExecute();
            continue;
        }
        if (parentSource) {
            grid->setdbParentTable(parentSource->dbParentTable());
            grid->setdbParentTableId(parentSource->dbParentTableId());
        }
        refreshGrid(*grid);
    }
}

bool RecordActions::StoreParentFirst(TdbButton& b, TAForm& f, bool forReport) {
    // The main form's record is never stored first.
    if (&f == TAForm::mainForm())
        return true;
    if (!forReport && (!b.dbParentTable().isEmpty() || b.dbFormName() == f.objectName()))
        return true;
    TdbButton* save = nullptr;
    for (TdbButton* candidate : formComponentsOf<TdbButton>(&f)) {
        if (candidate->dbActionType() == TActionDbType::adbSaveRecord) {
            save = candidate;
            break;
        }
    }
    // With no save button, or a record that is already stored (id other than -1), there is nothing
    // to store, and the click continues.
    if (!save || save->dbGeneralTableId() != -1)
        return true;
    QPointer<TdbButton> guard(save);
    // Turning off dbDoCloseForm keeps the form open while its record is saved.
    save->setdbDoCloseForm(false);
    // Remembering the last table and insert id lets the check below tell whether this save
    // inserted a row at all.
    const QString rememberedTable = LastSavedTable;
    const qint64 rememberedId = LastInsertId();
    LastSavedId = -1;
    OnButtonClick(save);
    // If the save button was deleted or LastSavedId stayed -1, the save stored nothing and the
    // click must stop.
    if (!guard || LastSavedId == -1)
        return false;
    // The engine's last insert id did not move: the save did not insert a row of its own.
    if (LastSavedId == rememberedId &&
        (rememberedTable == save->dbGeneralTable() || LastSavedTable.isEmpty()))
        return false;
    // FillForm2 points the form's buttons at the new id, so a following save updates that row
    // instead of inserting again.
    FillForm2(LastSavedId, &f, save->dbGeneralTable());
    if (forReport)
        b.setdbGeneralTableId(LastSavedId);
    return true;
}

} // namespace orv
