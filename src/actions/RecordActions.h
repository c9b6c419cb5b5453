// The record actions: one click handler shared by every button of every project form, and the
// record operations behind it (search, save, show, new, delete, SQL, show and close forms) plus
// the upkeep of dictionary combo boxes, grids and trees after a table changed.
//
// There is one instance per run, recordActions(). The main form wires every TdbButton's
// clicked() to OnButtonClick and every TdbComboBox's valueChanged() to OnComboChange
// (connectForm does both for one form). Everything runs on the user-interface thread inside the
// click; a nested click (a save triggered by a new-record button) re-enters OnButtonClick.
//
// The layer sits below the application, so what it needs from the main form and from later
// layers (the list of forms, modal display, balloon hints, reports, the spreadsheet export)
// reaches it through the hooks below. Hooks left empty fall back to plain behaviour that
// works headless: the forms of the process, a local modal event loop, no balloon.
//
// Record state: a form's save button holds the edited record's id in dbGeneralTableId (-1 for
// a record not yet stored); a form's Hint (the property "Hint", read with formHint()) names the
// table last written through it, which the action that opened the form reads to refresh its
// grids.
#pragma once

#include "actions/ReportRequest.h"
#include "query/SaveRecordBuilder.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <functional>

class QWidget;

namespace orv {

class Connection;
class TAForm;
class TdbButton;
class TdbComboBox;

class RecordActions {
public:
    // --- hooks (set by the application and by later layers) ---

    // Every project form, the main form first. Empty: every TAForm top-level widget.
    std::function<QList<TAForm*>()> forms;
    // The form named exactly `name`, or none. Empty: searched in forms().
    std::function<TAForm*(const QString& name)> findForm;
    // Shows `form` modally and returns when it has been closed. Empty: a local event loop that
    // ends when the form hides.
    std::function<void(TAForm& form)> showModal;
    // Points the "required field" balloon at a control (brings its tab sheet to front).
    std::function<void(QWidget* control, const QString& text)> showBalloonHint;
    // The output of adbReport and adbReportNoSQL, after the record was stored and the report's
    // rows were opened (ReportAction.cpp): load the template, prepare it and send it where
    // dbReportOpenIn says. False stops the click. Empty: the report layer is not there, and
    // the click says so.
    std::function<bool(const ReportRequest& request)> runReport;
    // adbGridToExcel; false stops the click.
    std::function<bool(TdbButton& button, TAForm& form)> exportGridToExcel;

    // Sees every statement the actions compose (save, delete, SQL button, show query, child
    // combo box lists) just before it runs: a trace for debugging and for tests.
    std::function<void(const QString& sql)> statementObserver;

    // --- process-wide record state ---

    // Id and table of the row most recently inserted by a save. A caller sets LastSavedId to -1
    // before it triggers a save and reads it afterwards.
    qint64 LastSavedId = -1;
    QString LastSavedTable;

    // --- wiring ---

    // Connects every TdbButton of `form` to OnButtonClick and every TdbComboBox to
    // OnComboChange. Call once per form after its controls exist.
    void connectForm(TAForm* form);

    // --- the click ---

    // The shared click handler: dbOnClick (with var Cancel), the action of dbActionType, then
    // dbOnAfterClick, then the reset of a save button's record id (unless dbDontResetID).
    void OnButtonClick(TdbButton* button);

    // --- show ---

    // Reads row `id` of the button's dbGeneralTable into the form named by its dbFormName,
    // points the form's buttons and child grids at it and shows it modally when hidden.
    // Returns the form's Hint after it closed (the table saved through it), empty when no form
    // was found or the query failed. `anotherConnection`: read through that MySQL connection.
    QString FillForm(qint64 id, TdbButton* button, const QString& generalTable,
                     Connection* anotherConnection = nullptr);
    // Shows record `id` of `table` in `form` (a temporary button on the main form asks).
    bool FillForm(TAForm* form, const QString& table, qint64 id);
    // Points the buttons of `form` at record `id` of `table` after it was stored elsewhere.
    void FillForm2(qint64 id, TAForm* form, const QString& table);
    // TAForm.ShowRecord: FillForm through a temporary button; refreshes the dictionaries of
    // the table returned. Returns that table.
    QString ShowRecord(TAForm* form, const QString& tableName, qint64 id,
                       Connection* anotherConnection = nullptr);

    // --- new record and required fields ---

    // TAForm.NewRecordPrepare: default values into every control of `form`, save buttons back
    // to insert with the given parent link.
    void NewRecordPrepare(TAForm* form, const QString& parentTable = {}, qint64 parentId = -1);
    // TAForm.CheckNotNull: false (after the balloon or message) when a required value is
    // missing in one of the named controls (all bound controls when `controls` is empty).
    bool CheckNotNull(TAForm* form, const QStringList& controls = {});

    // Stores the record of `form` (not the main form) through its first save button when it is
    // still new, without closing the form, and points the form's buttons at it (FillForm2), so
    // that a child record or a report can refer to its id. A new-record button skips this when
    // it has a parent table or targets its own form; a report button (`forReport`) also
    // receives the stored id. False when the save stored nothing: the click must stop.
    bool StoreParentFirst(TdbButton& button, TAForm& form, bool forReport);

    // --- dictionaries ---

    // After a change of `table`: re-queries its grids on visible forms, reloads its top-level
    // combo boxes and its trees; an empty name reloads every top-level combo box and tree.
    void FillDictionaries(const QString& tableName);
    // The change handler of every TdbComboBox: dbOnChange, then the child chain, then the
    // incremental-search button.
    void OnComboChange(TdbComboBox* combo);
    // Selects `id` in `combo` and walks up its dbParentCombo chain selecting the parents.
    void SetLinkedComboBoxValue(TdbComboBox* combo, qint64 id);

    // --- forms ---

    // The project form of that name (the findForm hook, else the known forms), nullptr if none.
    TAForm* formByName(const QString& name) const;
    // Shows `form` modally (the showModal hook, else a local event loop until it hides).
    void runModal(TAForm& form);

private:
    // Each returns false when the click must stop (no after-click procedure).
    bool doSearch(TdbButton& b, TAForm& f);
    bool doSql(TdbButton& b, TAForm& f);
    bool doShowForm(TdbButton& b, TAForm& f);
    bool doCloseForm(TdbButton& b, TAForm& f);
    bool doSave(TdbButton& b, TAForm& f);
    bool doShowRecord(TdbButton& b, TAForm& f);
    bool doNewRecord(TdbButton& b, TAForm& f);
    bool doDelete(TdbButton& b, TAForm& f);
    bool doReport(TdbButton& b, TAForm& f);
    void storeBeforeReport(TdbButton& b, TAForm& f);
    QString adbReportSelect(TdbButton& b, TAForm& f, bool* stop);
    QString adbReportNoSqlSelect(TdbButton& b, TAForm& f);

    QList<TAForm*> allForms() const;
    void refreshAfterChild(TAForm& f, const QString& table, TdbButton* parentSource);
    void loadChildCombo(TdbComboBox& child, qint64 parentId, const QString& keyColumn);
    void observe(const QString& sql) const {
        if (statementObserver)
            statementObserver(sql);
    }
};

// The process-wide instance.
RecordActions& recordActions();

// The table last written through `form` (its result channel); setFormHint writes it.
QString formHint(const QObject* form);
void setFormHint(QObject* form, const QString& table);

} // namespace orv
