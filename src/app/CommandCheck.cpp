// orvanta --check: reads the project's files the way start-up does, without showing a window
// or touching the database, and lists every problem with its place.
#include "app/CheckReports.h"
#include "app/Commands.h"
#include "app/TfrmMySQLLogin.h"
#include "app/TfrmOptionsVelmo.h"
#include "app/TfrmVelmoImageViewer.h"
#include "core/AppState.h"
#include "core/ProjectLocation.h"
#include "core/lang/RussianLocale.h"
#include "db/MySqlConnection.h"
#include "forms/FormLoader.h"
#include "forms/check/ReferenceCheck.h"
#include "forms/check/SchemaFacts.h"
#include "script/host/ScriptHost.h"

#include <QApplication>
#include <QFileInfo>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <tuple>

namespace orv {

namespace {

void printLine(std::FILE* out, const QString& text) {
    const QByteArray bytes = (text + QLatin1Char('\n')).toUtf8();
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), out);
}

// The project's script (Script/script.pas, else its precompiled Script/script.dcu) compiled
// against everything a run offers it (the project's forms with their controls, the runtime's
// own dialogs, the runtime's classes and functions); nothing runs and no window is shown.
// Every compile error becomes a problem; `facts` receives the routines event properties may
// name.
QList<LoadProblem> checkScript(const QString& folder, TAForm& mainForm,
                               const std::vector<std::unique_ptr<TAForm>>& forms,
                               check::ScriptFacts* facts) {
    QString path = folder + QStringLiteral("Script/script.pas");
    if (!QFileInfo::exists(path))
        path = folder + QStringLiteral("Script/script.dcu");
    if (!QFileInfo::exists(path))
        return {};
    ScriptHost host;
    host.registerForm(&mainForm);
    for (const auto& form : forms)
        host.registerForm(form.get());
    // The same dialogs the run registers, so a script naming them is not reported.
    MySqlConnection connection;
    TfrmOptionsVelmo options(IsRussianLocale(), &mainForm);
    TfrmMySQLLogin login(connection, &mainForm);
    TfrmVelmoImageViewer imageViewer;
    for (QWidget* dialog : {static_cast<QWidget*>(&options), static_cast<QWidget*>(&login),
                            static_cast<QWidget*>(&imageViewer)})
        host.registerForm(dialog);
    const ScriptHost::CompileCheck result = host.compileOnly(path);
    facts->present = true;
    facts->routines = result.routines;
    facts->parsed = result.parsed;
    QList<LoadProblem> out;
    for (const script::ScriptError& e : result.errors) {
        const QString file =
            e.fileName.isEmpty() ? path : QFileInfo(path).absolutePath() + u'/' + e.fileName;
        out.append(
            {file, qMax(0, e.line), qMax(0, e.col), LoadProblem::Severity::Error, e.message});
    }
    return out;
}

// Problems of forms.xml first, then of tables.ini, then of the script, then of the report
// templates; each file's in the order of their places.
void sortProblems(QList<LoadProblem>& problems, const QString& folder) {
    const QString reportFolder = folder + QStringLiteral("Report/");
    auto rank = [&](const QString& file) {
        if (file.endsWith(QLatin1String("forms.xml")))
            return 0;
        if (file.endsWith(QLatin1String("tables.ini")))
            return 1;
        if (file.startsWith(reportFolder))
            return 3;
        return file.startsWith(folder) ? 2 : 4;
    };
    std::stable_sort(problems.begin(), problems.end(),
                     [&](const LoadProblem& a, const LoadProblem& b) {
                         return std::tuple(rank(a.file), a.file, a.line, a.column) <
                                std::tuple(rank(b.file), b.file, b.line, b.column);
                     });
}

} // namespace

int runCheckCommand(const CommandLine& cl) {
    // Controls are real widgets, so a GUI application object is needed, but no window is
    // shown: without an explicit platform, use the one that needs no display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    std::unique_ptr<QApplication> app;
    if (!QCoreApplication::instance()) {
        static int argc = 1;
        static char name[] = "orvanta";
        static char* argv[] = {name, nullptr};
        app = std::make_unique<QApplication>(argc, argv);
    }
    const ProjectLocation where = locateCommandLineProject(QCoreApplication::applicationDirPath(),
                                                           cl.projectDir, cl.openPath);
    if (!where.error.isEmpty()) {
        printLine(stderr, QStringLiteral("orvanta: %1").arg(where.error));
        return 1;
    }
    appState().ProjectFolder = where.folder;

    QList<LoadProblem> problems;
    check::ScriptFacts script;
    {
        TAForm mainForm;
        FormsLoadResult forms =
            loadProjectForms(where.folder + QStringLiteral("forms.xml"), mainForm);
        problems += forms.problems;
        problems += checkScript(where.folder, mainForm, forms.forms, &script);
    }
    const check::SchemaFacts schema =
        check::SchemaFacts::load(where.folder + QStringLiteral("tables.ini"));
    problems += schema.problems();
    problems += check::checkProjectReferences(where.folder, schema, script);
    problems += checkReportTemplates(where.folder);
    sortProblems(problems, where.folder);

    int errors = 0;
    for (const LoadProblem& p : problems) {
        printLine(stdout, p.toString());
        if (p.isError())
            ++errors;
    }
    const int warnings = int(problems.size()) - errors;
    printLine(stderr, QStringLiteral("%1: %2 error(s), %3 warning(s)")
                          .arg(QFileInfo(where.folder).absolutePath())
                          .arg(errors)
                          .arg(warnings));
    return errors > 0 ? 1 : 0;
}

} // namespace orv
