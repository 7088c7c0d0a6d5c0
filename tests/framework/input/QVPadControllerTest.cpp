#include <gtest/gtest.h>

#include <string>

#include "framework/input/QVPadController.h"
#include "framework/input/QVPadControllerNo.h"
#include "platform/DebugOutput.h"

using brisal::QVPadController;
using brisal::QVPadControllerNo;

TEST(QVPadController, ConstructionSizesTheGridAndLabelsTheMovingAxes) {
    QVPadController grid(3, 4, "move");
    EXPECT_EQ(grid.getColumns(), 3);
    EXPECT_EQ(grid.getRows(), 4);
    for (int f : {0, 18, 19, 20, 21, 32, 33, 34, 35, 10, 11}) EXPECT_TRUE(grid.isFlag(f)) << f;
    EXPECT_FALSE(grid.isFlag(1));
    EXPECT_STREQ(grid.getFlagLabel(10), "move");
    EXPECT_STREQ(grid.getFlagLabel(11), "move");
    EXPECT_FALSE(grid.isNoLabel(2));
    EXPECT_TRUE(grid.isNoLabel(0));
    EXPECT_TRUE(grid.isSelectable(2, 3));
    EXPECT_TRUE(grid.hasEnabledCell());

    QVPadController list(5, "list");  // one column
    EXPECT_EQ(list.getColumns(), 1);
    EXPECT_TRUE(list.isFlag(10));
    EXPECT_FALSE(list.isFlag(11));
    EXPECT_STREQ(list.getFlagLabel(11), "");

    // Re-sizing to one row clears the vertical flag; kept labels stay.
    grid.setup(2, 1, "other", true);
    EXPECT_FALSE(grid.isFlag(10));
    EXPECT_TRUE(grid.isFlag(11));
    EXPECT_STREQ(grid.getFlagLabel(11), "move");

    QVPadController empty;
    EXPECT_FALSE(empty.hasCells());
    EXPECT_FALSE(empty.hasEnabledCell());
    EXPECT_FALSE(empty.isSelectable(0, 0));
}

TEST(QVPadController, FlagsFileTheirLabelsInTheSharedSlots) {
    const struct {
        int flag;
        int slot;
    } table[] = {{1, 0},  {2, 1},  {10, 2}, {11, 3}, {12, 3},  {14, 3}, {17, 4},
                 {15, 5}, {16, 5}, {31, 6}, {0, -1}, {13, -1}, {39, -1}};
    for (const auto& row : table) EXPECT_EQ(QVPadController::getLabelSlot(row.flag), row.slot) << row.flag;

    QVPadController pad(1, 1, "");
    pad.setFlag(12, true, "shoulder", false);
    EXPECT_STREQ(pad.getFlagLabel(14), "shoulder");
    pad.setFlag(14, true, "ignored", true);
    EXPECT_STREQ(pad.getFlagLabel(11), "shoulder");
    // Clearing a flag leaves its label.
    pad.setFlag(12, false, "gone", false);
    EXPECT_FALSE(pad.isFlag(12));
    EXPECT_STREQ(pad.getFlagLabel(12), "shoulder");
    // Its own label may be passed back in.
    pad.setFlag(12, true, pad.getFlagLabel(12), false);
    EXPECT_STREQ(pad.getFlagLabel(12), "shoulder");
    pad.setFlagLabel(1, "decide", false);
    EXPECT_FALSE(pad.isFlag(1));
    EXPECT_STREQ(pad.getFlagLabel(1), "decide");
    pad.setFlagLabel(1, "kept", true);
    EXPECT_STREQ(pad.getFlagLabel(1), "decide");

    platform::DebugCapture log;
    pad.setFlag(40, true, "", false);
    EXPECT_FALSE(pad.isFlag(40));
    EXPECT_NE(log.text().find("SUPER ASSERTION -> "), std::string::npos);

    pad.reset();
    EXPECT_STREQ(pad.getFlagLabel(12), "");
    EXPECT_TRUE(pad.isNoLabel(3));
    EXPECT_FALSE(pad.isFlag(12));
}

TEST(QVPadController, CellsAndScroll) {
    platform::DebugCapture log;
    QVPadController pad(2, 3, "");
    pad.setCursor(1, 2);
    pad.disableCell(1, 2);  // the cursor moves on in reading order, wrapping
    EXPECT_EQ(pad.getCursorX(), 0);
    EXPECT_EQ(pad.getCursorY(), 0);
    EXPECT_FALSE(pad.isSelectable(1, 2));
    pad.enableCell(1, 2);
    EXPECT_TRUE(pad.isSelectable(1, 2));
    EXPECT_EQ(pad.getMapIdx(1, 2), 5);

    EXPECT_EQ(pad.getMapIdx(2, 0), -1);
    EXPECT_FALSE(pad.isSelectable(2, 0));
    EXPECT_NE(log.text().find("maperr"), std::string::npos);
    EXPECT_NE(log.text().find("brisal::QVPadController::getMapIdx"), std::string::npos);

    QVPadController tall(1, 10, "");
    tall.setVisibleRows(5);
    tall.setFlag(30, true, "", false);
    tall.setCursor(0, 7);
    EXPECT_EQ(tall.getScrollTop(), 5);
    tall.setFlag(30, false, "", false);
    tall.setCursor(0, 9);
    EXPECT_EQ(tall.getScrollTop(), 5);
    tall.setCursor(0, 2);
    EXPECT_EQ(tall.getScrollTop(), 2);
    tall.setCursor(0, 40);
    EXPECT_EQ(tall.getCursorY(), 9);
}

TEST(QVPadController, SoundHashesFallBackToTheClassDefaults) {
    platform::DebugCapture log;
    QVPadController pad(1, 1, "");
    QVPadController::setDefaultSeHashTable(2, 0x1234);
    EXPECT_EQ(pad.getSeHash(2), 0x1234u);
    pad.setSeHashTable(2, 0x99);
    EXPECT_EQ(pad.getSeHash(2), 0x99u);
    EXPECT_EQ(pad.getSeHashTable(2), 0x99u);
    pad.setSeHashTable(4, 1);
    EXPECT_NE(log.text().find("ex_se_tag_err"), std::string::npos);
    EXPECT_EQ(QVPadController::getDefaultSeHashTable(-1), 0u);
    QVPadController::setDefaultSeHashTable(2, 0);
}

TEST(QVPadControllerNo, RangeRoundsToWholeStepsAndMovesWithLeftAndRight) {
    QVPadControllerNo no(2.6f, 0.0f, 5.0f, 0.5f, "amount", false);
    EXPECT_EQ(no.getNoIndex(), 5);
    EXPECT_FLOAT_EQ(no.getNoValue(), 2.5f);
    EXPECT_EQ(no.getNoMaxIndex(), 10);
    EXPECT_TRUE(no.isFlag(11));
    EXPECT_FALSE(no.isFlag(10));
    EXPECT_FALSE(no.isFlag(18));
    EXPECT_STREQ(no.getFlagLabel(11), "amount");

    no.setNoValue(2.6f);  // truncation
    EXPECT_EQ(no.getNoIndex(), 5);
    no.setNoValue(9.0f);
    EXPECT_EQ(no.getNoIndex(), 10);
    no.setNoMax(3.9f);
    EXPECT_EQ(no.getNoMaxIndex(), 7);
    EXPECT_EQ(no.getNoIndex(), 7);
    EXPECT_FLOAT_EQ(no.getNoValue(), 3.5f);

    platform::DebugCapture log;
    QVPadControllerNo zero(1, 0, 1, 0, "", false);
    EXPECT_NE(log.text().find("brisal::QVPadControllerNo::setNoMinMax"), std::string::npos);
    // A zero step leaves an empty range: nothing moves and no value turns NaN.
    EXPECT_EQ(zero.getNoMinIndex(), zero.getNoMaxIndex());
    EXPECT_FALSE(zero.changeNo(1, true));
    zero.setNoValue(5.0f);
    zero.setNoMax(9.0f);
    EXPECT_FLOAT_EQ(zero.getNoValue(), 0.0f);
    EXPECT_FLOAT_EQ(zero.getNoMax(), 0.0f);
}

TEST(QVPadControllerNo, ChangeNoStepsWrapsAndJumpsToMultiplesAfterLongHolds) {
    QVPadControllerNo no(0, 0, 99, 1, "", false);
    EXPECT_FALSE(no.changeNo(0, false));
    EXPECT_FALSE(no.changeNo(-1, false));
    EXPECT_TRUE(no.changeNo(-1, true));
    EXPECT_EQ(no.getNoIndex(), 99);
    EXPECT_TRUE(no.changeNo(1, true));
    EXPECT_EQ(no.getNoIndex(), 0);

    no.setNoValue(23);
    no.setRepeatCount(10);  // the tenfold step
    EXPECT_TRUE(no.changeNo(1, false));
    EXPECT_EQ(no.getNoIndex(), 30);
    no.setNoValue(23);
    EXPECT_TRUE(no.changeNo(-1, false));
    EXPECT_EQ(no.getNoIndex(), 20);
    no.setNoValue(95);
    EXPECT_TRUE(no.changeNo(1, false));
    EXPECT_EQ(no.getNoIndex(), 99);
    EXPECT_FALSE(no.changeNo(1, false));
    no.setFastRepeat(false);
    no.setNoValue(95);
    EXPECT_TRUE(no.changeNo(1, false));
    EXPECT_EQ(no.getNoIndex(), 96);

    QVPadControllerNo fixed(3, 3, 3, 1, "", false);
    EXPECT_FALSE(fixed.changeNo(1, true));
    EXPECT_EQ(fixed.getNoIndex(), 3);
}
