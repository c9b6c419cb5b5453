#include "app/Commands.h"

#include <cstdio>

namespace orv {

// Placeholder until the layer behind this command lands; reports that honestly.
int runScriptCommand(const CommandLine&) {
    std::fputs("orvanta: this command is not available in this build yet\n", stderr);
    return 3;
}

} // namespace orv
