// Draws prepared pages with a QPainter: the one drawing routine of the PDF export, images
// and (later) the preview and printing. Texts stay text (selectable in a PDF), frames, lines
// and QR modules stay vectors.
#pragma once

#include "reports/engine/PreparedReport.h"

#include <QPainter>

namespace orv::reports {

// Paints page `pageIndex` with the painter's coordinates in 96-dpi report pixels (scale the
// painter for the device before calling). `copy` selects the CopyName# text.
void paintPage(QPainter& painter, const PreparedReport& report, int pageIndex, int copy = 0);

// Renders a page to an image at `dpi` (white background).
QImage renderPage(const PreparedReport& report, int pageIndex, double dpi = 96);

} // namespace orv::reports
