// The runtime's vocabulary for project scripts beyond the standard library: global functions
// (database and records, files and folders, dates and times, text and numbers, system and
// windows), the set types, enumerations and integer constants, and the library classes
// (screen, application, menus, data sets, connections, dialogs).
#pragma once

#include <functional>

class QObject;

namespace orv::script {
class ScriptRegistry;
class Value;
} // namespace orv::script

namespace orv {

// Registers everything into `registry` (normally the host's registry, whose parent chain
// reaches ScriptRegistry::global() with the standard library installed). Call once per registry.
void installScriptApi(script::ScriptRegistry& registry);

// How widgets the API hands to the script (Screen.Forms[i]) become script values. The host
// installs its own binding here so a form keeps its own class with its components; without one
// a widget gets the registered class of its C++ class name. An empty function removes it.
using ScriptObjectWrapper = std::function<script::Value(QObject*)>;
void setScriptApiObjectWrapper(ScriptObjectWrapper wrapper);

} // namespace orv
