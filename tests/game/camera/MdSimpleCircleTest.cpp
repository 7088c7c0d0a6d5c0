// The eased mover and the circular movement built on it: the orbit keeps its
// height and radius, reports its end one update late, and peeks without
// moving.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <numbers>

#include "game/camera/UtilMove.h"
#include "game/chara/MoveData.h"

namespace {

constexpr float kHalfPi = std::numbers::pi_v<float> / 2.0f;

TEST(UtilMoveTest, DelayHoldsTheStartAndTheEndIsReportedOnce) {
    UtilMove<float> m;
    EXPECT_EQ(m.update(0.1f), 2);  // idle before any start
    m.start(0.0f, 10.0f, 0, 1.0f, 0.5f);
    int results[20];
    for (int i = 0; i < 4; ++i) results[i] = m.update(0.1f);
    EXPECT_FLOAT_EQ(m.value, 0.0f);  // still in the delay
    for (int i = 4; i < 9; ++i) results[i] = m.update(0.1f);
    EXPECT_NEAR(m.value, 4.0f, 1e-3f);
    int ended = 0;
    for (int i = 9; i < 20; ++i) {
        results[i] = m.update(0.1f);
        if (results[i] == 1) ++ended;
    }
    EXPECT_EQ(ended, 1);
    EXPECT_EQ(results[19], 2);
    EXPECT_FLOAT_EQ(m.value, 10.0f);

    m.start(3.0f, 7.0f, 0, 0.0f, 0.0f);
    EXPECT_FLOAT_EQ(m.value, 7.0f);
    EXPECT_EQ(m.update(0.1f), 2);
}

TEST(MdSimpleCircleTest, OrbitReachesItsEndAtConstantHeightAndStopsOnTheNextUpdate) {
    std::unique_ptr<MoveData> m(
        MoveData::createSimpleCircle({0, 0, 0, 1}, {0, 5, 10, 0}, kHalfPi, 1.0f, 0));
    ASSERT_TRUE(m);
    EXPECT_TRUE(m->isMoving());
    // Steps of 1/8 s add up to the time exactly.
    for (int i = 0; i < 8; ++i) {
        m->update(0.125f);
        const Vector4& p = m->getPosition();
        EXPECT_NEAR(std::hypot(p.x, p.z), 10.0f, 1e-3f);
        EXPECT_FLOAT_EQ(p.y, 5.0f);
        EXPECT_FLOAT_EQ(p.w, 1.0f);  // the centre's w
    }
    EXPECT_NEAR(m->getPosition().x, 10.0f, 1e-3f);
    EXPECT_NEAR(m->getPosition().z, 0.0f, 1e-3f);
    EXPECT_TRUE(m->isMoving());
    m->update(0.125f);
    EXPECT_FALSE(m->isMoving());
    EXPECT_NEAR(m->getPosition().x, 10.0f, 1e-3f);
}

TEST(MdSimpleCircleTest, DegenerateStartsAndPeeking) {
    // A start on the centre stays there.
    MdSimpleCircle onCentre({2, 0, 3, 0}, {2, 1, 3, 0}, kHalfPi, 1.0f, 0);
    for (int i = 0; i < 5; ++i) onCentre.update(0.1f);
    EXPECT_FLOAT_EQ(onCentre.getPosition().x, 2.0f);
    EXPECT_FLOAT_EQ(onCentre.getPosition().z, 3.0f);

    // No time: never moving, position zero.
    MdSimpleCircle none({0, 0, 0, 0}, {0, 5, 10, 0}, kHalfPi, 0.0f, 0);
    EXPECT_FALSE(none.isMoving());
    none.update(0.1f);
    EXPECT_FLOAT_EQ(none.getPosition().z, 0.0f);

    MdSimpleCircle m({0, 0, 0, 0}, {0, 5, 10, 0}, kHalfPi, 1.0f, 0);
    m.update(0.25f);
    const Vector4 before = m.getPosition();
    const Vector4 peeked = m.peekPos(0.25f);
    EXPECT_NEAR(peeked.x, 10.0f * std::sin(kHalfPi * 0.5f), 1e-3f);
    EXPECT_FLOAT_EQ(m.getPosition().x, before.x);
    // The angle did not move either: the next real step lands where the peek did.
    m.update(0.25f);
    EXPECT_NEAR(m.getPosition().x, peeked.x, 1e-3f);
    for (int i = 0; i < 4; ++i) m.update(0.25f);
    const Vector4 after = m.peekPos(0.1f);
    EXPECT_FLOAT_EQ(after.x, 0.0f);
    EXPECT_FLOAT_EQ(after.y, 0.0f);
}

TEST(MdSimpleCircleTest, PreWaitClearsOnTheFirstUpdateAtOrBelowItsThreshold) {
    MdSimpleCircle m({0, 0, 0, 0}, {0, 0, 10, 0}, kHalfPi, 1.0f, 0);
    m.setWaitTime(0.25f);
    int frames = 0;
    while (m.isPreWaitPending() && frames < 100) {
        m.update(0.125f);
        ++frames;
    }
    EXPECT_EQ(frames, 6);  // 0.25 s left after six steps of 1/8 s
    EXPECT_FLOAT_EQ(m.getRemainingTime(), 0.25f);
    EXPECT_TRUE(m.isMoving());
}

}  // namespace
