#include "reports/export/TiffWriter.h"

#include <QByteArray>

#include <cstring>

#include <vector>

namespace orv::reports {

namespace {

// Little-endian TIFF: "II", 42, offset of the first directory.
void put16(QByteArray& b, quint16 v) {
    b.append(char(v & 0xFF));
    b.append(char(v >> 8));
}
void put32(QByteArray& b, quint32 v) {
    for (int i = 0; i < 4; ++i)
        b.append(char((v >> (8 * i)) & 0xFF));
}

struct Entry {
    quint16 tag, type;
    quint32 count, value;
};

constexpr int kRowsPerStrip = 64;

// PackBits of one row (TIFF compression 32773: a row is packed on its own) appended at `out`;
// returns the end. `out` has room for n + n / 128 + 1 bytes. Runs of equal bytes (the white of
// a page) shrink to two bytes per 128, which is what makes page pictures small and fast.
uchar* packBits(const uchar* p, int n, uchar* out) {
    int i = 0;
    while (i < n) {
        int run = 1;
        while (i + run < n && run < 128 && p[i + run] == p[i])
            ++run;
        if (run >= 2) {
            *out++ = uchar(1 - run);
            *out++ = p[i];
            i += run;
            continue;
        }
        const int start = i;
        int len = 0;
        while (i < n && len < 128 && !(i + 1 < n && p[i] == p[i + 1])) {
            ++i;
            ++len;
        }
        *out++ = uchar(len - 1);
        std::memcpy(out, p + start, size_t(len));
        out += len;
    }
    return out;
}

} // namespace

bool writeTiff(QIODevice& out, int pages, const std::function<QImage(int)>& page, int dpi,
               const std::function<bool(int, int)>& progress) {
    QByteArray header;
    header.append("II", 2);
    put16(header, 42);
    put32(header, 8);
    if (out.write(header) != header.size())
        return false;
    quint32 offset = 8; // where the next byte goes
    // Each page: strips, then the bits-per-sample and resolution values, then the
    // directory; the directory's "next" field is patched when the next page follows.
    qint64 nextFieldAt = 4;
    for (int i = 0; i < pages; ++i) {
        const QImage img = page(i).convertToFormat(QImage::Format_RGB888);
        const int w = img.width(), h = img.height();
        std::vector<quint32> stripOffsets, stripSizes;
        QByteArray data;
        for (int y0 = 0; y0 < h; y0 += kRowsPerStrip) {
            const int rows = std::min(kRowsPerStrip, h - y0);
            const int rowBytes = w * 3;
            QByteArray packed(rows * (rowBytes + rowBytes / 128 + 1), Qt::Uninitialized);
            uchar* const begin = reinterpret_cast<uchar*>(packed.data());
            uchar* end = begin;
            for (int y = y0; y < y0 + rows; ++y)
                end = packBits(img.constScanLine(y), rowBytes, end);
            const auto size = quint32(end - begin);
            packed.truncate(int(size));
            stripOffsets.push_back(offset + quint32(data.size()));
            stripSizes.push_back(quint32(size));
            data.append(packed);
        }
        if (data.size() % 2)
            data.append('\0');
        // Arrays that do not fit in a directory entry.
        const quint32 bitsAt = offset + quint32(data.size());
        put16(data, 8);
        put16(data, 8);
        put16(data, 8);
        const quint32 resAt = offset + quint32(data.size());
        put32(data, quint32(dpi));
        put32(data, 1);
        const quint32 offsetsAt = offset + quint32(data.size());
        for (const quint32 o : stripOffsets)
            put32(data, o);
        const quint32 sizesAt = offset + quint32(data.size());
        for (const quint32 s : stripSizes)
            put32(data, s);
        const quint32 strips = quint32(stripOffsets.size());
        const std::vector<Entry> entries = {
            {254, 4, 1, 2},          // NewSubfileType: a page of many
            {256, 4, 1, quint32(w)}, // ImageWidth
            {257, 4, 1, quint32(h)}, // ImageLength
            {258, 3, 3, bitsAt},     // BitsPerSample 8,8,8
            {259, 3, 1, 32773},      // Compression: PackBits
            {262, 3, 1, 2},          // Photometric: RGB
            {273, 4, strips, strips == 1 ? stripOffsets[0] : offsetsAt}, // StripOffsets
            {277, 3, 1, 3},                                              // SamplesPerPixel
            {278, 4, 1, quint32(kRowsPerStrip)},                         // RowsPerStrip
            {279, 4, strips, strips == 1 ? stripSizes[0] : sizesAt},     // StripByteCounts
            {282, 5, 1, resAt},                                          // XResolution
            {283, 5, 1, resAt},                                          // YResolution
            {284, 3, 1, 1},                                   // PlanarConfiguration: chunky
            {296, 3, 1, 2},                                   // ResolutionUnit: inch
            {297, 3, 2, quint32(i) | (quint32(pages) << 16)}, // PageNumber
        };
        const quint32 dirAt = offset + quint32(data.size());
        put16(data, quint16(entries.size()));
        for (const Entry& e : entries) {
            put16(data, e.tag);
            put16(data, e.type);
            put32(data, e.count);
            put32(data, e.value); // SHORT values sit in the low half (little-endian)
        }
        const qint64 nextAt = qint64(offset) + data.size();
        put32(data, 0);
        if (out.write(data) != data.size())
            return false;
        // Link the previous directory (or the header) to this one.
        const qint64 end = out.pos();
        QByteArray link;
        put32(link, dirAt);
        if (!out.seek(nextFieldAt) || out.write(link) != 4 || !out.seek(end))
            return false;
        nextFieldAt = nextAt;
        offset += quint32(data.size());
        if (progress && !progress(i + 1, pages))
            return false;
    }
    return true;
}

} // namespace orv::reports
