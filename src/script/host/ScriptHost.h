// The script host: loads the project's Script/script.pas (or its precompiled Script/script.dcu),
// gives it the runtime's vocabulary (forms, controls, the runtime's classes, the global
// functions), compiles it, runs its main block once at start-up, and keeps the program alive
// for the whole run so that control events can call its procedures by name.
//
// Lifecycle (one instance per run, owned next to the main form):
//   constructed      registry built: engine library, host classes, script API   (no program)
//   RunScript()      forms registered, files found, compiled, main block run      -> Loaded
//                    compile error: "Script error" box (+ designer link)          -> NoScript
//   installBridge()  the actions, controls and SQL error paths reach the script through
//                    core/ScriptBridge and the db layer's OnSQLException hook; undone by the
//                    destructor.
// Invariant: call() answers NoProcedure unless a program compiled successfully.
#pragma once

#include "core/ScriptBridge.h"
#include "script/engine/ScriptProgram.h"
#include "script/engine/ScriptRegistry.h"
#include "script/host/QObjectBinding.h"
#include "script/host/TMediaPlayer.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <memory>

namespace orv {

class DesignerLink;
class TAForm;

// What RunScript works on: the windows that exist when start-up runs the script.
struct ScriptHostContext {
    TAForm* mainForm = nullptr;           // owner of the error box; registered first
    QList<QWidget*> forms;                // every other form and dialog known by name
    QWidget* optionsDialog = nullptr;     // registered a second time, as the desktop runtime does
    DesignerLink* designerLink = nullptr; // "/debug" only; compile errors go there as well
    bool debugMode = false;               // first command-line parameter was exactly "/debug"
};

class ScriptHost final : public ScriptBridge {
public:
    ScriptHost();
    ~ScriptHost() override;
    ScriptHost(const ScriptHost&) = delete;
    ScriptHost& operator=(const ScriptHost&) = delete;

    // The whole start-up job: registers the forms, finds Script/script.pas (UTF-8, preferred)
    // or Script/script.dcu in appState().ProjectFolder, compiles, writes script.dcu after a
    // successful compile of the source in debug mode, and runs the main block. Missing files:
    // nothing happens. A compile error shows "<message> at <line>:<col>" titled "Script error"
    // over the main form (and reports it through the designer link in debug mode); the run
    // then has no script. An error in the main block is shown the same way; the compiled
    // program stays, so event procedures still run. Returns true when a program is loaded.
    bool RunScript(const ScriptHostContext& context);

    // Registers `form` under its objectName with each named component as a member (a class of
    // its own, descended from the form's class). Forms registered before compiling are visible.
    // Returns the form's class (nullptr for a form without a name).
    script::ScriptClass* registerForm(QWidget* form);

    // Installs this host as the process's script bridge and the SQL-error hook that asks the
    // script's OnSQLException. The destructor removes both.
    void installBridge();

    // What compileOnly found: every compile error (empty when the script compiles) and the
    // program-level routines the script declares (known whenever it parsed).
    struct CompileCheck {
        std::vector<script::ScriptError> errors;
        bool parsed = false; // no syntax error: `routines` is complete
        QStringList routines;
    };
    // Compiles `path` (Script/script.pas, or a precompiled .dcu) against the full registry
    // without running it (orvanta --check).
    CompileCheck compileOnly(const QString& path);

    bool hasProgram() const { return loaded_; }
    script::ScriptProgram* program() const { return program_.get(); }
    script::ScriptRegistry& registry() { return registry_; }
    host::QObjectBinding& binding() { return binding_; }
    // The script's MediaPlayer: created hidden with the host, handed to the main form by
    // RunScript (the form owns it from then on).
    host::TMediaPlayer* mediaPlayer() const { return mediaPlayer_.data(); }

    // ScriptBridge: calls a routine of the loaded program with QVariant arguments (objects as
    // QObject*), writing var parameters back. A run-time error is shown in a message box and
    // answered Failed.
    bool hasProcedure(const QString& name) const override;
    ScriptCallResult call(const QString& name, QVariantList& args) override;

    // Conversions between the bridge's QVariants and script values.
    script::Value toValue(const QVariant& v) const;
    QVariant toVariant(const script::Value& v, const QVariant& like = {}) const;

private:
    void reportCompileError(const ScriptHostContext& context);

    script::ScriptRegistry registry_;
    host::QObjectBinding binding_;
    std::unique_ptr<script::ScriptProgram> program_;
    bool loaded_ = false;
    bool bridgeInstalled_ = false;
    ScriptBridge* previousBridge_ = nullptr;
    QPointer<QWidget> mainForm_;
    QPointer<host::TMediaPlayer> mediaPlayer_;
    std::unique_ptr<host::TMediaPlayer> ownedPlayer_; // until a main form takes it
};

} // namespace orv
