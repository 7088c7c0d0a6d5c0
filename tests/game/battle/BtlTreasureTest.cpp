// What a battle yields: experience and money raised by the party's bonuses,
// drop mists summed over defeats, the encounter treasure, items staged in
// the loot box and then stored, and the hideout's battle effects.
#include <memory>
#include <string>

#include "engine/core/Random.h"
#include "game/app/mode/GameModeBattle.h"
#include "game/battle/BtlActionFixture.h"
#include "game/battle/BtlCharaMonster.h"
#include "game/battle/BtlSecretBaseEffMgr.h"
#include "game/battle/BtlTreasure.h"
#include "game/housing/SecretBaseUtil.h"
#include "game/item/ItemBox.h"
#include "game/save/MonsterKnowledge.h"
#include "game/save/SystemDataOption.h"
#include "game/save/UserDataEvent.h"
#include "game/save/UserDataItem.h"

namespace {

class BtlTreasureTest : public enemytest::EnemyTableTest {
protected:
    void SetUp() override {
        EnemyTableTest::SetUp();
        putAll();
        putEncoded(
            0, fieldtest::table({R"(monster_tag="MONSTER_GEN_000")", R"(monster_tag="MONSTER_GEN_001")"}));
        putEncoded(1, fieldtest::table({R"(monster_tag="MONSTER_GEN_000" lv="1" exp="10" money="10")",
                                        R"(monster_tag="MONSTER_GEN_001" lv="1" exp="0" money="0")"}));
        ASSERT_TRUE(EnemyXml::getInstance()->loadAll());
        EnemyXml& xml = *EnemyXml::getInstance();
        // Mist rows: 0 gives 3 of mist 2, 1 gives 4 of mist 2, both always.
        xml.dropMists.assign(2, DropMistRow{});
        xml.dropMists[0].num[2] = 3;
        xml.dropMists[0].rate[2] = 100;
        xml.dropMists[1].num[2] = 4;
        xml.dropMists[1].rate[2] = 100;
        xml.monsters[0].statuses[0].dropMist = 0;
        xml.monsters[1].statuses[0].dropMist = 1;
        xml.monsters[0].statuses[0].drop = -1;
        xml.monsters[1].statuses[0].drop = -1;
        SystemDataOption::reset();
        SystemDataOption::setDifficulty(1);
        UserDataItem::reset();
        itembox::container().reset();
        randSeed(99);
        battle = std::make_unique<GameModeBattle>();
    }
    void TearDown() override {
        battle.reset();
        itembox::container().reset();
        itembox::container().setLimitSize(itembox::kContainerSize);
        SecretBaseUtil::setPartEffectLookup(nullptr);
        MonsterKnowledge::clear();
        SystemDataOption::reset();
        EnemyTableTest::TearDown();
    }
    BtlCharaMonster* monster(std::int32_t index) {
        auto* m = new BtlCharaMonster(battle.get(), index, 0);
        battle->getCharaMgr()->registChara(m);
        return m;
    }
    std::unique_ptr<GameModeBattle> battle;
};

TEST_F(BtlTreasureTest, ExperienceAndMoneyTakeThePartyBonusesAndNeverFallBelowTheirFloor) {
    BtlTreasure& treasure = *battle->getTreasure();
    auto* member = new actiontest::Fighter(battle.get(), 0);
    member->setParamValue(btl::PARAM_EXP_BONUS, 15);
    member->effects[148] = 50;  // the money bonus (value 1 of the effect)
    battle->getCharaMgr()->registChara(member);
    battle->getCharaMgr()->calcPartyMaxParams();
    BtlCharaMonster* ten = monster(0);
    BtlCharaMonster* none = monster(1);
    EXPECT_EQ(treasure.getExp(ten), 11);    // (15 + 100) / 100 x 10
    EXPECT_EQ(treasure.getExp(none), 1);    // at least 1
    EXPECT_EQ(treasure.getMoney(ten), 15);  // (50 + 100) / 100 x 10
    EXPECT_EQ(treasure.getMoney(none), 0);
    EXPECT_EQ(treasure.getExp(member), 0);  // not a monster
    EXPECT_EQ(treasure.getExp(nullptr), 0);

    // Two defeats: the totals add up and both mists of kind 2 sum to 7.
    treasure.addMonsterTreasure(ten);
    treasure.addMonsterTreasure(none);
    treasure.addMonsterTreasure(member);
    EXPECT_EQ(treasure.getExpTotal(), 12u);
    EXPECT_EQ(treasure.getMoneyTotal(), 15u);
    EXPECT_EQ(treasure.getDropMist(2), 7);
    EXPECT_EQ(treasure.getDropMist(0), 0);
    EXPECT_EQ(treasure.getDropMist(5), 0);
    treasure.clearTotals();
    EXPECT_EQ(treasure.getExpTotal(), 0u);
}

TEST_F(BtlTreasureTest, TheEncounterTreasureStagesItsItemsAndStorageTakesThemOrKeepsThemStaged) {
    TreasureEntry row{};
    row.moneyMin = row.moneyMax = 40;
    row.numMin = row.numMax = 2;
    for (DropSlot& s : row.slots) s.item = -1;
    row.slots[0].item = 7;
    row.slots[0].rate = 1;
    row.slots[0].eff = -1;
    row.slots[0].potentialGroup = -1;
    row.slots[0].potentialMax = -1;
    EnemyXml::getInstance()->treasures.assign(1, row);
    BtlTreasure& treasure = *battle->getTreasure();
    treasure.encountDrop(-1, 100);
    EXPECT_TRUE(treasure.getDrops().empty());
    treasure.encountDrop(0, 100);
    ASSERT_EQ(treasure.getDrops().size(), 2u);
    EXPECT_EQ(treasure.getMoneyTotal(), 40u);
    EXPECT_EQ(treasure.getItemNum(), 2);  // staged in the loot box
    EXPECT_NE(fieldtest::capturedLog().find("BtlTreasure::encountDrop rate = 100"), std::string::npos);

    // The storage takes one and refuses the other, which stays staged.
    itembox::container().setLimitSize(1);
    treasure.addAllItem();
    ASSERT_EQ(treasure.getResults().size(), 2u);
    EXPECT_NE(treasure.getResults()[0].unit, nullptr);
    EXPECT_EQ(treasure.getResults()[1].unit, nullptr);
    EXPECT_NE(fieldtest::capturedLog().find("\t ERR\n"), std::string::npos);
    EXPECT_EQ(treasure.getItemNum(), 1);
    std::vector<ItemBoxUnit> list;
    treasure.makeDropList(list);
    treasure.markOwnedItems(list);
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0].marked, 1);
    treasure.clearItems();
    EXPECT_TRUE(treasure.getDrops().empty());
}

SecretBaseUtil::PartEffect treasureTestParts(std::int32_t slot, std::uint32_t) {
    // Slot 0 grants kind 1 (5), slot 1 kind 3 (7), slot 2 kind 2 (9).
    const SecretBaseUtil::PartEffect parts[3] = {{1, 5}, {3, 7}, {2, 9}};
    return parts[slot];
}

TEST_F(BtlTreasureTest, HideoutKindsOneAndThreeLandInValuesZeroAndOne) {
    BtlSecretBaseEffMgr& base = *battle->getSecretBaseEffMgr();
    base.initSecretBaseEffValue();
    EXPECT_EQ(base.getEffValue(0), 0);  // no housing data: nothing
    SecretBaseUtil::setPartEffectLookup(&treasureTestParts);
    EXPECT_EQ(SecretBaseUtil::getHousingEffValue(2), 9);
    base.initSecretBaseEffValue();
    EXPECT_EQ(base.getEffValue(0), 5);
    EXPECT_EQ(base.getEffValue(1), 7);
    for (std::int32_t n : {2, 3, 4, 9, 12, -1}) EXPECT_EQ(base.getEffValue(n), 0) << n;
    EXPECT_EQ(BtlSecretBaseEffMgr::getIndexOfKind(1), 0);
    EXPECT_EQ(BtlSecretBaseEffMgr::getIndexOfKind(3), 1);
    EXPECT_EQ(BtlSecretBaseEffMgr::getIndexOfKind(2), -1);
}

}  // namespace
