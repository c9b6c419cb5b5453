/*
 * Turns window placements into comma-separated text and back, and keeps them in windows.ini
 * through ProfileIni. Each project gets its own section, named after a hash of its folder. read()
 * and write() open the file anew on each call, so stores for different projects share one file
 * without holding copies of it.
 */
#include "core/settings/WindowPlacements.h"

#include "core/settings/PerUserStore.h"
#include "core/settings/ProfileIni.h"
#include "core/settings/SettingsLocation.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QStringList>

namespace orv {

QString WindowPlacement::toText() const {
    // For example, QRect(10, 20, 800, 600) with maximized set gives "10,20,800,600,max".
    QString text = QStringLiteral("%1,%2,%3,%4")
                       .arg(geometry.x())
                       .arg(geometry.y())
                       .arg(geometry.width())
                       .arg(geometry.height());
    if (maximized)
        text += QStringLiteral(",max");
    return text;
}

std::optional<WindowPlacement> WindowPlacement::fromText(const QString& text) {
    const QStringList parts = text.split(QLatin1Char(','));
    // Only four parts, or five when the fifth trims to "max", are accepted; "1,2,3,4,min" and
    // "1,2,3" give nothing.
    if (parts.size() != 4 && !(parts.size() == 5 && parts[4].trimmed() == QLatin1String("max")))
        return std::nullopt;
    int v[4];
    for (int i = 0; i < 4; ++i) {
        bool ok = false;
        // Each number is trimmed first, so "10, 20, 800, 600" reads; toInt here takes decimal
        // only.
        v[i] = parts[i].trimmed().toInt(&ok);
        if (!ok)
            return std::nullopt;
    }
    // Width and height must be positive, while x and y may be negative or zero.
    if (v[2] <= 0 || v[3] <= 0)
        return std::nullopt;
    // A fifth part can only be "max" here, so the part count alone sets maximized.
    return WindowPlacement{QRect(v[0], v[1], v[2], v[3]), parts.size() == 5};
}

WindowPlacementStore::WindowPlacementStore(QString file, QString projectFolder)
    : file_(std::move(file)), projectFolder_(std::move(projectFolder)) {}

WindowPlacementStore WindowPlacementStore::forProject(const QString& projectFolder) {
    return WindowPlacementStore(
        perUserStoreFolder(executableName()) + QStringLiteral("windows.ini"), projectFolder);
}

QString WindowPlacementStore::section() const {
    // The path is cleaned but not made absolute, so "a/b/" and "a/b" share a section while a
    // relative and an absolute spelling of one folder do not.
    const QByteArray hash = QCryptographicHash::hash(QDir::cleanPath(projectFolder_).toUtf8(),
                                                     QCryptographicHash::Sha1);
    // The SHA-1 hex is 40 digits; keeping 16 of them gives section names such as "Project
    // 1a2b3c4d5e6f7081".
    return QStringLiteral("Project ") + QString::fromLatin1(hash.toHex().left(16));
}

std::optional<WindowPlacement> WindowPlacementStore::read(const QString& formName) const {
    // An empty form name is rejected before the file is opened.
    if (formName.isEmpty())
        return std::nullopt;
    // A missing key reads as empty text, which splits into one part and so gives nothing.
    return WindowPlacement::fromText(ProfileIni(file_).readString(section(), formName));
}

bool WindowPlacementStore::write(const QString& formName, const WindowPlacement& placement) {
    if (formName.isEmpty())
        return false;
    // The folder is created with all missing levels, and only a folder made here gets owner-only
    // permissions.
    const QString folder = QFileInfo(file_).absolutePath();
    if (!QDir(folder).exists()) {
        if (!QDir().mkpath(folder))
            return false;
        QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    ProfileIni ini(file_);
    // Both keys go into one rewrite of the file, so Project.Folder is refreshed with every
    // placement written.
    return ini.writeStrings(section(),
                            {{QStringLiteral("Project.Folder"), QDir::cleanPath(projectFolder_)},
                             {formName, placement.toText()}});
}

} // namespace orv
