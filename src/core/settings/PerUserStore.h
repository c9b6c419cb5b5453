// The per-user, per-executable store of the two values that do not belong in settings.ini:
// whether settings.ini lives in the per-user settings folder, and (legacy only) a saved MySQL
// password in scrambled form.
//
// It lives in <XDG config home>/OrvantaConfigs/<executable file name>/store.ini (usually
// ~/.config/OrvantaConfigs/orvanta/store.ini), section [Values]:
//   SettingsInAppData = 1 | 0   settings.ini lives in the per-user settings folder
//   fordata           = text    legacy scrambled MySQL password, read once and moved into
//                               the password store, then removed; either the text itself
//                               or "hex:" + four hex digits per UTF-16 code unit
//   ScrambleKey       = text    key of that scrambling (default: defaultScrambleKey())
//   UnwritableSettingsReported = path   the settings.ini this user was last told cannot be
//                               written (it is said once, not at every exit)
// Because the folder is named after the executable's file name, two copies of the runtime
// under different names keep separate values. A missing store reads as "settings in the
// project folder, no saved password".
#pragma once

#include <QString>

namespace orv {

class PerUserStore {
public:
    // The store of the executable named `executableName` (file name with extension).
    explicit PerUserStore(const QString& executableName);
    // A store in an explicit folder (tests, tools).
    static PerUserStore inFolder(const QString& folder);

    const QString& folder() const { return folder_; }
    QString filePath() const;

    bool settingsInAppData() const;
    // Writes SettingsInAppData, creating the store (folder mode 0700) when missing.
    bool setSettingsInAppData(bool value);

    // The legacy scrambled password, empty when there is none.
    QString legacyScrambledPassword() const;
    bool hasLegacyPassword() const;
    bool removeLegacyPassword();
    // Writes a legacy value (used to migrate an old installation by hand, and by tests).
    bool setLegacyScrambledPassword(const QString& scrambled);

    // The key for ScramblePassword: the ScrambleKey value, or the default when absent or empty.
    QString scrambleKey() const;

    // Whether the user was already told that `settingsFile` cannot be written; marking creates
    // the store when missing, unmarking a file that is not marked changes nothing.
    bool unwritableSettingsReported(const QString& settingsFile) const;
    bool setUnwritableSettingsReported(const QString& settingsFile, bool reported);

    const QString& errorString() const { return error_; }

private:
    PerUserStore() = default;
    bool ensureFolder();

    QString folder_;
    QString error_;
};

// <XDG config home>/OrvantaConfigs/<executableName>/, with trailing separator.
QString perUserStoreFolder(const QString& executableName);

} // namespace orv
