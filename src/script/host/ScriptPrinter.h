// The script's global Printer (TPrinter) over Qt Print Support.
//
// A job is BeginDoc, drawing on Canvas (NewPage between pages), EndDoc. The canvas draws in
// the printer's device pixels (300 per inch) with its origin at the top left of the printable
// area; each page's drawing is recorded and sent to the printer at EndDoc, so Abort leaves
// nothing printed. Output goes to the selected printer (PrinterIndex into Printers, -1 for the
// default one) or, when FileName is set, to that PDF file.
//
// Errors are EPrinter with the library's texts: no printer at all ("There is no default
// printer currently selected"), a bad index ("Printer selected is not valid"), BeginDoc or a
// setting change during a job ("Printing in progress"), NewPage/EndDoc outside a job
// ("Printer is not currently printing").
#pragma once

#include <QPicture>
#include <QString>
#include <QStringList>

#include <deque>
#include <memory>
#include <vector>

class QPrinter;
class QWidget;

namespace orv::host {

class ScriptCanvas;

class ScriptPrinter {
public:
    // The one printer object of the run.
    static ScriptPrinter& instance();

    QStringList printers() const;
    int printerIndex() const;
    void setPrinterIndex(int index);
    QString title;
    int copies = 1;
    int orientation() const { return orientation_; } // poPortrait 0, poLandscape 1
    void setOrientation(int o);
    QString fileName; // a PDF file receives the output instead of a printer
    bool printing() const { return printing_; }
    bool aborted() const { return aborted_; }
    int pageWidth() const;
    int pageHeight() const;

    void beginDoc();
    void newPage();
    void endDoc();
    void abort();
    // The canvas of the current page (drawing outside a job raises).
    std::shared_ptr<ScriptCanvas> canvas();
    // Prints `widget` as one page, scaled into the printable area (a chart's Print).
    void printWidget(QWidget* widget);

    // Page recording for the canvas target.
    QPicture* beginRecording();

private:
    ScriptPrinter() = default;
    // A printer set up with the current settings; raises when there is none to print to.
    std::unique_ptr<QPrinter> makePrinter(bool forOutput) const;
    void requirePrinting() const;
    void requireIdle() const;

    int index_ = -1;
    int orientation_ = 0;
    bool printing_ = false;
    bool aborted_ = false;
    std::vector<std::deque<QPicture>> pages_;
    std::shared_ptr<ScriptCanvas> canvas_;
};

} // namespace orv::host
