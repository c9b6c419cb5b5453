// The runtime's vocabulary for project scripts beyond the standard library: global functions
// (database and records, files and folders, dates and times, text and numbers, system and
// windows), the set types, enumerations and integer constants, and the library classes
// (screen, application, menus, data sets, connections, dialogs).
#pragma once

#include <functional>

class QObject;

namespace orv::script {
class ScriptClass;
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
// Adds the run's own connections to the main form's script class: `MySQLConnection` (a
// TMyConnection over the session's MySQL connection, one object for the whole run, so a
// project that connects from its script sets it up and connects it) and `SQLConnection` (a
// TSQLConnection over the session's SQLite connection). Scripts cannot free either.
void addSessionConnections(script::ScriptRegistry& registry, script::ScriptClass& mainFormClass);

using ScriptObjectWrapper = std::function<script::Value(QObject*)>;
void setScriptApiObjectWrapper(ScriptObjectWrapper wrapper);

} // namespace orv
