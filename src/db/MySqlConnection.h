// Connection to a MySQL or MariaDB server through MariaDB Connector/C.
//
// The session speaks utf8mb4. Statements without parameters go over the text protocol;
// statements with parameters are prepared, so pictures and files travel as bytes and never
// inside the SQL text. Values come back typed by the column: integers, floats (DECIMAL too),
// date-times as day counts, binary columns as bytes, everything else as text.
//
// States: disconnected --connectTo()--> connected --close()--> disconnected. A failed connect
// leaves it disconnected with the server's (or client library's) error text in lastError().
//
// Threads: every use of the session handle holds one lock, so a worker's queryDetached() and
// the owner's statements never meet on the wire; the owner waits while a worker's statement
// runs and its rows are transferred. interruptDetached() stops that statement with KILL QUERY
// from a second session (the same server and user).
#pragma once

#include "db/Connection.h"

#include <atomic>
#include <mutex>

struct st_mysql;

namespace orv {

struct MySqlOptions {
    QString server = QStringLiteral("localhost");
    int port = 3306;
    QString user;
    QString password;
    QString database; // may be empty: connect to the server only (to list databases)
    int connectTimeoutSeconds = 10;
};

class MySqlConnection final : public Connection {
public:
    MySqlConnection();
    ~MySqlConnection() override;
    MySqlConnection(const MySqlConnection&) = delete;
    MySqlConnection& operator=(const MySqlConnection&) = delete;

    // Connects with `options`, closing an earlier session first. False on failure.
    bool connectTo(const MySqlOptions& options);
    // The options of the last connectTo() (the password included, never shown or logged).
    const MySqlOptions& options() const { return options_; }
    // Names of the databases the server shows to this user, in the server's order.
    // Empty with lastError() set on failure.
    QStringList databases();
    // Makes `name` the current database of the session.
    bool selectDatabase(const QString& name);

    DbEngine engine() const override { return DbEngine::MySql; }
    bool isOpen() const override { return mysql_ != nullptr; }
    void close() override;
    bool execute(const QString& sql, const SqlParams& params = {}) override;
    std::unique_ptr<ResultSet> query(const QString& sql, const SqlParams& params = {}) override;
    std::unique_ptr<ResultSet> queryDetached(const QString& sql, QString* error) override;
    void interruptDetached(const std::atomic<bool>* stop) override;
    qint64 lastInsertId() override;
    QString lastError() const override { return error_; }
    // Whether the session's string literals read a backslash as an escape character: true unless the
    // session runs with sql_mode NO_BACKSLASH_ESCAPES. Follows the mode as the server reports it
    // after each statement of the owner's, so a script's SET sql_mode is seen too.
    bool backslashEscapes() const { return backslashEscapes_.load(); }

private:
    bool fail(const QString& message);
    bool failFromServer();
    // Reads the session's escaping mode from the last server status. The caller holds mutex_.
    void noteServerStatus();
    // The text-protocol query of query(): the whole result is stored on the client. On failure
    // `error` gets the text and nullptr is returned. The caller holds mutex_.
    std::unique_ptr<ResultSet> storeQuery(const QString& sql, QString* error);
    std::unique_ptr<ResultSet> runPrepared(const QString& sql, const SqlParams& params,
                                           bool wantRows);

    st_mysql* mysql_ = nullptr;
    MySqlOptions options_;
    QString error_;
    std::atomic<bool> backslashEscapes_{true};
    std::recursive_mutex mutex_; // the session handle, between the owner and a worker
    // What interruptDetached() needs while a worker's statement runs (guarded by killMutex_:
    // mutex_ is held by that worker for the statement's whole run).
    std::mutex killMutex_;
    bool detachedRunning_ = false;
    const std::atomic<bool>* detachedStop_ = nullptr; // the stop flag of its worker
    unsigned long serverThreadId_ = 0;
    MySqlOptions killOptions_;
};

} // namespace orv
