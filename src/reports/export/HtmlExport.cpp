// HTML: one file; each page a box of its size with every object positioned in it. Texts are
// text (their lines as the report broke them), fills, frames and straight lines are boxes and
// borders, and everything else is a PNG picture kept once in the style sheet however often the
// pages repeat it.
#include "reports/export/ExportSupport.h"
#include "reports/export/ReportExport.h"

#include <QFontMetricsF>

#include <cmath>
#include <set>

namespace orv::reports {

namespace {

QString px(double v) {
    // Rounded to two decimals, and 'g' drops trailing zeros, so 12.3456 gives "12.35px" and 8.0
    // gives "8px".
    return QString::number(std::round(v * 100) / 100, 'g', 12) + QStringLiteral("px");
}

QString cssBorder(const PenStyle& pen) {
    // The pen style is clamped to 0..5 and picks the CSS style by index; the border is at least 1
    // px wide.
    static const char* const styles[] = {"solid", "dashed", "dotted", "dashed", "dotted", "double"};
    return QStringLiteral("%1 %2 %3")
        .arg(px(std::max(1.0, pen.width)), QLatin1String(styles[std::clamp(pen.style, 0, 5)]),
             hexColor(pen.color));
}

QString textStyleCss(std::uint16_t index, const TextStyle& ts) {
    static const char* const align[] = {"left", "right", "center", "justify"};
    static const char* const justify[] = {"flex-start", "flex-end", "center"};
    const QFontMetricsF fm(ts.font);
    QString css =
        QStringLiteral(".t%1{font-family:'%2';font-size:%3;color:%4;text-align:%5;"
                       "line-height:%6;padding:%7 %8;justify-content:%9;")
            .arg(index)
            .arg(QString(ts.font.family()).remove(u'\''),
                 px(ts.font.pixelSize() > 0 ? ts.font.pixelSize() : ts.font.pointSizeF() * 96 / 72),
                 hexColor(ts.color), QLatin1String(align[std::clamp(ts.hAlign, 0, 3)]),
                 px(fm.height() + ts.lineSpacing), px(ts.gapY), px(ts.gapX),
                 QLatin1String(justify[std::clamp(ts.vAlign, 0, 2)]));
    if (ts.font.bold())
        css += QStringLiteral("font-weight:bold;");
    if (ts.font.italic())
        css += QStringLiteral("font-style:italic;");
    // CSS gets a single decoration here, and underline wins when both underline and strike-out are
    // set.
    if (ts.font.underline() || ts.font.strikeOut())
        css += QStringLiteral("text-decoration:%1;")
                   .arg(ts.font.underline() ? QStringLiteral("underline")
                                            : QStringLiteral("line-through"));
    // Unclipped styles let text run out of its box, overriding the overflow:hidden of .t.
    if (!ts.clip)
        css += QStringLiteral("overflow:visible;");
    return css + QStringLiteral("}\n");
}

QString box(double x, double y, double w, double h) {
    return QStringLiteral("left:%1;top:%2;width:%3;height:%4;").arg(px(x), px(y), px(w), px(h));
}

class HtmlPage {
public:
    HtmlPage(const PreparedReport& r, CommandPictures& pictures, std::set<std::uint16_t>& styles)
        : r_(r), pictures_(pictures), styles_(styles) {}

    // The markup of page `p`.
    QString markup(int p) {
        const PreparedPage& page = r_.pages[size_t(p)];
        // The page size is converted from millimetres through mmToPx, and ids number pages from 1.
        QString out = QStringLiteral("<div class=\"page\" id=\"page%1\" style=\"width:%2;"
                                     "height:%3\">\n")
                          .arg(p + 1)
                          .arg(px(mmToPx(page.widthMm)), px(mmToPx(page.heightMm)));
        // Elements follow the command order, so as absolutely positioned siblings later commands
        // lie above earlier ones.
        for (const DrawCommand& c : page.commands)
            out += element(c, p);
        return out + QStringLiteral("</div>\n");
    }

private:
    QString element(const DrawCommand& c, int p) {
        if (isText(c))
            return text(c, p);
        // Brush pattern 1 yields no element and 0 a solid background; any other pattern falls
        // through to a picture.
        if (c.kind == CmdKind::Fill && r_.brushes[c.style].pattern == 1)
            return QString(); // a clear brush fills nothing
        if (c.kind == CmdKind::Fill && r_.brushes[c.style].pattern == 0)
            return QStringLiteral("<div style=\"%1background:%2\"></div>\n")
                .arg(box(c.x, c.y, c.w, c.h), hexColor(r_.brushes[c.style].color));
        if (c.kind == CmdKind::Frame)
            return frame(c);
        if (c.kind == CmdKind::Line && drawnNatively(c)) {
            const QString border = cssBorder(r_.pens[c.style]);
            // The box is shifted by half the pen width so the border is centred on the line, and
            // min and abs handle negative widths or heights. Example: a pen of width 2 at y 50
            // gives a top border from 49 to 51.
            const double half = std::max(1.0, double(r_.pens[c.style].width)) / 2;
            return c.h == 0 ? QStringLiteral("<div style=\"%1border-top:%2\"></div>\n")
                                  .arg(box(std::min(c.x, c.x + c.w), c.y - half, std::abs(c.w), 0),
                                       border)
                            : QStringLiteral("<div style=\"%1border-left:%2\"></div>\n")
                                  .arg(box(c.x - half, std::min(c.y, c.y + c.h), 0, std::abs(c.h)),
                                       border);
        }
        // Slanted lines, patterned fills and every other kind become a div whose class carries the
        // PNG; equal commands share one class.
        const int picture = pictures_.pictureOf(c, p);
        return QStringLiteral("<div class=\"g%1\" style=\"%2\"></div>\n")
            .arg(picture)
            .arg(box(c.x, c.y, c.w, c.h));
    }

    QString frame(const DrawCommand& c) {
        const QString border = cssBorder(r_.pens[c.style]);
        QString css = box(c.x, c.y, c.w, c.h);
        static const char* const sides[] = {"left", "right", "top", "bottom"};
        // Bits 0 to 3 of data select the left, right, top and bottom sides; with none set the div
        // is empty.
        for (int s = 0; s < 4; ++s)
            if (c.data & (1u << s))
                css += QStringLiteral("border-%1:%2;").arg(QLatin1String(sides[s]), border);
        return QStringLiteral("<div style=\"%1\"></div>\n").arg(css);
    }

    QString text(const DrawCommand& c, int p) {
        // Only the styles used are recorded, so exportHtml writes CSS for just those.
        styles_.insert(c.style);
        const TextStyle& ts = r_.textStyles[c.style];
        QStringList lines = commandLines(r_, c, p);
        for (QString& line : lines)
            line = xmlEscaped(line);
        QString geometry = box(c.x, c.y, c.w, c.h);
        if (ts.rotation != 0) {
            // When rotation modulo 180 is 90, the box is swapped to height by width and centred on
            // the original before the CSS turn, whose angle is the negated rotation. Example: a
            // 100x20 box at (0,0) becomes 20x100 at (40,-40).
            const bool quarter = ts.rotation % 180 == 90;
            const double w = quarter ? c.h : c.w, h = quarter ? c.w : c.h;
            geometry = box(c.x + (c.w - w) / 2, c.y + (c.h - h) / 2, w, h) +
                       QStringLiteral("transform:rotate(%1deg);").arg(-ts.rotation);
        }
        // The outer div carries the shared t class and the style class; the inner div is the flex
        // child that holds the lines.
        return QStringLiteral("<div class=\"t t%1\" style=\"%2\"><div>%3</div></div>\n")
            .arg(c.style)
            .arg(geometry, lines.join(QStringLiteral("<br>")));
    }

    const PreparedReport& r_;
    CommandPictures& pictures_;
    std::set<std::uint16_t>& styles_;
};

} // namespace

bool exportHtml(const PreparedReport& report, const QString& path, const ExportOptions& options,
                QString* error) {
    CommandPictures pictures(report);
    std::set<std::uint16_t> styles;
    HtmlPage pages(report, pictures, styles);
    QString body;
    const int count = int(report.pages.size());
    for (int p = 0; p < count; ++p) {
        // The body is built first because the style sheet written before it needs the styles and
        // pictures the pages collect.
        body += pages.markup(p);
        // A stop returns through exportFailed, which removes any file already at path.
        if (options.progress && !options.progress(p + 1, count))
            return exportFailed(path, error, QStringLiteral("the export was stopped"));
    }
    // The report's name is used, and the option's title only when the name is empty.
    const QString title = report.name.isEmpty() ? options.title : report.name;
    QString html = QStringLiteral("<!DOCTYPE html>\n<html>\n<head>\n<meta charset=\"utf-8\">\n"
                                  "<title>%1</title>\n<style>\n")
                       .arg(xmlEscaped(title));
    html += QStringLiteral(
        "body{background:#808080;margin:0;padding:8px}\n"
        ".page{position:relative;background:#fff;margin:0 auto 8px auto;overflow:hidden;"
        "page-break-after:always;break-after:page}\n"
        ".page>div{position:absolute;box-sizing:border-box;margin:0}\n"
        ".t{display:flex;flex-direction:column;overflow:hidden;white-space:pre}\n"
        "@media print{body{background:none;padding:0}.page{margin:0}}\n");
    for (const std::uint16_t s : styles)
        html += textStyleCss(s, report.textStyles[s]);
    // Each picture appears once, in base64, in a .gN rule that stretches it to the div's size.
    for (size_t i = 0; i < pictures.pngs().size(); ++i)
        html += QStringLiteral(".g%1{background:url(data:image/png;base64,%2) 0 0/100% 100% "
                               "no-repeat}\n")
                    .arg(i)
                    .arg(QString::fromLatin1(pictures.pngs()[i].toBase64()));
    html +=
        QStringLiteral("</style>\n</head>\n<body>\n") + body + QStringLiteral("</body>\n</html>\n");
    if (!writeFileBytes(path, html.toUtf8(), error))
        return exportFailed(path, nullptr, QString());
    return true;
}

} // namespace orv::reports
