// How the runtime calls the project's script without depending on the interpreter.
//
// The actions, the main form and the controls ask scriptBridge() to run a procedure named by
// one of their event-name properties (dbOnClick, dbOnChange ...). Until the script host
// installs its bridge, every call answers NoProcedure, which callers treat exactly like an
// empty event name.
//
// Arguments travel as QVariants: objects as QVariant::fromValue<QObject*>, then bool, qint64 /
// int, double, QString. A procedure's var parameters are written back into the list, so a
// caller passing {button, false} for "procedure Click(Sender: TObject; var Cancel: Boolean)"
// reads the new Cancel from args[1].
#pragma once

#include <QString>
#include <QVariant>
#include <QVariantList>

namespace orv {

enum class ScriptCallStatus {
    Done,        // the procedure ran to its end
    NoProcedure, // no script, or it declares no routine of that name: nothing ran
    Failed,      // it ran and stopped on a run-time error, which the bridge has reported
};

struct ScriptCallResult {
    ScriptCallStatus status = ScriptCallStatus::NoProcedure;
    QVariant value; // a function's result; invalid for procedures and when nothing ran
};

class ScriptBridge {
public:
    virtual ~ScriptBridge() = default;

    // True when the loaded script declares a routine of that name (case-insensitive).
    virtual bool hasProcedure(const QString& name) const = 0;

    // Runs `name` with `args`, writing var parameters back into `args`. An empty name, or a
    // name the script does not declare, gives NoProcedure and leaves `args` alone.
    virtual ScriptCallResult call(const QString& name, QVariantList& args) = 0;
};

// The bridge in use: the script host's once installed, else one that answers NoProcedure.
ScriptBridge& scriptBridge();

// Installs `bridge` (not owned; nullptr goes back to the no-script bridge). Returns the
// previous one, or nullptr when none was installed, so tests can restore it.
ScriptBridge* setScriptBridge(ScriptBridge* bridge);

// Shorthand for scriptBridge().call(name, args).
ScriptCallResult callScript(const QString& name, QVariantList& args);

} // namespace orv
