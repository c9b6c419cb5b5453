// The runtime's vocabulary for project scripts beyond the standard library: global functions
// (database and records, files and folders, dates and times, text and numbers, system and
// windows), the set types, enumerations and integer constants, and the library classes
// (screen, application, menus, data sets, connections, dialogs).
#pragma once

namespace orv::script {
class ScriptRegistry;
}

namespace orv {

// Registers everything into `registry` (normally the host's registry, whose parent chain
// reaches ScriptRegistry::global() with the standard library installed). Call once per registry.
void installScriptApi(script::ScriptRegistry& registry);

} // namespace orv
