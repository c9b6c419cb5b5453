// The start-up sequence of a run, from interface texts to the hand-over to the event loop.
//
// Steps, in order (each names who does the work):
//   1  interface texts, English or Russian by the system locale       (core/lang)
//   2  settings folder: project folder, or the per-user one             (core/settings)
//   3  forms.xml: the main form's properties, every other form          (hooks.loadForms)
//   4  grid column layouts from settings.ini                            (hooks.restoreGridLayouts)
//   5  graphics.dll picture pack, when present
//   6  engine choice (IsMySQL) and the identifier quote
//   7a MySQL: login dialog (unless the script connects by itself), the script, and every
//      CREATE TABLE IF NOT EXISTS with foreign-key checks off around them
//   7b SQLite: the database file (custom location from settings.ini) and its connection;
//      when it cannot be opened (missing custom file, no permission, not a database,
//      damaged), one message with the file and the reason and the options dialog to choose
//      another, until one opens or the user cancels; a read-only one is noted on the main
//      form. Then the script, the tables of a new database, and the probe that sets
//      DatabaseConnected
//   8  schema lookups from tables.ini                                    (db/Schema)
//   9  report functions (hooks.registerReportFunctions)
//  10  dictionaries, only when the database answered                     (hooks.fillDictionaries)
//  11  dbAction "Start" on the main form when the script is enabled
// The sequence ends early (returns Stopped) when the login dialog fails to show or the
// script's main block closed the main form (the run is then over); it returns
// Failed when forms.xml cannot be used or no SQLite database could be opened, and the program
// must not start.
#pragma once

#include "core/settings/ConnectionSettings.h"

#include <QString>

#include <functional>

namespace orv {

class TfrmMainVelmo;

struct StartupHooks {
    // Loads forms.xml into the main form and creates the other forms. False: the program
    // cannot start (the hook has told the user why). Empty: LoadProjectFormsInto.
    std::function<bool(TfrmMainVelmo&)> loadForms;
    std::function<void(TfrmMainVelmo&)> restoreGridLayouts;
    // Shows the MySQL login dialog modally with `fields`; false when it could not be shown.
    std::function<bool(TfrmMainVelmo&, ConnectionSettings& fields)> showMySqlLogin;
    // Shows the options dialog modally to choose another SQLite database (the one named
    // cannot be opened); true when it closed with OK. Empty: start-up ends.
    std::function<bool(TfrmMainVelmo&)> chooseDatabase;
    // Hides the options dialog's "Database location" tab (MySQL projects).
    std::function<void(TfrmMainVelmo&)> hideDatabaseLocationTab;
    std::function<void(TfrmMainVelmo&)> runScript;
    std::function<void(TfrmMainVelmo&)> registerReportFunctions;
    // Empty: the record actions reload every dictionary combo box and tree.
    std::function<void(TfrmMainVelmo&)> fillDictionaries;
};

// Loads appState().ProjectFolder + "forms.xml" into `main` and hands it the other forms.
// Every problem is printed to standard error as "file:line:column: ..."; errors are also
// shown in one message box and the result is false: the program must not start.
bool LoadProjectFormsInto(TfrmMainVelmo& main);

enum class StartupResult { Completed, Stopped, Failed };

// Runs the whole sequence for the project in appState().ProjectFolder. Messages go through
// the dialog service. Never throws.
StartupResult Init(TfrmMainVelmo& main, const StartupHooks& hooks);

} // namespace orv
