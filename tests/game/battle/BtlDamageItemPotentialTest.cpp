// The damage calculator's item potentials (force, fixed addition, low-end
// raise, ailment strength), item category and resistance rates, the
// thrower's element power, and the defence records of pinched party members
// and level-gated guards.
#include <gtest/gtest.h>

#include <map>

#include "BtlTestChara.h"
#include "engine/core/Random.h"
#include "game/battle/BtlDamageData.h"
#include "game/battle/BtlDamageMgr.h"
#include "game/battle/BtlScoreData.h"
#include "game/battle/BtlStatusEffect.h"
#include "game/battle/BtlTacticsMgr.h"
#include "game/data/ConvertTagName.h"
#include "game/item/ItemTestFixture.h"
#include "game/item/ItemUnit.h"

namespace {

constexpr int kPotentialBomb = 1;
constexpr int kPowerPotential = 4, kLowPotential = 5;

std::int32_t potentialKind(const char* name) { return btl::actKind(name); }

BtlDamageEffect damageEntry(const char* name, std::int32_t lo, std::int32_t hi) {
    BtlDamageEffect e;
    e.kind = potentialKind(name);
    e.paramMin0 = lo;
    e.paramMax0 = hi;
    return e;
}

class ItemLinks : public BtlDamageLinks {
public:
    bool hasItemInUse(BtlChara*) override { return true; }
    std::int32_t getItemUseCount(std::int32_t) override { return uses; }
    std::int32_t uses = 0;
};

// Characters found by their party index.
class IndexServices : public RecordingServices {
public:
    BtlChara* findByCharaIndex(std::int32_t index) override {
        const auto it = byIndex.find(index);
        return it == byIndex.end() ? nullptr : it->second;
    }
    std::map<std::int32_t, BtlChara*> byIndex;
};

class DamagePotentialTest : public itemtest::ItemTest {
protected:
    void SetUp() override {
        ItemTest::SetUp();
        BtlStatus::clearTable();
        randSeed(5489);
        tables.table[ItemXml::kSlotItemData][kPotentialBomb] = {
            {"kindTag", "ITEM_KIND_ATTACK"}, {"lv", "5"}, {"cat_0", "ITEM_CATEGORY_POISON"}};
        // Power +30 and a fixed addition of 40; a low-end raise of 150 and
        // ailments +5.
        tables.table[ItemXml::kSlotPotential][kPowerPotential] = {
            {"grade", "10"}, {"subTag_0", "ITEM_SUB_ITM_CHANGE_POWER"}, {"min_0", "30"}, {"max_0", "30"},
            {"subTag_1", "ITEM_SUB_GEN_29"}, {"min_1", "40"}, {"max_1", "40"}};
        tables.table[ItemXml::kSlotPotential][kLowPotential] = {
            {"grade", "10"}, {"subTag_0", "ITEM_SUB_GEN_04"}, {"min_0", "150"}, {"max_0", "150"},
            {"subTag_1", "ITEM_SUB_GEN_05"}, {"min_1", "5"}, {"max_1", "5"}};
        ASSERT_TRUE(load());
        attacker.setPools(500, 500);
        target.setPools(1000, 1000);
        for (TestChara* c : {&attacker, &target}) {
            c->updateAlive();
            c->setFlag(btl::STATE_ON_FIELD, true);
            c->setBtlId(std::int32_t(services.registry.size()));
            services.registry.push_back(c);
        }
        mgr.setLinks(&links);
        mgr.setTacticsMgr(&tactics);
        mgr.setScore(&score);
    }
    void TearDown() override {
        BtlStatus::clearTable();
        ItemTest::TearDown();
    }
    BtlDamageData& itemRequest(std::vector<BtlDamageEffect> effects) {
        attacker.setActionRecord(BtlDamageData::KIND_ITEM, -1, target.getBtlId(), -1, 2, 1);
        BtlDamageData& r = attacker.getDamageData();
        r.effects = std::move(effects);
        r.setHitValues(0, 1.0f);
        return r;
    }
    void useItemWithPotential(int potential) {
        ItemUnit item(kPotentialBomb);
        item.setPotentialDirect(0, potential, 1);
        attacker.getUseItem() = item;
    }

    IndexServices services;
    TestChara attacker{0};
    TestChara target{1};
    ItemLinks links;
    BtlTacticsMgr tactics{nullptr};
    BtlScoreData score;
    BtlDamageMgr mgr{nullptr};
};

TEST_F(DamagePotentialTest, ItemPotentialsRaiseThePowerAndAddAFixedAmountThatShrinksOnLaterHits) {
    useItemWithPotential(kPowerPotential);
    BtlDamageData& r = itemRequest({damageEntry("ACT_DAMAGE_HP", 100, 100), damageEntry("ACT_PLUS_ATK", 10, 10)});
    BtlDamageCalculator& calc = mgr.calculator();
    calc.prepareHit(&attacker, &target, &r, 1.0f);
    // 100 x 130 / 100 + 40 on the first hit.
    EXPECT_EQ(r.effects[0].finalMin0, 170);
    EXPECT_EQ(r.effects[0].finalMax0, 170);
    // Kinds without the potential flags keep their range.
    EXPECT_EQ(r.effects[1].finalMax0, 10);
    // The next hit adds 40 x 40 / 170.
    calc.prepareHit(&attacker, &target, &r, 1.0f);
    EXPECT_EQ(r.effects[0].finalMax0, 130 + 9);

    // A skill request ignores the item.
    attacker.setActionRecord(BtlDamageData::KIND_SKILL, 0, target.getBtlId(), -1, 1, 1);
    BtlDamageData& skill = attacker.getDamageData();
    skill.effects = {damageEntry("ACT_DAMAGE_HP", 100, 100)};
    calc.prepareHit(&attacker, &target, &skill, 1.0f);
    EXPECT_EQ(skill.effects[0].finalMax0, 100);
}

TEST_F(DamagePotentialTest, LowEndRaiseIsCappedAndAilmentsGainOncePerHit) {
    useItemWithPotential(kLowPotential);
    BtlDamageData& r = itemRequest({damageEntry("ACT_DAMAGE_HP", 100, 100), damageEntry("ACT_BAD_SLEEP", 10, 20)});
    BtlDamageCalculator& calc = mgr.calculator();
    calc.prepareHit(&attacker, &target, &r, 1.0f);
    EXPECT_EQ(r.effects[0].lowRaise, 100);
    EXPECT_EQ(r.effects[0].finalMin0, 100);
    EXPECT_EQ(r.effects[1].finalMin0, 15);
    EXPECT_EQ(r.effects[1].finalMax0, 25);
    // Again for the next hit: the base stays, so the gain does not grow.
    calc.prepareHit(&attacker, &target, &r, 1.0f);
    EXPECT_EQ(r.effects[1].paramMin0, 10);
    EXPECT_EQ(r.effects[1].finalMax0, 25);
}

TEST_F(DamagePotentialTest, PinchedPartyMembersAndLevelGatedGuardsLowerTheDefencePercent) {
    BtlDamageData& r = itemRequest({damageEntry("ACT_DAMAGE_HP", 100, 100)});
    BtlDamageCalculator& calc = mgr.calculator();
    calc.setData(&attacker, &target, &r, 1.0f);
    const std::int32_t base = calc.calcDefencePercent();

    TestChara pinched{0};
    pinched.setPools(10, 100);
    TestChara healthy{0};
    healthy.setPools(100, 100);
    services.byIndex = {{3, &pinched}, {5, &healthy}};
    const std::int32_t party = potentialKind("ACT_PASSIVE_PINCH_HITTER_PARTY");
    target.giveEffect(party, 3, 20);
    target.giveEffect(party, 5, 7);
    target.giveEffect(party, 9, 11);  // nobody with index 9
    EXPECT_EQ(calc.calcDefencePercent(), base - 20);

    // Guards whose level gap (attacker above the target) is reached.
    target.effects.clear();
    const std::int32_t guard = potentialKind("ACT_PASSIVE_INNER_FIRE_GUARD");
    target.giveEffect(guard, 15, 5);
    target.giveEffect(guard, 40, 20);
    attacker.setRawParam(btl::PARAM_LEVEL, 20);
    EXPECT_EQ(calc.calcDefencePercent(), base - 15);
    attacker.setRawParam(btl::PARAM_LEVEL, 30);
    EXPECT_EQ(calc.calcDefencePercent(), base - 55);
}

TEST_F(DamagePotentialTest, CategoryPassivesAndItemResistanceScaleItemDamage) {
    useItemWithPotential(kLowPotential);
    const std::int32_t poison = convertTagName::convertItemCategory("ITEM_CATEGORY_POISON");
    const std::int32_t categoryUp = potentialKind("ACT_PASSIVE_CATEGORY_UP");
    ASSERT_GE(poison, 0);
    ASSERT_GE(categoryUp, 0);
    BtlDamageData& r = itemRequest({damageEntry("ACT_DAMAGE_HP", 100, 100), damageEntry("ACT_PLUS_ATK", 5, 5)});
    BtlDamageCalculator& calc = mgr.calculator();
    calc.setData(&attacker, &target, &r, 1.0f);
    EXPECT_FLOAT_EQ(calc.calcCategoryRate(r.effects[0]), 1.0f);
    // Only the record of a category the item has; only category kinds.
    attacker.giveEffect(categoryUp, 25, poison);
    attacker.giveEffect(categoryUp, 50, poison + 1);
    EXPECT_FLOAT_EQ(calc.calcCategoryRate(r.effects[0]), 1.25f);
    EXPECT_FLOAT_EQ(calc.calcCategoryRate(r.effects[1]), 1.0f);

    // A resisting target takes 1/n of an item used n times in the battle.
    links.uses = 4;
    EXPECT_FLOAT_EQ(calc.calcItemResistRate(), 1.0f);
    target.giveEffect(potentialKind("ACT_PASSIVE_ITEM_RESIST"), 1);
    EXPECT_FLOAT_EQ(calc.calcItemResistRate(), 0.25f);
    links.uses = 0;
    EXPECT_FLOAT_EQ(calc.calcItemResistRate(), 1.0f);
    // Skill requests are not items.
    links.uses = 4;
    attacker.setActionRecord(BtlDamageData::KIND_SKILL, 0, target.getBtlId(), -1, 1, 1);
    calc.setData(&attacker, &target, &attacker.getDamageData(), 1.0f);
    EXPECT_FLOAT_EQ(calc.calcItemResistRate(), 1.0f);
}

TEST_F(DamagePotentialTest, TheThrowersElementPowerAboveOneRaisesItemDamageOfThatElement) {
    useItemWithPotential(kLowPotential);
    attacker.elementPower = {{3, 1.4f}, {2, 0.5f}};
    struct Case {
        const char* name;
        const char* kind;
        std::int32_t element;
        bool item;
        float rate;
    };
    const Case cases[] = {
        {"strong element", "ACT_DAMAGE_HP", 3, true, 1.4f},
        {"weak element adds nothing", "ACT_DAMAGE_HP", 2, true, 1.0f},
        {"element without power", "ACT_DAMAGE_HP", 4, true, 1.0f},
        {"no element", "ACT_DAMAGE_HP", -1, true, 1.0f},
        {"not a damage kind", "ACT_PLUS_ATK", 3, true, 1.0f},
        {"skills do not take it", "ACT_DAMAGE_HP", 3, false, 1.0f},
    };
    for (const Case& c : cases) {
        BtlDamageEffect e = damageEntry(c.kind, 100, 100);
        e.element0 = c.element;
        e.element1 = -1;
        if (c.item) {
            itemRequest({e});
        } else {
            attacker.setActionRecord(BtlDamageData::KIND_SKILL, 0, target.getBtlId(), -1, 1, 1);
            attacker.getDamageData().effects = {e};
        }
        BtlDamageCalculator& calc = mgr.calculator();
        calc.setData(&attacker, &target, &attacker.getDamageData(), 1.0f);
        EXPECT_NEAR(calc.calcElementRate(e), c.rate, 1e-5f) << c.name;
    }
}

}  // namespace
