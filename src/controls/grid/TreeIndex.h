// Parent links over the rows of a self-referencing result (each record names its parent's id),
// so the tree view can show the grid's column store as a tree without copying it.
//
// Placement rule: a record whose parent id is null is a top-level node; any other record goes
// under the first record with that id, once that record is itself placed. Records whose parent
// is never placed (missing, or part of a cycle) are left out. Children of a node appear in the
// order a placement made in repeated passes over the result would give them: a pass places the
// roots, each later pass places, in result order, every record whose parent is already placed;
// a child met later in the pass than its just-placed parent is placed in that same pass.
//
// Built in one pass with a hash from id to row, plus one walk over the placed records: O(n).
#pragma once

#include <QtGlobal>

#include <limits>
#include <vector>

namespace orv {

class TreeIndex {
public:
    // The parent id of a top-level record (its parent column is null).
    static constexpr qint64 kNoParent = std::numeric_limits<qint64>::min();

    // Builds the links for rows 0..n-1 with record ids `ids` and parent ids `parentIds` (same
    // length; kNoParent for null).
    static TreeIndex build(const std::vector<qint64>& ids, const std::vector<qint64>& parentIds);

    int rowCount() const { return int(parent_.size()); }
    bool isPlaced(int row) const { return depth_[size_t(row)] >= 0; }
    // Row of the parent node, -1 for a top-level node (and for a row that is not placed).
    int parentRow(int row) const { return parent_[size_t(row)]; }
    // Nesting level: 0 for a top-level node, -1 for a row that is not placed.
    int depth(int row) const { return depth_[size_t(row)]; }
    const std::vector<int>& children(int row) const { return children_[size_t(row)]; }
    const std::vector<int>& roots() const { return roots_; }
    // Every placed row, each node before its children, siblings in order: the rows of a fully
    // expanded tree from top to bottom.
    const std::vector<int>& preorder() const { return preorder_; }
    // The ancestors of `row` from its parent up to its top-level node (what must be expanded
    // to show it).
    std::vector<int> ancestors(int row) const;

private:
    std::vector<int> parent_;
    std::vector<int> depth_;
    std::vector<std::vector<int>> children_;
    std::vector<int> roots_;
    std::vector<int> preorder_;
};

} // namespace orv
