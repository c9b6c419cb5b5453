// The SQL error box and the script hook asked before it.
//
// A failed statement is first offered to the project script's OnSQLException(sender, error,
// sql); when that answers true the error counts as handled and nothing is shown. Otherwise a
// box titled "Error" with the error icon and Yes/No shows
//     Error message: <line break> <error> <blank line> <context> <blank line>
//     Display the SQL query for debugging?
// and Yes shows the SQL text in a window whose text can be selected and copied. The context
// normally names the control: "Component: " <line break> form name "." control name.
#pragma once

#include <QObject>
#include <QString>

#include <functional>

namespace orv {

// Asked before the box; true means the script handled the error. Installed by the script host;
// without one every error is shown.
using SqlExceptionHook =
    std::function<bool(QObject* sender, const QString& error, const QString& sql)>;

// Installs `hook` (an empty function removes it) and returns the previous one.
SqlExceptionHook setSqlExceptionHook(SqlExceptionHook hook);
// The hook's answer; false when none is installed.
bool callSqlExceptionHook(QObject* sender, const QString& error, const QString& sql);

// "Component: " + line break + form name + "." + control name (names from objectName()).
QString componentContext(const QObject* form, const QObject* control);
// The full box text for `error` and `context`.
QString sqlErrorText(const QString& error, const QString& context);
// Shows the box with `text` owned by `owner` and, on Yes, the SQL window. No hook is asked.
void showSqlErrorBox(const QString& text, const QString& sql, QObject* owner);

// The standard reporting of a failed statement run for `control` on `form`: asks the hook with
// the control as sender, then shows the box owned by `form` unless the hook handled it.
// `extraContext` (e.g. "Script:" + line break + "function LoadFromDatabase") is appended to the
// context after a blank line when not empty.
void ShowSqlError(QObject* form, QObject* control, const QString& error, const QString& sql,
                  const QString& extraContext = {});

} // namespace orv
