// Columns of a freshly loaded result (search grid or tree): how a column is made from its
// binding, and the widths the columns get after a reload.
#pragma once

#include "controls/grid/GridColumn.h"

#include <QList>
#include <QString>

#include <optional>

namespace orv {

class TdbStringGridEx;

// A new column for `binding`: typed by it, a lookup column with its dictionary's items, right-
// aligned on a right-to-left form, 80 pixels wide, headed `caption` when one is given.
GridColumn makeResultColumn(const GridColumnBinding& binding, bool rightToLeft,
                            const std::optional<QString>& caption);

// Widths after a reload of `grid`: with old columns, column c keeps oldWidths[c] while c is
// below `keptColumns` and gets 80 pixels beyond; without old columns (`oldColumnCount` 0) each
// is fitted to its header, cells and footer text plus 15 pixels. The model keeps the widths.
void applyReloadWidths(TdbStringGridEx& grid, int oldColumnCount, int keptColumns,
                       const QList<int>& oldWidths);

} // namespace orv
