#include "controls/grid/TreeIndex.h"

#include <gtest/gtest.h>

using orv::TreeIndex;
constexpr qint64 kRoot = TreeIndex::kNoParent;

// Rows in result order: ids and parent ids. The expected preorder follows the repeated-pass
// placement: a child met before its parent in the result is placed one pass later, so it comes
// after the siblings placed in the parent's own pass.
TEST(TreeIndex, PlacesChildrenInPassOrder) {
    //            row:  0      1  2  3      4  5
    const std::vector<qint64> ids = {10, 20, 30, 40, 50, 60};
    const std::vector<qint64> parents = {kRoot, 40, 10, kRoot, 30, 30};
    // Pass 1: 10, 40. Pass 2: 20 (under 40), 30 (under 10), 50 and 60 (under 30, same pass
    // because 30 was placed earlier in that pass).
    const TreeIndex t = TreeIndex::build(ids, parents);
    EXPECT_EQ(t.roots(), (std::vector<int>{0, 3}));
    EXPECT_EQ(t.preorder(), (std::vector<int>{0, 2, 4, 5, 3, 1}));
    EXPECT_EQ(t.parentRow(4), 2);
    EXPECT_EQ(t.depth(4), 2);
    EXPECT_EQ(t.ancestors(5), (std::vector<int>{2, 0}));
}

TEST(TreeIndex, ChildBeforeItsNonRootParentComesAfterLaterSiblings) {
    // 2 (id 3, parent 2) comes before its parent row 3 (id 2), which is placed in pass 2;
    // row 4 (id 4, parent 2) comes after it and joins in pass 2, row 2 only in pass 3.
    const std::vector<qint64> ids = {1, 9, 3, 2, 4};
    const std::vector<qint64> parents = {kRoot, kRoot, 2, 1, 2};
    const TreeIndex t = TreeIndex::build(ids, parents);
    EXPECT_EQ(t.children(3), (std::vector<int>{4, 2}));
    EXPECT_EQ(t.preorder(), (std::vector<int>{0, 3, 4, 2, 1}));
}

TEST(TreeIndex, MissingParentsAndCyclesAreLeftOut) {
    const std::vector<qint64> ids = {1, 2, 3, 4, 5, 6};
    // 2 has a parent that does not exist; 3 and 4 point at each other; 5 points at itself;
    // 6 hangs under the missing-parent record 2.
    const std::vector<qint64> parents = {kRoot, 99, 4, 3, 5, 2};
    const TreeIndex t = TreeIndex::build(ids, parents);
    EXPECT_EQ(t.preorder(), (std::vector<int>{0}));
    for (int r = 1; r < 6; ++r) {
        EXPECT_FALSE(t.isPlaced(r)) << r;
        EXPECT_EQ(t.parentRow(r), -1) << r;
    }
}

TEST(TreeIndex, DuplicateIdsAttachChildrenToTheFirstRow) {
    const std::vector<qint64> ids = {1, 1, 2};
    const std::vector<qint64> parents = {kRoot, kRoot, 1};
    const TreeIndex t = TreeIndex::build(ids, parents);
    EXPECT_EQ(t.parentRow(2), 0);
    EXPECT_TRUE(t.children(1).empty());
}

TEST(TreeIndex, DeepChainNeedsNoRecursion) {
    const int n = 200000;
    std::vector<qint64> ids(n), parents(n);
    for (int i = 0; i < n; ++i) {
        ids[size_t(i)] = i + 1;
        parents[size_t(i)] = i == 0 ? kRoot : i;
    }
    const TreeIndex t = TreeIndex::build(ids, parents);
    ASSERT_EQ(t.preorder().size(), size_t(n));
    EXPECT_EQ(t.depth(n - 1), n - 1);
}
