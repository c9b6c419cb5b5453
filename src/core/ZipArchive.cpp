/*
 * Reads and writes ZIP archives held in memory, using zlib for raw deflate and CRC-32. readZip
 * finds the end record, walks the central directory, and follows each entry to its local header;
 * it appends an entry only once its size and checksum match, and aborts the whole read at the
 * first problem. writeZip writes each local header and body while building the directory
 * separately, then appends the directory and the end record.
 */
#include "core/ZipArchive.h"

#include <QtEndian>

#include <zlib.h>

namespace orv {

namespace {

constexpr quint32 kLocalSig = 0x04034b50, kCentralSig = 0x02014b50, kEndSig = 0x06054b50;

quint16 u16(const QByteArray& b, qsizetype at) {
    return qFromLittleEndian<quint16>(b.constData() + at);
}
quint32 u32(const QByteArray& b, qsizetype at) {
    return qFromLittleEndian<quint32>(b.constData() + at);
}

void put16(QByteArray& b, quint16 v) {
    char c[2];
    qToLittleEndian(v, c);
    b.append(c, 2);
}
void put32(QByteArray& b, quint32 v) {
    char c[4];
    qToLittleEndian(v, c);
    b.append(c, 4);
}

// Raw deflate data inflated to exactly `size` bytes, or an error text.
QString inflateRaw(const char* data, qsizetype length, qint64 size, QByteArray* out) {
    z_stream zs{};
    // Negative window bits select raw deflate data with no zlib header or trailer, the form ZIP
    // stores.
    if (inflateInit2(&zs, -MAX_WBITS) != Z_OK)
        return QStringLiteral("zlib cannot start");
    out->resize(qsizetype(size));
    zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data));
    zs.avail_in = uInt(length);
    zs.next_out = reinterpret_cast<Bytef*>(out->data());
    zs.avail_out = uInt(size);
    int rc = inflate(&zs, Z_FINISH);
    // Z_BUF_ERROR with no room left means the output filled before the stream ended. A one-byte
    // probe then tells whether only the end of the stream remained or more data follows.
    if (rc == Z_BUF_ERROR && zs.avail_out == 0) {
        // Room is full: the data holds more than its recorded size unless it ends right here.
        char spare;
        zs.next_out = reinterpret_cast<Bytef*>(&spare);
        zs.avail_out = 1;
        rc = inflate(&zs, Z_FINISH);
        if (rc != Z_STREAM_END || zs.avail_out == 0)
            rc = Z_DATA_ERROR;
    }
    // Both the stream end and the exact byte count are required, so a stream ending after 90 of
    // 100 recorded bytes is rejected.
    const bool whole = rc == Z_STREAM_END && zs.total_out == uLong(size);
    inflateEnd(&zs);
    return whole ? QString() : QStringLiteral("its data is damaged or not of its recorded size");
}

} // namespace

ZipReadResult readZip(const QByteArray& a, qint64 maxEntrySize) {
    ZipReadResult r;
    auto fail = [&r](const QString& why) {
        r.error = QStringLiteral("Not a readable zip archive: ") + why;
        return r;
    };
    qsizetype end = -1;
    // The end record is at least 22 bytes long and may be followed by a comment of up to 65535
    // bytes, so the search runs backward over only that range. An input shorter than 22 bytes
    // finds nothing.
    for (qsizetype i = a.size() - 22; i >= 0 && i >= a.size() - 22 - 65535; --i)
        if (u32(a, i) == kEndSig) {
            end = i;
            break;
        }
    if (end < 0)
        return fail(QStringLiteral("no end of directory record"));
    const quint16 count = u16(a, end + 10);
    const quint32 dirSize = u32(a, end + 12), dirOffset = u32(a, end + 16);
    if (dirOffset == 0xFFFFFFFFu || count == 0xFFFF)
        return fail(QStringLiteral("Zip64 archives are not supported"));
    if (qint64(dirOffset) + dirSize > end)
        return fail(QStringLiteral("the directory lies outside the file"));
    qsizetype p = qsizetype(dirOffset);
    for (int i = 0; i < count; ++i) {
        if (p + 46 > end || u32(a, p) != kCentralSig)
            return fail(QStringLiteral("directory entry %1 is damaged").arg(i + 1));
        const quint16 flags = u16(a, p + 8), method = u16(a, p + 10);
        const quint32 crc = u32(a, p + 16), packed = u32(a, p + 20), size = u32(a, p + 24);
        const quint16 nameLen = u16(a, p + 28), extraLen = u16(a, p + 30), noteLen = u16(a, p + 32);
        const quint32 local = u32(a, p + 42);
        if (p + 46 + nameLen > end)
            return fail(QStringLiteral("directory entry %1 is damaged").arg(i + 1));
        ZipEntry e;
        e.name = QString::fromUtf8(a.constData() + p + 46, nameLen);
        p += 46 + nameLen + extraLen + noteLen;
        if (flags & 1)
            return fail(QStringLiteral("\"%1\" is encrypted").arg(e.name));
        // The size cap is checked before any output buffer is sized, so an entry claiming a huge
        // size fails without allocating it.
        if (qint64(size) > maxEntrySize || size == 0xFFFFFFFFu)
            return fail(QStringLiteral("\"%1\" is too large").arg(e.name));
        if (qint64(local) + 30 > a.size() || u32(a, local) != kLocalSig)
            return fail(QStringLiteral("the header of \"%1\" is damaged").arg(e.name));
        // The data offset uses the local header's own name and extra lengths, which may differ
        // from those in the directory entry.
        const qint64 data = qint64(local) + 30 + u16(a, local + 26) + u16(a, local + 28);
        if (data + packed > a.size())
            return fail(QStringLiteral("the data of \"%1\" runs past the end").arg(e.name));
        if (method == 0) {
            if (packed != size)
                return fail(QStringLiteral("\"%1\" has inconsistent sizes").arg(e.name));
            e.data = a.mid(qsizetype(data), qsizetype(size));
        } else if (method == 8) {
            const QString why = inflateRaw(a.constData() + data, qsizetype(packed), size, &e.data);
            if (!why.isEmpty())
                return fail(QStringLiteral("\"%1\": %2").arg(e.name, why));
        } else {
            return fail(
                QStringLiteral("\"%1\" uses compression method %2").arg(e.name).arg(method));
        }
        if (crc32(0, reinterpret_cast<const Bytef*>(e.data.constData()), uInt(e.data.size())) !=
            crc)
            return fail(QStringLiteral("\"%1\" fails its checksum").arg(e.name));
        r.entries.append(std::move(e));
    }
    return r;
}

QByteArray writeZip(const QList<ZipEntry>& entries) {
    QByteArray out, directory;
    for (const ZipEntry& e : entries) {
        const QByteArray name = e.name.toUtf8();
        const quint32 crc = quint32(
            crc32(0, reinterpret_cast<const Bytef*>(e.data.constData()), uInt(e.data.size())));
        // compressBound leaves room for the worst case, so a single deflate call with Z_FINISH can
        // finish; if it does not, the entry is stored.
        uLongf bound = compressBound(uLong(e.data.size()));
        QByteArray packed(qsizetype(bound), Qt::Uninitialized);
        z_stream zs{};
        deflateInit2(&zs, 6, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
        zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(e.data.constData()));
        zs.avail_in = uInt(e.data.size());
        zs.next_out = reinterpret_cast<Bytef*>(packed.data());
        zs.avail_out = uInt(packed.size());
        const bool deflated = deflate(&zs, Z_FINISH) == Z_STREAM_END;
        packed.resize(qsizetype(zs.total_out));
        deflateEnd(&zs);
        // An entry is stored when asked, when deflate did not finish, or when packing does not
        // shrink it: a 10-byte entry that deflates to 12 bytes is written as it is.
        const bool store = e.stored || !deflated || packed.size() >= e.data.size();
        const QByteArray& body = store ? e.data : packed;
        // The central entry records this offset of the local header, which is taken before the
        // header is appended.
        const quint32 offset = quint32(out.size());
        // Both headers share this layout up to the name. The central one adds the made-by version
        // after the signature, and the comment, disk, attribute and offset fields before the name.
        auto header = [&](QByteArray& b, bool central) {
            put32(b, central ? kCentralSig : kLocalSig);
            if (central)
                put16(b, 20); // made by
            put16(b, 20);     // needed to extract
            put16(b, 0x0800); // names are UTF-8
            put16(b, store ? 0 : 8);
            put16(b, 0);            // time
            put16(b, (1 << 5) | 1); // 1980-01-01
            put32(b, crc);
            put32(b, quint32(body.size()));
            put32(b, quint32(e.data.size()));
            put16(b, quint16(name.size()));
            put16(b, 0); // extra
            if (central) {
                put16(b, 0); // comment
                put16(b, 0); // disk
                put16(b, 0); // internal attributes
                put32(b, 0); // external attributes
                put32(b, offset);
            }
            b.append(name);
        };
        header(out, false);
        out.append(body);
        header(directory, true);
    }
    const quint32 dirOffset = quint32(out.size());
    out.append(directory);
    // The end record holds disk numbers 0, the entry count for this disk and in total, the
    // directory's size and offset, and an empty comment.
    put32(out, kEndSig);
    put16(out, 0);
    put16(out, 0);
    put16(out, quint16(entries.size()));
    put16(out, quint16(entries.size()));
    put32(out, quint32(directory.size()));
    put32(out, dirOffset);
    put16(out, 0);
    return out;
}

} // namespace orv
