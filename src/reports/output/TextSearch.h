// Finding text in prepared pages, for the preview's find command: the texts as they print
// (page numbers filled in, wrapped lines joined by spaces), in drawing order.
#pragma once

#include "reports/engine/PreparedReport.h"

#include <QRectF>
#include <QString>

#include <optional>

namespace orv::reports {

struct TextPosition {
    int page = 0;    // 0-based
    int command = 0; // index of the text command in the page's commands
};

struct TextMatch {
    TextPosition at;
    QRectF rect; // the text's rectangle on its page, in report pixels
};

// The first text command after `from` (before it when `backwards`) whose text contains
// `needle`, continuing past the last page to the first (or past the first to the last). `from`
// itself is skipped, so repeated calls step through the matches; nullopt for none or an empty
// needle. `from` with page -1 starts before the first page (after the last when backwards).
std::optional<TextMatch> findText(const PreparedReport& report, const QString& needle,
                                  TextPosition from, bool backwards = false,
                                  Qt::CaseSensitivity cs = Qt::CaseInsensitive);

} // namespace orv::reports
