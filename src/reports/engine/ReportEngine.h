// The report engine's public face: prepare a template against data into pages of drawing
// commands (PreparedReport), which the outputs (PDF, preview, printing) then draw.
//
//   SimpleDataProvider data;  data.add(std::move(reportDataSet));
//   PrepareOptions opt;  opt.progress = [](int pages) { ...; return true; };
//   PrepareResult r = prepareReport(*template, data, opt);
//   if (r.ok) exportPdf(*r.report, "out.pdf");
//
// Preparation runs on the calling thread; `progress` is called after every finished page
// (false from it, or `cancel` set, stops the run with cancelled = true).
#pragma once

#include "core/FormatSettings.h"
#include "reports/engine/PreparedReport.h"
#include "reports/engine/ReportData.h"
#include "reports/engine/draw/ChartData.h"
#include "reports/model/ReportModel.h"
#include "reports/model/ReportReader.h"

#include <QHash>

#include <atomic>
#include <functional>
#include <memory>

namespace orv {
class Connection;
}

namespace orv::reports {

struct PrepareOptions {
    FormatSettings format = formatSettings();
    // Report variables set by the host: name -> expression text ('O''Hara' for a text).
    // They override the template's own values of the same name.
    QList<QPair<QString, QString>> variables;
    // The connection SQLExecute runs on; nullptr: SQLExecute gives an empty value.
    Connection* connection = nullptr;
    std::function<bool(int preparedPages)> progress;
    // Called after every finished page of every pass with the pages made so far (a two-pass
    // report starts again from page 1 in its final pass; `sofar` is then a new object). The
    // pages stay valid until the next call or the end of preparation. False stops the run
    // like `cancel`. Lets a preview show the first pages while the rest is prepared.
    std::function<bool(const PreparedReport& sofar, int finishedPages, bool finalPass)> pagesReady;
    const std::atomic<bool>* cancel = nullptr;
    // Called with each object before it is printed (the runtime routes it to the project
    // script's frxReportBeforePrint).
    std::function<void(ReportObject& object)> beforePrint;
    double startDateTime = 0; // 0: now
    // Draws charts (reports/charts: renderChart with Qt Charts). Without it a chart prints
    // its frame and a warning says that charts cannot be drawn here.
    ChartRenderer chartRenderer;
};

struct PrepareResult {
    // Set when ok; after a cancel in the final pass, the pages finished before it.
    std::unique_ptr<PreparedReport> report;
    QList<ReportProblem> problems; // warnings, and the error when !ok
    bool ok = false;
    bool cancelled = false;
    QString error; // why preparation failed
};

PrepareResult prepareReport(const Report& report, ReportDataProvider& data,
                            const PrepareOptions& options = {});

// Compiles the template's script and every expression without preparing anything (orvanta
// --check): the problems found, errors and warnings, with their lines where known.
// `suppliedDataSets` names the data sets a run supplies (the runtime's "Report"): bands over
// them are not reported as having no data set.
QList<ReportProblem> checkReport(const Report& report, const QStringList& suppliedDataSets = {});

} // namespace orv::reports
