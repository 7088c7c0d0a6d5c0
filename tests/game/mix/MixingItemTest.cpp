#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "game/data/ConvertTagName.h"
#include "game/mix/MixTestFixture.h"
#include "game/mix/MixingItem.h"
#include "game/save/UserDataKnowledge.h"
#include "game/shop/WeaponForgeXml.h"

namespace mixtest_mixing_item_test {

using mixtest::Attrs;
using mixtest::Row;

using mixtest::setRing;

constexpr int kMaterial = 10;
constexpr int kMade = 50;
constexpr int kKeyMade = 51;  // category 43: keeps the recipe's make count
constexpr int kRecipe = 0;
constexpr int kKeyRecipe = 1;
constexpr int kLearnedA = 120;
constexpr int kLearnedB = 57;

std::string eff(int i) {
    char name[32];
    std::snprintf(name, sizeof name, "ITEM_EFF_GEN_%04d", i);
    return name;
}

class MixingItemTest : public mixtest::MixTest {
protected:
    MixingItem made;
    Mix::FieldData field;
    Mix::FieldState state;

    void SetUp() override {
        MixTest::SetUp();
        item(kMaterial, {{"kindTag", "ITEM_KIND_MATERIAL"}, {"price", "10"}, {"lv", "3"}});
        item(kMade, {{"kindTag", "ITEM_KIND_MIX"}, {"lv", "10"}, {"price", "100"}});
        item(kKeyMade, {{"kindTag", "ITEM_KIND_MIX"}, {"lv", "10"}, {"cat_0", "ITEM_CATEGORY_KEY"}});
        // Line 0: effects 100..105 by level; line 1: only a default effect.
        Row line0;
        for (int k = 0; k < 6; ++k) line0.push_back({"AddEff" + std::to_string(k), eff(100 + k)});
        line0.push_back({"MassEffect", eff(90)});
        Slot first{mixtest::itemName(kMaterial), 5, false, line0};
        Slot second{"", 0, false, {}};
        recipe(kRecipe, kMade, {first, second}, {{"MakeNum", "2"}, {"Hour", "4"}});
        recipes[kRecipe][1] = {{"MassEffect", eff(91)}};
        recipe(kKeyRecipe, kKeyMade, {first}, {{"MakeNum", "2"}});
        fields = {mixwriter::fieldRecord({{"tag", mixtest::itemName(kMade)}}, {})};
        // Traits the made item may inherit: 5 up to level 10, 6 up to 6, 7
        // without levels; 8 only for attack items.
        auto& pots = tables.table[ItemXml::kSlotPotential];
        pots[5] = {{"mix", "true"}, {"max_level", "10"}};
        pots[6] = {{"mix", "true"}, {"max_level", "6"}};
        pots[7] = {{"mix", "true"}};
        pots[8] = {{"atk", "true"}, {"max_level", "10"}};
        ASSERT_TRUE(loadAll()) << capture.text();
        // Quality cap 999.
        for (const char* e : {"EVENT_XF05_020", "EVENT_XF05_090", "EVENT_XF05_100"})
            UserDataEvent::setExecFlag(convertTagName::convertEvent(e), 1);

        made.initialize();
        made.setCreateMode(MixingItem::kCreateModeNew);
        made.setRecipe(kRecipe);
        field.itemTag = kMade;
        state.field = &field;
    }

    void put(int count, int quality, int ring = 0) {
        const ItemBoxUnit entry = own(kMaterial, count, quality);
        for (int i = 0; i < count; ++i) made.addMat(entry, ring);
    }
    void build(std::uint8_t commit = 0) {
        made.setFieldState(state);
        made.createUnit_body(commit);
    }
    int unlockedSlots() const {
        int n = 0;
        for (std::uint32_t s = 0; s < 3; ++s) n += made.getIsLockedPotential(s) ? 0 : 1;
        return n;
    }
};

struct BuildCase {
    const char* name;
    int materials;
    int quality;
    // {ring, type, parameter}: open, in effect, at the parameter's level.
    std::vector<std::array<int, 3>> rings;
    int expectQuality;
    int expectLevel;
    int expectSlots;
    int expectMakeNum;
};

TEST_F(MixingItemTest, RingsAndMaterialsDecideQualityLevelSlotsAndCount) {
    const BuildCase cases[] = {
        {"five of quality 100", 5, 100, {}, 100, 10, 0, 2},
        {"ten keep the divisor five", 10, 100, {}, 200, 10, 0, 2},
        {"no materials: only the rings", 0, 0, {{1, 4, 40}}, 40, 10, 0, 2},
        {"capped at 999", 10, 100, {{1, 4, 900}}, 999, 10, 0, 2},
        {"never negative", 5, 100, {{1, 4, -500}}, 0, 10, 0, 2},
        {"truncated toward zero", 1, 64, {}, 12, 10, 0, 2},
        {"level reduction below 1", 5, 100, {{1, 7, 12}}, 100, 1, 0, 2},
        {"two trait slots", 5, 100, {{1, 5, 2}}, 100, 10, 2, 2},
        {"three or more slots", 5, 100, {{1, 5, 2}, {2, 5, 2}}, 100, 10, 3, 2},
        {"make count ring", 5, 100, {{1, 18, 3}}, 100, 10, 0, 5},
        {"a ring without a value adds nothing", 5, 100, {{1, 4, -32768}}, 100, 10, 0, 2},
    };
    for (const BuildCase& c : cases) {
        SCOPED_TRACE(c.name);
        made.initialize();
        made.setRecipe(kRecipe);
        field = Mix::FieldData();
        field.itemTag = kMade;
        state = Mix::FieldState();
        state.field = &field;
        for (const auto& [ring, type, value] : c.rings) setRing(field, state, ring, type, {{value, 0}}, 0);
        if (c.materials) put(c.materials, c.quality);
        build();
        EXPECT_EQ(made.getItemTag(), kMade);
        EXPECT_EQ(made.getQuality(), c.expectQuality);
        EXPECT_EQ(made.getBaseQuality(), c.expectQuality);
        EXPECT_EQ(made.getLevel(), c.expectLevel);
        EXPECT_EQ(made.getBaseLevel(), c.expectLevel);
        EXPECT_EQ(unlockedSlots(), c.expectSlots);
        EXPECT_EQ(made.getMakeNum(), c.expectMakeNum);
        EXPECT_EQ(made.getMixTime(), 4);
        ItemUnit priced(kMaterial);
        priced.setQuality(c.quality, true);
        EXPECT_EQ(made.getMatPrice(), c.materials * priced.getPrice());
    }
}

TEST_F(MixingItemTest, AKeyItemKeepsTheRecipesMakeCount) {
    made.setRecipe(kKeyRecipe);
    field.itemTag = kKeyMade;
    setRing(field, state, 1, 18, {{3, 0}}, 0);
    put(5, 100);
    build();
    EXPECT_EQ(made.getItemTag(), kKeyMade);
    EXPECT_EQ(made.getMakeNum(), 2);
}

TEST_F(MixingItemTest, EffectLinesTakeTheHighestLevelAndFallBackToTheDefault) {
    setRing(field, state, 1, 0, {{2, 0}}, 0);
    setRing(field, state, 2, 0, {{4, 0}}, 0);
    setRing(field, state, 3, 0, {{6, 0}}, 0);  // past level 5: ignored
    put(5, 50);
    build();
    EXPECT_EQ(made.getEff(0), 104);
    EXPECT_EQ(made.getEff(1), 91);

    MixingItem::FieldParam p;
    std::vector<std::int32_t> learned;
    MixingItem::EffectSource sources[4];
    made.calcAllRecipeFieldParam(p, learned, sources);
    EXPECT_EQ(sources[0].level, 4);
    EXPECT_EQ(sources[1].level, -1);
    EXPECT_EQ(sources[2].recipe, nullptr);  // no default on line 2: no source
}

TEST_F(MixingItemTest, OnlyTheCommitRecordsWhatWasLearned) {
    setRing(field, state, 1, 6, {{kLearnedA, 0}}, 0);
    setRing(field, state, 2, 6, {{kLearnedB, 0}}, 0);
    setRing(field, state, 3, 0, {{1, 0}}, 0);
    state.rings[3].flags |= Mix::RingState::kPut;
    put(5, 50);

    MixingItem::FieldParam p;
    made.setFieldState(state);
    made.calcRecipeFieldParam(p);
    EXPECT_EQ(p.recipes, (std::vector<std::int32_t>{kLearnedA, kLearnedB}));
    EXPECT_EQ(p[MixingItem::FieldParam::kLearnedRecipe], kLearnedA);

    build(0);
    EXPECT_EQ(UserDataKnowledge::recipeLevel(kLearnedA), 0);
    EXPECT_EQ(UserDataKnowledge::recipeLevel(kRecipe), 0);
    EXPECT_EQ(UserDataKnowledge::effectLevel(101), 0);
    EXPECT_FALSE(UserDataMixRecipe::getRecipeEffectOpenFlag(kRecipe, 0, 1));
    EXPECT_FALSE(made.getMixFieldState().getOpenFlag(3));

    build(1);
    EXPECT_EQ(UserDataKnowledge::recipeLevel(kLearnedA), 3);
    EXPECT_EQ(UserDataKnowledge::recipeLevel(kLearnedB), 0);
    EXPECT_EQ(UserDataKnowledge::recipeLevel(kRecipe), 10);
    EXPECT_EQ(UserDataKnowledge::effectLevel(101), 10);
    EXPECT_TRUE(UserDataMixRecipe::getRecipeEffectOpenFlag(kRecipe, 0, 1));
    EXPECT_TRUE(made.getMixFieldState().getOpenFlag(3));
    EXPECT_TRUE(made.getMixFieldState().getPutFlag(3));
}

TEST_F(MixingItemTest, ARebuildCountsOnlyWhatTheRingsAddAndCapsTheLevel) {
    UserDataAlchemyTree::addSkillBonus(2, 100);
    WeaponForgeXml::getInstance()->setEffectList(0, {300});
    ItemUnit old(kMade);
    old.setLevel(90);
    old.setQuality(70, true);
    old.setEff(0u, 300, false);  // a forge effect
    old.setEff(1u, -1, false);
    old.setEff(2u, 301, false);
    old.setEff(3u, -1, false);
    old.setPotentialDirect(0, 5, 2);
    old.setIsLockedPotential(1, true);
    old.setIsLockedPotential(2, true);
    const ItemBoxUnit rebuilt = itembox::container().add(old, 1, false);
    UserDataKnowledge::clear();  // owning the item made its trait known

    made.initialize();
    made.setCreateMode(MixingItem::kCreateModeRebuild);
    made.setRebuildItem(rebuilt);
    ASSERT_NE(made.getFieldData(), nullptr);
    EXPECT_EQ(made.getRecipeTag(), kRecipe);
    const ItemBoxUnit mat = own(kMaterial, 2, 50);
    made.addMat(mat, 0);
    made.addMat(mat, 0);
    const int perMaterial = mat.unit->calcElementValue() + 1;
    setRing(field, state, 1, 4, {{10, 0}}, 0);
    build();
    EXPECT_EQ(made.getLevel(), std::min(99, 90 + 2 * perMaterial));
    EXPECT_EQ(made.getQuality(), 70 + 100 / 5 + 10);
    EXPECT_EQ(made.getMakeNum(), 1);
    EXPECT_EQ(unlockedSlots(), 1);
    EXPECT_EQ(made.getPotentialTag(0, false), 5);
    EXPECT_EQ(made.getEff(2), 301);                      // kept
    EXPECT_EQ(made.getEff(0), 90);                       // the recipe's default decides line 0 ...
    EXPECT_EQ(made.getEff(3), 300);                      // ... and the forge effect moves behind
    EXPECT_EQ(UserDataKnowledge::potentialLevel(5), 0);  // a preview

    old.setLevel(95);
    *rebuilt.unit = old;
    for (int i = 0; i < 10; ++i) made.addMat(mat, 0);
    build();
    EXPECT_EQ(made.getLevel(), 99);
    EXPECT_FALSE(made.getIsRebuildable());
    WeaponForgeXml::getInstance()->clear();
}

struct TraitCase {
    const char* name;
    std::vector<std::pair<int, int>> offered;  // {trait, level}, one material each
    int mixLevel;
    std::vector<std::pair<int, int>> expect;  // {trait, level}
};

TEST_F(MixingItemTest, TraitCandidatesMergeOfferedLevelsUnderTheCaps) {
    const TraitCase cases[] = {
        {"levels add up", {{5, 3}, {5, 4}}, 20, {{5, 7}}},
        {"the synthesis level caps, but not below the offers", {{5, 3}, {5, 4}}, 5, {{5, 5}}},
        {"the trait's own maximum caps", {{6, 3}, {6, 4}}, 20, {{6, 6}}},
        {"a trait without levels is offered once", {{7, 3}, {7, 4}}, 20, {{7, 1}}},
        {"a trait the item may not inherit is not offered", {{8, 3}, {5, 2}}, 20, {{5, 2}}},
    };
    for (const TraitCase& c : cases) {
        SCOPED_TRACE(c.name);
        UserDataMixLv::initialize(0, std::uint32_t(c.mixLevel));
        made.initialize();
        made.setRecipe(kRecipe);
        for (const auto& [trait, level] : c.offered) {
            const ItemBoxUnit e = own(kMaterial, 1);
            e.unit->setPotentialDirect(0, trait, level);
            made.addMat(e, 0);
        }
        build();
        made.calcPotentialList();
        std::vector<std::pair<int, int>> got;
        for (const PotentialCandidate& p : made.getPotentialList()) got.emplace_back(p.tag, p.matLevel);
        EXPECT_EQ(got, c.expect);
    }
}

// A disabled ring is stored as -128; loading it back keeps the value and
// leaves the ring unmarked.
TEST_F(MixingItemTest, ALoadedMadeItemKeepsMinus128WithoutTheDisabledMark) {
    Mix::FieldState saved;
    saved.Initialize(MixXml::getInstance()->getMixFieldData(kMade));
    saved.rings[4].Set(Mix::RingState::kDisabled, true);
    saved.rings[4].Set(Mix::RingState::kOpen, true);
    saved.rings[4].value = 7;
    ItemUnit stored(kMade);
    saved.SaveFieldState(stored);
    EXPECT_EQ(stored.getMixFieldState().elementValue[4], -128);

    Mix::FieldState loaded;
    loaded.LoadFieldState(stored);
    EXPECT_EQ(loaded.rings[4].value, -128);
    EXPECT_TRUE(loaded.rings[4].Has(Mix::RingState::kOpen));
    EXPECT_FALSE(loaded.rings[4].Has(Mix::RingState::kDisabled));
}

TEST_F(MixingItemTest, BuildingWithoutARecipeReportsAndLeavesTheItem) {
    MixingItem empty;
    empty.createUnit_body(0);
    EXPECT_NE(capture.text().find("m_recipe_data is NOT set."), std::string::npos);
    EXPECT_EQ(empty.getItemTag(), -1);
    MixingItem noMode;
    noMode.initialize();
    noMode.setRecipe(kRecipe);
    noMode.setFieldState(state);
    noMode.createUnit_body(0);
    EXPECT_NE(capture.text().find("m_create_mode is NOT set."), std::string::npos);
    EXPECT_EQ(noMode.getItemTag(), kMade);
    EXPECT_EQ(noMode.getMixTime(), 0);
}

}  // namespace mixtest_mixing_item_test
