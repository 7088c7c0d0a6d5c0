// The chapter message of the slot information and the version text of the
// mismatch notice.
#include <gtest/gtest.h>

#include <string>

#include "game/save/SaveLoadMisc.h"
#include "game/save/UserDataEvent.h"

namespace {

TEST(SaveLoadMisc, ChapterMessageOnlyForProgressThree) {
    const std::pair<std::uint32_t, std::uint32_t> cases[] = {
        {0, 0xFFFFFFFFu}, {2, 0xFFFFFFFFu}, {3, 0x440029u}, {4, 0xFFFFFFFFu}, {0xFFFFFFFFu, 0xFFFFFFFFu}};
    for (auto [progress, id] : cases) {
        UserDataEvent::setEventFlag(1, progress);
        EXPECT_EQ(SaveLoadMisc::GetChapterMessageStrID(), id) << progress;
    }
    UserDataEvent::clear();
}

TEST(SaveLoadMisc, VersionTextFillsOnlyIntegerConversions) {
    const struct {
        const char* format;
        const char* text;
    } cases[] = {
        {"Ver.%d.%02d", "Ver.1.05"},
        {"%d%%", "1%"},
        {"%s %n %d", "%s %n 1"},         // other conversions stay text and read nothing
        {"%d %d %d", "1 5 %d"},          // only two numbers exist
        {"%999999999d", "%999999999d"},  // no width that could run away
        {"plain", "plain"},
        {"", ""},
    };
    for (const auto& c : cases) {
        std::string out;
        SaveLoadMisc::formatVersionText(c.format, 1, 5, out);
        EXPECT_EQ(out, c.text) << c.format;
    }
}

}  // namespace

// ---- Scene change and takeover ------------------------------------------

#include "../item/ItemTestFixture.h"
#include "game/chara/Party.h"
#include "game/item/ItemBox.h"
#include "game/save/UserDataContent.h"
#include "game/save/UserDataDate.h"
#include "game/save/UserDataManager.h"
#include "game/save/UserDataMoney.h"
#include "game/save/UserDataShop.h"
#include "platform/Clock.h"

namespace {

class SceneChangeTest : public itemtest::ItemTest {
protected:
    static constexpr int kStone = 12;
    void SetUp() override {
        ItemTest::SetUp();
        tables.table[ItemXml::kSlotItemData][kStone] = {{"kindTag", "ITEM_KIND_MATERIAL"}, {"price", "10"}};
        ASSERT_TRUE(load());
        platform::installClock(&clock);
        UserDataManager::initialize(true);
        UserDataParty::reset();
    }
    void TearDown() override {
        UserDataManager::initialize(true);
        UserDataParty::reset();
        platform::installClock(nullptr);
        ItemTest::TearDown();
    }
    platform::ManualClock clock;
};

TEST_F(SceneChangeTest, ProgressChoosesTheSceneAndAMapZeroSaveStartsAtItsStart) {
    struct Case {
        const char* name;
        std::int32_t progress;
        std::uint32_t mode;
        std::int32_t entryKind;
        std::int32_t progressAfter;
    };
    const Case cases[] = {
        {"in the story", 2, SaveLoadMisc::kModeField, 0, 2},
        {"state selector", 3, SaveLoadMisc::kModeGameStateSelect, -1, 3},
        {"takeover", 4, SaveLoadMisc::kModeField, 3, 1},
        {"after the ending", 5, SaveLoadMisc::kModeField, 0, 2},
        {"unknown value", 9, SaveLoadMisc::kModeField, -1, 9},
    };
    for (const Case& c : cases) {
        UserDataManager::initialize(true);
        UserDataGlobal::setPosition({7, 90.0f, 1.0f, 2.0f, 3.0f, -1, -1});
        UserDataEvent::setEventFlag(1, c.progress);
        UserDataEvent::setExecFlag(230, 1);
        const SaveLoadMisc::SceneChoice s = SaveLoadMisc::ChangeScene(nullptr);
        EXPECT_EQ(s.modeType, c.mode) << c.name;
        EXPECT_EQ(s.fieldEntryKind, c.entryKind) << c.name;
        EXPECT_EQ(UserDataEvent::getEventFlag(1), c.progressAfter) << c.name;
        if (c.progress == 2) {
            EXPECT_EQ(s.fieldMap, 7) << c.name;
            EXPECT_EQ(s.position[2], 3.0f) << c.name;
        }
        if (c.progress == 4) {
            EXPECT_EQ(s.fieldMap, 0) << c.name;
        }
        EXPECT_EQ(UserDataEvent::getExecFlag(230), c.progress == 5 ? 0 : c.progress == 4 ? 0 : 1) << c.name;
    }

    UserDataManager::initialize(true);
    UserDataGlobal::setPosition({0, 90.0f, 1.0f, 2.0f, 3.0f, -1, -1});
    UserDataEvent::setEventFlag(1, 1);
    const SaveLoadMisc::SceneChoice s = SaveLoadMisc::ChangeScene(nullptr);
    EXPECT_EQ(s.fieldMap, 0);
    EXPECT_EQ(s.yaw, 0.0f);
    EXPECT_FLOAT_EQ(s.position[0], 43.067f);
    EXPECT_FLOAT_EQ(s.position[2], 51.538f);
}

TEST_F(SceneChangeTest, TakeoverKeepsMoneyShopDevelopmentAndEquipment) {
    UserDataMoney::setMoney(5000);
    UserDataMoney::setGoldCoin(12);
    UserDataShop::getDevelopCategoryData(4)->level = 33;
    UserDataShop::setDevelopFixRewardFlag(100, true);
    UserDataTime::setPlaySeconds(7200);
    UserDataEvent::setExecFlag(50, 1);
    for (std::int32_t slot : {1, 2}) {
        Party& m = *UserDataParty::getParty(slot);
        for (int k = 0; k < Party::kEquipCount; ++k) m.equip[k] = ItemUnit(kStone);
    }
    UserDataParty::setJoined(1, true);  // present; slot 2 never was

    SaveLoadMisc::TakeOverSaveData();
    EXPECT_EQ(UserDataMoney::getMoney(), 5000);
    EXPECT_EQ(UserDataMoney::getGoldCoin(), 12);
    EXPECT_EQ(UserDataShop::getDevelopCategoryData(4)->level, 33);
    EXPECT_TRUE(UserDataShop::getDevelopFixRewardFlag(100));
    EXPECT_EQ(UserDataTime::getPlayTime(), 7200u) << "the play clock keeps running";
    EXPECT_EQ(UserDataEvent::getExecFlag(50), 0) << "the story starts again";
    EXPECT_EQ(UserDataParty::getParty(1)->equip[3].getItemTag(), kStone) << "slots 0..3 stay equipped";
    EXPECT_EQ(itembox::container().getItemNum(kStone), 4) << "slots 4..7 of the present member go to the container";
}

}  // namespace
