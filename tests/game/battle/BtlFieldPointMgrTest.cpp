// Battle areas and the field-point lattice: sector borders, ring distances,
// lattice distances, occupant queries, fight groups and time-stop stands.
#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "BtlTestChara.h"
#include "engine/core/Random.h"
#include "engine/math/MathUtil.h"
#include "game/battle/BtlAreaMgr.h"
#include "game/battle/BtlFieldPointMgr.h"

namespace {

Vector4 at(float x, float z) { return Vector4{x, 0.0f, z, 0.0f}; }

TEST(BtlAreaMgr, AreaFromPositionAtRingAndSectorBorders) {
    // A power-of-two distance keeps sin * r and cos * r exact, so a position
    // built on a border angle lies exactly on it.
    const auto onAngle = [](float a) {
        return at(MathUtil::fastSin(a) * 512.0f, MathUtil::fastCos(a) * 512.0f);
    };
    struct Row {
        Vector4 pos;
        std::int32_t area;
    };
    const Row rows[] = {
        {at(0, 700), 1},
        {at(0, 700.1f), 4},
        {at(0, 500), -1},
        {at(0, 1000), 4},
        {at(0, 1000.5f), -1},
        {at(0, -600), -1},
        {at(-300, 550), 0},
        {at(300, 550), 2},
        {at(-400, 800), 3},
        {at(400, 800), 5},
        {onAngle(BtlAreaMgr::kBorders[0]), -1},  // exactly -37.5 degrees: outside
        {onAngle(BtlAreaMgr::kBorders[3]), 2},   // exactly 37.5 degrees: inside
        {onAngle(BtlAreaMgr::kBorders[1]), 0},   // -12.5 closes the left sector
        {onAngle(BtlAreaMgr::kBorders[2]), 1},   // 12.5 closes the middle one
    };
    for (const Row& r : rows)
        EXPECT_EQ(BtlAreaMgr::getAreaFromPos(r.pos), r.area) << r.pos.x << ", " << r.pos.z;
}

TEST(BtlAreaMgr, CentresStandsAndNeighbours) {
    DiagCapture diag;
    BtlAreaMgr areas;
    const Vector4 c0 = areas.getPosAreaCenter(0);
    EXPECT_NEAR(c0.x, -253.57f, 0.1f);
    EXPECT_NEAR(c0.z, 543.78f, 0.1f);
    const Vector4 c5 = areas.getPosAreaCenter(5);
    EXPECT_NEAR(c5.x, 359.23f, 0.1f);
    EXPECT_NEAR(c5.z, 770.36f, 0.1f);
    EXPECT_FLOAT_EQ(areas.getPosAreaFrontCenter(4).z, 701.0f);
    for (std::int32_t a = 0; a < 6; ++a) EXPECT_EQ(BtlAreaMgr::getAreaFromPos(areas.getPosAreaCenter(a)), a);
    const Vector4 p3 = areas.getPartyPos(3);
    EXPECT_NEAR(p3.x, -359.23f + 80.0f, 0.1f);
    EXPECT_NEAR(p3.z, 770.36f - 30.0f, 0.1f);
    EXPECT_FLOAT_EQ(areas.getPartyPos(1).z, 525.0f);

    std::vector<std::int32_t> list{9};
    BtlAreaMgr::getNeighbourAreas(4, list);
    EXPECT_EQ(list, (std::vector<std::int32_t>{1, 3, 5}));
    BtlAreaMgr::getNeighbourAreas(6, list);
    EXPECT_TRUE(list.empty());
    EXPECT_EQ(BtlAreaMgr::getOppositeArea(2), 5);
    EXPECT_EQ(BtlAreaMgr::getOppositeArea(-1), -1);
    EXPECT_FLOAT_EQ(BtlAreaMgr::getSlotOffset(1).x, -33.333332f);

    EXPECT_FALSE(diag.contains("BtlAreaMgr"));
    const Vector4 bad = areas.getPosAreaCenter(6);
    EXPECT_EQ(bad.x, 0.0f);
    EXPECT_FALSE(areas.isFrontArea(-1));
    EXPECT_TRUE(diag.contains("BtlAreaMgr::getPosAreaCenter"));
    EXPECT_TRUE(diag.contains("BtlAreaMgr::isFrontArea"));
}

TEST(BtlFieldPointMgr, PositionsAndLatticeDistances) {
    BtlFieldPointMgr mgr;
    const Vector4 p1 = mgr.getFieldPointPos(1);
    EXPECT_NEAR(p1.x, 0.0f, 0.5f);
    EXPECT_NEAR(p1.z, 866.03f, 0.5f);
    EXPECT_NEAR(mgr.getFieldPointPos(6).x, 750.0f, 0.5f);
    EXPECT_NEAR(mgr.getFieldPointPos(17).z, -866.03f, 0.5f);
    EXPECT_EQ(mgr.getFieldPointPos(9).x, 0.0f);

    struct Row {
        std::int32_t a, b;
        std::uint32_t d;
    };
    const Row rows[] = {{0, 9, 2},  {7, 2, 4},  {4, 5, 1},  {9, 9, 0}, {3, 19, 0}, {-1, 0, 0},
                        {7, 11, 4}, {0, 18, 4}, {16, 2, 4}, {3, 4, 1}, {9, 13, 1}, {12, 6, 4}};
    for (const Row& r : rows) {
        EXPECT_EQ(BtlFieldPointMgr::getPointDistance(r.a, r.b), r.d) << r.a << " - " << r.b;
        EXPECT_EQ(BtlFieldPointMgr::getPointDistance(r.b, r.a), r.d) << r.b << " - " << r.a;
    }
    // Lattice neighbours are 500 apart in the world too.
    for (std::int32_t a = 0; a < 19; ++a)
        for (std::int32_t b = 0; b < 19; ++b)
            if (BtlFieldPointMgr::isNeighbourPoint(a, b)) {
                const Vector4 pa = mgr.getFieldPointPos(a), pb = mgr.getFieldPointPos(b);
                EXPECT_NEAR(std::hypot(pa.x - pb.x, pa.z - pb.z), 500.0f, 1.0f) << a << " - " << b;
            }

    std::vector<std::int32_t> ring;
    BtlFieldPointMgr::getPointsAtDistance(9, 1, ring);
    EXPECT_EQ(ring, (std::vector<std::int32_t>{4, 5, 8, 10, 13, 14}));
    ring.clear();
    BtlFieldPointMgr::getPointsAtDistance(9, 2, ring);
    EXPECT_EQ(ring.size(), 12u);
    ring.clear();
    BtlFieldPointMgr::getPointsAtDistance(9, 5, ring);
    EXPECT_TRUE(ring.empty());
    EXPECT_EQ(BtlFieldPointMgr::getPointRow(19), -1);
    EXPECT_EQ(BtlFieldPointMgr::getPointColumn(-1), -1.0f);
}

TEST(BtlFieldPointMgr, OccupantsGroupsAndNearest) {
    DiagCapture diag;
    BtlFieldPointMgr mgr;
    TestChara hero(0), ally(0), m1(1), m2(1), far(1), dead(1);
    for (TestChara* c : {&hero, &ally, &m1, &m2, &far, &dead}) c->setFlag(btl::STATE_ALIVE, true);
    dead.setFlag(btl::STATE_ALIVE, false);
    mgr.setSquad(9, &hero);
    mgr.setSquad(4, &m1);    // next to the hero
    mgr.setSquad(0, &m2);    // next to m1 only
    mgr.setSquad(3, &ally);  // next to m1 and m2
    mgr.setSquad(14, &dead);
    mgr.setSquad(18, &far);

    EXPECT_EQ(mgr.findSquadPoint(&m2), 0);
    EXPECT_EQ(mgr.findSquadPoint(nullptr), -1);
    std::vector<std::int32_t> free;
    mgr.getFreePointsAtDistance(9, 1, free);
    EXPECT_EQ(free, (std::vector<std::int32_t>{5, 8, 10, 13}));

    std::vector<BtlChara*> group;
    mgr.getAreaSquad(&hero, group);
    // Hero -> m1 -> (m2, ally) in point order; the dead monster next to the hero stays out.
    EXPECT_EQ(group, (std::vector<BtlChara*>{&hero, &m1, &m2, &ally}));
    group.clear();
    mgr.getAreaSquad(&far, group);
    EXPECT_EQ(group, (std::vector<BtlChara*>{&far}));

    std::vector<BtlChara*> near;
    mgr.getNeighbourSquadsOfType(&m1, 0, near);
    EXPECT_EQ(near, (std::vector<BtlChara*>{&ally, &hero}));

    EXPECT_EQ(mgr.getNearestSquad(&hero, 1, true), &m1);
    // Counting the fallen, two monsters tie one step away.
    std::set<BtlChara*> tied;
    for (int i = 0; i < 32; ++i) tied.insert(mgr.getNearestSquad(&hero, 1, false));
    EXPECT_EQ(tied, (std::set<BtlChara*>{&m1, &dead}));
    TestChara stray(0);
    EXPECT_EQ(mgr.getNearestSquad(&stray, 1, true), nullptr);

    EXPECT_FALSE(diag.contains("setSquad"));
    mgr.setSquad(19, &hero);
    EXPECT_TRUE(diag.contains("BtlFieldPointMgr::setSquad"));
    EXPECT_EQ(mgr.getSquad(19), nullptr);
}

TEST(BtlFieldPointMgr, NearestTieAndRandomPointRepeatWithTheSeed) {
    BtlFieldPointMgr mgr;
    TestChara hero(0), a(1), b(1);
    for (TestChara* c : {&hero, &a, &b}) c->setFlag(btl::STATE_ALIVE, true);
    mgr.setSquad(9, &hero);
    mgr.setSquad(4, &a);
    mgr.setSquad(14, &b);
    std::vector<BtlChara*> first;
    randSeed(77);
    for (int i = 0; i < 8; ++i) first.push_back(mgr.getNearestSquad(&hero, 1, true));
    randSeed(77);
    for (int i = 0; i < 8; ++i) EXPECT_EQ(mgr.getNearestSquad(&hero, 1, true), first[std::size_t(i)]);

    for (std::int32_t p = 0; p < 19; ++p)
        if (p != 3) mgr.setSquad(p, &hero);
    EXPECT_EQ(mgr.getRandomFreePoint(), 3);
    mgr.setSquad(3, &hero);
    EXPECT_EQ(mgr.getRandomFreePoint(), -1);
}

TEST(BtlFieldPointMgr, TimeStopStands) {
    DiagCapture diag;
    const Vector4 base = at(100, 200);
    struct Row {
        std::int32_t slot, kind, count;
        float x, z;
    };
    const Row rows[] = {
        {0, 0, 1, 100, 200},  {1, 0, 2, 600 - 700, 200}, {1, 1, 3, -100, 300},
        {3, 0, 4, 100, -100}, {3, 1, 4, 100, 500},
    };
    for (const Row& r : rows) {
        const Vector4 p = BtlFieldPointMgr::getTimeStopActionPos(r.slot, r.kind, base, r.count);
        EXPECT_FLOAT_EQ(p.x, r.x) << r.slot << "/" << r.count;
        EXPECT_FLOAT_EQ(p.z, r.z) << r.slot << "/" << r.count;
    }
    EXPECT_FALSE(diag.contains("getTimeStopActionPos"));
    const Vector4 unlisted = BtlFieldPointMgr::getTimeStopActionPos(2, 0, base, 2);
    EXPECT_FLOAT_EQ(unlisted.x, 100.0f);
    EXPECT_TRUE(diag.contains("BtlFieldPointMgr::getTimeStopActionPos"));
    BtlFieldPointMgr mgr;
    TestChara party(0);
    EXPECT_FLOAT_EQ(mgr.getTimeStopActionRot(&party).y, 3.14159265f);
}

}  // namespace
