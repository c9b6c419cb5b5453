// The tree shape derived from row levels: navigation, counts, normalisation of impossible
// levels, and which rows a collapsed node hides.
#include "controls/tree/TreeShape.h"

#include <gtest/gtest.h>

using orv::TreeShape;

namespace {

TEST(TreeShape, NavigationFromLevels) {
    //                 row: 0  1  2  3  4  5  6
    const TreeShape s({0, 1, 2, 2, 1, 0, 1});
    const struct {
        int row, parent, first, last, next, prev, direct, all;
    } cases[] = {
        {0, -1, 1, 4, 5, -1, 2, 4},   {1, 0, 2, 3, 4, -1, 2, 2},     {2, 1, -1, -1, 3, -1, 0, 0},
        {3, 1, -1, -1, -1, 2, 0, 0},  {4, 0, -1, -1, -1, 1, 0, 0},   {5, -1, 6, 6, -1, 0, 1, 1},
        {6, 5, -1, -1, -1, -1, 0, 0}, {7, -1, -1, -1, -1, -1, 0, 0}, {-1, -1, -1, -1, -1, -1, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.row);
        EXPECT_EQ(s.parent(c.row), c.parent);
        EXPECT_EQ(s.firstChild(c.row), c.first);
        EXPECT_EQ(s.lastChild(c.row), c.last);
        EXPECT_EQ(s.nextSibling(c.row), c.next);
        EXPECT_EQ(s.prevSibling(c.row), c.prev);
        EXPECT_EQ(s.childCount(c.row, false), c.direct);
        EXPECT_EQ(s.childCount(c.row, true), c.all);
    }
    EXPECT_EQ(s.ancestors(3), (std::vector<int>{1, 0}));
}

// A row more than one level below the row above is read as its child; a first row or a
// negative level as top level. Rows 1 and 3 at the same level under different parents are not
// siblings.
TEST(TreeShape, ImpossibleLevelsAreNormalised) {
    const TreeShape s({2, 3, 0, 1, -4});
    EXPECT_EQ(s.levels(), (std::vector<int>{0, 1, 0, 1, 0}));
    EXPECT_EQ(s.nextSibling(1), -1);
    EXPECT_EQ(s.prevSibling(3), -1);
    EXPECT_EQ(s.nextSibling(2), 4);
}

TEST(TreeShape, CollapsedNodesHideTheirDescendantsOnly) {
    const TreeShape s({0, 1, 2, 1, 0});
    using V = std::vector<bool>;
    EXPECT_EQ(s.hiddenRows({}), (V{false, false, false, false, false}));
    EXPECT_EQ(s.hiddenRows({false, true}), (V{false, false, true, false, false}));
    EXPECT_EQ(s.hiddenRows({true, false}), (V{false, true, true, true, false}));
    // A collapsed leaf hides nothing.
    EXPECT_EQ(s.hiddenRows({false, false, true, false, true}),
              (V{false, false, false, false, false}));
}

} // namespace
