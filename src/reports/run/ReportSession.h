// The report state of one run of the runtime, shared by every report button and the Report
// designer menu: the data set "Report" (the rows of the last report query, kept until the
// next one), the variables that search-control reports accumulate, the print options of the
// report last loaded and the printer and copies remembered from them, and the hooks the
// application installs (the project script's frxReportBeforePrint).
//
// One instance per process, reportSession(); used on the user-interface thread only.
#pragma once

#include "reports/engine/ReportEngine.h"

#include <QList>
#include <QPair>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace orv::reports {

// The print options a report component carries (from its template, changed by a print dialog).
struct PrintSettings {
    QString printer = QStringLiteral("Default");
    int copies = 1;
    bool showDialog = true;
};

// The print options a template stores (PrintOptions.Printer, .Copies, .ShowDialog).
PrintSettings templatePrintSettings(const Report& report);

class ReportSession {
public:
    // The data set "Report"; nullptr before the first report query.
    MemoryDataSet* data() const { return data_.get(); }
    void setData(std::unique_ptr<MemoryDataSet> data) { data_ = std::move(data); }
    // Reads the shared result slot of the engine in use into data() and frees the slot (so no
    // cursor stays open on the connection). False with the reason when reading failed; data()
    // is then empty.
    bool takeSharedResult(QString* error);

    // Variables of adbReportNoSQL: the kept ones, the category " Components", then one per
    // control (a control's variable replaces the one of the same name from an earlier run).
    void setControlVariables(const QList<QPair<QString, QString>>& controls);
    const QList<ReportVariable>& variables() const { return variables_; }

    // The print options of the report component: replaced by a loaded template's, changed by
    // the print dialog.
    PrintSettings print;
    // Remembered before a template is loaded: the printer (when not empty or "Default") and the
    // number of copies (when not 1) of the report loaded before; a quick print uses them.
    std::optional<QString> rememberedPrinter;
    std::optional<int> rememberedCopies;
    void rememberPrintSettings();

    // The template loaded last (the Report designer menu works on it) and its file.
    std::shared_ptr<Report> current;
    QString currentPath;

    // Called with each object before it is printed: the project script's frxReportBeforePrint.
    std::function<void(ReportObject& object)> beforePrint;
    // Draws the charts of reports (the application sets Qt Charts' renderChart).
    ChartRenderer chartRenderer;

    // Options for preparing a report of this run: the active connection for SQLExecute, the
    // regional formats, the before-print hook.
    PrepareOptions prepareOptions() const;

private:
    std::unique_ptr<MemoryDataSet> data_;
    QList<ReportVariable> variables_;
};

ReportSession& reportSession();

// A provider that serves the session's data set "Report" (not owned).
class SessionDataProvider : public ReportDataProvider {
public:
    explicit SessionDataProvider(ReportDataSet* report) : report_(report) {}
    ReportDataSet* dataSet(const QString& name) override;

private:
    ReportDataSet* report_;
};

// A new empty file in the user's temporary folder whose name starts with "tmp" and ends with
// `extension` (".pdf"), created for this user only. Empty with `error` set when it cannot be
// created. The file is left in place for the program that opens it.
QString newExportFile(const QString& extension, QString* error);

} // namespace orv::reports
