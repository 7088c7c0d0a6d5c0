#include <algorithm>
#include <vector>

#include "ItemTestFixture.h"
#include "game/data/ConvertTagName.h"
#include "game/data/XmlLoader.h"
#include "game/item/ItemInc.h"
#include "game/item/ItemList.h"

namespace {

using itemtest::ItemTest;
using itemwriter::ItemTables;
using itemwriter::Row;

constexpr std::uint32_t kItemXmlNone = 0xFFFFFFFFu;

class ItemXmlTest : public ItemTest {
protected:
    std::vector<Row>& rows(int slot) { return tables.table[slot]; }
    ItemXml& xml() { return *ItemXml::getInstance(); }
};

TEST_F(ItemXmlTest, ItemRecordsAndTheirBounds) {
    rows(ItemXml::kSlotItemData)[907] = {
        {"kindTag", "ITEM_KIND_CORE"},  {"price", "70000"},          {"lv", "-3"},    {"elemValue", "300"},
        {"cat_0", "ITEM_CATEGORY_KEY"}, {"cat_1", "NOT_A_CATEGORY"}, {"pc_9", "true"}};
    ASSERT_TRUE(load());
    EXPECT_EQ(count("ASSERTION"), 0) << capture.text();
    const ITEM_DATA* last = ItemXml::getItemData(907);
    ASSERT_NE(last, nullptr);
    EXPECT_EQ(last->kindTag, 14u);
    EXPECT_EQ(last->price, std::int16_t(70000 & 0xFFFF));
    EXPECT_EQ(last->lv, -3);
    EXPECT_EQ(last->elemValue, std::int8_t(300 & 0xFF));
    EXPECT_EQ(last->cat[0], 43u);
    EXPECT_EQ(last->cat[1], kItemXmlNone);  // unknown tag
    EXPECT_EQ(last->pc[9], 1);
    EXPECT_EQ(ItemXml::getItemData(908), nullptr);
    EXPECT_EQ(ItemXml::getItemData(-1), nullptr);
}

TEST_F(ItemXmlTest, ShortTableIsReportedAndNeverReadPast) {
    rows(ItemXml::kSlotItemData).resize(907);
    rows(ItemXml::kSlotPotential).resize(10);
    ASSERT_TRUE(load());
    EXPECT_EQ(count("ItemXml::parseItemData"), 1);
    EXPECT_EQ(count("ItemXml::parsePotentialData"), 1);
    EXPECT_NE(ItemXml::getItemData(906), nullptr);
    EXPECT_EQ(ItemXml::getItemData(907), nullptr);
    EXPECT_EQ(ItemXml::getPotentialData(10), nullptr);
}

TEST_F(ItemXmlTest, StatusUseAndBookLookups) {
    rows(ItemXml::kSlotStatus)[3] = {{"eff_1", "ITEM_EFF_EFFECT_NONE"}, {"eff_2", "ITEM_EFF_GEN_0012"}};
    rows(ItemXml::kSlotUse) = {{{"ItemTag", "ITEM_GEN_0004"}, {"WtCost", "7"}},
                               {{"ItemTag", "ITEM_GEN_0004"}, {"WtCost", "9"}}};
    rows(ItemXml::kSlotBook)[2] = {{"bookTag", "ITEM_GEN_0005"}, {"itemTag_0", "ITEM_GEN_0004"}};
    ASSERT_TRUE(load());
    const ITEM_STATUS_DATA* s = ItemXml::getStatusData(3);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->eff[0], kItemXmlNone);
    EXPECT_EQ(s->eff[1], 2401u);
    EXPECT_TRUE(ItemXml::isStatusEffect(12));
    EXPECT_FALSE(ItemXml::isStatusEffect(13));
    ASSERT_NE(ItemXml::getUseData(4), nullptr);
    EXPECT_EQ(ItemXml::getUseData(4)->WtCost, 7);  // the first row wins
    EXPECT_EQ(ItemXml::getUseData(5), nullptr);
    EXPECT_EQ(ItemXml::getBookData(5), ItemXml::getBookDataByIndex(2));
    EXPECT_EQ(ItemXml::getBookData(4), nullptr);
    EXPECT_EQ(ItemXml::getBookDataByIndex(65), nullptr);
    EXPECT_EQ(ItemXml::getBookDataByIndex(-1), nullptr);
}

TEST_F(ItemXmlTest, ItemTagSearchCoversTheTreasureNames) {
    EXPECT_EQ(ItemXml::convertItemTag("ITEM_MAT_LIQUID_001"), 0);
    EXPECT_EQ(ItemXml::findItemTag("ITEM_TREASURE_NONE"), 1122);
    EXPECT_EQ(ItemXml::convertItemTag("item_mat_liquid_001"), -1);
    EXPECT_EQ(convertTagName::convertItem("ITEM_GEN_0100"), 100);
    EXPECT_EQ(ItemXml::convertParamTag("PARAM_SPD"), 4);
    EXPECT_EQ(ItemXml::findParamTag("PARAM_LUCK"), -1);
}

TEST_F(ItemXmlTest, PotentialValuesByLevel) {
    ITEM_POTENTIAL_SUB sub{};
    sub.levelled = 1;
    struct Case {
        std::int16_t min, lv99Min;
        std::int32_t maxLevel, level, expected;
    } cases[] = {
        {5, 50, 10, 1, 5}, {5, 50, 10, 10, 50}, {5, 50, 10, 4, 20},  // rising
        {10, 0, 4, 2, 7},                                            // falling, truncated toward zero
        {10, 0, 1, 5, 10},                                           // one level: no division
    };
    for (const Case& c : cases) {
        sub.min = c.min;
        sub.lv99Min = c.lv99Min;
        EXPECT_EQ(ItemXml::calcSubMin(sub, c.level, c.maxLevel), c.expected) << c.maxLevel << "/" << c.level;
    }
    sub.levelled = 0;
    sub.max = 9;
    EXPECT_EQ(ItemXml::calcSubMin(sub, 50, 99), 10);
    EXPECT_EQ(ItemXml::calcSubMax(sub, 50, 99), 9);
}

TEST_F(ItemXmlTest, PotentialRecords) {
    rows(ItemXml::kSlotPotential)[0] = {{"grade", "12"},
                                        {"core", "1"},
                                        {"etc", "1"},
                                        {"max_level", "10"},
                                        {"subTag_1", "ITEM_SUB_ITM_ADD_PRICE"},
                                        {"min_1", "70000"}};
    rows(ItemXml::kSlotPotential)[1] = {{"subTag_0", "ITEM_SUB_BTL_ADD_USEEFFECT"},
                                        {"min_0", "ITEM_EFF_GEN_0003"}};
    rows(ItemXml::kSlotPotential)[2] = {{"max_level", "1"}};
    ASSERT_TRUE(load());
    EXPECT_EQ(count("ITEM_POTENTIAL_DATA::ITEM_POTENTIAL_DATA"), 1);
    const ITEM_POTENTIAL_DATA* p = ItemXml::getPotentialData(0);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->classFlag[9], 1);   // etc
    EXPECT_EQ(p->classFlag[10], 1);  // core
    EXPECT_EQ(p->sub[1].subTag, 8u);
    EXPECT_EQ(p->sub[1].min, std::int16_t(70000 & 0xFFFF));
    EXPECT_EQ(p->sub[1].levelled, 1);
    const ITEM_POTENTIAL_DATA* q = ItemXml::getPotentialData(1);
    EXPECT_EQ(q->max_level, -1);
    EXPECT_FALSE(ItemXml::isLevelPotential(q));
    EXPECT_EQ(q->sub[0].levelled, 0);
    EXPECT_EQ(ItemUnit::convertPotential2Effect(1), 3);
    EXPECT_EQ(ItemUnit::convertPotential2Effect(341), -1);
    EXPECT_EQ(ItemXml::getPotentialData(341), nullptr);
}

TEST_F(ItemXmlTest, AppearanceMapKeepsTheLaterRowAndListsEachMatch) {
    rows(ItemXml::kSlotAppearEvEffect) = {
        {{"srcEff", "ITEM_EFF_GEN_0004"}, {"evEffUseEnemy", "ITEM_EV_EFF_DUMMY_1"}},
        {{"srcEff", "ITEM_EFF_GEN_0004"},
         {"evEffUseEnemy", "ITEM_EV_EFF_DUMMY_3"},
         {"evEffAccessory", "ITEM_EV_EFF_DUMMY_3"}},
        {{"srcEff", "UNKNOWN"}, {"evEffUseEnemy", "ITEM_EV_EFF_DUMMY_3"}},
    };
    ASSERT_TRUE(load());
    const auto* v = ItemXml::getAppearEvEffect(4);
    ASSERT_NE(v, nullptr);
    EXPECT_EQ((*v)[0], 2u);
    EXPECT_EQ((*v)[1], kItemXmlNone);
    EXPECT_EQ(ItemXml::findAppearEvEffectSources(2), (std::vector<std::int32_t>{4, 4}));
    EXPECT_TRUE(ItemXml::findAppearEvEffectSources(0).empty());
    EXPECT_EQ(ItemXml::getAppearEvEffect(5), nullptr);
    EXPECT_EQ(xml().appearEvEffect.size(), 1u);
}

// A base recipe (four rows) extends to X and then Y; both show the base's
// materials and unlock its effects level by level.
class RecipeTest : public ItemXmlTest {
protected:
    static Row material(const char* tag, int need, const char* effects, const char* levels) {
        Row r = {{"MatTag", tag}, {"NeedNum", std::to_string(need)}};
        for (int e = 0; e < 6; ++e) {
            r.push_back({"AddEff" + std::to_string(e), std::string("ITEM_EFF_GEN_000") + effects[e]});
            r.push_back({"EvLv" + std::to_string(e), std::string(1, levels[e])});
        }
        return r;
    }
    void SetUp() override {
        ItemXmlTest::SetUp();
        std::vector<Row> r;
        Row head = material("ITEM_GEN_0010", 2, "123456", "012300");
        head.insert(head.begin(), {{"ItemTag", "ITEM_GEN_0020"},
                                   {"HasData", "1"},
                                   {"RecipeCategory", "MIX_RECIPE_CATEGORY_WEAPON"},
                                   {"MakeNum", "3"},
                                   {"Hour", "4"}});
        head.push_back({"EvExtendRecipe", "ITEM_RECIPE_ITEM_GEN_001"});
        head.push_back({"EvExtendMat", "ITEM_GEN_0030"});
        head.push_back({"MassEffect", "ITEM_EFF_GEN_0009"});
        r.push_back(head);
        Row second = material("ITEM_CATEGORY_ORE", 1, "777777", "000000");
        second.push_back({"IsCategory", "1"});
        second.push_back({"EvExtendRecipe", "ITEM_RECIPE_ITEM_GEN_002"});
        second.push_back({"EvExtendMat", "ITEM_GEN_2000"});  // not an item: reported, linked all the same
        r.push_back(second);
        r.push_back({{"MatTag", "NOT_AN_ITEM"}, {"NeedNum", "5"}});
        r.push_back({});
        r.push_back(
            {{"ItemTag", "ITEM_GEN_0021"}, {"HasData", "1"}, {"IsEvExtended", "1"}, {"MakeNum", "9"}});
        r.push_back({{"ItemTag", "ITEM_GEN_0022"}, {"HasData", "1"}, {"IsEvExtended", "1"}});
        r.push_back({{"ItemTag", "ITEM_GEN_0023"}});  // no data: one row
        r.push_back({{"ItemTag", "ITEM_GEN_0023"}, {"HasData", "1"}, {"IsEvExtended", "1"}});
        while (r.size() < 426 + 3) r.push_back({});
        rows(ItemXml::kSlotRecipe) = r;
        rows(ItemXml::kSlotEssenceRecipe)[7] = {
            {"NeedGemNum", "70000"}, {"Mist", "MIX_MIST_AIR"}, {"ItemTag", "ITEM_GEN_0008"}};
    }
};

TEST_F(RecipeTest, GroupsAndChains) {
    ASSERT_TRUE(load());
    EXPECT_EQ(count("ItemXml::parseRecipeData"), 1) << capture.text();  // the extension material only
    const ITEM_RECIPE_DATA* base = ItemXml::getRecipeData(0);
    const ITEM_RECIPE_DATA* x = ItemXml::getRecipeData(1);
    const ITEM_RECIPE_DATA* y = ItemXml::getRecipeData(2);
    ASSERT_TRUE(base && x && y);
    EXPECT_EQ(base->ItemTag, 20u);
    EXPECT_EQ(base->RecipeCategory, 6u);
    EXPECT_EQ(base->MakeNum, 3u);
    EXPECT_EQ(base->material[0].tag, 10u);
    EXPECT_EQ(base->material[1].tag, 9u);
    EXPECT_EQ(base->material[1].IsCategory, 1);
    EXPECT_EQ(base->material[2].tag, kItemXmlNone);  // unknown item keeps its count
    EXPECT_EQ(base->material[2].NeedNum, 5u);
    EXPECT_EQ(base->material[3].tag, kItemXmlNone);
    EXPECT_EQ(base->material[3].NeedNum, 0u);
    EXPECT_EQ(base->massEffect[0], 9u);

    EXPECT_EQ(base->evExtendRecipe, 1u);
    EXPECT_EQ(base->evExtendMat, 30u);
    EXPECT_EQ(x->sourceRecipe, 0u);
    EXPECT_EQ(x->evExtendRecipe, 2u);
    EXPECT_EQ(y->sourceRecipe, 1u);
    EXPECT_EQ(y->evExtendRecipe, kItemXmlNone);
    EXPECT_EQ(x->MakeNum, 0u);
    EXPECT_EQ(x->massEffect[0], kItemXmlNone);
    EXPECT_EQ(x->material[1].tag, 9u);
    // Effects of row 0 unlock at levels 0, 1, 2, 3, 0, 0.
    const std::uint32_t baseEff[6] = {1, kItemXmlNone, kItemXmlNone, kItemXmlNone, 5, 6};
    const std::uint32_t xEff[6] = {1, 2, kItemXmlNone, kItemXmlNone, 5, 6};
    const std::uint32_t yEff[6] = {1, 2, 3, kItemXmlNone, 5, 6};
    for (int e = 0; e < 6; ++e) {
        EXPECT_EQ(base->effect[0][e], baseEff[e]) << e;
        EXPECT_EQ(x->effect[0][e], xEff[e]) << e;
        EXPECT_EQ(y->effect[0][e], yEff[e]) << e;
    }
    EXPECT_TRUE(ItemList::isEvExtendedRecipe(2));
    EXPECT_FALSE(ItemList::isEvExtendedRecipe(0));
    EXPECT_TRUE(ItemXml::isRecipeEffect(9));
    EXPECT_EQ(ItemInc::CountValidMaterials(*base), 2);
    EXPECT_EQ(ItemInc::TotalMaterialCount(*base), 8);

    // Item 23: its first record has no data, so it has no recipe.
    EXPECT_EQ(ItemXml::getRecipeTagByItemTag(23), -1);
    EXPECT_EQ(ItemXml::findRecipeDataByItemTag(23), nullptr);
    EXPECT_EQ(ItemXml::getRecipeTagByItemTag(20), 0);

    const ITEM_ESSENCE_RECIPE_DATA* e = ItemXml::getEssenceRecipeData(7);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->NeedGemNum, 4464);
    EXPECT_EQ(e->Mist, 3);
    EXPECT_EQ(ItemXml::getEssenceRecipeData(8), nullptr);
}

TEST_F(RecipeTest, FileEndingInsideAGroupStopsAtItsLastRow) {
    auto& r = rows(ItemXml::kSlotRecipe);
    r.resize(8 + 420);  // 425 whole records
    Row head = {{"ItemTag", "ITEM_GEN_0040"},
                {"HasData", "1"},
                {"MatTag", "ITEM_GEN_0041"},
                {"NeedNum", "1"},
                {"EvExtendRecipe", "ITEM_RECIPE_ITEM_GEN_003"}};
    r.push_back(head);
    r.push_back({{"MatTag", "ITEM_GEN_0042"}, {"NeedNum", "2"}});
    ASSERT_TRUE(load());
    ASSERT_EQ(xml().recipeData.size(), 426u);
    const ITEM_RECIPE_DATA& partial = xml().recipeData[425];
    EXPECT_EQ(partial.material[0].tag, 41u);
    EXPECT_EQ(partial.material[1].tag, 42u);
    EXPECT_EQ(partial.material[2].tag, kItemXmlNone);
    EXPECT_EQ(partial.material[3].NeedNum, kItemXmlNone);
    EXPECT_EQ(partial.evExtendRecipe, 3u);  // row 0's link still counts
}

TEST_F(RecipeTest, SourceRecipesFollowTheRingFields) {
    ASSERT_TRUE(load());
    auto field = [](std::initializer_list<std::int16_t> values) {
        Mix::FieldData f;
        Mix::RingData& root = f.rings[0];  // not a recipe ring: ignored
        root.type = 2;
        root.params[0].value = 5;
        root.child[0] = 1;
        Mix::RingData& ring = f.rings[1];
        ring.type = Mix::RingData::kTypeRecipe;
        ring.connect.idx = 0;
        int i = 0;
        for (std::int16_t v : values) ring.params[i++].value = v;
        Mix::RingData& unreached = f.rings[2];  // not in the tree: never walked
        unreached.type = Mix::RingData::kTypeRecipe;
        unreached.params[0].value = 6;
        return f;
    };
    Mix::FieldDataTable table = {
        {20, field({5, 5, 6})},  // recipe 0 leads to 5 twice and to 6
        {21, field({5})},        // recipe 1 is an extension: skipped
        {99, field({5})},        // no recipe makes item 99
    };
    ItemXml::resetSourceRecipeTag(table);
    EXPECT_EQ(xml().recipeData[5].sourceRecipes, (std::vector<std::uint32_t>{0, 0}));
    EXPECT_EQ(xml().recipeData[6].sourceRecipes, (std::vector<std::uint32_t>{0}));
    ItemXml::resetSourceRecipeTag({});
    EXPECT_TRUE(xml().recipeData[5].sourceRecipes.empty());
}

TEST_F(ItemXmlTest, BrokenXmlLeavesTheTableEmpty) {
    for (int s = 0; s < ItemTables::kSlots; ++s) put(s);
    reader.put(std::string("ROOT:") + ItemXml::kFiles[ItemXml::kSlotEffect] + ".e",
               itemwriter::encode("<root><row actTag_0=\"ACT_DAMAGE_HP\"></root>"));
    EXPECT_FALSE(xml().reloadXml());
    EXPECT_TRUE(xml().effectData.empty());
    EXPECT_EQ(ItemXml::getEffectData(0), nullptr);
}

TEST_F(ItemXmlTest, BootReadsThenQueuesAndStopsOnQuit) {
    for (int s = 0; s < ItemTables::kSlots; ++s) put(s);
    XmlLoader::setParseMode(XmlLoader::ParseMode::kInline);
    EXPECT_TRUE(xml().loadXml());
    EXPECT_EQ(xml().itemData.size(), 908u);
    EXPECT_EQ(xml().effectData.size(), 2402u);

    ItemXml::deleteInstance();
    reader.remove(std::string("ROOT:") + ItemXml::kFiles[ItemXml::kSlotBook] + ".e");
    EXPECT_FALSE(xml().loadXml());
    EXPECT_TRUE(xml().itemData.empty());  // no parse was queued

    ItemXml::deleteInstance();
    XmlLoader::setQuitCheck([] { return true; });
    EXPECT_TRUE(xml().loadXml());
    XmlLoader::setQuitCheck(nullptr);
    EXPECT_TRUE(xml().itemData.empty());
    XmlLoader::setParseMode(XmlLoader::ParseMode::kThread);
}

}  // namespace
