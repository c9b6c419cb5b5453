// The file pack: several files in one, each stored as a raw zlib stream.
//
// Layout (little-endian, no signature, no checksum):
//   int32 count
//   per entry: int32 nameLength, name bytes (8-bit text, no terminator),
//              int32 size (bytes after decompression; -1 marks an empty entry with no data),
//              one complete zlib stream (RFC 1950) producing exactly `size` bytes.
// Nothing records a stream's compressed length: the next entry starts at the first byte the
// stream did not use. The picture pack graphics.dll and the script's pack functions share it,
// and both read it through PackReader.
//
// Names are written as UTF-8 (the system text encoding here, so no name is lost); a name read
// back that is not valid UTF-8 is taken as Latin-1, which covers packs made on systems with a
// single-byte code page without losing a byte.
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <functional>
#include <optional>
#include <vector>

class QIODevice;

namespace orv {

struct PackEntry {
    QString name;
    std::optional<QByteArray> data; // nothing: an empty entry (size -1)
};

struct PackReadResult {
    QList<PackEntry> entries; // the entries read before any error
    QString error;            // empty when the whole pack was read
};

// Reads a pack entry by entry from a device, never holding more than one buffer of input.
// A count, length or size is never used to reserve memory: a hostile pack that claims more
// than it holds ends in an error at the point where the data runs out.
//
// Use: begin(); then count() times nextEntry() and, when the entry's size is not -1,
// readData(). Every failure leaves its reason in error() and the reader stops there.
class PackReader {
public:
    struct Entry {
        QString name;
        qint32 size = -1; // -1: an empty entry, no data follows
    };
    // Receives decompressed bytes in order; returning false stops the read (as an error
    // already described by the sink through fail()).
    using Sink = std::function<bool(const char* data, qsizetype length)>;

    explicit PackReader(QIODevice& in);
    ~PackReader();
    PackReader(const PackReader&) = delete;
    PackReader& operator=(const PackReader&) = delete;

    bool begin();
    qint32 count() const { return count_; }
    bool nextEntry(Entry& entry);
    // Inflates the current entry's stream into `sink`: exactly `size` bytes, else an error.
    bool readData(const Sink& sink);
    // Records `why` as the error of the current entry (for sinks that fail).
    void fail(const QString& why);
    const QString& error() const { return error_; }

private:
    bool fill();
    bool readInt32(qint32& out);
    bool readBytes(QByteArray& out, qint32 length);

    QIODevice& in_;
    std::vector<char> buffer_;
    qsizetype pos_ = 0, end_ = 0;
    bool atEnd_ = false;
    qint32 count_ = 0;
    qint32 index_ = 0; // 1-based index of the current entry
    Entry current_;
    QString error_;
};

// Writes a pack to a device, compressing each entry as it is streamed in.
class PackWriter {
public:
    PackWriter(QIODevice& out, int level) : out_(out), level_(level) {}
    bool begin(qint32 count);
    // Adds an entry of `size` bytes read from `data`, compressed as one zlib stream. Fails
    // when `size` is 2 GiB or more, `data` ends before `size` bytes, or a write fails.
    bool addEntry(const QString& name, QIODevice* data, qint64 size);
    // Adds an empty entry: size -1 and no data.
    bool addEmptyEntry(const QString& name);
    const QString& error() const { return error_; }

private:
    bool write(const char* data, qint64 length);
    bool writeInt32(qint32 v);

    QIODevice& out_;
    int level_;
    QString error_;
};

// Reads a whole pack from memory through PackReader.
PackReadResult readPack(const QByteArray& bytes);

// Writes `entries` in pack form, compressing each with zlib at `level` (0-9).
QByteArray writePack(const QList<PackEntry>& entries, int level = 6);

// A picture-pack entry name "\x.Form.Control.ext" (the leading backslash is optional) split
// into its parts; nothing unless there are exactly four dot-separated parts.
struct PackPictureName {
    QString form;
    QString control;
    QString extension; // lower case
};
std::optional<PackPictureName> parsePackPictureName(const QString& name);

} // namespace orv
