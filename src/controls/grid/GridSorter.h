// Orders grid rows by one column, the way each column type reads: numbers and dates by value,
// booleans false before true, drop-down columns by their item text, texts with the locale's
// collation. Empty cells come first in ascending order (last in descending order).
#pragma once

#include "controls/grid/GridColumn.h"
#include "controls/grid/GridColumnStore.h"

#include <QLocale>

#include <vector>

namespace orv {

// True when rows can be sorted by a column of this store (not row numbers, not pictures).
bool isSortable(const GridColumnStore& store);

// Returns `order` (storage rows) stably sorted by the cells of `store`; `column` supplies the
// item texts of drop-down columns. Texts are compared with one QCollator for `locale`, made once
// for the whole sort. An unsortable store gives `order` back unchanged.
std::vector<int> sortedRows(const GridColumnStore& store, const GridColumn& column,
                            std::vector<int> order, Qt::SortOrder direction,
                            const QLocale& locale = QLocale());

} // namespace orv
