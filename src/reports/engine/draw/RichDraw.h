// Formatted texts in a band print (rich text objects, memos with HTML tags): the HTML that is
// drawn, its height, and its drawing command.
#pragma once

#include "reports/engine/PreparedReport.h"

namespace orv::reports {

// The Qt rich-text HTML of a memo text with HTML tags (expressions already filled in), aligned
// by `hAlign` (0 left, 1 right, 2 centre, 3 justify), wrapping at words when `wordWrap`.
QString memoTextToHtml(const QString& text, int hAlign, bool wordWrap);

// Appends a RichText command for pooled HTML text `textId` in `box` with text style
// `textStyle`; `macros` when the text holds page-number macros.
void emitRichText(std::vector<DrawCommand>& cmds, const QRectF& box, int textStyle,
                  std::uint32_t textId, bool macros);

} // namespace orv::reports
