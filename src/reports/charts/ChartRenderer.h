// Charts of reports drawn with Qt Charts into a recorded picture, so that every output (preview,
// printing, PDF, image exports) plays the same vector drawing and texts stay texts. Needs a
// QApplication (Qt Charts draws through the graphics view).
#pragma once

#include "reports/engine/draw/ChartData.h"

namespace orv::reports {

// Draws `chart` at `size` (96-dpi report pixels): bars, horizontal bars, pies, lines, areas and
// points; series with ColorEachPoint give each point its own colour (and legend entry).
QPicture renderChart(const ChartSpec& chart, QSizeF size);

} // namespace orv::reports
