// Helpers for the script tests: compile and run a source with the standard library, and
// collect what the script showed.
#pragma once

#include "core/FormatSettings.h"
#include "core/ScriptedDialogs.h"
#include "script/engine/ScriptProgram.h"
#include "script/stdlib/StandardLibrary.h"

#include <QStringList>

namespace orv::script::test {

// Pins the regional formats for the lifetime of the object.
class ScopedLocale {
public:
    explicit ScopedLocale(const QString& name) : saved_(formatSettings()) {
        formatSettings() = FormatSettings::forLocale(QLocale(name));
    }
    ~ScopedLocale() { formatSettings() = saved_; }

private:
    FormatSettings saved_;
};

struct RunResult {
    bool compiled = false;
    bool ran = false;
    ScriptError error;
    QStringList shown; // texts of every message box, in order
};

// Compiles and runs `source`; dialogs are answered by defaults and recorded.
inline RunResult runScript(const QString& source, const QString& fileName = QString()) {
    installStandardLibrary();
    ScopedScriptedDialogs dialogs;
    RunResult r;
    ScriptProgram p;
    r.compiled = p.compile(source, fileName);
    if (r.compiled)
        r.ran = p.run();
    r.error = p.lastError();
    for (const auto& rec : dialogs->records)
        r.shown << rec.text;
    return r;
}

} // namespace orv::script::test
