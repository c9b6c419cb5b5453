/*
 * Paints every prepared page into a QPdfWriter, then appends the full document information to the
 * finished file. A probe open catches an unwritable path first. Each page sets its own size before
 * a new page starts. Any later failure, or a stop from the progress callback, removes the file.
 * The inner scope closes the writer before addPdfInfo reopens the file to append.
 */
#include "reports/output/PdfExport.h"

#include "reports/output/PagePainter.h"
#include "reports/output/PdfInfo.h"

#include <QCoreApplication>

#include <QFile>
#include <QFileInfo>
#include <QPageLayout>
#include <QPageSize>
#include <QPdfWriter>

namespace orv::reports {

namespace {

QPageLayout layoutOf(const PreparedPage& page) {
    // Landscape sheets already carry their swapped width and height.
    return QPageLayout(QPageSize(QSizeF(page.widthMm, page.heightMm), QPageSize::Millimeter),
                       QPageLayout::Portrait, QMarginsF(0, 0, 0, 0));
}

PdfDocumentInfo infoOf(const PreparedReport& report, const PdfOptions& options) {
    PdfDocumentInfo info;
    // The report's own name wins; options.title is used only for an unnamed report.
    info.title = report.name.isEmpty() ? options.title : report.name;
    info.author = options.author;
    info.subject = options.subject;
    info.creator = options.creator;
    // The joined name and version are trimmed, so an application without a version leaves no
    // trailing space.
    if (info.creator.isEmpty())
        info.creator =
            (QCoreApplication::applicationName() + u' ' + QCoreApplication::applicationVersion())
                .trimmed();
    info.producer = QStringLiteral("Qt ") + QString::fromLatin1(qVersion());
    info.created = QDateTime::currentDateTime();
    return info;
}

bool stopped(const QString& path, QString* error, const QString& why) {
    QFile::remove(path);
    if (error && !why.isEmpty())
        *error = why;
    return false;
}

} // namespace

bool exportPdf(const PreparedReport& report, const QString& path, const PdfOptions& options,
               QString* error) {
    {
        // Opening for writing creates or truncates the file, so a bad path fails here with the
        // system's reason before any page is painted.
        QFile probe(path);
        if (!probe.open(QIODevice::WriteOnly)) {
            if (error)
                *error = QStringLiteral("cannot write %1: %2").arg(path, probe.errorString());
            return false;
        }
    }
    const PdfDocumentInfo info = infoOf(report, options);
    {
        QPdfWriter writer(path);
        writer.setResolution(options.resolution);
        writer.setTitle(info.title);
        writer.setCreator(info.creator);
        writer.setDocumentXmpMetadata(pdfXmpMetadata(info));
        // The first page's layout has to be in place before painter.begin. A report with no pages
        // falls back to A4 portrait.
        writer.setPageLayout(report.pages.empty() ? QPageLayout(QPageSize(QPageSize::A4),
                                                                QPageLayout::Portrait, QMarginsF())
                                                  : layoutOf(report.pages.front()));
        QPainter painter;
        if (!painter.begin(&writer))
            return stopped(path, error, QStringLiteral("cannot write %1").arg(path));
        painter.setRenderHint(QPainter::LosslessImageRendering, options.losslessPictures);
        // Pages are painted in report pixels, so at the default 1200 units per inch the painter
        // scales by 12.5.
        const double scale = options.resolution / 96.0;
        for (size_t i = 0; i < report.pages.size(); ++i) {
            if (i > 0) {
                // The next page's layout is set before newPage, which starts that page, so pages
                // of mixed sizes and orientations each get their own.
                writer.setPageLayout(layoutOf(report.pages[i]));
                writer.newPage();
            }
            painter.save();
            painter.scale(scale, scale);
            paintPage(painter, report, int(i));
            painter.restore();
            if (options.progress && !options.progress(int(i) + 1, int(report.pages.size()))) {
                painter.end();
                return stopped(path, error, QStringLiteral("the export was stopped"));
            }
        }
        // painter.end finishes the file. If addPdfInfo then fails, it has already set error, so
        // stopped is given nullptr to keep that message while removing the file.
        painter.end();
    }
    // QPdfWriter stores only the title and the creator; the rest follows as an update.
    if (!addPdfInfo(path, info, error))
        return stopped(path, nullptr, QString());
    return true;
}

} // namespace orv::reports
