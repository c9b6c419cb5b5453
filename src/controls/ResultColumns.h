// Columns of a freshly loaded result (search grid, free statement or tree): how a column is
// made from its binding, and the widths the columns get during and after a load.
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

// Widths once a load has made its columns, before its rows: a column position whose width is
// settled (TdbStringGridEx::columnWidthSettled) takes its width from before the load,
// oldWidths[c], while c is below `keptColumns` (the old key column is not carried over); every
// other column is fitted as fitUnsettledWidths does. The model keeps the widths.
void applyCarriedWidths(TdbStringGridEx& grid, int keptColumns, const QList<int>& oldWidths);

// Fits each column whose width is not settled to its caption, its cells (the rows from the top
// of the view, as many as the header's resize precision) and its footer text, plus 15 pixels;
// cells and footer count up to kMaxFittedChars average characters of the grid's font, the
// caption always counts in full. With `settle` and at least one row, those widths become
// settled: a later load keeps them.
void fitUnsettledWidths(TdbStringGridEx& grid, bool settle);

// The widest fitted width a column gets from its cells, in average characters of the grid's font.
inline constexpr int kMaxFittedChars = 40;

} // namespace orv
