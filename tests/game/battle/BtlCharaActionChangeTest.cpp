// The character change: the change command called from the menu (the
// partner enters, plays the leaving member's change performance and takes
// over the chain with its entry skill), its wait, and the swap of a front
// member with the member the command names.
#include <algorithm>
#include <string>

#include "BtlTestChara.h"
#include "game/battle/BtlActionFixture.h"
#include "game/battle/BtlCharaActionChange.h"
#include "game/battle/BtlSkillChain.h"
#include "game/data/party/PartyXml.h"

namespace {

using namespace actiontest;

class Member : public Fighter {
public:
    Member(GameModeBattle* battle, std::int32_t slot) : Fighter(battle, 0) {
        setPartySlot(slot);
        setFlag(btl::STATE_ON_FIELD, slot < 3);
    }
    std::int32_t getSkillCount() const override { return 5; }
};

class ChangeTest : public ActionFlowTest {
protected:
    void SetUp() override {
        ActionFlowTest::SetUp();
        PartyXml::createInstance();
        PartyExtraSkillData record;
        record.shiftSkill = 3;  // the partner's entry skill: its skill 3
        record.changeSkillAlive = 197;
        record.changeSkillDead = 198;
        PartyXml::getInstance()->extraSkill.assign(1, record);
        for (std::int32_t tag : {197, 198})
            putPerformance(std::string("skill/") + BtlExecMacro::getSkillMacroTagName(tag) + ".ebd",
                           {kMark, std::uint32_t(tag)});
        hero = member(0, 0.0f);
        partner = member(3, 600.0f);
        monster = add(1, 0.0f, 800.0f);
        battle.setSquad(9, hero);
    }
    void TearDown() override {
        PartyXml::deleteInstance();
        ActionFlowTest::TearDown();
    }
    Member* member(std::int32_t slot, float x) {
        auto* m = new Member(&battle, slot);
        m->place(x, 0.0f);
        battle.getCharaMgr()->registChara(m);
        fighters.push_back(m);
        return m;
    }
    BtlCommandData changeCommand() {
        BtlCommandData c = command(btl::CMD_CHANGE, 1, monster, 7);
        c.partner = partner;
        return c;
    }
    bool logged(const std::string& line) const {
        return std::find(log.begin(), log.end(), line) != log.end();
    }

    Member* hero = nullptr;
    Member* partner = nullptr;
    Fighter* monster = nullptr;
};

TEST_F(ChangeTest, TheMenuChangeSendsThePartnerInWithItsEntrySkillAndTheChainCount) {
    hero->actions().getSkillChain().setupNormalAttackChain(2);
    hero->actions().pushCommand(changeCommand());
    for (int i = 0; i < 60 && !partner->getFlag(btl::STATE_ON_FIELD); ++i) frame();
    // The change ran in the frame's performance: the partner has its entry
    // skill queued on the same target and carries the chain count on.
    const std::deque<BtlCommandData>& q = partner->actions().getQueue();
    ASSERT_EQ(q.size(), 1u);
    EXPECT_EQ(q.front().kind, btl::CMD_SKILL);
    EXPECT_EQ(q.front().id, 3u);
    EXPECT_EQ(q.front().target, monster);
    EXPECT_EQ(partner->actions().getChainCount(), 2);
    EXPECT_EQ(hero->actions().getChainCount(), 0);
    runUntilIdle(hero);

    EXPECT_TRUE(partner->getFlag(btl::STATE_ON_FIELD));
    EXPECT_FALSE(hero->getFlag(btl::STATE_ON_FIELD));
    EXPECT_EQ(partner->getPartySlot(), 0);
    EXPECT_EQ(hero->getPartySlot(), 3);
    EXPECT_EQ(battle.getSquad(9), partner);
    // The leaving member was alive: the first change performance.
    EXPECT_TRUE(logged("mark 197"));
    EXPECT_FALSE(logged("mark 198"));
    // The turn entry ends with the change's wait.
    ASSERT_FALSE(turns.turnEnds.empty());
    EXPECT_EQ(turns.turnEnds.front().chara, hero);
    EXPECT_FLOAT_EQ(turns.turnEnds.front().wait, BtlCharaActionChange::kChangeWait);
    EXPECT_EQ(turns.inputs.front(), false);  // command input off for the change
}

TEST_F(ChangeTest, AtTheEndOfTheChangeTheLeavingMembersEffectsGoAndThePartnerWaitsHiddenForItsEntry) {
    partner->enableStatusDisplays(false);
    hero->actions().pushCommand(changeCommand());
    runUntilIdle(hero);
    EXPECT_FALSE(hero->areStatusDisplaysEnabled());
    EXPECT_TRUE(partner->areStatusDisplaysEnabled());
    EXPECT_FALSE(partner->model.visible);
    EXPECT_FALSE(monster->model.visible);
    EXPECT_TRUE(turns.inputs.back());
}

TEST_F(ChangeTest, APartnerWithoutItsEntrySkillQueuedIsReportedAtTheEnd) {
    DiagCapture diag;
    BtlCommandData c = changeCommand();
    hero->actions().pushCommand(c);
    // The partner's queue loses its entry skill before the change ends.
    for (int i = 0; i < 120 && partner->actions().getQueue().empty(); ++i) frame();
    partner->actions().reset();
    runUntilIdle(hero);
    EXPECT_TRUE(diag.contains("BtlCharaActionMgr::setupMoveBack"));
}

TEST_F(ChangeTest, ALeavingMemberThatIsDownPlaysTheSecondPerformanceAndWaitsNothing) {
    struct Case {
        bool alive;
        float wait;
        const char* mark;
    };
    for (const Case c : {Case{true, 300.0f, "mark 197"}, Case{false, 0.0f, "mark 198"}}) {
        SCOPED_TRACE(c.alive);
        log.clear();
        Member* leaving = member(1, 100.0f);
        Member* entering = member(3, 700.0f);
        leaving->setFlag(btl::STATE_ALIVE, c.alive);
        BtlCharaActionChange action(leaving, 1, nullptr, 1);
        action.partner = entering;
        EXPECT_FLOAT_EQ(action.getWait(), c.wait);
        action.exec();
        frame();  // the performance runs with the battle's events
        EXPECT_TRUE(entering->getFlag(btl::STATE_ON_FIELD));
        EXPECT_TRUE(logged(c.mark));
    }
}

TEST_F(ChangeTest, ASwapWithAMonsterOrAnUnknownSubKindChangesNothing) {
    DiagCapture diag;
    BtlCharaActionChange swap(hero, 0, nullptr, 1);
    swap.targetId = monster->getBtlId();
    swap.exec();
    EXPECT_TRUE(diag.contains("BtlCharaActionChange::execAction"));
    EXPECT_TRUE(hero->getFlag(btl::STATE_ON_FIELD));
    EXPECT_EQ(hero->getPartySlot(), 0);

    BtlCharaActionChange odd(hero, 2, nullptr, 2);
    odd.partner = partner;
    odd.exec();
    EXPECT_EQ(hero->getPartySlot(), 0);
    EXPECT_FALSE(partner->getFlag(btl::STATE_ON_FIELD));

    // Sub-kind 0 with a party member swaps and plays the swap performance.
    BtlCharaActionChange good(hero, 0, nullptr, 3);
    good.targetId = partner->getBtlId();
    std::int32_t type = -1, range = -1;
    good.getTargetType(&type, &range);
    EXPECT_EQ(type, 6);
    EXPECT_EQ(range, 0);
    EXPECT_EQ(good.getActionType(), 6);
    good.exec();
    EXPECT_EQ(partner->getPartySlot(), 0);
    EXPECT_TRUE(partner->getFlag(btl::STATE_ON_FIELD));
}

}  // namespace
