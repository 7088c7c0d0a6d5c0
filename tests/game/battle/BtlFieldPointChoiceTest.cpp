// Choosing the field point to walk to: nearest free point, long-range
// stands two steps away, stand judgements and retargeting when the target
// is surrounded.
#include <gtest/gtest.h>

#include "BtlTestChara.h"
#include "game/battle/BtlFieldPointChoice.h"
#include "game/battle/BtlFieldPointMgr.h"

namespace {

TEST(BtlFieldPointChoice, StandJudgements) {
    struct Row {
        std::int32_t range;
        std::uint32_t d;
        bool same, good;
    };
    const Row rows[] = {
        {0, 1, false, true}, {0, 2, true, false}, {1, 1, false, false}, {1, 2, false, true},
        {1, 1, true, true},  {1, 2, true, true},  {1, 3, true, false},  {5, 1, true, false},
    };
    for (const Row& r : rows)
        EXPECT_EQ(BtlFieldPointChoice::isGoodPartyStand(r.range, r.d, r.same), r.good)
            << r.range << " d " << r.d << " same " << r.same;
}

TEST(BtlFieldPointChoice, LongRangeStandsTwoStepsAwayWhenFree) {
    BtlFieldPointMgr points;
    TestChara monster(1);
    points.setSquad(4, &monster);
    const BtlFieldPointChoice choice(points);
    const Vector4 self = points.getFieldPointPos(9);  // one step from the target
    const std::int32_t ranged = choice.calcPartyPoint(BtlFieldPointChoice::kRangeLong, 4, self);
    EXPECT_EQ(BtlFieldPointMgr::getPointDistance(ranged, 4), 2u);
    const std::int32_t close = choice.calcPartyPoint(BtlFieldPointChoice::kRangeClose, 4, self);
    EXPECT_EQ(close, 9);  // the nearest free neighbour is where it stands
    EXPECT_EQ(choice.calcPartyPoint(3, 4, self), -1);

    // With every point two steps away taken, long range falls back to one.
    TestChara filler(1);
    std::vector<std::int32_t> ring;
    BtlFieldPointMgr::getPointsAtDistance(4, 2, ring);
    for (std::int32_t p : ring) points.setSquad(p, &filler);
    EXPECT_EQ(BtlFieldPointMgr::getPointDistance(choice.calcPartyPoint(1, 4, self), 4), 1u);
}

TEST(BtlFieldPointChoice, ASurroundedTargetGivesWayToTheNearestReachableOne) {
    BtlFieldPointMgr points;
    TestChara target(0), near(0), far(0), blocker(1), stray(0);
    points.setSquad(9, &target);
    std::vector<std::int32_t> ring;
    BtlFieldPointMgr::getPointsAtDistance(9, 1, ring);
    for (std::int32_t p : ring) points.setSquad(p, &blocker);
    points.setSquad(7, &near);
    points.setSquad(2, &far);
    const BtlFieldPointChoice choice(points);
    const Vector4 self = points.getFieldPointPos(12);
    EXPECT_EQ(choice.findNearestFreePoint(9, 1, self), -1);
    BtlChara* chosen = nullptr;
    const std::int32_t p = choice.findRetarget({&target, &far, &stray, &near}, &target, 0, self, &chosen);
    EXPECT_EQ(chosen, &near);
    EXPECT_EQ(p, 12);  // free and next to point 7
    chosen = &target;
    EXPECT_EQ(choice.findRetarget({&target}, &target, 0, self, &chosen), -1);
    EXPECT_EQ(chosen, nullptr);
}

}  // namespace
