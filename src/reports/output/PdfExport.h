// PDF export of a prepared report through QPdfWriter: fonts embedded, text selectable,
// frames, lines and QR codes as vectors, pictures as images.
#pragma once

#include "reports/engine/PreparedReport.h"

#include <QString>

#include <functional>

namespace orv::reports {

struct PdfOptions {
    QString title;
    QString author = QStringLiteral("FastReport");
    QString subject = QStringLiteral("FastReport PDF export");
    int resolution = 1200;                             // device units per inch
    std::function<bool(int page, int pages)> progress; // false stops the export
};

// Writes `report` to `path`. False with `error` set when the file cannot be written or the
// export was stopped (the partial file is removed).
bool exportPdf(const PreparedReport& report, const QString& path, const PdfOptions& options = {},
               QString* error = nullptr);

} // namespace orv::reports
