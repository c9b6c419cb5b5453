// TCanvas: drawing with a pen, a brush and a font onto a target.
//
// Targets: a graphic (TBitmap.Canvas, TImage.Canvas, a TMetafileCanvas) or the retained
// overlay of a widget (TdbPanel.Canvas, a form's Canvas ...). Each drawing call opens a
// painter on the target, draws without anti-aliasing (so pixel colours are exact, as scripts
// that read Pixels back expect) and hands the change to the target, which shows it.
//
// Coordinates follow the designer's conventions: rectangles are (X1, Y1, X2, Y2) with the
// right and bottom edges outside the shape; LineTo moves the pen position; TextOut draws the
// text's cell with its top-left corner at (X, Y), over the brush colour unless the brush is
// bsClear, and leaves the pen position after the text.
#pragma once

#include "script/host/GfxObjects.h"

#include <QPoint>
#include <QRect>

#include <memory>

class QPaintDevice;

namespace orv::host {

class ScriptGraphic;

// Where a canvas draws.
class CanvasTarget {
public:
    virtual ~CanvasTarget() = default;
    // The device for one drawing operation; nullptr when there is nothing to draw on (an empty
    // bitmap: the operation does nothing). Raises in the script when the target is gone.
    virtual QPaintDevice* beginPaint() = 0;
    // The operation is done: show it.
    virtual void endPaint() = 0;
    // The colour shown at (x, y); invalid outside the target.
    virtual QColor pixel(int x, int y) = 0;
};

class ScriptCanvas final : public GfxObject {
public:
    // A canvas without a target (TCanvas.Create): it keeps its tools, drawing raises.
    explicit ScriptCanvas(std::unique_ptr<CanvasTarget> target = nullptr);
    ~ScriptCanvas() override;

    std::shared_ptr<FontState> font;
    std::shared_ptr<PenState> pen;
    std::shared_ptr<BrushState> brush;
    QPoint penPos;
    qint64 copyMode = 0x00CC0020; // cmSrcCopy

    void moveTo(int x, int y) { penPos = QPoint(x, y); }
    void lineTo(int x, int y);
    void rectangle(int x1, int y1, int x2, int y2);
    void roundRect(int x1, int y1, int x2, int y2, int cornerWidth, int cornerHeight);
    void ellipse(int x1, int y1, int x2, int y2);
    void textOut(int x, int y, const QString& text);
    int textWidth(const QString& text) const;
    int textHeight(const QString& text) const;
    // Draws `graphic` at its own size (Draw) or into the rectangle (StretchDraw), combined with
    // what is there by CopyMode.
    void draw(int x, int y, ScriptGraphic& graphic);
    void stretchDraw(int x1, int y1, int x2, int y2, ScriptGraphic& graphic);
    // Pixels[X, Y]: the TColor there, -1 outside the target; writing outside does nothing.
    int pixel(int x, int y);
    void setPixel(int x, int y, int color);

private:
    template <class F> void paint(bool usesPen, F&& fn);
    void drawGraphic(const QRect& where, ScriptGraphic& graphic, bool stretch);
    std::unique_ptr<CanvasTarget> target_;
};

} // namespace orv::host
