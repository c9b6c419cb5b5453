/*
 * Turns a report request into output. runReportRequest and previewTemplate load a template and
 * replace the session's variables and print settings; produce then prepares the report and sends
 * it to preview, printer, PDF, another export format or the designer. Every step that needs a
 * window goes through the hooks of reportOutputUi. These start as the windowed defaults in this
 * file; useHeadlessReportOutputs swaps them for versions that only prepare, write and log. The
 * session carries rows, variables, current template and print settings between calls.
 */
#include "reports/preview/ReportOutput.h"

#include "forms/TAForm.h"

#include "controls/TdbButton.h"
#include "controls/pictures/DesktopLauncher.h"
#include "core/AppState.h"
#include "core/Dialogs.h"
#include "core/lang/Lang.h"
#include "reports/model/ReportReader.h"
#include "reports/output/PdfExport.h"
#include "reports/preview/ReportExportTargets.h"
#include "reports/preview/ReportPreview.h"
#include "reports/preview/ReportPrinting.h"
#include "reports/preview/TemplateList.h"
#include "reports/run/ReportSession.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QPrinter>
#include <QProgressDialog>

namespace orv::reports {

using vcl::TReportOpenIn;

namespace {

// ----------------------------------------------------------------- the windowed defaults

PrepareResult windowedPreview(const QString& title, const Report& report, ReportDataProvider& data,
                              PrepareOptions options, QWidget* owner) {
    ReportPreview preview(title, owner);
    preview.setWindowModality(Qt::ApplicationModal);
    PrepareResult result = preview.prepare(report, data, std::move(options));
    // A failure that is not a cancel returns at once so the caller can show the error. exec runs
    // only if the window is still visible after preparing, so a window closed meanwhile is not
    // reopened.
    if (!result.ok && !result.cancelled)
        return result; // the caller says why; the window closes
    if (preview.isVisible())
        preview.exec();
    return result;
}

PrepareResult windowedPrepare(const QString& title, const Report& report, ReportDataProvider& data,
                              PrepareOptions options, QWidget* owner) {
    // A range of 0 to 0 makes the progress dialog a busy indicator, since the page total is
    // unknown while preparing.
    QProgressDialog progress(QObject::tr("Preparing %1...").arg(title), QObject::tr("Cancel"), 0, 0,
                             owner);
    progress.setWindowTitle(title);
    progress.setWindowModality(Qt::ApplicationModal);
    progress.setMinimumDuration(400);
    QElapsedTimer since;
    since.start();
    // The engine calls this as pages become ready, throttled to one update per 60 ms. The label
    // tells the first pass from the final one, setValue lets the dialog appear after its 400 ms
    // minimum duration, and the return value lets Cancel stop preparing.
    options.pagesReady = [&](const PreparedReport&, int pages, bool final) {
        if (since.elapsed() >= 60) {
            progress.setLabelText(
                final ? QObject::tr("Preparing %1: page %2").arg(title).arg(pages)
                      : QObject::tr("Preparing %1 (first pass): page %2").arg(title).arg(pages));
            progress.setValue(0);
            QApplication::processEvents();
            since.restart();
        }
        return !progress.wasCanceled();
    };
    return prepareReport(report, data, options);
}

bool windowedWritePdf(const PreparedReport& pages, const QString& path, PdfOptions options,
                      QWidget* owner, QString* error) {
    const int count = int(pages.pages.size());
    QProgressDialog progress(QObject::tr("Writing %1...").arg(QFileInfo(path).fileName()),
                             QObject::tr("Cancel"), 0, count, owner);
    progress.setWindowTitle(QObject::tr("Export to PDF"));
    progress.setWindowModality(Qt::ApplicationModal);
    progress.setMinimumDuration(400);
    QElapsedTimer since;
    since.start();
    // Uses the same throttled progress as writeExportWithProgress. An empty error after Cancel
    // tells exportPdfAndOpen that the user stopped it.
    options.progress = [&](int page, int) {
        if (since.elapsed() >= 60) {
            progress.setValue(page); // shows the window once the export takes a while
            QApplication::processEvents();
            since.restart();
        }
        return !progress.wasCanceled();
    };
    const bool written = exportPdf(pages, path, options, error);
    if (!written && progress.wasCanceled() && error)
        error->clear(); // the user stopped it: nothing to report
    return written;
}

void windowedTemplateList(const QString& folder, const QString& note, QWidget* owner) {
    // Choosing a template in the list previews it through previewTemplate, with the same owner.
    TemplateList list(
        folder, note, [owner](const QString& path) { previewTemplate(path, owner); }, owner);
    list.setWindowModality(Qt::ApplicationModal);
    list.exec();
}

void logLine(std::FILE* log, const QString& text) {
    // Each line is flushed at once, so the log holds everything up to the last call even if the
    // process ends abruptly.
    const QByteArray bytes = (text + u'\n').toUtf8();
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), log);
    std::fflush(log);
}

// ----------------------------------------------------------------- one run

QString problemsText(const QList<ReportProblem>& problems, const QString& file, bool errorsOnly) {
    QStringList lines;
    // With errorsOnly only error entries are listed; loadTemplate passes false and so lists
    // warnings too.
    for (const ReportProblem& p : problems)
        if (!errorsOnly || p.isError)
            lines << p.toString(file);
    // At most 15 lines are shown: 20 problems give 15 lines plus "... and 5 more".
    const int shown = 15;
    QString text = QStringList(lines.mid(0, shown)).join(u'\n');
    if (lines.size() > shown)
        text += QStringLiteral("\n... and %1 more").arg(lines.size() - shown);
    return text;
}

// Loads a template; shows why it cannot be used and gives nullptr.
std::shared_ptr<Report> loadTemplate(const QString& path, QWidget* owner) {
    ReadResult read = readReportFile(path);
    // The template is refused when reading stopped early or any problem is an error; warnings
    // alone do not stop it.
    bool failed = !read.complete;
    for (const ReportProblem& p : read.problems)
        failed = failed || p.isError;
    if (failed) {
        showMessage(QObject::tr("The report template cannot be read:\n") +
                        problemsText(read.problems, path, false),
                    lang().Error, MsgIcon::Error, MbOk, owner);
        return nullptr;
    }
    // The report is moved into a shared pointer so the session can keep it as current while
    // produce uses it.
    return std::shared_ptr<Report>(std::move(read.report));
}

void showPrepareError(const PrepareResult& r, const QString& path, QWidget* owner) {
    QString text = QObject::tr("The report %1 could not be prepared: %2")
                       .arg(QFileInfo(path).fileName(), r.error);
    const QString details = problemsText(r.problems, path, true);
    if (!details.isEmpty())
        text += QStringLiteral("\n\n") + details;
    showMessage(text, lang().Error, MsgIcon::Error, MbOk, owner);
}

QString titleOf(const QString& path) {
    // completeBaseName keeps inner dots: "sales.q1.rpt" gives "sales.q1".
    return QFileInfo(path).completeBaseName();
}

// produce calls this only for the export targets; any other value maps to Pdf.
ExportFormat targetFormat(TReportOpenIn target) {
    switch (target) {
    case TReportOpenIn::rpoExcel:
        return ExportFormat::Xlsx;
    case TReportOpenIn::rpoWord:
        return ExportFormat::Rtf;
    case TReportOpenIn::rpoHTML:
        return ExportFormat::Html;
    case TReportOpenIn::rpoODT:
        return ExportFormat::Odt;
    case TReportOpenIn::rpoODS:
        return ExportFormat::Ods;
    case TReportOpenIn::rpoJPEG:
        return ExportFormat::Jpeg;
    case TReportOpenIn::rpoTIFF:
        return ExportFormat::Tiff;
    default:
        return ExportFormat::Pdf;
    }
}

void print(const PreparedReport& pages, const QString& title, const PrintSettings& settings,
           bool showDialog, QWidget* owner) {
    PrintJob job;
    job.title = title;
    job.printerName = settings.printer;
    job.copies = settings.copies;
    job.showDialog = showDialog;
    job.owner = owner;
    const PrintOutcome out = printReport(pages, job);
    // An error returns here, leaving the session's print settings untouched.
    if (!out.error.isEmpty()) {
        showMessage(out.error, QObject::tr("Print"), MsgIcon::Error, MbOk, owner);
        return;
    }
    // A print dialog's choice becomes the report's print options (a later quick print uses it).
    if (out.printed && showDialog) {
        reportSession().print.printer = out.printerName;
        reportSession().print.copies = out.copies;
    }
}

bool exportPdfAndOpen(const PreparedReport& pages, const QString& title, QWidget* owner) {
    QString error;
    const QString path = newExportFile(QStringLiteral(".pdf"), &error);
    PdfOptions options;
    options.title = title;
    // Follows the same cancel rule as exportToTemporaryAndOpen: with a path, an empty error means
    // the user stopped the write.
    if (path.isEmpty() || !reportOutputUi().writePdf(pages, path, options, owner, &error)) {
        if (!path.isEmpty() && error.isEmpty())
            return false; // stopped by the user
        showMessage(QObject::tr("The PDF file could not be written: %1").arg(error), lang().Error,
                    MsgIcon::Error, MbOk, owner);
        return false;
    }
    if (desktopLauncher().openPath && !desktopLauncher().openPath(path))
        showMessage(QObject::tr("The file %1 was written, but no program opened it.").arg(path),
                    lang().Info, MsgIcon::Information, MbOk, owner);
    return true;
}

QString reportFolder() {
    // ProjectFolder is concatenated as it stands, so it needs a trailing separator for the folder
    // to lie inside it.
    return appState().ProjectFolder + QStringLiteral("Report");
}

// Sends a loaded template to `target`.
void produce(const std::shared_ptr<Report>& report, const QString& path, TReportOpenIn target,
             bool noSql, QWidget* owner) {
    ReportSession& session = reportSession();
    // The provider wraps the session's rows and lives only for this call, so every hook has to be
    // done with it before returning.
    SessionDataProvider data(session.data());
    const QString title = titleOf(path);
    ReportOutputUi& ui = reportOutputUi();
    switch (target) {
    case TReportOpenIn::rpoPreview: {
        const PrepareResult r = ui.preview(title, *report, data, session.prepareOptions(), owner);
        // A cancelled preview shows nothing; other failures are reported here.
        if (!r.ok && !r.cancelled)
            showPrepareError(r, path, owner);
        return;
    }
    case TReportOpenIn::rpoPrint:
    case TReportOpenIn::rpoPrintQuick:
    case TReportOpenIn::rpoPDF: {
        const PrepareResult r = ui.prepare(title, *report, data, session.prepareOptions(), owner);
        if (!r.ok) {
            if (!r.cancelled)
                showPrepareError(r, path, owner);
            return;
        }
        if (target == TReportOpenIn::rpoPDF) {
            // PDF goes to a temporary file that is then opened, like the other export formats.
            exportPdfAndOpen(*r.report, title, owner);
        } else if (target == TReportOpenIn::rpoPrint) {
            // A search-control report always asks; the other keeps its template's setting.
            print(*r.report, title, session.print, noSql || session.print.showDialog, owner);
        } else {
            // Quick print never shows a dialog. The remembered printer and copies, when present,
            // override the template's settings for this print only; session.print is not changed.
            PrintSettings quick = session.print;
            if (session.rememberedPrinter)
                quick.printer = *session.rememberedPrinter;
            if (session.rememberedCopies)
                quick.copies = *session.rememberedCopies;
            print(*r.report, title, quick, false, owner);
        }
        return;
    }
    case TReportOpenIn::rpoExcel:
    case TReportOpenIn::rpoWord:
    case TReportOpenIn::rpoHTML:
    case TReportOpenIn::rpoODT:
    case TReportOpenIn::rpoODS:
    case TReportOpenIn::rpoJPEG:
    case TReportOpenIn::rpoTIFF: {
        const PrepareResult r = ui.prepare(title, *report, data, session.prepareOptions(), owner);
        if (!r.ok) {
            if (!r.cancelled)
                showPrepareError(r, path, owner);
            return;
        }
        const ExportFormat format = targetFormat(target);
        // JPEG and TIFF ask for the destination and use default options; the other formats go to a
        // temporary file that is opened.
        if (format == ExportFormat::Jpeg || format == ExportFormat::Tiff)
            exportToChosenFile(*r.report, format, title, {}, owner);
        else
            exportToTemporaryAndOpen(*r.report, format, title, owner);
        return;
    }
    case TReportOpenIn::rpoDesigner:
        // This case is reached only when a designer hook exists; otherwise runReportRequest sends
        // rpoDesigner to the template list.
        ui.designer(report.get(), path, reportFolder(), owner);
        return;
    }
}

} // namespace

ReportOutputUi& reportOutputUi() {
    // The hook set is built once, on first use. The braces fill the leading members in declaration
    // order, and writeExport is set separately. designer is not set here, and callers fall back to
    // the template list while it is empty.
    static ReportOutputUi ui = [] {
        ReportOutputUi u{windowedPreview, windowedPrepare, windowedTemplateList, windowedWritePdf};
        u.writeExport = writeExportWithProgress;
        return u;
    }();
    return ui;
}

// Replaces the hooks with versions that need no window, so reports can run unattended. The hooks
// keep the log pointer, so the file has to stay open as long as they may run.
void useHeadlessReportOutputs(std::FILE* log) {
    ReportOutputUi& ui = reportOutputUi();
    ui.preview = [log](const QString& title, const Report& report, ReportDataProvider& data,
                       PrepareOptions options, QWidget*) {
        // Prepares without showing anything. A successful run logs its page count; a failed one is
        // returned for the caller to report.
        PrepareResult r = prepareReport(report, data, options);
        if (r.ok)
            logLine(
                log,
                QStringLiteral("[preview] %1: %2 page(s)").arg(title).arg(r.report->pages.size()));
        return r;
    };
    ui.prepare = [](const QString&, const Report& report, ReportDataProvider& data,
                    PrepareOptions options,
                    QWidget*) { return prepareReport(report, data, options); };
    ui.templateList = [log](const QString& folder, const QString& note, QWidget*) {
        logLine(log, QStringLiteral("[templates] %1: %2")
                         .arg(note, reportTemplates(folder).join(QStringLiteral(", "))));
    };
    // Headless runs always have a designer hook, so runReportRequest and openReportDesigner call
    // it instead of listing templates.
    ui.designer = [log](const Report*, const QString& path, const QString&, QWidget*) {
        logLine(log, QStringLiteral("[designer] %1")
                         .arg(path.isEmpty() ? QStringLiteral("(new report)")
                                             : QFileInfo(path).fileName()));
    };
    ui.writePdf = [](const PreparedReport& pages, const QString& path, PdfOptions options, QWidget*,
                     QString* error) { return exportPdf(pages, path, options, error); };
    ui.writeExport = [](const PreparedReport& pages, ExportFormat format, const QString& path,
                        ExportOptions options, QWidget*, QString* error, QStringList* written) {
        return exportReport(pages, format, path, options, error, written);
    };
    // The print dialog hook accepts at once, so printing goes ahead with the printer as
    // configured; it logs the document name and page count.
    printUi().dialog = [log](QPrinter& printer, int pages, QWidget*) {
        logLine(log, QStringLiteral("[print] %1: %2 page(s)").arg(printer.docName()).arg(pages));
        return true;
    };
}

QString designerNotAvailableText() {
    return QObject::tr("The report designer is not available yet. Choose a template to open it "
                       "in the preview.");
}

bool runReportRequest(const ReportRequest& request) {
    ReportSession& session = reportSession();
    QWidget* owner = request.form;
    if (request.dataOpened) {
        QString error;
        // With dataOpened the rows come from a shared result first; if that fails, nothing else
        // runs.
        if (!session.takeSharedResult(&error)) {
            showMessage(QObject::tr("The rows of the report could not be read: %1").arg(error),
                        lang().Error, MsgIcon::Error, MbOk, owner);
            return false;
        }
    }
    // This is called before session.print is replaced by the template's settings below.
    session.rememberPrintSettings();
    if (request.noSql)
        session.setControlVariables(request.variables);
    if (request.templatePath.isEmpty()) {
        // No template: the designer starts an empty report over these rows and variables.
        if (reportOutputUi().designer)
            reportOutputUi().designer(nullptr, QString(), reportFolder(), owner);
        else
            reportOutputUi().templateList(reportFolder(), designerNotAvailableText(), owner);
        return true;
    }
    // Without a designer hook, asking for the designer shows the template list with a note instead
    // of failing.
    if (request.target == TReportOpenIn::rpoDesigner && !reportOutputUi().designer) {
        reportOutputUi().templateList(reportFolder(), designerNotAvailableText(), owner);
        return true;
    }
    std::shared_ptr<Report> report = loadTemplate(request.templatePath, owner);
    if (!report)
        return false;
    // A search-control report sets its own variables over the template's.
    if (request.noSql)
        report->variables = session.variables();
    // The template's print settings become the session's, and the session keeps the report and its
    // path for openReportDesigner.
    session.print = templatePrintSettings(*report);
    session.current = report;
    session.currentPath = request.templatePath;
    produce(report, request.templatePath, request.target, request.noSql, owner);
    return true;
}

void openReportDesigner(QWidget* owner) {
    ReportOutputUi& ui = reportOutputUi();
    if (!ui.designer) {
        ui.templateList(reportFolder(), designerNotAvailableText(), owner);
        return;
    }
    const ReportSession& session = reportSession();
    // The current path is passed only together with a current report, so the designer never gets a
    // path without its report.
    ui.designer(session.current.get(), session.current ? session.currentPath : QString(),
                reportFolder(), owner);
}

bool previewTemplate(const QString& path, QWidget* owner) {
    ReportSession& session = reportSession();
    session.rememberPrintSettings();
    std::shared_ptr<Report> report = loadTemplate(path, owner);
    if (!report)
        return false;
    // Unlike runReportRequest, the session variables replace the template's whenever any are set,
    // not only for a search-control request.
    if (!session.variables().isEmpty())
        report->variables = session.variables();
    session.print = templatePrintSettings(*report);
    session.current = report;
    session.currentPath = path;
    SessionDataProvider data(session.data());
    const PrepareResult r =
        reportOutputUi().preview(titleOf(path), *report, data, session.prepareOptions(), owner);
    // A cancelled preview still returns true.
    if (!r.ok && !r.cancelled) {
        showPrepareError(r, path, owner);
        return false;
    }
    return true;
}

} // namespace orv::reports
