// The database connections of one run and the shared result slots of the report queries.
//
// The runtime holds one SQLite and one MySQL connection for the whole run; which one serves
// statements follows appState().IsMySQL. The shared slots keep the last report query's rows
// (one slot per engine) until the next report query replaces them.
#pragma once

#include "db/MySqlConnection.h"
#include "db/SqliteConnection.h"

#include <memory>

namespace orv {

class DatabaseSession {
public:
    SqliteConnection& sqlite() { return sqlite_; }
    MySqlConnection& mysql() { return mysql_; }
    // The connection of the engine in use.
    Connection& active();
    // The shared result slot of `engine` (empty until a report query fills it).
    std::unique_ptr<ResultSet>& sharedResult(DbEngine engine);
    // Frees the shared results and closes both connections.
    void closeAll();

private:
    SqliteConnection sqlite_;
    MySqlConnection mysql_;
    std::unique_ptr<ResultSet> sharedSqlite_;
    std::unique_ptr<ResultSet> sharedMySql_;
};

// The process-wide session.
DatabaseSession& databaseSession();

} // namespace orv
