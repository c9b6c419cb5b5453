/*
 * Linear barcodes are handled in two steps. Placing encodes the text into a bar pattern stored in
 * `PreparedReport::barcodes` and sets the object's length along the bars. Emitting later splits
 * the object's box into a bar area and a text strip according to the rotation, then appends a Bars
 * command that refers to the pattern by index and, when there is text, a Text command. The index
 * returned by placing is what emitting expects as `pattern`.
 */
#include "reports/engine/draw/BarcodeDraw.h"

#include "reports/engine/draw/LinearBarcode.h"

namespace orv::reports {

namespace {

// Quarter turns counter-clockwise (0..3) of a rotation in degrees.
int quarterTurns(int degrees) {
    // Rounds to the nearest quarter turn after folding negatives into 0..359. For example, -90
    // gives 270, then (270+45)/90 = 3. 350 gives (350+45)/90 = 4, which wraps to 0. 45 rounds up
    // to 1.
    return ((degrees % 360 + 360) % 360 + 45) / 90 % 4;
}

} // namespace

int placeLinearBarcode(PreparedReport& out, const BarcodeView& b, const QString& text, double* w,
                       double* h, QString* error) {
    BarPattern pattern =
        encodeLinearBarcode(b.barType, text, b.calcCheckSum, b.wideBarRatio, error);
    // An empty pattern means encoding failed: `error` is as the encoder left it and `w`/`h` are
    // untouched.
    if (pattern.bars.empty())
        return -1;
    // A Zoom of zero or less counts as 1. For example, 95 modules at Zoom 2 give a length of 190.
    const double length = pattern.modules * (b.zoom > 0 ? b.zoom : 1);
    // Only the dimension along the bars is set; the other keeps the object's own size.
    if (quarterTurns(b.rotation) % 2 == 0)
        *w = length;
    else
        *h = length;
    out.barcodes.push_back(std::move(pattern));
    return int(out.barcodes.size() - 1);
}

void emitLinearBarcode(PreparedReport& out, std::vector<DrawCommand>& cmds, const BarcodeView& b,
                       int pattern, int textStyle, const QRectF& box, double textHeight) {
    const int q = quarterTurns(b.rotation);
    const BarPattern& bars = out.barcodes[size_t(pattern)];
    const bool withText = b.showText && textStyle >= 0 && !bars.humanText.isEmpty();
    // The strip is capped at half the box's extent across the text direction: its width when
    // turned by 90 or 270 degrees, its height otherwise. For example, `textHeight` 20 in a 30-high
    // upright box gives t = 15.
    const double t = withText ? std::min(textHeight, (q % 2 ? box.width() : box.height()) / 2) : 0;
    // The text strip lies at the foot of the symbol: below, right of, above or left of the bars.
    QRectF barBox = box;
    switch (q) {
    case 0:
        barBox.setBottom(box.bottom() - t);
        break;
    case 1:
        barBox.setRight(box.right() - t);
        break;
    case 2:
        barBox.setTop(box.top() + t);
        break;
    default:
        barBox.setLeft(box.left() + t);
    }
    DrawCommand d{CmdKind::Bars};
    // The quarter turn rides in `flags` so the bars can be drawn turned inside `barBox`.
    d.flags = std::uint8_t(q);
    d.x = float(barBox.x());
    d.y = float(barBox.y());
    d.w = float(barBox.width());
    d.h = float(barBox.height());
    d.data = std::uint32_t(pattern);
    cmds.push_back(d);
    if (!withText)
        return;
    // Works on a copy of the style, turned with the symbol and without gaps, and registers it as a
    // style of its own. The text command covers the whole box, not just the strip.
    TextStyle ts = out.textStyles[size_t(textStyle)];
    ts.rotation = q * 90;
    ts.gapX = ts.gapY = 0;
    DrawCommand text{CmdKind::Text};
    text.x = float(box.x());
    text.y = float(box.y());
    text.w = float(box.width());
    text.h = float(box.height());
    text.style = out.textStyle(ts);
    text.data = out.addText(bars.humanText);
    cmds.push_back(text);
}

} // namespace orv::reports
