// Items through the action manager: a single item's use, effect and return
// performances in turn, and an item rush whose later entries run without
// waiting for a use performance.
#include <algorithm>

#include "game/battle/BtlActionFixture.h"
#include "game/battle/BtlXml.h"
#include "game/data/ConvertTagName.h"
#include "game/item/ItemUnit.h"
#include "game/item/ItemXml.h"
#include "support/ItemTableWriter.h"
#include "support/BtlTableWriter.h"

namespace {

using namespace actiontest;

// A party fighter with a core item in slot 0.
class Alchemist : public Fighter {
public:
    Alchemist(GameModeBattle* battle, std::int32_t tag) : Fighter(battle, 0), core(tag) {}
    const ItemUnit* getCoreItem(std::int32_t slot) const override { return slot == 0 ? &core : nullptr; }
    bool isSetCoreItem(std::int32_t slot) const override { return slot == 0; }
    ItemUnit core;
};

class ItemFlowTest : public ActionFlowTest {
protected:
    static constexpr int kUse = 10, kFinish = 11, kEffect = 12, kRushUse = 14;
    void SetUp() override {
        ActionFlowTest::SetUp();
        const std::int32_t tag = convertTagName::convertItem("ITEM_MAT_LIQUID_001");
        ASSERT_GE(tag, 0);
        hero = new Alchemist(&battle, tag);
        hero->place(0.0f, 0.0f);
        battle.getCharaMgr()->registChara(hero);
        fighters.push_back(hero);
        slime = add(1, 0.0f, 500.0f);
        const std::string party = BtlExecMacro::getPerformerTag(0, hero->getCharaIndex());
        put(BtlXml::kItemMacro, {btlwriter::itemMacro("ITEM_MAT_LIQUID_001", name(kEffect), "")});
        put(BtlXml::kPartyItemUseMacro,
            {btlwriter::partyMacro(party, {{0, name(kUse)}, {1, name(kFinish)}, {4, name(kRushUse)}})});
        ASSERT_TRUE(BtlXml::getInstance()->loadItemMacro());
        ASSERT_TRUE(BtlXml::getInstance()->loadPartyItemUseMacro());
        for (int n : {kUse, kFinish, kRushUse})
            putPerformance(std::string("skill/") + name(n) + ".ebd", {kMark, std::uint32_t(n), kEnd});
        // The effect hits the present target once.
        putPerformance(std::string("skill/") + name(kEffect) + ".ebd", {kMark, kEffect, kHit, 10000, 0, kEnd});
        putPerformance(BtlExecMacro::kMarkerFile, {kMark, 351, kEnd});
        modes->stackCondPush(1, new GameModeBase(modes.get(), 1));
        // The item's use data: one enemy, wait 120.
        itemwriter::ItemTables items;
        items.table[ItemXml::kSlotUse] = {{{"ItemTag", "ITEM_MAT_LIQUID_001"},
                                           {"TargetType", "SKILL_TARGET_ENEMY"},
                                           {"EffRange", "RANGE_SINGLE"},
                                           {"WtCost", "120"}}};
        for (int slot = 0; slot < itemwriter::ItemTables::kSlots; ++slot)
            files.put(std::string(ItemXml::kFiles[slot]) + ".e", enemytest::encoded(items.xml(slot)));
        ItemXml::deleteInstance();
        ASSERT_TRUE(ItemXml::createInstance()->reloadXml());
    }
    void TearDown() override {
        ItemXml::deleteInstance();
        BtlXml::deleteInstance();
        ActionFlowTest::TearDown();
    }
    static std::string name(int n) { return BtlExecMacro::getSkillMacroTagName(n); }
    void put(std::int32_t kind, const std::vector<btlwriter::Row>& rows) {
        files.put(BtlXml::getFilePath(kind) + ".e", enemytest::encoded(itemwriter::xmlTable(rows)));
    }
    BtlCommandData item(bool rush, bool first, std::int32_t serial) {
        BtlCommandData c;
        c.set(slime, btl::kNone, btl::CMD_ITEM, 0, 1, serial, nullptr, 0, rush, first);
        return c;
    }
    std::vector<std::string> marks() const {
        std::vector<std::string> out;
        for (const std::string& line : log)
            if (line.rfind("mark", 0) == 0 || line == "hit") out.push_back(line);
        return out;
    }
    Alchemist* hero = nullptr;
    Fighter* slime = nullptr;
};

TEST_F(ItemFlowTest, ASingleItemPlaysUseEffectAndReturnInTurn) {
    BtlExecMacro::setItemUseFlag(true);
    hero->actions().pushCommand(item(false, false, 5));
    runUntilIdle(hero);
    EXPECT_EQ(marks(), (std::vector<std::string>{"mark 10", "mark 12", "hit", "mark 11"}));
    EXPECT_EQ(slime->getParam(btl::PARAM_HP), 90);
    // The core item became the item in use; the effect closed the item use.
    EXPECT_EQ(hero->getUseItem().getItemTag(), hero->core.getItemTag());
    EXPECT_FALSE(BtlExecMacro::getItemUseFlag());
    ASSERT_EQ(turns.turnEnds.size(), 1u);
    EXPECT_EQ(turns.turnEnds[0].serial, 5);
    EXPECT_FLOAT_EQ(turns.turnEnds[0].wait, 120.0f);
    EXPECT_EQ(hero->actions().getMode(), BtlCharaActionMgr::MODE_WAIT);
}

TEST_F(ItemFlowTest, OnlyTheFirstRushItemWaitsForAUsePerformance) {
    hero->actions().pushCommand(item(true, true, 5));
    hero->actions().pushCommand(item(true, false, 6));
    runUntilIdle(hero);
    const std::vector<std::string> m = marks();
    const auto uses = std::count_if(m.begin(), m.end(), [](const std::string& s) {
        return s == "mark 14" || s == "mark 351" || s == "mark 10";
    });
    EXPECT_EQ(uses, 1);
    EXPECT_EQ(std::count(m.begin(), m.end(), "mark 12"), 2);
    EXPECT_EQ(slime->getParam(btl::PARAM_HP), 80);
    // Both entries ended their turn entry as added ones.
    ASSERT_EQ(turns.turnEnds.size(), 2u);
    EXPECT_EQ(turns.turnEnds[1].serial, 6);
    EXPECT_EQ(hero->actions().getSavedMotion(), 0xFFFFFFFFu);
}

TEST_F(ItemFlowTest, ARushThatLeavesNoMonsterSkipsTheIdleStepAndPutsTheWeaponAwayInTheFinish) {
    struct Case {
        bool monsterLeft;
        std::int32_t motion;
        bool weaponShown;
    };
    for (const Case c : {Case{true, 1430, true}, Case{false, 1430, false}, Case{false, 1000, true}}) {
        SCOPED_TRACE(c.motion);
        slime->setFlag(btl::STATE_ALIVE, c.monsterLeft);
        hero->model.setWeaponVisible(true, false);
        hero->model.playingMotion = c.motion;
        hero->actions().pushCommand(item(true, true, 5));
        runUntilIdle(hero);
        EXPECT_EQ(hero->model.weaponVisible, c.weaponShown);
    }
}

}  // namespace
