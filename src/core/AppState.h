// Process-wide state of one run of the runtime.
//
// The runtime has exactly one project, one database engine and one settings location per run.
// These values are decided during start-up and then read by every layer; keeping them in one
// struct (instead of scattered globals) makes the set visible and lets tests reset it.
//
// Invariants:
//  1. ProjectFolder always ends with the native directory separator once start-up has set it.
//  2. SqlQuote is "`" exactly when IsMySQL is true after start-up has read the settings;
//     before that it holds the SQLite quote '"'.
//  3. DatabaseConnected is only true after a connection was opened and probed.
#pragma once

#include <QString>

namespace orv {

struct AppState {
    QString ProjectFolder;             // folder of forms.xml, with trailing separator
    QString SettingsFolder;            // folder of settings.ini, with trailing separator
    QString DatabaseFile;              // SQLite file in use (SQLite only)
    bool IsMySQL = false;              // settings key DBMS is exactly "mysql"
    QString SqlQuote = "\"";           // identifier quote of the engine in use
    bool ScriptEnabled = false;        // forms.xml main node has ScriptEnabled true
    bool DisableConnectDialog = false; // "{$MySQL disable_connectdialog}" found in the script
    bool DatabaseConnected = false;    // the database answered the start-up probe
    bool DebugMode = false;            // first command-line parameter was exactly "/debug"
    QString ExecutableName;            // file name of the running executable, with extension
};

// The one instance for this process. Tests may assign a fresh AppState{} to reset it.
AppState& appState();

// Returns `folder` with exactly one trailing '/' (Qt's separator on every platform).
QString withTrailingSeparator(const QString& folder);

} // namespace orv
