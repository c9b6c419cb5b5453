#include "reports/output/PdfExport.h"

#include "reports/output/PagePainter.h"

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

} // namespace

bool exportPdf(const PreparedReport& report, const QString& path, const PdfOptions& options,
               QString* error) {
    {
        QFile probe(path);
        if (!probe.open(QIODevice::WriteOnly)) {
            if (error)
                *error = QStringLiteral("cannot write %1: %2").arg(path, probe.errorString());
            return false;
        }
    }
    QPdfWriter writer(path);
    writer.setResolution(options.resolution);
    writer.setTitle(options.title);
    writer.setCreator(options.author);
    if (report.pages.empty()) {
        writer.setPageLayout(
            QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF()));
        QPainter p(&writer);
        return true;
    }
    writer.setPageLayout(layoutOf(report.pages.front()));
    QPainter painter;
    if (!painter.begin(&writer)) {
        if (error)
            *error = QStringLiteral("cannot write %1").arg(path);
        return false;
    }
    const double scale = options.resolution / 96.0;
    for (size_t i = 0; i < report.pages.size(); ++i) {
        if (i > 0) {
            writer.setPageLayout(layoutOf(report.pages[i]));
            writer.newPage();
        }
        painter.save();
        painter.scale(scale, scale);
        paintPage(painter, report, int(i));
        painter.restore();
        if (options.progress && !options.progress(int(i) + 1, int(report.pages.size()))) {
            painter.end();
            QFile::remove(path);
            if (error)
                *error = QStringLiteral("the export was stopped");
            return false;
        }
    }
    painter.end();
    return true;
}

} // namespace orv::reports
