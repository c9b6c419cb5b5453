// The record actions' part in in-grid editing: after a grid inserted, updated or deleted a
// record, the dictionaries of its table are refreshed (FillDictionaries).
#pragma once

namespace orv {

// Installs gridEditHooks().fillDictionaries (done by recordActions() on first use).
void installGridEditHooks();

} // namespace orv
