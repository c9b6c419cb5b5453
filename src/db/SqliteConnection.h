// Connection to a SQLite database file through the system libsqlite3.
//
// Set-up on open, in this order: double-quoted string literals switched on for the connection
// (the runtime writes dates and probe texts in double quotes, and a library built without that
// legacy default would reject them), LIKE, lower() and upper() that fold every alphabet
// (SqliteUnicodeFunctions), "PRAGMA foreign_keys=ON;", "PRAGMA busy_timeout=3000;", then one
// read of the schema so that a file that is not a SQLite database fails at open, not at the
// first statement.
//
// Threads: one lock serialises every use of the handle and of its cursors, so a worker may
// read a query's rows (queryDetached, a batch under one lock) while the owner's thread runs
// other statements between its batches; a progress handler stops a worker's statement when
// its QueryStopScope asks.
//
// States: closed --open()--> open --close()--> closed. A failed open leaves it closed with the
// reason in lastError(). Result sets still alive at close() keep the library's handle until
// they are destroyed.
#pragma once

#include "db/Connection.h"

#include <memory>
#include <mutex>

struct sqlite3;

namespace orv {

class SqliteConnection final : public Connection {
public:
    SqliteConnection();
    ~SqliteConnection() override;
    SqliteConnection(const SqliteConnection&) = delete;
    SqliteConnection& operator=(const SqliteConnection&) = delete;

    // Opens `path` (a native path). With `failIfMissing` a missing file is an error instead of
    // being created. Closes a connection that was open before. False on failure, with an
    // error text that names the file.
    bool open(const QString& path, bool failIfMissing);
    // The file given to the last successful open().
    QString fileName() const { return fileName_; }
    // Milliseconds a statement waits for a lock held by another connection (3000 after open).
    bool setBusyTimeout(int milliseconds);

    DbEngine engine() const override { return DbEngine::Sqlite; }
    bool isOpen() const override { return db_ != nullptr; }
    void close() override;
    bool execute(const QString& sql, const SqlParams& params = {}) override;
    bool executeOne(const QString& sql, const SqlParams& params = {}) override;
    std::unique_ptr<ResultSet> query(const QString& sql, const SqlParams& params = {}) override;
    std::unique_ptr<ResultSet> queryDetached(const QString& sql, QString* error) override;
    qint64 lastInsertId() override;
    QString lastError() const override { return error_; }

private:
    bool fail(const QString& message);
    bool failFromDb();
    // query() with the error text going to `error` (set on failure only).
    std::unique_ptr<ResultSet> runQuery(const QString& sql, const SqlParams& params,
                                        QString* error);

    sqlite3* db_ = nullptr;
    std::shared_ptr<std::recursive_mutex> mutex_; // shared with the cursors
    QString fileName_;
    QString error_;
};

} // namespace orv
