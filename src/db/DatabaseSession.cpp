/*
 * Chooses the connection from appState on each call and owns the process-wide session, which is
 * created on first use.
 */
#include "db/DatabaseSession.h"

#include "core/AppState.h"

namespace orv {

Connection& DatabaseSession::active() {
    if (appState().IsMySQL)
        return mysql_;
    return sqlite_;
}

std::unique_ptr<ResultSet>& DatabaseSession::sharedResult(DbEngine engine) {
    return engine == DbEngine::MySql ? sharedMySql_ : sharedSqlite_;
}

void DatabaseSession::closeAll() {
    // The cursors are freed before the connections close, because a cursor must not outlive its
    // connection.
    sharedSqlite_.reset();
    sharedMySql_.reset();
    sqlite_.close();
    mysql_.close();
}

DatabaseSession& databaseSession() {
    static DatabaseSession session;
    return session;
}

} // namespace orv
