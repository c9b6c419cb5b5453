#include "app/Runtime.h"
#include "core/AppState.h"
#include "core/Dialogs.h"
#include "core/ProjectLocation.h"

#include <QApplication>
#include <QFileInfo>
#include <QLabel>
#include <QMainWindow>
#include <QMenuBar>

namespace orv {

int runRuntime(QApplication& app, const CommandLine& cl) {
    const QFileInfo exe(QApplication::applicationFilePath());
    const ProjectLocation where = locateProject(exe.absolutePath(), cl.projectDir);
    if (!where.error.isEmpty()) {
        showMessage(where.error, QStringLiteral("Orvanta"), MsgIcon::Error);
        return 1;
    }
    AppState& state = appState();
    state.ProjectFolder = where.folder;
    state.SettingsFolder = where.folder;
    state.ExecutableName = exe.fileName();
    state.DebugMode = cl.debug;

    // The start-up sequence (forms, database, script) replaces this window as it lands.
    QMainWindow window;
    window.setWindowTitle(QFileInfo(where.folder.chopped(1)).fileName());
    auto* fileMenu = window.menuBar()->addMenu(QStringLiteral("File"));
    fileMenu->addAction(QStringLiteral("Close"), &window, &QWidget::close);
    window.setCentralWidget(new QLabel(where.folder, &window));
    window.resize(640, 480);
    window.show();
    return app.exec();
}

} // namespace orv
