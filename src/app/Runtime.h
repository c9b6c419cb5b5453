// The interactive run: find the project, start it up, run the event loop until the main
// form closes. Returns the process's exit code.
#pragma once

#include "app/CommandLine.h"

class QApplication;

namespace orv {

int runRuntime(QApplication& app, const CommandLine& cl);

} // namespace orv
