// The export filters of a prepared report other than PDF: spreadsheets (XLSX, ODS) with the
// texts placed in a grid built from their positions, documents (RTF, ODT, HTML) with every
// object at its place on its page, and pictures of the pages (JPEG, TIFF). Texts stay texts
// in every format but the pictures; whatever a document format cannot draw itself (pictures,
// codes, shapes, gradients) goes in as a PNG picture of that object.
#pragma once

#include "reports/engine/PreparedReport.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace orv::reports {

enum class ExportFormat { Pdf, Xlsx, Rtf, Html, Odt, Ods, Jpeg, Tiff };

struct ExportOptions {
    QString title; // the document's title when the template names no report
    // Pictures (JPEG, TIFF): dots per inch of the page images.
    int resolution = 96;
    // Pictures: one file per page. JPEG otherwise stacks the pages into one picture (one file
    // per page all the same when together they are taller than JPEG's 65 535 pixels), TIFF
    // writes one file with a page per page.
    bool separateFiles = false;
    int jpegQuality = 90;
    std::function<bool(int page, int pages)> progress; // after each page; false stops
};

// The usual extension of `format` with its dot (".xlsx", ".rtf", ".jpg", ...).
QString exportExtension(ExportFormat format);
// The format's name for the user ("Excel", "RTF", ...).
QString exportFormatName(ExportFormat format);
// The format named `name` (an extension without dot, any letter case: pdf, xlsx or xls, rtf,
// html or htm, odt, ods, jpg or jpeg, tiff or tif); nothing for another name.
std::optional<ExportFormat> exportFormatByName(const QString& name);

// Writes `report` in `format` to `path` (PDF through exportPdf). With separate picture files
// the pages go to `path` itself for a one-page report, else to NAME.1.EXT ... NAME.N.EXT
// beside it. `written` receives every file written. False with `error` set when a file cannot
// be written or the export was stopped (what was written is removed).
bool exportReport(const PreparedReport& report, ExportFormat format, const QString& path,
                  const ExportOptions& options, QString* error, QStringList* written = nullptr);

// The single formats (same contract as exportReport).
bool exportXlsx(const PreparedReport& report, const QString& path, const ExportOptions& options,
                QString* error);
bool exportOds(const PreparedReport& report, const QString& path, const ExportOptions& options,
               QString* error);
bool exportOdt(const PreparedReport& report, const QString& path, const ExportOptions& options,
               QString* error);
bool exportRtf(const PreparedReport& report, const QString& path, const ExportOptions& options,
               QString* error);
bool exportHtml(const PreparedReport& report, const QString& path, const ExportOptions& options,
                QString* error);
bool exportImages(const PreparedReport& report, ExportFormat format, const QString& path,
                  const ExportOptions& options, QString* error, QStringList* written);

} // namespace orv::reports
