// Picture formats the image controls accept, and how a picture is recognised.
//
// Four formats are shown: bitmap, PNG, GIF and JPEG. A picture file is recognised by its
// extension (letter case ignored); picture bytes kept in a record are recognised by their first
// bytes only, whatever name the record gives them, so a GIF stored under "a.jpg" still shows and
// any other content (a PDF, a WebP picture, text) shows nothing.
#pragma once

#include <QByteArray>
#include <QPixmap>
#include <QString>

namespace orv {

enum class PictureKind { None, Bitmap, Png, Gif, Jpeg };

// The kind of `bytes` from their first bytes: "BM" bitmap, FF D8 FF JPEG, "GIF8" GIF,
// 89 50 4E 47 0D 0A PNG; None for anything else (also for fewer bytes than the signature).
PictureKind pictureKindOfBytes(const QByteArray& bytes);
// The kind named by the extension of `fileName`: .bmp, .png, .gif, .jpg, .jpeg (any case);
// None for any other extension or none.
PictureKind pictureKindOfFileName(const QString& fileName);
// The usual file extension of `kind` without the dot ("jpg"); empty for None.
QString pictureSuffix(PictureKind kind);

// A decoded picture with the bytes it was decoded from (kept so that saving and exporting
// write the original file, not a re-encoded copy).
struct LoadedPicture {
    QPixmap pixmap;
    QByteArray bytes;
    PictureKind kind = PictureKind::None;
    bool isNull() const { return pixmap.isNull(); }
};

// Decodes `bytes` as a picture of their recognised kind; a null picture when the bytes are not
// one of the four formats or do not decode.
LoadedPicture decodePictureBytes(const QByteArray& bytes);
// Reads the picture file `path` (native path) as the kind its extension names; a null picture
// when the file is missing, unreadable, of another extension or does not decode as that kind.
LoadedPicture readPictureFile(const QString& path);

} // namespace orv
