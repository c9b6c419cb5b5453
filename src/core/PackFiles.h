// Packing files into one file pack and unpacking it (the script's CompressDirectory,
// CompressFile and DecompressFiles; the format is in FilePack.h).
//
// Writing: entry names are relative paths with "\" between folders. The pack is written
// through a temporary file beside it and only replaces ZlibFilename when it is complete, so a
// failure never leaves a half pack or damages an earlier one.
//
// Reading is the dangerous direction: a pack may come from anywhere. A name that would lead
// outside the destination folder (an absolute path, a drive letter, a ".." part, a symbolic
// link inside the destination pointing elsewhere) is refused before anything is written for
// it; every file is written through a temporary file and replaces the target only when its
// data is complete. Entries before a failing one stay unpacked.
#pragma once

#include <QList>
#include <QString>

#include <optional>

namespace orv {

enum class FileOpError { None, Open, Create, Read, Write, Corrupt, Refused };

struct FileOpResult {
    FileOpError kind = FileOpError::None;
    QString message;
    bool ok() const { return kind == FileOpError::None; }
};

struct PackSource {
    QString path;      // the file to read
    QString entryName; // its name in the pack ("sub\name.txt")
};

// The regular files below `directory` at any depth (hidden ones included, symbolic links to
// folders not followed), each folder's entries in name order (letter case ignored) with a
// subfolder's files where the subfolder falls in that order. Names are relative, with "\".
QList<PackSource> listFilesForPack(const QString& directory);

// Writes a pack of `files` to `packFile`. An empty list writes nothing.
FileOpResult writePackFile(const QList<PackSource>& files, const QString& packFile);

// Packs every file below `directory`; an empty folder writes no pack. A folder that does not
// exist is an Open error.
FileOpResult compressDirectory(const QString& directory, const QString& packFile);
// Packs the one file `file` under its file name: the part after the last "/" or "\".
FileOpResult compressFile(const QString& file, const QString& packFile);
// Unpacks `packFile` below `destDirectory` (created when missing).
FileOpResult decompressFiles(const QString& packFile, const QString& destDirectory);

// The relative path (with "/") that the entry name `name` stands for, or nothing with the
// reason in `why` when the name is empty, absolute, has a drive letter, a "." or ".." part,
// a NUL character or ends with a separator.
std::optional<QString> safeEntryPath(const QString& name, QString* why);

} // namespace orv
