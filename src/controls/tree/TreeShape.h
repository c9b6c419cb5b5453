// The shape of a tree kept as flat rows: each row has a level, and every node is followed by
// its descendants (a preorder). Everything else (parent, children, siblings, what a collapsed
// node hides) follows from the levels alone, so rows can be inserted, removed and moved by the
// grid model without a second structure to keep in step.
//
// A level list is normalised on construction: the first row is at level 0 and no row is more
// than one level below the row above it (a deeper row is read as a child of that row). Levels
// below 0 count as 0.
//
// Built in O(n); every query is O(1) except childCount with recursion (O(1) too: a subtree is
// the rows up to its end) and ancestors (O(depth)).
#pragma once

#include <cstddef>
#include <vector>

namespace orv {

class TreeShape {
public:
    TreeShape() = default;
    explicit TreeShape(const std::vector<int>& levels);

    int rowCount() const { return int(level_.size()); }
    bool valid(int row) const { return row >= 0 && row < rowCount(); }

    // Each query answers -1 (or 0 / false) for a row that does not exist.
    int level(int row) const { return valid(row) ? level_[std::size_t(row)] : -1; }
    int parent(int row) const { return valid(row) ? parent_[std::size_t(row)] : -1; }
    bool hasChildren(int row) const { return valid(row) && end_[std::size_t(row)] > row + 1; }
    int firstChild(int row) const { return hasChildren(row) ? row + 1 : -1; }
    int lastChild(int row) const;
    int nextSibling(int row) const { return valid(row) ? next_[std::size_t(row)] : -1; }
    int prevSibling(int row) const { return valid(row) ? prev_[std::size_t(row)] : -1; }
    // One past the last row of the subtree of `row` (row itself included).
    int subtreeEnd(int row) const { return valid(row) ? end_[std::size_t(row)] : row; }
    // Direct children, or all descendants with `recurse`.
    int childCount(int row, bool recurse) const;
    // From the parent of `row` up to its top-level ancestor.
    std::vector<int> ancestors(int row) const;
    // The levels after normalisation.
    const std::vector<int>& levels() const { return level_; }

    // Which rows are hidden when the rows flagged in `collapsed` (one flag per row; missing
    // flags read as expanded) are collapsed: every descendant of a collapsed node.
    std::vector<bool> hiddenRows(const std::vector<bool>& collapsed) const;

private:
    std::vector<int> level_;
    std::vector<int> parent_;
    std::vector<int> end_;
    std::vector<int> next_;
    std::vector<int> prev_;
};

} // namespace orv
