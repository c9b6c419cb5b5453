/*
 * Finds text commands whose printed text contains a needle, stepping one command at a time through
 * all pages and wrapping at the ends. matches reduces a command to plain text, with line breaks
 * turned into spaces. findText walks the positions, passing over pages without commands, and
 * returns the first hit's page, command index and rectangle.
 */
#include "reports/output/TextSearch.h"

#include "reports/engine/draw/RichLayout.h"

namespace orv::reports {

namespace {

bool matches(const PreparedReport& report, int page, int command, const QString& needle,
             Qt::CaseSensitivity cs) {
    const DrawCommand& c = report.pages[size_t(page)].commands[size_t(command)];
    if (c.kind != CmdKind::Text && c.kind != CmdKind::RichText)
        return false;
    QString text = c.kind == CmdKind::RichText ? richTextPlain(report.commandText(c, page))
                                               : report.commandText(c, page);
    // Wraps and line breaks become spaces, so a phrase split across lines still matches.
    text.replace(QChar(kSoftBreak), u' ');
    text.replace(u'\n', u' ');
    return text.contains(needle, cs);
}

} // namespace

std::optional<TextMatch> findText(const PreparedReport& report, const QString& needle,
                                  TextPosition from, bool backwards, Qt::CaseSensitivity cs) {
    const int pages = int(report.pages.size());
    size_t total = 0;
    for (const PreparedPage& p : report.pages)
        total += p.commands.size();
    if (needle.isEmpty() || total == 0)
        return std::nullopt;
    // Visit every command once, starting after `from`, wrapping around the ends.
    int page = from.page;
    int command = from.command;
    // An out-of-range page parks the position just past the last page's end, or before the first
    // page when backwards. The first step then lands on the first or last command.
    if (page < 0 || page >= pages) {
        page = backwards ? 0 : pages - 1;
        command = backwards ? 0 : int(report.pages[size_t(page)].commands.size());
    }
    // There are exactly total steps, so each command is tested once, with from itself tested last.
    // The inner loops pass over empty pages, and total > 0 ensures they end.
    for (size_t step = 0; step < total; ++step) {
        if (backwards) {
            while (--command < 0) {
                page = (page + pages - 1) % pages;
                command = int(report.pages[size_t(page)].commands.size());
            }
        } else {
            while (++command >= int(report.pages[size_t(page)].commands.size())) {
                page = (page + 1) % pages;
                command = -1;
            }
        }
        if (matches(report, page, command, needle, cs)) {
            const DrawCommand& c = report.pages[size_t(page)].commands[size_t(command)];
            return TextMatch{{page, command}, QRectF(c.x, c.y, c.w, c.h)};
        }
    }
    return std::nullopt;
}

} // namespace orv::reports
