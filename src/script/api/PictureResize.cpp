/*
 * Turns a picture file into a resized JPEG file. resizePictureFile reads the whole input and picks
 * a decoder from the leading bytes, or forces JPEG. It decodes the picture, gets the output size
 * from resizeTargetSize and passes the picture to writeResizedJpeg. writeResizedJpeg flattens
 * transparency onto white, scales the picture and writes it through QSaveFile. The first step that
 * fails ends the chain and becomes a result kind with its message.
 */
#include "script/api/PictureResize.h"

#include "controls/pictures/PictureFormat.h"

#include <QBuffer>
#include <QFile>
#include <QImageReader>
#include <QImageWriter>
#include <QPainter>
#include <QSaveFile>

#include <cmath>

namespace orv {

namespace {

// Gives the Qt format name of a recognised kind. None gives nullptr, which the caller reports as
// OtherKind.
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

// The buffer reads the bytes in place, and read() finishes before the buffer goes out of scope.
// Auto-transform is off, so a stored orientation tag is not applied and the pixels are resized as
// they are stored.
QImage decode(QByteArray& bytes, const char* format) {
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, format);
    reader.setAutoTransform(false);
    return reader.read();
}

} // namespace

std::optional<QSize> resizeTargetSize(QSize source, int newWidth, int newHeight, QString* why) {
    int w = newWidth, h = newHeight;
    if (w == -1 && h == -1) {
        w = source.width();
        h = source.height();
    } else {
        // Example: a 400 x 300 source with width 200 and height -1 gives ratio 1.333…, so h =
        // nearbyint(150) = 150.
        const double ratio = double(source.width()) / double(source.height());
        // nearbyint rounds in the default mode: to the nearest, halves to even.
        if (h == -1)
            h = int(std::nearbyint(w / ratio));
        // This runs after the height step, so it only applies when the width alone is -1. Example:
        // 400 x 300 with height 150 gives w = nearbyint(200) = 200.
        if (w == -1)
            w = int(std::nearbyint(h * ratio));
    }
    // This catches a given size of 0 or below other than -1. It also catches a computed side that
    // rounds to 0: 1000 x 10 at width 40 gives h = nearbyint(0.4) = 0.
    if (w < 1 || h < 1) {
        *why = QStringLiteral("The picture cannot be resized to %1 x %2 pixels").arg(w).arg(h);
        return std::nullopt;
    }
    return QSize(w, h);
}

QString writeResizedJpeg(const QImage& picture, QSize target, int quality, const QString& outFile) {
    if (quality < 1 || quality > 100)
        return QStringLiteral("The JPEG quality %1 is not within 1 to 100").arg(quality);
    QImage opaque;
    // Painting onto a white-filled RGB32 image composites the transparent pixels over white,
    // because JPEG holds no alpha.
    if (picture.hasAlphaChannel()) {
        opaque = QImage(picture.size(), QImage::Format_RGB32);
        opaque.fill(Qt::white);
        QPainter p(&opaque);
        p.drawImage(0, 0, picture);
    } else {
        opaque = picture.convertToFormat(QImage::Format_RGB32);
    }
    // When the size already matches, the picture is used as it is and no resampling takes place.
    const QImage scaled = target == opaque.size() ? opaque
                                                  : opaque.scaled(target, Qt::IgnoreAspectRatio,
                                                                  Qt::SmoothTransformation);
    // QSaveFile writes to a temporary file and replaces outFile only on commit, so a failure
    // leaves any earlier outFile as it was. cancelWriting drops the partial output.
    QSaveFile out(outFile);
    if (!out.open(QIODevice::WriteOnly))
        return QStringLiteral("Cannot create file \"%1\". %2").arg(outFile, out.errorString());
    QImageWriter writer(&out, "jpeg");
    writer.setQuality(quality);
    if (!writer.write(scaled)) {
        out.cancelWriting();
        return QStringLiteral("Cannot write \"%1\". %2").arg(outFile, writer.errorString());
    }
    if (!out.commit())
        return QStringLiteral("Cannot write \"%1\". %2").arg(outFile, out.errorString());
    return {};
}

PictureResizeResult resizePictureFile(const PictureResizeRequest& q) {
    using R = PictureResizeResult;
    QFile in(q.inFile);
    if (!in.open(QIODevice::ReadOnly))
        return {R::OpenFailed,
                QStringLiteral("Cannot open file \"%1\". %2").arg(q.inFile, in.errorString())};
    QByteArray bytes = in.readAll();
    in.close();
    // jpegOnly forces the JPEG decoder whatever the leading bytes are, so a non-JPEG input fails
    // to decode and is reported as NotAPicture.
    const char* format = q.jpegOnly ? "jpeg" : qtFormat(pictureKindOfBytes(bytes));
    if (!format)
        return {R::OtherKind, {}};
    const QImage picture = decode(bytes, format);
    if (picture.isNull())
        return {R::NotAPicture,
                q.jpegOnly ? QStringLiteral("\"%1\" is not a JPEG picture").arg(q.inFile)
                           : QStringLiteral("\"%1\" is damaged: it does not decode as a picture")
                                 .arg(q.inFile)};
    QString why;
    const std::optional<QSize> target =
        resizeTargetSize(picture.size(), q.newWidth, q.newHeight, &why);
    if (!target)
        return {R::CannotResize, why};
    why = writeResizedJpeg(picture, *target, q.quality, q.outFile);
    if (!why.isEmpty())
        return {R::CannotResize, why};
    // A default-constructed result is Written with an empty message.
    return {};
}

} // namespace orv
