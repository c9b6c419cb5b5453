// Writes the typed model back to a .fr3 document: UTF-8, the file's own decimal separator,
// the attributes in their original order (new ones after them), unknown attributes verbatim,
// and entities written the way designers write them (&#34; &#13;&#10; ...).
#pragma once

#include "reports/model/ReportModel.h"

#include <QByteArray>

namespace orv::reports {

QByteArray writeReport(const Report& report);
// Writes atomically (a temporary file renamed over the target). False with `error` set when
// the file cannot be written.
bool writeReportFile(const Report& report, const QString& path, QString* error = nullptr);

} // namespace orv::reports
