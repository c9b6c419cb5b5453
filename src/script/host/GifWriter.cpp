/*
 * Encodes a list of images as a GIF89a file in memory and then saves it in one step. writeGif
 * writes the header, sized to the largest frame, and the optional loop block. For each frame,
 * writeFrame turns the image into palette indices through indexFrame, then writes the control
 * block, the descriptor and the local colour table. It feeds the indices to lzwEncode, whose
 * BitWriter packs variable-width codes into bytes, and splits the result into length-prefixed
 * sub-blocks.
 */
#include "script/host/GifWriter.h"

#include <QHash>
#include <QSaveFile>

namespace orv::host {

namespace {

// Little-endian 16-bit value: 300 becomes 0x2C, then 0x01. Bits above 16 are dropped.
void put16(QByteArray& out, int v) {
    out.append(char(v & 0xFF));
    out.append(char((v >> 8) & 0xFF));
}

// Bits packed least significant first, as GIF wants them.
class BitWriter {
public:
    void write(int code, int bits) {
        // Codes are not masked, so each must fit in `bits`. For example, write(5, 3) followed by
        // write(7, 4) leaves acc_ = 5 | 7 << 3 = 0x3D, with 7 bits pending and no byte written
        // yet.
        acc_ |= quint32(code) << count_;
        count_ += bits;
        while (count_ >= 8) {
            out.append(char(acc_ & 0xFF));
            acc_ >>= 8;
            count_ -= 8;
        }
    }
    void flush() {
        // The last partial byte goes out padded with zero bits.
        if (count_ > 0)
            out.append(char(acc_ & 0xFF));
        acc_ = 0;
        count_ = 0;
    }
    QByteArray out;

private:
    quint32 acc_ = 0;
    int count_ = 0;
};

// The frame as palette indices: index 0 is kept for transparency when the frame has
// transparent pixels.
struct Indexed {
    QByteArray indices;
    QList<QRgb> palette;
    bool transparent = false;
};

Indexed indexFrame(const QImage& source) {
    const QImage argb = source.convertToFormat(QImage::Format_ARGB32);
    Indexed out;
    bool anyClear = false;
    // The outer loop condition ends the scan at the first pixel whose alpha is below 128.
    for (int y = 0; y < argb.height() && !anyClear; ++y)
        for (int x = 0; x < argb.width(); ++x)
            if (qAlpha(argb.pixel(x, y)) < 128) {
                anyClear = true;
                break;
            }
    QImage opaque(argb.size(), QImage::Format_RGB32);
    opaque.fill(Qt::white);
    for (int y = 0; y < argb.height(); ++y)
        for (int x = 0; x < argb.width(); ++x)
            opaque.setPixel(x, y, argb.pixel(x, y) | 0xFF000000u);
    const QImage indexed = opaque.convertToFormat(
        QImage::Format_Indexed8, anyClear ? Qt::ThresholdDither | Qt::AvoidDither : Qt::AutoColor);
    out.palette = indexed.colorTable();
    const int shift = anyClear ? 1 : 0;
    if (anyClear) {
        // Room for the transparent entry: at most 255 real colours.
        while (out.palette.size() > 255)
            out.palette.removeLast();
        out.palette.prepend(qRgb(255, 255, 255));
        out.transparent = true;
    }
    out.indices.resize(qsizetype(argb.width()) * argb.height());
    for (int y = 0; y < argb.height(); ++y)
        for (int x = 0; x < argb.width(); ++x) {
            // Indices shift by one when entry 0 is reserved. In a full 256-colour table, index 255
            // becomes 256 and is clamped to 255 below, because the last entry was dropped.
            int i = indexed.pixelIndex(x, y) + shift;
            // Every mostly transparent pixel points at the reserved entry.
            if (anyClear && (qAlpha(argb.pixel(x, y)) < 128))
                i = 0;
            out.indices[qsizetype(y) * argb.width() + x] = char(std::min(i, 255));
        }
    return out;
}

void writeFrame(QByteArray& out, const GifFrame& frame) {
    const Indexed ix = indexFrame(frame.image);
    int bits = 1;
    // The smallest 2^bits that holds the palette, with bits at least 1: 5 colours give bits 3 and
    // 8 entries, and 256 colours give bits 8.
    while ((1 << bits) < ix.palette.size())
        ++bits;
    // Graphic-control extension: disposal "restore to background" keeps frames clean.
    out.append("\x21\xF9\x04", 3);
    // Packed field with disposal 2 in bits 2-4 plus the transparency flag, so the byte is 8 or 9.
    // Negative delays are written as 0.
    out.append(char((2 << 2) | (ix.transparent ? 1 : 0)));
    put16(out, std::max(0, frame.delay));
    // The transparent colour index is 0, matching indexFrame's reserved entry; the next zero ends
    // the extension.
    out.append(char(0));
    out.append(char(0));
    // Image descriptor with a local colour table of 2^bits entries.
    out.append(char(0x2C));
    // Each frame is placed at the top-left corner with its own size.
    put16(out, 0);
    put16(out, 0);
    put16(out, frame.image.width());
    put16(out, frame.image.height());
    // Marks a local colour table with size field bits - 1.
    out.append(char(0x80 | (bits - 1)));
    for (int i = 0; i < (1 << bits); ++i) {
        // Entries past the palette are padded with black.
        const QRgb c = i < ix.palette.size() ? ix.palette.at(i) : 0;
        out.append(char(qRed(c)));
        out.append(char(qGreen(c)));
        out.append(char(qBlue(c)));
    }
    // GIF requires a minimum code size of at least 2, even for a two-colour frame where bits is 1.
    const int minCode = std::max(2, bits);
    out.append(char(minCode));
    const QByteArray data = lzwEncode(ix.indices, minCode);
    // Splits the data into sub-blocks of at most 255 bytes, each preceded by its length: 600 bytes
    // go out as 255, 255 and 90. The zero after the loop ends the image data.
    for (qsizetype i = 0; i < data.size(); i += 255) {
        const qsizetype n = std::min<qsizetype>(255, data.size() - i);
        out.append(char(n));
        out.append(data.mid(i, n));
    }
    out.append(char(0));
}

} // namespace

QByteArray lzwEncode(const QByteArray& indices, int minCodeSize) {
    // For minCodeSize 2: clear is 4, end is 5, the first new code is 6, and codes start 3 bits
    // wide.
    const int clear = 1 << minCodeSize;
    const int end = clear + 1;
    BitWriter w;
    QHash<quint32, int> table; // (prefix code << 8 | byte) -> code
    int next = end + 1;
    int size = minCodeSize + 1;
    w.write(clear, size);
    if (indices.isEmpty()) {
        w.write(end, size);
        w.flush();
        return w.out;
    }
    int prefix = quint8(indices.at(0));
    for (qsizetype i = 1; i < indices.size(); ++i) {
        const quint8 k = quint8(indices.at(i));
        // prefix stays below 4096 and k below 256, so the key fits in 20 bits.
        const quint32 key = (quint32(prefix) << 8) | k;
        const auto found = table.constFind(key);
        // The current string keeps growing while it is already in the table.
        if (found != table.constEnd()) {
            prefix = found.value();
            continue;
        }
        w.write(prefix, size);
        table.insert(key, next++);
        // Width grows once the next code no longer fits: at size 3, inserting code 8 makes next 9
        // and size 4. Growth stops at 12 bits.
        if (next > (1 << size) && size < 12)
            ++size;
        // The clear code goes out at the current width, then the table and width restart, with the
        // pending byte as the new prefix.
        if (next == 4096) {
            // The table is full: start over.
            w.write(clear, size);
            table.clear();
            next = end + 1;
            size = minCodeSize + 1;
        }
        prefix = k;
    }
    // The last pending string and the end code are always written.
    w.write(prefix, size);
    w.write(end, size);
    w.flush();
    return w.out;
}

bool writeGif(const QString& fileName, const QList<GifFrame>& frames, int loops, QString* error) {
    // error must point to a string, since each failure path writes to it.
    if (frames.isEmpty()) {
        *error = QStringLiteral("The GIF image has no frames");
        return false;
    }
    int width = 0, height = 0;
    // The logical screen is as large as the largest frame, and smaller frames stay at the
    // top-left.
    for (const GifFrame& f : frames) {
        width = std::max(width, f.image.width());
        height = std::max(height, f.image.height());
    }
    QByteArray out("GIF89a");
    put16(out, width);
    put16(out, height);
    // Flags 0 mean no global table; the background index and aspect ratio bytes are also 0.
    out.append(char(0)); // no global colour table
    out.append(char(0));
    out.append(char(0));
    // The loop count is written as 16 bits, so a count above 65535 keeps only its low 16 bits.
    if (loops >= 0) {
        out.append("\x21\xFF\x0BNETSCAPE2.0\x03\x01", 16);
        put16(out, loops);
        out.append(char(0));
    }
    for (const GifFrame& f : frames)
        writeFrame(out, f);
    out.append(char(0x3B));
    // QSaveFile writes to a temporary file and replaces fileName only on commit, so a failed write
    // leaves an existing file as it was.
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly) || file.write(out) != out.size() || !file.commit()) {
        *error = file.errorString();
        return false;
    }
    return true;
}

} // namespace orv::host
