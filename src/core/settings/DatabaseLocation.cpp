/*
 * Reads the database location and the menu visibility flags from the [Options] section of
 * settings.ini, and writes the user's location choice back to it. Writing shows an error dialog
 * when the settings file refuses the change, or an optional notice that a restart is needed. The
 * overloads without a ProfileIni use currentSettingsFile().
 */
#include "core/settings/DatabaseLocation.h"

#include "core/Dialogs.h"
#include "core/lang/Lang.h"
#include "core/settings/SettingsLocation.h"

namespace orv {

namespace {

const QString kOptions = QStringLiteral("Options");
const QString kServer = QStringLiteral("server");

std::optional<bool> visibility(const ProfileIni& settings, const QString& key) {
    // An absent key gives nullopt, which keeps "not set" apart from an explicit false.
    if (!settings.valueExists(kOptions, key))
        return std::nullopt;
    return settings.readBool(kOptions, key, false);
}

} // namespace

DatabaseLocation ReadDatabaseLocation(const ProfileIni& settings) {
    DatabaseLocation location;
    location.customPath = settings.readString(kOptions, kServer);
    location.menus.options = visibility(settings, QStringLiteral("VisibleOptions"));
    location.menus.report = visibility(settings, QStringLiteral("VisibleReport"));
    location.menus.dbLocation = visibility(settings, QStringLiteral("VisibleDBLocation"));
    return location;
}

DatabaseLocation ReadDatabaseLocation() {
    return ReadDatabaseLocation(ProfileIni(currentSettingsFile()));
}

bool WriteDatabaseLocation(const DatabaseLocationChoice& choice, ProfileIni& settings,
                           QObject* owner) {
    bool ok = true;
    // useAppFolder removes the server key. A non-empty fileName replaces it. An empty fileName
    // without useAppFolder writes nothing and still counts as success.
    if (choice.useAppFolder)
        ok = settings.deleteKey(kOptions, kServer);
    else if (!choice.fileName.isEmpty())
        ok = settings.writeString(kOptions, kServer, choice.fileName);
    // On failure the restart notice is not shown.
    if (!ok) {
        showMessage(settings.errorString(), lang().Error, MsgIcon::Error, MbOk, owner);
        return false;
    }
    if (choice.announceRestart)
        showMessage(lang().Restart_the_program_to_apply_the_settings, lang().Info,
                    MsgIcon::Information, MbOk, owner);
    return true;
}

bool WriteDatabaseLocation(const DatabaseLocationChoice& choice, QObject* owner) {
    ProfileIni settings(currentSettingsFile());
    return WriteDatabaseLocation(choice, settings, owner);
}

} // namespace orv
