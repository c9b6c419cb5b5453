// TImageList (images of one size with their alpha channel, AddPng) and TGIFImage (animated
// GIF frames with delays and looping, written by GifWriter, read by Qt) for scripts.
#include "script/host/GfxObjects.h"
#include "script/host/GifWriter.h"
#include "script/host/HostClasses.h"
#include "script/host/ScriptCanvas.h"
#include "script/host/ScriptGraphic.h"

#include "script/engine/ValueOps.h"
#include "script/stdlib/StdHelpers.h"

#include <QImageReader>

namespace orv::host {

using namespace orv::script;
using namespace orv::script::std_detail;

namespace {

// Every stored image is a piece cut by addImage at the list's current width and height; Width and
// Height setters clear the list, so all images keep one size. colorDepth is only stored and read
// back.
struct ImageListData {
    int width = 16;
    int height = 16;
    int colorDepth = 1; // cdDeviceDependent
    QList<QImage> images;
};

ImageListData& L(const NativeCall& c) {
    return *c.instance<ImageListData>();
}

const QImage& imageAt(const ImageListData& l, std::int64_t i) {
    if (i < 0 || i >= l.images.size())
        raiseError(QStringLiteral("EInvalidOperation"),
                   QStringLiteral("Invalid image list index %1").arg(i));
    return l.images.at(i);
}

// Adds `image` cut into pieces of the list's width (the remainder is dropped) and clipped to
// its height; the index of the first piece.
int addImage(ImageListData& l, const QImage& image) {
    // Width 16 and a 40-pixel-wide image: pieces start at x = 0 and 16; 32 + 16 > 40 ends the
    // loop, and the last 8 columns are dropped. An image narrower than the width adds nothing and
    // yields -1.
    const int first = int(l.images.size());
    for (int x = 0; x + l.width <= image.width(); x += l.width) {
        QImage piece(l.width, l.height, QImage::Format_ARGB32);
        piece.fill(Qt::transparent);
        QPainter p(&piece);
        // Source mode copies alpha as is instead of blending onto the transparent fill; rows below
        // the source image's height stay transparent.
        p.setCompositionMode(QPainter::CompositionMode_Source);
        p.drawImage(QPoint(0, 0), image, QRect(x, 0, l.width, l.height));
        p.end();
        l.images.append(piece);
    }
    return l.images.size() > first ? first : -1;
}

void sizeProperty(ScriptClass& cls, const char* name, int ImageListData::*field) {
    cls.property(
        QString::fromLatin1(name), QStringLiteral("Integer"),
        [field](NativeCall& c) { return num(L(c).*field); },
        [field](NativeCall& c) {
            // A new size (or colour depth) empties the list, as the library recreates it.
            ImageListData& l = L(c);
            // Width and Height are held at least 1; a width of 0 would keep addImage's loop from
            // advancing.
            l.*field = int(std::max<std::int64_t>(field == &ImageListData::colorDepth ? 0 : 1,
                                                  toInt(newValue(c))));
            l.images.clear();
            return Value();
        });
}

void registerImageList(ScriptRegistry& r) {
    r.addClass(QStringLiteral("TCustomImageList"), QStringLiteral("TComponent"));
    ScriptClass& cls = r.addClass(QStringLiteral("TImageList"), QStringLiteral("TCustomImageList"));
    // AOwner is not read; the wrapper owns the ImageListData.
    cls.constructor(QStringLiteral("constructor Create(AOwner: TComponent)"),
                    [](NativeCall& c) { return c.cls->wrapOwned(new ImageListData); });
    for (const char* decl : {"procedure Free", "procedure Destroy"})
        cls.method(QString::fromLatin1(decl), [](NativeCall& c) {
            c.self->destroy();
            return Value();
        });
    cls.method(QStringLiteral("function AddPng(FileName: string): integer"), [](NativeCall& c) {
        // The file is read as PNG whatever its extension; the image is converted to ARGB32 below
        // so its alpha channel survives the cut.
        QImageReader reader(S(c, 0), "png");
        const QImage png = reader.read();
        if (png.isNull())
            raiseError(QStringLiteral("EInvalidGraphic"),
                       QStringLiteral("Cannot load PNG file \"%1\": %2")
                           .arg(S(c, 0), reader.errorString()));
        return num(addImage(L(c), png.convertToFormat(QImage::Format_ARGB32)));
    });
    // Mask is not read; a nil or non-graphic Image answers -1 instead of raising.
    cls.method(QStringLiteral("function Add(Image, Mask: TBitmap): Integer"), [](NativeCall& c) {
        const auto g = gfxOf<ScriptGraphic>(c.arg(0));
        return num(g ? addImage(L(c), g->image()) : -1);
    });
    cls.method(QStringLiteral("function GetBitmap(Index: Integer; Image: TBitmap): Boolean"),
               [](NativeCall& c) {
                   const ImageListData& l = L(c);
                   const auto g = gfxOf<ScriptGraphic>(c.arg(1));
                   // GetBitmap answers False for a bad index or bitmap, where Draw and Delete
                   // raise.
                   if (!g || I(c, 0) < 0 || I(c, 0) >= l.images.size())
                       return boolean(false);
                   g->setImage(l.images.at(I(c, 0)));
                   return boolean(true);
               });
    cls.method(QStringLiteral("procedure Draw(Canvas: TCanvas; X, Y, Index: Integer)"),
               [](NativeCall& c) {
                   const auto canvas = gfxOf<ScriptCanvas>(c.arg(0));
                   if (!canvas)
                       raiseError(QStringLiteral("EInvalidOperation"),
                                  QStringLiteral("Draw: the canvas is nil"));
                   // The piece is copied into a temporary graphic because canvas->draw takes a
                   // ScriptGraphic.
                   ScriptGraphic g;
                   g.setImage(imageAt(L(c), I(c, 3)));
                   canvas->draw(int(I(c, 1)), int(I(c, 2)), g);
                   return Value();
               });
    cls.method(QStringLiteral("procedure Delete(Index: Integer)"), [](NativeCall& c) {
        // Called only for its range check, so a bad index raises before removeAt.
        imageAt(L(c), I(c, 0));
        L(c).images.removeAt(I(c, 0));
        return Value();
    });
    cls.method(QStringLiteral("procedure Clear"), [](NativeCall& c) {
        L(c).images.clear();
        return Value();
    });
    cls.property(QStringLiteral("Count"), QStringLiteral("Integer"),
                 [](NativeCall& c) { return num(L(c).images.size()); });
    sizeProperty(cls, "Width", &ImageListData::width);
    sizeProperty(cls, "Height", &ImageListData::height);
    cls.property(
        QStringLiteral("ColorDepth"), QStringLiteral("TColorDepth"),
        [](NativeCall& c) { return num(L(c).colorDepth); },
        [](NativeCall& c) {
            // No lower bound here, unlike Width and Height; the list is still emptied.
            L(c).colorDepth = int(toInt(newValue(c)));
            L(c).images.clear();
            return Value();
        });
}

// A GIF image: its frames, the loop count (-1: none) and the display settings.
struct GifData final : GfxObject {
    QList<GifFrame> frames;
    int loops = -1;
    bool animate = false;
    int speed = 100;
};
struct FrameRef {
    std::shared_ptr<GifData> gif;
    int index;
};

std::shared_ptr<GifData> G(const NativeCall& c) {
    return gfxSelf<GifData>(c);
}

GifFrame& frameOf(const NativeCall& c) {
    const FrameRef& f = *c.instance<FrameRef>();
    // FrameRef indices are never negative where they are built, so only the upper end is checked;
    // a reference to a frame beyond the current count raises.
    if (f.index >= f.gif->frames.size())
        raiseError(QStringLiteral("EAccessViolation"),
                   QStringLiteral("Access violation: the frame was removed from its image"));
    return f.gif->frames[f.index];
}

bool loadGif(GifData& gif, const QString& fileName, QString* error) {
    QImageReader reader(fileName, "gif");
    QList<GifFrame> frames;
    while (true) {
        const int delayMs = reader.nextImageDelay();
        const QImage image = reader.read();
        if (image.isNull())
            break;
        // The delay is divided by 10 before storing: 100 ms is kept as 10.
        frames.append(GifFrame{image, delayMs / 10});
        if (!reader.canRead())
            break;
    }
    // Only zero readable frames fails, and the image's frames and loops are then left untouched.
    if (frames.isEmpty()) {
        *error = reader.errorString();
        return false;
    }
    gif.frames = frames;
    // Any negative loop count is kept as -1.
    gif.loops = reader.loopCount() < 0 ? -1 : reader.loopCount();
    return true;
}

void registerGif(ScriptRegistry& r) {
    // The lambdas look up TGIFFrame through this pointer at call time, so the registry must
    // outlive every registered class.
    const ScriptRegistry* reg = &r;
    ScriptClass& frame = r.addClass(QStringLiteral("TGIFFrame"), QStringLiteral("TPersistent"));
    partOnly(frame);
    frame.property(
        QStringLiteral("Delay"), QStringLiteral("Integer"),
        [](NativeCall& c) { return num(frameOf(c).delay); },
        [](NativeCall& c) {
            // Writes into the shared frame, so the new delay is what SaveToFile writes.
            frameOf(c).delay = int(toInt(newValue(c)));
            return Value();
        });
    frame.property(QStringLiteral("Width"), QStringLiteral("Integer"),
                   [](NativeCall& c) { return num(frameOf(c).image.width()); });
    frame.property(QStringLiteral("Height"), QStringLiteral("Integer"),
                   [](NativeCall& c) { return num(frameOf(c).image.height()); });
    ScriptClass& frames =
        r.addClass(QStringLiteral("TGIFImageList"), QStringLiteral("TPersistent"));
    partOnly(frames);
    // The list wrapper's index is unused; only its gif is read.
    frames.property(QStringLiteral("Count"), QStringLiteral("Integer"),
                    [](NativeCall& c) { return num(c.instance<FrameRef>()->gif->frames.size()); });
    frames.indexedProperty(
        QStringLiteral("Frames"), QStringLiteral("Index: Integer"), QStringLiteral("TGIFFrame"),
        [reg](NativeCall& c) {
            const auto& gif = c.instance<FrameRef>()->gif;
            const std::int64_t i = I(c, 0);
            if (i < 0 || i >= gif->frames.size())
                raiseError(QStringLiteral("EListError"),
                           QStringLiteral("List index out of bounds (%1)").arg(i));
            // Each read wraps a new FrameRef, so two reads of one index give distinct script
            // objects for the same frame.
            return reg->findClass(QStringLiteral("TGIFFrame"))
                ->wrapOwned(new FrameRef{gif, int(i)});
        },
        {}, true);

    ScriptClass& cls = r.addClass(QStringLiteral("TGIFImage"), QStringLiteral("TGraphic"));
    cls.constructor(QStringLiteral("constructor Create"), [](NativeCall& c) {
        return wrapGfx(c.cls, std::make_shared<GifData>(), true);
    });
    addGfxFree(cls);
    cls.method(QStringLiteral("function Add(Source: TPersistent; Delay: Integer = 0): TGIFFrame"),
               [reg](NativeCall& c) {
                   const auto source = gfxOf<ScriptGraphic>(c.arg(0));
                   if (!source || source->isEmpty())
                       raiseError(QStringLiteral("EInvalidGraphic"),
                                  QStringLiteral("TGIFImage.Add: the source is not a picture "
                                                 "with content"));
                   const auto gif = G(c);
                   // The source image is stored in the frame at the time of the call; Delay
                   // defaults to 0.
                   gif->frames.append(GifFrame{source->image(), int(I(c, 1))});
                   return reg->findClass(QStringLiteral("TGIFFrame"))
                       ->wrapOwned(new FrameRef{gif, int(gif->frames.size() - 1)});
               });
    cls.method(QStringLiteral("procedure Loops(i: word)"), [](NativeCall& c) {
        const auto gif = G(c);
        // Ignored while there are no frames; the value keeps its low 16 bits, so 65537 gives 1.
        if (!gif->frames.isEmpty())
            gif->loops = int(I(c, 0) & 0xFFFF);
        return Value();
    });
    cls.method(QStringLiteral("procedure SaveToFile(const Filename: string)"), [](NativeCall& c) {
        QString error;
        if (!writeGif(S(c, 0), G(c)->frames, G(c)->loops, &error))
            raiseError(QStringLiteral("EInvalidGraphic"),
                       QStringLiteral("Cannot write GIF file \"%1\": %2").arg(S(c, 0), error));
        return Value();
    });
    cls.method(QStringLiteral("procedure LoadFromFile(const Filename: string)"), [](NativeCall& c) {
        QString error;
        if (!loadGif(*G(c), S(c, 0), &error))
            raiseError(QStringLiteral("EInvalidGraphic"),
                       QStringLiteral("Cannot read GIF file \"%1\": %2").arg(S(c, 0), error));
        return Value();
    });
    cls.property(QStringLiteral("Images"), QStringLiteral("TGIFImageList"), [reg](NativeCall& c) {
        return reg->findClass(QStringLiteral("TGIFImageList"))->wrapOwned(new FrameRef{G(c), 0});
    });
    // The widest frame's width, or 0 with no frames; Height below likewise uses the tallest.
    cls.property(QStringLiteral("Width"), QStringLiteral("Integer"), [](NativeCall& c) {
        int w = 0;
        for (const GifFrame& f : G(c)->frames)
            w = std::max(w, f.image.width());
        return num(w);
    });
    cls.property(QStringLiteral("Height"), QStringLiteral("Integer"), [](NativeCall& c) {
        int h = 0;
        for (const GifFrame& f : G(c)->frames)
            h = std::max(h, f.image.height());
        return num(h);
    });
    cls.property(
        QStringLiteral("Animate"), QStringLiteral("Boolean"),
        [](NativeCall& c) { return boolean(G(c)->animate); },
        [](NativeCall& c) {
            G(c)->animate = toBool(newValue(c));
            return Value();
        });
    cls.property(
        QStringLiteral("AnimationSpeed"), QStringLiteral("Integer"),
        [](NativeCall& c) { return num(G(c)->speed); },
        [](NativeCall& c) {
            // Clamped to 0..1000, so 1500 is stored as 1000.
            G(c)->speed = int(std::clamp<std::int64_t>(toInt(newValue(c)), 0, 1000));
            return Value();
        });
}

} // namespace

void registerImageListClasses(QObjectBinding& b) {
    registerImageList(b.registry());
    registerGif(b.registry());
}

} // namespace orv::host
