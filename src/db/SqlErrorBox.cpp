/*
 * Keeps one process-wide script hook in a function-local static and builds the error box text.
 * ShowSqlError asks the hook first, then composes the component context and the box text, then
 * shows the box, which offers the SQL text on Yes.
 */
#include "db/SqlErrorBox.h"

#include "core/Dialogs.h"

namespace orv {

namespace {

SqlExceptionHook& hookSlot() {
    static SqlExceptionHook hook;
    return hook;
}

// Line break inside box texts. The platform's message boxes break lines at "\n".
const QString kBreak = QStringLiteral("\n");

} // namespace

SqlExceptionHook setSqlExceptionHook(SqlExceptionHook hook) {
    SqlExceptionHook previous = std::move(hookSlot());
    hookSlot() = std::move(hook);
    return previous;
}

bool callSqlExceptionHook(QObject* sender, const QString& error, const QString& sql) {
    // Copied so that a hook which replaces itself while running stays alive until it returns.
    const SqlExceptionHook hook = hookSlot();
    return hook ? hook(sender, error, sql) : false;
}

// A null form or control leaves that side of the dot empty, e.g. a control named "btnSave" without
// a form gives "Component:" + line break + ".btnSave".
QString componentContext(const QObject* form, const QObject* control) {
    return QStringLiteral("Component: ") + kBreak + (form ? form->objectName() : QString()) + u'.' +
           (control ? control->objectName() : QString());
}

QString sqlErrorText(const QString& error, const QString& context) {
    return QStringLiteral("Error message: ") + kBreak + error + kBreak + kBreak + context + kBreak +
           kBreak + QStringLiteral("Display the SQL query for debugging?");
}

void showSqlErrorBox(const QString& text, const QString& sql, QObject* owner) {
    const MsgButton answer =
        showMessage(text, QStringLiteral("Error"), MsgIcon::Error, MbYes | MbNo, owner);
    if (answer == MbYes)
        dialogs().showText(QStringLiteral("SQL"), sql, owner);
}

void ShowSqlError(QObject* form, QObject* control, const QString& error, const QString& sql,
                  const QString& extraContext) {
    // The control, not the form, is passed as sender; a true answer skips the box entirely.
    if (callSqlExceptionHook(control, error, sql))
        return;
    QString context = componentContext(form, control);
    if (!extraContext.isEmpty())
        context += kBreak + kBreak + extraContext;
    // The box is owned by the form, even though the hook was asked with the control.
    showSqlErrorBox(sqlErrorText(error, context), sql, form);
}

} // namespace orv
