#include "app/Runtime.h"
#include "actions/RecordActions.h"
#include "app/AppIcon.h"
#include "app/StartWindow.h"
#include "app/Startup.h"
#include "app/TfrmMainVelmo.h"
#include "app/TfrmMySQLLogin.h"
#include "app/TfrmOptionsVelmo.h"
#include "app/TfrmVelmoImageViewer.h"
#include "controls/GridLayoutBinding.h"
#include "controls/pictures/DesktopLauncher.h"
#include "core/AppState.h"
#include "core/Dialogs.h"
#include "core/ProjectLocation.h"
#include "core/lang/RussianLocale.h"
#include "core/settings/RecentProjects.h"
#include "core/settings/WindowPlacements.h"
#include "db/SqlExecution.h"
#include "reports/charts/ChartRenderer.h"
#include "reports/designer/DesignerEntry.h"
#include "reports/preview/GridToSpreadsheet.h"
#include "reports/preview/ReportOutput.h"
#include "reports/run/ReportSession.h"
#include "script/host/EventRouter.h"
#include "script/host/ReportBeforePrint.h"
#include "script/host/ScriptHost.h"

#include <QApplication>
#include <QFileInfo>
#include <QGuiApplication>
#include <QScopeGuard>

#include <cstdio>

namespace orv {

namespace {

// Report buttons and the Report designer menu reach the report layer; printed objects reach
// the project script's frxReportBeforePrint. Headless runs never wait for a window and never
// start another program: a file an export would open is named on standard error instead.
void installReports(TfrmMainVelmo& main, ScriptHost& scriptHost, bool unattended) {
    recordActions().runReport = reports::runReportRequest;
    recordActions().exportGridToExcel = reports::exportGridToSpreadsheet;
    main.onReportDesigner = [&main] { reports::openReportDesigner(&main); };
    reports::installReportDesigner();
    reports::reportSession().beforePrint = host::reportBeforePrintRoute(scriptHost);
    reports::reportSession().chartRenderer = reports::renderChart;
    if (!unattended)
        return;
    reports::useHeadlessReportOutputs(stderr);
    desktopLauncher().openPath = [](const QString& path) {
        const QByteArray line = QStringLiteral("[open] %1\n").arg(path).toUtf8();
        std::fwrite(line.constData(), 1, size_t(line.size()), stderr);
        std::fflush(stderr);
        return true;
    };
}

} // namespace

int runRuntime(QApplication& app, const CommandLine& cl) {
    const QFileInfo exe(QApplication::applicationFilePath());
    ProjectLocation where =
        locateCommandLineProject(exe.absolutePath(), cl.projectDir, cl.openPath);
    if (!where.error.isEmpty()) {
        // A person who started us without a usable project chooses one; --project names a
        // folder on purpose, and a headless run has no one to ask.
        if (!cl.projectDir.isEmpty() || !dialogs().interactive()) {
            showMessage(where.error, QStringLiteral("Orvanta"), MsgIcon::Error);
            return 1;
        }
        installApplicationIcon();
        where.folder = chooseProjectAtStart(exe.absolutePath(), exe.fileName(),
                                            cl.openPath.isEmpty() ? QString() : where.error);
        if (where.folder.isEmpty())
            return 0; // the start window was closed: nothing to run
    }
    if (dialogs().interactive()) {
        RecentProjects recent = RecentProjects::forExecutable(exe.fileName());
        recent.add(where.folder); // only advice: a store that cannot be written loses nothing
    }
    AppState& state = appState();
    state.ProjectFolder = where.folder;
    state.SettingsFolder = where.folder;
    state.ExecutableName = exe.fileName();
    state.DebugMode = cl.debug;
    installApplicationIcon();
    // Forms open where the user left them in this project (per user, not in settings.ini).
    WindowPlacementStore placements = WindowPlacementStore::forProject(state.ProjectFolder);
    TAForm::setPlacementStore(&placements);
    const auto forgetPlacements = qScopeGuard([] { TAForm::setPlacementStore(nullptr); });

    setBusyCursorHook([](bool busy) {
        if (busy)
            QGuiApplication::setOverrideCursor(Qt::WaitCursor);
        else
            QGuiApplication::restoreOverrideCursor();
    });

    // The fixed windows of the run: the main form first, then the dialogs it opens.
    TfrmMainVelmo main;
    if (state.DebugMode)
        main.openDesignerLink();
    const bool russian = IsRussianLocale();
    TfrmOptionsVelmo options(russian, &main);
    TfrmMySQLLogin login(main.MySQLConnection(), &main);
    options.setConnectionFieldsSource([&login] { return login.fields(); });
    options.setMenuVisibilitySink(
        [&main](const MenuVisibility& v) { main.applyMenuVisibility(v); });
    main.onSettings = [&options] { options.Execute(); };
    // A stored picture's preview opens in the main form's picture viewer.
    desktopLauncher().showPicture = [&main](const QPixmap& p) {
        main.imageViewer().ShowImageViewer(p);
    };

    StartupHooks hooks;
    hooks.showMySqlLogin = [&login](TfrmMainVelmo&, ConnectionSettings& fields) {
        login.setFields(fields);
        login.Connect(); // cancelled or not, start-up goes on; the connection tells
        return true;
    };
    hooks.chooseDatabase = [&options](TfrmMainVelmo&) { return options.chooseDatabase(); };
    hooks.hideDatabaseLocationTab = [&options](TfrmMainVelmo&) {
        options.setDatabaseLocationTabVisible(false);
    };
    const auto formWidgets = [&main] {
        QList<QWidget*> forms;
        for (TAForm* form : main.allForms())
            forms << form;
        return forms;
    };
    hooks.restoreGridLayouts = [formWidgets](TfrmMainVelmo&) { restoreGridLayouts(formWidgets()); };
    main.onSaveGridLayouts = [formWidgets] { saveGridLayouts(formWidgets()); };
    // The project script: one host for the run; the actions and controls reach it through the
    // script bridge, and form and control events are routed to it.
    ScriptHost scriptHost;
    scriptHost.installBridge();
    const auto routeEvents = [&main] {
        for (TAForm* form : main.allForms())
            host::EventRouter::instance().attachForm(form);
    };
    hooks.runScript = [&](TfrmMainVelmo& m) {
        routeEvents();
        ScriptHostContext context;
        context.mainForm = &m;
        for (const auto& form : m.projectForms())
            context.forms << form.get();
        context.forms << &options << &login << &m.imageViewer();
        context.optionsDialog = &options;
        context.designerLink = m.designerLink();
        context.debugMode = appState().DebugMode;
        scriptHost.RunScript(context);
    };
    main.onCloseScript = [](TAForm& form) { host::EventRouter::formClosing(&form); };
    // Closing the main form ends the run, whatever closed it and whenever: the loop is ended
    // from the queue, so a close before the loop runs (a script closing the form while it
    // starts up or is first shown) ends the loop as soon as it begins.
    QObject::connect(
        &main, &TfrmMainVelmo::runEnded, &app, [] { QApplication::exit(0); }, Qt::QueuedConnection);
    installReports(main, scriptHost, cl.unattended);
    // The route reaches the script host, which goes with this function, on every way out.
    const auto releaseReports = qScopeGuard([] {
        reports::reportSession().beforePrint = {};
        reports::reportSession().chartRenderer = {};
    });
    if (Init(main, hooks) == StartupResult::Failed)
        return 1;
    if (main.isRunEnded())
        return 0; // the script's main block closed the main form
    routeEvents();
    main.show();
    return app.exec();
}

} // namespace orv
