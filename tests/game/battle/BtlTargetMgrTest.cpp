// Targets: lists by target type and life filter with their orders, the
// scope list and its main target, conditions and their weights, forced
// targets, area markers and the timed cursor.
#include "game/battle/BtlActionFixture.h"

#include "game/battle/BtlTargetMgr.h"

namespace {

using namespace actiontest;
using fieldtest::capturedLog;

class TargetTest : public ActionFlowTest {
protected:
    void SetUp() override {
        ActionFlowTest::SetUp();
        hero = add(0, 0.0f, 0.0f);
        ally = add(0, 300.0f, 0.0f);
        m1 = add(1, 0.0f, 800.0f);
        m2 = add(1, 300.0f, 800.0f);
        fallen = add(1, 600.0f, 800.0f);
        fallen->setFlag(btl::STATE_ALIVE, false);
        hero->setPartySlot(1);
        ally->setPartySlot(0);
        mgr = battle.getTargetMgr();
    }
    std::vector<BtlChara*> list(const BtlChara* chooser, std::int32_t type, std::int32_t life) {
        std::vector<BtlChara*> out;
        mgr->getTargetCharaList(out, chooser, type, life);
        return out;
    }
    Fighter* hero = nullptr;
    Fighter* ally = nullptr;
    Fighter* m1 = nullptr;
    Fighter* m2 = nullptr;
    Fighter* fallen = nullptr;
    BtlTargetMgr* mgr = nullptr;
};

TEST_F(TargetTest, ListsByTypeAndLifeInTheirOrder) {
    using V = std::vector<BtlChara*>;
    struct Case {
        const char* name;
        BtlChara* chooser;
        std::int32_t type;
        std::int32_t life;
        V expected;
    };
    const Case cases[] = {
        {"opponents of a party member", hero, 0, 0, {m1, m2}},
        {"opponents of a monster", m2, 0, 0, {ally, hero}},
        {"allies by battle slot", hero, 1, 0, {ally, hero}},
        {"self", hero, 2, 0, {hero}},
        {"self among the fallen", hero, 2, 1, {}},
        {"allies but self", hero, 3, 0, {ally}},
        {"fallen monsters of a monster", m1, 1, 1, {fallen}},
        {"everyone on the field", hero, 4, 0, {hero, ally, m1, m2}},
        {"another type: the chooser", hero, 9, 0, {hero}},
    };
    for (const Case& c : cases) EXPECT_EQ(list(c.chooser, c.type, c.life), c.expected) << c.name;
    // Allies include members off the field, so a lone member still has them.
    ally->setFlag(btl::STATE_ON_FIELD, false);
    EXPECT_EQ(list(hero, 3, 0), V{ally});
    EXPECT_EQ(list(m1, 0, 0), V{hero});
}

TEST_F(TargetTest, ScopeListsAndTheirMainTarget) {
    std::vector<BtlChara*> out;
    EXPECT_EQ(mgr->getTargetCharaListByScope(out, hero, m2->getBtlId(), 0, 0, 0, false), m2);
    EXPECT_EQ(out, std::vector<BtlChara*>{m2});
    out.clear();
    EXPECT_EQ(mgr->getTargetCharaListByScope(out, hero, m1->getBtlId(), 4, 0, 0, false), m1);
    EXPECT_EQ(out, (std::vector<BtlChara*>{m1, m2}));
    out.clear();
    EXPECT_EQ(mgr->getTargetCharaListByScope(out, hero, m1->getBtlId(), 7, 0, 0, false), m1);
    EXPECT_TRUE(out.empty());
    // Scope 5: the main target's area only.
    turns.areas = {{m1, 2}, {m2, 5}};
    out.clear();
    mgr->getTargetCharaListByScope(out, hero, m1->getBtlId(), 5, 0, 0, false);
    EXPECT_EQ(out, std::vector<BtlChara*>{m1});
    // A fallen main target stays only when asked; otherwise one is drawn.
    out.clear();
    EXPECT_EQ(mgr->getTargetCharaListByScope(out, hero, fallen->getBtlId(), 0, 0, 0, true), fallen);
    for (int i = 0; i < 8; ++i) {
        BtlChara* drawn = mgr->getTargetCharaListByScope(out, hero, fallen->getBtlId(), 0, 0, 0, false);
        EXPECT_TRUE(drawn == m1 || drawn == m2);
    }
    // Nobody in reach: no main target at all.
    m1->setFlag(btl::STATE_ALIVE, false);
    m2->setFlag(btl::STATE_ALIVE, false);
    out.clear();
    EXPECT_EQ(mgr->getTargetCharaListByScope(out, hero, m1->getBtlId(), 0, 0, 0, false), nullptr);
    EXPECT_TRUE(out.empty());
}

TEST_F(TargetTest, ConditionWeights) {
    m1->setHp(50);  // 50 %
    m2->setHp(49);  // 49 %
    struct Case {
        BtlChara* candidate;
        std::int32_t condition;
        std::int32_t parameter;
        std::int32_t weight;
    };
    mgr->lastPartyItemUser = hero->getBtlId();
    const Case cases[] = {
        {m1, 5, 50, 4}, {m2, 5, 50, 1}, {m2, 4, 49, 4}, {m1, 4, 49, 1}, {m1, 6, 50, 4}, {m1, 7, 51, 1},
        {m1, 0, 0, 1},  {m1, 1, 0, 1},  {hero, 14, 0, 4}, {ally, 14, 0, 1}, {m1, 15, 0, 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(mgr->getTgtWeight(hero, c.candidate, c.condition, c.parameter), c.weight)
            << c.condition << " " << c.parameter;
    // A status parameter outside 0..68 is reported and matches nobody.
    EXPECT_EQ(mgr->getTgtWeight(hero, m1, 12, 70), 1);
    EXPECT_NE(capturedLog().find("BtlTargetMgr::isMatchTgtBC"), std::string::npos);
    // Areas: near below 3 (or none), far from 3.
    turns.areas = {{m1, 1}, {m2, 4}};
    EXPECT_TRUE(mgr->isMatchTgtBC(hero, m1, 2, 0));
    EXPECT_TRUE(mgr->isMatchTgtBC(hero, fallen, 2, 0));
    EXPECT_TRUE(mgr->isMatchTgtBC(hero, m2, 3, 0));
    EXPECT_FALSE(mgr->isMatchTgtBC(hero, m1, 3, 0));
}

TEST_F(TargetTest, ChoosingFallsBackAndForcedTargetsWin) {
    // Nobody has a status: condition 10 becomes the plain draw and still
    // finds a target.
    for (int i = 0; i < 10; ++i) {
        BtlChara* t = mgr->chooseTgtBC(m1, 0, 0, 0, 10, 0);
        EXPECT_TRUE(t == hero || t == ally);
    }
    EXPECT_EQ(capturedLog().find("BtlTargetMgr::chooseTgtBC"), std::string::npos);
    // A party member drawing attacks with a sure chance is always chosen by
    // a monster's skill aimed at the party; a party chooser is never forced.
    ally->effects[145] = 100;
    for (int i = 0; i < 10; ++i) EXPECT_EQ(mgr->chooseTgtBC(m1, 0, 0, 0, 0, 0), ally);
    EXPECT_EQ(mgr->getForceTgtBC(hero, 0, {ally}), nullptr);
    // No candidate: no target.
    hero->setFlag(btl::STATE_ALIVE, false);
    ally->setFlag(btl::STATE_ALIVE, false);
    EXPECT_EQ(mgr->chooseTgtBC(m1, 0, 0, 0, 0, 0), nullptr);
}

TEST_F(TargetTest, HateDrawIsUniformForFighters) {
    std::map<BtlChara*, int> seen;
    const std::vector<BtlChara*> all{hero, ally, m1};
    for (int i = 0; i < 300; ++i) ++seen[BtlTargetMgr::getTgtRandomHate(all)];
    for (BtlChara* c : all) EXPECT_GT(seen[c], 50);
    EXPECT_EQ(BtlTargetMgr::getTgtRandomHate({}), nullptr);
}

TEST_F(TargetTest, FloorTypesMarkersAndTheTimedCursor) {
    using V = std::vector<std::int32_t>;
    struct Case {
        std::int32_t area;
        std::int32_t kind;
        V expected;
    };
    const Case cases[] = {{2, 0, {2}}, {1, 4, {0, 1, 2, 3, 4, 5}}, {4, 6, {0, 1, 2, 3, 4, 5}},
                          {1, 5, {1, 4}},  {4, 5, {4, 1}},          {7, 5, {7, -1}},
                          {1, 2, {}}};
    for (const Case& c : cases) {
        V out;
        BtlTargetMgr::getFloorType(out, c.area, c.kind);
        EXPECT_EQ(out, c.expected) << c.area << " " << c.kind;
    }
    EXPECT_NE(capturedLog().find("BtlTargetMgr::getFloorType"), std::string::npos);

    mgr->appearFloorCursor(1, 5);
    EXPECT_EQ(turns.played, (V{1652, 1654, 1657}));
    EXPECT_TRUE(mgr->isAppearCursor());
    mgr->releaseAll();
    EXPECT_FALSE(mgr->isAppearCursor());
    EXPECT_EQ(turns.stopped.size(), 3u);

    const float pos[3] = {1, 2, 3};
    mgr->appearTimerCursor(pos);
    mgr->calcCursorTimer(1.5f);
    EXPECT_TRUE(mgr->isAppearCursor());
    mgr->calcCursorTimer(0.5f);
    EXPECT_FALSE(mgr->isAppearCursor());
    // Moved by hand, the cursor is no longer timed.
    mgr->appearTimerCursor(pos);
    mgr->moveTargetCursor(pos);
    mgr->calcCursorTimer(5.0f);
    EXPECT_TRUE(mgr->isAppearCursor());
}

}  // namespace
