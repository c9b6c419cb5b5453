// Writing animated GIF files (GIF89a): each frame reduced to at most 256 colours with its own
// colour table, a graphic-control extension carrying its delay (in 1/100 s), and the looping
// extension (NETSCAPE2.0) when a loop count is given. Qt reads GIF but cannot write it.
#pragma once

#include <QImage>
#include <QList>
#include <QString>

namespace orv::host {

struct GifFrame {
    QImage image;
    int delay = 0; // hundredths of a second
};

// Writes `frames` to `fileName`; `loops` < 0 writes no looping extension, 0 loops forever.
// Pixels that are mostly transparent become the frame's transparent colour. False with
// *error set when there are no frames or the file cannot be written.
bool writeGif(const QString& fileName, const QList<GifFrame>& frames, int loops, QString* error);

// The LZW-compressed image data of one frame (`indices` are colour indices below
// 2^minCodeSize), without the sub-block framing.
QByteArray lzwEncode(const QByteArray& indices, int minCodeSize);

} // namespace orv::host
