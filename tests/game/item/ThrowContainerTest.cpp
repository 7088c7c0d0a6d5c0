// The screen that puts the basket away: the question and its answers, the
// discard request when the container lacks room, and a full key-item box
// that leaves the refused item in the basket.
#include "ItemSelectFixture.h"

#include "game/data/PadConStrID.h"
#include "game/event/Balloon.h"
#include "game/event/BalloonSelect.h"
#include "game/item/ItemSelectWrapper.h"
#include "game/item/ThrowContainer.h"
#include "game/save/AnnihilationNotice.h"

namespace {

using namespace itemselecttest;

class ThrowContainerTest : public ItemSelectTest {
protected:
    void TearDown() override {
        tc.reset();
        itembox::container().setLimitSize(itembox::kContainerSize);
        AnnihilationNotice::clear();
        ItemSelectTest::TearDown();
    }
    void start() {
        tc = std::make_unique<ThrowContainer>(nullptr, nullptr, true, false);
        tc->initialize();
    }
    void step(std::initializer_list<int> buttons = {}) {
        ++framework.updateCount;
        for (int b : buttons) QVInputManager::setForceButton(b, true);
        tc->handleInputs(kFrameTime);
        tc->update(kFrameTime);
        QVInputManager::clearForceButtons();
    }
    // Frames until the mode is reached (or a limit).
    bool runTo(int mode) {
        for (int i = 0; i < 120 && tc->getMode() != mode; ++i) step();
        step();  // the mode's enter runs in the next update
        return tc->getMode() == mode;
    }
    // Answers the open choice on its present line (after it faded in).
    void decideChoice(int line) {
        ASSERT_NE(tc->getChoice(), nullptr);
        for (int i = 0; i < 30 && tc->getChoice()->isFading(); ++i) step();
        tc->getChoice()->setCursor(line);
        step({kSelDecide});
    }
    // Frames until the shown balloon waits, then the decide press that closes it.
    void closeBalloon() {
        for (int i = 0; i < 2 && !tc->getBalloon(); ++i) step();
        ASSERT_NE(tc->getBalloon(), nullptr);
        for (int i = 0; i < 300 && tc->getBalloon() && !tc->getBalloon()->isWaitingInput(); ++i) step();
        balloontest::decidePressed() = true;
        for (int i = 0; i < 60 && tc->getBalloon(); ++i) step();
        balloontest::decidePressed() = false;
    }
    int basketCount() { return itembox::basket().getNum() + itembox::basket().important().getNum(); }

    std::unique_ptr<ThrowContainer> tc;
};

TEST_F(ThrowContainerTest, AnEmptyBasketLeavesAtOnceKeepingTheNotice) {
    AnnihilationNotice::set(0);
    start();
    EXPECT_TRUE(tc->isFinished());
    EXPECT_EQ(tc->getList(), nullptr);
    step();
    EXPECT_TRUE(tc->hasLeft());
    EXPECT_EQ(AnnihilationNotice::get(), 0);
}

TEST_F(ThrowContainerTest, AnsweringNoPutsEverythingAway) {
    stock(itembox::basket(), {{kSelMaterial, 1}, {kSelWeapon, 1}, {kSelKey, 1}});
    start();
    EXPECT_EQ(tc->getEntriesToStore(), 2) << "key items go to the container's own box";
    EXPECT_NE(tc->getPictures(), nullptr) << "the background picture layers";
    EXPECT_TRUE(tc->renderBackground());
    EXPECT_EQ(tc->getMode(), 1);
    ASSERT_TRUE(runTo(2));
    EXPECT_EQ(tc->getChoice()->getCursor(), 1) << "the question starts on no";
    decideChoice(1);
    EXPECT_EQ(tc->getMode(), 5);
    closeBalloon();
    for (int i = 0; i < 10 && !tc->hasLeft(); ++i) step();
    EXPECT_TRUE(tc->hasLeft());
    EXPECT_EQ(basketCount(), 0);
    EXPECT_EQ(itembox::container().getNum(), 2);
    EXPECT_EQ(itembox::container().important().getNum(), 1);
}

TEST_F(ThrowContainerTest, TooLittleRoomAsksForDiscardsFirst) {
    stock(itembox::basket(), {{kSelMaterial, 1}, {kSelWeapon, 1}, {kSelMaterial, 1}});
    itembox::container().setLimitSize(1);
    start();
    ASSERT_TRUE(runTo(2));
    decideChoice(0);  // yes: look at the basket first
    EXPECT_EQ(tc->getMode(), 3);
    step();
    step({kSelCancel});
    step();
    EXPECT_EQ(tc->getMissingRoom(), 2);
    EXPECT_EQ(tc->getMode(), 6) << "the discard request shows over the discard list";
    EXPECT_EQ(tc->getMessage(), "discard \xEF\xBC\x92") << "full-width digits";
    closeBalloon();
    EXPECT_EQ(tc->getMode(), 4);
    ItemSelect& list = tc->getList()->getSelect();
    EXPECT_EQ(list.GetRequestMarkNum(), 2);
    EXPECT_FALSE(list.GetWindow().GetSheet().GetPad().isFlag(2)) << "no cancel while discarding";
    step();  // the list takes input again once the notice has ended
    step({kSelCancel});
    EXPECT_EQ(tc->getMode(), 4);
    step({kSelDecide});
    step();
    step({kSelDecide});
    step();
    EXPECT_TRUE(list.GetDataManager().IsConfirmMode());
    step({kSelDecide});
    EXPECT_EQ(tc->getMode(), 5);
    EXPECT_EQ(basketCount(), 1);
    closeBalloon();
    for (int i = 0; i < 10 && !tc->hasLeft(); ++i) step();
    EXPECT_EQ(basketCount(), 0);
    EXPECT_EQ(itembox::container().getNum(), 1);
}

TEST_F(ThrowContainerTest, AFullKeyItemBoxLeavesTheRefusedItemInTheBasket) {
    ItemBox& keys = itembox::container().important();
    for (int i = 0; i < itembox::kContainerImportantSize; ++i) keys.add(ItemUnit(kSelKey), 1, false);
    stock(itembox::basket(), {{kSelMaterial, 1}, {kSelKey, 1}});
    start();
    ASSERT_TRUE(runTo(2));
    decideChoice(1);
    ASSERT_EQ(tc->getMode(), 5);
    step();
    EXPECT_NE(tc->getMessage().find("line " + std::to_string(ThrowContainer::kOverflowed)), std::string::npos)
        << "the overflow notice is appended";
    closeBalloon();
    for (int i = 0; i < 10 && !tc->hasLeft(); ++i) step();
    EXPECT_TRUE(tc->hasLeft());
    EXPECT_EQ(itembox::basket().getNum(), 0);
    EXPECT_EQ(itembox::basket().important().getNum(), 1) << "the refused key item stays";
    EXPECT_EQ(itembox::container().getNum(), 1);
}

}  // namespace
