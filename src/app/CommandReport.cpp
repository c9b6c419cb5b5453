// orvanta --project DIR --report NAME.fr3 [--sql "SELECT ..."] --export pdf --out FILE:
// prepares a template against the project's database without a window (batch printing from
// cron and scripts). The rows of --sql are the data set "Report"; SQLExecute in the template
// runs on the same connection. The project's script does not run (it needs the forms), so
// frxReportBeforePrint is not called.
#include "app/Commands.h"
#include "core/AppState.h"
#include "core/ProjectLocation.h"
#include "core/settings/ConnectionSettings.h"
#include "core/settings/DatabaseLocation.h"
#include "core/settings/SettingsLocation.h"
#include "db/DatabaseSession.h"
#include "db/Schema.h"
#include "db/StoredPath.h"
#include "reports/charts/ChartRenderer.h"
#include "reports/engine/ReportEngine.h"
#include "reports/export/ReportExport.h"

#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>

#include <cstdio>
#include <memory>

namespace orv {

namespace {

void printLine(const QString& text) {
    const QByteArray bytes = (text + QLatin1Char('\n')).toUtf8();
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stderr);
}

int fail(const QString& reason) {
    printLine(QStringLiteral("orvanta: ") + reason);
    return 1;
}

// Opens the database the project uses (settings.ini decides), never creating one. Null with
// `error` set when it cannot be opened.
Connection* openProjectDatabase(QString* error) {
    AppState& state = appState();
    ConnectionSettings fields;
    ReadConnectionSettings(fields);
    DatabaseSession& session = databaseSession();
    if (state.IsMySQL) {
        MySqlOptions options;
        options.server = fields.server;
        options.port = fields.port.toInt() > 0 ? fields.port.toInt() : 3306;
        options.user = fields.user;
        options.password = fields.password;
        options.database = fields.database;
        if (!session.mysql().connectTo(options)) {
            *error = QStringLiteral("cannot connect to the MySQL server %1: %2")
                         .arg(fields.server, session.mysql().lastError());
            return nullptr;
        }
        return &session.mysql();
    }
    QString file = state.ProjectFolder + QStringLiteral("sqlite.db");
    const DatabaseLocation location = ReadDatabaseLocation();
    if (!location.customPath.isEmpty())
        file = storedPathToNative(location.customPath);
    state.DatabaseFile = file;
    if (!session.sqlite().open(file, /*failIfMissing=*/true)) {
        *error = session.sqlite().lastError();
        return nullptr;
    }
    return &session.sqlite();
}

// NAME.fr3 of the project's Report folder; a relative path that is not there is taken from
// the project folder (the working directory never matters), an absolute path as it stands.
QString templatePath(const QString& folder, const QString& name) {
    QString relative = name;
    relative.replace(u'\\', u'/');
    if (QDir::isAbsolutePath(relative))
        return relative;
    const QString inReports = folder + QStringLiteral("Report/") + relative;
    if (QFileInfo::exists(inReports) || !QFileInfo::exists(folder + relative))
        return inReports;
    return folder + relative;
}

void printProblems(const QList<reports::ReportProblem>& problems, const QString& file) {
    for (const reports::ReportProblem& p : problems)
        printLine(p.toString(file));
}

} // namespace

int runReportCommand(const CommandLine& cl) {
    const std::optional<reports::ExportFormat> format =
        reports::exportFormatByName(cl.exportFormat);
    if (!format)
        return fail(QStringLiteral("there is no export to \"%1\" (pdf, xlsx, rtf, html, odt, ods, "
                                   "jpg and tiff are)")
                        .arg(cl.exportFormat));
    // Text is measured with real fonts; no window is shown, so no display is needed.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    std::unique_ptr<QGuiApplication> app;
    if (!QCoreApplication::instance()) {
        static int argc = 1;
        static char name[] = "orvanta";
        static char* argv[] = {name, nullptr};
        app = std::make_unique<QGuiApplication>(argc, argv);
    }
    const ProjectLocation where = locateCommandLineProject(QCoreApplication::applicationDirPath(),
                                                           cl.projectDir, cl.openPath);
    if (!where.error.isEmpty())
        return fail(where.error);
    AppState& state = appState();
    state.ProjectFolder = where.folder;
    state.SettingsFolder = resolveSettingsFolder(where.folder);
    LoadFieldTypes(where.folder + QStringLiteral("tables.ini"));

    const QString path = templatePath(where.folder, cl.reportFile);
    if (!QFileInfo::exists(path))
        return fail(QStringLiteral("report file not found: %1").arg(path));
    reports::ReadResult read = reports::readReportFile(path);
    bool broken = !read.complete;
    for (const reports::ReportProblem& p : read.problems)
        broken = broken || p.isError;
    if (broken) {
        printProblems(read.problems, path);
        return fail(QStringLiteral("the template cannot be read: %1").arg(path));
    }

    QString error;
    Connection* db = openProjectDatabase(&error);
    if (!db)
        return fail(QStringLiteral("cannot open the database: %1").arg(error));
    reports::SimpleDataProvider data;
    if (!cl.reportSql.isEmpty()) {
        std::unique_ptr<reports::MemoryDataSet> rows =
            reports::loadQuery(*db, cl.reportSql, QStringLiteral("Report"), &error);
        if (!rows)
            return fail(QStringLiteral("the query failed: %1").arg(error));
        data.add(std::move(rows));
    }
    reports::PrepareOptions options;
    options.connection = db;
    options.chartRenderer = reports::renderChart;
    const reports::PrepareResult prepared = reports::prepareReport(*read.report, data, options);
    printProblems(prepared.problems, path);
    if (!prepared.ok)
        return fail(QStringLiteral("the report could not be prepared: %1").arg(prepared.error));

    reports::ExportOptions exportOptions;
    exportOptions.title = QFileInfo(path).completeBaseName();
    if (!reports::exportReport(*prepared.report, *format, cl.outFile, exportOptions, &error))
        return fail(error);
    databaseSession().closeAll();
    return 0;
}

} // namespace orv
