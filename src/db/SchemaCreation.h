// Creating the tables of tables.ini that a database does not have yet.
#pragma once

#include "db/Connection.h"

#include <QString>

namespace orv {

struct SchemaCreationResult {
    bool ok = true;
    QString failedStatement; // the statement that failed, when !ok
    QString error;           // the engine's text for it
};

// Runs the CREATE TABLE IF NOT EXISTS statements of the tables.ini at `path` on `connection`,
// in file order, stopping at the first failure (earlier tables stay created). On MySQL the
// foreign key checks are off while the statements run, so tables may refer to tables declared
// after them; they are switched on again in every case.
SchemaCreationResult CreateMissingTables(Connection& connection, const QString& path);

} // namespace orv
