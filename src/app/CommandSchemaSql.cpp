// orvanta --schema-sql [sqlite|mysql] [--project DIR]: prints the CREATE TABLE statements of the
// project's tables.ini, one per line, without a window or a database.
#include "app/Commands.h"
#include "core/ProjectLocation.h"
#include "db/SchemaSqlReport.h"

#include <QCoreApplication>
#include <QFileInfo>

#include <cstdio>

namespace orv {

namespace {

void write(std::FILE* out, const QString& text) {
    const QByteArray bytes = text.toUtf8();
    std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), out);
}

// Folder of the running executable; this command runs before any application object exists.
QString executableFolder() {
    if (QCoreApplication::instance())
        return QCoreApplication::applicationDirPath();
    return QFileInfo(QFileInfo(QStringLiteral("/proc/self/exe")).symLinkTarget()).absolutePath();
}

} // namespace

int runSchemaSqlCommand(const CommandLine& cl) {
    const ProjectLocation where =
        locateCommandLineProject(executableFolder(), cl.projectDir, cl.openPath);
    if (!where.error.isEmpty()) {
        write(stderr, QStringLiteral("orvanta: %1\n").arg(where.error));
        return 1;
    }
    const SchemaSqlReport report = buildSchemaSqlReport(
        where.folder, cl.engine == QLatin1String("mysql") ? DbEngine::MySql : DbEngine::Sqlite);
    write(stdout, report.statements);
    std::fflush(stdout);
    write(stderr, report.problems);
    return report.exitCode;
}

} // namespace orv
