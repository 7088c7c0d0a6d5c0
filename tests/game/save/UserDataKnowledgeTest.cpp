// The knowledge chunk: round trip, the older version's added items, the
// new-recipe marks rebuilt on load, and the item achievements checked when
// an item becomes known.
#include <gtest/gtest.h>

#include <vector>

#include "../item/ItemTestFixture.h"
#include "game/data/field/FMDataFieldMapXml.h"
#include "game/item/ItemUnit.h"
#include "game/mix/NewRecipeNotice.h"
#include "game/save/UserDataEvent.h"
#include "game/save/UserDataKnowledge.h"
#include "game/save/UserDataMixRecipe.h"
#include "game/save/UserDataRecord.h"
#include "game/store/AchievementManager.h"
#include "game/store/Trophy.h"
#include "support/SaveImageWriter.h"
#include "support/UserDataEntry.h"

namespace {

using Bytes = std::vector<std::uint8_t>;
using K = UserDataKnowledge;

class KnowledgeBlockTest : public itemtest::ItemTest {
protected:
    void SetUp() override {
        ItemTest::SetUp();
        UserDataEvent::clear();
        UserDataRecord::initialize();
        Trophy::takeReported();
    }
    void TearDown() override {
        K::setServices({});
        K::setItemKnownListener(nullptr);
        K::clear();
        UserDataEvent::clear();
        UserDataRecord::initialize();
        ItemTest::TearDown();
    }
};

TEST_F(KnowledgeBlockTest, ChunkRoundTripsAndRebuildsTheRecipeMarks) {
    K::setItemKnowledge(907, 4);
    K::setRecipeKnowledge(425, 3);
    K::setRecipeKnowledge(2, 1);
    K::setFieldMapKnowledge(352, 2);
    K::setMonsterKnowledge(139, 10);
    K::setEffectKnowledge(2401, 10);
    const Bytes first = saveBlockEntry<K>();
    K::clear();
    ASSERT_TRUE(loadBlockEntry<K>(first));
    EXPECT_EQ(K::itemLevel(907), 4);
    EXPECT_EQ(K::fieldMapLevel(352), 2);
    EXPECT_EQ(K::monsterLevel(139), 10);
    EXPECT_EQ(K::effectLevel(2401), 10);
    EXPECT_EQ(K::getVersion(), 2);
    EXPECT_EQ(NewRecipeNotice::getInstance()->getMark(425), NewRecipeNotice::kSeen);
    EXPECT_EQ(NewRecipeNotice::getInstance()->getMark(2), NewRecipeNotice::kNone);
    EXPECT_EQ(saveBlockEntry<K>(), first);
    EXPECT_FALSE(K::setFieldMapKnowledge(353, 1)) << "past the maps";
    EXPECT_EQ(K::monsterLevel(140), -1);
}

TEST_F(KnowledgeBlockTest, FirstVersionSavesLearnTheItemsOfEventsThatRan) {
    struct Case {
        const char* name;
        bool version1;
        bool event258;
        bool event277;
        std::int32_t stored680;
        std::int32_t expect674;
        std::int32_t expect680;
    };
    const Case cases[] = {
        {"version 1, event 277 ran", true, false, true, 0, 0, 1},
        {"version 1, both ran, higher level kept", true, true, true, 4, 1, 4},
        {"version 1, no event", true, false, false, 0, 0, 0},
        {"version 2 is left alone", false, true, true, 0, 0, 0},
    };
    for (const Case& c : cases) {
        UserDataEvent::clear();
        if (c.event258) UserDataEvent::setExecFlag(258, 1);
        if (c.event277) UserDataEvent::setExecFlag(277, 1);
        std::vector<std::int32_t> items(908, 0);
        items[680] = c.stored680;
        SaveImageWriter w(0, false);
        w.begin("knowledge");
        if (!c.version1) {
            const std::int16_t version = 2;
            w.sized("ver", &version, 2, 2);
        }
        w.sized("item", items.data(), 908 * 4, 4).end();
        ASSERT_TRUE(loadBlockEntry<K>(w.bytes())) << c.name;
        EXPECT_EQ(K::getVersion(), c.version1 ? 0 : 2) << c.name;
        K::convertVersion();
        EXPECT_EQ(K::itemLevel(674), c.expect674) << c.name;
        EXPECT_EQ(K::itemLevel(677), c.expect674) << c.name;
        EXPECT_EQ(K::itemLevel(680), c.expect680) << c.name;
        EXPECT_EQ(K::getVersion(), 2) << c.name;
    }
}

// A recipe of item 20 whose first material gives effects 1..6 and whose
// group extra is effect 9.
TEST_F(KnowledgeBlockTest, AMasteredRecipeRevealsItsEffects) {
    itemwriter::Row head = {{"ItemTag", "ITEM_GEN_0020"}, {"HasData", "1"}, {"MatTag", "ITEM_GEN_0010"},
                            {"NeedNum", "1"}, {"MassEffect", "ITEM_EFF_GEN_0009"}};
    for (int e = 0; e < 6; ++e) head.push_back({"AddEff" + std::to_string(e), "ITEM_EFF_GEN_000" + std::to_string(e + 1)});
    std::vector<itemwriter::Row> rows = {head, {}, {}, {}};
    while (rows.size() < 426 + 3) rows.push_back({});
    tables.table[ItemXml::kSlotRecipe] = rows;
    ASSERT_TRUE(load());
    ASSERT_EQ(ItemXml::getRecipeTagByItemTag(20), 0);

    EXPECT_TRUE(K::setRecipeKnowledgeByItem(20, 3));
    EXPECT_EQ(K::getItemMixKnowledge(20), 3);
    EXPECT_EQ(K::effectLevel(4), 0) << "known is not mastered";
    EXPECT_TRUE(K::setRecipeKnowledge(0, 10));
    EXPECT_EQ(K::effectLevel(4), 10);
    EXPECT_EQ(K::effectLevel(9), 10);
    EXPECT_TRUE(UserDataMixRecipe::getRecipeEffectOpenFlag(0, 0, 3));
    EXPECT_TRUE(UserDataMixRecipe::getRecipeEffectOpenFlag(0, 0, UserDataMixRecipe::kExtraSlot));
    capture.clear();
    EXPECT_FALSE(K::setRecipeKnowledge(0, 10)) << "the second time changes nothing";
    EXPECT_NE(capture.text().find("not rewrite 0 10 10"), std::string::npos);
    EXPECT_FALSE(K::setRecipeKnowledgeByItem(21, 3)) << "no recipe makes item 21";
    EXPECT_EQ(K::countKnownRecipes(), 1);
    UserDataMixRecipe::initialize();
}

TEST_F(KnowledgeBlockTest, AReadBookTeachesItsItemsAndTheirRecipes) {
    std::vector<itemwriter::Row> rows = {{{"ItemTag", "ITEM_GEN_0020"}, {"HasData", "1"}, {"MatTag", "ITEM_GEN_0010"}},
                                         {}, {}, {}};
    while (rows.size() < 426 + 3) rows.push_back({});
    tables.table[ItemXml::kSlotRecipe] = rows;
    tables.table[ItemXml::kSlotBook][2] = {{"bookTag", "ITEM_GEN_0005"}, {"itemTag_0", "ITEM_GEN_0020"}};
    ASSERT_TRUE(load());
    EXPECT_TRUE(K::setBookKnowledge(2, 2));
    EXPECT_EQ(K::itemLevel(20), 0) << "level 2 sets only the book";
    EXPECT_EQ(K::recipeLevel(0), 0);
    EXPECT_TRUE(K::setBookKnowledge(2, 3));
    EXPECT_EQ(K::itemLevel(20), 1);
    EXPECT_EQ(K::recipeLevel(0), 3);
}

TEST_F(KnowledgeBlockTest, AnItemBecomingKnownUnlocksTheAchievementsItCompletes) {
    // Two field tools (achievement 29 asks for every one) and an add-on tool
    // that is not asked for.
    for (int item : {10, 11, 12}) tables.table[0][item] = {{"useTag", "ITEM_USE_EQUIP"}, {"kindTag", "ITEM_KIND_FIELD"}};
    tables.table[0][12].push_back({"isDlc", "1"});
    ASSERT_TRUE(load());
    Trophy::listenToItemKnowledge();
    K::setItemKnowledge(10, 3);
    EXPECT_FALSE(Trophy::isUnlocked(29));
    K::setItemKnowledge(11, 2);
    EXPECT_FALSE(Trophy::isUnlocked(29)) << "level 2 is not known";
    K::setItemKnowledge(11, 3);
    EXPECT_TRUE(Trophy::isUnlocked(29));
    const std::vector<std::int32_t> reported = Trophy::takeReported();
    EXPECT_NE(std::find(reported.begin(), reported.end(), 29), reported.end());
}

// The recipe of item 20: effects 1..6 and the group extra 9.
std::vector<itemwriter::Row> recipeRows() {
    itemwriter::Row head = {{"ItemTag", "ITEM_GEN_0020"}, {"HasData", "1"}, {"MatTag", "ITEM_GEN_0010"},
                            {"NeedNum", "1"}, {"MassEffect", "ITEM_EFF_GEN_0009"}};
    for (int e = 0; e < 6; ++e) head.push_back({"AddEff" + std::to_string(e), "ITEM_EFF_GEN_000" + std::to_string(e + 1)});
    std::vector<itemwriter::Row> rows = {head, {}, {}, {}};
    while (rows.size() < 426 + 3) rows.push_back({});
    return rows;
}

bool g_thirdFlag = false;

TEST_F(KnowledgeBlockTest, RecipeEffectsRevealTheirEvEffectsAndForgeEffects) {
    tables.table[ItemXml::kSlotRecipe] = recipeRows();
    ASSERT_TRUE(load());
    auto& links = ItemXml::getInstance()->appearEvEffect;
    links[1] = {100, 101, 102};
    links[9] = {453, 454, 0xFFFFFFFFu};  // 454 is past the ev-effects
    links[30] = {200, 201, 202};         // not an effect of the recipe
    K::Services services;
    services.thirdEvEffectFlag = [] { return g_thirdFlag; };
    // Table 1 maps effect 2 to 2000; table 2 maps effect 9 past the effects.
    services.forgeEffect = [](std::int32_t effect, std::int32_t table) -> std::int32_t {
        if (effect == 2 && table == 1) return 2000;
        if (effect == 9 && table == 2) return 2402;
        return -1;
    };
    K::setServices(services);
    for (const bool third : {false, true}) {
        K::clear();
        g_thirdFlag = third;
        K::setEvEffectKnowledge(101, 12);
        K::revealRecipeEvEffects(ItemUnit(20));
        EXPECT_EQ(K::evEffectLevel(100), 10) << third;
        EXPECT_EQ(K::evEffectLevel(101), 12) << third << ": never lowered";
        EXPECT_EQ(K::evEffectLevel(102), third ? 10 : 0) << "the third link counts only with the flag";
        EXPECT_EQ(K::evEffectLevel(453), 10) << "extra entries count too";
        EXPECT_EQ(K::evEffectLevel(200), 0);
        EXPECT_EQ(K::effectLevel(2000), 0) << "ev-effects only";
    }
    K::clear();
    K::revealForgeEffects(ItemUnit(21));
    EXPECT_EQ(K::effectLevel(2000), 0) << "no recipe makes item 21";
    K::revealForgeEffects(ItemUnit(20));
    EXPECT_EQ(K::effectLevel(2000), 10);
    EXPECT_EQ(K::effectLevel(2), 0) << "the recipe's own effect is not revealed";
    EXPECT_EQ(K::evEffectLevel(100), 0);
}

TEST_F(KnowledgeBlockTest, KnowledgeByKindCategoryAndArea) {
    ASSERT_TRUE(load());
    auto& items = ItemXml::getInstance()->itemData;
    struct Item {
        std::int32_t tag;
        std::uint32_t kind;
        std::uint32_t category;
        std::int32_t level;
    };
    // Item 6 has no encyclopedia entry; item 5 is of kind 2.
    for (const Item& i : {Item{3, 0, 7, 5}, Item{4, 1, 8, 3}, Item{5, 2, 7, 9}, Item{6, 0, 8, 4}, Item{7, 1, 9, 2}}) {
        items[std::size_t(i.tag)].useTag = i.kind;
        items[std::size_t(i.tag)].cat[1] = i.category;
        K::setItemKnowledge(i.tag, i.level);
    }
    K::Services services;
    services.itemExists = [](std::int32_t item) { return item != 6; };
    K::setServices(services);
    EXPECT_EQ(K::countKnownItems(3), 2);
    EXPECT_EQ(K::countKnownItems(5), 1);
    EXPECT_EQ(K::countKnownItems(9), 0) << "item 5 is of kind 2";
    EXPECT_EQ(K::getCategoryKnowledge(7), 9);
    EXPECT_EQ(K::getCategoryKnowledge(9), 2);
    EXPECT_EQ(K::getCategoryKnowledge(44), 0);

    FMDataFieldMapXml* maps = FMDataFieldMapXml::getInstance();
    maps->fieldMapInfos2.assign(353, FMDataFieldMapXml::FieldMapInfo2{});
    for (auto& info : maps->fieldMapInfos2) info.area = -1;
    maps->fieldMapInfos2[4].area = 2;
    maps->fieldMapInfos2[352].area = 2;
    maps->fieldMapInfos2[9].area = 50;
    K::setFieldMapKnowledge(4, 3);
    K::setFieldMapKnowledge(352, 6);
    K::setFieldMapKnowledge(9, 1);
    K::setFieldMapKnowledge(10, 8);
    EXPECT_EQ(K::getFieldAreaKnowledge(2), 6);
    EXPECT_EQ(K::getFieldAreaKnowledge(50), 1);
    EXPECT_EQ(K::getFieldAreaKnowledge(0), 0);
    capture.clear();
    EXPECT_EQ(K::getFieldAreaKnowledge(51), 0);
    EXPECT_NE(capture.text().find("getFieldMapAreaKnowledge error 51"), std::string::npos);
    FMDataFieldMapXml::deleteInstance();
}

std::int32_t g_questUpdates = 0;

TEST_F(KnowledgeBlockTest, QuestsAndAchievementsHearOfRisingKnowledge) {
    tables.table[ItemXml::kSlotRecipe] = recipeRows();
    ASSERT_TRUE(load());
    K::Services services;
    services.updateQuestState = [] { ++g_questUpdates; };
    K::setServices(services);
    AchievementManager& achievements = *AchievementManager::getInstance();
    using N = AchievementManager::Notice;
    struct Case {
        const char* name;
        bool (*act)();
        std::int32_t quests;
        std::int32_t item, recipe, monster;
    };
    const Case cases[] = {
        {"map rises", [] { return K::setFieldMapKnowledge(3, 2); }, 1, 0, 0, 0},
        {"map unchanged", [] { return K::setFieldMapKnowledge(3, 2); }, 0, 0, 0, 0},
        {"monster rises", [] { return K::setMonsterKnowledge(5, 1); }, 0, 0, 0, 1},
        {"monster unchanged still tells", [] { return K::setMonsterKnowledge(5, 1); }, 0, 0, 0, 1},
        {"recipe known", [] { return K::setRecipeKnowledge(0, 3); }, 1, 0, 1, 0},
        {"recipe not rewritten", [] { return K::setRecipeKnowledge(0, 3); }, 0, 0, 0, 0},
        {"item unit", [] { K::setItemUnitKnowledge(ItemUnit(20), 1); return true; }, 1, 1, 0, 0},
        {"forced recipe write", [] { return K::setRecipeKnowledge(0, 2, true); }, 1, 0, 1, 0},
    };
    for (const Case& c : cases) {
        g_questUpdates = 0;
        achievements.clearNoticeCounts();
        c.act();
        EXPECT_EQ(g_questUpdates, c.quests) << c.name;
        EXPECT_EQ(achievements.getNoticeCount(N::kItemKnowledge), c.item) << c.name;
        EXPECT_EQ(achievements.getNoticeCount(N::kRecipeKnowledge), c.recipe) << c.name;
        EXPECT_EQ(achievements.getNoticeCount(N::kMonsterKnowledge), c.monster) << c.name;
    }
    achievements.clearNoticeCounts();
}

}  // namespace
