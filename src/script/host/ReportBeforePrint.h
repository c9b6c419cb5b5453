// The project script's part in printing reports: report objects as script objects of the
// project's registry (TfrxComponent, TfrxMemoView, TfrxBand ...; their font class is TfrxFont,
// since TFont is the script's own graphics font), and the route of the engine's before-print
// hook to the script procedure frxReportBeforePrint(Sender).
#pragma once

#include <functional>

namespace orv {
class ScriptHost;
namespace reports {
class ReportObject;
}
namespace script {
class ScriptRegistry;
}

namespace host {

// Registers the report object classes; call before the script is compiled.
void registerReportObjectClasses(script::ScriptRegistry& registry);

// The hook for reports::PrepareOptions::beforePrint: calls frxReportBeforePrint with the object
// about to be printed when the loaded script declares it, nothing otherwise. The object is
// valid for the call only: a script that keeps it finds it freed afterwards. A run-time error
// in the procedure is shown like every script error and the report goes on.
std::function<void(reports::ReportObject& object)> reportBeforePrintRoute(ScriptHost& host);

} // namespace host
} // namespace orv
