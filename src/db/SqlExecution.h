// Running statements with the standard error reporting: on failure the error goes through
// ShowSqlError (hook, then box) and the caller gets false / no result. Statements are not
// wrapped in transactions, so earlier statements of a failed sequence stay committed.
//
// The overloads without a connection use databaseSession().active().
#pragma once

#include "db/Connection.h"

#include <QObject>

#include <functional>
#include <memory>

namespace orv {

// Runs one statement without rows (INSERT, UPDATE, DELETE, DDL) with optional parameters; a
// text holding a second statement is refused and reported (Connection::executeOne).
bool ExecSqlChecked(Connection& connection, const QString& sql, QObject* form, QObject* control,
                    const SqlParams& params = {});
bool ExecSqlChecked(const QString& sql, QObject* form, QObject* control,
                    const SqlParams& params = {});
// Runs a text the project wrote itself (a button's SQL), which may hold several statements.
bool ExecSqlTextChecked(Connection& connection, const QString& sql, QObject* form,
                        QObject* control);
bool ExecSqlTextChecked(const QString& sql, QObject* form, QObject* control);

// Runs a query; the caller owns the result. nullptr after a reported failure.
std::unique_ptr<ResultSet> OpenQueryChecked(Connection& connection, const QString& sql,
                                            QObject* form, QObject* control,
                                            const SqlParams& params = {});
std::unique_ptr<ResultSet> OpenQueryChecked(const QString& sql, QObject* form, QObject* control,
                                            const SqlParams& params = {});

// Runs a report query into the session's shared slot of the engine in use (replacing what was
// there; emptied on failure). On SQLite the busy cursor shows while the statement runs and is
// taken back before the error box.
bool OpenSharedQuery(const QString& sql, QObject* form, QObject* control);

// Shows or takes back the busy (hourglass) cursor; installed by the application, which owns
// the cursor. Without one nothing happens. Returns the previous hook.
using BusyCursorHook = std::function<void(bool busy)>;
BusyCursorHook setBusyCursorHook(BusyCursorHook hook);

} // namespace orv
