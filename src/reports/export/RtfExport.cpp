// RTF: each report page a section of its own size; texts in frames positioned on the page
// (their lines as the report broke them), fills, frames and straight lines as drawing objects,
// everything else as PNG pictures in positioned frames.
#include "reports/export/ExportSupport.h"
#include "reports/export/ReportExport.h"

#include <QFontMetricsF>
#include <QImage>

#include <map>

namespace orv::reports {

namespace {

// Converts 96 dpi pixels to twips. An inch is 1440 twips, so one pixel is 1440 / 96 = 15 twips,
// rounded to the nearest whole twip: 10 px gives 150 and 0.7 px gives 11.
int tw(double px) {
    return int(std::lround(px * 15)); // 96 dpi pixels to twips
}

// `text` for an RTF group: the specials escaped, everything outside ASCII as \uN?.
QString rtfEscaped(const QString& text) {
    QString out;
    out.reserve(text.size() + 8);
    for (const QChar ch : text) {
        const ushort u = ch.unicode();
        // Backslash and braces would otherwise be read as RTF syntax, so each gets a backslash in
        // front.
        if (u == u'\\' || u == u'{' || u == u'}') {
            out += u'\\';
            out += ch;
        } else if (u == u'\t') {
            // The trailing space ends the control word, so a letter after the tab is not read as
            // part of it.
            out += QLatin1String("\\tab ");
        } else if (u < 0x20) {
            // Other control characters are dropped, newlines and carriage returns among them; line
            // breaks come in as separate lines instead.
            continue;
        } else if (u < 0x80) {
            out += ch;
        } else {
            out += QStringLiteral("\\u%1?").arg(int(qint16(u)));
        }
    }
    return out;
}

// Builds the body page by page while collecting the font and colour tables as texts use them. The
// tables only exist after every page is added, so document() is called last and puts the header in
// front of the body.
class RtfWriter {
public:
    // The report is held by reference and must outlive the writer; the picture helper is built
    // from the same report.
    RtfWriter(const PreparedReport& r) : r_(r), pictures_(r) {}

    void addPage(int p) {
        const PreparedPage& page = r_.pages[size_t(p)];
        // \sect closes the previous section, so it goes only between pages.
        if (p > 0)
            body_ += QStringLiteral("\\sect");
        // Margins are zero, so page coordinates and frame positions line up. A page wider than it
        // is tall also gets the landscape flag.
        body_ += QStringLiteral("\\sectd\\sbkpage\\pgwsxn%1\\pghsxn%2\\marglsxn0\\margrsxn0"
                                "\\margtsxn0\\margbsxn0%3\n")
                     .arg(tw(mmToPx(page.widthMm)))
                     .arg(tw(mmToPx(page.heightMm)))
                     .arg(page.widthMm > page.heightMm ? QStringLiteral("\\lndscpsxn") : QString());
        // Commands are converted in page order; drawing objects are stacked in that same order.
        for (const DrawCommand& c : page.commands)
            object(c, p);
        // The paragraph the page's frames and drawings belong to.
        body_ += QStringLiteral("\\pard\\plain\\fs2\\par\n");
    }

    QString document() const {
        QString rtf = QStringLiteral("{\\rtf1\\ansi\\ansicpg1252\\deff0\\uc1\n{\\fonttbl");
        // fonts_ is ordered by family name, so the entries come out alphabetically, each with the
        // index font() assigned.
        for (const auto& [family, index] : fonts_)
            rtf += QStringLiteral("{\\f%1\\fnil %2;}").arg(index).arg(rtfEscaped(family));
        // With no text on any page, a font 0 is still declared so that \deff0 refers to one.
        if (fonts_.empty())
            rtf += QStringLiteral("{\\f0\\fnil Arial;}");
        // The semicolon right after \colortbl is the empty entry 0 (automatic colour); the real
        // colours are numbered from 1.
        rtf += QStringLiteral("}\n{\\colortbl;");
        // colors_ is keyed by RGB value, so its entries are put into index order first; index 1
        // goes to slot 0.
        std::vector<QRgb> ordered(colors_.size());
        for (const auto& [rgb, index] : colors_)
            ordered[size_t(index - 1)] = rgb;
        for (const QRgb rgb : ordered)
            rtf += QStringLiteral("\\red%1\\green%2\\blue%3;")
                       .arg(qRed(rgb))
                       .arg(qGreen(rgb))
                       .arg(qBlue(rgb));
        rtf += QStringLiteral("}\n");
        if (!title_.isEmpty())
            rtf += QStringLiteral("{\\info{\\title %1}}\n").arg(rtfEscaped(title_));
        // The closing brace ends the group opened by \rtf1.
        return rtf + body_ + QStringLiteral("}\n");
    }

    // Set before document() is called; when it is empty no \info group is written.
    QString title_;

private:
    // Indices follow first use: the first family seen is \f0, which is also the default font.
    int font(const QString& family) {
        const auto it = fonts_.find(family);
        if (it != fonts_.end())
            return it->second;
        const int index = int(fonts_.size());
        fonts_.emplace(family, index);
        return index;
    }

    int color(const QColor& c) {
        // An invalid colour counts as black. Alpha is masked off, so colours that differ only in
        // transparency share one entry.
        const QRgb rgb = (c.isValid() ? c : QColor(Qt::black)).rgb() & 0xFFFFFF;
        const auto it = colors_.find(rgb);
        if (it != colors_.end())
            return it->second;
        // The index starts at 1 because entry 0 of the table is the automatic colour.
        const int index = int(colors_.size()) + 1;
        colors_.emplace(rgb, index);
        return index;
    }

    QString frameAt(double x, double y, double w, double h) const {
        // The frame is placed relative to the page (\pvpg\phpg). A negative \absh is an exact
        // height. Negative positions are clamped to 0 and sizes to at least 1 px (15 twips).
        return QStringLiteral("\\pard\\plain\\pvpg\\phpg\\posx%1\\posy%2\\absw%3\\absh-%4"
                              "\\dxfrtext0\\dfrmtxtx0\\dfrmtxty0\\wraparound\\nowidctlpar")
            .arg(tw(std::max(0.0, x)))
            .arg(tw(std::max(0.0, y)))
            .arg(tw(std::max(1.0, w)))
            .arg(tw(std::max(1.0, h)));
    }

    void drawing(const QString& kind, double x, double y, double w, double h,
                 const QString& settings) {
        // z_ is pre-incremented, so the first drawing has height 1 and every later one sits above
        // the ones before. \dobxpage and \dobypage anchor it to the page.
        body_ += QStringLiteral("{\\*\\do\\dobxpage\\dobypage\\dodhgt%1%2\\dpx%3\\dpy%4\\dpxsize%5"
                                "\\dpysize%6%7}\n")
                     .arg(++z_)
                     .arg(kind)
                     .arg(tw(x))
                     .arg(tw(y))
                     .arg(tw(w))
                     .arg(tw(h))
                     .arg(settings);
    }

    // Width is at least 1 px, i.e. 15 twips. Pen styles 1 and 3 become dashed, 2 and 4 dotted, and
    // any other value solid. The colour is written as channels, not through the colour table.
    QString lineSettings(const PenStyle& pen) const {
        const QColor c = pen.color.isValid() ? pen.color : QColor(Qt::black);
        return QStringLiteral("\\dplinew%1\\dplinecor%2\\dplinecog%3\\dplinecob%4%5")
            .arg(tw(std::max(1.0, pen.width)))
            .arg(c.red())
            .arg(c.green())
            .arg(c.blue())
            .arg(pen.style == 1 || pen.style == 3   ? QStringLiteral("\\dplinedash")
                 : pen.style == 2 || pen.style == 4 ? QStringLiteral("\\dplinedot")
                                                    : QStringLiteral("\\dplinesolid"));
    }

    // The drawing's origin is the top-left of the bounding box, and the end points are relative to
    // it. From (100,50) to (40,80): the origin is (40,50), the points are (60,0) and (0,30) px,
    // i.e. (900,0) and (0,450) twips, and the size is 60×30 px.
    void line(const PenStyle& pen, double x1, double y1, double x2, double y2) {
        const double x = std::min(x1, x2), y = std::min(y1, y2);
        drawing(QStringLiteral("\\dpline\\dpptx%1\\dppty%2\\dpptx%3\\dppty%4")
                    .arg(tw(x1 - x))
                    .arg(tw(y1 - y))
                    .arg(tw(x2 - x))
                    .arg(tw(y2 - y)),
                x, y, std::abs(x2 - x1), std::abs(y2 - y1), lineSettings(pen));
    }

    void text(const DrawCommand& c, int p) {
        const TextStyle& ts = r_.textStyles[c.style];
        // The lines are the ones the report already broke, all in one paragraph joined by \line,
        // so RTF readers do not rewrap them.
        const QStringList lines = commandLines(r_, c, p);
        const QRectF block = textBlock(c, ts, int(lines.size()));
        static const char* const align[] = {"\\ql", "\\qr", "\\qc", "\\qj"};
        // Falls back to converting points to pixels when the font has no pixel size: 12 pt gives
        // 16 px.
        const double px =
            ts.font.pixelSize() > 0 ? ts.font.pixelSize() : ts.font.pointSizeF() * 96 / 72;
        QString run = QStringLiteral("\\f%1\\fs%2\\cf%3")
                          .arg(font(ts.font.family()))
                          .arg(std::max(2, int(std::lround(px * 0.75 * 2))))
                          .arg(color(ts.color));
        if (ts.font.bold())
            run += QStringLiteral("\\b");
        if (ts.font.italic())
            run += QStringLiteral("\\i");
        if (ts.font.underline())
            run += QStringLiteral("\\ul");
        if (ts.font.strikeOut())
            run += QStringLiteral("\\strike");
        QStringList escaped;
        for (const QString& l : lines)
            escaped << rtfEscaped(l);
        // hAlign indexes left, right, centre, justify, and values outside 0..3 are clamped. A
        // negative \sl with \slmult0 fixes the line spacing exactly at lineHeight. The inner group
        // keeps the run formatting local to this text.
        body_ += frameAt(block.x(), block.y(), block.width(), block.height()) +
                 QStringLiteral("%1\\sl-%2\\slmult0{%3 %4}\\par\n")
                     .arg(QLatin1String(align[std::clamp(ts.hAlign, 0, 3)]))
                     .arg(tw(lineHeight(ts)))
                     .arg(run, escaped.join(QStringLiteral("\\line ")));
    }

    void object(const DrawCommand& c, int p) {
        switch (c.kind) {
        case CmdKind::RichText:
        case CmdKind::Text:
            return text(c, p);
        case CmdKind::Fill: {
            const BrushStyle& b = r_.brushes[c.style];
            // Pattern 1 draws nothing, pattern 0 becomes a solid rectangle, and any other pattern
            // breaks out of the switch to be drawn as a picture.
            if (b.pattern == 1)
                return;
            if (b.pattern != 0)
                break;
            // A solid fill without a valid colour is drawn white. Foreground and background are
            // set to the same colour.
            const QColor col = b.color.isValid() ? b.color : QColor(Qt::white);
            return drawing(QStringLiteral("\\dprect"), c.x, c.y, c.w, c.h,
                           QStringLiteral("\\dplinehollow\\dpfillfgcr%1\\dpfillfgcg%2"
                                          "\\dpfillfgcb%3\\dpfillbgcr%1\\dpfillbgcg%2"
                                          "\\dpfillbgcb%3\\dpfillpat1")
                               .arg(col.red())
                               .arg(col.green())
                               .arg(col.blue()));
        }
        case CmdKind::Frame: {
            const PenStyle& pen = r_.pens[c.style];
            // Bits of data pick the sides: 1 left, 2 right, 4 top, 8 bottom. Each side is its own
            // line, so a partial frame needs no special case.
            const double x0 = c.x, y0 = c.y, x1 = c.x + c.w, y1 = c.y + c.h;
            if (c.data & 1)
                line(pen, x0, y0, x0, y1);
            if (c.data & 2)
                line(pen, x1, y0, x1, y1);
            if (c.data & 4)
                line(pen, x0, y0, x1, y0);
            if (c.data & 8)
                line(pen, x0, y1, x1, y1);
            return;
        }
        case CmdKind::Line:
            // The end point may lie left of or above the start; line() normalises the box.
            return line(r_.pens[c.style], c.x, c.y, c.x + c.w, c.y + c.h);
        default:
            break;
        }
        // Everything not handled above (images, patterned fills and the like) is embedded as a PNG
        // in a positioned frame.
        const int index = pictures_.pictureOf(c, p);
        const QByteArray& png = pictures_.pngs()[size_t(index)];
        // The PNG is decoded only to read its pixel size for \picw/\pich; the shown size comes
        // from the command in twips.
        const QImage img = QImage::fromData(png, "PNG");
        body_ += frameAt(c.x, c.y, c.w, c.h) +
                 QStringLiteral("{\\*\\shppict{\\pict\\pngblip\\picw%1\\pich%2\\picwgoal%3"
                                "\\pichgoal%4\n")
                     .arg(img.width())
                     .arg(img.height())
                     .arg(tw(c.w))
                     .arg(tw(c.h)) +
                 QString::fromLatin1(png.toHex()) + QStringLiteral("}}\\par\n");
    }

    const PreparedReport& r_;
    CommandPictures pictures_;
    std::map<QString, int> fonts_;
    std::map<QRgb, int> colors_;
    QString body_;
    int z_ = 0;
};

} // namespace

// A progress callback returning false stops the export before anything is written. The whole
// document is built in memory and written once at the end.
bool exportRtf(const PreparedReport& report, const QString& path, const ExportOptions& options,
               QString* error) {
    RtfWriter writer(report);
    writer.title_ = report.name.isEmpty() ? options.title : report.name;
    const int count = int(report.pages.size());
    for (int p = 0; p < count; ++p) {
        writer.addPage(p);
        if (options.progress && !options.progress(p + 1, count))
            return exportFailed(path, error, QStringLiteral("the export was stopped"));
    }
    // The output can be converted with toLatin1 because rtfEscaped turns every non-ASCII character
    // into an escape and pictures are hex. No error pointer is passed here because writeFileBytes
    // has already been given it.
    if (!writeFileBytes(path, writer.document().toLatin1(), error))
        return exportFailed(path, nullptr, QString());
    return true;
}

} // namespace orv::reports
