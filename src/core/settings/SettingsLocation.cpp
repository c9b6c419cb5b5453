/*
 * Decides where settings.ini lies. executableName() supplies the name that per-user folders are
 * keyed by, perUserSettingsFolder() builds that folder, and settingsFilePath() picks the file
 * inside a folder. resolveSettingsFolder() asks PerUserStore whether to use the per-user folder,
 * falling back to the given folder. Nothing is cached: each call reads app state, the environment
 * and the disk afresh.
 */
#include "core/settings/SettingsLocation.h"

#include "core/AppState.h"
#include "core/Dialogs.h"
#include "core/settings/PerUserStore.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace orv {

QString executableName() {
    if (!appState().ExecutableName.isEmpty())
        return appState().ExecutableName;
    // applicationFilePath() needs an application object, so without one the file-name step is
    // skipped.
    if (QCoreApplication::instance()) {
        const QString name = QFileInfo(QCoreApplication::applicationFilePath()).fileName();
        if (!name.isEmpty())
            return name;
    }
    return QStringLiteral("orvanta");
}

QString perUserSettingsFolder(const QString& executableName) {
    const QString config = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    // For a config location "/home/u/.config" and name "orvanta" this gives
    // "/home/u/.config/Orvanta/Configs/orvanta/".
    return withTrailingSeparator(config + QStringLiteral("/Orvanta/Configs/") + executableName);
}

QString settingsFilePath(const QString& folder) {
    const QString dir = withTrailingSeparator(folder);
    const QString exact = dir + QStringLiteral("settings.ini");
    // The exact name is tried first, so the folder is listed only when needed and the lower-case
    // file wins over any case variant.
    if (QFileInfo::exists(exact))
        return exact;
    // The first case-insensitive match in listing order is taken; a missing folder lists nothing.
    const QStringList names = QDir(dir).entryList(QDir::Files | QDir::Hidden);
    for (const QString& name : names)
        if (name.compare(QLatin1String("settings.ini"), Qt::CaseInsensitive) == 0)
            return dir + name;
    // With no match the exact path is returned even though the file is absent, so a later write
    // creates "settings.ini".
    return exact;
}

QString currentSettingsFile() {
    return settingsFilePath(appState().SettingsFolder);
}

bool IsSettingsInAppData() {
    return PerUserStore(executableName()).settingsInAppData();
}

QString resolveSettingsFolder(const QString& fallbackFolder, QObject* owner) {
    if (!IsSettingsInAppData())
        return fallbackFolder;
    const QString folder = perUserSettingsFolder(executableName());
    // mkpath also succeeds when the folder already exists, so an existing per-user folder is
    // returned directly.
    if (QDir().mkpath(folder))
        return folder;
    showMessage(QStringLiteral("Can't create directory for settings.ini"), QStringLiteral("Error"),
                MsgIcon::Error, MbOk, owner);
    return fallbackFolder;
}

} // namespace orv
