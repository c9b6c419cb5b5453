// The file pack: several files in one, each stored as a raw zlib stream.
//
// Layout (little-endian, no signature, no checksum):
//   int32 count
//   per entry: int32 nameLength, name bytes (8-bit text, no terminator),
//              int32 size (bytes after decompression; -1 marks an empty entry with no data),
//              one complete zlib stream (RFC 1950) producing exactly `size` bytes.
// Nothing records a stream's compressed length: the next entry starts at the first byte the
// stream did not use. The picture pack graphics.dll and the script's pack functions share it.
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>

namespace orv {

struct PackEntry {
    QString name;                   // names are written as UTF-8; see readPack for reading
    std::optional<QByteArray> data; // nothing: an empty entry (size -1)
};

struct PackReadResult {
    QList<PackEntry> entries; // the entries read before any error
    QString error;            // empty when the whole pack was read
};

// Reads a pack from memory. A name that is valid UTF-8 is taken as such, otherwise as
// Latin-1 so no byte is lost. Truncated data, a negative count or length, a stream that is
// corrupt or does not yield exactly `size` bytes: `error` says which entry and why.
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
