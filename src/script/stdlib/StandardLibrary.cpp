/*
 * Installs the five library parts into a registry in turn; once an install into the global
 * registry completes, later calls on it return at once, while other registries are filled on every
 * call.
 */
#include "script/stdlib/StandardLibrary.h"

namespace orv::script {

void installStandardLibrary(ScriptRegistry& registry) {
    static bool globalDone = false;
    const bool isGlobal = &registry == &ScriptRegistry::global();
    if (isGlobal && globalDone)
        return;
    installSystemFunctions(registry);
    installDialogFunctions(registry);
    installListClasses(registry);
    installStreamClasses(registry);
    installIniFileClasses(registry);
    if (isGlobal)
        globalDone = true;
}

} // namespace orv::script
