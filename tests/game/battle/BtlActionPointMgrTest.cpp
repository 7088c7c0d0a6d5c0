// The party's action-point pool: the gain table with character bonuses, the
// full-pool sound, clamping, spending into tactics points and the maximum by
// tactics level.
#include <gtest/gtest.h>

#include "BtlTestChara.h"
#include "engine/core/Random.h"
#include "game/battle/BtlActionPointMgr.h"

namespace {

class RecordingHud : public BtlActionPointHud {
public:
    void initActionPointHud(std::int32_t p, std::int32_t m) override { gauge = {p, m}; }
    void setActionPoint(std::int32_t p, std::int32_t m) override { gauge = {p, m}; }
    void showGain(std::int32_t kind, std::int32_t amount) override { gains.push_back({kind, amount}); }
    void addTacticsPoint(std::int32_t amount) override { tactics += amount; }
    std::pair<std::int32_t, std::int32_t> gauge{-1, -1};
    std::vector<std::pair<std::int32_t, std::int32_t>> gains;
    std::int32_t tactics = 0;
};

class ActionPointTest : public ::testing::Test {
protected:
    RecordingServices services;
    RecordingHud hud;
    BtlActionPointMgr mgr;
    std::int32_t sounds981() const {
        std::int32_t n = 0;
        for (std::int32_t s : services.sounds) n += s == 981;
        return n;
    }
};

TEST_F(ActionPointTest, GainTableWithoutBonus) {
    const std::int32_t expected[8] = {1, 1, 5, 10, 2, 10, 2, 2};
    for (std::int32_t kind = 0; kind < 8; ++kind) {
        BtlActionPointMgr pool;
        pool.init(-1, &hud);
        pool.setMaxByLevel(5);
        pool.addActionPoint(kind, nullptr);
        EXPECT_EQ(pool.getPoint(), expected[kind]) << "kind " << kind;
        EXPECT_EQ(hud.gains.back(), std::make_pair(kind, expected[kind]));
    }
}

TEST_F(ActionPointTest, DisabledUntilInitAndBadKindAsserts) {
    DiagCapture diag;
    mgr.addPoint(5);
    mgr.addActionPoint(3, nullptr);
    EXPECT_EQ(mgr.getPoint(), -1);
    mgr.init(2, &hud);  // the first gain comes with the set-up
    EXPECT_EQ(mgr.getPoint(), 5);
    EXPECT_EQ(hud.gauge, std::make_pair(5, 10));
    mgr.addActionPoint(8, nullptr);
    EXPECT_EQ(mgr.getPoint(), 5);
    EXPECT_TRUE(diag.contains("BtlActionPointMgr::addActionPoint"));
}

TEST_F(ActionPointTest, FillingThePoolPlaysItsSoundOnce) {
    mgr.init(-1, &hud);
    mgr.addPoint(8);
    EXPECT_EQ(sounds981(), 0);
    mgr.addActionPoint(3, nullptr);
    EXPECT_EQ(mgr.getPoint(), 10);
    EXPECT_EQ(sounds981(), 1);
    mgr.addActionPoint(0, nullptr);
    EXPECT_EQ(mgr.getPoint(), 10);
    EXPECT_EQ(sounds981(), 1);
    EXPECT_TRUE(mgr.isPointTen());
    mgr.subPoint(25);
    EXPECT_EQ(mgr.getPoint(), 0);
    EXPECT_FALSE(mgr.isPointTen());
}

TEST_F(ActionPointTest, SpendingFeedsTacticsAndResetEmpties) {
    mgr.init(-1, &hud);
    mgr.addPoint(7);
    mgr.spendPoint(3);
    EXPECT_EQ(mgr.getPoint(), 4);
    EXPECT_EQ(hud.tactics, 3);
    mgr.resetPoint();
    EXPECT_EQ(mgr.getPoint(), 0);
    EXPECT_EQ(hud.gauge, std::make_pair(0, 10));
}

TEST_F(ActionPointTest, MaximumFollowsTheTacticsLevel) {
    mgr.init(-1, &hud);
    mgr.addPoint(10);
    mgr.setMaxByLevel(2);
    EXPECT_EQ(mgr.getPointMax(), 15);
    EXPECT_EQ(mgr.getPoint(), 10);
    mgr.addPoint(9);
    EXPECT_EQ(mgr.getPoint(), 15);
    mgr.setMaxByLevel(1);
    EXPECT_EQ(mgr.getPoint(), 10);
    const std::int32_t levels[][2] = {{-3, 10}, {3, 20}, {4, 25}, {5, 30}, {9, 30}};
    for (const auto& l : levels) EXPECT_EQ(BtlActionPointMgr::getMaxOfLevel(l[0]), l[1]) << l[0];
}

TEST_F(ActionPointTest, CharacterBonuses) {
    mgr.init(-1, &hud);
    mgr.setMaxByLevel(5);
    TestChara hero(0);
    hero.setFlag(btl::STATE_ALIVE, true);
    ASSERT_TRUE(hero.addStatus(25, 2, 0, 3));
    mgr.addActionPoint(0, &hero);
    EXPECT_EQ(mgr.getPoint(), 2);  // 1 + (2 - 1) x 1

    TestChara orderer(0);
    orderer.giveEffect(380, 3);
    orderer.giveEffect(545, 4);
    EXPECT_EQ(BtlActionPointMgr::getBonus(4, &orderer), 3);
    EXPECT_EQ(BtlActionPointMgr::getBonus(7, &orderer), 4);
    EXPECT_EQ(BtlActionPointMgr::getBonus(1, &orderer), 0);

    // A sure chance (100 %) always adds the second value; 0 % never does.
    TestChara lucky(0), unlucky(0);
    lucky.giveEffect(391, 100, 6);
    unlucky.giveEffect(391, 0, 6);
    randSeed(5);
    EXPECT_EQ(BtlActionPointMgr::getBonus(0, &lucky), 6);
    EXPECT_EQ(BtlActionPointMgr::getBonus(0, &unlucky), 0);
}

}  // namespace
