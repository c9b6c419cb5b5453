#include "app/Startup.h"
#include "actions/RecordActions.h"
#include "app/DatabaseOpenProblem.h"
#include "app/TfrmMainVelmo.h"
#include "core/AppState.h"
#include "core/Dialogs.h"
#include "core/lang/Lang.h"
#include "core/settings/DatabaseLocation.h"
#include "core/settings/SettingsLocation.h"
#include "db/MySqlConnection.h"
#include "db/Schema.h"
#include "db/SchemaCreation.h"
#include "db/SqliteConnection.h"
#include "db/StoredPath.h"
#include "forms/FormLoader.h"

#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>

#include <cstdio>

namespace orv {

namespace {

void call(const std::function<void(TfrmMainVelmo&)>& hook, TfrmMainVelmo& main) {
    if (hook)
        hook(main);
}

QString tablesIni() {
    return appState().ProjectFolder + QStringLiteral("tables.ini");
}

// Creates the tables of tables.ini that `db` lacks; at the first failure shows the engine's
// message and leaves the remaining statements alone.
// Creates the missing tables of tables.ini. A failure is shown; a lock held by another program
// (after the connection's busy timeout) offers Retry and Cancel instead, so that the session does
// not run on without its tables. False only when the user cancels at a lock.
bool createTables(TfrmMainVelmo& main, Connection& db) {
    for (;;) {
        const SchemaCreationResult result = CreateMissingTables(db, tablesIni());
        if (result.ok)
            return true;
        if (db.engine() != DbEngine::Sqlite || !databaseIsLocked(result.error)) {
            showMessage(QStringLiteral("Exception raised with message: ") + result.error,
                        QStringLiteral("Orvanta"), MsgIcon::Error, MbOk, &main);
            return true;
        }
        if (showMessage(databaseLockedMessage(appState().DatabaseFile,
                                              QStringLiteral("the tables cannot be created")),
                        langText(QStringLiteral("Error")), MsgIcon::Error, MbRetry | MbCancel,
                        &main) != MbRetry)
            return false;
    }
}

StartupResult startMySql(TfrmMainVelmo& main, const StartupHooks& hooks,
                         ConnectionSettings& fields) {
    AppState& state = appState();
    call(hooks.hideDatabaseLocationTab, main);
    if (state.DisableConnectDialog) {
        // The script opens its own connection; the runtime does no schema work.
        if (state.ScriptEnabled)
            call(hooks.runScript, main);
        return StartupResult::Completed;
    }
    if (!hooks.showMySqlLogin || !hooks.showMySqlLogin(main, fields)) {
        showMessage(QStringLiteral("Can't connect to MySQL server"), QStringLiteral("Orvanta"),
                    MsgIcon::Error, MbOk, &main);
        return StartupResult::Stopped;
    }
    if (state.ScriptEnabled)
        call(hooks.runScript, main);
    if (main.isRunEnded())
        return StartupResult::Stopped;
    if (main.MySQLConnection().isOpen()) {
        state.DatabaseConnected = true;
        createTables(main, main.MySQLConnection());
    }
    return StartupResult::Completed;
}

// The SQLite file the settings name: the custom location, else sqlite.db in the project
// folder. Sets `missing` when a custom file is named that does not exist.
QString chosenDatabaseFile(TfrmMainVelmo& main, bool& missing, QString& shownName) {
    const DatabaseLocation location = ReadDatabaseLocation();
    main.applyMenuVisibility(location.menus);
    missing = false;
    shownName.clear();
    if (location.customPath.isEmpty())
        return appState().ProjectFolder + QStringLiteral("sqlite.db");
    const QString custom = storedPathToNative(location.customPath);
    missing = !QFileInfo::exists(custom);
    shownName = location.customPath;
    return custom;
}

// Opens the database the settings name. When it cannot be opened, says why in one message
// and offers the options dialog to choose another; returns false when the user cancels
// (or, in a headless run, when the choice did not change the file).
bool openSqliteDatabase(TfrmMainVelmo& main, const StartupHooks& hooks, bool& isNew) {
    AppState& state = appState();
    SqliteConnection& db = main.SQLConnection();
    for (;;) {
        bool missing = false;
        QString shownName;
        state.DatabaseFile = chosenDatabaseFile(main, missing, shownName);
        QString message;
        if (missing) {
            message =
                langText(QStringLiteral("The_database_file_is_not_found")) + u'\n' + shownName;
        } else {
            isNew = !QFileInfo::exists(state.DatabaseFile);
            QGuiApplication::setOverrideCursor(Qt::WaitCursor);
            const bool opened = db.open(state.DatabaseFile, /*failIfMissing=*/false);
            QGuiApplication::restoreOverrideCursor();
            if (opened)
                return true;
            if (databaseIsLocked(db.lastError())) {
                // Waiting is the cure: the other program usually finishes soon.
                if (showMessage(databaseLockedMessage(state.DatabaseFile,
                                                      QStringLiteral("it cannot be opened")),
                                langText(QStringLiteral("Error")), MsgIcon::Error,
                                MbRetry | MbCancel, &main) == MbRetry)
                    continue;
                return false;
            }
            message = databaseOpenMessage(state.DatabaseFile,
                                          databaseOpenReason(state.DatabaseFile, db.lastError()));
        }
        showMessage(message, langText(QStringLiteral("Error")), MsgIcon::Error, MbOk, &main);
        const QString failed = state.DatabaseFile;
        if (!hooks.chooseDatabase || !hooks.chooseDatabase(main))
            return false;
        bool stillMissing = false;
        QString unused;
        if (!dialogs().interactive() && chosenDatabaseFile(main, stillMissing, unused) == failed)
            return false; // nobody to choose: the same file would fail again
    }
}

StartupResult startSqlite(TfrmMainVelmo& main, const StartupHooks& hooks) {
    AppState& state = appState();
    bool isNew = false;
    if (!openSqliteDatabase(main, hooks, isNew))
        return StartupResult::Failed;
    SqliteConnection& db = main.SQLConnection();
    const bool readOnly = databaseIsReadOnly(state.DatabaseFile);
    if (readOnly)
        main.showDatabaseNote(QStringLiteral("Read-only database"),
                              QStringLiteral("The database %1 can be read but not changed: "
                                             "you have no permission to write it or its folder.")
                                  .arg(QDir::toNativeSeparators(state.DatabaseFile)));
    if (state.ScriptEnabled)
        call(hooks.runScript, main);
    if (main.isRunEnded())
        return StartupResult::Stopped; // the script closed the main form: nothing more to do
    // Not only for a new file: a first start that ended before its tables were made (a crash,
    // a kill, a full disk) left a file without them, and tables.ini may have gained some.
    // The statements leave existing tables alone. A read-only file was named in the note.
    if (db.isOpen() && (isNew || !readOnly) && !createTables(main, db))
        return StartupResult::Failed;
    state.DatabaseConnected = true;
    if (!db.isOpen() ||
        !db.query(QStringLiteral("SELECT name FROM sqlite_master WHERE type = \"table\""))) {
        state.DatabaseConnected = false;
        const QString why = db.isOpen() ? db.lastError() : QStringLiteral("no database is open");
        showMessage(QStringLiteral("Exception raised with message: \n") + why,
                    QStringLiteral("Error"), MsgIcon::Error, MbOk, &main);
    }
    return StartupResult::Completed;
}

} // namespace

// Loads forms.xml into the main form. Problems are printed to standard error; errors are
// also shown in one message box, and the program then does not start.
bool LoadProjectFormsInto(TfrmMainVelmo& main) {
    const QString path = appState().ProjectFolder + QStringLiteral("forms.xml");
    FormsLoadResult result = loadProjectForms(path, main);
    QStringList errors;
    for (const LoadProblem& problem : result.problems) {
        const QByteArray line = (problem.toString() + u'\n').toUtf8();
        std::fwrite(line.constData(), 1, static_cast<size_t>(line.size()), stderr);
        if (problem.isError())
            errors << problem.toString();
    }
    if (!errors.isEmpty()) {
        const int shown = 20;
        QString text = QStringList(errors.mid(0, shown)).join(u'\n');
        if (errors.size() > shown)
            text += QStringLiteral("\n... and %1 more").arg(errors.size() - shown);
        showMessage(QStringLiteral("The project cannot start: forms.xml has errors.\n\n") + text,
                    QStringLiteral("Orvanta"), MsgIcon::Error, MbOk, &main);
        return false;
    }
    main.adoptLoadedControls();
    for (auto& form : result.forms)
        main.adoptForm(std::move(form));
    return true;
}

StartupResult Init(TfrmMainVelmo& main, const StartupHooks& hooks) {
    AppState& state = appState();
    main.applyCaptions(fillInterfaceTexts());
    state.SettingsFolder = resolveSettingsFolder(state.ProjectFolder, &main);

    if (!(hooks.loadForms ? hooks.loadForms(main) : LoadProjectFormsInto(main)))
        return StartupResult::Failed;
    call(hooks.restoreGridLayouts, main);
    const QString pack = state.ProjectFolder + QStringLiteral("graphics.dll");
    QString packProblem;
    if (QFileInfo::exists(pack) && !main.LoadGraphicsPack(pack, &packProblem)) {
        // The forms still start; what the pack could not give is said once.
        const QByteArray line = (QStringLiteral("orvanta: ") + packProblem + u'\n').toUtf8();
        std::fwrite(line.constData(), 1, static_cast<size_t>(line.size()), stderr);
        showMessage(QStringLiteral("Some pictures of the project could not be loaded.\n\n") +
                        packProblem,
                    QStringLiteral("Orvanta"), MsgIcon::Warning, MbOk, &main);
    }

    ConnectionSettings fields;
    ReadConnectionSettings(fields);
    state.SqlQuote = state.IsMySQL ? QStringLiteral("`") : QStringLiteral("\"");

    const StartupResult result =
        state.IsMySQL ? startMySql(main, hooks, fields) : startSqlite(main, hooks);
    if (result != StartupResult::Completed)
        return result;

    LoadFieldTypes(tablesIni());
    call(hooks.registerReportFunctions, main);
    if (state.DatabaseConnected) {
        if (hooks.fillDictionaries)
            hooks.fillDictionaries(main);
        else
            recordActions().FillDictionaries(QString());
    }
    if (state.ScriptEnabled)
        main.setdbAction(QStringLiteral("Start"));
    return StartupResult::Completed;
}

} // namespace orv
