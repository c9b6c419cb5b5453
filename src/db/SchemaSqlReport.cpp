/*
 * Turns a project's tables.ini into CREATE TABLE text for one engine without opening a database.
 * The file is loaded once, its read problems fill the problems text, and the statements are built
 * from that same loaded document.
 */
#include "db/SchemaSqlReport.h"

#include "db/CreateTableBuilder.h"
#include "db/IniDocument.h"

#include <QDir>

namespace orv {

SchemaSqlReport buildSchemaSqlReport(const QString& projectFolder, DbEngine engine) {
    SchemaSqlReport report;
    const QString path =
        QDir::toNativeSeparators(QDir(projectFolder).filePath(QStringLiteral("tables.ini")));
    const IniDocument doc = IniDocument::load(path);
    // A file that is missing and reported no problems of its own ends the report here, with no
    // statements.
    if (!doc.exists() && doc.problems().isEmpty()) {
        report.problems =
            QStringLiteral("%1: no such file; the project declares no tables\n").arg(path);
        report.exitCode = 1;
        return report;
    }
    for (const QString& problem : doc.problems())
        report.problems += problem + u'\n';
    for (const QString& sql : BuildCreateTableStatements(doc, engine))
        report.statements += sql + u'\n';
    report.exitCode = doc.problems().isEmpty() ? 0 : 1;
    return report;
}

} // namespace orv
