// Backgrounds and shadows of report objects: the fill of newer templates (FillType with its
// Fill.* settings: brush, gradient, glass), the older Color with BrushStyle, and drop shadows.
#pragma once

#include "reports/engine/PreparedReport.h"
#include "reports/model/ReportModel.h"

namespace orv::reports {

// Appends the background of `c` in `box`. With a written FillType the Fill.* settings apply;
// otherwise `color` (clNone: none) with hatch `pattern` (bsSolid, bsClear, ...).
void emitBackground(PreparedReport& out, std::vector<DrawCommand>& cmds, const ReportComponent& c,
                    const QRectF& box, TColor color, int pattern);

// Appends the drop shadow of `c` (Frame.DropShadow): strips ShadowWidth wide along the right and
// bottom edges, offset by the same width. Nothing without a shadow.
void emitShadow(PreparedReport& out, std::vector<DrawCommand>& cmds, const ReportComponent& c,
                const QRectF& box);

} // namespace orv::reports
