/*
 * Gathers problems for every template reportTemplates finds under the project's Report folder. The
 * problems met while reading each template are collected, plus those of checkReport for a template
 * read in full. Each one becomes a LoadProblem carrying the template's full path.
 */
#include "app/CheckReports.h"

#include "reports/engine/ReportEngine.h"
#include "reports/preview/TemplateList.h"

#include <QDir>

namespace orv {

namespace {

LoadProblem toLoadProblem(const QString& file, const reports::ReportProblem& p) {
    // A report problem carries a line only, so the column is always 0.
    return {file, p.line, 0,
            p.isError ? LoadProblem::Severity::Error : LoadProblem::Severity::Warning, p.message};
}

} // namespace

QList<LoadProblem> checkReportTemplates(const QString& projectFolder) {
    QList<LoadProblem> out;
    // projectFolder is joined without a separator, so it must already end in one.
    const QString folder = projectFolder + QStringLiteral("Report");
    for (const QString& relative : reports::reportTemplates(folder)) {
        const QString path = QDir(folder).filePath(relative);
        const reports::ReadResult read = reports::readReportFile(path);
        for (const reports::ReportProblem& p : read.problems)
            out << toLoadProblem(path, p);
        if (!read.complete)
            continue; // the script of a half-read template says nothing about the file
        for (const reports::ReportProblem& p :
             reports::checkReport(*read.report, {QStringLiteral("Report")}))
            out << toLoadProblem(path, p);
    }
    return out;
}

} // namespace orv
