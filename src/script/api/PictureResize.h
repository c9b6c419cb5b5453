// Shrinking (or enlarging) a picture into a JPEG file: the work behind the script's
// JpegResize and PictureResizeToJpg, free of the script so the benchmark can run it.
#pragma once

#include <QImage>
#include <QSize>
#include <QString>

#include <optional>

namespace orv {

// The size a picture of `source` is stretched to. Both -1: the source size. Otherwise a -1
// height follows the width, then a -1 width follows the height, keeping the proportion
// width / height; halves round to the even neighbour. Nothing, with the reason in `why`,
// when the result is not at least 1 x 1 (a size of 0 or below other than -1).
std::optional<QSize> resizeTargetSize(QSize source, int newWidth, int newHeight, QString* why);

// Stretches the whole of `picture` into a 24-bit picture of `target` (transparent parts over
// white; shrinking averages the source pixels each target pixel covers) and writes it as JPEG
// of `quality` (1 to 100) to `outFile`, created or replaced only when complete. An empty
// result with success, else the reason.
QString writeResizedJpeg(const QImage& picture, QSize target, int quality, const QString& outFile);

struct PictureResizeRequest {
    QString inFile, outFile;
    int newWidth = -1, newHeight = -1, quality = 80;
    bool jpegOnly = false; // JpegResize: the input must be a JPEG picture
};

struct PictureResizeResult {
    enum Kind {
        Written,      // outFile holds the JPEG
        OtherKind,    // the input is not a bitmap, JPEG, GIF or PNG: nothing written
        OpenFailed,   // the input cannot be read
        NotAPicture,  // the input does not decode (or is no JPEG for jpegOnly)
        CannotResize, // a size, the quality or writing the output failed
    } kind = Written;
    QString message; // the reason, for every kind but Written and OtherKind
};

// The whole job of both script functions: reads `inFile`, recognises its kind by its first
// bytes (or insists on JPEG), decodes, resizes and writes `outFile`.
PictureResizeResult resizePictureFile(const PictureResizeRequest& request);

} // namespace orv
