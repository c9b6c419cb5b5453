// The tree view for scripts: TdbTreeView with its tree operations (expand and collapse, the
// node navigation GetParent/GetFirstChild/..., MoveRow, AddChildRow, DeleteRecord) and the
// Expanded[] row property. It inherits every grid member from TdbStringGridEx.
#pragma once

#include "script/host/QObjectBinding.h"

namespace orv::host {

// Registers TdbTreeView under TdbStringGridEx (which must be registered already).
void registerTreeClasses(QObjectBinding& b);

} // namespace orv::host
