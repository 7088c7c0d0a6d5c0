// Scroll bar handle size and position.
#include <gtest/gtest.h>

#include "game/ui/UIScrollBarMath.h"

namespace {

TEST(UIScrollBarMath, HandleFollowsTheSelectedLine) {
    UIScrollState s;
    UIScrollBarMath::setup(s, 1, 0, 100, 10, 4, 8);
    EXPECT_EQ(s.handleSize, 40);
    EXPECT_EQ(s.handlePos, 0);
    struct Case {
        int selected, top, pos;
    };
    // Down to the end, then back up past the top.
    const Case cases[] = {{3, 0, 0}, {4, 1, 10}, {9, 6, 60}, {7, 6, 60}, {2, 2, 20}, {0, 0, 0}};
    for (const Case& c : cases) {
        UIScrollBarMath::updatePosition(s, c.selected);
        EXPECT_EQ(s.topLine, c.top) << c.selected;
        EXPECT_EQ(s.handlePos, c.pos) << c.selected;
    }
}

TEST(UIScrollBarMath, ShortListsAndTheMinimumHandle) {
    UIScrollState s;
    UIScrollBarMath::setup(s, 1, 20, 120, 3, 4, 8);
    EXPECT_EQ(s.handleSize, 100);
    UIScrollBarMath::updatePosition(s, 2);
    EXPECT_EQ(s.handlePos, 20);
    UIScrollBarMath::setupWithFlag(s, 1, 20, 120, 3, 4, 8, true);
    EXPECT_EQ(s.handleSize, 100);
    UIScrollBarMath::setupWithFlag(s, 1, 20, 120, 3, 4, 8, false);
    EXPECT_EQ(s.handleSize, 8);
    // 100 / 1000 * 4 truncates to 0: the minimum stands in.
    UIScrollBarMath::setup(s, 1, 0, 100, 1000, 4, 8);
    EXPECT_EQ(s.handleSize, 8);
}

}  // namespace
