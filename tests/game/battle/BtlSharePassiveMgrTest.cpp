// Shared passives: who is linked by a common target, the applied lists and
// their queries, the tactics-level range and the link status effects.
#include <gtest/gtest.h>

#include "BtlTestChara.h"
#include "game/battle/BtlSharePassiveMgr.h"

namespace {

class PartyServices : public BtlCharaServices {
public:
    PartyServices() { previous = BtlCharaServices::install(this); }
    ~PartyServices() override { BtlCharaServices::install(previous); }
    std::int32_t getTacticsLevel() override { return level; }
    void collectCharaList(std::int32_t, std::uint32_t mask, std::vector<BtlChara*>& out) override {
        for (BtlChara* c : party)
            if (c->isMatchStateMask(mask)) out.push_back(c);
    }
    std::vector<BtlChara*> party;
    std::int32_t level = 1;

private:
    BtlCharaServices* previous = nullptr;
};

class TestPassiveMgr : public BtlSharePassiveMgr {
public:
    std::map<const BtlChara*, std::int32_t> indexes;
    std::map<const BtlChara*, std::vector<EffectValueRange>> passives;
    std::map<std::uint32_t, std::pair<std::int32_t, std::int32_t>> levelRange;  // by skill index

    std::int32_t getPartyIndex(const BtlChara* c) const override {
        const auto it = indexes.find(c);
        return it == indexes.end() || !c || !c->isParty() ? -1 : it->second;
    }

protected:
    void collectSkillRecords(BtlChara* owner, std::vector<BtlPassiveRecord>& out) const override {
        const auto it = passives.find(owner);
        if (it == passives.end()) return;
        for (std::size_t i = 0; i < it->second.size(); ++i)
            out.push_back(BtlPassiveRecord{owner, std::uint32_t(i), it->second[i]});
    }
    bool isEnablePassive(std::int32_t, std::uint32_t skill, std::int32_t level) const override {
        const auto it = levelRange.find(skill);
        if (it == levelRange.end()) return true;
        return (it->second.first == -1 || level >= it->second.first) &&
               (it->second.second == -1 || level <= it->second.second);
    }
};

class SharePassiveTest : public ::testing::Test {
protected:
    void SetUp() override {
        for (TestChara* c : {&m0, &m1, &m2, &m7}) {
            c->setFlag(btl::STATE_ALIVE, true);
            c->setFlag(1, true);
            services.party.push_back(c);
        }
        mgr.indexes = {{&m0, 0}, {&m1, 1}, {&m2, 2}, {&m7, 7}};
        mgr.passives[&m0] = {EffectValueRange{100, -1, 5, 5, 0, 0}};
        mgr.passives[&m2] = {EffectValueRange{200, -1, 3, 3, 0, 0}, EffectValueRange{100, -1, 2, 2, 0, 0},
                             EffectValueRange{600, -1, 9, 9, 0, 0}};
        enemyA.setFlag(btl::STATE_ALIVE, true);
        enemyB.setFlag(btl::STATE_ALIVE, true);
        mgr.initPassive();
    }
    std::vector<const BtlChara*> owners(const BtlChara* c) const {
        std::vector<const BtlPassiveRecord*> list;
        mgr.collectAllPassive(c, list);
        std::vector<const BtlChara*> out;
        for (const BtlPassiveRecord* r : list) out.push_back(r->owner);
        return out;
    }

    PartyServices services;
    TestPassiveMgr mgr;
    TestChara m0{0}, m1{0}, m2{0}, m7{0}, enemyA{1}, enemyB{1};
};

TEST_F(SharePassiveTest, RecordsSkipEffectIdsAbove546) { EXPECT_EQ(mgr.getRecords().size(), 3u); }

TEST_F(SharePassiveTest, ACommonTargetLinksBothWays) {
    m0.setCurrentTarget(&enemyA);
    m2.setCurrentTarget(&enemyA);
    m1.setCurrentTarget(&enemyB);
    mgr.updatePassive();
    EXPECT_EQ(owners(&m0), (std::vector<const BtlChara*>{&m2, &m2, &m0}));
    EXPECT_EQ(owners(&m2), (std::vector<const BtlChara*>{&m0, &m2, &m2}));
    EXPECT_TRUE(owners(&m1).empty());
    EXPECT_TRUE(mgr.isLinked(&m0, &m2));
    EXPECT_FALSE(mgr.isLinked(&m1, &m0));
    EXPECT_EQ(mgr.getPassiveValue(&m0, 100, 0), 7);
    EXPECT_EQ(mgr.getPassiveValue(&m1, 100, 0), 0);  // its own passives do not apply alone
    EXPECT_TRUE(mgr.hasPassive(&m0, 200));
    EXPECT_FALSE(mgr.hasPassive(&m0, 600));
    std::map<std::int32_t, std::int32_t> values;
    mgr.collectPassiveValueMap(values, &m2, 100);
    EXPECT_EQ(values, (std::map<std::int32_t, std::int32_t>{{5, 0}, {2, 0}}));

    for (TestChara* c : {&m0, &m2}) {
        EXPECT_TRUE(c->hasStatus(57));
        EXPECT_TRUE(c->hasStatus(59));
        EXPECT_FALSE(c->hasStatus(58));
    }
    EXPECT_FALSE(m1.hasStatus(57));

    m2.setCurrentTarget(&enemyB);
    mgr.updatePassive();
    EXPECT_FALSE(m0.hasStatus(57));
    EXPECT_FALSE(m0.hasStatus(59));
    EXPECT_FALSE(mgr.hasAnyPassive(&m0));
    EXPECT_FALSE(m2.hasStatus(57));
    // m1 and m2 now share enemy B; m1 has no passive, so nobody gets 58.
    EXPECT_EQ(owners(&m1), (std::vector<const BtlChara*>{&m2, &m2}));
    EXPECT_TRUE(m1.hasStatus(59));
    EXPECT_TRUE(m2.hasStatus(59));
    EXPECT_FALSE(m1.hasStatus(58));
    EXPECT_FALSE(m2.hasStatus(58));
}

TEST_F(SharePassiveTest, FallenOffFieldAndTargetlessMembersShareNothing) {
    m0.setCurrentTarget(&enemyA);
    m2.setCurrentTarget(&enemyA);
    m2.setFlag(btl::STATE_ALIVE, false);
    mgr.updatePassive();
    EXPECT_TRUE(owners(&m0).empty());
    m2.setFlag(btl::STATE_ALIVE, true);
    mgr.updatePassive();
    EXPECT_FALSE(owners(&m0).empty());
    m0.setFlag(1, false);
    EXPECT_EQ(mgr.getPassiveValue(&m0, 100, 0), 0);  // off the field: nothing, though linked
    EXPECT_FALSE(mgr.hasPassive(&m0, 100));
    m0.setFlag(1, true);
    m0.setCurrentTarget(nullptr);
    m2.setCurrentTarget(nullptr);
    mgr.updatePassive();
    EXPECT_TRUE(owners(&m0).empty());
    EXPECT_TRUE(owners(&m2).empty());
}

TEST_F(SharePassiveTest, TacticsLevelRangeAndLinkIds) {
    mgr.levelRange[0] = {3, 5};  // m0's passive and m2's first one
    m0.setCurrentTarget(&enemyA);
    m2.setCurrentTarget(&enemyA);
    services.level = 2;
    mgr.updatePassive();
    EXPECT_FALSE(mgr.hasPassive(&m2, 200));
    EXPECT_EQ(mgr.getPassiveValue(&m2, 100, 0), 2);
    services.level = 3;
    mgr.updatePassive();
    EXPECT_TRUE(mgr.hasPassive(&m2, 200));
    EXPECT_EQ(mgr.getPassiveValue(&m2, 100, 0), 7);

    EXPECT_EQ(mgr.getLinkEffectId(&m2), 59);
    EXPECT_EQ(mgr.getLinkEffectId(&m7), -1);
    EXPECT_EQ(mgr.getLinkEffectId(&enemyA), -1);
    EXPECT_FALSE(mgr.isLinked(&enemyA, &m0));
}

}  // namespace
