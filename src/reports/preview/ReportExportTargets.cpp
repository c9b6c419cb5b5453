/*
 * Writes a prepared report to the non-PDF export formats. The output goes either to a fresh
 * temporary file that the desktop then opens, or to a file the user picks. The file also provides
 * the progress-window writer that reportOutputUi installs as writeExport. Both targets write
 * through reportOutputUi().writeExport, and a failed write with an empty error counts as
 * cancelled, so no message is shown.
 */
#include "reports/preview/ReportExportTargets.h"

#include "controls/pictures/DesktopLauncher.h"
#include "core/Dialogs.h"
#include "core/lang/Lang.h"
#include "reports/preview/ReportOutput.h"
#include "reports/run/ReportSession.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProgressDialog>

namespace orv::reports {

namespace {

QString filterOf(ExportFormat format) {
    // Drops the extension's first character, its dot, so ".rtf" yields the pattern *.rtf.
    const QString ext = exportExtension(format).mid(1);
    switch (format) {
    case ExportFormat::Jpeg:
        return QObject::tr("JPEG pictures (*.jpg *.jpeg)");
    case ExportFormat::Tiff:
        return QObject::tr("TIFF pictures (*.tiff *.tif)");
    default:
        return QObject::tr("%1 files (*.%2)").arg(exportFormatName(format), ext);
    }
}

void showExportError(ExportFormat format, const QString& error, QWidget* owner) {
    showMessage(
        QObject::tr("The %1 file could not be written: %2").arg(exportFormatName(format), error),
        lang().Error, MsgIcon::Error, MbOk, owner);
}

} // namespace

bool writeExportWithProgress(const PreparedReport& pages, ExportFormat format, const QString& path,
                             ExportOptions options, QWidget* owner, QString* error,
                             QStringList* written) {
    const int count = int(pages.pages.size());
    QProgressDialog progress(QObject::tr("Writing %1...").arg(QFileInfo(path).fileName()),
                             QObject::tr("Cancel"), 0, count, owner);
    progress.setWindowTitle(QObject::tr("Export to %1").arg(exportFormatName(format)));
    progress.setWindowModality(Qt::ApplicationModal);
    progress.setMinimumDuration(400);
    QElapsedTimer since;
    since.start();
    // The exporter calls this per page. Updates are throttled to one per 60 ms so repainting does
    // not slow a long export, and processEvents lets the Cancel button be pressed. After Cancel
    // the hook returns false to the exporter.
    options.progress = [&](int page, int) {
        if (since.elapsed() >= 60) {
            progress.setValue(page); // shows the window once the export takes a while
            QApplication::processEvents();
            since.restart();
        }
        return !progress.wasCanceled();
    };
    const bool ok = exportReport(pages, format, path, options, error, written);
    // Callers test for this: a failed write with an empty error is treated as cancelled.
    if (!ok && progress.wasCanceled() && error)
        error->clear(); // the user stopped it: nothing to report
    return ok;
}

bool exportToTemporaryAndOpen(const PreparedReport& pages, ExportFormat format,
                              const QString& title, QWidget* owner) {
    QString error;
    const QString path = newExportFile(exportExtension(format), &error);
    ExportOptions options;
    options.title = title;
    QStringList written;
    if (path.isEmpty() ||
        !reportOutputUi().writeExport(pages, format, path, options, owner, &error, &written)) {
        // An empty path comes from newExportFile, with its reason in error. When a path exists, an
        // empty error means the user stopped the write.
        if (!path.isEmpty() && error.isEmpty())
            return false; // stopped by the user
        showExportError(format, error, owner);
        return false;
    }
    if (desktopLauncher().openPath && !desktopLauncher().openPath(path))
        showMessage(QObject::tr("The file %1 was written, but no program opened it.").arg(path),
                    lang().Info, MsgIcon::Information, MbOk, owner);
    return true;
}

bool exportToChosenFile(const PreparedReport& pages, ExportFormat format, const QString& title,
                        ExportOptions options, QWidget* owner) {
    FileRequest request;
    request.caption = QObject::tr("Export to %1").arg(exportFormatName(format));
    request.fileName =
        (title.isEmpty() ? QStringLiteral("report") : title) + exportExtension(format);
    request.filter = filterOf(format);
    request.owner = owner;
    const std::optional<QString> path = dialogs().saveFile(request);
    // Both nullopt and an empty name mean the dialog was dismissed.
    if (!path || path->isEmpty())
        return false;
    options.title = title;
    QString error;
    QStringList written;
    if (!reportOutputUi().writeExport(pages, format, *path, options, owner, &error, &written)) {
        // An empty error here means the progress window was cancelled.
        if (!error.isEmpty())
            showExportError(format, error, owner);
        return false;
    }
    return true;
}

} // namespace orv::reports
