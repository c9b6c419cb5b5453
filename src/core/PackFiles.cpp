/*
 * Packs files into a file pack and unpacks one, on top of PackWriter and PackReader. Packing
 * gathers sources (a folder walk through collect, or one file) and streams each into a QSaveFile
 * through PackWriter, committing only after the last entry. Unpacking reads the header, then takes
 * the entries in pack order: safeEntryPath checks the name, prepareTarget builds its folders
 * against the canonical destination, and writeEntry streams the data. Each entry's data must be
 * read before the next nextEntry call, because a stream ends where the next header starts. The
 * first failure ends the loop and is returned.
 */
#include "core/PackFiles.h"

#include "core/FilePack.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>

#include <algorithm>

namespace orv {

namespace {

FileOpResult failure(FileOpError kind, const QString& message) {
    return {kind, message};
}

// Keeps at least one character, so "/" stays "/" while "dir//" becomes "dir".
QString withoutTrailingSeparators(QString path) {
    while (path.size() > 1 && (path.endsWith(u'/') || path.endsWith(u'\\')))
        path.chop(1);
    return path;
}

// Appends the files below `folder` to `out` depth first, each named `prefix` plus its file name.
// The sort ignores case and then breaks ties case-sensitively, so "A.txt" and "a.txt" always come
// out in the same order ("A.txt" first).
void collect(const QString& folder, const QString& prefix, QList<PackSource>& out) {
    QFileInfoList entries = QDir(folder).entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot |
                                                       QDir::Hidden | QDir::System);
    std::sort(entries.begin(), entries.end(), [](const QFileInfo& a, const QFileInfo& b) {
        const int c = a.fileName().compare(b.fileName(), Qt::CaseInsensitive);
        return c != 0 ? c < 0 : a.fileName() < b.fileName();
    });
    for (const QFileInfo& e : entries) {
        // Links to folders are skipped rather than followed, which also keeps a link loop from
        // recursing forever; a link to a file passes isFile and is packed with its target's bytes.
        if (e.isDir()) {
            if (!e.isSymLink())
                collect(e.filePath(), prefix + e.fileName() + u'\\', out);
        } else if (e.isFile()) {
            out.append({e.filePath(), prefix + e.fileName()});
        }
    }
}

// "C:\a/b.txt" gives "b.txt"; with no separator both searches return -1, so cut + 1 is 0 and the
// whole path is kept.
QString lastPathPart(const QString& path) {
    const qsizetype cut = std::max(path.lastIndexOf(u'/'), path.lastIndexOf(u'\\'));
    return path.mid(cut + 1);
}

// `path` lies inside `folder`; both are canonical paths.
bool isInside(const QString& path, const QString& folder) {
    if (path == folder)
        return true;
    // The added "/" keeps "/dest2" from counting as inside "/dest".
    const QString prefix = folder.endsWith(u'/') ? folder : folder + u'/';
    return path.startsWith(prefix);
}

// Writes one unpacked entry to `target` (a path already checked to lie in the destination).
FileOpResult writeEntry(PackReader& reader, const PackReader::Entry& entry, const QString& target) {
    // QSaveFile writes to a temporary file and replaces `target` only on commit; cancelWriting
    // throws the partial data away.
    QSaveFile out(target);
    if (!out.open(QIODevice::WriteOnly))
        return failure(
            FileOpError::Create,
            QStringLiteral("Cannot create file \"%1\". %2").arg(target, out.errorString()));
    // An empty entry (size -1) skips readData and commits an empty file. A short write makes the
    // sink return false, and the device's error state then tells a disk failure (Write) from a bad
    // stream (Corrupt, with the reader's message).
    if (entry.size >= 0 &&
        !reader.readData([&out](const char* p, qsizetype n) { return out.write(p, n) == n; })) {
        const bool writeFailed = out.error() != QFileDevice::NoError;
        const QString why = writeFailed ? out.errorString() : reader.error();
        out.cancelWriting();
        return failure(writeFailed ? FileOpError::Write : FileOpError::Corrupt,
                       writeFailed ? QStringLiteral("Cannot write \"%1\". %2").arg(target, why)
                                   : why);
    }
    if (!out.commit())
        return failure(FileOpError::Write,
                       QStringLiteral("Cannot write \"%1\". %2").arg(target, out.errorString()));
    return {};
}

// Makes the folder of `relative` below `root` (canonical) one level at a time and returns the
// target path, or an error when a folder on the way is a link that leads out of `root`
// (checked before anything is created below it).
FileOpResult prepareTarget(const QString& root, const QString& relative, QString* target) {
    // `relative` uses "/" (from safeEntryPath); the last part is the file name, so only the parts
    // before it become folders.
    const QString path = root + u'/' + relative;
    QStringList parts = relative.split(u'/');
    parts.removeLast();
    QString folder = root;
    for (const QString& part : parts) {
        folder += u'/' + part;
        const QFileInfo info(folder);
        // A dangling link is neither created over nor passed to mkdir; its canonical path is
        // empty, so the next check refuses it.
        if (!info.exists() && !info.isSymLink() && !QDir().mkdir(folder))
            return failure(FileOpError::Create,
                           QStringLiteral("Cannot create folder \"%1\"").arg(folder));
        // Each level is checked as soon as it exists, before the next is made. For "a/b/c.txt", a
        // link root/a that leads to another folder is refused before root/a/b could be created
        // through it.
        if (!isInside(QFileInfo(folder).canonicalFilePath(), root))
            return failure(FileOpError::Refused,
                           QStringLiteral("The pack entry \"%1\" leads through a link outside the "
                                          "destination folder; nothing was written for it")
                               .arg(relative));
    }
    const QFileInfo existing(path);
    // A link at the file's own place is refused wherever it leads.
    if (existing.isSymLink())
        return failure(FileOpError::Refused,
                       QStringLiteral("\"%1\" is a symbolic link; a pack does not write through "
                                      "links")
                           .arg(path));
    if (existing.isDir())
        return failure(
            FileOpError::Create,
            QStringLiteral("Cannot create file \"%1\": a folder of that name exists").arg(path));
    *target = path;
    return {};
}

} // namespace

// Accepts "\" and "/" alike and drops empty parts: "sub\name.txt" and "sub//name.txt" both give
// "sub/name.txt", while "..\x", "C:x" and "\x" are refused.
std::optional<QString> safeEntryPath(const QString& name, QString* why) {
    auto refuse = [&](const QString& reason) -> std::optional<QString> {
        *why = QStringLiteral("The pack entry \"%1\" is refused: %2").arg(name, reason);
        return std::nullopt;
    };
    if (name.isEmpty())
        return refuse(QStringLiteral("it has no name"));
    if (name.contains(QChar(0)))
        return refuse(QStringLiteral("it contains a NUL character"));
    if (name.startsWith(u'\\') || name.startsWith(u'/'))
        return refuse(QStringLiteral("it is an absolute path"));
    static const QRegularExpression drive(QStringLiteral("^[A-Za-z]:"));
    if (drive.match(name).hasMatch())
        return refuse(QStringLiteral("it names a drive"));
    if (name.endsWith(u'\\') || name.endsWith(u'/'))
        return refuse(QStringLiteral("it names a folder, not a file"));
    QStringList parts;
    for (const QString& part : name.split(QRegularExpression(QStringLiteral("[\\\\/]")))) {
        if (part.isEmpty())
            continue; // "a\\b" is "a\b"
        if (part == QLatin1String(".") || part == QLatin1String(".."))
            return refuse(QStringLiteral("it has a \"%1\" part").arg(part));
        parts << part;
    }
    return parts.join(u'/');
}

QList<PackSource> listFilesForPack(const QString& directory) {
    QList<PackSource> out;
    collect(withoutTrailingSeparators(directory), QString(), out);
    return out;
}

// The entry count is written before any entry, so every source must yield one entry; any failure
// cancels the save file and leaves an earlier pack at `packFile` untouched.
FileOpResult writePackFile(const QList<PackSource>& files, const QString& packFile) {
    if (files.isEmpty())
        return {};
    QSaveFile pack(packFile);
    if (!pack.open(QIODevice::WriteOnly))
        return failure(
            FileOpError::Create,
            QStringLiteral("Cannot create file \"%1\". %2").arg(packFile, pack.errorString()));
    PackWriter writer(pack, 9);
    writer.begin(qint32(files.size()));
    for (const PackSource& f : files) {
        QFile in(f.path);
        if (!in.open(QIODevice::ReadOnly)) {
            pack.cancelWriting();
            return failure(
                FileOpError::Open,
                QStringLiteral("Cannot open file \"%1\". %2").arg(f.path, in.errorString()));
        }
        // The size is taken once, when the file is opened; a zero-byte file becomes an empty entry
        // (size -1), which unpacking turns back into an empty file.
        const qint64 size = in.size();
        const bool ok =
            size == 0 ? writer.addEmptyEntry(f.entryName) : writer.addEntry(f.entryName, &in, size);
        if (!ok) {
            pack.cancelWriting();
            // A read error or a source already at its end is reported as Read, anything else as
            // Write; the message is the writer's in both cases.
            const bool readFailed = in.error() != QFileDevice::NoError || in.atEnd();
            return failure(readFailed ? FileOpError::Read : FileOpError::Write, writer.error());
        }
    }
    if (!pack.commit())
        return failure(FileOpError::Write,
                       QStringLiteral("Cannot write \"%1\". %2").arg(packFile, pack.errorString()));
    return {};
}

FileOpResult compressDirectory(const QString& directory, const QString& packFile) {
    const QString folder = withoutTrailingSeparators(directory);
    // Checked first, so a missing folder gives an Open error instead of an empty list that would
    // silently write nothing.
    if (!QFileInfo(folder).isDir())
        return failure(FileOpError::Open, QStringLiteral("Folder \"%1\" not found").arg(directory));
    return writePackFile(listFilesForPack(folder), packFile);
}

FileOpResult compressFile(const QString& file, const QString& packFile) {
    // isFile also turns away a folder path.
    if (!QFileInfo(file).isFile())
        return failure(
            FileOpError::Open,
            QStringLiteral("Cannot open file \"%1\". The file does not exist").arg(file));
    return writePackFile({{file, lastPathPart(file)}}, packFile);
}

FileOpResult decompressFiles(const QString& packFile, const QString& destDirectory) {
    QFile in(packFile);
    if (!in.open(QIODevice::ReadOnly))
        return failure(
            FileOpError::Open,
            QStringLiteral("Cannot open file \"%1\". %2").arg(packFile, in.errorString()));
    const QString dest = withoutTrailingSeparators(destDirectory);
    // The destination is created and then made canonical, because prepareTarget compares canonical
    // paths against `root`.
    if (!QDir().mkpath(dest))
        return failure(FileOpError::Create,
                       QStringLiteral("Cannot create folder \"%1\"").arg(dest));
    const QString root = QFileInfo(dest).canonicalFilePath();
    PackReader reader(in);
    if (!reader.begin())
        return failure(FileOpError::Corrupt, packFile + QStringLiteral(": ") + reader.error());
    for (qint32 i = 0; i < reader.count(); ++i) {
        PackReader::Entry entry;
        if (!reader.nextEntry(entry))
            return failure(FileOpError::Corrupt, packFile + QStringLiteral(": ") + reader.error());
        QString why;
        const std::optional<QString> relative = safeEntryPath(entry.name, &why);
        // A refused name ends the whole unpack instead of skipping that entry; files written
        // before it stay.
        if (!relative)
            return failure(FileOpError::Refused, why);
        QString target;
        FileOpResult r = prepareTarget(root, *relative, &target);
        if (r.ok())
            r = writeEntry(reader, entry, target);
        if (!r.ok()) {
            if (r.kind == FileOpError::Corrupt)
                r.message = packFile + QStringLiteral(": ") + r.message;
            return r;
        }
    }
    return {};
}

} // namespace orv
