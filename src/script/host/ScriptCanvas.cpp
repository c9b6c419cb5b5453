#include "script/host/ScriptCanvas.h"

#include "script/host/ScriptGraphic.h"

#include <QFontMetrics>
#include <QImage>
#include <QPaintDevice>
#include <QPainter>
#include <QPicture>

namespace orv::host {

using namespace orv::script;

namespace {

// (X1, Y1, X2, Y2) with the right and bottom edges outside, as the rectangle Qt strokes with
// a one-pixel pen (Qt's stroked rectangle is one pixel wider than its width).
QRect shapeRect(int x1, int y1, int x2, int y2) {
    const int left = std::min(x1, x2), right = std::max(x1, x2);
    const int top = std::min(y1, y2), bottom = std::max(y1, y2);
    return QRect(left, top, std::max(0, right - left - 1), std::max(0, bottom - top - 1));
}

} // namespace

ScriptCanvas::ScriptCanvas(std::unique_ptr<CanvasTarget> target)
    : font(std::make_shared<FontState>()), pen(std::make_shared<PenState>()),
      brush(std::make_shared<BrushState>()), target_(std::move(target)) {}

ScriptCanvas::~ScriptCanvas() = default;

// Runs one drawing operation: a painter on the target with the canvas' tools. `usesPen`: the
// pen's Mode applies (shapes and lines; text and pictures ignore it).
template <class F> void ScriptCanvas::paint(bool usesPen, F&& fn) {
    if (!target_)
        raiseError(QStringLiteral("EInvalidGraphicOperation"),
                   QStringLiteral("Canvas does not allow drawing"));
    const PenComposition mix = penComposition(pen->mode);
    if (usesPen && mix.skip)
        return;
    QPaintDevice* device = target_->beginPaint();
    if (!device)
        return;
    {
        QPainter p(device);
        p.setRenderHint(QPainter::Antialiasing, false);
        p.setRenderHint(QPainter::TextAntialiasing, false);
        QPen qpen = pen->toQPen();
        QBrush qbrush = brush->toQBrush();
        if (usesPen) {
            p.setCompositionMode(mix.mode);
            if (mix.forced.isValid()) {
                qpen.setColor(mix.forced);
                if (qbrush.style() != Qt::NoBrush)
                    qbrush = QBrush(mix.forced);
            }
        }
        p.setPen(qpen);
        p.setBrush(qbrush);
        p.setFont(font->toQFont());
        fn(p);
    }
    target_->endPaint();
}

void ScriptCanvas::lineTo(int x, int y) {
    const QPoint from = penPos;
    penPos = QPoint(x, y);
    paint(true, [&](QPainter& p) {
        // The end point belongs to the next line, not this one: with a thin pen it keeps the
        // colour it had, so joined lines (and lines drawn with pmXor) meet without a doubled
        // corner. Recordings (metafiles) keep Qt's own line.
        auto* image = dynamic_cast<QImage*>(p.device());
        const bool keepEnd = image && pen->width <= 1 && image->valid(x, y) && QPoint(x, y) != from;
        const QColor before = keepEnd ? image->pixelColor(x, y) : QColor();
        p.drawLine(from, QPoint(x, y));
        if (keepEnd) {
            p.end();
            image->setPixelColor(x, y, before);
        }
    });
}

void ScriptCanvas::rectangle(int x1, int y1, int x2, int y2) {
    paint(true, [&](QPainter& p) { p.drawRect(shapeRect(x1, y1, x2, y2)); });
}

void ScriptCanvas::roundRect(int x1, int y1, int x2, int y2, int cornerWidth, int cornerHeight) {
    paint(true, [&](QPainter& p) {
        p.drawRoundedRect(QRectF(shapeRect(x1, y1, x2, y2)), std::abs(cornerWidth) / 2.0,
                          std::abs(cornerHeight) / 2.0, Qt::AbsoluteSize);
    });
}

void ScriptCanvas::ellipse(int x1, int y1, int x2, int y2) {
    paint(true, [&](QPainter& p) { p.drawEllipse(shapeRect(x1, y1, x2, y2)); });
}

void ScriptCanvas::textOut(int x, int y, const QString& text) {
    paint(false, [&](QPainter& p) {
        const QFontMetrics fm = p.fontMetrics();
        const int width = fm.horizontalAdvance(text);
        if (brush->style != 1) // bsClear leaves the background as it is
            p.fillRect(QRect(x, y, width, fm.height()), colorOfTColor(brush->color, Qt::white));
        p.setPen(colorOfTColor(font->color));
        p.drawText(x, y + fm.ascent(), text);
        penPos = QPoint(x + width, y);
    });
}

int ScriptCanvas::textWidth(const QString& text) const {
    return QFontMetrics(font->toQFont()).horizontalAdvance(text);
}

int ScriptCanvas::textHeight(const QString&) const {
    return QFontMetrics(font->toQFont()).height();
}

void ScriptCanvas::drawGraphic(const QRect& where, ScriptGraphic& graphic, bool stretch) {
    graphic.refresh();
    if (graphic.isEmpty() || where.isEmpty())
        return;
    QColor fill;
    const QPainter::CompositionMode mode = copyComposition(copyMode, &fill);
    // Taken before the painter starts: drawing a bitmap onto its own canvas then reads the
    // picture as it was (the painter detaches the target from this copy).
    const QPicture recording = graphic.recording();
    const QImage source =
        graphic.kind() == ScriptGraphic::Kind::Raster ? graphic.image() : QImage();
    paint(false, [&](QPainter& p) {
        p.setCompositionMode(mode);
        if (fill.isValid()) {
            p.fillRect(where, fill);
        } else if (graphic.kind() == ScriptGraphic::Kind::Metafile) {
            p.translate(where.topLeft());
            if (stretch)
                p.scale(double(where.width()) / graphic.width(),
                        double(where.height()) / graphic.height());
            p.drawPicture(0, 0, recording);
        } else {
            p.drawImage(where, source);
        }
    });
}

void ScriptCanvas::draw(int x, int y, ScriptGraphic& graphic) {
    graphic.refresh();
    drawGraphic(QRect(x, y, graphic.width(), graphic.height()), graphic, false);
}

void ScriptCanvas::stretchDraw(int x1, int y1, int x2, int y2, ScriptGraphic& graphic) {
    const QRect where(QPoint(std::min(x1, x2), std::min(y1, y2)),
                      QSize(std::abs(x2 - x1), std::abs(y2 - y1)));
    drawGraphic(where, graphic, true);
}

int ScriptCanvas::pixel(int x, int y) {
    if (!target_)
        raiseError(QStringLiteral("EInvalidGraphicOperation"),
                   QStringLiteral("Canvas does not allow drawing"));
    const QColor c = target_->pixel(x, y);
    return c.isValid() ? tcolorOf(c) : -1;
}

void ScriptCanvas::setPixel(int x, int y, int color) {
    paint(false, [&](QPainter& p) {
        p.setCompositionMode(QPainter::CompositionMode_Source);
        p.setPen(QPen(colorOfTColor(color), 1));
        p.drawPoint(x, y);
    });
}

} // namespace orv::host
