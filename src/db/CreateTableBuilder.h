// CREATE TABLE statements from the tables.ini schema.
//
// Key prefixes of a section (one table): "_" column, "-" NOT NULL column, ">" "+" "^" "~"
// foreign keys to the table named by the value ("+" "~" NOT NULL, "^" "~" ON DELETE CASCADE),
// "*" counter column, "%" calculated field (no column), "@" options (default values), plus the
// key "isdictionary". Every table gets an integer "id" primary key; a picture or file column
// gets a text "<name>_filename" companion.
#pragma once

#include "db/Connection.h"
#include "db/IniDocument.h"

#include <QStringList>

namespace orv {

// One "CREATE TABLE IF NOT EXISTS" statement per section of `schema`, in section order, for
// `engine`; with a non-empty `table` only that section (letter case ignored).
QStringList BuildCreateTableStatements(const IniDocument& schema, DbEngine engine,
                                       const QString& table = {});
// The same for the file at `path`; a missing file gives no statements.
QStringList BuildCreateTableStatements(const QString& path, DbEngine engine,
                                       const QString& table = {});
// The same for the engine in use (appState().IsMySQL).
QStringList BuildCreateTableStatements(const QString& path, const QString& table = {});

} // namespace orv
