// How each kind of view looks on the design canvas: close to its print, with a label where
// the design view cannot show the printed content (a field's value, a barcode's bars).
#include "reports/designer/DesignCanvas.h"

#include <QImage>
#include <QPainter>
#include <QPainterPath>

namespace orv::reports::design {

namespace {

// Uses the frame colour, or black when that colour is invalid. The width is at least 0.5, so
// hairline frames stay visible, and styles not listed keep QPen's solid line.
QPen framePen(const ReportFrame& f) {
    QPen pen(toQColor(f.color).isValid() ? toQColor(f.color) : QColor(Qt::black));
    pen.setWidthF(std::max(f.width, 0.5));
    switch (f.style) {
    case FrameStyle::Dash:
        pen.setStyle(Qt::DashLine);
        break;
    case FrameStyle::Dot:
        pen.setStyle(Qt::DotLine);
        break;
    case FrameStyle::DashDot:
        pen.setStyle(Qt::DashDotLine);
        break;
    case FrameStyle::DashDotDot:
        pen.setStyle(Qt::DashDotDotLine);
        break;
    default:
        break;
    }
    return pen;
}

// Draws only the sides whose bit is set in typ: 1 left, 2 right, 4 top, 8 bottom. For example, typ
// 12 draws just the top and bottom edges.
void paintFrame(QPainter& p, const ReportComponent& c, const QRectF& r) {
    const ReportFrame& f = c.frame;
    if (f.typ == 0) {
        // Designers outline frameless objects faintly so they can be found.
        p.setPen(QPen(QColor(180, 180, 180), 0, Qt::DotLine));
        p.setBrush(Qt::NoBrush);
        p.drawRect(r);
        return;
    }
    p.setPen(framePen(f));
    if (f.typ & 1)
        p.drawLine(r.topLeft(), r.bottomLeft());
    if (f.typ & 2)
        p.drawLine(r.topRight(), r.bottomRight());
    if (f.typ & 4)
        p.drawLine(r.topLeft(), r.topRight());
    if (f.typ & 8)
        p.drawLine(r.bottomLeft(), r.bottomRight());
}

// The fill is skipped when the colour is invalid or brushStyle is 1.
void paintFill(QPainter& p, const ReportComponent& c, const QRectF& r) {
    const QColor fill = toQColor(c.color);
    if (fill.isValid() && c.brushStyle != 1)
        p.fillRect(r, fill);
}

// Captions use a fixed 11-pixel font and a grey pen, centred and word-wrapped inside a small
// inset, whatever the object's own font is.
void paintLabel(QPainter& p, const QRectF& r, const QString& text) {
    QFont f(QStringLiteral("Arial"));
    f.setPixelSize(11);
    p.setFont(f);
    p.setPen(QColor(90, 90, 90));
    p.drawText(r.adjusted(2, 1, -2, -1), Qt::AlignCenter | Qt::TextWordWrap, text);
}

void paintMemo(QPainter& p, const MemoView& m, const QRectF& r) {
    paintFill(p, m, r);
    // The save and restore bracket the clip, font, pen and rotation, so the frame drawn afterwards
    // is neither clipped nor rotated.
    p.save();
    // The clip reaches one pixel past the box on each side; text beyond that is cut off.
    p.setClipRect(r.adjusted(-1, -1, 1, 1));
    QFont font = m.font.toQFont();
    p.setFont(font);
    const QColor color = toQColor(m.font.color);
    p.setPen(color.isValid() ? color : QColor(Qt::black));
    // hAlign 1 is right, 2 is centred, anything else is left. vAlign 1 is bottom, 2 is centred,
    // anything else is top.
    int flags = m.wordWrap ? Qt::TextWordWrap : 0;
    flags |= m.hAlign == 1 ? Qt::AlignRight : m.hAlign == 2 ? Qt::AlignHCenter : Qt::AlignLeft;
    flags |= m.vAlign == 1 ? Qt::AlignBottom : m.vAlign == 2 ? Qt::AlignVCenter : Qt::AlignTop;
    // The gaps inset the text on both sides: a 100x20 box with gapX 2 and gapY 1 leaves 96x18.
    const QRectF text = r.adjusted(m.gapX, m.gapY, -m.gapX, -m.gapY);
    if (m.rotation != 0) {
        p.translate(r.center());
        p.rotate(-m.rotation);
        // At 90 or 270 degrees the text box swaps width and height before turning, so the 96x18
        // area is drawn as 18x96 about the centre and after rotation covers the original area.
        const bool quarter = m.rotation % 180 == 90;
        const QSizeF size = quarter ? QSizeF(text.height(), text.width()) : text.size();
        p.drawText(QRectF(QPointF(-size.width() / 2, -size.height() / 2), size), flags, m.text);
    } else {
        p.drawText(text, flags, m.text);
    }
    p.restore();
    paintFrame(p, m, r);
}

void paintPicture(QPainter& p, const PictureView& v, const QRectF& r) {
    paintFill(p, v, r);
    QImage image;
    // Empty data, or data QImage cannot decode, falls through to a caption naming the bound field,
    // if any.
    if (!v.picture.data.isEmpty())
        image.loadFromData(v.picture.data);
    if (!image.isNull()) {
        QRectF target = r;
        // Unless the picture is stretched without keepAspectRatio, it is scaled to fit while
        // keeping its proportions. A 200x100 image in a 50x50 box becomes 50x25, placed at the
        // box's top-left or, with center, 12.5 px down.
        if (v.keepAspectRatio || !v.stretched) {
            QSizeF s = image.size();
            s.scale(r.size(), Qt::KeepAspectRatio);
            target =
                QRectF(v.center ? r.center() - QPointF(s.width(), s.height()) / 2 : r.topLeft(), s);
        }
        p.drawImage(target, image);
    } else {
        paintLabel(p, r,
                   v.dataField.isEmpty() ? QStringLiteral("Picture")
                                         : QStringLiteral("Picture\n") + v.dataField);
    }
    paintFrame(p, v, r);
}

void paintShape(QPainter& p, const ShapeView& s, const QRectF& r) {
    const QColor fill = toQColor(s.color);
    p.setBrush(fill.isValid() ? QBrush(fill) : QBrush(Qt::NoBrush));
    p.setPen(framePen(s.frame));
    // Shape 1 is a rounded rectangle with corners a sixth of the shorter side; 2 an ellipse; 3 a
    // triangle with its apex at top centre; 4 a diamond through the edge midpoints; 5 and 6 the
    // two diagonals; anything else a rectangle.
    switch (s.shape) {
    case 1:
        p.drawRoundedRect(r, std::min(r.width(), r.height()) / 6,
                          std::min(r.width(), r.height()) / 6);
        break;
    case 2:
        p.drawEllipse(r);
        break;
    case 3:
        p.drawPolygon(
            QPolygonF({QPointF(r.center().x(), r.top()), r.bottomRight(), r.bottomLeft()}));
        break;
    case 4:
        p.drawPolygon(
            QPolygonF({QPointF(r.center().x(), r.top()), QPointF(r.right(), r.center().y()),
                       QPointF(r.center().x(), r.bottom()), QPointF(r.left(), r.center().y())}));
        break;
    case 5:
        p.drawLine(r.bottomLeft(), r.topRight());
        break;
    case 6:
        p.drawLine(r.topLeft(), r.bottomRight());
        break;
    default:
        p.drawRect(r);
    }
    // Clears the brush so later drawing with this painter is unfilled.
    p.setBrush(Qt::NoBrush);
}

void paintCheckBox(QPainter& p, const CheckBoxView& c, const QRectF& r) {
    paintFill(p, c, r);
    paintFrame(p, c, r);
    const QColor color = toQColor(c.checkColor);
    QPen pen(color.isValid() ? color : QColor(Qt::black), std::max(1.5, r.width() / 10));
    p.setPen(pen);
    const QRectF in = r.adjusted(r.width() / 5, r.height() / 5, -r.width() / 5, -r.height() / 5);
    if (c.checkStyle == 1) {
        p.drawPolyline(QPolygonF({QPointF(in.left(), in.center().y()),
                                  QPointF(in.center().x(), in.bottom()), in.topRight()}));
    } else {
        p.drawLine(in.topLeft(), in.bottomRight());
        p.drawLine(in.topRight(), in.bottomLeft());
    }
}

void paintCode(QPainter& p, const ReportComponent& c, const QRectF& r, const QString& label,
               bool square) {
    paintFill(p, c, r);
    // A stand-in pattern: the real bars depend on the printed value.
    p.save();
    p.setClipRect(r);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(60, 60, 60));
    // One module is a sixteenth of the shorter side, but never under 2 px; a 160x80 box gives 5.
    const double module = std::max(2.0, std::min(r.width(), r.height()) / 16);
    if (square) {
        // A cell is filled when (column*7 + row*3) % 5 is below 2. Cell (0,0) gives 0 and is
        // filled; cell (1,0) gives 2 and stays empty.
        for (double y = r.top(); y < r.bottom(); y += module)
            for (double x = r.left(); x < r.right(); x += module)
                if ((int((x - r.left()) / module) * 7 + int((y - r.top()) / module) * 3) % 5 < 2)
                    p.drawRect(QRectF(x, y, module, module));
    } else {
        // Every bar whose index leaves 1 when divided by 3 is skipped. Bars with an index
        // divisible by 4 are 1.2 modules wide, the rest 0.6, and all cover the top three quarters.
        int i = 0;
        for (double x = r.left(); x < r.right(); x += module, ++i)
            if (i % 3 != 1)
                p.drawRect(QRectF(x, r.top(), module * ((i % 4) ? 0.6 : 1.2), r.height() * 0.75));
    }
    p.restore();
    // A 14-pixel, nearly opaque white strip covers the bottom, so the label stays readable over
    // the pattern.
    p.fillRect(QRectF(r.left(), r.bottom() - 14, r.width(), 14), QColor(255, 255, 255, 220));
    paintLabel(p, QRectF(r.left(), r.bottom() - 14, r.width(), 14), label);
    paintFrame(p, c, r);
}

} // namespace

// Each case casts by kind, so kind must match the object's real class. The outer save and restore
// keep one view's pen, brush and font from reaching the next.
void paintView(QPainter& p, const ReportObject& view) {
    const QRectF r(view.left, view.top, view.width, view.height);
    p.save();
    switch (view.kind) {
    case ObjectKind::Memo:
        paintMemo(p, static_cast<const MemoView&>(view), r);
        break;
    case ObjectKind::Picture:
        paintPicture(p, static_cast<const PictureView&>(view), r);
        break;
    case ObjectKind::Line: {
        const auto& l = static_cast<const LineView&>(view);
        p.setPen(framePen(l.frame));
        p.drawLine(r.topLeft(),
                   l.diagonal ? r.bottomRight() : (r.width() != 0 ? r.topRight() : r.bottomLeft()));
        break;
    }
    case ObjectKind::Shape:
        paintShape(p, static_cast<const ShapeView&>(view), r);
        break;
    case ObjectKind::CheckBox:
        paintCheckBox(p, static_cast<const CheckBoxView&>(view), r);
        break;
    case ObjectKind::Barcode: {
        const auto& b = static_cast<const BarcodeView&>(view);
        paintCode(p, b, r, b.expression.isEmpty() ? b.text : b.expression, false);
        break;
    }
    case ObjectKind::Barcode2D:
    case ObjectKind::QRcode: {
        const auto& b = static_cast<const Barcode2DView&>(view);
        // 2D codes without an expression are labelled "QR".
        paintCode(p, b, r, b.expression.isEmpty() ? QStringLiteral("QR") : b.expression, true);
        break;
    }
    case ObjectKind::Subreport: {
        const auto& s = static_cast<const SubreportView&>(view);
        p.fillRect(r, QColor(235, 240, 250));
        paintLabel(p, r, QStringLiteral("Subreport: ") + s.page);
        paintFrame(p, s, r);
        break;
    }
    default: {
        // Gradients, rich text, charts, cross-tabs and unknown classes: their box and class.
        const auto* c = dynamic_cast<const ReportComponent*>(&view);
        if (c)
            paintFill(p, *c, r);
        // A translucent wash goes over any fill, so these boxes read as placeholders for their
        // class.
        p.fillRect(r, QColor(245, 245, 235, 160));
        // A leading "Tfrx" is dropped from the class name, so "TfrxChartView" shows as
        // "ChartView".
        paintLabel(p, r,
                   view.className.mid(view.className.startsWith(QLatin1String("Tfrx")) ? 4 : 0));
        if (c)
            paintFrame(p, *c, r);
    }
    }
    p.restore();
}

} // namespace orv::reports::design
