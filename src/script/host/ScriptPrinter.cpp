/*
 * Implements the script's single printer as a recorder: BeginDoc starts a list of pages, each
 * canvas paint appends a QPicture to the current page, and EndDoc builds a QPrinter from the
 * settings and replays the pages in order. The settings live in the singleton, and a fresh
 * QPrinter is made from them whenever one is needed, both for output and for page metrics.
 */
#include "script/host/ScriptPrinter.h"

#include "script/engine/ScriptError.h"
#include "script/host/ChartPreview.h"
#include "script/host/ScriptCanvas.h"

#include <QPageLayout>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>

namespace orv::host {

namespace {

// Used both for the printer's resolution and for the page metrics, so canvas coordinates match the
// printed page: one inch is 300 pixels.
constexpr int kResolution = 300;

[[noreturn]] void printerError(const char* text) {
    script::raiseError(QStringLiteral("EPrinter"), QString::fromLatin1(text));
}

// Drawing on the printer's canvas goes into the current page's recording.
class PageTarget final : public CanvasTarget {
public:
    QPaintDevice* beginPaint() override { return ScriptPrinter::instance().beginRecording(); }
    void endPaint() override {}
    // Recordings cannot be read back, so every pixel reads as an invalid colour.
    QColor pixel(int, int) override { return QColor(); }
};

} // namespace

ScriptPrinter& ScriptPrinter::instance() {
    static ScriptPrinter printer;
    return printer;
}

QStringList ScriptPrinter::printers() const {
    return QPrinterInfo::availablePrinterNames();
}

int ScriptPrinter::printerIndex() const {
    if (index_ >= 0)
        return index_;
    // With no index set, the default printer's position is answered, or -1 when there is no
    // default or it is not listed.
    return int(printers().indexOf(QPrinterInfo::defaultPrinterName()));
}

void ScriptPrinter::setPrinterIndex(int index) {
    // -1 (the default printer) is accepted; a change during a job first outputs the job so far on
    // the old printer.
    if (index < -1 || index >= printers().size())
        printerError("Printer selected is not valid");
    if (printing_)
        endDoc();
    index_ = index;
}

void ScriptPrinter::setOrientation(int o) {
    requireIdle();
    orientation_ = o == 1 ? 1 : 0;
}

void ScriptPrinter::requirePrinting() const {
    if (!printing_)
        printerError("Printer is not currently printing");
}

void ScriptPrinter::requireIdle() const {
    if (printing_)
        printerError("Printing in progress");
}

std::unique_ptr<QPrinter> ScriptPrinter::makePrinter(bool forOutput) const {
    auto p = std::make_unique<QPrinter>(QPrinter::HighResolution);
    p->setResolution(kResolution);
    if (!fileName.isEmpty()) {
        p->setOutputFormat(QPrinter::PdfFormat);
        p->setOutputFileName(fileName);
    } else {
        const QStringList names = printers();
        const int i = printerIndex();
        if (i < 0 || i >= names.size()) {
            if (forOutput)
                printerError("There is no default printer currently selected");
            // Page metrics alone fall back to a PDF printer, so PageWidth and PageHeight answer
            // even with no printer installed.
            p->setOutputFormat(QPrinter::PdfFormat); // page metrics only
        } else {
            p->setPrinterName(names.at(i));
        }
    }
    p->setPageOrientation(orientation_ == 1 ? QPageLayout::Landscape : QPageLayout::Portrait);
    p->setCopyCount(std::max(1, copies));
    p->setDocName(title);
    p->setCreator(QStringLiteral("Orvanta"));
    return p;
}

int ScriptPrinter::pageWidth() const {
    const auto p = makePrinter(false);
    return p->pageLayout().paintRectPixels(kResolution).width();
}

int ScriptPrinter::pageHeight() const {
    const auto p = makePrinter(false);
    return p->pageLayout().paintRectPixels(kResolution).height();
}

void ScriptPrinter::beginDoc() {
    requireIdle();
    // The QPrinter built here is discarded; the call only checks that output has a destination.
    makePrinter(true); // raises now when there is nothing to print to
    pages_.clear();
    pages_.emplace_back();
    printing_ = true;
    aborted_ = false;
}

void ScriptPrinter::newPage() {
    requirePrinting();
    pages_.emplace_back();
}

QPicture* ScriptPrinter::beginRecording() {
    requirePrinting();
    // Each paint gets its own recording; the deque keeps the addresses of earlier recordings valid
    // as more are appended.
    pages_.back().emplace_back();
    return &pages_.back().back();
}

void ScriptPrinter::endDoc() {
    requirePrinting();
    // Cleared before output, so the job counts as over even if opening the printer raises.
    printing_ = false;
    const auto printer = makePrinter(true);
    QPainter painter;
    if (!painter.begin(printer.get()))
        script::raiseError(QStringLiteral("EPrinter"),
                           QStringLiteral("The printer \"%1\" cannot be opened")
                               .arg(fileName.isEmpty() ? printer->printerName() : fileName));
    for (size_t i = 0; i < pages_.size(); ++i) {
        if (i > 0)
            printer->newPage();
        for (const QPicture& drawing : pages_[i])
            painter.drawPicture(0, 0, drawing);
    }
    painter.end();
    pages_.clear();
}

void ScriptPrinter::abort() {
    // The recordings are dropped without opening a printer, so nothing of the job is output.
    pages_.clear();
    printing_ = false;
    aborted_ = true;
}

std::shared_ptr<ScriptCanvas> ScriptPrinter::canvas() {
    if (!canvas_)
        canvas_ = std::make_shared<ScriptCanvas>(std::make_unique<PageTarget>());
    return canvas_;
}

void ScriptPrinter::printWidget(QWidget* widget) {
    requireIdle();
    const auto printer = makePrinter(true);
    QPainter painter;
    if (!painter.begin(printer.get()))
        script::raiseError(QStringLiteral("EPrinter"),
                           QStringLiteral("The printer cannot be opened"));
    // The page is the printable area in device pixels, at the same 300 per inch as the canvas.
    const QRect page(QPoint(0, 0), printer->pageLayout().paintRectPixels(kResolution).size());
    paintControlPage(painter, widget, page);
}

} // namespace orv::host
