// The grid members that change rows and columns (AddChildRow, the checked row operations, the
// column list's Insert*/Add/Delete/Clear/LastAdded, a column's SlideWidth and Footer, the
// footer's FormulaValue). Registered after the grid classes exist.
#pragma once

#include "script/host/QObjectBinding.h"

namespace orv::host {

void registerGridEditMembers(QObjectBinding& b);

} // namespace orv::host
