// The tactics level and its points, normal-attack chain limits per level,
// the chain power-up table, the chain's keep rule and the score records.
#include <gtest/gtest.h>

#include <vector>

#include "BtlTestChara.h"
#include "game/battle/BtlScoreData.h"
#include "game/battle/BtlSkillChain.h"
#include "game/battle/BtlTacticsMgr.h"

namespace {

class RecordingTacticsHud : public BtlHudTactics {
public:
    void setLevel(std::int32_t level, bool withEffect) override { levels.push_back({level, withEffect}); }
    void updateGauge(float rate) override { gauges.push_back(rate); }
    void playSE(std::int32_t id) override { sounds.push_back(id); }
    std::vector<std::pair<std::int32_t, bool>> levels;
    std::vector<float> gauges;
    std::vector<std::int32_t> sounds;
};

TEST(BtlTacticsMgr, PointsRaiseTheLevelAndFallsRefillHalfTheThreshold) {
    struct Row {
        std::int32_t level, points, add, levelAfter, pointsAfter;
    };
    // Start level and points, points added, result.
    const Row rows[] = {
        {1, 8, 5, 2, 0},    // surplus lost
        {1, 0, 9, 1, 9},    {1, 0, -3, 1, 0},  // clamped at 0
        {4, 59, 10, 5, 0},  {5, 0, 30, 5, 0},  // the top holds 0
        {3, 39, 1, 4, 0},
    };
    for (const Row& r : rows) {
        BtlTacticsMgr t(nullptr);
        t.addTacticsLevel(r.level - 1, false);
        t.addTacticsPoint(r.points);
        ASSERT_EQ(t.getLevel(), r.level);
        t.addTacticsPoint(r.add);
        EXPECT_EQ(t.getLevel(), r.levelAfter) << r.level << "+" << r.add;
        EXPECT_EQ(t.getPoints(), r.pointsAfter) << r.level << "+" << r.add;
    }
    BtlTacticsMgr top(nullptr);
    top.addTacticsLevel(9, false);
    EXPECT_EQ(top.getTacticsPoint(), 1);
    EXPECT_EQ(top.getNextTacticsPoint(), 1);
    EXPECT_FLOAT_EQ(top.getExpRate(), 1.0f);
    EXPECT_EQ(top.getHighestLevel(), 5);

    struct Fall {
        std::int32_t from, delta, level, points;
    };
    const Fall falls[] = {{4, -1, 3, 20}, {2, -1, 1, 5}, {4, 3, 5, 0}, {3, -9, 1, 5}};
    for (const Fall& f : falls) {
        BtlTacticsMgr t(nullptr);
        t.addTacticsLevel(f.from - 1, false);
        t.addTacticsLevel(f.delta, false);
        EXPECT_EQ(t.getLevel(), f.level) << f.from << " " << f.delta;
        if (f.level < 5) {
            EXPECT_EQ(t.getPoints(), f.points) << f.from << " " << f.delta;
        }
        EXPECT_EQ(t.getHighestLevel(), std::max(f.from, f.level));
    }
}

TEST(BtlTacticsMgr, HudFollowsTheLevelAndTheGauge) {
    RecordingTacticsHud hud;
    BtlTacticsMgr t(nullptr);
    t.init(&hud);
    t.addTacticsLevel(2, false);
    t.addTacticsPoint(20);
    EXPECT_FLOAT_EQ(t.getExpRate(), 0.5f);
    EXPECT_FLOAT_EQ(hud.gauges.back(), 0.5f);
    t.addTacticsPoint(20);  // 40 reaches the threshold of level 3
    EXPECT_EQ(t.getLevel(), 4);
    EXPECT_EQ(hud.sounds, std::vector<std::int32_t>{BtlTacticsMgr::kLevelUpSe});
    EXPECT_EQ(hud.levels.back(), std::make_pair(4, true));
    DiagCapture diag;
    BtlTacticsMgr noHud(nullptr);
    noHud.init(nullptr);
    EXPECT_TRUE(diag.contains("BtlTacticsMgr::init"));
}

class ChainLinks : public BtlSkillChainLinks {
public:
    ChainLinks() { previous = install(this); }
    ~ChainLinks() override { install(previous); }
    std::int32_t getTacticsLevel() override { return level; }
    BtlChara* getCommandChara() override { return commandChara; }
    bool isAnyReservedAction() override { return reserved; }
    BtlHudChain* getHudChain() override { return hud; }
    BtlSkillChainLinks* previous = nullptr;
    std::int32_t level = 1;
    BtlChara* commandChara = nullptr;
    bool reserved = false;
    BtlHudChain* hud = nullptr;
};

class RecordingChainHud : public BtlHudChain {
public:
    void setChain(std::int32_t count, std::int32_t percent) override { shown.push_back({count, percent}); }
    void reset() override { ++resets; }
    std::vector<std::pair<std::int32_t, std::int32_t>> shown;
    std::int32_t resets = 0;
};

TEST(BtlSkillChain, NormalAttackChainsFollowTheTacticsLevel) {
    RecordingServices services;
    ChainLinks links;
    TestChara member(0);
    member.setPools(100, 100);
    BtlSkillChain chain(nullptr, &member);
    // Level, status 6 value, the longest passing count.
    struct Row {
        std::int32_t level, slow, attacks;
    };
    const Row rows[] = {{1, 0, 2}, {2, 0, 2}, {3, 0, 3}, {4, 0, 3}, {5, 0, 4}, {1, 2, 0}, {5, 1, 3}};
    BtlStatus::setRecord(6, BtlStatusRecord{});
    for (const Row& r : rows) {
        links.level = r.level;
        member.getStatusA().clear();
        if (r.slow) member.getStatusA().add(6, r.slow, 1, 3);
        std::int32_t allowed = 0;
        for (chain.chainCount = 0; chain.chainCount < 10; ++chain.chainCount)
            if (chain.isOkNormalAttackChain(2, 0)) ++allowed;
        EXPECT_EQ(allowed, r.attacks) << "level " << r.level << " slow " << r.slow;
    }
    chain.chainCount = 0;
    EXPECT_FALSE(chain.isOkNormalAttackChain(1, 0));
    EXPECT_FALSE(chain.isOkNormalAttackChain(2, 3));
    TestChara monster(1);
    EXPECT_FALSE(BtlSkillChain(nullptr, &monster).isOkNormalAttackChain(2, 0));
    links.level = 7;
    DiagCapture diag;
    chain.checkNormalAttackChainNum();
    EXPECT_TRUE(diag.contains("BtlSkillChain::checkNormalAttackChainNum"));
    BtlStatus::clearTable();
}

TEST(BtlSkillChain, PowerUpTable) {
    TestChara member(0);
    const BtlSkillChain chain(nullptr, &member);
    const std::pair<std::int32_t, std::int32_t> rows[] = {{1, 5}, {10, 50}, {11, 60}, {20, 150},
                                                          {35, 150}, {0, 0}, {-3, 0}};
    for (const auto& [count, percent] : rows) EXPECT_EQ(chain.getChainPowerUpPercent(count), percent) << count;
}

TEST(BtlSkillChain, ResetKeepsTheCountAsAnOrderChainWhileFollowUpsRemain) {
    RecordingServices services;
    ChainLinks links;
    RecordingChainHud hud;
    links.hud = &hud;
    TestChara member(0);
    member.setPools(100, 100);
    member.updateAlive();
    links.commandChara = &member;
    links.reserved = true;
    BtlSkillChain chain(nullptr, &member);
    chain.entryChain(&member, 4, true);
    chain.chainCount = 3;
    chain.resetChain();
    EXPECT_EQ(chain.orderChainCount, 3);
    EXPECT_EQ(chain.chainCount, 0);
    EXPECT_EQ(chain.chainTarget, nullptr);
    EXPECT_FALSE(chain.isUsedSkill(4));
    // An order count already running stays.
    chain.orderChainCount = 2;
    chain.chainCount = 3;
    chain.resetChain();
    EXPECT_EQ(chain.orderChainCount, 2);
    EXPECT_EQ(hud.resets, 0);
    // Without follow-ups both counts end and the HUD clears.
    links.reserved = false;
    chain.resetChain();
    EXPECT_EQ(chain.orderChainCount, 0);
    EXPECT_EQ(hud.resets, 1);
    // The HUD shows the order count with its power-up.
    chain.startedByOther = false;
    chain.orderChainCount = 10;
    chain.addSkillChainNum();
    EXPECT_EQ(hud.shown.back(), std::make_pair(11, 160));
}

TEST(BtlScoreData, KeepsTheBestOfEachRecord) {
    BtlScoreData s;
    s.reset();
    s.updateMaxComboDamage(300);
    s.updateMaxComboDamage(200);
    s.updateMaxComboHit(4);
    s.setFrontPartyIndex(7, 1);
    s.setFrontPartyIndex(9, 3);
    s.updateOneActionDamage(500, 1, 12, -1);
    s.updateOneActionDamage(500, 2, 13, -1);
    s.updateOneActionDamage(400, 3, -1, 8);
    EXPECT_EQ(s.maxComboDamage, 300);
    EXPECT_EQ(s.maxComboHit, 4);
    EXPECT_EQ(s.frontPartyIndex[1], 7);
    EXPECT_EQ(s.frontPartyIndex[2], -1);
    EXPECT_EQ(s.oneAction.partyIndex, 1);
    EXPECT_EQ(s.oneAction.skillTag, 12);
    s.updateOneActionDamage(501, 3, -1, 8);
    EXPECT_EQ(s.oneAction.itemTag, 8);
    EXPECT_EQ(s.oneAction.skillTag, -1);
    s.reset();
    EXPECT_EQ(s.oneAction.damage, 0);
    EXPECT_EQ(s.oneAction.partyIndex, -1);
}

}  // namespace
