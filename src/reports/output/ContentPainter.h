// Drawing of pooled contents that need more than a primitive: linear barcode bars and
// formatted (rich) text. Used by paintPage, so the preview, printing, PDF and every export that
// paints pages get them alike.
#pragma once

#include "reports/engine/PreparedReport.h"

#include <QPainter>

namespace orv::reports {

// Fills the bars of command `c` (CmdKind::Bars) black, turned by its quarter turns; the
// painter's state is restored.
void paintBars(QPainter& painter, const PreparedReport& report, const DrawCommand& c);

// Lays out and draws the rich text of command `c` (CmdKind::RichText) with its macros filled in
// for page `pageIndex`; texts stay texts (selectable in a PDF).
void paintRichText(QPainter& painter, const PreparedReport& report, const DrawCommand& c,
                   int pageIndex, int copy);

} // namespace orv::reports
