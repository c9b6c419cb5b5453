/*
 * Turns the script's graphics state into Qt drawing objects and wraps shared graphics objects as
 * script values. GfxBox ties a script box to a shared_ptr, so Free only drops that box's share;
 * wrapGfx builds such boxes and addGfxFree frees them. When a canvas draws, the FontState,
 * PenState and BrushState conversions map TColor integers and style ordinals to QFont, QPen and
 * QBrush. penComposition and copyComposition turn pen modes and CopyMode codes into QPainter
 * composition modes.
 */
#include "script/host/GfxObjects.h"

#include "controls/ControlLook.h"
#include "script/host/ScriptGraphic.h"

#include <QGuiApplication>

#include <cmath>

namespace orv::host {

using namespace orv::script;

namespace {
// Given to ObjBox as the instance deleter. It deletes nothing, so destroying the box never frees
// an object that a canvas or picture still shares.
void keepInstance(void*) {} // the box's shared_ptr owns the object
} // namespace

// The ObjBox base is built before object_, so object.get() is read before the pointer is moved
// into the member.
GfxBox::GfxBox(const ScriptClass* cls, std::shared_ptr<GfxObject> object, bool owned)
    : ObjBox(cls, object.get(), &keepInstance, owned), object_(std::move(object)) {}

void GfxBox::release() {
    // Clearing instance_ makes instance() return nullptr, which gfxOf and gfxSelf treat as freed.
    // The reset then drops only this box's share.
    instance_ = nullptr;
    object_.reset();
}

void addGfxFree(ScriptClass& cls) {
    cls.method(QStringLiteral("procedure Free"), [](NativeCall& c) {
        // A box over a graphics object only releases its share. Any other object is destroyed, and
        // a nil self does nothing.
        if (auto* box = dynamic_cast<GfxBox*>(c.self))
            box->release();
        else if (c.self)
            c.self->destroy();
        return Value();
    });
}

Value wrapGfx(const ScriptClass* cls, std::shared_ptr<GfxObject> object, bool owned) {
    if (!object || !cls)
        return Value::nil();
    return Value::fromObject(new GfxBox(cls, std::move(object), owned));
}

QColor colorOfTColor(qint64 value, const QColor& fallback) {
    // Keeps the low 32 bits as a signed value, so negative colours survive: -16 as qint64 becomes
    // 0xFFFFFFF0 and then -16 again.
    const int v = int(qint32(quint32(value)));
    if (v == 0x1FFFFFFF) // clNone
        return QColor(Qt::transparent);
    // Any colour that vclColor reports as invalid gives fallback.
    const QColor c = vclColor(v, QGuiApplication::palette());
    return c.isValid() ? c : fallback;
}

int tcolorOf(const QColor& color) {
    // Alpha is ignored. Pure red gives 255 and pure blue gives 16711680 (255 * 65536).
    return color.red() + color.green() * 256 + color.blue() * 65536;
}

FontState::FontState() : name(QGuiApplication::font().family()) {
    color = kClWindowText;
}

int FontState::size() const {
    // A negative height is in pixels: -16 gives lround(16 * 72 / 96) = 12 points. A positive cell
    // height is first scaled by 0.82, so 20 gives lround(12.3) = 12.
    if (height < 0)
        return int(std::lround(-height * 72.0 / 96.0));
    return int(std::lround(height * 0.82 * 72.0 / 96.0));
}

void FontState::setSize(int points) {
    // Stores a negative pixel height so that size() gives the points back: 12 points becomes -16.
    height = -int(std::lround(points * 96.0 / 72.0));
}

QFont FontState::toQFont() const {
    // A height of 0 is drawn as -11 pixels, the field's default.
    QFont f = vclFont(QGuiApplication::font(), name, height == 0 ? -11 : height, 0, style);
    f.setStyleStrategy(QFont::NoAntialias); // canvas text keeps exact pixel colours
    // Only pitch 2 changes the font; other values leave the pitch as vclFont set it.
    if (pitch == 2)
        f.setFixedPitch(true);
    return f;
}

void FontState::setFromQFont(const QFont& font) {
    name = font.family();
    // A pixel size is taken as it is. Otherwise the point size is rounded to whole points, so 10.5
    // gives 11, stored as -15 pixels. When neither size is positive, the old height stays.
    if (font.pixelSize() > 0)
        height = -font.pixelSize();
    else if (font.pointSizeF() > 0)
        setSize(int(std::lround(font.pointSizeF())));
    style = vclFontStyle(font);
}

QPen PenState::toQPen() const {
    static const Qt::PenStyle styles[] = {Qt::SolidLine,   Qt::DashLine,       Qt::DotLine,
                                          Qt::DashDotLine, Qt::DashDotDotLine, Qt::NoPen,
                                          Qt::SolidLine};
    // Ordinals outside 0..6 draw solid. Index 5 maps to NoPen and index 6 to a solid line.
    const Qt::PenStyle s = style >= 0 && style < 7 ? styles[style] : Qt::SolidLine;
    if (s == Qt::NoPen)
        return QPen(Qt::NoPen);
    // Width is raised to at least 1, and an unknown TColor falls back to black.
    QPen pen(colorOfTColor(color), std::max(1, width), s, Qt::SquareCap, Qt::MiterJoin);
    // A width of 1 or less makes the pen cosmetic: one device pixel wide, whatever transform the
    // painter uses.
    if (width <= 1)
        pen.setCosmetic(true);
    return pen;
}

QBrush BrushState::toQBrush() const {
    // A bitmap with an image overrides Style and Color entirely.
    if (bitmap && !bitmap->image().isNull())
        return QBrush(bitmap->image());
    static const Qt::BrushStyle styles[] = {Qt::SolidPattern, Qt::NoBrush,         Qt::HorPattern,
                                            Qt::VerPattern,   Qt::FDiagPattern,    Qt::BDiagPattern,
                                            Qt::CrossPattern, Qt::DiagCrossPattern};
    // Out-of-range ordinals paint solid. Style 1 returns an empty brush before the colour is read.
    const Qt::BrushStyle s = style >= 0 && style < 8 ? styles[style] : Qt::SolidPattern;
    if (s == Qt::NoBrush)
        return QBrush(Qt::NoBrush);
    // Unknown colours fall back to white here, unlike the pen's black.
    return QBrush(colorOfTColor(color, Qt::white), s);
}

PenComposition penComposition(int penMode) {
    using C = QPainter::CompositionMode;
    PenComposition out;
    // Mode 4 and any unlisted number keep SourceOver, with no forced colour and no skip.
    switch (penMode) {
    case 0: // pmBlack
        out.forced = Qt::black;
        break;
    case 1: // pmWhite
        out.forced = Qt::white;
        break;
    case 2: // pmNop
        out.skip = true;
        break;
    case 3: // pmNot
        out.mode = C::RasterOp_NotDestination;
        break;
    case 5: // pmNotCopy
        out.mode = C::RasterOp_NotSource;
        break;
    case 6: // pmMergePenNot
        out.mode = C::RasterOp_SourceOrNotDestination;
        break;
    case 7: // pmMaskPenNot
        out.mode = C::RasterOp_SourceAndNotDestination;
        break;
    case 8: // pmMergeNotPen
        out.mode = C::RasterOp_NotSourceOrDestination;
        break;
    case 9: // pmMaskNotPen
        out.mode = C::RasterOp_NotSourceAndDestination;
        break;
    case 10: // pmMerge
        out.mode = C::RasterOp_SourceOrDestination;
        break;
    case 11: // pmNotMerge
        out.mode = C::RasterOp_NotSourceAndNotDestination;
        break;
    case 12: // pmMask
        out.mode = C::RasterOp_SourceAndDestination;
        break;
    case 13: // pmNotMask
        out.mode = C::RasterOp_NotSourceOrNotDestination;
        break;
    case 14: // pmXor
        out.mode = C::RasterOp_SourceXorDestination;
        break;
    case 15: // pmNotXor
        out.mode = C::RasterOp_NotSourceXorDestination;
        break;
    default: // pmCopy
        break;
    }
    return out;
}

QPainter::CompositionMode copyComposition(qint64 copyMode, QColor* fill) {
    using C = QPainter::CompositionMode;
    // Only the two fill cases write *fill, so a caller must pass a valid pointer, and the value is
    // left unchanged for every other code.
    switch (copyMode) {
    case 0x00000042: // cmBlackness
        *fill = Qt::black;
        return C::CompositionMode_Source;
    case 0x00FF0062: // cmWhiteness
        *fill = Qt::white;
        return C::CompositionMode_Source;
    case 0x00550009: // cmDstInvert
        return C::RasterOp_NotDestination;
    case 0x00BB0226: // cmMergePaint
        return C::RasterOp_NotSourceOrDestination;
    case 0x00330008: // cmNotSrcCopy
        return C::RasterOp_NotSource;
    case 0x001100A6: // cmNotSrcErase
        return C::RasterOp_NotSourceAndNotDestination;
    case 0x008800C6: // cmSrcAnd
        return C::RasterOp_SourceAndDestination;
    case 0x00440328: // cmSrcErase
        return C::RasterOp_SourceAndNotDestination;
    case 0x00660046: // cmSrcInvert
        return C::RasterOp_SourceXorDestination;
    case 0x00EE0086: // cmSrcPaint
        return C::RasterOp_SourceOrDestination;
    default: // cmSrcCopy and the pattern codes: the picture as it is
        return C::CompositionMode_SourceOver;
    }
}

} // namespace orv::host
