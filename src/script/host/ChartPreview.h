// The print preview of a chart (or any control) for the script's ChartPreview.
//
// The preview dialog is modal. How it is shown can be replaced (setPrintPreviewShow), and
// under a non-interactive dialog service it is not shown at all: the scripted service of the
// tests records it as a "preview" request (caption = window title, text = the control's name,
// owner = the owning window), the unattended service logs it as a text. So a script calling
// ChartPreview never blocks a batch run or a test.
#pragma once

#include <functional>

class QPainter;
class QPrintPreviewDialog;
class QRect;
class QWidget;

namespace orv::host {

class QObjectBinding;

// Shows a prepared preview dialog (its pages come from its paintRequested signal).
using PrintPreviewShow = std::function<void(QPrintPreviewDialog&)>;
// Installs `show` (an empty function restores the default) and returns the previous one.
PrintPreviewShow setPrintPreviewShow(PrintPreviewShow show);

// Draws `control` as it looks on screen onto `page`, scaled to the page's width (or its height
// when that is the narrower fit), keeping its proportions, centred at the top. Used for the
// page of the preview and of the printout.
void paintControlPage(QPainter& painter, QWidget* control, const QRect& page);

// Opens the preview of `control` owned by `owner`'s window (either may be a child widget;
// `owner` may be null).
void showControlPreview(QWidget* owner, QWidget* control);

} // namespace orv::host
