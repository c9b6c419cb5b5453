#include "controls/tree/TreeShape.h"

#include <algorithm>

namespace orv {

// One pass with a stack of the open nodes (the current row's ancestors): a row closes every
// open node at its level or deeper, its parent is the open node left on top, and the last
// closed node of its own level is its previous sibling.
TreeShape::TreeShape(const std::vector<int>& levels) {
    const int n = int(levels.size());
    level_.resize(size_t(n));
    parent_.assign(size_t(n), -1);
    end_.assign(size_t(n), n);
    next_.assign(size_t(n), -1);
    prev_.assign(size_t(n), -1);
    std::vector<int> open;
    std::vector<int> lastAtLevel; // per level: the latest row of that level under the open path
    for (int r = 0; r < n; ++r) {
        const int above = r == 0 ? -1 : level_[size_t(r - 1)];
        const int lv = std::clamp(levels[size_t(r)], 0, above + 1);
        level_[size_t(r)] = lv;
        while (!open.empty() && level_[size_t(open.back())] >= lv) {
            end_[size_t(open.back())] = r;
            open.pop_back();
        }
        parent_[size_t(r)] = open.empty() ? -1 : open.back();
        lastAtLevel.resize(size_t(lv) + 1, -1);
        const int prev = lastAtLevel[size_t(lv)];
        // A row of this level seen before belongs to the same parent only when it comes after
        // that parent.
        if (prev >= 0 && prev > parent_[size_t(r)]) {
            prev_[size_t(r)] = prev;
            next_[size_t(prev)] = r;
        }
        lastAtLevel[size_t(lv)] = r;
        open.push_back(r);
    }
}

int TreeShape::lastChild(int row) const {
    int c = firstChild(row);
    if (c < 0)
        return -1;
    while (next_[size_t(c)] >= 0)
        c = next_[size_t(c)];
    return c;
}

int TreeShape::childCount(int row, bool recurse) const {
    if (!valid(row))
        return 0;
    if (recurse)
        return end_[size_t(row)] - row - 1;
    int count = 0;
    for (int c = firstChild(row); c >= 0; c = next_[size_t(c)])
        ++count;
    return count;
}

std::vector<int> TreeShape::ancestors(int row) const {
    std::vector<int> out;
    for (int p = parent(row); p >= 0; p = parent_[size_t(p)])
        out.push_back(p);
    return out;
}

std::vector<bool> TreeShape::hiddenRows(const std::vector<bool>& collapsed) const {
    std::vector<bool> hidden(level_.size(), false);
    for (int r = 0; r < rowCount();) {
        if (size_t(r) < collapsed.size() && collapsed[size_t(r)] && hasChildren(r)) {
            std::fill(hidden.begin() + r + 1, hidden.begin() + end_[size_t(r)], true);
            r = end_[size_t(r)];
        } else {
            ++r;
        }
    }
    return hidden;
}

} // namespace orv
