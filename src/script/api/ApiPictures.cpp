// JpegResize and PictureResizeToJpg: a picture file shrunk (or enlarged) into a JPEG file.
#include "script/api/ApiParts.h"
#include "script/api/PictureResize.h"

#include "controls/pictures/PictureFormat.h"

#include <QFile>
#include <QImage>

namespace orv::scriptapi {

namespace {

QByteArray readWhole(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        script::raiseError(
            "EFOpenError",
            QStringLiteral("Cannot open file \"%1\". %2").arg(path, f.errorString()));
    return f.readAll();
}

const char* qtFormat(PictureKind kind) {
    switch (kind) {
    case PictureKind::Bitmap:
        return "bmp";
    case PictureKind::Png:
        return "png";
    case PictureKind::Gif:
        return "gif";
    case PictureKind::Jpeg:
        return "jpeg";
    case PictureKind::None:
        break;
    }
    return nullptr;
}

// Arguments 1 to 4 of both functions: OutFile, NewWidth, NewHeight, Quality.
Value resizeInto(const NativeCall& c, const QImage& picture) {
    QString why;
    const std::optional<QSize> target =
        resizeTargetSize(picture.size(), int(I(c, 2)), int(I(c, 3)), &why);
    if (!target)
        script::raiseError("EInvalidGraphicOperation", why);
    why = writeResizedJpeg(picture, *target, int(I(c, 4)), S(c, 1));
    if (!why.isEmpty())
        script::raiseError("EInvalidGraphicOperation", why);
    return boolean(true);
}

} // namespace

void installPictureFunctions(ScriptRegistry& r) {
    for (const char* e : {"EInvalidGraphic", "EInvalidGraphicOperation"})
        ScriptRegistry::global().addClass(QString::fromLatin1(e), QStringLiteral("Exception"));

    r.addFunction("function JpegResize(InJpgFile, OutJpgFile: string; NewWidth: integer = -1; "
                  "NewHeight: integer = -1; Quality: integer = 80): Variant",
                  [](NativeCall& c) {
                      const QImage picture = QImage::fromData(readWhole(S(c, 0)), "jpeg");
                      if (picture.isNull())
                          script::raiseError(
                              "EInvalidGraphic",
                              QStringLiteral("\"%1\" is not a JPEG picture").arg(S(c, 0)));
                      return resizeInto(c, picture);
                  });
    r.addFunction("function PictureResizeToJpg(InFile, OutFile: string; NewWidth: integer = -1; "
                  "NewHeight: integer = -1; Quality: integer = 80): Variant",
                  [](NativeCall& c) {
                      const QByteArray bytes = readWhole(S(c, 0));
                      const char* format = qtFormat(pictureKindOfBytes(bytes));
                      if (!format)
                          return boolean(false); // a kind this function does not handle
                      const QImage picture = QImage::fromData(bytes, format);
                      if (picture.isNull())
                          script::raiseError("EInvalidGraphic",
                                             QStringLiteral("\"%1\" is damaged: it does not "
                                                            "decode as a picture")
                                                 .arg(S(c, 0)));
                      return resizeInto(c, picture);
                  });
}

} // namespace orv::scriptapi
