/*
 * Wraps connection calls so that a failure is reported through ShowSqlError with the connection's
 * last error and the statement text, and the caller gets false or nullptr. The overloads without a
 * connection forward to the session's active connection. A process-wide busy-cursor hook, kept in
 * a function-local static, is driven by the scoped BusyCursor while a shared query runs.
 */
#include "db/SqlExecution.h"

#include "db/DatabaseSession.h"
#include "db/SqlErrorBox.h"

namespace orv {

namespace {

BusyCursorHook& busyHook() {
    static BusyCursorHook hook;
    return hook;
}

// Shows the busy cursor for its lifetime, or until restore().
class BusyCursor {
public:
    // active_ is false when no hook is installed, so neither the constructor nor the destructor
    // calls anything then.
    explicit BusyCursor(bool active) : active_(active && busyHook()) {
        if (active_)
            busyHook()(true);
    }
    ~BusyCursor() { restore(); }
    BusyCursor(const BusyCursor&) = delete;
    BusyCursor& operator=(const BusyCursor&) = delete;
    void restore() {
        if (active_ && busyHook())
            busyHook()(false);
        // Clearing active_ makes restore idempotent: an early restore() followed by the destructor
        // releases the cursor once.
        active_ = false;
    }

private:
    bool active_;
};

} // namespace

BusyCursorHook setBusyCursorHook(BusyCursorHook hook) {
    BusyCursorHook previous = std::move(busyHook());
    busyHook() = std::move(hook);
    return previous;
}

bool ExecSqlChecked(Connection& connection, const QString& sql, QObject* form, QObject* control,
                    const SqlParams& params) {
    if (connection.executeOne(sql, params))
        return true;
    ShowSqlError(form, control, connection.lastError(), sql);
    return false;
}

bool ExecSqlTextChecked(Connection& connection, const QString& sql, QObject* form,
                        QObject* control) {
    // execute accepts several statements; those that ran before a failing one are not undone.
    if (connection.execute(sql))
        return true;
    ShowSqlError(form, control, connection.lastError(), sql);
    return false;
}

bool ExecSqlTextChecked(const QString& sql, QObject* form, QObject* control) {
    return ExecSqlTextChecked(databaseSession().active(), sql, form, control);
}

bool ExecSqlChecked(const QString& sql, QObject* form, QObject* control, const SqlParams& params) {
    return ExecSqlChecked(databaseSession().active(), sql, form, control, params);
}

std::unique_ptr<ResultSet> OpenQueryChecked(Connection& connection, const QString& sql,
                                            QObject* form, QObject* control,
                                            const SqlParams& params) {
    auto rs = connection.query(sql, params);
    if (!rs)
        ShowSqlError(form, control, connection.lastError(), sql);
    return rs;
}

std::unique_ptr<ResultSet> OpenQueryChecked(const QString& sql, QObject* form, QObject* control,
                                            const SqlParams& params) {
    return OpenQueryChecked(databaseSession().active(), sql, form, control, params);
}

bool OpenSharedQuery(const QString& sql, QObject* form, QObject* control) {
    DatabaseSession& session = databaseSession();
    Connection& connection = session.active();
    std::unique_ptr<ResultSet>& slot = session.sharedResult(connection.engine());
    // The previous result is freed before the new query runs, so after a failure the slot stays
    // empty.
    slot.reset();
    BusyCursor busy(connection.engine() == DbEngine::Sqlite);
    slot = connection.query(sql);
    if (slot)
        return true;
    // The cursor is taken back before the modal box, which would otherwise appear under the busy
    // cursor.
    busy.restore();
    ShowSqlError(form, control, connection.lastError(), sql);
    return false;
}

} // namespace orv
