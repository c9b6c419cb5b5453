// The small value objects behind the script's graphics classes: fonts, pens and brushes of
// canvases, and the script box that holds any graphics object.
//
// Ownership: every graphics object lives in a std::shared_ptr. A canvas shares its font, pen
// and brush; a picture shares its graphic; a script box shares whatever it shows. Free on a
// script box only drops that box's share (the box then reads as freed), so an object still
// used by a canvas or picture never dangles, and one the script alone held goes with it.
//
// Colours are the designer's TColor integers (red + green * 256 + blue * 65536; system colours
// as negative numbers, clNone and clDefault above $FFFFFF), kept as given and turned into
// QColors only when drawing.
#pragma once

#include "script/engine/ScriptRegistry.h"

#include <QBrush>
#include <QColor>
#include <QFont>
#include <QPainter>
#include <QPen>

#include <memory>

namespace orv::host {

class ScriptGraphic;

// Base of every object a GfxBox can hold (so members can check what they were given).
class GfxObject {
public:
    virtual ~GfxObject() = default;
};

// A script box over a shared graphics object; see the ownership note above.
class GfxBox final : public script::ObjBox {
public:
    GfxBox(const script::ScriptClass* cls, std::shared_ptr<GfxObject> object, bool owned);
    void* instance() const override { return instance_ ? object_.get() : nullptr; }
    const std::shared_ptr<GfxObject>& object() const { return object_; }
    // Free: the box reads as freed from now on and drops its share at once.
    void release();

private:
    std::shared_ptr<GfxObject> object_;
};

// Registers `procedure Free` on `cls`: a GfxBox releases its share; other boxes (a control's
// font) are freed as TObject.Free does.
void addGfxFree(script::ScriptClass& cls);

// A script value holding `object` as class `cls` (nil for nullptr). `owned`: made by the
// script (Create), so the script's Free is expected; either way only the share is dropped.
script::Value wrapGfx(const script::ScriptClass* cls, std::shared_ptr<GfxObject> object,
                      bool owned = false);
// The graphics object behind `value` when it is a GfxBox holding a live T, else nullptr.
template <class T> std::shared_ptr<T> gfxOf(const script::Value& value) {
    if (!value.isObject())
        return nullptr;
    auto* box = dynamic_cast<GfxBox*>(value.rawObject());
    if (!box || !box->instance())
        return nullptr;
    return std::dynamic_pointer_cast<T>(box->object());
}
// The T a method or property was called on; raises EAccessViolation for a freed box and
// EInvalidCast for another kind of object.
template <class T> std::shared_ptr<T> gfxSelf(const script::NativeCall& c) {
    c.liveInstance(); // raises for nil and freed objects
    auto* box = dynamic_cast<GfxBox*>(c.self);
    std::shared_ptr<T> out = box ? std::dynamic_pointer_cast<T>(box->object()) : nullptr;
    if (!out)
        script::raiseError(
            QStringLiteral("EInvalidCast"),
            QStringLiteral("The object is not a %1").arg(c.self->scriptClass()->name()));
    return out;
}

// The colour a TColor stands for (system colours from the application palette); clNone gives
// a transparent colour, clDefault and unknown values `fallback`.
QColor colorOfTColor(qint64 value, const QColor& fallback = Qt::black);
// The TColor of an opaque colour.
int tcolorOf(const QColor& color);

// TFont of a canvas (or created by the script).
class FontState final : public GfxObject {
public:
    FontState();
    QString name;
    int height = -11; // < 0: character height in pixels; > 0: cell height
    int style = 0;    // TFontStyles bits: 1 bold, 2 italic, 4 underline, 8 strike-out
    int color = 0;    // TColor (clBlack: a canvas' text is black until told otherwise)
    int charset = 1;  // DEFAULT_CHARSET; kept for scripts, Qt picks glyphs itself
    int pitch = 0;    // TFontPitch
    int size() const; // points at 96 pixels per inch
    void setSize(int points);
    QFont toQFont() const;
    void setFromQFont(const QFont& font); // name, height (pixels) and style
};

// TPen: Style and Mode are the TPenStyle and TPenMode ordinals.
class PenState final : public GfxObject {
public:
    int color = 0;
    int width = 1;
    int style = 0; // psSolid
    int mode = 4;  // pmCopy
    QPen toQPen() const;
};

// TBrush; a Bitmap, when set, paints as a tiled pattern instead of the colour.
class BrushState final : public GfxObject {
public:
    int color = 0xFFFFFF; // clWhite
    int style = 0;        // bsSolid
    std::shared_ptr<ScriptGraphic> bitmap;
    QBrush toQBrush() const;
};

// How a pen mode combines with what is already drawn; `skip` for pmNop, and `forced` set to
// the colour pmBlack / pmWhite draw with.
struct PenComposition {
    QPainter::CompositionMode mode = QPainter::CompositionMode_SourceOver;
    bool skip = false;
    QColor forced; // invalid: the pen's and brush's own colours
};
PenComposition penComposition(int penMode);
// The composition mode of a canvas CopyMode (cmSrcCopy and the other raster operation codes);
// unknown codes copy. cmBlackness and cmWhiteness set `*fill` to the colour the target area
// gets instead of the picture.
QPainter::CompositionMode copyComposition(qint64 copyMode, QColor* fill);

} // namespace orv::host
