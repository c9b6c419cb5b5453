// The runtime's non-interactive commands (see CommandLine.h). Each returns the process's
// exit code: 0 on success, 1 when the work found problems or failed.
#pragma once

#include "app/CommandLine.h"

namespace orv {

int runSchemaSqlCommand(const CommandLine& cl);
int runCheckCommand(const CommandLine& cl);
int runScriptCommand(const CommandLine& cl);
int runReportCommand(const CommandLine& cl);

} // namespace orv
