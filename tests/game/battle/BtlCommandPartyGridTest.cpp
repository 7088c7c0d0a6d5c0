// The party target grid: rows by field presence, columns, disabled cells,
// the first cursor cell and wrapping moves over disabled cells.
#include <gtest/gtest.h>

#include "BtlTestChara.h"
#include "game/battle/BtlCommandPartyGrid.h"

namespace {

TEST(BtlCommandPartyGridTest, CellsFollowTheTwoRows) {
    TestChara a(0), b(0), c(0), reserve(0), monster(1);
    for (TestChara* t : {&a, &b, &c, &monster}) t->setFlag(btl::STATE_ON_FIELD, true);
    reserve.setFlag(btl::STATE_ON_FIELD, false);
    BtlCommandPartyGrid grid;
    grid.build({&reserve, &a, &monster, &b, &c});
    EXPECT_EQ(grid.getColumns(), 3);
    EXPECT_EQ(grid.getGridChara(0, 0), &a);
    EXPECT_EQ(grid.getGridChara(0, 2), &c);
    EXPECT_EQ(grid.getGridChara(1, 0), &reserve);
    struct Cell {
        std::int32_t row, column;
        bool enabled;
    };
    for (const Cell k : {Cell{1, 1, false}, Cell{1, 2, false}, Cell{0, 1, true}, Cell{2, 0, false},
                         Cell{0, -1, false}, Cell{0, 3, false}})
        EXPECT_EQ(grid.isCellEnabled(k.row, k.column), k.enabled) << k.row << "," << k.column;

    ASSERT_TRUE(grid.resetCursor());
    EXPECT_EQ(grid.getCursorChara(), &a);
    grid.moveCursor(0, -1);  // wraps to the row's last cell
    EXPECT_EQ(grid.getCursorChara(), &c);
    grid.moveCursor(1, 0);  // (1, 2) is disabled: stays
    EXPECT_EQ(grid.getCursorChara(), &c);
    grid.moveCursor(0, 1);
    grid.moveCursor(1, 0);
    EXPECT_EQ(grid.getCursorChara(), &reserve);
}

TEST(BtlCommandPartyGridTest, ARowOfReservesStartsTheCursorInRowOneAndAnEmptyGridAsserts) {
    TestChara reserve(0);
    reserve.setFlag(btl::STATE_ON_FIELD, false);
    BtlCommandPartyGrid grid;
    grid.build({&reserve});
    ASSERT_TRUE(grid.resetCursor());
    EXPECT_EQ(grid.getCursorRow(), 1);

    DiagCapture diag;
    TestChara monster(1);
    grid.build({&monster});
    EXPECT_TRUE(grid.empty());
    EXPECT_FALSE(grid.resetCursor());
    EXPECT_EQ(grid.getCursorRow(), 0);
    EXPECT_EQ(grid.getCursorChara(), nullptr);
    EXPECT_TRUE(diag.contains("BtlCommandMgr::setPartySelectPadCon"));
}

}  // namespace
