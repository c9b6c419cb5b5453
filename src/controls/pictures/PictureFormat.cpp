/*
 * Two recognisers, one by leading bytes and one by extension, pick a kind. decodeAs then decodes
 * with that kind's Qt format named explicitly and keeps the original bytes beside the pixmap. Any
 * failure yields a default LoadedPicture, with a null pixmap, no bytes and kind None.
 */
#include "controls/pictures/PictureFormat.h"

#include <QFile>
#include <QFileInfo>

namespace orv {

namespace {

// These are format names understood by Qt's image readers. None has no name, which makes decodeAs
// fail.
const char* qtFormat(PictureKind kind) {
    switch (kind) {
    case PictureKind::Bitmap:
        return "BMP";
    case PictureKind::Png:
        return "PNG";
    case PictureKind::Gif:
        return "GIF";
    case PictureKind::Jpeg:
        return "JPG";
    case PictureKind::None:
        break;
    }
    return nullptr;
}

LoadedPicture decodeAs(const QByteArray& bytes, PictureKind kind) {
    LoadedPicture result;
    const char* format = qtFormat(kind);
    // Returning an empty result means bytes and kind are never set for a picture that did not
    // decode.
    if (!format || !result.pixmap.loadFromData(bytes, format))
        return {};
    result.bytes = bytes;
    result.kind = kind;
    return result;
}

} // namespace

// startsWith is false when the array is shorter than the signature, so short or empty input gives
// None.
PictureKind pictureKindOfBytes(const QByteArray& bytes) {
    if (bytes.startsWith("BM"))
        return PictureKind::Bitmap;
    if (bytes.startsWith(QByteArray::fromHex("FFD8FF")))
        return PictureKind::Jpeg;
    if (bytes.startsWith("GIF8"))
        return PictureKind::Gif;
    if (bytes.startsWith(QByteArray::fromHex("89504E470D0A")))
        return PictureKind::Png;
    return PictureKind::None;
}

PictureKind pictureKindOfFileName(const QString& fileName) {
    // suffix() is the text after the last dot, lowercased here; "a.tar.JPG" gives "jpg", and a
    // name without a dot gives empty, so None.
    const QString suffix = QFileInfo(fileName).suffix().toLower();
    if (suffix == QLatin1String("bmp"))
        return PictureKind::Bitmap;
    if (suffix == QLatin1String("png"))
        return PictureKind::Png;
    if (suffix == QLatin1String("gif"))
        return PictureKind::Gif;
    if (suffix == QLatin1String("jpg") || suffix == QLatin1String("jpeg"))
        return PictureKind::Jpeg;
    return PictureKind::None;
}

QString pictureSuffix(PictureKind kind) {
    switch (kind) {
    case PictureKind::Bitmap:
        return QStringLiteral("bmp");
    case PictureKind::Png:
        return QStringLiteral("png");
    case PictureKind::Gif:
        return QStringLiteral("gif");
    case PictureKind::Jpeg:
        // Jpeg maps to "jpg", one of the extensions pictureKindOfFileName accepts, so a saved file
        // is recognised again when read back.
        return QStringLiteral("jpg");
    case PictureKind::None:
        break;
    }
    return {};
}

LoadedPicture decodePictureBytes(const QByteArray& bytes) {
    return decodeAs(bytes, pictureKindOfBytes(bytes));
}

LoadedPicture readPictureFile(const QString& path) {
    const PictureKind kind = pictureKindOfFileName(path);
    // The extension is checked first, so a file of another kind is never opened or read.
    if (kind == PictureKind::None)
        return {};
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return decodeAs(file.readAll(), kind);
}

} // namespace orv
