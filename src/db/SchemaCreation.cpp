/*
 * Runs the CREATE TABLE statements built from a tables.ini on one connection in file order,
 * stopping at the first failure and returning that statement together with the engine's error
 * text.
 */
#include "db/SchemaCreation.h"

#include "db/CreateTableBuilder.h"

namespace orv {

SchemaCreationResult CreateMissingTables(Connection& connection, const QString& path) {
    SchemaCreationResult result;
    const bool mySql = connection.engine() == DbEngine::MySql;
    if (mySql && !connection.execute(QStringLiteral("SET FOREIGN_KEY_CHECKS=0;")))
        return {false, QStringLiteral("SET FOREIGN_KEY_CHECKS=0;"), connection.lastError()};
    for (const QString& sql : BuildCreateTableStatements(path, connection.engine())) {
        if (!connection.executeOne(sql)) {
            result = {false, sql, connection.lastError()};
            break;
        }
    }
    // Checks are switched back on even after a failure, and an earlier failure stays the one
    // reported.
    if (mySql && !connection.execute(QStringLiteral("SET FOREIGN_KEY_CHECKS=1;")) && result.ok)
        result = {false, QStringLiteral("SET FOREIGN_KEY_CHECKS=1;"), connection.lastError()};
    return result;
}

} // namespace orv
