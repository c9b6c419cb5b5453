/*
 * Prints a prepared report through a QPrinter. printReport checks that there are pages and that a
 * named printer exists, and gives the printer the sheet of the first page. It then lets the
 * replaceable printUi() hooks run: the dialog first, then configure. After that it reads the
 * chosen page range back from the printer and draws each page with paintPage on a sheet of that
 * page's own size. Both hooks live in one function-local static, so replacing them affects every
 * later print in the process.
 */
#include "reports/preview/ReportPrinting.h"

#include "reports/output/PagePainter.h"

#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>

namespace orv::reports {

namespace {

bool windowedDialog(QPrinter& printer, int pageCount, QWidget* owner) {
    QPrintDialog dialog(&printer, owner);
    // The dialog's range is 1 to pageCount, and its upper end never drops below 1.
    dialog.setMinMax(1, std::max(1, pageCount));
    dialog.setOption(QAbstractPrintDialog::PrintPageRange, true);
    dialog.setOption(QAbstractPrintDialog::PrintCurrentPage, false);
    return dialog.exec() == QDialog::Accepted;
}

// Zero margins, together with setFullPage(true) in printReport, put the page's origin at the
// sheet's corner.
QPageLayout layoutOf(const PreparedPage& page) {
    // Landscape sheets already carry their swapped width and height.
    return QPageLayout(QPageSize(QSizeF(page.widthMm, page.heightMm), QPageSize::Millimeter),
                       QPageLayout::Portrait, QMarginsF(0, 0, 0, 0));
}

} // namespace

PrintUi& printUi() {
    // The configure hook starts empty, so printReport skips it until a caller sets one.
    static PrintUi ui{windowedDialog, {}};
    return ui;
}

PrintOutcome printReport(const PreparedReport& report, const PrintJob& job) {
    PrintOutcome out;
    if (report.pages.empty()) {
        out.error = QStringLiteral("The report has no pages to print.");
        return out;
    }
    QPrinter printer(QPrinter::HighResolution);
    // An empty name and "Default" both leave QPrinter on the system's default printer, with no
    // installed-printer check.
    const bool named = !job.printerName.isEmpty() && job.printerName != QLatin1String("Default");
    if (named) {
        if (QPrinterInfo::printerInfo(job.printerName).isNull()) {
            out.error = QStringLiteral("The printer \"%1\" is not installed.").arg(job.printerName);
            return out;
        }
        printer.setPrinterName(job.printerName);
    }
    printer.setDocName(job.title);
    printer.setFullPage(true);
    printer.setCopyCount(std::max(1, job.copies));
    // The first page's sheet is set before the dialog so the dialog starts from it; once the range
    // is known, the sheet of the first printed page replaces it.
    printer.setPageLayout(layoutOf(report.pages.front()));
    const int pages = int(report.pages.size());
    if (job.showDialog && printUi().dialog && !printUi().dialog(printer, pages, job.owner))
        return out; // cancelled: nothing printed, no error
    if (printUi().configure)
        printUi().configure(printer);
    int from = 1, to = pages;
    // Only a page range with a positive start overrides 1..pages, and both ends are clamped. For
    // example, 3..99 on a 5-page report prints pages 3 to 5, and an end of 0 means the last page.
    if (printer.printRange() == QPrinter::PageRange && printer.fromPage() > 0) {
        from = std::clamp(printer.fromPage(), 1, pages);
        to = std::clamp(printer.toPage() > 0 ? printer.toPage() : pages, from, pages);
    }
    printer.setPageLayout(layoutOf(report.pages[size_t(from - 1)]));
    QPainter painter;
    if (!painter.begin(&printer)) {
        out.error =
            printer.printerName().isEmpty()
                ? QStringLiteral("No printer is installed.")
                : QStringLiteral("The printer \"%1\" cannot print.").arg(printer.printerName());
        return out;
    }
    // Pages are drawn in 96-dpi units, so at a 1200-dpi printer the factor is 12.5.
    const double scale = printer.resolution() / 96.0;
    for (int i = from - 1; i < to; ++i) {
        // The next page's sheet is set before newPage so the new sheet takes that page's size; the
        // first page already has its layout.
        if (i > from - 1) {
            printer.setPageLayout(layoutOf(report.pages[size_t(i)]));
            printer.newPage();
        }
        // save and restore keep the scale from compounding from one page to the next.
        painter.save();
        painter.scale(scale, scale);
        paintPage(painter, report, i);
        painter.restore();
    }
    painter.end();
    out.printed = true;
    // The name and copies are read back from the printer, so choices made in the dialog are what
    // the caller gets.
    out.printerName = printer.printerName();
    out.copies = printer.copyCount();
    return out;
}

} // namespace orv::reports
