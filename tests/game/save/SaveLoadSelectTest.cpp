// The slot-select controllers: the list's phases, its pad's decision and the
// selected id; the window's open and close phases.
#include <gtest/gtest.h>

#include "framework/input/QVInputManager.h"
#include "game/data/PadConStrID.h"
#include "game/save/SaveLoadSelect.h"

namespace {

TEST(SaveLoadSelectTest, TheListClosesAfterTheDecisionValueOne) {
    brisal::QVInputManager::initialize();
    brisal::QVInputManager::setCircleDecide(true);
    SaveLoadSelectList list;
    list.initialize();
    EXPECT_EQ(list.selected(), SaveLoadSelectList::kNone) << "an empty list";
    list.setItems({30, 31, 32});
    list.update(0.1f);
    EXPECT_TRUE(list.isShown());
    list.update(0.1f);
    list.update(0.1f);
    EXPECT_TRUE(list.isShownOnce());
    EXPECT_EQ(list.getMode(), 2);
    EXPECT_EQ(list.selected(), 30u);

    list.getPad()->setCursor(0, 2);
    list.getPad()->setEnableStrID(0, 1, PadConStrID::kNoStrID);
    list.getPad()->requestMouseDecide();
    EXPECT_EQ(list.decide(0.1f), 0) << "a decision other than 1 is kept but does not close";
    EXPECT_EQ(list.getResult(), 0);
    EXPECT_FALSE(list.isDecided());
    EXPECT_EQ(list.selected(), 32u);

    brisal::QVInputManager::setForceButton(brisal::QVInputManager::convertDecideCancel(18), true);
    EXPECT_EQ(list.decide(0.1f), 1);
    brisal::QVInputManager::clearForceButtons();
    EXPECT_TRUE(list.isDecided());
    EXPECT_EQ(list.decide(0.1f), 0) << "the pad is not asked again";
    list.update(0.1f);
    EXPECT_FALSE(list.isShown());
    list.update(0.1f);
    list.update(0.1f);
    EXPECT_TRUE(list.isFinished());
    brisal::QVInputManager::terminate();
}

TEST(SaveLoadSelectTest, TheWindowOpensAndCloses) {
    SaveLoadSelectWin win;
    win.initialize();
    win.update(0.1f);
    EXPECT_TRUE(win.isOpen());
    win.update(0.1f);
    win.update(0.1f);
    EXPECT_EQ(win.getMode(), 2);
    win.close();
    win.update(0.1f);
    EXPECT_FALSE(win.isOpen());
    win.update(0.1f);
    win.update(0.1f);
    EXPECT_TRUE(win.isFinished());
    win.open();
    EXPECT_EQ(win.getMode(), 0);
}

}  // namespace
