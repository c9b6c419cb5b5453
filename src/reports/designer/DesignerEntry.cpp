/*
 * Opens the designer as an application-modal window on a copy of the given report, or on a new
 * report built from the session's variables. The window is given the field names of the session's
 * data and a preview callback. The preview runs the template over the session's data and variables
 * and shows preparation errors in a message. After the window closes, a report that has a file and
 * no unsaved changes replaces the session's current report. installReportDesigner() puts
 * openReportDesigner into reportOutputUi().designer.
 */
#include "reports/designer/DesignerEntry.h"

#include "reports/designer/DesignerWindow.h"
#include "reports/designer/ModelEdit.h"

#include "core/Dialogs.h"
#include "core/lang/Lang.h"
#include "reports/preview/ReportOutput.h"
#include "reports/run/ReportSession.h"

namespace orv::reports {

namespace {

// The cast holds only because cloning a Report yields a Report.
std::unique_ptr<Report> copyOf(const Report& report) {
    std::unique_ptr<ReportObject> copy = report.clone();
    return std::unique_ptr<Report>(static_cast<Report*>(copy.release()));
}

// The designer's preview: the template over the session's rows and variables.
void previewFromDesigner(const Report& report, const QString& title, QWidget* owner) {
    ReportSession& session = reportSession();
    // The preview works on a copy, so the session's variables can be put in without touching the
    // template being edited.
    std::unique_ptr<Report> copy = copyOf(report);
    // The session's variables replace the template's own only when the session has any.
    if (!session.variables().isEmpty())
        copy->variables = session.variables();
    SessionDataProvider data(session.data());
    const PrepareResult r =
        reportOutputUi().preview(title, *copy, data, session.prepareOptions(), owner);
    // A cancelled preparation shows nothing. A failed one shows the error and then the error
    // problems, adding lines only while the text has fewer than 15 line breaks.
    if (!r.ok && !r.cancelled) {
        QString text = QObject::tr("The report could not be prepared: %1").arg(r.error);
        for (const ReportProblem& p : r.problems)
            if (p.isError && text.count(u'\n') < 15)
                text += u'\n' + p.toString();
        showMessage(text, lang().Error, MsgIcon::Error, MbOk, owner);
    }
}

} // namespace

void openReportDesigner(const Report* report, const QString& path, const QString& folder,
                        QWidget* owner) {
    ReportSession& session = reportSession();
    design::DesignerSetup setup;
    setup.folder = folder;
    if (session.data())
        setup.fields = session.data()->fieldNames();
    setup.preview = previewFromDesigner;
    std::unique_ptr<Report> edited;
    if (report) {
        edited = copyOf(*report);
    } else {
        edited = design::newReport(session.variables());
    }
    // A null report opens with an empty path, so the new template has no file until it is saved.
    design::DesignerWindow window(std::move(edited), report ? path : QString(), setup, owner);
    window.setWindowModality(Qt::ApplicationModal);
    window.exec();
    // What was saved last is the report the menu opens next time.
    design::DesignerDocument& doc = window.document();
    // Closing with unsaved changes, or without ever saving, leaves the session's current report as
    // it was.
    if (!doc.path().isEmpty() && !doc.isModified()) {
        session.current = std::shared_ptr<Report>(copyOf(doc.report()));
        session.currentPath = doc.path();
    }
}

void installReportDesigner() {
    reportOutputUi().designer = [](const Report* report, const QString& path, const QString& folder,
                                   QWidget* owner) {
        openReportDesigner(report, path, folder, owner);
    };
}

} // namespace orv::reports
