// The standard library of the script engine: the global routines, constants and classes that
// project scripts expect besides the language itself. Installed into a registry (normally the
// process-wide ScriptRegistry::global()) once, before programs are compiled against it.
#pragma once

#include "script/engine/ScriptRegistry.h"

class QIODevice;

namespace orv::script {

// Installs everything into `registry`. Installing into global() a second time does nothing.
void installStandardLibrary(ScriptRegistry& registry = ScriptRegistry::global());

// The parts, for hosts that want a subset (each registers into `r`).
void installSystemFunctions(ScriptRegistry& r); // conversions, strings, maths, dates, variants
void installDialogFunctions(ScriptRegistry& r); // ShowMessage, MessageDlg, InputBox, InputQuery
void installListClasses(ScriptRegistry& r);     // TComponent, TStrings, TStringList, TList
void installStreamClasses(ScriptRegistry& r);   // TStream, TFileStream, TMemoryStream
void installIniFileClasses(ScriptRegistry& r);  // TCustomIniFile, TIniFile, TMemIniFile

// The device behind a script TStream object (for host functions that read or write its bytes);
// nullptr for nil or a freed stream. Raises when the value is not an object.
QIODevice* scriptStreamDevice(const Value& stream);

} // namespace orv::script
