// Where settings.ini lies: the project folder, or the per-user settings folder when the
// per-user store says so.
//
// Per-user settings folder: <XDG config home>/Orvanta/Configs/<executable file name>/
// (usually ~/.config/Orvanta/Configs/orvanta/). Being named after the executable, it keeps
// copies of the runtime under different names apart.
#pragma once

#include <QObject>
#include <QString>

namespace orv {

// File name of the running executable (with extension): AppState::ExecutableName when set,
// else the application's file name, else "orvanta".
QString executableName();

// <XDG config home>/Orvanta/Configs/<executableName>/, with trailing separator.
QString perUserSettingsFolder(const QString& executableName);

// Path of settings.ini in `folder`. When the folder holds no "settings.ini" but a file whose
// name differs only in letter case ("Settings.ini", as projects made on case-blind systems
// may have), that file is used.
QString settingsFilePath(const QString& folder);
// settingsFilePath(appState().SettingsFolder).
QString currentSettingsFile();

// Whether settings.ini lives in the per-user folder (per-user store of executableName();
// false when the store or the value is missing).
bool IsSettingsInAppData();

// The settings folder to use now: the per-user folder when IsSettingsInAppData() and that
// folder exists or can be created (all missing levels); otherwise `fallbackFolder`. When the
// per-user folder cannot be created, the box "Can't create directory for settings.ini"
// (title "Error") is shown, owned by `owner`, and `fallbackFolder` is returned.
QString resolveSettingsFolder(const QString& fallbackFolder, QObject* owner = nullptr);

} // namespace orv
