// A plain attack end to end with the battle's own managers built here: the
// turn order hands the attacker on, the command runs through the action
// manager, the performance's hit reaches the damage manager, the target
// loses HP and the attacker's turn entry takes its next wait.
#include <algorithm>
#include <memory>

#include "game/battle/BtlActionFixture.h"
#include "game/battle/BtlDamageMgr.h"
#include "game/battle/BtlScoreData.h"
#include "game/battle/BtlTacticsMgr.h"
#include "game/battle/BtlTurnMgr.h"

namespace {

using namespace actiontest;

// The turn requests of the action flow go to a real turn order.
class TurnOrderServices : public RecordingActionServices {
public:
    explicit TurnOrderServices(BtlTurnMgr& turns) : turns_(turns) {}
    void lockTurn(std::int32_t serial, std::int32_t kind) override {
        RecordingActionServices::lockTurn(serial, kind);
        turns_.lockTurn(serial, kind);
    }
    void unlockTurn(std::int32_t serial) override { turns_.unlockTurn(serial); }
    void unlockAll() override { turns_.unlockAll(); }
    void endTurn(BtlChara* c, std::int32_t serial, float wait, std::int32_t skill, bool add) override {
        RecordingActionServices::endTurn(c, serial, wait, skill, add);
        turns_.endTurn(serial, wait, skill, add);
    }
    void clearCharge(std::int32_t serial) override { turns_.clearCharge(serial); }
    bool isTimeCardSerial(std::int32_t serial) override { return turns_.isTimeCardSerial(serial); }
    std::int32_t getTurnSerial(BtlChara* c) override { return turns_.getTurnSerial(c, false); }
    float getTurnWait(BtlChara* c) override { return turns_.getTurnWait(c, false); }

private:
    BtlTurnMgr& turns_;
};

class BattleScenarioTest : public ActionFlowTest {
protected:
    void SetUp() override {
        ActionFlowTest::SetUp();
        // Skill 0 becomes a plain attack that deals HP damage.
        SkillXml::destroyInstance();
        files.put(std::string(SkillXml::kSkillPath) + ".e",
                  enemytest::encoded(fieldtest::table(
                      {std::string(kSkillRows[0]) + R"( act_tag_0="ACT_DAMAGE_HP" param_min_0_0="100" param_max_0_0="100")"})));
        ASSERT_TRUE(SkillXml::getInstance()->loadAll());
        hero = add(0, 0.0f, 0.0f);
        slime = add(1, 0.0f, 100.0f);
        for (Fighter* f : {hero, slime}) {
            f->setParamValue(btl::PARAM_BREAK_DOWN, 10);
            f->setParamValue(btl::PARAM_ATK, 50);
            f->setParamValue(btl::PARAM_DEF, 10);
        }
        // Initial waits by initiative: the party member first.
        turnMgr.init(battle.getCharaMgr(), nullptr);
        damage.setTurnMgr(&turnMgr);
        damage.setTacticsMgr(&tactics);
        damage.setScore(&score);
        BtlDamageMgr::install(&damage);
    }
    void TearDown() override {
        BtlDamageMgr::install(nullptr);
        ActionFlowTest::TearDown();
    }

    BtlTurnMgr turnMgr{nullptr};
    TurnOrderServices order{turnMgr};
    BtlTacticsMgr tactics{nullptr};
    BtlScoreData score;
    BtlDamageMgr damage{nullptr};
    Fighter* hero = nullptr;
    Fighter* slime = nullptr;
};

TEST_F(BattleScenarioTest, APlainAttackFromTheTurnOrderToHpLossAndTheNextWait) {
    putPerformance(partyFile(0), {kHit, 10000, 0, kEnd});
    // The order counts down until the attacker is ready.
    std::vector<BtlTurnMgr::Ready> ready;
    const std::int32_t serial = turnMgr.getTurnSerial(hero, false);
    auto heroReady = [&] {
        return std::any_of(ready.begin(), ready.end(), [&](const BtlTurnMgr::Ready& r) { return r.serial == serial; });
    };
    for (int i = 0; i < 600 && !heroReady(); ++i) {
        ready.clear();
        turnMgr.update(kFrame, ready);
    }
    ASSERT_TRUE(heroReady());
    EXPECT_TRUE(turnMgr.isTurnReady(hero));

    // The player's own character: its attack chain waits for input.
    battle.getCharaMgr()->setControlBC(hero);
    hero->actions().pushCommand(command(btl::CMD_SKILL, 0, slime, serial));
    runUntilIdle(hero);

    // The damage manager's formula took HP, the hit was the only one.
    const std::int32_t hp = slime->getParam(btl::PARAM_HP);
    EXPECT_LT(hp, 100);
    EXPECT_GT(hp, 0);
    EXPECT_TRUE(slime->isAlive());
    // The attacker's entry holds the attack's wait (100, no reductions).
    ASSERT_EQ(order.turnEnds.size(), 1u);
    EXPECT_FLOAT_EQ(order.turnEnds[0].wait, 100.0f);
    EXPECT_NEAR(turnMgr.getTurnWait(hero, false), 100.0f, 1e-3f);
    EXPECT_FALSE(turnMgr.isTurnReady(hero));
    EXPECT_EQ(hero->actions().getMode(), BtlCharaActionMgr::MODE_WAIT);
}

}  // namespace
