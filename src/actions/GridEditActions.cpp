/*
 * Points the grid-edit dictionary hook at RecordActions::FillDictionaries, so a grid's record
 * edits reload its table's dictionaries.
 */
#include "actions/GridEditActions.h"

#include "actions/RecordActions.h"
#include "controls/gridedit/GridEditHooks.h"

namespace orv {

void installGridEditHooks() {
    gridEditHooks().fillDictionaries = [](const QString& table) {
        recordActions().FillDictionaries(table);
    };
}

} // namespace orv
