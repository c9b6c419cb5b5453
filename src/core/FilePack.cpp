/*
 * Reads and writes a file pack: a little-endian int32 entry count, then for each entry an int32
 * name length, the name bytes, an int32 size and, unless the size is -1, one zlib stream of
 * exactly that many bytes. PackReader is driven as begin, then nextEntry followed by readData for
 * entries with data, all sharing one buffered position in the device. PackWriter mirrors this with
 * begin, addEntry and addEmptyEntry. readPack and writePack apply both to byte arrays in memory.
 */
#include "core/FilePack.h"

#include <QBuffer>
#include <QIODevice>
#include <QStringDecoder>
#include <QtEndian>

#include <zlib.h>

#include <algorithm>
#include <limits>

namespace orv {

namespace {

constexpr qsizetype kBufferSize = 256 * 1024;
// Longer than any path a file system accepts; a longer name is damage, not a name.
constexpr qint32 kMaxNameLength = 65535;
// Deflate cannot expand data by more than about 1032 times (a run of 258 bytes in a code of
// two bits), so a size beyond that of what is left of the file is a lie, refused before any
// memory or time is spent on it.
constexpr qint64 kMaxInflateRatio = 1032;

// Names are written as UTF-8; bytes that are not valid UTF-8 fall back to Latin-1, so every byte
// sequence yields some name.
QString decodeName(const QByteArray& raw) {
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString name = utf8.decode(raw);
    if (!utf8.hasError())
        return name;
    return QString::fromLatin1(raw);
}

// Ends a zlib stream whatever way the function that owns it returns.
struct InflateGuard {
    z_stream& zs;
    // Each guard is built only after its init succeeded, so the end call runs only for streams
    // that were started.
    ~InflateGuard() { inflateEnd(&zs); }
};
struct DeflateGuard {
    z_stream& zs;
    ~DeflateGuard() { deflateEnd(&zs); }
};

} // namespace

// The 256 KiB buffer holds the unread device bytes between pos_ and end_ and serves the headers
// and compressed data of all entries.
PackReader::PackReader(QIODevice& in) : in_(in), buffer_(static_cast<size_t>(kBufferSize)) {}

PackReader::~PackReader() = default;

// Keeps the unread bytes and appends what the device has next. False when nothing more
// could be read (end of data or a read error).
bool PackReader::fill() {
    if (atEnd_)
        return false;
    // Moves the unread tail to the front to make room: with pos_ 200 and end_ 300, 100 bytes move
    // and the read fills from offset 100.
    if (pos_ > 0) {
        std::copy(buffer_.begin() + pos_, buffer_.begin() + end_, buffer_.begin());
        end_ -= pos_;
        pos_ = 0;
    }
    const qint64 got = in_.read(buffer_.data() + end_, qint64(buffer_.size()) - end_);
    if (got <= 0) {
        atEnd_ = true;
        return false;
    }
    end_ += got;
    return true;
}

bool PackReader::readInt32(qint32& out) {
    while (end_ - pos_ < 4)
        if (!fill())
            return false;
    out = qFromLittleEndian<qint32>(buffer_.data() + pos_);
    pos_ += 4;
    return true;
}

bool PackReader::readBytes(QByteArray& out, qint32 length) {
    out.clear();
    while (out.size() < length) {
        if (pos_ == end_ && !fill())
            return false;
        const qsizetype take = std::min<qsizetype>(length - out.size(), end_ - pos_);
        out.append(buffer_.data() + pos_, take);
        pos_ += take;
    }
    return true;
}

void PackReader::fail(const QString& why) {
    // Only the first failure is kept, so later follow-on errors do not hide the cause.
    if (!error_.isEmpty())
        return;
    // Inside an entry the message names its position, as in "file pack entry 3 of 5: the name is
    // truncated"; before the first entry it stands alone.
    error_ = index_ == 0
                 ? why
                 : QStringLiteral("file pack entry %1 of %2: %3").arg(index_).arg(count_).arg(why);
}

bool PackReader::begin() {
    if (!readInt32(count_) || count_ < 0) {
        count_ = 0;
        fail(QStringLiteral("not a file pack: the entry count is missing or negative"));
        return false;
    }
    return true;
}

bool PackReader::nextEntry(Entry& entry) {
    // index_ counts from 1 and advances even when the header then fails, so the error names the
    // entry that broke.
    ++index_;
    qint32 nameLength = 0;
    if (!readInt32(nameLength)) {
        fail(QStringLiteral("the pack ends before this entry"));
        return false;
    }
    if (nameLength < 0 || nameLength > kMaxNameLength) {
        fail(QStringLiteral("the name length %1 is not possible").arg(nameLength));
        return false;
    }
    QByteArray raw;
    if (!readBytes(raw, nameLength)) {
        fail(QStringLiteral("the name is truncated"));
        return false;
    }
    current_.name = decodeName(raw);
    if (!readInt32(current_.size) || current_.size < -1) {
        fail(QStringLiteral("the size of \"%1\" is missing or invalid").arg(current_.name));
        return false;
    }
    // Only random-access devices know how much is left; for a sequential one the size is trusted
    // until readData counts the output.
    if (!in_.isSequential()) {
        const qint64 left = (end_ - pos_) + std::max<qint64>(0, in_.size() - in_.pos());
        // With 100 bytes left the limit is (100 + 64) * 1032 = 169 248 bytes.
        if (current_.size > (left + 64) * kMaxInflateRatio) {
            fail(QStringLiteral("the size of \"%1\" (%2 bytes) is more than the %3 bytes left "
                                "in the pack can hold")
                     .arg(current_.name)
                     .arg(current_.size)
                     .arg(left));
            return false;
        }
    }
    entry = current_;
    return true;
}

bool PackReader::readData(const Sink& sink) {
    const qint64 size = current_.size;
    z_stream zs{};
    if (inflateInit(&zs) != Z_OK) {
        fail(QStringLiteral("zlib cannot start"));
        return false;
    }
    InflateGuard guard{zs};
    // One spare chunk beyond the size is enough to notice a stream that holds more.
    std::vector<char> out(size_t(std::clamp<qint64>(size + 1, 1, kBufferSize)));
    qint64 produced = 0;
    const QString name = current_.name;
    for (;;) {
        // Input runs out before Z_STREAM_END only when the pack is cut short, so a failed refill
        // ends the entry as truncated.
        if (pos_ == end_ && !fill()) {
            fail(QStringLiteral("the compressed data of \"%1\" is truncated").arg(name));
            return false;
        }
        zs.next_in = reinterpret_cast<Bytef*>(buffer_.data() + pos_);
        zs.avail_in = uInt(end_ - pos_);
        zs.next_out = reinterpret_cast<Bytef*>(out.data());
        zs.avail_out = uInt(out.size());
        const int rc = inflate(&zs, Z_NO_FLUSH);
        // Records how much input inflate consumed; bytes after the stream's end stay buffered for
        // the next entry's header.
        pos_ = end_ - zs.avail_in;
        const qsizetype got = qsizetype(out.size()) - zs.avail_out;
        produced += got;
        // Checked per chunk before that chunk reaches the sink, so output beyond the declared size
        // is never written.
        if (produced > size) {
            fail(QStringLiteral("the compressed data of \"%1\" holds more than its size of %2 "
                                "bytes")
                     .arg(name)
                     .arg(size));
            return false;
        }
        if (got > 0 && !sink(out.data(), got)) {
            fail(QStringLiteral("\"%1\" could not be written").arg(name));
            return false;
        }
        if (rc == Z_STREAM_END)
            break;
        // Z_BUF_ERROR only means no progress was possible with the current buffers, so the loop
        // refills and tries again.
        if (rc != Z_OK && rc != Z_BUF_ERROR) {
            fail(QStringLiteral("the compressed data of \"%1\" is corrupt (%2)")
                     .arg(name, QString::fromLatin1(zs.msg ? zs.msg : "zlib error")));
            return false;
        }
    }
    if (produced != size) {
        fail(QStringLiteral("the compressed data of \"%1\" holds %2 bytes, not %3")
                 .arg(name)
                 .arg(produced)
                 .arg(size));
        return false;
    }
    return true;
}

bool PackWriter::write(const char* data, qint64 length) {
    if (out_.write(data, length) != length) {
        error_ = QStringLiteral("cannot write the pack: %1").arg(out_.errorString());
        return false;
    }
    return true;
}

bool PackWriter::writeInt32(qint32 v) {
    char buf[4];
    qToLittleEndian<qint32>(v, buf);
    return write(buf, 4);
}

bool PackWriter::begin(qint32 count) {
    return writeInt32(count);
}

bool PackWriter::addEmptyEntry(const QString& name) {
    const QByteArray raw = name.toUtf8();
    // Size -1 tells the reader that no compressed stream follows the name.
    return writeInt32(qint32(raw.size())) && write(raw.constData(), raw.size()) && writeInt32(-1);
}

bool PackWriter::addEntry(const QString& name, QIODevice* data, qint64 size) {
    const QByteArray raw = name.toUtf8();
    // The size header is an int32, so 2^31 - 1 bytes is the largest entry.
    if (size < 0 || size > std::numeric_limits<qint32>::max()) {
        error_ = QStringLiteral("\"%1\" is too large for a pack (files must be smaller than 2 GiB)")
                     .arg(name);
        return false;
    }
    if (!writeInt32(qint32(raw.size())) || !write(raw.constData(), raw.size()) ||
        !writeInt32(qint32(size)))
        return false;
    z_stream zs{};
    if (deflateInit(&zs, level_) != Z_OK) {
        error_ = QStringLiteral("zlib cannot start");
        return false;
    }
    DeflateGuard guard{zs};
    // The input buffer is never larger than the entry, so a zero-byte entry allocates nothing and
    // goes straight to Z_FINISH, producing an empty but complete stream.
    std::vector<char> in(size_t(std::min<qint64>(size, kBufferSize)));
    std::vector<char> out(static_cast<size_t>(kBufferSize));
    qint64 left = size;
    int flush = Z_NO_FLUSH;
    do {
        if (zs.avail_in == 0 && left > 0) {
            const qint64 got = data->read(in.data(), std::min<qint64>(left, qint64(in.size())));
            if (got <= 0) {
                error_ = QStringLiteral("\"%1\" ended before its size of %2 bytes was read")
                             .arg(name)
                             .arg(size);
                return false;
            }
            left -= got;
            zs.next_in = reinterpret_cast<Bytef*>(in.data());
            zs.avail_in = uInt(got);
        }
        // Z_FINISH is passed from the call that takes the last input on, and repeated until
        // deflate has flushed everything and returns Z_STREAM_END.
        flush = left == 0 ? Z_FINISH : Z_NO_FLUSH;
        zs.next_out = reinterpret_cast<Bytef*>(out.data());
        zs.avail_out = uInt(out.size());
        const int rc = deflate(&zs, flush);
        if (rc == Z_STREAM_ERROR) {
            error_ = QStringLiteral("zlib failed on \"%1\"").arg(name);
            return false;
        }
        const qint64 have = qint64(out.size()) - zs.avail_out;
        if (have > 0 && !write(out.data(), have))
            return false;
        if (rc == Z_STREAM_END)
            break;
    } while (true);
    return true;
}

PackReadResult readPack(const QByteArray& bytes) {
    PackReadResult result;
    QByteArray copy = bytes; // QBuffer wants a non-const array; shares the data
    QBuffer device(&copy);
    device.open(QIODevice::ReadOnly);
    PackReader reader(device);
    if (!reader.begin()) {
        result.error = reader.error();
        return result;
    }
    // Stops at the first entry that fails; the entries read before it are returned together with
    // the reader's error.
    for (qint32 i = 0; i < reader.count(); ++i) {
        PackReader::Entry header;
        if (!reader.nextEntry(header))
            break;
        PackEntry entry{header.name, std::nullopt};
        // Entries with size -1 keep an empty optional; others collect their inflated bytes, and an
        // entry whose data fails is not appended.
        if (header.size >= 0) {
            QByteArray data;
            if (!reader.readData([&data](const char* p, qsizetype n) {
                    data.append(p, n);
                    return true;
                }))
                break;
            entry.data = std::move(data);
        }
        result.entries.append(std::move(entry));
    }
    result.error = reader.error();
    return result;
}

QByteArray writePack(const QList<PackEntry>& entries, int level) {
    QByteArray out;
    QBuffer device(&out);
    device.open(QIODevice::WriteOnly);
    PackWriter writer(device, level);
    writer.begin(qint32(entries.size()));
    for (const PackEntry& e : entries) {
        // Entries without data are written with size -1, so an empty optional survives a round
        // trip while an empty array is stored as a zero-byte stream.
        if (!e.data) {
            writer.addEmptyEntry(e.name);
            continue;
        }
        QByteArray data = *e.data;
        QBuffer source(&data);
        source.open(QIODevice::ReadOnly);
        writer.addEntry(e.name, &source, data.size());
    }
    return out;
}

std::optional<PackPictureName> parsePackPictureName(const QString& name) {
    const QStringList parts = name.split(u'.');
    if (parts.size() != 4)
        return std::nullopt;
    // The first part is not returned and the last is lowercased, so "a.b.c.PNG" yields b, c and
    // png.
    return PackPictureName{parts[1], parts[2], parts[3].toLower()};
}

} // namespace orv
