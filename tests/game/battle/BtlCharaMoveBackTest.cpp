// The end of an action: a time stop that goes on while order skills or item
// rushes are pending, the field restored when it ends, and a monster whose
// skill brings in a held-back character handing over its place.
#include <algorithm>

#include "BtlTestChara.h"
#include "game/battle/hud/BtlHudMap.h"
#include "game/battle/BtlActionFixture.h"
#include "game/battle/BtlTurnMgr.h"

namespace {

using namespace actiontest;
using M = BtlCharaActionMgr;

// The recording services with a switch for queued order skills.
class OrderQueueServices : public RecordingActionServices {
public:
    bool hasOrderSkillQueued() override { return orderQueued; }
    bool orderQueued = false;
};

// A monster whose skill slot 1 is the skill that calls in another form.
class Summoner : public Fighter {
public:
    static constexpr std::int32_t kCallSkill = 270;
    explicit Summoner(GameModeBattle* battle) : Fighter(battle, 1) {}
    std::int32_t getSkill(std::int32_t i) const override {
        return i == 1 ? kCallSkill : Fighter::getSkill(i);
    }
};

// A member with a core item in every slot.
class Rusher : public Fighter {
public:
    explicit Rusher(GameModeBattle* battle) : Fighter(battle, 0) {}
    bool isSetCoreItem(std::int32_t) const override { return true; }
};

class MoveBackTest : public ActionFlowTest {
protected:
    // A charging skill of range all stops time: the monster charges, its
    // turn comes up, the skill runs.
    void runTimeStopSkill(Fighter* boss, Fighter* target) {
        boss->actions().pushCommand(command(btl::CMD_SKILL, 4, target, 3));
        for (int i = 0; i < 3; ++i) frame();
        boss->actions().onChargeTurn(3);
        frame();
        ASSERT_EQ(boss->actions().getMode(), M::MODE_EXEC_COMMAND);
    }
    template <class Outcome>
    ::testing::AssertionResult endTimeStop(bool queued, const Outcome& want) {
        Fighter* boss = add(1, 0.0f, 1000.0f);
        Fighter* hero = add(0, 0.0f, 0.0f);
        Fighter* other = add(0, 300.0f, 0.0f);
        runTimeStopSkill(boss, hero);
        if (boss->actions().getMode() != M::MODE_EXEC_COMMAND)
            return ::testing::AssertionFailure() << "no time stop";
        if (other->model.visible || other->areStatusDisplaysEnabled())
            return ::testing::AssertionFailure() << "the others stay shown during the time stop";
        // The skill shrank and tinted the other member meanwhile.
        other->model.setScale(Vector4{2.0f, 2.0f, 2.0f, 0.0f});
        other->model.setColor(0.5f, 0.5f, 0.5f, 0.5f, 0.0f, 0);
        services.orderQueued = queued;
        runUntilIdle(boss);
        const bool input = !services.inputs.empty() && services.inputs.back();
        if (battle.isRepeatRequest() != want.repeat || other->model.visible != want.shown ||
            other->areStatusDisplaysEnabled() != want.effects || input != want.input ||
            other->model.scale.x != want.scale || other->model.color[3] != want.alpha)
            return ::testing::AssertionFailure()
                   << "repeat " << battle.isRepeatRequest() << " shown " << other->model.visible
                   << " effects " << other->areStatusDisplaysEnabled() << " input " << input << " scale "
                   << other->model.scale.x << " alpha " << other->model.color[3];
        return ::testing::AssertionSuccess();
    }
    OrderQueueServices services;
};

TEST_F(MoveBackTest, ATimeStopEndsWithTheFieldRestoredOrGoesOnWhileAnOrderSkillIsQueued) {
    struct Outcome {
        bool repeat, shown, effects, input;
        float scale, alpha;
    };
    // Ends: input back, everyone shown at scale and colour 1 with its
    // resident effects; goes on: one more pass, the field stays stopped.
    EXPECT_TRUE(endTimeStop(false, Outcome{false, true, true, true, 1.0f, 1.0f}));
    EXPECT_TRUE(endTimeStop(true, Outcome{true, false, false, false, 2.0f, 0.5f}));
}

TEST_F(MoveBackTest, APendingItemRushKeepsTheTimeStopGoing) {
    Fighter* boss = add(1, 0.0f, 1000.0f);
    Fighter* hero = add(0, 0.0f, 0.0f);
    auto* rusher = new Rusher(&battle);
    rusher->place(300.0f, 0.0f);
    battle.getCharaMgr()->registChara(rusher);
    runTimeStopSkill(boss, hero);
    // A member queues a rush while the monster performs; the battle is
    // asked for one more pass when the monster's action ends.
    BtlCommandData rush;
    rush.set(boss, btl::kNone, btl::CMD_ITEM, 0, 1, 9, nullptr, 0, true, true);
    rusher->actions().setEnabled(false);  // its rush waits behind the time stop
    rusher->actions().pushCommand(rush);
    ASSERT_TRUE(rusher->actions().hasRush());
    runUntilIdle(boss);
    EXPECT_TRUE(battle.isRepeatRequest());
    EXPECT_FALSE(hero->areStatusDisplaysEnabled());
}

TEST_F(MoveBackTest, ACalledFormTakesTheCallersPlaceWoundsAndStatusesAndTheCallerLeaves) {
    auto* caller = new Summoner(&battle);
    caller->place(0.0f, 1000.0f);
    battle.getCharaMgr()->registChara(caller);
    fighters.push_back(caller);
    Fighter* hero = add(0, 0.0f, 0.0f);
    Fighter* form = add(1, 500.0f, 2000.0f);
    form->setFlag(btl::STATE_HELD_BACK, true);
    form->setDisp(false);
    form->actions().setEnabled(false);
    caller->setHp(40);  // 60 of 100 lost
    for (Fighter* f : {static_cast<Fighter*>(caller), form}) {
        f->setParamValue(btl::PARAM_BREAK_MAX, 50);
        f->setParamValue(btl::PARAM_BREAK, 50);
        f->setParamValue(btl::PARAM_BREAK_DOWN, 50);
    }
    caller->setParamValue(btl::PARAM_BREAK, 20);
    ASSERT_TRUE(caller->getStatusA().add(9, 2, 0, 3));
    caller->setTurnCount(4);
    battle.setSquad(12, caller);
    battle.setSquad(15, form);
    battle.getTurnMgr()->init(battle.getCharaMgr(), nullptr);

    BtlHudMap* map = battle.getHudMap();
    map->setup(battle.getCharaMgr()->getRegistry());
    auto iconOf = [&](const BtlChara* c) {
        for (const BtlHudMap::Icon& icon : map->getIcons())
            if (icon.chara == c) return icon.number;
        return -1;
    };
    const std::int32_t callerIcon = iconOf(caller);
    ASSERT_GE(callerIcon, 0);

    caller->actions().pushCommand(command(btl::CMD_SKILL, 1, hero, 5));
    runUntilIdle(caller);

    // The caller's map icon now shows the incoming form.
    EXPECT_EQ(iconOf(form), callerIcon);
    EXPECT_EQ(iconOf(caller), -1);
    EXPECT_FALSE(form->getFlag(btl::STATE_HELD_BACK));
    EXPECT_TRUE(form->getFlag(btl::STATE_6));
    EXPECT_TRUE(form->actions().isEnabled());
    EXPECT_TRUE(form->model.visible);
    EXPECT_FLOAT_EQ(form->model.getWorldPosition().z, 1000.0f);  // at the caller's place
    EXPECT_EQ(form->getParam(btl::PARAM_HP), 40);
    EXPECT_EQ(form->getRawParam(btl::PARAM_BREAK), 20);
    EXPECT_TRUE(form->getStatusA().has(9));
    EXPECT_EQ(form->getTurnCount(), 4);  // the caller's count before this action
    EXPECT_NE(battle.getTurnMgr()->getTurn(form), nullptr);
    EXPECT_EQ(battle.getSquad(12), form);
    EXPECT_EQ(battle.getSquad(15), nullptr);

    EXPECT_FALSE(caller->model.visible);
    EXPECT_EQ(caller->getRawParam(btl::PARAM_HP), 0);
    EXPECT_TRUE(caller->getFlag(btl::STATE_HELD_BACK));
    EXPECT_EQ(battle.getCharaMgr()->getNextFormChara(), nullptr);
}

TEST_F(MoveBackTest, TheWoundsAFormTakesOverNeverDefeatIt) {
    auto* caller = new Summoner(&battle);
    caller->place(0.0f, 1000.0f);
    battle.getCharaMgr()->registChara(caller);
    fighters.push_back(caller);
    Fighter* hero = add(0, 0.0f, 0.0f);
    Fighter* form = add(1, 500.0f, 2000.0f);
    form->setFlag(btl::STATE_HELD_BACK, true);
    caller->setHp(1);
    form->setParamValue(btl::PARAM_MAX_HP, 30);
    form->setHp(30);
    caller->actions().pushCommand(command(btl::CMD_SKILL, 1, hero, 5));
    runUntilIdle(caller);
    EXPECT_EQ(form->getParam(btl::PARAM_HP), 1);
}

TEST_F(MoveBackTest, ACallWithNoOneHeldBackIsReportedAndChangesNothing) {
    DiagCapture diag;
    auto* caller = new Summoner(&battle);
    caller->place(0.0f, 1000.0f);
    battle.getCharaMgr()->registChara(caller);
    fighters.push_back(caller);
    Fighter* hero = add(0, 0.0f, 0.0f);
    caller->actions().pushCommand(command(btl::CMD_SKILL, 1, hero, 5));
    runUntilIdle(caller);
    EXPECT_TRUE(diag.contains("BtlCharaActionMgr::setupExecCommand"));
    EXPECT_TRUE(diag.contains("BtlCharaActionMgr::execChangeCharaSkill"));
    EXPECT_TRUE(caller->model.visible);
    EXPECT_FALSE(caller->getFlag(btl::STATE_HELD_BACK));
}

}  // namespace
