#include "db/StoredPath.h"

#include <QDir>
#include <QFileInfo>

namespace orv {

QString storedPathToNative(const QString& stored) {
    QString p = stored;
    p.replace(u'\\', u'/');
    return QDir::toNativeSeparators(p);
}

QString nativePathToStored(const QString& path) {
    QString p = path;
    p.replace(u'/', u'\\');
    return p;
}

namespace {

bool isDrivePath(const QString& p) {
    return p.size() > 1 && p[1] == u':';
}

// The file name part of a path written with either separator.
QString fileNameOf(const QString& path) {
    const qsizetype cut = std::max(path.lastIndexOf(u'\\'), path.lastIndexOf(u'/'));
    return path.mid(cut + 1);
}

// The folder part without a trailing separator ("D:\data\sqlite.db" -> "D:\data").
QString folderOf(const QString& path) {
    const qsizetype cut = std::max(path.lastIndexOf(u'\\'), path.lastIndexOf(u'/'));
    return cut < 0 ? QString() : path.left(cut);
}

} // namespace

CopyPath MakeCopyPath(const QString& source, const QString& databaseFile, const QString& copyTo) {
    CopyPath result;
    if (copyTo.isEmpty())
        return result;
    const QString fileName = fileNameOf(source);
    QString folder = nativePathToStored(copyTo);
    QString destination; // stored (backslash) form until it touches the file system
    bool reachable = true;
    if (folder.size() > 1 && !folder.endsWith(u'\\'))
        folder += u'\\';
    if (folder.size() > 1 && (folder.startsWith(QLatin1String("\\\\")) || isDrivePath(folder))) {
        destination = folder + fileName;
#ifndef Q_OS_WIN
        // Drive letters and network shares do not exist as such here; making folders for them
        // would put "X:" into the working directory or "server" into the root.
        reachable = false;
#endif
    } else {
        // Everything else is relative to the database folder; a one-letter folder name is a
        // folder too, not a file name.
        if (folder.size() == 1 && folder != QLatin1String("\\"))
            folder += u'\\';
        if (!folder.startsWith(u'\\'))
            folder.prepend(u'\\');
        const QString databaseFolder = nativePathToStored(folderOf(databaseFile));
        destination = databaseFolder + folder + fileName;
#ifndef Q_OS_WIN
        reachable =
            !isDrivePath(databaseFolder) && !databaseFolder.startsWith(QLatin1String("\\\\"));
#endif
    }

    const QFileInfo first(storedPathToNative(destination));
    if (reachable)
        QDir().mkpath(first.absolutePath());
    QString candidate = first.filePath();
    const QString suffix = first.fileName().contains(u'.')
                               ? first.fileName().mid(first.fileName().lastIndexOf(u'.'))
                               : QString();
    const QString base = first.fileName().left(first.fileName().size() - suffix.size());
    for (int n = 1; QFileInfo::exists(candidate); ++n)
        candidate = first.dir().filePath(base + u'(' + QString::number(n) + u')' + suffix);

    result.destination = candidate;
    result.storedPath = folder + QFileInfo(candidate).fileName();
    return result;
}

} // namespace orv
