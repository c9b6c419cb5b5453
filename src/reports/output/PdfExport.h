// PDF export of a prepared report through QPdfWriter: fonts embedded, text selectable,
// frames, lines and QR codes as vectors, pictures as images, and the document information
// (title, author, subject, creator, producer, dates). The file is not encrypted, so printing,
// changing, copying and annotating are allowed.
#pragma once

#include "reports/engine/PreparedReport.h"

#include <QString>

#include <functional>

namespace orv::reports {

struct PdfOptions {
    QString title; // used when the template names no report (ReportOptions.Name)
    QString author = QStringLiteral("FastReport");
    QString subject = QStringLiteral("FastReport PDF export");
    QString creator; // empty: the application's name and version
    // Pictures without transparency are stored as JPEG at the PDF engine's quality (94);
    // true stores them losslessly (larger files).
    bool losslessPictures = false;
    int resolution = 1200;                             // device units per inch
    std::function<bool(int page, int pages)> progress; // after each page; false stops
};

// Writes `report` to `path`. False with `error` set when the file cannot be written or the
// export was stopped (the partial file is removed).
bool exportPdf(const PreparedReport& report, const QString& path, const PdfOptions& options = {},
               QString* error = nullptr);

} // namespace orv::reports
