/*
 * Turns a prepared page's draw commands into painter calls in their stored order, so later
 * commands paint over earlier ones. Commands refer by index to the report's pooled pens, brushes,
 * text styles, gradients, module matrices, images and pictures. Small helpers map those pooled
 * styles to Qt pens and brushes and draw each kind. renderPage builds a white image at the wanted
 * resolution and scales the painter from report pixels (96 per inch) before calling paintPage.
 */
#include "reports/output/PagePainter.h"

#include "reports/output/ContentPainter.h"

#include <QLinearGradient>
#include <QPainterPath>
#include <QRadialGradient>

#include <cmath>

namespace orv::reports {

namespace {

QPen toPen(const PenStyle& p) {
    QPen pen(p.color.isValid() ? p.color : QColor(Qt::black));
    // Widths below 0.1, zero included, become 0.1. A Qt pen of width 0 would be a one-pixel
    // cosmetic line that ignores the painter's scale.
    pen.setWidthF(std::max(0.1, p.width));
    static const Qt::PenStyle styles[] = {Qt::SolidLine,   Qt::DashLine,       Qt::DotLine,
                                          Qt::DashDotLine, Qt::DashDotDotLine, Qt::SolidLine};
    // Style numbers are clamped into the table: below 0 gives solid, and above 5 gives the last
    // entry, which is also solid.
    pen.setStyle(styles[std::clamp(p.style, 0, 5)]);
    pen.setCapStyle(Qt::FlatCap);
    return pen;
}

QBrush toBrush(const BrushStyle& b) {
    static const Qt::BrushStyle patterns[] = {
        Qt::SolidPattern, Qt::NoBrush,      Qt::HorPattern,   Qt::VerPattern,
        Qt::FDiagPattern, Qt::BDiagPattern, Qt::CrossPattern, Qt::DiagCrossPattern};
    // Pattern numbers are clamped to 0..7, and 1 means no fill at all.
    return QBrush(b.color, patterns[std::clamp(b.pattern, 0, 7)]);
}

void drawText(QPainter& p, const PreparedReport& r, const DrawCommand& c, int page, int copy) {
    const TextStyle& ts = r.textStyles[c.style];
    QString text = r.commandText(c, page, copy);
    // lines and soft run in parallel. soft[i] tells whether line i ended at a soft break (a wrap),
    // and only such lines are justified below.
    QList<QString> lines;
    QList<bool> soft;
    QString cur;
    for (QChar ch : text) {
        if (ch == u'\n' || ch.unicode() == kSoftBreak) {
            lines << cur;
            soft << (ch.unicode() == kSoftBreak);
            cur.clear();
        } else {
            cur += ch;
        }
    }
    // The rest after the last break is the final line and is never soft, so a justified
    // paragraph's last line stays left-aligned.
    lines << cur;
    soft << false;
    p.save();
    p.setFont(ts.font);
    p.setPen(ts.color.isValid() ? ts.color : QColor(Qt::black));
    const QFontMetricsF fm(ts.font);
    const double lineH = fm.height() + ts.lineSpacing;
    QRectF box(c.x, c.y, c.w, c.h);
    if (ts.clip)
        p.setClipRect(box.adjusted(-1, -1, 1, 1), Qt::IntersectClip);
    if (ts.rotation != 0) {
        p.translate(box.center());
        p.rotate(-ts.rotation);
        const bool quarter = ts.rotation % 180 == 90;
        box = quarter ? QRectF(-c.h / 2, -c.w / 2, c.h, c.w) : QRectF(-c.w / 2, -c.h / 2, c.w, c.h);
    }
    const QRectF inner = box.adjusted(ts.gapX, ts.gapY, -ts.gapX, -ts.gapY);
    // Spacing sits only between lines. Three lines of font height 12 with spacing 2 give lineH 14
    // and a block of 3×14−2 = 40.
    const double blockH = lines.size() * lineH - ts.lineSpacing;
    double y = inner.top();
    if (ts.vAlign == 1)
        y = inner.bottom() - blockH;
    else if (ts.vAlign == 2)
        y = inner.top() + (inner.height() - blockH) / 2;
    for (int i = 0; i < lines.size(); ++i, y += lineH) {
        const QString& line = lines[i];
        const double w = fm.horizontalAdvance(line);
        double x = inner.left();
        // hAlign 1 is right and 2 is centred. Value 3 justifies soft lines; its other lines fall
        // back to left, like 0.
        if (ts.hAlign == 1)
            x = inner.right() - w;
        else if (ts.hAlign == 2)
            x = inner.left() + (inner.width() - w) / 2;
        // y is the top of the line box, and drawText takes a baseline, so the ascent is added.
        const double baseline = y + fm.ascent();
        if (ts.hAlign == 3 && soft[i] && line.count(u' ') > 0) {
            // Justified: the spare width goes into the spaces.
            const QStringList words = line.split(u' ');
            double wordsW = 0;
            for (const QString& wd : words)
                wordsW += fm.horizontalAdvance(wd);
            // The spare width is shared out between the words. For a width of 100, words totalling
            // 70 and 4 words, each gap is 10. Runs of spaces yield empty words that also take a
            // share.
            const double gap = (inner.width() - wordsW) / (words.size() - 1);
            double wx = inner.left();
            for (const QString& wd : words) {
                p.drawText(QPointF(wx, baseline), wd);
                wx += fm.horizontalAdvance(wd) + gap;
            }
            continue;
        }
        p.drawText(QPointF(x, baseline), line);
    }
    p.restore();
}

void drawFrame(QPainter& p, const PreparedReport& r, const DrawCommand& c) {
    const QPen pen = toPen(r.pens[c.style]);
    p.setPen(pen);
    const double x0 = c.x, y0 = c.y, x1 = c.x + c.w, y1 = c.y + c.h;
    // data holds edge bits: 1 left, 2 right, 4 top, 8 bottom. For example, 5 draws the left and
    // top edges.
    if (c.data & 1)
        p.drawLine(QPointF(x0, y0), QPointF(x0, y1));
    if (c.data & 2)
        p.drawLine(QPointF(x1, y0), QPointF(x1, y1));
    if (c.data & 4)
        p.drawLine(QPointF(x0, y0), QPointF(x1, y0));
    if (c.data & 8)
        p.drawLine(QPointF(x0, y1), QPointF(x1, y1));
}

void drawShape(QPainter& p, const PreparedReport& r, const DrawCommand& c) {
    p.setPen(toPen(r.pens[c.style]));
    // aux 0xFFFFFFFF marks a shape without fill; any other value indexes the pooled brushes.
    p.setBrush(c.aux == 0xFFFFFFFF ? QBrush(Qt::NoBrush) : toBrush(r.brushes[c.aux]));
    const QRectF box(c.x, c.y, c.w, c.h);
    if (c.kind == CmdKind::Ellipse) {
        p.drawEllipse(box);
        return;
    }
    // data picks the outline. 1 is a rounded rectangle whose corner radius is an eighth of the
    // shorter side, 3 a triangle with its apex at the top centre, 4 a diamond through the edge
    // midpoints, and 5 and 6 the two diagonals. Any other value draws a plain rectangle.
    switch (c.data) {
    case 1:
        p.drawRoundedRect(box, std::min(c.w, c.h) / 8, std::min(c.w, c.h) / 8);
        break;
    case 3:
        p.drawPolygon(
            QPolygonF({QPointF(box.center().x(), box.top()), box.bottomRight(), box.bottomLeft()}));
        break;
    case 4:
        p.drawPolygon(QPolygonF(
            {QPointF(box.center().x(), box.top()), QPointF(box.right(), box.center().y()),
             QPointF(box.center().x(), box.bottom()), QPointF(box.left(), box.center().y())}));
        break;
    case 5:
        p.drawLine(box.topLeft(), box.bottomRight());
        break;
    case 6:
        p.drawLine(box.bottomLeft(), box.topRight());
        break;
    default:
        p.drawRect(box);
    }
}

void drawGradient(QPainter& p, const PreparedReport& r, const DrawCommand& c) {
    const GradientSpec& g = r.gradients[c.data];
    const QRectF box(c.x, c.y, c.w, c.h);
    QBrush brush;
    // Style 1 runs top to bottom, 2 and 3 are radial from the centre, and 4 and 5 are mirrored
    // from the edges to the middle. Style 0 and unknown styles run left to right.
    switch (g.style) {
    case 1: {
        QLinearGradient lg(box.topLeft(), box.bottomLeft());
        lg.setColorAt(0, g.begin);
        lg.setColorAt(1, g.end);
        brush = QBrush(lg);
        break;
    }
    case 4:
    case 5: {
        // From the edges to the centre line and back (vertical or horizontal).
        QLinearGradient lg(box.topLeft(), g.style == 4 ? box.bottomLeft() : box.topRight());
        lg.setColorAt(0, g.begin);
        lg.setColorAt(0.5, g.end);
        lg.setColorAt(1, g.begin);
        brush = QBrush(lg);
        break;
    }
    case 2:
    case 3: {
        // The radius is half the longer side, so a 200×100 box reaches the end colour 100 pixels
        // from the centre, at the midpoints of its short sides.
        QRadialGradient rg(box.center(), std::max(c.w, c.h) / 2);
        rg.setColorAt(0, g.begin);
        rg.setColorAt(1, g.end);
        brush = QBrush(rg);
        break;
    }
    default: {
        QLinearGradient lg(box.topLeft(), box.topRight());
        lg.setColorAt(0, g.begin);
        lg.setColorAt(1, g.end);
        brush = QBrush(lg);
    }
    }
    p.fillRect(box, brush);
}

void drawModules(QPainter& p, const PreparedReport& r, const DrawCommand& c) {
    const ModuleMatrix& m = r.modules[c.data];
    if (m.size == 0)
        return;
    // Modules are square and sized from the width alone, so 100 pixels over 25 modules gives 4
    // pixels each. The height is used only for the white ground.
    const double s = c.w / m.size;
    // The white ground sets the light modules apart from whatever was painted below the code.
    p.fillRect(QRectF(c.x, c.y, c.w, c.h), Qt::white);
    QPainterPath path;
    // dark is row-major with size × size entries; all dark cells form one winding-filled path, so
    // neighbours join without seams.
    for (int y = 0; y < m.size; ++y)
        for (int x = 0; x < m.size; ++x)
            if (m.dark[size_t(y) * size_t(m.size) + size_t(x)])
                path.addRect(QRectF(c.x + x * s, c.y + y * s, s, s));
    path.setFillRule(Qt::WindingFill);
    p.fillPath(path, Qt::black);
}

} // namespace

void paintPage(QPainter& p, const PreparedReport& r, int pageIndex, int copy) {
    // pageIndex must be below the page count.
    const PreparedPage& page = r.pages[size_t(pageIndex)];
    for (const DrawCommand& c : page.commands) {
        switch (c.kind) {
        case CmdKind::Fill:
            // Fill paints with fillRect, leaving the painter's pen and brush as they are. Here
            // style indexes the pooled brushes.
            p.fillRect(QRectF(c.x, c.y, c.w, c.h), toBrush(r.brushes[c.style]));
            break;
        case CmdKind::Frame:
            drawFrame(p, r, c);
            break;
        case CmdKind::Text:
            drawText(p, r, c, pageIndex, copy);
            break;
        case CmdKind::Line:
            p.setPen(toPen(r.pens[c.style]));
            p.drawLine(QPointF(c.x, c.y), QPointF(c.x + c.w, c.y + c.h));
            break;
        case CmdKind::Ellipse:
        case CmdKind::Polygon:
            drawShape(p, r, c);
            break;
        case CmdKind::Image:
            // data indexes the pooled images, and each image is stretched to fill the box whatever
            // its aspect.
            p.drawImage(QRectF(c.x, c.y, c.w, c.h), r.images[c.data]);
            break;
        case CmdKind::Modules:
            drawModules(p, r, c);
            break;
        case CmdKind::Gradient:
            drawGradient(p, r, c);
            break;
        case CmdKind::Bars:
            paintBars(p, r, c);
            break;
        case CmdKind::RichText:
            paintRichText(p, r, c, pageIndex, copy);
            break;
        case CmdKind::Picture:
            // A picture index outside the pool is skipped.
            if (c.data < r.pictures.size()) {
                p.save();
                p.setClipRect(QRectF(c.x, c.y, c.w, c.h), Qt::IntersectClip);
                // Translating to the box corner lets the picture play from its own origin, and the
                // clip keeps it inside the box.
                p.translate(c.x, c.y);
                // Playing a picture scales it from its resolution to the device's; the painter
                // already maps report pixels to the device.
                const QPicture& pic = r.pictures[c.data];
                if (const QPaintDevice* dev = p.device())
                    p.scale(double(pic.logicalDpiX()) / dev->logicalDpiX(),
                            double(pic.logicalDpiY()) / dev->logicalDpiY());
                p.drawPicture(QPointF(0, 0), pic);
                p.restore();
            }
            break;
        }
    }
}

QImage renderPage(const PreparedReport& r, int pageIndex, double dpi) {
    const PreparedPage& page = r.pages[size_t(pageIndex)];
    // Report pixels are 96 per inch, so at 300 dpi the painter scales by 3.125.
    const double scale = dpi / 96.0;
    // The pixel size comes from millimetres and is truncated: a page 210 mm wide at 96 dpi is 793
    // pixels wide.
    const QSize size(int(page.widthMm / 25.4 * dpi), int(page.heightMm / 25.4 * dpi));
    QImage img(size, QImage::Format_RGB32);
    img.fill(Qt::white);
    QPainter p(&img);
    // Antialiasing is off, so edges are drawn without blended pixels.
    p.setRenderHint(QPainter::Antialiasing, false);
    p.scale(scale, scale);
    // copy defaults to 0, which selects the first copy's texts.
    paintPage(p, r, pageIndex);
    return img;
}

} // namespace orv::reports
