// The delivery screen: which units a request lists, the select-confirm-
// deliver path with its follow-up event, declining, and nothing to deliver.
#include "ItemSelectFixture.h"

#include "game/data/system/DeliveryXml.h"
#include "game/event/Balloon.h"
#include "game/event/BalloonSelect.h"
#include "game/item/GameModeDelivery.h"
#include "game/ui/Caption.h"
#include "game/ui/Ipu.h"
#include "game/item/ItemSelectWrapper.h"

namespace {

using namespace itemselecttest;

std::vector<std::int32_t>& deliveryEvents() {
    static std::vector<std::int32_t> events;
    return events;
}

class GameModeDeliveryTest : public ItemSelectTest {
protected:
    void SetUp() override {
        ItemSelectTest::SetUp();
        deliveryEvents().clear();
        services_.startFieldEvent = [](std::int32_t n) {
            deliveryEvents().push_back(n);
            return true;
        };
        GameModeDelivery::setServices(&services_);
        DeliveryXml::getInstance()->records = {{kSelMaterial, -1, 1, 0, 999, 100},
                                               {kSelMaterial, -1, 1, 0, 999, 2079},
                                               {999, 11, 2, 30, 60, -1},
                                               {999, 45, 1, 0, 999, -1}};
    }
    void TearDown() override {
        mode.reset();
        GameModeDelivery::setServices(nullptr);
        DeliveryXml::deleteInstance();
        ItemSelectTest::TearDown();
    }
    void start(std::uint32_t request) {
        mode = std::make_unique<GameModeDelivery>(nullptr, nullptr, request, 0);
        mode->initialize();
        step();
    }
    void step(std::initializer_list<int> buttons = {}) {
        ++framework.updateCount;
        for (int b : buttons) QVInputManager::setForceButton(b, true);
        mode->handleInputs(kFrameTime);
        mode->update(kFrameTime);
        QVInputManager::clearForceButtons();
    }
    // Decides the first cell, then accepts the list's confirmation.
    void selectFirst() {
        step({kSelDecide});
        step();
        step({kSelDecide});
        step();
    }
    void answer(int line) {
        ASSERT_NE(mode->getChoice(), nullptr);
        for (int i = 0; i < 30 && mode->getChoice()->isFading(); ++i) step();
        mode->getChoice()->setCursor(line);
        step({kSelDecide});
        step();
    }
    static void stockQuality(ItemBox& box, int tag, int quality) {
        ItemUnit u(tag);
        u.setQuality(quality, true);
        box.add(u, 1, false);
    }

    GameModeDelivery::Services services_;
    std::unique_ptr<GameModeDelivery> mode;
};

TEST_F(GameModeDeliveryTest, ACategoryRequestListsItsQualityRangeFromBothBoxes) {
    for (int q : {20, 40, 60, 70}) stockQuality(itembox::container(), kSelPowder, q);
    stockQuality(itembox::container(), kSelMaterial, 50);
    stockQuality(itembox::container(), kSelKey, 50);
    GameModeDelivery m(nullptr, nullptr, 2, 0);
    std::vector<ItemBoxUnit> out;
    m.listupSiftItemBoxUnit(out);
    std::vector<std::pair<int, int>> got;
    for (const ItemBoxUnit& e : out) got.push_back({e.unit->getItemTag(), e.unit->getQuality()});
    EXPECT_EQ(got, (std::vector<std::pair<int, int>>{{kSelKey, 50}, {kSelPowder, 40}, {kSelPowder, 60}}));

    capture.clear();
    GameModeDelivery bad(nullptr, nullptr, 3, 0);
    out.clear();
    bad.listupSiftItemBoxUnit(out);
    EXPECT_TRUE(out.empty());
    EXPECT_NE(capture.text().find("GameModeDelivery::listupSiftItemBoxUnit"), std::string::npos);
}

TEST_F(GameModeDeliveryTest, SelectingAndAnsweringYesDeliversAndStartsTheEvent) {
    stock(itembox::container(), {{kSelMaterial, 1}, {kSelMaterial, 1}});
    start(0);
    EXPECT_EQ(mode->getMode(), 0);
    EXPECT_TRUE(mode->getList()->getSelect().IsWindowOpen());
    selectFirst();
    EXPECT_EQ(mode->getMode(), 5);
    EXPECT_EQ(mode->getMessageShown(), GameModeDelivery::kMessageConfirm);
    EXPECT_EQ(mode->getChoice()->getCursor(), 1) << "the choice starts on no";
    answer(0);
    EXPECT_TRUE(mode->isDelivered());
    for (int i = 0; i < 5 && !mode->isFinished(); ++i) step();
    EXPECT_TRUE(mode->isFinished());
    EXPECT_EQ(deliveryEvents(), (std::vector<std::int32_t>{100}));
    EXPECT_EQ(itembox::container().getNum(), 1);
}

TEST_F(GameModeDeliveryTest, DecliningReturnsToTheSelectionAndEventsFrom2079AreNotStarted) {
    stock(itembox::container(), {{kSelMaterial, 1}, {kSelMaterial, 1}});
    start(1);
    selectFirst();
    answer(1);
    EXPECT_FALSE(mode->isDelivered());
    EXPECT_EQ(mode->getMode(), 0);
    EXPECT_EQ(mode->getList()->getSelect().GetDataManager().GetMarkedCount(true), 1) << "the selection stays";
    step({kSelDecide});  // the list still confirms: deciding asks again
    step();
    EXPECT_EQ(mode->getMode(), 5);
    answer(0);
    for (int i = 0; i < 5 && !mode->isFinished(); ++i) step();
    EXPECT_TRUE(mode->isFinished());
    EXPECT_TRUE(deliveryEvents().empty());
}

TEST_F(GameModeDeliveryTest, NothingToDeliverShowsTheMessage) {
    start(0);
    EXPECT_EQ(mode->getMode(), 3);
    EXPECT_EQ(mode->getMessageShown(), GameModeDelivery::kMessageNothing);
    start(GameModeDelivery::kSeedRequest);
    EXPECT_EQ(mode->getMessageShown(), GameModeDelivery::kMessageNoSeed);
}

TEST_F(GameModeDeliveryTest, SeedPlantingHasItsCaptionAndAModeWithoutOwnerItsOwnPicture) {
    start(0);
    EXPECT_EQ(mode->getCaption(), nullptr) << "only the seed request has a caption";
    ASSERT_NE(mode->getPictures(), nullptr);
    EXPECT_EQ(mode->getPictures()->getLayerOrder(), GameModeDelivery::kPictureOrder);
    if (Ipu* layer = mode->getPictures()->getNewestLayer()) EXPECT_EQ(layer->getOrder(), 34);
    start(GameModeDelivery::kSeedRequest);
    ASSERT_NE(mode->getCaption(), nullptr);
    EXPECT_TRUE(mode->getCaption()->isOpen());
    mode->render();
    // With an owner the owner draws the background: no pictures of its own.
    GameModeDelivery owned(nullptr, mode.get(), 0, 0);
    EXPECT_EQ(owned.getPictures(), nullptr);
}

}  // namespace
