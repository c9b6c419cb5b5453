// Printing prepared pages through Qt Print Support: each page on a sheet of its own size, drawn
// with the routine of the PDF export at the printer's resolution.
#pragma once

#include "reports/engine/PreparedReport.h"

#include <QString>

#include <functional>

class QPrinter;
class QWidget;

namespace orv::reports {

struct PrintJob {
    QString title;       // the document name the print queue shows
    QString printerName; // empty or "Default": the system's default printer
    int copies = 1;
    bool showDialog = true; // ask first (printer, pages, copies); Cancel prints nothing
    QWidget* owner = nullptr;
};

struct PrintOutcome {
    bool printed = false; // false: cancelled in the dialog, or failed (error set)
    QString error;
    QString printerName; // what was used, for the report's print options
    int copies = 1;
};

// How printing meets the user; the application's windowed defaults, replaced headless and in
// tests (a test points the printer at a PDF file to read back what was printed).
struct PrintUi {
    // The print dialog: false when cancelled. Default: QPrintDialog over `owner`.
    std::function<bool(QPrinter& printer, int pageCount, QWidget* owner)> dialog;
    // Called with the configured printer just before the pages are drawn.
    std::function<void(QPrinter& printer)> configure;
};
PrintUi& printUi();

PrintOutcome printReport(const PreparedReport& report, const PrintJob& job);

} // namespace orv::reports
