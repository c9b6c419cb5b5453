// The outputs of a report run: what happens after a report button composed its data (the
// runReport hook of the record actions), the Report designer menu, and previewing a template
// from the template list.
//
// Targets of dbReportOpenIn: rpoPreview opens the preview window; rpoPrint prepares and prints
// (with the print dialog); rpoPrintQuick prints without asking, on the printer and with the
// copies remembered from the report loaded before; rpoPDF writes a new file tmpXXXXXX.pdf in
// the temporary folder and opens it with the desktop's program (desktopLauncher().openPath,
// which --unattended replaces by a line "[open] PATH" on standard error); rpoExcel (an .xlsx
// workbook), rpoWord (RTF), rpoHTML, rpoODT and rpoODS likewise with their extensions; rpoJPEG
// and rpoTIFF ask for the file (ReportExportTargets.h). rpoDesigner opens the loaded template in
// the report designer, a button without a template an empty report there (with the data set
// Report and the variables); without a designer installed the template list stands in.
#pragma once

#include "actions/ReportRequest.h"
#include "reports/engine/ReportEngine.h"
#include "reports/export/ReportExport.h"
#include "reports/output/PdfExport.h"

#include <QString>

#include <cstdio>
#include <functional>

class QWidget;

namespace orv::reports {

// How the outputs meet the user. The defaults are windows; useHeadlessReportOutputs() replaces
// them for --unattended runs, tests replace them with recorders.
struct ReportOutputUi {
    using Prepare = std::function<PrepareResult(const QString& title, const Report& report,
                                                ReportDataProvider& data, PrepareOptions options,
                                                QWidget* owner)>;
    // Prepares the report into the preview window and returns when the window is closed.
    Prepare preview;
    // Prepares the report for printing or export, with a progress window and Cancel.
    Prepare prepare;
    // The list of the templates in `folder` (the report designer's stand-in): `note` says why
    // it is shown; the user may open one in the preview.
    std::function<void(const QString& folder, const QString& note, QWidget* owner)> templateList;
    // Writes prepared pages to a PDF file, with a progress window and Cancel when it takes
    // noticeable time. False with `error` set when it failed or was stopped.
    std::function<bool(const PreparedReport& pages, const QString& path, PdfOptions options,
                       QWidget* owner, QString* error)>
        writePdf;
    // Opens the report designer modally on `report` read from `path` (a copy is edited), or on
    // an empty report with the data set Report and the session's variables when `report` is
    // null; `folder` is where Open and Save As start. Empty: the template list stands in. The
    // application installs the designer (reports/designer/DesignerEntry.h).
    std::function<void(const Report* report, const QString& path, const QString& folder,
                       QWidget* owner)>
        designer;
    // Writes prepared pages in another format (the same way); `written` gets the files.
    std::function<bool(const PreparedReport& pages, ExportFormat format, const QString& path,
                       ExportOptions options, QWidget* owner, QString* error, QStringList* written)>
        writeExport;
};
ReportOutputUi& reportOutputUi();

// Headless outputs: the preview prepares and writes "[preview] TITLE: N page(s)" to `log`, the
// print dialog is answered with Print after "[print] TITLE: N page(s)", the template list
// writes "[templates] NOTE: a.fr3, b.fr3", the designer "[designer] FILE" ("(new report)"
// without one). Nothing waits for a user.
void useHeadlessReportOutputs(std::FILE* log = stderr);

// The runReport hook: loads the template of `request`, restores and sets the variables of a
// search-control report, prepares it and sends it to its target. False stops the click (the
// rows or the template could not be read).
bool runReportRequest(const ReportRequest& request);

// The Report designer menu: the designer on the current report (the one loaded last, else an
// empty one) over the rows of the last report.
void openReportDesigner(QWidget* owner);

// Loads the template at `path` and shows it in the preview over the rows of the last report
// (the kept variables included). Problems are shown to the user; false when it could not be
// loaded or prepared.
bool previewTemplate(const QString& path, QWidget* owner);

// The text of the template list when it stands in for the report designer.
QString designerNotAvailableText();

} // namespace orv::reports
