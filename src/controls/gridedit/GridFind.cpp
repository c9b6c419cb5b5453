/*
 * Runs one "find next" step over a grid. It walks rows from the saved position, selects and
 * scrolls to each matching cell in the first row that has any, and writes the last match back into
 * pos, so the next call resumes after it.
 */
#include "controls/gridedit/GridFind.h"

#include "controls/TdbStringGridEx.h"
#include "controls/VclTypes.h"
#include "controls/grid/GridModel.h"

namespace orv {

bool findNextInGrid(TdbStringGridEx& grid, const QString& text, bool matchCase,
                    GridFindPosition& pos, int wrapRow, const std::function<void(int)>& reveal) {
    GridModel* m = grid.gridModel();
    const Qt::CaseSensitivity cs = matchCase ? Qt::CaseSensitive : Qt::CaseInsensitive;
    const int rows = m->rowCount();
    // A negative saved row is treated as row 0.
    for (int r = qMax(0, pos.row); r < rows; ++r) {
        bool hit = false;
        for (int c = r == pos.row ? pos.col + 1 : 0; c < m->gridColumnCount(); ++c) {
            // An empty search text never matches.
            if (text.isEmpty() || !m->textAt(r, c).contains(text, cs))
                continue;
            // Full-row selection is turned off once, at the first hit, so the matched cell shows.
            if (!hit && (grid.options() & int(vcl::TGridOption::goSelectFullRow)))
                grid.setOptions(grid.options() & ~int(vcl::TGridOption::goSelectFullRow));
            hit = true;
            if (reveal && grid.isRowHidden(r))
                reveal(r);
            grid.setCurrentIndex(m->index(r, c));
            grid.scrollTo(m->index(r, c));
            pos = {c, r};
        }
        if (hit) {
            // A hit in the last row wraps at once, so the next call restarts at wrapRow.
            if (r == rows - 1)
                pos = {-1, wrapRow};
            return true;
        }
    }
    pos = {-1, wrapRow};
    return false;
}

} // namespace orv
