// The find of grids and trees: one "find next" step over the cell texts of a grid.
#pragma once

#include <QString>

#include <functional>

namespace orv {

class TdbStringGridEx;

// Where the last match was: column -1 means "before the first column" of `row`.
struct GridFindPosition {
    int col = -1;
    int row = 0;
};

// Scans from `pos.row` to the last row; in `pos.row` only the columns after `pos.col` are
// examined, in later rows all of them. A row is scanned to its end: each match in it selects that
// cell (whole-row selection is switched off first so the cell shows; `reveal` is called first
// for a hidden row) and becomes the new position; the scan stops after the first row with a
// match. When the last row has been examined the position goes to column -1 of `wrapRow`.
// Returns true when a row held a match.
bool findNextInGrid(TdbStringGridEx& grid, const QString& text, bool matchCase,
                    GridFindPosition& pos, int wrapRow,
                    const std::function<void(int row)>& reveal = {});

} // namespace orv
