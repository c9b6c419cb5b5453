#include "core/FilePack.h"

#include <QStringDecoder>
#include <QtEndian>

#include <zlib.h>

namespace orv {

namespace {

// Cursor over the pack bytes; every read checks the bounds first.
struct Reader {
    const QByteArray& bytes;
    qsizetype pos = 0;

    bool readInt32(qint32& out) {
        if (bytes.size() - pos < 4)
            return false;
        out = qFromLittleEndian<qint32>(bytes.constData() + pos);
        pos += 4;
        return true;
    }
};

QString decodeName(const QByteArray& raw) {
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString name = utf8.decode(raw);
    if (!utf8.hasError())
        return name;
    return QString::fromLatin1(raw);
}

// Inflates one zlib stream starting at `in` (at most `available` bytes) into exactly `size`
// bytes. Returns the number of input bytes the stream used, or -1 when it is corrupt, ends
// early or yields a different length.
qsizetype inflateOne(const char* in, qsizetype available, QByteArray& out, qint32 size) {
    out.resize(size);
    z_stream zs{};
    if (inflateInit(&zs) != Z_OK)
        return -1;
    zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(in));
    zs.avail_in = static_cast<uInt>(available);
    zs.next_out = reinterpret_cast<Bytef*>(out.data());
    zs.avail_out = static_cast<uInt>(size);
    int rc = inflate(&zs, Z_FINISH);
    if (rc == Z_BUF_ERROR && zs.avail_out == 0) {
        // Output full but stream not finished: the stream holds more than `size` bytes.
        inflateEnd(&zs);
        return -1;
    }
    const qsizetype used = static_cast<qsizetype>(zs.total_in);
    const bool complete = rc == Z_STREAM_END && zs.total_out == static_cast<uLong>(size);
    inflateEnd(&zs);
    return complete ? used : -1;
}

void appendInt32(QByteArray& out, qint32 v) {
    char buf[4];
    qToLittleEndian<qint32>(v, buf);
    out.append(buf, 4);
}

} // namespace

PackReadResult readPack(const QByteArray& bytes) {
    PackReadResult result;
    Reader r{bytes};
    qint32 count = 0;
    if (!r.readInt32(count) || count < 0) {
        result.error = QStringLiteral("not a file pack: the entry count is missing or negative");
        return result;
    }
    for (qint32 i = 0; i < count; ++i) {
        const auto fail = [&](const QString& why) {
            result.error =
                QStringLiteral("file pack entry %1 of %2: %3").arg(i + 1).arg(count).arg(why);
        };
        qint32 nameLength = 0;
        if (!r.readInt32(nameLength) || nameLength < 0 || bytes.size() - r.pos < nameLength) {
            fail(QStringLiteral("the name is truncated"));
            return result;
        }
        PackEntry entry;
        entry.name = decodeName(bytes.mid(r.pos, nameLength));
        r.pos += nameLength;
        qint32 size = 0;
        if (!r.readInt32(size) || size < -1) {
            fail(QStringLiteral("the size is missing or invalid"));
            return result;
        }
        if (size >= 0) {
            QByteArray data;
            const qsizetype used =
                inflateOne(bytes.constData() + r.pos, bytes.size() - r.pos, data, size);
            if (used < 0) {
                fail(QStringLiteral("the compressed data of \"%1\" is corrupt or truncated")
                         .arg(entry.name));
                return result;
            }
            r.pos += used;
            entry.data = std::move(data);
        }
        result.entries.append(std::move(entry));
    }
    return result;
}

QByteArray writePack(const QList<PackEntry>& entries, int level) {
    QByteArray out;
    appendInt32(out, static_cast<qint32>(entries.size()));
    for (const PackEntry& e : entries) {
        const QByteArray name = e.name.toUtf8();
        appendInt32(out, static_cast<qint32>(name.size()));
        out.append(name);
        if (!e.data) {
            appendInt32(out, -1);
            continue;
        }
        appendInt32(out, static_cast<qint32>(e.data->size()));
        uLongf bound = compressBound(static_cast<uLong>(e.data->size()));
        QByteArray packed(static_cast<qsizetype>(bound), Qt::Uninitialized);
        compress2(reinterpret_cast<Bytef*>(packed.data()), &bound,
                  reinterpret_cast<const Bytef*>(e.data->constData()),
                  static_cast<uLong>(e.data->size()), level);
        out.append(packed.constData(), static_cast<qsizetype>(bound));
    }
    return out;
}

std::optional<PackPictureName> parsePackPictureName(const QString& name) {
    const QStringList parts = name.split(u'.');
    if (parts.size() != 4)
        return std::nullopt;
    return PackPictureName{parts[1], parts[2], parts[3].toLower()};
}

} // namespace orv
