/*
 * Keeps the recent-folders list in an INI file through ProfileIni, reopening the file on every
 * call rather than caching it in the object. stored() reads the numbered slots, normalising and
 * de-duplicating them, and folders() keeps only those that are still directories. add() rebuilds
 * the whole list and rewrites every slot in one writeStrings call, creating the store folder first
 * when it is missing.
 */
#include "core/settings/RecentProjects.h"
#include "core/settings/PerUserStore.h"
#include "core/settings/ProfileIni.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace orv {

namespace {

const QString kSection = QStringLiteral("Recent");

QString keyOf(int index) {
    // Slots are one-based on disk while loops count from zero: index 0 gives "Project1", index 9
    // gives "Project10".
    return QStringLiteral("Project%1").arg(index + 1);
}

// Folders compare by their cleaned absolute path, so "a/b/" and "a/b" are one entry.
QString normalised(const QString& folder) {
    return QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
}

} // namespace

RecentProjects::RecentProjects(QString file) : file_(std::move(file)) {}

RecentProjects RecentProjects::forExecutable(const QString& executableName) {
    return RecentProjects(perUserStoreFolder(executableName) + QStringLiteral("recent.ini"));
}

QStringList RecentProjects::stored() const {
    const ProfileIni ini(file_);
    QStringList list;
    for (int i = 0; i < kMaxRecentProjects; ++i) {
        const QString value = ini.readString(kSection, keyOf(i));
        // Empty or missing slots are skipped rather than ending the read, so a gap left by an
        // edited file does not hide later entries.
        if (value.isEmpty())
            continue;
        const QString folder = normalised(value);
        // The first (newest) spelling of a folder wins; later duplicates after normalising are
        // dropped.
        if (!list.contains(folder))
            list << folder;
    }
    return list;
}

QStringList RecentProjects::folders() const {
    QStringList existing;
    for (const QString& folder : stored())
        if (QFileInfo(folder).isDir())
            existing << folder;
    return existing;
}

bool RecentProjects::add(const QString& folder) {
    QStringList list = stored();
    const QString entry = normalised(folder);
    list.removeAll(entry);
    // Removing before prepending moves an existing entry to the front instead of listing it twice.
    list.prepend(entry);
    QList<QPair<QString, QString>> values;
    for (int i = 0; i < kMaxRecentProjects; ++i)
        values << qMakePair(keyOf(i), i < list.size() ? list[i] : QString());
    const QString storeFolder = QFileInfo(file_).absolutePath();
    // Permissions are set only on a folder created here; an existing folder keeps its own.
    if (!QDir(storeFolder).exists()) {
        if (!QDir().mkpath(storeFolder)) {
            error_ = QStringLiteral("cannot create the folder of %1").arg(file_);
            return false;
        }
        // The store holds per-user values only: private like the rest of it.
        QFile::setPermissions(storeFolder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    ProfileIni ini(file_);
    if (!ini.writeStrings(kSection, values)) {
        error_ = ini.errorString();
        return false;
    }
    // A success clears the message of an earlier failed add.
    error_.clear();
    return true;
}

} // namespace orv
