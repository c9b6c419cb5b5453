// How the rest of the program opens the report designer.
//
//   openReportDesigner(report, path, folder, owner)   // modal; report may be null (new report)
//   installReportDesigner()                           // report buttons and the menu use it
//
// The designer edits a copy of `report`; it works over the rows of the last report (the
// session's data set Report: its fields fill the data tree and the preview prints them) and
// the session's variables. A template saved or opened in the designer becomes the session's
// current report, which the Report designer menu opens next time.
#pragma once

#include "reports/model/ReportModel.h"

#include <QString>

class QWidget;

namespace orv::reports {

void openReportDesigner(const Report* report, const QString& path, const QString& folder,
                        QWidget* owner);

// Makes report buttons (rpoDesigner, an empty dbReportFile) and the Report designer menu open
// this designer (reportOutputUi().designer).
void installReportDesigner();

} // namespace orv::reports
