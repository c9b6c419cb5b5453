// Zip archives held in memory, as office documents (.docx) are stored: reading every entry of
// an archive and writing a new one.
//
// Reading checks what a hostile file could abuse: the directory must lie inside the file,
// every entry's data must inflate to exactly its recorded size (never more than a set limit)
// and match its CRC; Zip64 archives, encrypted entries and methods other than stored and
// deflated are refused with a reason.
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

namespace orv {

struct ZipEntry {
    QString name;
    QByteArray data;
    bool stored = false; // writing: never deflated (an OpenDocument's mimetype must be stored)
};

struct ZipReadResult {
    QList<ZipEntry> entries; // in the archive's directory order
    QString error;           // empty when the whole archive was read
};

// Reads every entry of `archive`; an entry larger than `maxEntrySize` bytes is an error.
ZipReadResult readZip(const QByteArray& archive, qint64 maxEntrySize = 256 * 1024 * 1024);

// A zip archive of `entries` in the order given, each deflated (stored when that is not
// smaller, or when the entry asks for it).
QByteArray writeZip(const QList<ZipEntry>& entries);

} // namespace orv
