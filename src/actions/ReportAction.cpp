// The report buttons (adbReportNoSQL, adbReport): store the form's record, compose the
// report's SELECT, run it into the shared result slot, check the template, and hand the rest
// (loading, preparing, the output) to the report layer through the runReport hook.
#include "actions/ControlAccess.h"
#include "actions/RecordActions.h"
#include "actions/SqlPlaceholders.h"
#include "controls/SearchControlReader.h"
#include "controls/TdbButton.h"
#include "controls/TdbCheckBox.h"
#include "controls/TdbComboBox.h"
#include "controls/TdbDateTimePicker.h"
#include "controls/TdbEdit.h"
#include "controls/TdbEditCount.h"
#include "controls/TdbMemo.h"
#include "controls/TdbMonthCalendar.h"
#include "controls/TdbStringGridEx.h"
#include "controls/TdbTreeView.h"
#include "core/AppState.h"
#include "core/Dialogs.h"
#include "core/FormatSettings.h"
#include "core/lang/Lang.h"
#include "core/rtl/RtlDateFormat.h"
#include "db/DatabaseSession.h"
#include "db/Dialect.h"
#include "db/SqlExecution.h"
#include "forms/TAForm.h"
#include "query/ReportQueryBuilder.h"

#include <QFileInfo>
#include <QLineEdit>
#include <QPointer>

namespace orv {

using vcl::TActionDbType;

namespace {

// The text a search control shows, as a report variable carries it; nullopt for controls that
// give no variable (result grids and classes that take no part in searches).
std::optional<QString> displayedValue(QWidget* w) {
    const FormatSettings& fs = formatSettings();
    if (auto* e = qobject_cast<TdbEdit*>(w))
        return e->text();
    if (auto* m = qobject_cast<TdbMemo*>(w)) {
        // A line break reads as one space: the variable is a one-line text.
        QString text = m->toPlainText();
        text.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
        text.replace(u'\r', u' ');
        text.replace(u'\n', u' ');
        return text;
    }
    if (auto* c = qobject_cast<TdbEditCount*>(w))
        return SqlEscape(c->text());
    if (auto* box = qobject_cast<TdbCheckBox*>(w)) {
        if (box->checkState() == Qt::Checked)
            return lang().Yes;
        if (box->checkState() == Qt::Unchecked)
            return lang().No;
        return QString();
    }
    if (auto* combo = qobject_cast<TdbComboBox*>(w))
        return combo->currentText();
    if (auto* tree = qobject_cast<TdbTreeView*>(w)) {
        const QModelIndex current = tree->currentIndex();
        if (!current.isValid() || !tree->model())
            return QString();
        return tree->model()->index(current.row(), 0).data(Qt::DisplayRole).toString();
    }
    if (auto* p = qobject_cast<TdbDateTimePicker*>(w)) {
        if (!p->checked())
            return QString();
        if (p->kind() != vcl::TDateTimeKind::dtkDate)
            return rtl::FormatDateTime(fs.LongTimeFormat, p->dateTimeValue(), fs);
        if (p->dbKind() == QLatin1String("dtkMonthYear"))
            return rtl::FormatDateTime(QStringLiteral("mmmm, yyyy"), p->dateTimeValue(), fs);
        return rtl::FormatDateTime(fs.ShortDateFormat, p->dateTimeValue(), fs);
    }
    if (auto* cal = qobject_cast<TdbMonthCalendar*>(w))
        return rtl::FormatDateTime(fs.ShortDateFormat, cal->dateValue(), fs);
    return std::nullopt;
}

// One variable per control named in dbListControls that shows a value, in list order.
QList<QPair<QString, QString>> controlVariables(TAForm& f, const QString& listControls) {
    QList<QPair<QString, QString>> out;
    for (const QString& raw : listControls.split(u',', Qt::SkipEmptyParts)) {
        QWidget* w = findComponent(&f, raw.trimmed());
        if (!w)
            continue;
        if (const std::optional<QString> shown = displayedValue(w))
            out.append({w->objectName(), reportVariableExpression(*shown)});
    }
    return out;
}

void showRejections(TAForm& f, const QList<SearchRejection>& rejections) {
    for (const SearchRejection& r : rejections) {
        showMessage(u'"' + r.value + QStringLiteral("\" ") + langText(r.textKey), lang().Error,
                    MsgIcon::Information, MbOk, &f);
        if (auto* edit = qobject_cast<QLineEdit*>(findComponent(&f, r.controlName)))
            edit->clear();
    }
}

} // namespace

// Saving the form's record first, so the report can refer to it. The save button's two
// switches are set for this one click and put back as they were afterwards, even when the save
// stopped early, so a later save by the user behaves as the form says.
void RecordActions::storeBeforeReport(TdbButton& b, TAForm& f) {
    if (&f == TAForm::mainForm())
        return;
    const bool noSql = b.dbActionType() == TActionDbType::adbReportNoSQL;
    TdbButton* save = nullptr;
    for (TdbButton* candidate : formComponentsOf<TdbButton>(&f)) {
        if (candidate->dbActionType() != TActionDbType::adbSaveRecord)
            continue;
        if (noSql &&
            candidate->dbGeneralTable().compare(b.dbGeneralTable(), Qt::CaseInsensitive) != 0)
            continue;
        save = candidate;
        break;
    }
    if (!save)
        return;
    QPointer<TdbButton> guard(save);
    const bool closeForm = save->dbDoCloseForm();
    const bool keepId = save->dbDontResetID();
    save->setdbDoCloseForm(false);
    save->setdbDontResetID(true);
    OnButtonClick(save);
    if (!guard)
        return;
    save->setdbDoCloseForm(closeForm);
    save->setdbDontResetID(keepId);
    const qint64 id = save->dbGeneralTableId();
    b.setdbGeneralTableId(id);
    FillForm2(id, &f, save->dbGeneralTable());
}

// adbReport: the result control's record, then dbSQL with "$id" and the "{Control}"
// placeholders filled in one pass. `stop` is set when the click must end (no record chosen).
QString RecordActions::adbReportSelect(TdbButton& b, TAForm& f, bool* stop) {
    if (!b.dbResultControl().isEmpty()) {
        QWidget* control = findComponent(&f, b.dbResultControl());
        qint64 id = -1;
        bool empty = false;
        bool known = true;
        if (auto* grid = qobject_cast<TdbStringGridEx*>(control)) {
            empty = grid->rowCount() == 0;
            id = qobject_cast<TdbTreeView*>(control) ? treeItemId(control) : grid->dbItemID();
        } else if (auto* combo = qobject_cast<TdbComboBox*>(control)) {
            id = combo->dbItemID();
        } else {
            known = false; // nothing to read a record from: the button's own id stands
        }
        if (known) {
            if (empty || id == -1) {
                showMessage(lang().Please_select_record_in_grid, empty ? lang().Info : lang().Error,
                            MsgIcon::Information, MbOk, &f);
                *stop = true;
                return {};
            }
            b.setdbGeneralTableId(id);
        }
    }
    const ReportPlaceholders placeholders = reportPlaceholderValues(&f);
    if (!placeholders.notNumbers.isEmpty()) {
        // Only placeholders the text uses matter: a number edit elsewhere on the form does not.
        for (const auto& [name, text] : placeholders.notNumbers) {
            if (!b.dbSQL().contains(u'{' + name + u'}', Qt::CaseInsensitive))
                continue;
            showMessage(u'"' + text + QStringLiteral("\" ") + lang().Not_a_number, lang().Error,
                        MsgIcon::Information, MbOk, &f);
            *stop = true;
            return {};
        }
    }
    const qint64 id = b.dbGeneralTableId();
    return fillPlaceholders(b.dbSQL(), placeholders.values,
                            id != -1 ? std::optional<qint64>(id) : std::nullopt);
}

// adbReportNoSQL: the button's columns, joins and the search controls' conditions.
QString RecordActions::adbReportNoSqlSelect(TdbButton& b, TAForm& f) {
    ReportQueryRequest r;
    r.generalTable = b.dbGeneralTable();
    r.listFields = b.dbListFields();
    r.sortField = b.dbSortField();
    r.sortAscending = b.dbSortAsc();
    r.customOrderBy = b.dbCustomOrderBy();
    r.filter = b.dbFilter();
    r.generalTableId = b.dbGeneralTableId();
    r.parentTable = b.dbParentTable();
    r.controls = describeSearchControls(&f, b.dbListControls());
    r.yesText = lang().Yes;
    r.noText = lang().No;
    const ReportQueryStatement s = buildReportQuery(r, SqlDialect::current(), formatSettings());
    showRejections(f, s.rejections);
    for (const NormalisedDate& n : s.normalisedDates)
        applyNormalisedDate(&f, n);
    return s.sql;
}

bool RecordActions::doReport(TdbButton& b, TAForm& f) {
    QPointer<TdbButton> guard(&b);
    const bool noSql = b.dbActionType() == TActionDbType::adbReportNoSQL;
    storeBeforeReport(b, f);
    if (!guard)
        return false;

    bool stop = false;
    const QString sql = noSql ? adbReportNoSqlSelect(b, f) : adbReportSelect(b, f, &stop);
    if (stop)
        return false;
    ReportRequest request;
    request.button = &b;
    request.form = &f;
    request.noSql = noSql;
    request.target = b.dbReportOpenIn();
    if (!sql.isEmpty()) {
        b.setProperty("dbGetSqlStatement", sql);
        observe(sql);
        DatabaseSession& session = databaseSession();
        session.sharedResult(DbEngine::Sqlite).reset();
        session.sharedResult(DbEngine::MySql).reset();
        if (!OpenSharedQuery(sql, &f, &b))
            return false;
        request.dataOpened = true;
    }
    if (noSql)
        request.variables = controlVariables(f, b.dbListControls());
    if (!b.dbReportFile().isEmpty()) {
        QString file = b.dbReportFile();
        file.replace(u'\\', u'/');
        request.templatePath = appState().ProjectFolder + QStringLiteral("Report/") + file;
        if (!QFileInfo::exists(request.templatePath)) {
            showMessage(lang().Report_file_not_found + QStringLiteral(":\r") + request.templatePath,
                        lang().Error, MsgIcon::Information, MbOk, &f);
            return true;
        }
    }
    if (!runReport) {
        showMessage(QStringLiteral("Reports are not available in this program."), lang().Error,
                    MsgIcon::Information, MbOk, &f);
        return false;
    }
    return runReport(request);
}

} // namespace orv
