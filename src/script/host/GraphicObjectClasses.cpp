// TCanvas, TGraphic, TBitmap, TMetafile, TMetafileCanvas and TPicture for scripts, over the
// ScriptCanvas, ScriptGraphic and ScriptPicture objects.
#include "script/host/HostClasses.h"

#include "script/engine/ValueOps.h"
#include "script/host/GfxObjects.h"
#include "script/host/ScriptCanvas.h"
#include "script/host/ScriptGraphic.h"
#include "script/host/ScriptPicture.h"

namespace orv::host {

using namespace orv::script;

namespace {

// For a property setter, the assigned value is the last argument, after any index arguments.
const Value& newValue(const NativeCall& c) {
    return c.arg(c.argc - 1);
}
// Wraps to 32 bits: 4294967295 becomes -1, so values written as unsigned hex reach the canvas as
// signed integers.
int I(const Value& v) {
    return int(qint32(quint32(toInt(v))));
}

// The script class a graphic shows as: TBitmap for pictures, TMetafile for recordings.
const ScriptClass* classOfGraphic(const ScriptRegistry& r, const ScriptGraphic& g) {
    // Any graphic that is not a metafile, rasters included, shows as TBitmap.
    return r.findClass(g.kind() == ScriptGraphic::Kind::Metafile ? QStringLiteral("TMetafile")
                                                                 : QStringLiteral("TBitmap"));
}

// gfxOf gives nullptr for nil, freed and non-graphic values. Unless allowNil is set, that raises
// EInvalidGraphicOperation.
std::shared_ptr<ScriptGraphic> graphicArg(const NativeCall& c, int i, bool allowNil = false) {
    auto g = gfxOf<ScriptGraphic>(c.arg(i));
    if (!g && !allowNil)
        raiseError(QStringLiteral("EInvalidGraphicOperation"),
                   QStringLiteral("No graphic given (nil or freed)"));
    return g;
}

// Canvas.Pen / Brush / Font: the canvas' own object; assigning copies into it.
template <class T>
void toolProperty(ScriptClass& canvas, const ScriptRegistry& r, const char* name, const char* type,
                  std::shared_ptr<T> ScriptCanvas::*field,
                  std::function<bool(const Value&, T*)> read) {
    const QString typeName = QString::fromLatin1(type);
    // r is captured by reference, so the registry must outlive the class.
    canvas.property(
        QString::fromLatin1(name), typeName,
        [&r, typeName, field](NativeCall& c) {
            // Wraps the canvas' own shared object without ownership, so Canvas.Pen.Color := ...
            // changes the canvas directly, and Free on that value only drops a share.
            return wrapGfx(r.findClass(typeName), (*gfxSelf<ScriptCanvas>(c)).*field);
        },
        [field, read, typeName](NativeCall& c) {
            // The source is read into a fresh T first, so a failed read raises before the canvas
            // changes. The copy is then written into the existing object rather than replacing the
            // pointer, so every holder of that pen, brush or font sees the new state.
            T copy;
            if (!read(newValue(c), &copy))
                raiseError(QStringLiteral("EConvertError"),
                           QStringLiteral("Cannot assign this object to a %1").arg(typeName));
            *((*gfxSelf<ScriptCanvas>(c)).*field) = copy;
            return Value();
        });
}

template <class T> bool readGfx(const Value& v, T* out) {
    // Copies the whole state object. Returns false when the value is not a live T, which makes the
    // setter raise EConvertError.
    const auto f = gfxOf<T>(v);
    if (f)
        *out = *f;
    return f != nullptr;
}

void canvasProc(ScriptClass& canvas, const char* decl,
                std::function<void(ScriptCanvas&, const NativeCall&)> fn) {
    // gfxSelf raises before fn runs when the box is freed or is not a canvas; otherwise the method
    // returns an empty value.
    canvas.method(QString::fromLatin1(decl), [fn](NativeCall& c) {
        fn(*gfxSelf<ScriptCanvas>(c), c);
        return Value();
    });
}

void registerCanvas(ScriptRegistry& r) {
    ScriptClass& canvas = r.addClass(QStringLiteral("TCanvas"), QStringLiteral("TPersistent"));
    canvas.constructor(QStringLiteral("constructor Create"), [](NativeCall& c) {
        // A free-standing canvas, owned by the script.
        return wrapGfx(c.cls, std::make_shared<ScriptCanvas>(), true);
    });
    addGfxFree(canvas);
    // Every numeric argument goes through I, so out-of-range integers wrap to 32 bits.
    auto a = [](const NativeCall& c, int i) { return I(c.arg(i)); };
    canvasProc(canvas, "procedure MoveTo(X, Y: Integer)",
               [a](ScriptCanvas& s, const NativeCall& c) { s.moveTo(a(c, 0), a(c, 1)); });
    canvasProc(canvas, "procedure LineTo(X, Y: Integer)",
               [a](ScriptCanvas& s, const NativeCall& c) { s.lineTo(a(c, 0), a(c, 1)); });
    canvasProc(canvas, "procedure Rectangle(X1, Y1, X2, Y2: Integer)",
               [a](ScriptCanvas& s, const NativeCall& c) {
                   s.rectangle(a(c, 0), a(c, 1), a(c, 2), a(c, 3));
               });
    canvasProc(canvas, "procedure RoundRect(X1, Y1, X2, Y2, X3, Y3: Integer)",
               [a](ScriptCanvas& s, const NativeCall& c) {
                   s.roundRect(a(c, 0), a(c, 1), a(c, 2), a(c, 3), a(c, 4), a(c, 5));
               });
    canvasProc(canvas, "procedure Ellipse(X1, Y1, X2, Y2: Integer)",
               [a](ScriptCanvas& s, const NativeCall& c) {
                   s.ellipse(a(c, 0), a(c, 1), a(c, 2), a(c, 3));
               });
    canvasProc(canvas, "procedure TextOut(X, Y: Integer; const Text: string)",
               [a](ScriptCanvas& s, const NativeCall& c) {
                   s.textOut(a(c, 0), a(c, 1), toString(c.arg(2)));
               });
    // graphicArg raises for a nil or freed Graphic before anything is drawn; StretchDraw below
    // behaves the same way.
    canvasProc(
        canvas, "procedure Draw(X, Y: Integer; Graphic: TGraphic)",
        [a](ScriptCanvas& s, const NativeCall& c) { s.draw(a(c, 0), a(c, 1), *graphicArg(c, 2)); });
    canvasProc(canvas, "procedure StretchDraw(X1, Y1, X2, Y2: Integer; Graphic: TGraphic)",
               [a](ScriptCanvas& s, const NativeCall& c) {
                   s.stretchDraw(a(c, 0), a(c, 1), a(c, 2), a(c, 3), *graphicArg(c, 4));
               });
    canvas.method(
        QStringLiteral("function TextWidth(const Text: string): Integer"), [](NativeCall& c) {
            return Value::fromInt(gfxSelf<ScriptCanvas>(c)->textWidth(toString(c.arg(0))));
        });
    canvas.method(
        QStringLiteral("function TextHeight(const Text: string): Integer"), [](NativeCall& c) {
            return Value::fromInt(gfxSelf<ScriptCanvas>(c)->textHeight(toString(c.arg(0))));
        });
    // The getter reads X and Y as args 0 and 1, and the setter gets the colour as arg 2.
    canvas.indexedProperty(
        QStringLiteral("Pixels"), QStringLiteral("X, Y: Integer"), QStringLiteral("TColor"),
        [](NativeCall& c) {
            return Value::fromInt(gfxSelf<ScriptCanvas>(c)->pixel(I(c.arg(0)), I(c.arg(1))));
        },
        [](NativeCall& c) {
            gfxSelf<ScriptCanvas>(c)->setPixel(I(c.arg(0)), I(c.arg(1)), I(c.arg(2)));
            return Value();
        });
    canvas.property(
        QStringLiteral("CopyMode"), QStringLiteral("Integer"),
        [](NativeCall& c) { return Value::fromInt(gfxSelf<ScriptCanvas>(c)->copyMode); },
        [](NativeCall& c) {
            // Keeps the low 32 bits as an unsigned code, so -1 is stored as 4294967295, in the
            // same form as the codes copyComposition compares.
            gfxSelf<ScriptCanvas>(c)->copyMode = toInt(newValue(c)) & 0xFFFFFFFF;
            return Value();
        });
    toolProperty<PenState>(canvas, r, "Pen", "TPen", &ScriptCanvas::pen, readGfx<PenState>);
    toolProperty<BrushState>(canvas, r, "Brush", "TBrush", &ScriptCanvas::brush,
                             readGfx<BrushState>);
    // A control's font (TFont view of a widget) is handled by TFont.Assign, which knows both.
    const ScriptClass* font = r.findClass(QStringLiteral("TFont"));
    // TFont is looked up once, when this runs, so it must already be registered. The setter builds
    // a one-argument call to TFont.Assign with the canvas' shared font as self, so any source that
    // Assign accepts is copied into the font the canvas already uses.
    canvas.property(
        QStringLiteral("Font"), QStringLiteral("TFont"),
        [font](NativeCall& c) { return wrapGfx(font, gfxSelf<ScriptCanvas>(c)->font); },
        [font](NativeCall& c) {
            const auto target = gfxSelf<ScriptCanvas>(c);
            Value self = wrapGfx(font, target->font);
            Value args[] = {newValue(c)};
            NativeCall assign;
            assign.self = self.rawObject();
            assign.args = args;
            assign.argc = 1;
            assign.interp = c.interp;
            font->findMember(QStringLiteral("Assign"))->call(assign);
            return Value();
        });
}

void registerGraphics(ScriptRegistry& r) {
    ScriptClass& graphic = r.addClass(QStringLiteral("TGraphic"), QStringLiteral("TPersistent"));
    // TBitmap.Create and TGraphic.Create make a picture, TMetafile.Create a recording.
    graphic.constructor(QStringLiteral("constructor Create"), [&r](NativeCall& c) {
        // The TMetafile check runs at call time, so it finds the class registered further down.
        // Descendants of TMetafile also get a recording.
        const bool meta = c.cls->inheritsFrom(r.findClass(QStringLiteral("TMetafile")));
        return wrapGfx(c.cls,
                       std::make_shared<ScriptGraphic>(meta ? ScriptGraphic::Kind::Metafile
                                                            : ScriptGraphic::Kind::Raster),
                       true);
    });
    addGfxFree(graphic);
    graphic.method(QStringLiteral("procedure LoadFromFile(const Filename: string)"),
                   [](NativeCall& c) {
                       QString error;
                       if (!gfxSelf<ScriptGraphic>(c)->loadFromFile(toString(c.arg(0)), &error))
                           raiseError(QStringLiteral("EInvalidGraphic"), error);
                       return Value();
                   });
    graphic.method(QStringLiteral("procedure SaveToFile(const Filename: string)"),
                   [](NativeCall& c) {
                       QString error;
                       if (!gfxSelf<ScriptGraphic>(c)->saveToFile(toString(c.arg(0)), &error))
                           raiseError(QStringLiteral("EInvalidGraphicOperation"), error);
                       return Value();
                   });
    graphic.property(
        QStringLiteral("Width"), QStringLiteral("Integer"),
        [](NativeCall& c) {
            const auto g = gfxSelf<ScriptGraphic>(c);
            // Every Width or Height access calls refresh() before reading or resizing the graphic.
            g->refresh();
            return Value::fromInt(g->width());
        },
        [](NativeCall& c) {
            const auto g = gfxSelf<ScriptGraphic>(c);
            g->refresh();
            // Setting Width keeps the current height, and the Height setter below keeps the width.
            g->setSize(I(newValue(c)), g->height());
            return Value();
        });
    graphic.property(
        QStringLiteral("Height"), QStringLiteral("Integer"),
        [](NativeCall& c) {
            const auto g = gfxSelf<ScriptGraphic>(c);
            g->refresh();
            return Value::fromInt(g->height());
        },
        [](NativeCall& c) {
            const auto g = gfxSelf<ScriptGraphic>(c);
            g->refresh();
            g->setSize(g->width(), I(newValue(c)));
            return Value();
        });
    graphic.method(QStringLiteral("procedure Assign(Source: TPersistent)"), [](NativeCall& c) {
        const auto source = graphicArg(c, 0, true);
        const auto target = gfxSelf<ScriptGraphic>(c);
        // Assigning nil, a freed box or a non-graphic clears the target to an empty image instead
        // of raising.
        if (source)
            target->assign(*source);
        else
            target->setImage(QImage());
        return Value();
    });

    ScriptClass& bitmap = r.addClass(QStringLiteral("TBitmap"), QStringLiteral("TGraphic"));
    // TCanvas comes from registerCanvas, which must run before this function.
    const ScriptClass* canvasClass = r.findClass(QStringLiteral("TCanvas"));
    bitmap.property(QStringLiteral("Canvas"), QStringLiteral("TCanvas"),
                    [canvasClass](NativeCall& c) {
                        // Wraps the graphic's canvas without ownership, so Free on the value only
                        // drops its share.
                        return wrapGfx(canvasClass, gfxSelf<ScriptGraphic>(c)->canvas());
                    });
    bitmap.method(QStringLiteral("procedure SetSize(AWidth, AHeight: Integer)"), [](NativeCall& c) {
        const auto g = gfxSelf<ScriptGraphic>(c);
        g->refresh();
        g->setSize(I(c.arg(0)), I(c.arg(1)));
        return Value();
    });
    r.addClass(QStringLiteral("TMetafile"), QStringLiteral("TGraphic"));
    ScriptClass& metaCanvas =
        r.addClass(QStringLiteral("TMetafileCanvas"), QStringLiteral("TCanvas"));
    metaCanvas.constructor(
        QStringLiteral("constructor Create(AMetafile: TMetafile; ReferenceDevice: Integer)"),
        [](NativeCall& c) {
            const auto meta = graphicArg(c, 0);
            // graphicArg has already raised for nil; here a raster TBitmap is rejected.
            if (meta->kind() != ScriptGraphic::Kind::Metafile)
                raiseError(QStringLiteral("EInvalidGraphicOperation"),
                           QStringLiteral("TMetafileCanvas needs a TMetafile"));
            return wrapGfx(c.cls, meta->newCanvas(), true);
        });

    // TBrush must already be registered; the Bitmap property is added to that existing class.
    ScriptClass& brush = *const_cast<ScriptClass*>(r.findClass(QStringLiteral("TBrush")));
    brush.property(
        QStringLiteral("Bitmap"), QStringLiteral("TBitmap"),
        [&r](NativeCall& c) {
            const auto g = gfxSelf<BrushState>(c)->bitmap;
            // The class follows the graphic's kind, so a metafile used as the brush bitmap shows
            // as TMetafile.
            return g ? wrapGfx(classOfGraphic(r, *g), g) : Value::nil();
        },
        [](NativeCall& c) {
            // The graphic is shared, not copied, so later drawing on it changes the brush pattern.
            // Nil, a freed box or a non-graphic clears the bitmap.
            gfxSelf<BrushState>(c)->bitmap = gfxOf<ScriptGraphic>(newValue(c));
            return Value();
        });
}

void registerPicture(ScriptRegistry& r) {
    ScriptClass& picture = r.addClass(QStringLiteral("TPicture"), QStringLiteral("TPersistent"));
    picture.constructor(QStringLiteral("constructor Create"), [](NativeCall& c) {
        return wrapGfx(c.cls, std::make_shared<ScriptPicture>(), true);
    });
    addGfxFree(picture);
    picture.method(QStringLiteral("procedure LoadFromFile(const Filename: string)"),
                   [](NativeCall& c) {
                       QString error;
                       if (!gfxSelf<ScriptPicture>(c)->loadFromFile(toString(c.arg(0)), &error))
                           raiseError(QStringLiteral("EInvalidGraphic"), error);
                       return Value();
                   });
    picture.method(QStringLiteral("procedure SaveToFile(const Filename: string)"),
                   [](NativeCall& c) {
                       QString error;
                       if (!gfxSelf<ScriptPicture>(c)->saveToFile(toString(c.arg(0)), &error))
                           raiseError(QStringLiteral("EInvalidGraphicOperation"), error);
                       return Value();
                   });
    // Width and Height have no setter, so scripts can only read them.
    picture.property(QStringLiteral("Width"), QStringLiteral("Integer"), [](NativeCall& c) {
        return Value::fromInt(gfxSelf<ScriptPicture>(c)->width());
    });
    picture.property(QStringLiteral("Height"), QStringLiteral("Integer"), [](NativeCall& c) {
        return Value::fromInt(gfxSelf<ScriptPicture>(c)->height());
    });
    picture.property(
        QStringLiteral("Graphic"), QStringLiteral("TGraphic"),
        [&r](NativeCall& c) {
            const auto g = gfxSelf<ScriptPicture>(c)->graphic();
            // Returns nil when the picture holds no graphic.
            return g ? wrapGfx(classOfGraphic(r, *g), g) : Value::nil();
        },
        [](NativeCall& c) {
            // Nil, a freed box or a non-graphic passes nullptr to assign.
            gfxSelf<ScriptPicture>(c)->assign(gfxOf<ScriptGraphic>(newValue(c)).get());
            return Value();
        });
    const ScriptClass* bitmapClass = r.findClass(QStringLiteral("TBitmap"));
    picture.property(
        QStringLiteral("Bitmap"), QStringLiteral("TBitmap"),
        [bitmapClass](NativeCall& c) {
            // Wraps bitmap() as TBitmap without ownership.
            return wrapGfx(bitmapClass, gfxSelf<ScriptPicture>(c)->bitmap());
        },
        [](NativeCall& c) {
            const auto source = gfxOf<ScriptGraphic>(newValue(c));
            const auto target = gfxSelf<ScriptPicture>(c);
            // A graphic source is copied into the picture's bitmap; nil, freed or non-graphic
            // values clear the picture instead.
            if (source)
                target->bitmap()->assign(*source);
            else
                target->assign(nullptr);
            return Value();
        });
    picture.method(QStringLiteral("procedure Assign(Source: TPersistent)"), [](NativeCall& c) {
        const auto target = gfxSelf<ScriptPicture>(c);
        // A TPicture source hands over its graphic, and assigning a picture to itself is skipped.
        if (const auto other = gfxOf<ScriptPicture>(c.arg(0))) {
            if (other != target)
                target->assign(other->graphic().get());
        } else if (const auto g = gfxOf<ScriptGraphic>(c.arg(0))) {
            target->assign(g.get());
        } else if (c.arg(0).isObject() && c.arg(0).rawObject()) {
            // Any other non-nil object raises; nil clears the picture.
            raiseError(QStringLiteral("EConvertError"),
                       QStringLiteral("Cannot assign this object to a TPicture"));
        } else {
            target->assign(nullptr);
        }
        return Value();
    });
}

} // namespace

void registerGraphicObjects(QObjectBinding& b) {
    ScriptRegistry& r = b.registry();
    // The order matters: TBitmap.Canvas looks up TCanvas, and TPicture.Bitmap looks up TBitmap, at
    // registration time.
    registerCanvas(r);
    registerGraphics(r);
    registerPicture(r);
}

} // namespace orv::host
