// Pictures of the pages: JPEG (one file per page, or the pages stacked into one picture) and
// TIFF (one file per page, or one file with all pages), at the resolution asked for.
#include "reports/export/ExportSupport.h"
#include "reports/export/ReportExport.h"
#include "reports/export/TiffWriter.h"
#include "reports/output/PagePainter.h"

#include <QFile>
#include <QFileInfo>
#include <QImageWriter>
#include <QPainter>
#include <QSaveFile>

namespace orv::reports {

namespace {

// JPEG holds at most 65 535 pixels in each direction.
constexpr int kJpegMaxSide = 65535;

// The file of page `page` (0-based) of `pages` when each page has a file of its own.
QString pageFile(const QString& path, int page, int pages) {
    // One page keeps the path itself; otherwise the 1-based page number goes before the suffix.
    // Example: page index 2 of report.jpg gives report.3.jpg, and a path without a suffix gives
    // report.3.
    if (pages == 1)
        return path;
    const QFileInfo info(path);
    const QString suffix = info.suffix();
    const QString base = suffix.isEmpty() ? path : path.left(path.size() - suffix.size() - 1);
    return QStringLiteral("%1.%2%3").arg(base).arg(page + 1).arg(suffix.isEmpty() ? QString()
                                                                                  : u'.' + suffix);
}

bool writeJpeg(const QImage& img, const QString& path, int quality, QString* error) {
    QImageWriter writer(path, "jpeg");
    writer.setQuality(quality);
    if (!writer.write(img)) {
        if (error)
            *error = QStringLiteral("cannot write %1: %2").arg(path, writer.errorString());
        return false;
    }
    return true;
}

bool writeTiffFile(const QString& path, int pages, const std::function<QImage(int)>& page, int dpi,
                   const std::function<bool(int, int)>& progress, QString* error) {
    QFile out(path);
    if (!out.open(QIODevice::ReadWrite | QIODevice::Truncate)) {
        if (error)
            *error = QStringLiteral("cannot write %1: %2").arg(path, out.errorString());
        return false;
    }
    if (!writeTiff(out, pages, page, dpi, progress)) {
        // A message already in `error` is kept; only an empty one gets the file's error string.
        if (error && error->isEmpty())
            *error = QStringLiteral("cannot write %1: %2").arg(path, out.errorString());
        return false;
    }
    return true;
}

void removeAll(const QStringList& files) {
    for (const QString& f : files)
        QFile::remove(f);
}

} // namespace

bool exportImages(const PreparedReport& report, ExportFormat format, const QString& path,
                  const ExportOptions& options, QString* error, QStringList* written) {
    const int pages = int(report.pages.size());
    if (pages == 0)
        return exportFailed(path, error, QStringLiteral("the report has no pages"));
    // The resolution is held between 24 and 1200 dpi.
    const int dpi = std::clamp(options.resolution, 24, 1200);
    const auto render = [&](int p) { return renderPage(report, p, dpi); };
    const QString stoppedText = QStringLiteral("the export was stopped");
    QStringList files;
    // Pages too tall together for one JPEG picture go to one file each instead.
    qint64 stackedHeight = 0;
    // The stacked height is estimated per page with truncation. Example: a 297 mm page at 96 dpi
    // adds 1122, so 59 such pages exceed 65535.
    for (const PreparedPage& page : report.pages)
        stackedHeight += qint64(page.heightMm / 25.4 * dpi);
    // TIFF is split only when asked; JPEG is also split when the stacked picture would be too
    // tall.
    const bool separate =
        options.separateFiles || (format == ExportFormat::Jpeg && stackedHeight > kJpegMaxSide);
    if (separate) {
        for (int p = 0; p < pages; ++p) {
            const QString file = pageFile(path, p, pages);
            files << file;
            QString why;
            // Each TIFF page becomes a one-page file with no progress passed down, and progress is
            // reported here after each file instead.
            const bool ok = format == ExportFormat::Jpeg
                                ? writeJpeg(render(p), file, options.jpegQuality, &why)
                                : writeTiffFile(
                                      file, 1, [&](int) { return render(p); }, dpi, {}, &why);
            const bool goOn = ok && (!options.progress || options.progress(p + 1, pages));
            // A failed write or a stop removes every file written so far, including the one just
            // attempted.
            if (!goOn) {
                removeAll(files);
                return exportFailed(path, error, ok ? stoppedText : why);
            }
        }
    } else if (format == ExportFormat::Tiff) {
        files << path;
        bool stopped = false;
        const auto progress = [&](int done, int all) {
            // `stopped` records that the callback, not a write error, ended writeTiff, so that
            // message is chosen.
            stopped = options.progress && !options.progress(done, all);
            return !stopped;
        };
        QString why;
        if (!writeTiffFile(path, pages, render, dpi, progress, &why))
            return exportFailed(path, error, stopped ? stoppedText : why);
    } else {
        // One picture of all pages, one below the other, as wide as the widest.
        std::vector<QImage> images;
        int width = 0, height = 0;
        for (int p = 0; p < pages; ++p) {
            // Every page is rendered and held in memory before stacking.
            images.push_back(render(p));
            width = std::max(width, images.back().width());
            height += images.back().height();
            if (options.progress && !options.progress(p + 1, pages))
                return exportFailed(path, error, stoppedText);
        }
        QImage all(width, height, QImage::Format_RGB32);
        // A white fill shows on the right where narrower pages leave room; RGB32 has no alpha, as
        // JPEG needs.
        all.fill(Qt::white);
        {
            QPainter painter(&all);
            int y = 0;
            for (const QImage& img : images) {
                painter.drawImage(0, y, img);
                y += img.height();
            }
        }
        files << path;
        QString why;
        if (!writeJpeg(all, path, options.jpegQuality, &why))
            return exportFailed(path, error, why);
    }
    // `written` is filled only on success.
    if (written)
        *written = files;
    return true;
}

// The extension includes its leading dot; a value outside the switch gives an empty string.
QString exportExtension(ExportFormat format) {
    switch (format) {
    case ExportFormat::Pdf:
        return QStringLiteral(".pdf");
    case ExportFormat::Xlsx:
        return QStringLiteral(".xlsx");
    case ExportFormat::Rtf:
        return QStringLiteral(".rtf");
    case ExportFormat::Html:
        return QStringLiteral(".html");
    case ExportFormat::Odt:
        return QStringLiteral(".odt");
    case ExportFormat::Ods:
        return QStringLiteral(".ods");
    case ExportFormat::Jpeg:
        return QStringLiteral(".jpg");
    case ExportFormat::Tiff:
        return QStringLiteral(".tiff");
    }
    return QString();
}

// Names for display; a value outside the switch gives an empty string.
QString exportFormatName(ExportFormat format) {
    switch (format) {
    case ExportFormat::Pdf:
        return QStringLiteral("PDF");
    case ExportFormat::Xlsx:
        return QStringLiteral("Excel");
    case ExportFormat::Rtf:
        return QStringLiteral("RTF");
    case ExportFormat::Html:
        return QStringLiteral("HTML");
    case ExportFormat::Odt:
        return QStringLiteral("OpenDocument text");
    case ExportFormat::Ods:
        return QStringLiteral("OpenDocument spreadsheet");
    case ExportFormat::Jpeg:
        return QStringLiteral("JPEG");
    case ExportFormat::Tiff:
        return QStringLiteral("TIFF");
    }
    return QString();
}

} // namespace orv::reports
