// The SQLite file location and the menu visibility keys of settings.ini, section [Options]:
//   server            full path of the SQLite file used instead of sqlite.db in the project
//                     folder (may lie on a network share)
//   VisibleOptions    1/0: the Options menu
//   VisibleReport     1/0: the Report designer menu item
//   VisibleDBLocation 1/0: the Settings menu item
// The visibility keys are only ever edited by hand or by the designer.
#pragma once

#include "core/settings/ProfileIni.h"

#include <QObject>
#include <QString>

#include <optional>

namespace orv {

// Visibility of the three menu entries; an absent key leaves that entry as it is.
struct MenuVisibility {
    std::optional<bool> options;    // VisibleOptions: the Options menu
    std::optional<bool> report;     // VisibleReport: the Report designer item
    std::optional<bool> dbLocation; // VisibleDBLocation: the Settings item
};

struct DatabaseLocation {
    QString customPath; // empty when the project folder's sqlite.db is used
    MenuVisibility menus;
};

// Reads `server` and the visibility keys (a present key that is not a number reads false).
DatabaseLocation ReadDatabaseLocation(const ProfileIni& settings);
DatabaseLocation ReadDatabaseLocation(); // from currentSettingsFile()

// The choice of the options dialog's "Database location" tab.
struct DatabaseLocationChoice {
    bool useAppFolder = true; // the application-folder choice is selected
    QString fileName;         // the file-name field (used when useAppFolder is false)
    // Tell the user to restart for the choice to apply; false when the caller applies it at
    // once (another database chosen while the program starts).
    bool announceRestart = true;
};

// Stores the choice: the application folder deletes `server`; a file name writes it, and an
// empty file-name field leaves any stored value untouched. Then tells the user (Info box
// owned by `owner`) to restart the program, when the choice asks for that. When the file cannot be
// written the user is shown why (Error box) instead, and false is returned: claiming the change
// would apply after a restart would be untrue.
bool WriteDatabaseLocation(const DatabaseLocationChoice& choice, ProfileIni& settings,
                           QObject* owner = nullptr);
bool WriteDatabaseLocation(const DatabaseLocationChoice& choice, QObject* owner = nullptr);

} // namespace orv
