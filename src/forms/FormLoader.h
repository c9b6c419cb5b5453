// Loading forms.xml: the project's forms and every control on them.
//
// The document element <main> holds one element per form, named after the form; the first is
// the main form, the others become further forms in document order. Each form element holds
// its controls, nested as they are on the form. The loader never stops at the first problem:
// it collects them all (with file, line and column) so that --check can list them; the caller
// must not start the project when the result has errors.
#pragma once

#include "forms/LoadProblem.h"
#include "forms/TAForm.h"

#include <memory>
#include <vector>

namespace orv {

struct FormsLoadOptions {
    // Pixel density of the screen; 0 asks the primary screen. Forms and grid sizes are scaled
    // above 96.
    int pixelsPerInch = 0;
};

struct FormsLoadResult {
    // The further forms, hidden, in document order. The caller owns them.
    std::vector<std::unique_ptr<TAForm>> forms;
    QList<LoadProblem> problems;

    bool hasErrors() const { return orv::hasErrors(problems); }
};

// Reads `path`. The first form element is applied to `mainForm` (which keeps its identity
// and becomes the main form of the run); the others become new TAForm windows. Also sets
// appState().ScriptEnabled and DisableConnectDialog from the main form element.
// When the file is missing or not well-formed nothing is created and the single problem says
// why; the main form is left as it was.
FormsLoadResult loadProjectForms(const QString& path, TAForm& mainForm,
                                 const FormsLoadOptions& options = {});

// Scales `form` and every control in it by `ppi` / 96 (positions, sizes, size limits, fonts
// set on a control). Does nothing at 96 or below.
void scaleFormForDensity(TAForm& form, int ppi);

} // namespace orv
