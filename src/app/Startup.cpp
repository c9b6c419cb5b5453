#include "app/Startup.h"
#include "actions/RecordActions.h"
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
void createTables(TfrmMainVelmo& main, Connection& db) {
    const SchemaCreationResult result = CreateMissingTables(db, tablesIni());
    if (!result.ok)
        showMessage(QStringLiteral("Exception raised with message: ") + result.error,
                    QStringLiteral("Orvanta"), MsgIcon::Error, MbOk, &main);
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

StartupResult startSqlite(TfrmMainVelmo& main, const StartupHooks& hooks) {
    AppState& state = appState();
    state.DatabaseFile = state.ProjectFolder + QStringLiteral("sqlite.db");
    const DatabaseLocation location = ReadDatabaseLocation();
    main.applyMenuVisibility(location.menus);
    if (!location.customPath.isEmpty()) {
        const QString custom = storedPathToNative(location.customPath);
        if (!QFileInfo::exists(custom)) {
            showMessage(langText(QStringLiteral("The_database_file_is_not_found")) + u'\n' +
                            location.customPath,
                        langText(QStringLiteral("Error")), MsgIcon::Information, MbOk, &main);
            call(hooks.showOptionsDialog, main);
            return StartupResult::Stopped;
        }
        state.DatabaseFile = custom;
    }
    const bool isNew = !QFileInfo::exists(state.DatabaseFile);

    SqliteConnection& db = main.SQLConnection();
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    const bool opened = db.open(state.DatabaseFile, /*failIfMissing=*/false);
    QGuiApplication::restoreOverrideCursor();
    if (!opened) {
        showMessage(QStringLiteral("Exception raised with message") + db.lastError(),
                    QStringLiteral("Orvanta"), MsgIcon::None, MbOk, &main);
    }
    if (state.ScriptEnabled)
        call(hooks.runScript, main);
    if (isNew && db.isOpen())
        createTables(main, db);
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
    if (QFileInfo::exists(pack))
        main.LoadGraphicsPack(pack);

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
