#include "script/api/ScriptApi.h"

#include "script/engine/ScriptRegistry.h"

namespace orv {

void installScriptApi(script::ScriptRegistry& registry) {
    (void)registry;
}

} // namespace orv
