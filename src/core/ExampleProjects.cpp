#include "core/ExampleProjects.h"
#include "core/AppState.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QStandardPaths>

namespace orv {

namespace {

QStringList projectsIn(const QString& parent) {
    QStringList folders;
    const QDir dir(parent);
    for (const QString& name : dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name)) {
        const QString folder = QDir::cleanPath(dir.absoluteFilePath(name));
        if (QFileInfo(folder + QStringLiteral("/forms.xml")).isFile())
            folders << folder;
    }
    return folders;
}

// Copies the files of `from` into `to` (created), keeping the tree; false on the first
// failure, after which the caller removes `to`.
bool copyTree(const QString& from, const QString& to) {
    if (!QDir().mkpath(to))
        return false;
    QDirIterator it(from, QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden,
                    QDirIterator::Subdirectories);
    const QDir source(from);
    while (it.hasNext()) {
        const QString path = it.next();
        const QFileInfo info = it.fileInfo();
        if (info.isSymLink())
            continue; // an installed example has none; never follow one out of the tree
        const QString target = to + QLatin1Char('/') + source.relativeFilePath(path);
        if (info.isDir()) {
            if (!QDir().mkpath(target))
                return false;
        } else if (!QFile::copy(path, target)) {
            return false;
        } else {
            // Installed files are read-only; the user's copy must not be.
            QFile::setPermissions(target, QFile::permissions(target) | QFile::WriteOwner);
        }
    }
    return true;
}

} // namespace

QStringList installedExampleFolders(const QString& executableFolder) {
    const QDir exe(executableFolder);
    const QStringList installed =
        projectsIn(exe.absoluteFilePath(QStringLiteral("../share/orvanta/examples")));
    if (!installed.isEmpty())
        return installed;
    return projectsIn(exe.absoluteFilePath(QStringLiteral("../examples")));
}

QString writableExampleFolder(const QString& example, QString* error) {
    const QFileInfo folder(example);
    // Installed files belong to the package, even for a user who could write them (root).
    const bool installed =
        QDir::cleanPath(folder.absolutePath()).endsWith(QStringLiteral("/share/orvanta/examples"));
    if (!installed && folder.isWritable())
        return QDir::cleanPath(folder.absoluteFilePath());
    const QString copy = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
                         QStringLiteral("/Orvanta/examples/") + folder.fileName();
    if (QFileInfo(copy + QStringLiteral("/forms.xml")).isFile())
        return QDir::cleanPath(copy);
    // Something else by that name is the user's: it is neither used nor replaced.
    const bool taken = QFileInfo::exists(copy);
    if (taken || !copyTree(folder.absoluteFilePath(), copy)) {
        if (!taken)
            QDir(copy).removeRecursively(); // the half-made copy
        if (error)
            *error = QStringLiteral("The example %1 cannot be copied to %2.")
                         .arg(folder.fileName(), QDir::toNativeSeparators(copy));
        return {};
    }
    return QDir::cleanPath(copy);
}

} // namespace orv
