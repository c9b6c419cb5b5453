// The text of "orvanta --schema-sql": the CREATE TABLE statements of a project's tables.ini,
// one per line, with the file's problems on the side. No database and no window is involved.
#pragma once

#include "db/Connection.h"

#include <QString>

namespace orv {

struct SchemaSqlReport {
    QString statements; // for standard output: one statement per line
    QString problems;   // for standard error: one message per line
    int exitCode = 0;   // 0 when the file was read without problems, else 1
};

// Builds the report for the tables.ini in `projectFolder` (with or without a trailing
// separator) for `engine`. A missing file is reported as a problem and gives no statements;
// lines that could not be read are reported with their line numbers, the statements of the
// rest are still given.
SchemaSqlReport buildSchemaSqlReport(const QString& projectFolder, DbEngine engine);

} // namespace orv
