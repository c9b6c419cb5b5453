// The report classes of the project script: a script builds, prepares, previews and exports a
// report (TfrxReport with its DataSets, TfrxDBDataset over a script data set, the eight export
// filters with FileName, ShowDialog, OpenAfterExport and SeparateFiles, TfrxDesigner).
#pragma once

namespace orv::script {
class ScriptRegistry;
}

namespace orv::host {

// Registers the classes; call after the data-set classes and before a script is compiled.
void registerReportClasses(script::ScriptRegistry& registry);

} // namespace orv::host
