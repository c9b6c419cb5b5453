// The report part of orvanta --check: every template under the project's Report folder read,
// and its report script and expressions compiled, each problem with its file and line.
#pragma once

#include "forms/LoadProblem.h"

#include <QList>
#include <QString>

namespace orv {

// Problems of the templates under `projectFolder` + "Report" (none when there is no such
// folder). The data set "Report" counts as supplied: report buttons always give it. Needs a
// QGuiApplication (texts are measured with real fonts).
QList<LoadProblem> checkReportTemplates(const QString& projectFolder);

} // namespace orv
