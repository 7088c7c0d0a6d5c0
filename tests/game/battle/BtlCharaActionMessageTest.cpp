// What a skill action tells the player: the message kind by the skill's
// role (fatal drive, charged, order skill, plain attack), the chain-step
// message of a member's plain attack, the sound of a skill that breaks into
// a running chain, which skills count as reaching only their user, and the
// use half of a common skill.
#include "game/battle/BtlActionFixture.h"

#include "game/battle/BtlCharaAction.h"
#include "game/battle/BtlSkillChain.h"
#include "game/data/party/PartyXml.h"
#include "game/battle/BtlCharaMgr.h"

namespace {

using namespace actiontest;

// A fighter whose fatal-drive, order and chaining skills are chosen by slot.
class RoleFighter : public Fighter {
public:
    RoleFighter(GameModeBattle* battle, std::int32_t side) : Fighter(battle, side) {}
    bool isExtraSkill(std::int32_t i) const override { return i == extraSlot; }
    bool hasActionOrderData(std::int32_t i) const override { return i == orderSlot; }
    bool isShiftSkill(std::int32_t i) const override { return i == shiftSlot; }
    std::int32_t extraSlot = -1;
    std::int32_t orderSlot = -1;
    std::int32_t shiftSlot = -1;
};

class ActionMessageTest : public ActionFlowTest {
protected:
    void SetUp() override {
        ActionFlowTest::SetUp();
        hero = fighter(0, 0.0f);
        slime = fighter(1, 500.0f);
        PartyXml::createInstance();
    }
    void TearDown() override {
        PartyXml::deleteInstance();
        ActionFlowTest::TearDown();
    }
    RoleFighter* fighter(std::int32_t side, float z) {
        auto* f = new RoleFighter(&battle, side);
        f->place(0.0f, z);
        battle.getCharaMgr()->registChara(f);
        fighters.push_back(f);
        return f;
    }
    // Member 0's chain table: steps 0 and 2 have entries.
    void chainTable() {
        PartyChainSkillData record;
        record.macro[0] = "skill/CHAIN_A.ebd";
        record.strID[0] = 7001;
        record.macro[2] = "skill/CHAIN_C.ebd";
        record.strID[2] = 7003;
        record.strID[1] = 7002;  // a text without a file is no entry
        PartyXml::getInstance()->chainSkill.assign(PartyXml::kSlotCount, PartyChainSkillData{});
        PartyXml::getInstance()->chainSkill[0] = record;
    }

    RoleFighter* hero = nullptr;
    RoleFighter* slime = nullptr;
};

TEST_F(ActionMessageTest, TheMessageKindFollowsTheSkillsRole) {
    struct Case {
        const char* name;
        bool party;
        std::int32_t slot;
        std::int32_t delay;
        std::int32_t extraSlot;
        std::int32_t orderSlot;
        std::int32_t kind;
    };
    const Case cases[] = {
        {"plain attack", true, 0, 0, -1, -1, 0},
        {"skill", true, 1, 0, -1, -1, 1},
        {"monster skill", false, 1, 0, -1, -1, 1},
        {"fatal drive", true, 2, 0, 2, -1, 6},
        {"fatal drive even when charged", true, 2, 1, 2, -1, 6},
        {"charged", true, 2, 1, -1, -1, 9},
        {"order skill", true, 3, 0, -1, 3, 7},
        {"charged order skill", true, 3, 2, -1, 3, 9},
        {"another slot's role", true, 1, 0, 2, 3, 1},
    };
    for (const Case& c : cases) {
        RoleFighter* actor = c.party ? hero : slime;
        actor->extraSlot = c.extraSlot;
        actor->orderSlot = c.orderSlot;
        BtlCharaActionSkill action(actor, 2, c.slot, nullptr, 1);
        action.delay = c.delay;
        turns.messages.clear();
        action.setMessageSkill();
        ASSERT_EQ(turns.messages.size(), 1u) << c.name;
        EXPECT_EQ(turns.messages[0].kind, c.kind) << c.name;
        EXPECT_EQ(turns.messages[0].id, c.slot) << c.name;
    }
}

TEST_F(ActionMessageTest, AMembersPlainAttackShowsTheChainEntryOfItsStep) {
    chainTable();
    BtlSkillChain& chain = hero->actions().getSkillChain();
    struct Case {
        std::int32_t step;
        std::int32_t slot;
        bool shown;
        std::int32_t text;
    };
    const Case cases[] = {{0, 0, true, 7001}, {1, 0, false, 0}, {2, 0, true, 7003}, {0, 1, false, 0}};
    for (const Case& c : cases) {
        chain.chainCount = c.step;
        BtlCharaActionSkill action(hero, 2, c.slot, nullptr, 1);
        turns.chainMessages.clear();
        EXPECT_EQ(action.setMessageChainSkill(), c.shown) << c.step << " " << c.slot;
        const std::vector<std::int32_t> expected = c.shown ? std::vector<std::int32_t>{c.text} : std::vector<std::int32_t>{};
        EXPECT_EQ(turns.chainMessages, expected) << c.step << " " << c.slot;
    }
    chain.chainCount = 0;
    // Another member without entries, and monsters, show the skill message.
    hero->setCharaIndex(1);
    EXPECT_FALSE(BtlCharaActionSkill(hero, 2, 0, nullptr, 1).setMessageChainSkill());
    EXPECT_FALSE(BtlCharaActionSkill(slime, 2, 0, nullptr, 1).setMessageChainSkill());
}

TEST_F(ActionMessageTest, ExecutingAPlainAttackShowsTheChainMessageInPlaceOfTheSkillMessage) {
    chainTable();
    BtlCharaActionSkill attack(hero, 2, 0, nullptr, 1);
    attack.targetId = slime->getBtlId();
    attack.exec();
    EXPECT_EQ(turns.chainMessages, std::vector<std::int32_t>{7001});
    EXPECT_TRUE(turns.messages.empty());

    BtlCharaActionSkill skill(hero, 2, 1, nullptr, 2);
    skill.targetId = slime->getBtlId();
    skill.exec();
    EXPECT_EQ(turns.messages, (std::vector<RecordingActionServices::Message>{{1, 1}}));
}

TEST_F(ActionMessageTest, ASkillThatCannotChainSoundsWhenItJoinsARunningChain) {
    struct Case {
        const char* name;
        bool party;
        std::int32_t slot;
        std::int32_t step;
        std::int32_t shiftSlot;
        std::int32_t delay;
        bool sound;
    };
    const Case cases[] = {
        {"skill in a chain", true, 1, 1, -1, 0, true},
        {"no chain running", true, 1, 0, -1, 0, false},
        {"a chaining skill", true, 1, 2, 1, 0, false},
        {"the plain attack", true, 0, 2, -1, 0, false},
        {"a monster", false, 1, 2, -1, 0, false},
        {"charged: not performed now", true, 1, 1, -1, 1, false},
    };
    for (const Case& c : cases) {
        RoleFighter* actor = c.party ? hero : slime;
        actor->shiftSlot = c.shiftSlot;
        actor->actions().getSkillChain().chainCount = c.step;
        BtlCharaActionSkill action(actor, 2, c.slot, nullptr, 1);
        action.delay = c.delay;
        action.targetId = (c.party ? slime : hero)->getBtlId();
        turns.sounds.clear();
        action.exec();
        const std::vector<std::int32_t> expected = c.sound ? std::vector<std::int32_t>{984} : std::vector<std::int32_t>{};
        EXPECT_EQ(turns.sounds, expected) << c.name;
        actor->actions().getSkillChain().chainCount = 0;
    }
}

TEST_F(ActionMessageTest, OrderSkillsAndTheFatalDriveNeverCountAsSelfOnly) {
    // Every skill of the table aims at one enemy: target class 0, no revival.
    EXPECT_TRUE(BtlCharaActionSkill(hero, 2, 1, nullptr, 1).isSelfOnly());
    hero->orderSlot = 1;
    EXPECT_FALSE(BtlCharaActionSkill(hero, 2, 1, nullptr, 1).isSelfOnly());
    hero->orderSlot = -1;
    hero->extraSlot = 1;
    EXPECT_FALSE(BtlCharaActionSkill(hero, 2, 1, nullptr, 1).isSelfOnly());
    EXPECT_TRUE(BtlCharaActionSkill(hero, 2, 2, nullptr, 1).isSelfOnly());
}

TEST_F(ActionMessageTest, TheUseHalfOfACommonSkillTurnsItsUserToTheTargetAndStartsTheUsePerformance) {
    SkillXml::destroyInstance();
    files.put(std::string(SkillXml::kSkillPath) + ".e",
              enemytest::encoded(fieldtest::table({kSkillRows[0], std::string(kSkillRows[1]) + R"( common="1")"})));
    ASSERT_TRUE(SkillXml::getInstance()->loadAll());
    ASSERT_TRUE(SkillUtil::isCommon(1));
    slime->place(-500.0f, 0.0f);
    BtlCharaActionSkill use(slime, 2, 1, nullptr, 1);
    use.targetId = hero->getBtlId();
    use.execCommonUse();
    // The skill message, the actor and its first target as the references,
    // and a turn of 0.2 s on curve 13 towards the target.
    EXPECT_EQ(turns.messages, (std::vector<RecordingActionServices::Message>{{1, 1}}));
    BtlCharaMgr& mgr = *battle.getCharaMgr();
    EXPECT_EQ(mgr.getBCByRefId(10000), slime);
    EXPECT_EQ(mgr.getBCByRefId(10001), hero);
    ASSERT_TRUE(slime->model.isRotCurveActive());
    EXPECT_NEAR(slime->model.rotCurve.target.y, 1.5707964f, 1e-5f);
    EXPECT_FLOAT_EQ(slime->model.rotCurve.time, 0.2f);
    EXPECT_EQ(slime->model.rotCurve.type, 13);
}

}  // namespace
