/*
 * Holds the process-wide script bridge: an unowned pointer that setScriptBridge swaps, and a
 * static fallback that scriptBridge returns while that pointer is null.
 */
#include "core/ScriptBridge.h"

namespace orv {

namespace {

class NoScriptBridge final : public ScriptBridge {
public:
    bool hasProcedure(const QString&) const override { return false; }
    ScriptCallResult call(const QString&, QVariantList&) override { return {}; }
};

NoScriptBridge noScript;
ScriptBridge* installed = nullptr;

} // namespace

ScriptBridge& scriptBridge() {
    return installed ? *installed : static_cast<ScriptBridge&>(noScript);
}

ScriptBridge* setScriptBridge(ScriptBridge* bridge) {
    ScriptBridge* previous = installed;
    installed = bridge;
    return previous;
}

// An empty name gives NoProcedure without reaching the bridge.
ScriptCallResult callScript(const QString& name, QVariantList& args) {
    if (name.isEmpty())
        return {};
    return scriptBridge().call(name, args);
}

} // namespace orv
