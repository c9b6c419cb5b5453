// orvanta --check: reads the project's files the way start-up does, without showing a window
// or touching the database, and lists every problem with its place.
#include "app/Commands.h"
#include "app/TfrmMySQLLogin.h"
#include "app/TfrmOptionsVelmo.h"
#include "app/TfrmVelmoImageViewer.h"
#include "core/AppState.h"
#include "core/ProjectLocation.h"
#include "core/lang/RussianLocale.h"
#include "db/IniDocument.h"
#include "db/MySqlConnection.h"
#include "forms/FormLoader.h"
#include "script/host/ScriptHost.h"

#include <QApplication>
#include <QFileInfo>
#include <QRegularExpression>

#include <cstdio>
#include <memory>

namespace orv {

namespace {

void printLine(std::FILE* out, const QString& text) {
    const QByteArray bytes = (text + QLatin1Char('\n')).toUtf8();
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), out);
}

const QString kForeignKeyPrefixes = QStringLiteral(">+^~");
const QString kColumnPrefixes = QStringLiteral("_-*%");

// tables.ini: lines that are not keys, keys without a known kind, and foreign keys to tables
// the file does not declare.
QList<LoadProblem> checkTablesIni(const QString& path) {
    QList<LoadProblem> out;
    const IniDocument doc = IniDocument::load(path);
    if (!doc.exists())
        return out; // a project without a schema is allowed
    static const QRegularExpression placed(QStringLiteral("^(.*):(\\d+): (.*)$"));
    for (const QString& p : doc.problems()) {
        const QRegularExpressionMatch m = placed.match(p);
        if (m.hasMatch())
            out.append({m.captured(1), m.captured(2).toInt(), 0, LoadProblem::Severity::Error,
                        m.captured(3)});
        else
            out.append({path, 0, 0, LoadProblem::Severity::Error, p});
    }
    for (const IniDocument::Section& s : doc.sections()) {
        for (const auto& [key, value] : s.keys) {
            if (key.compare(QLatin1String("isdictionary"), Qt::CaseInsensitive) == 0 ||
                key.startsWith(u'@') || key.size() < 2)
                continue;
            const QChar prefix = key.at(0);
            if (kForeignKeyPrefixes.contains(prefix)) {
                if (!doc.section(value))
                    out.append({path, 0, 0, LoadProblem::Severity::Warning,
                                QStringLiteral("[%1] %2 refers to table \"%3\", which is not "
                                               "declared")
                                    .arg(s.name, key, value)});
            } else if (!kColumnPrefixes.contains(prefix)) {
                out.append({path, 0, 0, LoadProblem::Severity::Warning,
                            QStringLiteral("[%1] key \"%2\" has no column kind prefix and is "
                                           "ignored")
                                .arg(s.name, key)});
            }
        }
    }
    return out;
}

// Script/script.pas compiled against everything a run offers it (the project's forms with
// their controls, the runtime's own dialogs, the runtime's classes and functions); nothing
// runs and no window is shown.
QList<LoadProblem> checkScript(const QString& folder, TAForm& mainForm,
                               const std::vector<std::unique_ptr<TAForm>>& forms) {
    const QString path = folder + QStringLiteral("Script/script.pas");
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
    script::ScriptError error;
    if (host.compileOnly(path, &error))
        return {};
    const QString file = error.fileName.isEmpty() ? path : error.fileName;
    return {{file, qMax(0, error.line), qMax(0, error.col), LoadProblem::Severity::Error,
             error.message}};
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
    const ProjectLocation where =
        locateProject(QCoreApplication::applicationDirPath(), cl.projectDir);
    if (!where.error.isEmpty()) {
        printLine(stderr, QStringLiteral("orvanta: %1").arg(where.error));
        return 1;
    }
    appState().ProjectFolder = where.folder;

    QList<LoadProblem> problems;
    {
        TAForm mainForm;
        FormsLoadResult forms =
            loadProjectForms(where.folder + QStringLiteral("forms.xml"), mainForm);
        problems += forms.problems;
        problems += checkScript(where.folder, mainForm, forms.forms);
    }
    problems += checkTablesIni(where.folder + QStringLiteral("tables.ini"));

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
