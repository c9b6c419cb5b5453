/*
 * Maps extension names to export formats, and hands an export to the writer of its format after
 * checking that the target path can be opened for writing.
 */
#include "reports/export/ReportExport.h"

#include "reports/output/PdfExport.h"

#include <QFile>

namespace orv::reports {

std::optional<ExportFormat> exportFormatByName(const QString& name) {
    static const struct {
        const char* name;
        ExportFormat format;
    } names[] = {
        {"pdf", ExportFormat::Pdf},   {"xlsx", ExportFormat::Xlsx}, {"xls", ExportFormat::Xlsx},
        {"rtf", ExportFormat::Rtf},   {"html", ExportFormat::Html}, {"htm", ExportFormat::Html},
        {"odt", ExportFormat::Odt},   {"ods", ExportFormat::Ods},   {"jpg", ExportFormat::Jpeg},
        {"jpeg", ExportFormat::Jpeg}, {"tiff", ExportFormat::Tiff}, {"tif", ExportFormat::Tiff}};
    // The first entry whose name matches regardless of case wins; aliases such as xls, htm, jpg
    // and tif share a format.
    for (const auto& n : names)
        if (name.compare(QLatin1String(n.name), Qt::CaseInsensitive) == 0)
            return n.format;
    return std::nullopt;
}

bool exportReport(const PreparedReport& report, ExportFormat format, const QString& path,
                  const ExportOptions& options, QString* error, QStringList* written) {
    {
        // Say at once when the place cannot be written (before any work).
        const bool existed = QFile::exists(path);
        QFile probe(path);
        // Opening in append mode leaves an existing file's contents alone. A file that the probe
        // created is removed again before the real export starts.
        if (!probe.open(QIODevice::WriteOnly | QIODevice::Append)) {
            if (error)
                *error = QStringLiteral("cannot write %1: %2").arg(path, probe.errorString());
            return false;
        }
        probe.close();
        if (!existed)
            QFile::remove(path);
    }
    bool ok = false;
    switch (format) {
    case ExportFormat::Pdf: {
        // PDF has its own options; only the title and the progress callback carry over.
        PdfOptions pdf;
        pdf.title = options.title;
        pdf.progress = options.progress;
        ok = exportPdf(report, path, pdf, error);
        break;
    }
    case ExportFormat::Xlsx:
        ok = exportXlsx(report, path, options, error);
        break;
    case ExportFormat::Rtf:
        ok = exportRtf(report, path, options, error);
        break;
    case ExportFormat::Html:
        ok = exportHtml(report, path, options, error);
        break;
    case ExportFormat::Odt:
        ok = exportOdt(report, path, options, error);
        break;
    case ExportFormat::Ods:
        ok = exportOds(report, path, options, error);
        break;
    case ExportFormat::Jpeg:
    case ExportFormat::Tiff:
        // Picture exports return at once, because exportImages fills written itself and may write
        // several files.
        return exportImages(report, format, path, options, error, written);
    }
    // The other formats write the one file at path, and it is reported only on success.
    if (ok && written)
        *written = {path};
    return ok;
}

} // namespace orv::reports
