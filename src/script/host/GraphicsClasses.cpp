// The graphics classes scripts use: TFont, TPen, TBrush, TCanvas, TGraphic, TBitmap, TMetafile,
// TMetafileCanvas, TPicture, with the colour constants and the pen, brush and font enumerations.
//
// TFont stands for two things: the font of a control (registered with the controls, a view
// of the widget's font) and the font of a canvas or one the script created (a FontState).
// Its members here serve both, so `Canvas.Font := Edit1.Font` and the reverse work.
#include "script/host/HostClasses.h"

#include "controls/ControlLook.h"
#include "script/engine/ValueOps.h"
#include "script/host/GfxObjects.h"
#include "script/host/ScriptCanvas.h"
#include "script/host/ScriptGraphic.h"
#include "script/host/ScriptPicture.h"
#include "script/host/WidgetAccess.h"

#include <QWidget>

#include <utility>

namespace orv::host {

using namespace orv::script;

namespace {

// Setters below take the assigned value from the call's last argument.
const Value& newValue(const NativeCall& c) {
    return c.arg(c.argc - 1);
}
// Wraps the script integer to 32 bits through quint32, so 0xFFFFFFFF held in a wider integer reads
// as -1.
int I(const Value& v) {
    return int(qint32(quint32(toInt(v))));
}

// Registers the TColor constants, the pitch, pen and brush enumerations and the graphic exception
// classes. Names already known as constants or types are skipped, so earlier definitions win and a
// second run adds nothing.
void registerConstants(ScriptRegistry& r) {
    static const std::pair<const char*, qint64> colors[] = {
        {"clBlack", 0x000000},
        {"clMaroon", 0x000080},
        {"clGreen", 0x008000},
        {"clOlive", 0x008080},
        {"clNavy", 0x800000},
        {"clPurple", 0x800080},
        {"clTeal", 0x808000},
        {"clGray", 0x808080},
        {"clSilver", 0xC0C0C0},
        {"clRed", 0x0000FF},
        {"clLime", 0x00FF00},
        {"clYellow", 0x00FFFF},
        {"clBlue", 0xFF0000},
        {"clFuchsia", 0xFF00FF},
        {"clAqua", 0xFFFF00},
        {"clWhite", 0xFFFFFF},
        {"clMoneyGreen", 0xC0DCC0},
        {"clSkyBlue", 0xF0CAA6},
        {"clCream", 0xF0FBFF},
        {"clMedGray", 0xA4A0A0},
        {"clNone", 0x1FFFFFFF},
        {"clDefault", 0x20000000},
        {"clScrollBar", 0},
        {"clBackground", 1},
        {"clActiveCaption", 2},
        {"clInactiveCaption", 3},
        {"clMenu", 4},
        {"clWindow", 5},
        {"clWindowFrame", 6},
        {"clMenuText", 7},
        {"clWindowText", 8},
        {"clCaptionText", 9},
        {"clActiveBorder", 10},
        {"clInactiveBorder", 11},
        {"clAppWorkSpace", 12},
        {"clHighlight", 13},
        {"clHighlightText", 14},
        {"clBtnFace", 15},
        {"clBtnShadow", 16},
        {"clGrayText", 17},
        {"clBtnText", 18},
        {"clInactiveCaptionText", 19},
        {"clBtnHighlight", 20},
        {"cl3DDkShadow", 21},
        {"cl3DLight", 22},
        {"clInfoText", 23},
        {"clInfoBk", 24},
        {"clHotLight", 26},
        {"clGradientActiveCaption", 27},
        {"clGradientInactiveCaption", 28},
        {"clMenuHighlight", 29},
        {"clMenuBar", 30},
    };
    const int firstSystem = 22; // from clScrollBar on: $FF000000 + index, a negative TColor
    for (int i = 0; i < int(std::size(colors)); ++i) {
        const QString name = QString::fromLatin1(colors[i].first);
        // An existing constant of that name is kept, not overwritten.
        if (r.findConstant(name))
            continue;
        // For clBtnFace, listed as 15 at position 37, this yields qint32(0xFF00000F) = -16777201;
        // entries before position 22 keep their listed value unchanged.
        const qint64 v = i >= firstSystem ? qint64(qint32(0xFF000000u + quint32(colors[i].second)))
                                          : colors[i].second;
        r.addConstant(name, Value::fromInt(v), QStringLiteral("TColor"));
    }
    // Splits a comma-separated member list into trimmed names, keeping their listed order.
    auto members = [](const char* text) {
        QStringList out;
        for (const QString& m : QString::fromLatin1(text).split(u','))
            out << m.trimmed();
        return out;
    };
    const std::pair<const char*, const char*> enums[] = {
        {"TFontPitch", "fpDefault, fpVariable, fpFixed"},
        {"TPenStyle", "psSolid, psDash, psDot, psDashDot, psDashDotDot, psClear, psInsideFrame"},
        {"TPenMode", "pmBlack, pmWhite, pmNop, pmNot, pmCopy, pmNotCopy, pmMergePenNot, "
                     "pmMaskPenNot, pmMergeNotPen, pmMaskNotPen, pmMerge, pmNotMerge, pmMask, "
                     "pmNotMask, pmXor, pmNotXor"},
        {"TBrushStyle", "bsSolid, bsClear, bsHorizontal, bsVertical, bsFDiagonal, bsBDiagonal, "
                        "bsCross, bsDiagCross"},
    };
    // Each enumeration is added only when no type of that name exists yet.
    for (const auto& [type, list] : enums)
        if (!r.findType(QString::fromLatin1(type)))
            r.addEnum(QString::fromLatin1(type), members(list));
    // Errors raised from C++ become script objects of the class of that name in the global
    // registry, so `on E: EInvalidGraphic do` needs them there (registering again is harmless).
    for (const char* e : {"EInvalidGraphic", "EInvalidGraphicOperation"})
        ScriptRegistry::global().addClass(QString::fromLatin1(e), QStringLiteral("Exception"));
}

// --- TFont ------------------------------------------------------------------------------------

// The widget behind a control-font box (a TFont view of a control), else nullptr.
QWidget* controlOfFont(const Value& v) {
    // Canvas and script-created fonts are GfxBox objects and give nullptr here; only an object
    // bound to a QObject can lead to a widget.
    if (!v.isObject() || !v.rawObject() || dynamic_cast<GfxBox*>(v.rawObject()))
        return nullptr;
    return qobject_cast<QWidget*>(QObjectBinding::unwrap(v));
}

// Reads a font from either kind of TFont value; false when `v` is not a font.
bool readFont(const Value& v, const ScriptClass* fontClass, FontState* out) {
    // A canvas or script-created font is copied as it stands.
    if (const auto f = gfxOf<FontState>(v)) {
        *out = *f;
        return true;
    }
    QWidget* w = controlOfFont(v);
    // The class check keeps a control passed where a font is wanted from being read as its font;
    // only a value whose script class is TFont or derives from it counts.
    if (!w || !v.rawObject()->scriptClass()->inheritsFrom(fontClass))
        return false;
    // The colour is not part of QFont, so it is read separately.
    out->setFromQFont(w->font());
    out->color = fontColorOf(w);
    return true;
}

// Applies name, height and style onto the widget's current font, so attributes FontState does not
// carry stay as they were; the colour goes through its own setter.
void writeFont(QWidget* w, const FontState& f) {
    w->setFont(vclFont(w->font(), f.name, f.height, 0, f.style));
    setFontColorOf(w, f.color);
}

// Replaces the control font's member `name` by one serving both kinds: `get`/`set` for canvas
// fonts, the control's own member (or `widgetGet`/`widgetSet` when it has none) otherwise.
void fontMember(ScriptClass& font, const QString& name, const QString& type,
                std::function<Value(FontState&)> get,
                std::function<void(FontState&, const Value&)> set, NativeFn widgetGet = {},
                NativeFn widgetSet = {}) {
    // A member of this name that TFont itself already defines (the control-font accessor) takes
    // precedence over the widget functions passed in and becomes the fallback the new property
    // calls for control fonts.
    if (const ClassMember* old = font.findMember(name); old && old->owner == &font) {
        widgetGet = old->get;
        widgetSet = old->set;
    }
    font.property(
        name, type,
        [get, widgetGet](NativeCall& c) {
            // A GfxBox self is a canvas or script-created font; anything else is handled as a
            // control font, or rejected with EInvalidCast when no widget accessor exists.
            if (dynamic_cast<GfxBox*>(c.self))
                return get(*gfxSelf<FontState>(c));
            if (!widgetGet)
                raiseError(QStringLiteral("EInvalidCast"), QStringLiteral("Not a font"));
            return widgetGet(c);
        },
        [set, widgetSet](NativeCall& c) {
            if (dynamic_cast<GfxBox*>(c.self)) {
                set(*gfxSelf<FontState>(c), newValue(c));
                return Value();
            }
            if (!widgetSet)
                raiseError(QStringLiteral("EInvalidCast"), QStringLiteral("Not a font"));
            return widgetSet(c);
        });
}

// Resolves a control-font call to its widget; raises EInvalidCast when self is not bound to a
// widget.
QWidget* fontWidget(const NativeCall& c) {
    QWidget* w = qobject_cast<QWidget*>(QObjectBinding::self(c));
    if (!w)
        raiseError(QStringLiteral("EInvalidCast"), QStringLiteral("Not a font"));
    return w;
}

// Every TFont property goes through fontMember so it works on both font kinds; the widget
// accessors given for Charset and Pitch are used only when TFont has no member of that name yet.
void registerFont(ScriptRegistry& r) {
    ScriptClass& font = r.addClass(QStringLiteral("TFont"), QStringLiteral("TPersistent"));
    const ScriptClass* fontClass = &font;
    font.constructor(QStringLiteral("constructor Create"), [](NativeCall& c) {
        return wrapGfx(c.cls, std::make_shared<FontState>(), true);
    });
    addGfxFree(font);
    fontMember(
        font, QStringLiteral("Name"), QStringLiteral("String"),
        [](FontState& f) { return Value::fromString(f.name); },
        [](FontState& f, const Value& v) { f.name = toString(v); });
    fontMember(
        font, QStringLiteral("Size"), QStringLiteral("Integer"),
        [](FontState& f) { return Value::fromInt(f.size()); },
        [](FontState& f, const Value& v) { f.setSize(I(v)); });
    fontMember(
        font, QStringLiteral("Height"), QStringLiteral("Integer"),
        [](FontState& f) { return Value::fromInt(f.height); },
        [](FontState& f, const Value& v) { f.height = I(v); });
    fontMember(
        font, QStringLiteral("Color"), QStringLiteral("TColor"),
        [](FontState& f) { return Value::fromInt(f.color); },
        [](FontState& f, const Value& v) { f.color = I(v); });
    // Only the four low bits of Style are kept, so assigning 17 stores 1.
    fontMember(
        font, QStringLiteral("Style"), QStringLiteral("TFontStyles"),
        [](FontState& f) { return Value::fromInt(f.style); },
        [](FontState& f, const Value& v) { f.style = I(v) & 15; });
    // Charset keeps one byte: 257 is stored as 1.
    fontMember(
        font, QStringLiteral("Charset"), QStringLiteral("Integer"),
        [](FontState& f) { return Value::fromInt(f.charset); },
        [](FontState& f, const Value& v) { f.charset = I(v) & 0xFF; },
        [](NativeCall& c) {
            // QFont has no charset, so controls keep it in the dynamic property orvFontCharset; it
            // reads as 1 until a script sets it.
            const QVariant v = fontWidget(c)->property("orvFontCharset");
            return Value::fromInt(v.isValid() ? v.toInt() : 1);
        },
        [](NativeCall& c) {
            fontWidget(c)->setProperty("orvFontCharset", I(newValue(c)) & 0xFF);
            return Value();
        });
    fontMember(
        font, QStringLiteral("Pitch"), QStringLiteral("TFontPitch"),
        [](FontState& f) { return Value::fromInt(f.pitch); },
        [](FontState& f, const Value& v) { f.pitch = I(v); },
        [](NativeCall& c) { return Value::fromInt(fontWidget(c)->font().fixedPitch() ? 2 : 0); },
        [](NativeCall& c) {
            QWidget* w = fontWidget(c);
            QFont f = w->font();
            // Only the value 2 turns fixed pitch on; 0 and 1 both clear it, and reading back gives
            // 2 or 0.
            f.setFixedPitch(I(newValue(c)) == 2);
            w->setFont(f);
            return Value();
        });
    // Assign takes either kind of font as source and writes into either kind of target; a source
    // that is not a font raises EConvertError.
    font.method(QStringLiteral("procedure Assign(Source: TPersistent)"),
                [fontClass](NativeCall& c) {
                    FontState source;
                    if (!readFont(c.arg(0), fontClass, &source))
                        raiseError(QStringLiteral("EConvertError"),
                                   QStringLiteral("Cannot assign this object to a TFont"));
                    if (dynamic_cast<GfxBox*>(c.self))
                        *gfxSelf<FontState>(c) = source;
                    else
                        writeFont(fontWidget(c), source);
                    return Value();
                });
}

// --- TPen, TBrush ---------------------------------------------------------------------------

template <class T>
void intField(ScriptClass& cls, const char* name, const char* type, int T::*field, int mask = -1) {
    // Defines an integer property bound to one field of the boxed state; the setter wraps the
    // value to 32 bits and ANDs it with mask, whose default -1 keeps every bit.
    cls.property(
        QString::fromLatin1(name), QString::fromLatin1(type),
        [field](NativeCall& c) { return Value::fromInt((*gfxSelf<T>(c)).*field); },
        [field, mask](NativeCall& c) {
            (*gfxSelf<T>(c)).*field = I(newValue(c)) & mask;
            return Value();
        });
}

// Copies the whole state from a source boxing the same state type; any other source raises
// EConvertError naming the target's class.
template <class T> void assignMethod(ScriptClass& cls) {
    cls.method(QStringLiteral("procedure Assign(Source: TPersistent)"), [](NativeCall& c) {
        const auto source = gfxOf<T>(c.arg(0));
        if (!source)
            raiseError(QStringLiteral("EConvertError"),
                       QStringLiteral("Cannot assign this object to a %1")
                           .arg(c.self->scriptClass()->name()));
        auto target = gfxSelf<T>(c);
        // Assigning an object to itself skips the copy.
        if (target != source)
            *target = *source;
        return Value();
    });
}

// Pen and brush properties map one to one onto PenState and BrushState fields, with no mask
// applied.
void registerPenAndBrush(ScriptRegistry& r) {
    ScriptClass& pen = r.addClass(QStringLiteral("TPen"), QStringLiteral("TPersistent"));
    pen.constructor(QStringLiteral("constructor Create"), [](NativeCall& c) {
        return wrapGfx(c.cls, std::make_shared<PenState>(), true);
    });
    intField<PenState>(pen, "Color", "TColor", &PenState::color);
    intField<PenState>(pen, "Mode", "TPenMode", &PenState::mode);
    intField<PenState>(pen, "Style", "TPenStyle", &PenState::style);
    intField<PenState>(pen, "Width", "Integer", &PenState::width);
    assignMethod<PenState>(pen);
    addGfxFree(pen);

    ScriptClass& brush = r.addClass(QStringLiteral("TBrush"), QStringLiteral("TPersistent"));
    brush.constructor(QStringLiteral("constructor Create"), [](NativeCall& c) {
        return wrapGfx(c.cls, std::make_shared<BrushState>(), true);
    });
    intField<BrushState>(brush, "Color", "TColor", &BrushState::color);
    intField<BrushState>(brush, "Style", "TBrushStyle", &BrushState::style);
    assignMethod<BrushState>(brush);
    addGfxFree(brush);
}

} // namespace

// Registers constants and enumerations first, then TFont, TPen and TBrush into the binding's
// registry, then the remaining graphic classes.
void registerGraphicsClasses(QObjectBinding& b) {
    ScriptRegistry& r = b.registry();
    registerConstants(r);
    registerFont(r);
    registerPenAndBrush(r);
    registerGraphicObjects(b);
    registerControlCanvases(b);
    registerChartPreview(b);
}

} // namespace orv::host
