// The database connection interface shared by the SQLite and the MySQL/MariaDB implementation.
//
// Every statement of the runtime is SQL text; values that cannot travel inside the text
// (pictures and files) are bound as parameters. Errors never throw: a failing call returns
// false or nullptr and leaves the engine's own error text in lastError().
//
// Parameters: a parameter with an empty name binds to the next "?" of the statement; a named
// parameter ("photo" or ":photo") binds to every ":photo" of the statement. Values are
// QVariant: null/invalid -> NULL, QByteArray -> blob, integral types -> integer,
// double -> float, anything else -> its text.
//
// Threads: a connection belongs to the thread that opened it (the owner); every call but
// queryDetached() and interruptDetached() is made there. Workers may run queryDetached() and
// read its cursor meanwhile (see BackgroundQuery); the connection serialises them all.
#pragma once

#include "db/SqlValue.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <atomic>
#include <memory>
#include <mutex>

namespace orv {

struct SqlParam {
    QString name; // empty: positional
    QVariant value;
};
using SqlParams = QList<SqlParam>;

enum class DbEngine { Sqlite, MySql };

// What the engine tells about a result column, for exports that need field types.
struct ColumnInfo {
    enum class Type { Unknown, Integer, Float, Decimal, Text, Blob, Date, Time, DateTime };
    Type type = Type::Unknown; // Unknown: the engine gave no type (an expression on SQLite)
    QString declaredType;      // the declared type (SQLite) or the server's type (MySQL)
    QString table, column;     // the table column the value comes from, when known
    int length = 0;            // characters of a text column, digits of a decimal; 0: unknown
    int decimals = 0;          // digits after the point of a decimal
    bool autoIncrement = false;
    bool required = false; // NOT NULL
};

// A forward-only cursor over the rows of one query. Owned by the caller; it must not outlive
// the connection that made it.
class ResultSet {
public:
    virtual ~ResultSet() = default;
    virtual int columnCount() const = 0;
    virtual QString columnName(int column) const = 0;
    // Moves to the next row (the first call moves to the first row). False at the end or on
    // an error; error() tells which.
    virtual bool next() = 0;
    // Value of `column` in the current row; a null value when the column does not exist or
    // there is no current row.
    virtual SqlValue value(int column) const = 0;
    // The engine's error text when next() stopped on an error, else empty.
    virtual QString error() const = 0;
    // Type and origin of `column`; all unknown by default.
    virtual ColumnInfo columnInfo(int column) const;
    // For a cursor read on a worker thread: keeps the connection to the calling thread while
    // held, so a run of next()/value() calls takes the connection's lock once. Empty (nothing
    // held) for cursors that do not use their connection while reading.
    virtual std::unique_lock<std::recursive_mutex> holdConnection() { return {}; }

    // Index of the column named `name` (case-insensitive), -1 when absent.
    int columnIndex(const QString& name) const;
    // All column names in order.
    QStringList columnNames() const;
};

class Connection {
public:
    virtual ~Connection() = default;
    virtual DbEngine engine() const = 0;
    virtual bool isOpen() const = 0;
    virtual void close() = 0;
    // Runs a statement that returns no rows. True on success; on failure lastError() holds
    // the engine's message and nothing was changed by this call beyond what the engine did.
    virtual bool execute(const QString& sql, const SqlParams& params = {}) = 0;
    // Runs `sql` as exactly one statement without rows: a text that holds a second statement is
    // refused (false, nothing run), so a name or value that slipped out of its quotes cannot
    // add a statement. The default suits engines that never run more than one per call.
    virtual bool executeOne(const QString& sql, const SqlParams& params = {}) {
        return execute(sql, params);
    }
    // Runs a query and returns its cursor (owned by the caller), or nullptr on failure.
    virtual std::unique_ptr<ResultSet> query(const QString& sql, const SqlParams& params = {}) = 0;
    // Id of the row last inserted on this connection (the engine's own counter), -1 when the
    // engine does not answer.
    virtual qint64 lastInsertId() = 0;
    // Error text of the last failing call, empty after a successful one.
    virtual QString lastError() const = 0;

    // Convenience: first column of the first row of `sql`, a null value when there is no
    // row or the query fails (lastError() tells which).
    SqlValue scalar(const QString& sql, const SqlParams& params = {});

    // --- a query read on a worker thread (see BackgroundQuery) ---------------------------
    // Runs a query like query() (no parameters), called on a worker thread while the thread
    // that owns the connection may go on using it: the connection serialises the calls of both
    // threads, and the cursor may be read and destroyed on the worker. The statement sees what
    // the owner's session sees (its open transaction too). A failure's text goes to `error`;
    // lastError() is left to the owner. The worker's QueryStopScope stops the statement where
    // the engine can (SQLite: between virtual-machine steps).
    virtual std::unique_ptr<ResultSet> queryDetached(const QString& sql, QString* error) = 0;
    // Asks the engine to stop the statement that the worker whose QueryStopScope names `stop`
    // runs in queryDetached() now, for engines that cannot notice the flag by themselves
    // (MySQL: KILL QUERY over a second, short-lived session). Thread-safe; may block for a
    // connection set-up, so it is called off the owner's thread. Does nothing when that worker
    // runs no statement (another worker's statement is never stopped).
    virtual void interruptDetached(const std::atomic<bool>* stop) { Q_UNUSED(stop); }
};

// The stop request of the statements the current thread runs. A worker names its flag for the
// time it runs statements; SQLite's progress handler reads it, so a long step (a sort, a scan)
// ends early with an "interrupted" error. Threads without a scope are never stopped. This is
// the one piece of per-thread state of the db layer.
class QueryStopScope {
public:
    explicit QueryStopScope(const std::atomic<bool>* requested);
    ~QueryStopScope();
    QueryStopScope(const QueryStopScope&) = delete;
    QueryStopScope& operator=(const QueryStopScope&) = delete;
    // True when the current thread's scope has its flag set.
    static bool stopRequested();
    // The current thread's flag, null outside a scope.
    static const std::atomic<bool>* current();

private:
    const std::atomic<bool>* previous_;
};

} // namespace orv
