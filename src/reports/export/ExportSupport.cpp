/*
 * Turns the commands of a prepared report into what the export filters need: plain lines or cell
 * text, XML-safe strings, colour names, text boxes in report pixels and unit conversions.
 * CommandPictures draws the commands a format cannot draw itself into PNGs. It uses the page
 * painter on a scratch copy of the report whose only page holds that one command, and it caches
 * the result by everything but position. buildSheetLayout first turns the snapped left edges of
 * all pages into columns, then for each page turns snapped tops into rows and gathers the
 * non-blank texts into cells. exportFailed and writeFileBytes are the shared failure and
 * file-writing exits.
 */
#include "reports/export/ExportSupport.h"

#include "reports/output/PagePainter.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QFile>
#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <QTextDocument>

#include <algorithm>
#include <cmath>
#include <map>
#include <set>

namespace orv::reports {

bool isText(const DrawCommand& c) {
    return c.kind == CmdKind::Text || c.kind == CmdKind::RichText;
}

namespace {

// The text of a text command; formatted text as its plain text (the exports keep its words,
// not its formatting).
QString plainText(const PreparedReport& report, const DrawCommand& c, int page) {
    QString text = report.commandText(c, page);
    // Formatted text arrives as HTML. QTextDocument strips the markup, and its paragraph
    // separators (U+2029) become line feeds so callers split them like hard breaks.
    if (c.kind == CmdKind::RichText) {
        QTextDocument doc;
        doc.setHtml(text);
        text = doc.toPlainText();
        text.replace(QChar(0x2029), u'\n');
    }
    return text;
}

} // namespace

QStringList commandLines(const PreparedReport& report, const DrawCommand& c, int page) {
    QString text = plainText(report, c, page);
    // Soft breaks become line feeds, so a word-wrapped line stays a line of its own. Carriage
    // returns are dropped so a CR LF pair splits once. An empty text still yields one empty line.
    text.replace(QChar(kSoftBreak), u'\n');
    text.remove(u'\r');
    return text.split(u'\n');
}

QString cellText(const PreparedReport& report, const DrawCommand& c, int page) {
    QString text = plainText(report, c, page);
    // Unlike commandLines, a soft break becomes a space, so the words of a wrapped line meet again
    // in one cell line, while hard line feeds stay.
    text.replace(QChar(kSoftBreak), u' ');
    text.remove(u'\r');
    return text;
}

QString xmlEscaped(const QString& text) {
    QString out;
    out.reserve(text.size() + 8);
    for (const QChar ch : text) {
        switch (ch.unicode()) {
        case u'<':
            out += QLatin1String("&lt;");
            break;
        case u'>':
            out += QLatin1String("&gt;");
            break;
        case u'&':
            out += QLatin1String("&amp;");
            break;
        case u'"':
            out += QLatin1String("&quot;");
            break;
        default:
            // Below U+0020 only tab, LF and CR pass; other controls and the noncharacters U+FFFE
            // and U+FFFF are dropped. Every other character is copied unchanged.
            if (ch.unicode() >= 0x20 || ch == u'\t' || ch == u'\n' || ch == u'\r')
                if (ch.unicode() != 0xFFFE && ch.unicode() != 0xFFFF)
                    out += ch;
        }
    }
    return out;
}

QString hexColor(const QColor& color) {
    // An invalid colour is written as black, so the result is always a six-digit hex value.
    return (color.isValid() ? color : QColor(Qt::black)).name(QColor::HexRgb);
}

bool drawnNatively(const DrawCommand& c) {
    switch (c.kind) {
    case CmdKind::Text:
    case CmdKind::RichText:
    case CmdKind::Fill:
    case CmdKind::Frame:
        return true;
    case CmdKind::Line:
        // A line counts as native only along an axis: zero width is vertical, zero height
        // horizontal. A slanted line becomes a picture.
        return c.w == 0 || c.h == 0;
    default:
        return false;
    }
}

double lineHeight(const TextStyle& ts) {
    return QFontMetricsF(ts.font).height() + ts.lineSpacing;
}

QRectF textBlock(const DrawCommand& c, const TextStyle& ts, int lines) {
    const double innerW = std::max(1.0, c.w - 2 * ts.gapX);
    const double innerH = c.h - 2 * ts.gapY;
    // The block is at least as tall as the inner box and as `lines` lines without spacing after
    // the last. Example: height 40 with gapY 2 gives innerH 36, and three lines with lineHeight 16
    // and spacing 2 need 3*16-2 = 46, so blockH is 46.
    const double blockH = std::max(innerH, lines * lineHeight(ts) - ts.lineSpacing);
    double y = c.y + ts.gapY;
    // vAlign 1 moves the block to the bottom and 2 centres it; other values keep it at the top. A
    // block taller than the box rises above it: in the example above, bottom alignment moves it up
    // 10.
    if (ts.vAlign == 1)
        y += innerH - blockH;
    else if (ts.vAlign == 2)
        y += (innerH - blockH) / 2;
    // The extra width is 6% of the inner width but at least 3 px. Right alignment (1) adds all of
    // it on the left and centring (2) half on each side, keeping the text's anchor edge in place.
    // Example: innerW 100 gives slack 6, so a right-aligned block starts 6 px further left and is
    // 106 wide.
    const double slack = std::max(3.0, innerW * 0.06);
    double x = c.x + ts.gapX;
    if (ts.hAlign == 1)
        x -= slack;
    else if (ts.hAlign == 2)
        x -= slack / 2;
    return QRectF(x, y, innerW + slack, std::max(1.0, blockH));
}

double mmToPx(double mm) {
    // 96 report pixels per inch of 25.4 mm, so 210 mm gives about 793.7 px.
    return mm / 25.4 * 96.0;
}

double pxToMm(double px) {
    return px * 25.4 / 96.0;
}

// ----------------------------------------------------------------- pictures of commands

CommandPictures::CommandPictures(const PreparedReport& report) : report_(report) {}
CommandPictures::~CommandPictures() = default;

int CommandPictures::pictureOf(const DrawCommand& c, int page) {
    // Everything that decides the picture but the position.
    QByteArray key(reinterpret_cast<const char*>(&c.kind), sizeof c.kind);
    // flags and style are widened to 32 bits so each adds four bytes; data and aux are already
    // std::uint32_t, as the single-type brace list requires.
    for (const auto v : {std::uint32_t(c.flags), std::uint32_t(c.style), c.data, c.aux})
        key.append(reinterpret_cast<const char*>(&v), sizeof v);
    for (const float v : {c.w, c.h})
        key.append(reinterpret_cast<const char*>(&v), sizeof v);
    if (const auto it = known_.constFind(key); it != known_.constEnd())
        return *it;
    if (!scratch_) {
        // A copy of the pools: the page painter draws one command of a page of its own.
        scratch_ = std::make_unique<PreparedReport>();
        PreparedReport& s = *scratch_;
        s = report_;
        // Only page 0 remains; each cache miss refills it with the one command to draw.
        s.pages.assign(1, PreparedPage{});
    }
    // Pictures are drawn at twice the command's size, rounded up and widened by 2 pixels, at least
    // 1 per side. Example: a command 30.2 by 10 gives ceil(60.4)+2 = 63 by 20+2 = 22 pixels.
    const double scale = 2.0;
    const QSize size(std::max(1, int(std::ceil(c.w * scale)) + 2),
                     std::max(1, int(std::ceil(c.h * scale)) + 2));
    QImage img(size, QImage::Format_ARGB32_Premultiplied);
    // A transparent start lets only what the command paints show over the page in the export.
    img.fill(Qt::transparent);
    {
        DrawCommand moved = c;
        // Moved to the origin so the command lands in the picture's top-left corner wherever it
        // was on its page.
        moved.x = 0;
        moved.y = 0;
        scratch_->pages[0].commands.assign(1, moved);
        QPainter p(&img);
        // Modules commands are drawn without antialiasing so their edges stay hard; every other
        // kind is smoothed.
        p.setRenderHint(QPainter::Antialiasing, c.kind != CmdKind::Modules);
        p.scale(scale, scale);
        // The painter ends with this block, before the image is encoded.
        paintPage(p, *scratch_, 0);
    }
    (void)page;
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    img.save(&buffer, "PNG");
    pngs_.push_back(png);
    // pngs_ only grows, so an index stored in known_ stays valid for the life of this object.
    known_.insert(key, int(pngs_.size()) - 1);
    return int(pngs_.size()) - 1;
}

// ----------------------------------------------------------------- the grid of cells

namespace {

// Positions closer than this many pixels share a row or column.
constexpr int kSnap = 2;

int snapped(double v) {
    // Rounds to the nearest multiple of kSnap. Example: 9.2 and 10.8 both become 10, so texts 1.6
    // px apart share a column or row.
    return int(std::lround(v / kSnap)) * kSnap;
}

} // namespace

bool buildSheetLayout(const PreparedReport& report, SheetLayout& out,
                      const std::function<bool(int page, int pages)>& progress) {
    std::set<int> lefts;
    double right = 0;
    // Columns are shared by all pages, so texts on different pages at the same snapped left edge
    // fall in one column; `right` is the furthest right edge of any text.
    for (const PreparedPage& page : report.pages)
        for (const DrawCommand& c : page.commands)
            if (isText(c)) {
                lefts.insert(snapped(c.x));
                right = std::max(right, double(c.x + c.w));
            }
    std::map<int, int> column;
    std::vector<int> xs(lefts.begin(), lefts.end());
    for (size_t i = 0; i < xs.size(); ++i) {
        column[xs[i]] = int(i);
        // A column reaches to the next left edge, and the last one to the rightmost text edge but
        // at least 64 px; no width is below 4. Example: lefts 0 and 100 with right edge 130 give
        // widths 100 and max(130, 164) - 100 = 64.
        const double next = i + 1 < xs.size() ? xs[i + 1] : std::max(right, xs[i] + 64.0);
        out.columnWidths.push_back(std::max(4.0, next - xs[i]));
    }
    const int pages = int(report.pages.size());
    for (int p = 0; p < pages; ++p) {
        const PreparedPage& page = report.pages[size_t(p)];
        std::map<int, double> tops; // top -> tallest text starting there
        for (const DrawCommand& c : page.commands)
            if (isText(c)) {
                // Rows are per page: each snapped top keeps the height of the tallest text
                // starting there.
                double& h = tops[snapped(c.y)];
                h = std::max(h, double(c.h));
            }
        const int first = int(out.rowHeights.size());
        // Rows of later pages continue below the earlier ones; pageStarts records where each
        // page's rows begin.
        out.pageStarts.push_back(first);
        std::map<int, int> row;
        for (auto it = tops.begin(); it != tops.end(); ++it) {
            row[it->first] = int(out.rowHeights.size());
            const auto next = std::next(it);
            // A row is as tall as the gap to the next top, and the page's last row takes the
            // tallest text at its top; at least 4 each. Example: tops 0, 20 and 50 with a tallest
            // text of 18 at 50 give heights 20, 30 and 18.
            out.rowHeights.push_back(
                std::max(4.0, next != tops.end() ? double(next->first - it->first) : it->second));
        }
        std::vector<SheetCell> cells;
        for (const DrawCommand& c : page.commands)
            if (isText(c)) {
                const QString text = cellText(report, c, p);
                // Empty or whitespace-only texts get no cell, though their edges already made a
                // row and a column.
                if (text.trimmed().isEmpty())
                    continue;
                // Every text's snapped x and y were added to column and row above, so these
                // lookups find existing entries.
                cells.push_back({row[snapped(c.y)], column[snapped(c.x)], text, c.style});
            }
        // The stable sort keeps the drawing order among texts of one cell, so merged text follows
        // that order.
        std::stable_sort(cells.begin(), cells.end(), [](const SheetCell& a, const SheetCell& b) {
            return a.row != b.row ? a.row < b.row : a.col < b.col;
        });
        for (SheetCell& cell : cells) {
            // Two texts at the same place share their cell.
            if (!out.cells.empty() && out.cells.back().row == cell.row &&
                out.cells.back().col == cell.col)
                out.cells.back().text += u'\n' + cell.text;
            else
                out.cells.push_back(std::move(cell));
        }
        // progress receives 1-based page numbers; a stop leaves `out` partly filled.
        if (progress && !progress(p + 1, pages))
            return false;
    }
    return true;
}

bool exportFailed(const QString& path, QString* error, const QString& why) {
    // The partial file is removed before the message is stored, and `error` may be null.
    QFile::remove(path);
    if (error)
        *error = why;
    return false;
}

bool writeFileBytes(const QString& path, const QByteArray& data, QString* error) {
    QFile f(path);
    // A short write fails just like a failed open; Truncate empties an existing file first.
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(data) != data.size()) {
        if (error)
            *error = QStringLiteral("cannot write %1: %2").arg(path, f.errorString());
        return false;
    }
    return true;
}

} // namespace orv::reports
