/*
 * Builds the whole script API into one registry by calling each group's installer in a fixed
 * order: constants and data classes first, then database, file, date, text and system functions,
 * application classes, web, mail, ping and SMS, packing and crypto, pictures, data files, search,
 * Word, registry and windows.
 */
#include "script/api/ScriptApi.h"

#include "script/api/ApiParts.h"

namespace orv {

void installScriptApi(script::ScriptRegistry& registry) {
    using namespace scriptapi;
    installConstants(registry);
    installDataClasses(registry);
    installDatabaseFunctions(registry);
    installFileFunctions(registry);
    installDateFunctions(registry);
    installTextFunctions(registry);
    installSystemFunctions(registry);
    installAppClasses(registry);
    installWebFunctions(registry);
    installMailFunctions(registry);
    installPingFunctions(registry);
    installMailClasses(registry);
    installSmsClasses(registry);
    installPackAndCryptoFunctions(registry);
    installPictureFunctions(registry);
    installDataFileFunctions(registry);
    installSearchAndRegExpClasses(registry);
    installWordClass(registry);
    installRegistryClass(registry);
    installWindowFunctions(registry);
}

} // namespace orv
