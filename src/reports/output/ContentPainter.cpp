/*
 * Draws the two kinds of pooled content that need more than a primitive: barcode bars and rich
 * text. Both save the painter, move into the command's box (turned when asked) and restore the
 * painter at the end. This lets paintPage call them between other commands without carrying
 * transforms or clips over to the next command.
 */
#include "reports/output/ContentPainter.h"

#include "reports/engine/draw/RichLayout.h"

#include <QAbstractTextDocumentLayout>
#include <QPainterPath>

namespace orv::reports {

namespace {

// Turns the painter by `quarters` counter-clockwise about the centre of `box` and returns the
// box in the turned coordinates (width and height swapped for odd turns).
QRectF turnInto(QPainter& p, const QRectF& box, int quarters) {
    // A multiple of four quarter turns, zero included, returns the box unchanged and leaves the
    // painter alone.
    if (quarters % 4 == 0)
        return box;
    // Turning about the centre keeps the box in place. With one quarter turn, a 100×40 box comes
    // back 40 wide and 100 high, spanning (-20,-50) to (20,50).
    p.translate(box.center());
    p.rotate(-90.0 * quarters);
    const bool odd = quarters % 2 != 0;
    const double w = odd ? box.height() : box.width(), h = odd ? box.width() : box.height();
    return QRectF(-w / 2, -h / 2, w, h);
}

} // namespace

void paintBars(QPainter& p, const PreparedReport& r, const DrawCommand& c) {
    // An index past the pooled barcodes, or a pattern with no modules, draws nothing.
    if (c.data >= r.barcodes.size())
        return;
    const BarPattern& bars = r.barcodes[c.data];
    if (bars.modules <= 0)
        return;
    p.save();
    const QRectF box = turnInto(p, QRectF(c.x, c.y, c.w, c.h), c.flags);
    // Bar x and width are in modules, while y and height are fractions of the box height. A
    // 200-pixel box with 100 modules gives each module 2 pixels.
    const double sx = box.width() / bars.modules;
    QPainterPath path;
    for (const QRectF& b : bars.bars)
        path.addRect(QRectF(box.left() + b.x() * sx, box.top() + b.y() * box.height(),
                            b.width() * sx, b.height() * box.height()));
    // All bars go into one path with winding fill, so touching or overlapping bars fill as one
    // black area instead of cancelling out.
    path.setFillRule(Qt::WindingFill);
    p.fillPath(path, Qt::black);
    p.restore();
}

void paintRichText(QPainter& p, const PreparedReport& r, const DrawCommand& c, int pageIndex,
                   int copy) {
    const TextStyle& ts = r.textStyles[c.style];
    p.save();
    QRectF box(c.x, c.y, c.w, c.h);
    // The clip is set before any rotation, so it stays in page coordinates, one pixel wider than
    // the box on each side.
    if (ts.clip)
        p.setClipRect(box.adjusted(-1, -1, 1, 1), Qt::IntersectClip);
    const int rotation = ts.rotation;
    if (rotation != 0) {
        const bool quarter = rotation % 180 == 90;
        p.translate(box.center());
        p.rotate(-rotation);
        // A 90 or 270 degree turn swaps width and height, so the text is laid out along the turned
        // box.
        box = quarter ? QRectF(-c.h / 2, -c.w / 2, c.h, c.w) : QRectF(-c.w / 2, -c.h / 2, c.w, c.h);
    }
    const QRectF inner = box.adjusted(ts.gapX, ts.gapY, -ts.gapX, -ts.gapY);
    QTextDocument doc;
    // The layout width is the box minus the gaps on both sides. The resulting document height then
    // sets the top: vAlign 1 means bottom, 2 means centred, anything else means top.
    setUpRichDocument(doc, r.commandText(c, pageIndex, copy), ts.font, inner.width());
    const double h = doc.size().height();
    double y = inner.top();
    if (ts.vAlign == 1)
        y = inner.bottom() - h;
    else if (ts.vAlign == 2)
        y = inner.top() + (inner.height() - h) / 2;
    p.translate(inner.left(), y);
    QAbstractTextDocumentLayout::PaintContext ctx;
    ctx.palette.setColor(QPalette::Text, ts.color.isValid() ? ts.color : QColor(Qt::black));
    doc.documentLayout()->draw(&p, ctx);
    p.restore();
}

} // namespace orv::reports
