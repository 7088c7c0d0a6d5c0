// The info, bonus, record, ruin and synthesis blocks: their round trips,
// older and damaged fields, and the rules of their accessors.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <iterator>
#include <string>
#include <vector>

#include "game/app/costume/CostumeUtility.h"
#include "game/housing/HousingDataManager.h"
#include "game/item/ItemUnit.h"
#include "game/item/ItemXml.h"
#include "game/save/UserDataBonus.h"
#include "game/save/UserDataCollectData.h"
#include "game/save/UserDataCostume.h"
#include "game/save/UserDataEvent.h"
#include "game/save/UserDataExploreEquip.h"
#include "game/save/UserDataInfo.h"
#include "game/save/UserDataLambRoast.h"
#include "game/save/UserDataLibrary.h"
#include "game/save/UserDataMixLv.h"
#include "game/save/UserDataMixRecipe.h"
#include "game/save/UserDataRecord.h"
#include "game/save/UserDataRuin.h"
#include "game/save/UserDataSecretBase.h"
#include "support/SaveImageWriter.h"
#include "support/UserDataEntry.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// A chunk of the block's name written field by field.
SaveImageWriter chunkWriter() { return SaveImageWriter(0, false); }

class UserDataBlocksTest : public ::testing::Test {
protected:
    void SetUp() override { resetAll(); }
    void TearDown() override {
        resetAll();
        UserDataInfo::setRunningVersionText("1.00");
        ItemXml::deleteInstance();
    }
    static void resetAll() {
        UserDataInfo::initialize();
        UserDataBonus::initialize();
        UserDataRecord::initialize();
        UserDataRuin::initialize();
        UserDataMixLv::setMaxLv();
        UserDataMixRecipe::initialize();
        UserDataCollectData::initialize();
        UserDataLibrary::initialize();
        UserDataLibrary::setPageEvents({});
        UserDataExploreEquip::initialize();
        UserDataLambRoast::initialize();
        UserDataSecretBase::initialize();
        CostumeUtility::setPastAppData(false);
        UserDataCostume::initialize();
        Housing::DataManager::getInstance()->clear();
        UserDataEvent::clear();
    }
};

TEST_F(UserDataBlocksTest, InfoComparesVersionsAsPairs) {
    struct Case {
        const char* running;
        std::int32_t savedMajor, savedMinor;
        bool loads;
    };
    const Case cases[] = {
        {"1.10", 1, 5, true},  {"2.00", 1, 5, true},  // a newer major loads whatever the minor
        {"1.05", 1, 5, true},  {"1.04", 1, 5, false},
        {"1.99", 2, 0, false}, {"1.00", -1, -1, true},  // a save that knew no version
        {"", 1, 0, false},     {"x.y", 1, 0, false},    // no running version
    };
    for (const Case& c : cases) {
        UserDataInfo::setVersion(c.savedMajor, c.savedMinor);
        const Bytes chunk = saveBlockEntry<UserDataInfo>();
        UserDataInfo::setVersion(7, 7);
        UserDataInfo::setRunningVersionText(c.running);
        EXPECT_EQ(loadBlockEntry<UserDataInfo>(chunk), c.loads)
            << c.running << " " << c.savedMajor << "." << c.savedMinor;
        EXPECT_EQ(UserDataInfo::getMajor(), c.savedMajor);
        EXPECT_EQ(UserDataInfo::getMinor(), c.savedMinor);
    }
    UserDataInfo::setRunningVersionText("2.03");
    UserDataInfo::Update();
    EXPECT_EQ(UserDataInfo::getMajor(), 2);
    EXPECT_EQ(UserDataInfo::getMinor(), 3);

    // "app_ver" is a plain field of two 32-bit numbers, big-endian.
    const std::int32_t version[2] = {1, 5};
    const Bytes golden = chunkWriter().begin("info").plain("app_ver", version, 8, 4).end().bytes();
    UserDataInfo::setVersion(1, 5);
    EXPECT_EQ(saveBlockEntry<UserDataInfo>(), golden);
}

TEST_F(UserDataBlocksTest, BonusAndRecordRoundTripAndClamp) {
    UserDataBonus::addValue(3, 2);
    UserDataBonus::addValue(127, 9);
    UserDataBonus::addValue(128, 1);  // ignored
    UserDataBonus::setBattleExp(70);
    UserDataBonus::addMixExp(5);
    UserDataRecord::addItemGetCount(907, 20000);
    UserDataRecord::setItemUseCount(5, 3);
    UserDataRecord::addItemUseCount(5, -5);
    UserDataRecord::addRecipeMixCount(425, 4);
    UserDataRecord::addMonsterKillCount(140, 4);  // ignored
    UserDataRecord::setTrophyUnlock(48, true);
    UserDataRecord::setTrophyUnlock(49, true);  // ignored
    const Bytes bonus = saveBlockEntry<UserDataBonus>();
    const Bytes record = saveBlockEntry<UserDataRecord>();
    resetAll();
    ASSERT_TRUE(loadBlockEntry<UserDataBonus>(bonus));
    ASSERT_TRUE(loadBlockEntry<UserDataRecord>(record));
    EXPECT_EQ(UserDataBonus::getValue(3), 2u);
    EXPECT_EQ(UserDataBonus::getValue(127), 9u);
    EXPECT_EQ(UserDataBonus::getValue(128), 0u);
    EXPECT_EQ(UserDataBonus::getBattleExp(), 70u);
    EXPECT_EQ(UserDataBonus::getMixExp(), 5u);
    EXPECT_EQ(UserDataRecord::getItemGetCount(907), 9999);
    EXPECT_EQ(UserDataRecord::getItemUseCount(5), 0);
    EXPECT_EQ(UserDataRecord::getRecipeMixCount(425), 4);
    EXPECT_EQ(UserDataRecord::getMonsterKillCount(140), 0);
    EXPECT_TRUE(UserDataRecord::isTrophyUnlock(48));
    EXPECT_FALSE(UserDataRecord::isTrophyUnlock(47));

    // A record without the unlock group loads no unlock bits; a short bonus
    // table leaves the later entries at zero.
    const std::uint32_t version = 1;
    const std::uint32_t values[2] = {4, 5};
    UserDataRecord::initialize();  // the binder resets every block before a load
    ASSERT_TRUE(loadBlockEntry<UserDataRecord>(
        chunkWriter().begin("record").sized("version", &version, 4, 4).end().bytes()));
    EXPECT_FALSE(UserDataRecord::isTrophyUnlock(48));
    ASSERT_TRUE(loadBlockEntry<UserDataBonus>(
        chunkWriter().begin("bonus").sized("value", values, 8, 4).end().bytes()));
    EXPECT_EQ(UserDataBonus::getValue(1), 5u);
    EXPECT_EQ(UserDataBonus::getValue(3), 0u);
    EXPECT_EQ(UserDataBonus::getBattleExp(), 0u);
}

TEST_F(UserDataBlocksTest, RuinRoundTripAndFirstFormat) {
    UserDataRuin::setAppeared(351);
    UserDataRuin::setRuinPieceDiscoveredFlag(199, false);  // the flag argument does not clear
    UserDataRuin::setMemoryPieceDiscoveredFlag(293);
    UserDataRuin::setDeployedPiece(10, 293);
    UserDataRuin::setDeployedPiece(11, 294);  // refused
    UserDataRuin::addKnowledge(4, 30000);
    UserDataRuin::addKnowledge(4, 30000);
    UserDataRuin::addQuality(50, 7);
    UserDataRuin::setPrevRuin(5);
    UserDataRuin::setFirstUnlockDone();
    const Bytes chunk = saveBlockEntry<UserDataRuin>();
    UserDataRuin::initialize();
    ASSERT_TRUE(loadBlockEntry<UserDataRuin>(chunk));
    EXPECT_TRUE(UserDataRuin::isAppeared(351));
    EXPECT_FALSE(UserDataRuin::isAppeared(352));
    EXPECT_TRUE(UserDataRuin::getRuinPieceDiscoveredFlag(199));
    EXPECT_TRUE(UserDataRuin::getMemoryPieceDiscoveredFlag(293));
    EXPECT_EQ(UserDataRuin::getDeployedPiece(10), 293);
    EXPECT_EQ(UserDataRuin::getDeployedPiece(11), -1);
    EXPECT_EQ(UserDataRuin::findDeployedPiece(293), 10);
    EXPECT_EQ(UserDataRuin::getKnowledge(4), 32767);
    EXPECT_EQ(UserDataRuin::getQuality(50), 7);
    EXPECT_EQ(UserDataRuin::getPrevRuin(), 5);
    EXPECT_FALSE(UserDataRuin::isFirstUnlock());
    EXPECT_FALSE(UserDataRuin::isTutorialDone(0));
    EXPECT_EQ(UserDataEvent::getExecFlag(UserDataRuin::kConvertEvent), 0);

    EXPECT_EQ(UserDataRuin::getKnowledgeIndex(11), 4);
    EXPECT_EQ(UserDataRuin::getKnowledgeIndex(13), -1);
    EXPECT_EQ(UserDataRuin::getKnowledgeRuinNo(0), 10);
    EXPECT_EQ(UserDataRuin::getRuinPieceNameId(0), 163 << 16 | 1);
    EXPECT_EQ(UserDataRuin::getMemoryPieceNameId(294), -1);
    for (std::int32_t n : {0, 150, 293}) {
        EXPECT_GE(UserDataRuin::getMemoryPieceVoice(n), 8646);
        EXPECT_LE(UserDataRuin::getMemoryPieceVoice(n), 8775);
    }

    // First format: version 0 gets both tutorials and the conversion event;
    // board positions that point nowhere are dropped.
    const std::uint8_t version0 = 0;
    std::int32_t deployed[2] = {5, 9999};
    ASSERT_TRUE(loadBlockEntry<UserDataRuin>(chunkWriter()
                                                 .begin("ruin")
                                                 .sized("version", &version0, 1, 4)
                                                 .sized("deployedpiece", deployed, 8, 4)
                                                 .end()
                                                 .bytes()));
    EXPECT_TRUE(UserDataRuin::isTutorialDone(0));
    EXPECT_TRUE(UserDataRuin::isTutorialDone(1));
    EXPECT_NE(UserDataEvent::getExecFlag(UserDataRuin::kConvertEvent), 0);
    EXPECT_EQ(UserDataRuin::getDeployedPiece(0), 5);
    EXPECT_EQ(UserDataRuin::getDeployedPiece(1), -1);
}

TEST_F(UserDataBlocksTest, MixLevelFollowsTheExperienceTable) {
    EXPECT_EQ(UserDataMixLv::getMixLv(), 99u);  // the reset value
    EXPECT_EQ(UserDataMixLv::getNextExp(), 0xFFFFFFFFu);
    EXPECT_FALSE(UserDataMixLv::addLv(1));
    UserDataMixLv::initialize(0, 97);
    EXPECT_TRUE(UserDataMixLv::addLv(5));
    EXPECT_EQ(UserDataMixLv::getMixLv(), 99u);

    UserDataMixLv::initialize(0, 1);
    EXPECT_EQ(UserDataMixLv::getExp(), 0u);
    EXPECT_FALSE(UserDataMixLv::updateLv());  // experience 0 is level 1
    UserDataMixLv::addExp(4);
    EXPECT_TRUE(UserDataMixLv::updateLv());
    EXPECT_EQ(UserDataMixLv::getMixLv(), 3u);
    EXPECT_EQ(UserDataMixLv::getNextExp(), UserDataMixLv::requiredExp(4) - 4);
    EXPECT_EQ(UserDataMixLv::getMixLv(1), 0u);

    const Bytes chunk = saveBlockEntry<UserDataMixLv>();
    UserDataMixLv::setMaxLv();
    ASSERT_TRUE(loadBlockEntry<UserDataMixLv>(chunk));
    EXPECT_EQ(UserDataMixLv::getMixLv(), 3u);
    EXPECT_EQ(UserDataMixLv::getExp(), 4u);
}

TEST_F(UserDataBlocksTest, MixRecipeBitsBookmarksAndShortSaves) {
    UserDataMixRecipe::setRecipeEffectOpenFlag(7, 2, UserDataMixRecipe::kExtraSlot, true);
    EXPECT_EQ(UserDataMixRecipe::getStatusWord(7), 1u << 26);
    UserDataMixRecipe::setRecipeEffectOpenFlag(7, 3, 5, true);
    EXPECT_TRUE(UserDataMixRecipe::getRecipeEffectOpenFlag(7, 3, 5));
    UserDataMixRecipe::setRecipeEffectOpenFlag(7, 0, 6, true);  // slot out of range: nothing
    EXPECT_EQ(UserDataMixRecipe::getStatusWord(7), 1u << 26 | 1u << 23);
    EXPECT_FALSE(UserDataMixRecipe::getRecipeEffectOpenFlag(426, 0, 0));
    UserDataMixRecipe::setBookmarkFlag(410, true);
    UserDataMixRecipe::setBookmarkFlag(3, true);
    UserDataMixRecipe::setTutorialExecFlag(31, true);

    const Bytes chunk = saveBlockEntry<UserDataMixRecipe>();
    UserDataMixRecipe::initialize();
    ASSERT_TRUE(loadBlockEntry<UserDataMixRecipe>(chunk));
    EXPECT_TRUE(UserDataMixRecipe::getRecipeEffectOpenFlag(7, 2, UserDataMixRecipe::kExtraSlot));
    EXPECT_TRUE(UserDataMixRecipe::getBookmarkFlag(410));
    EXPECT_TRUE(UserDataMixRecipe::getTutorialExecFlag(31));

    // 400 status words stored: recipes 400..425 have no bookmark.
    std::vector<std::uint32_t> status(400, 0);
    std::uint8_t bookmarks[54];
    std::fill(std::begin(bookmarks), std::end(bookmarks), 0xFF);
    ASSERT_TRUE(loadBlockEntry<UserDataMixRecipe>(chunkWriter()
                                                      .begin("mix_recipe")
                                                      .sized("mix_recipe_status", status.data(), 1600, 4)
                                                      .sized("mix_recipe_bookmark", bookmarks, 54, 1)
                                                      .end()
                                                      .bytes()));
    EXPECT_TRUE(UserDataMixRecipe::getBookmarkFlag(399));
    EXPECT_FALSE(UserDataMixRecipe::getBookmarkFlag(400));
    EXPECT_FALSE(UserDataMixRecipe::getBookmarkFlag(425));
    EXPECT_FALSE(UserDataMixRecipe::getRecipeEffectOpenFlag(7, 2, UserDataMixRecipe::kExtraSlot));

    // Effect tags find their group and slot through the recipe table.
    auto& recipes = ItemXml::getInstance()->recipeData;
    recipes.assign(426, ITEM_RECIPE_DATA{});
    recipes[9].effect[1][4] = 77;
    recipes[9].massEffect[3] = 88;
    std::int32_t group = 0;
    std::int32_t slot = 0;
    EXPECT_EQ(UserDataMixRecipe::convertEffectTag2EffectIndex(9, 77, &group, &slot), 0);
    EXPECT_EQ(group, 1);
    EXPECT_EQ(slot, 4);
    EXPECT_EQ(UserDataMixRecipe::convertEffectTag2EffectIndex(9, 88, &group, &slot), 1);
    EXPECT_EQ(group, 3);
    EXPECT_EQ(UserDataMixRecipe::convertEffectTag2EffectIndex(9, 2402, &group, &slot), 0);
    EXPECT_EQ(group, -1);
    UserDataMixRecipe::setRecipeEffectOpenFlag(9, 3, UserDataMixRecipe::kExtraSlot, true);
    EXPECT_TRUE(UserDataMixRecipe::isEffectOpenByTag(9, 88));
    EXPECT_FALSE(UserDataMixRecipe::isEffectOpenByTag(9, 77));
    EXPECT_FALSE(UserDataMixRecipe::isEffectOpenByTag(9, 55));  // no such effect
}

TEST_F(UserDataBlocksTest, CollectDataCountsClampAndDerivedTotalsReturn) {
    using C = UserDataCollectData;
    C::addData(C::kUseItem, 40000, 5);
    EXPECT_EQ(C::getData(C::kUseItem, 5), 32767);
    EXPECT_EQ(C::getData(C::kUseTotal), 40000);
    EXPECT_TRUE(C::isChanged());
    C::addData(C::kUseItem, 3, 908);  // no such item
    C::addData(C::kGetItem, 2, 907);
    C::addData(C::kFishing, 4);
    C::addData(C::kWinBattle, -10);  // counters stay at 0 or above
    C::setMaxDamage(C::kMaxDamage, -3);
    C::setMaxDamage(C::kWinBattle, 99);  // only the highest damage
    EXPECT_EQ(C::getData(C::kWinBattle), 0);
    EXPECT_EQ(C::getData(C::kMaxDamage), 0);

    const Bytes chunk = saveBlockEntry<C>();
    C::initialize();
    ASSERT_TRUE(loadBlockEntry<C>(chunk));
    EXPECT_EQ(C::getData(C::kUseItem, 5), 32767);
    EXPECT_EQ(C::getData(C::kUseTotal), 32767);  // recomputed from the stored counts
    EXPECT_EQ(C::getData(C::kGetTotal), 2);
    EXPECT_EQ(C::getData(C::kFishing), 4);
    EXPECT_FALSE(C::isChanged());

    // A save without "fishing": 0 fishing, totals from the arrays present.
    std::int16_t mixed[3] = {0, 0, 6};
    C::initialize();
    ASSERT_TRUE(loadBlockEntry<C>(chunkWriter()
                                      .begin("collectData")
                                      .begin("CollectData")
                                      .sized("mixItem", mixed, 6, 2)
                                      .end()
                                      .end()
                                      .bytes()));
    EXPECT_EQ(C::getData(C::kFishing), 0);
    EXPECT_EQ(C::getData(C::kMixItem, 2), 6);
    EXPECT_EQ(C::getData(C::kMixTotal), 6);
}

TEST_F(UserDataBlocksTest, LibraryChecksRoundTripAndPagesFollowEvents) {
    UserDataLibrary::setCheckedItem(907, true);
    UserDataLibrary::setCheckedMonster(139, true);
    UserDataLibrary::setCheckedMonster(140, true);  // ignored
    const Bytes chunk = saveBlockEntry<UserDataLibrary>();
    UserDataLibrary::initialize();
    UserDataLibrary::setPageEvents({12, -1, 40});
    UserDataEvent::setExecFlag(40, 1);
    ASSERT_TRUE(loadBlockEntry<UserDataLibrary>(chunk));
    EXPECT_TRUE(UserDataLibrary::isCheckedItem(907));
    EXPECT_TRUE(UserDataLibrary::isCheckedMonster(139));
    EXPECT_FALSE(UserDataLibrary::isCheckedMonster(140));
    EXPECT_FALSE(UserDataLibrary::isPageOpen(0));
    EXPECT_FALSE(UserDataLibrary::isPageOpen(1));
    EXPECT_TRUE(UserDataLibrary::isPageOpen(2));
    EXPECT_EQ(UserDataLibrary::getHistory(0)->first, -1);
    EXPECT_EQ(UserDataLibrary::getHistory(30), nullptr);
}

TEST_F(UserDataBlocksTest, ExploreEquipSlotsAndToolEffects) {
    using X = UserDataExploreEquip;
    ItemUnit tool(361);
    ItemUnit other(12);
    X::setAdventureEquipItem(&tool, 20);
    EXPECT_EQ(X::effects().flags, 1u << 1);
    X::setAdventureEquipItem(nullptr, 20);  // removing the tool takes its effect away
    EXPECT_EQ(X::effects().flags, 0u);
    X::setAdventureEquipItem(&tool, 20);
    ItemUnit previous;
    X::setExploreEquipItem(&previous, &other, 3);
    EXPECT_EQ(previous.getItemTag(), -1);
    X::setExploreEquipItem(&previous, &tool, 15);  // no such slot: the new unit comes back
    EXPECT_EQ(previous.getItemTag(), 361);
    EXPECT_EQ(X::getExploreEquipItem(15), nullptr);

    const Bytes chunk = saveBlockEntry<X>();
    X::initialize();
    ASSERT_TRUE(loadBlockEntry<X>(chunk));
    EXPECT_EQ(X::getExploreEquipItem(3)->getItemTag(), 12);
    EXPECT_EQ(X::getAdventureEquipItem(20)->getItemTag(), 361);
    // Only adventure slots 0..14 count when the effects are recomputed.
    X::recalcExploreEffects();
    EXPECT_EQ(X::effects().flags, 0u);
    X::setAdventureEquipItem(&tool, 2);
    X::recalcExploreEffects();
    EXPECT_EQ(X::effects().flags, 1u << 1);
    std::vector<ItemUnit*> list;
    X::getAdventureEquipItemList(list);
    EXPECT_EQ(list.size(), 2u);

    // Ten stored exploration units: slots 10..14 load empty.
    std::vector<std::uint8_t> units(10 * sizeof(ItemUnit));
    for (int i = 0; i < 10; ++i) std::memcpy(&units[i * sizeof(ItemUnit)], &other, sizeof(ItemUnit));
    X::setExploreEquipItem(nullptr, &other, 12);
    ASSERT_TRUE(
        loadBlockEntry<X>(chunkWriter()
                              .begin("explore_equip")
                              .sized("explore_equip_item", units.data(), std::uint32_t(units.size()), 1)
                              .end()
                              .bytes()));
    EXPECT_EQ(X::getExploreEquipItem(9)->getItemTag(), 12);
    EXPECT_EQ(X::getExploreEquipItem(12)->getItemTag(), -1);
}

TEST_F(UserDataBlocksTest, LambRoastArraysStayApartUnderOneKeyFormat) {
    using L = UserDataLambRoast;
    L::updateTotalDamagePrizeGiven(15);
    L::updateMaxChainPrizeGiven(0);
    L::updateMaxDamagePrizeGiven(11);
    L::updateMaxDamagePrizeGiven(12);  // reported, nothing set
    const Bytes chunk = saveBlockEntry<L>();
    L::initialize();
    ASSERT_TRUE(loadBlockEntry<L>(chunk));
    EXPECT_TRUE(L::isTotalDamagePrizeGiven(15));
    EXPECT_FALSE(L::isTotalDamagePrizeGiven(0));
    EXPECT_TRUE(L::isMaxChainPrizeGiven(0));
    EXPECT_FALSE(L::isMaxDamagePrizeGiven(0));
    EXPECT_TRUE(L::isMaxDamagePrizeGiven(11));
    EXPECT_FALSE(L::isMaxChainPrizeGiven(11));
    EXPECT_FALSE(L::isMaxChainPrizeGiven(12));
}

TEST_F(UserDataBlocksTest, SecretBaseRoundTripOldFormatsAndRepairs) {
    using S = UserDataSecretBase;
    S::setHousingParts(2, 4);
    S::PlaceProp prop;
    prop.propId = 17;
    prop.position = {1.5f, 2.5f, 3.5f, 9.0f};
    S::setPlaceProp(22, prop);
    S::referPlantData(9)->seedItemTag = 5;
    S::referPlantData(9)->status = 2;
    S::setObjectStatus(310, S::kNew);
    const Bytes chunk = saveBlockEntry<S>();
    S::initialize();
    ASSERT_TRUE(loadBlockEntry<S>(chunk));
    EXPECT_EQ(S::getHousingType(2), 4u);
    EXPECT_EQ(S::getPlaceProp(22)->propId, 17);
    EXPECT_EQ(S::getPlaceProp(22)->position.y, 2.5f);
    EXPECT_EQ(S::getPlaceProp(22)->position.w, 0.0f);  // the fourth component is not stored
    EXPECT_EQ(S::getPlaceProp(23)->propId, -1);
    EXPECT_EQ(S::referPlantData(9)->seedItemTag, 5u);
    EXPECT_TRUE(S::isObjectNew(310));

    // Version 2: beds 5..9 empty, object states from the old 312-byte field.
    std::vector<std::uint8_t> plants(10240, 0);
    plants[9 * 1024 + 4] = 7;  // a seed in bed 9
    std::uint8_t objects[312] = {};
    objects[3] = 2;
    const std::uint32_t version2 = 2;
    ASSERT_TRUE(loadBlockEntry<S>(chunkWriter()
                                      .begin("secret_base")
                                      .plain("version", &version2, 4, 4)
                                      .sized("plantDataTbl", plants.data(), 10240, 4)
                                      .sized("objectStatusTbl", objects, 100, 4)
                                      .end()
                                      .bytes()));
    EXPECT_EQ(S::referPlantData(9)->seedItemTag, 0u);
    EXPECT_EQ(S::getObjectStatus(3), 2);
    EXPECT_EQ(S::getObjectStatus(99), 0);
    EXPECT_EQ(S::getObjectStatus(100), S::kUnknown);  // not stored

    // An invalid bed is zeroed when it is referred to.
    S::referPlantData(1)->seedItemTag = 908;
    EXPECT_EQ(S::referPlantData(1)->seedItemTag, 0u);

    // Obtained objects become new; a category's new objects become seen.
    Housing::DataManager::getInstance()->editObjectData(100)->obtained = true;
    Housing::DataManager::getInstance()->editObjectData(100)->category = 4;
    S::updateObtainedObjects();
    EXPECT_TRUE(S::hasNewObject(4));
    S::setCategorySeen(4);
    EXPECT_EQ(S::getObjectStatus(100), S::kSeen);
    EXPECT_FALSE(S::hasNewObject(23));
}

TEST_F(UserDataBlocksTest, CostumesRoundTripAndOldSavesLoseHeadCostumes) {
    using U = UserDataCostume;
    // A new game: the default costumes worn, past-data costumes not owned.
    EXPECT_EQ(U::getCurrentCostumeCosTag(3), 3u);
    EXPECT_EQ(U::getCurrentCostumeCosTag(9), 64u);
    EXPECT_EQ(U::getCostumeFlag(8), 1);
    EXPECT_EQ(U::getCostumeFlag(55), 0);
    EXPECT_TRUE(U::isNewCostume(66));
    CostumeUtility::setPastAppData(true);
    EXPECT_TRUE(CostumeUtility::isAvailable(55));

    U::setCurrentCostume(11, 1);  // by character tag
    U::setCurrentHeadCostume(7, 0);
    U::setCurrentCostumeCosTag(8, 12);  // no such character: nothing
    U::setNewCostume(66, 0);
    const Bytes chunk = saveBlockEntry<U>();
    U::initialize();
    ASSERT_TRUE(loadBlockEntry<U>(chunk));
    EXPECT_EQ(U::getCurrentCostume(1), 11u);
    EXPECT_EQ(U::getCurrentHeadCostume(0), 7u);
    EXPECT_FALSE(U::isNewCostume(66));
    EXPECT_EQ(U::getCurrentCostume(195), 62u);  // character 7 by its tag

    // Version 0: the head costumes are not read; characters without a
    // costume get their default one.
    const std::uint8_t version0 = 0;
    std::uint32_t worn[12] = {};
    std::uint32_t heads[12] = {7};
    ASSERT_TRUE(loadBlockEntry<U>(chunkWriter()
                                      .begin("costume")
                                      .sized("ver", &version0, 1, 4)
                                      .sized("currentCostume", worn, sizeof worn, 4)
                                      .sized("currentHeadCostume", heads, sizeof heads, 4)
                                      .end()
                                      .bytes()));
    EXPECT_EQ(U::getCurrentHeadCostume(0), 0u);
    EXPECT_EQ(U::getCurrentCostumeCosTag(2), 2u);
    EXPECT_EQ(U::getCurrentCostumeCosTag(11), 66u);
}

}  // namespace
