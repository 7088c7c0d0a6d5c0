#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

#include "engine/collision/CCollisionObject.h"
#include "engine/collision/CCollisionSystem.h"
#include "engine/collision/SphereCast.h"
#include "engine/geometry/Shapes.h"
#include "engine/collision/EngineSystemScope.h"
#include "support/TestAllocator.h"

namespace {

using namespace vexa;

COBB CastTargetBox() {
    COBB box{};
    box.center = {0, 0, 0, 0};
    box.axis[0] = {1, 0, 0, 0};
    box.axis[1] = {0, 1, 0, 0};
    box.axis[2] = {0, 0, 1, 0};
    box.extents = {1, 1, 1, 0};
    return box;
}

// Every obstacle below has its surface at x = -1 facing -x on the line
// y = z = 0, so a unit sphere starting at x = -5 and moving along +x meets
// it after 3 units.
struct ObstacleCase {
    const char* name;
    SphereCastFn cast;
    const void* shape;
};

TEST(SphereCast, MovingSphereStopsAtEachObstacleSurface) {
    const COBB box = CastTargetBox();
    const CSphere ball{{0, 0, 0, 0}, 1.0f};
    const CCylinder cylinder{{0, 0, 0, 0}, {0, 1, 0, 0}, 2.0f, 1.0f};
    const CCapsule capsule{{0, 0, 0, 0}, {0, 1, 0, 0}, 2.0f, 1.0f};
    CTriangle wall{};
    wall.p[0] = {-1, -3, -3, 0};
    wall.p[1] = {-1, 3, -3, 0};
    wall.p[2] = {-1, 0, 4, 0};
    wall.CalcPlane();
    const ObstacleCase cases[] = {
        {"box", CastSphereObb, &box},
        {"sphere", CastSphereSphere, &ball},
        {"cylinder", CastSphereCylinder, &cylinder},
        {"capsule", CastSphereCapsule, &capsule},
        {"triangle", CastSphereTriangle, &wall},
    };
    const Vector4 motion{1, 0, 0, 0};
    for (const ObstacleCase& c : cases) {
        SCOPED_TRACE(c.name);
        CSphere moving{{-5, 0, 0, 0}, 1.0f};
        Vector4 onSphere{}, onObstacle{}, normal{};
        float t = -1.0f;
        ASSERT_TRUE(c.cast(onSphere, onObstacle, t, moving, c.shape, motion, &normal));
        EXPECT_NEAR(t, 3.0f, 0.01f);
        EXPECT_NEAR(onObstacle.x, -1.0f, 0.01f);
        EXPECT_NEAR(onObstacle.y, 0.0f, 0.01f);
        // The sphere point moves on by the motion left over: (1 - t) * motion.
        EXPECT_NEAR(onSphere.x, -1.0f + (1.0f - t), 0.01f);
        EXPECT_NEAR(normal.x, -1.0f, 0.01f);
        EXPECT_NEAR(normal.y, 0.0f, 0.01f);
        EXPECT_NEAR(normal.z, 0.0f, 0.01f);
        // The caller's record holds its start again.
        EXPECT_EQ(moving.center.x, -5.0f);
    }
}

TEST(SphereCast, SphereAlreadyTouchingOrOverlappingHitsAtTimeZero) {
    const COBB box = CastTargetBox();
    const Vector4 motion{0.5f, 0.25f, 0, 0};
    struct Case {
        const char* name;
        float startX;
        float sphereX;  // expected sphere point before the motion is added
    } cases[] = {{"touching", -2.0f, -1.0f}, {"overlapping", -1.5f, -0.5f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CSphere moving{{c.startX, 0, 0, 0}, 1.0f};
        Vector4 onSphere{}, onObstacle{}, normal{};
        float t = -1.0f;
        ASSERT_TRUE(CastSphereObb(onSphere, onObstacle, t, moving, &box, motion, &normal));
        EXPECT_EQ(t, 0.0f);
        EXPECT_NEAR(onObstacle.x, -1.0f, 1e-4f);
        EXPECT_NEAR(onSphere.x, c.sphereX + motion.x, 1e-4f);
        EXPECT_NEAR(onSphere.y, motion.y, 1e-4f);
        // Touching: the points coincide, so the normal runs from the box
        // point to the centre; overlapping: from the sphere's deepest point
        // to the box point. Both face out of the box.
        EXPECT_NEAR(normal.x, -1.0f, 1e-4f);
        EXPECT_NEAR(normal.y, 0.0f, 1e-4f);
        EXPECT_EQ(moving.center.x, c.startX);
    }
}

TEST(SphereCast, SeparatingParallelOrGrazingSphereMisses) {
    const CSphere ball{{0, 0, 0, 0}, 1.0f};
    struct Case {
        const char* name;
        Vector4 start;
        Vector4 motion;
    } cases[] = {
        {"moving away", {-5, 0, 0, 0}, {-1, 0, 0, 0}},
        {"parallel", {-5, 0, 0, 0}, {0, 1, 0, 0}},
        {"standing still", {-5, 0, 0, 0}, {0, 0, 0, 0}},
        // Passes just clear of the obstacle: the closing speed falls off
        // step by step and never brings the sphere within reach.
        {"grazing", {-100, 2.01f, 0, 0}, {1, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CSphere moving{c.start, 1.0f};
        Vector4 onSphere{}, onObstacle{};
        float t = -1.0f;
        EXPECT_FALSE(CastSphereSphere(onSphere, onObstacle, t, moving, &ball, c.motion, nullptr));
        EXPECT_EQ(moving.center.x, c.start.x);
        EXPECT_EQ(moving.center.y, c.start.y);
    }
}

TEST(SphereCast, NearMissNeedingManyStepsGivesUp) {
    // A path that ends within reach of the obstacle but so close to tangent
    // that five advancement steps do not close the gap.
    const CSphere ball{{0, 0, 0, 0}, 1.0f};
    CSphere moving{{-100, 1.9999f, 0, 0}, 1.0f};
    Vector4 onSphere{}, onObstacle{};
    float t = -1.0f;
    EXPECT_FALSE(CastSphereSphere(onSphere, onObstacle, t, moving, &ball, {1, 0, 0, 0}, nullptr));
    EXPECT_EQ(moving.center.x, -100.0f);
}

struct SphereCastObjectTest : ::testing::Test {
    collisiontest::EngineSystemScope engine;
    testsupport::TestAllocator heap;
    CCollisionSystem* system = nullptr;
    void SetUp() override {
        system = CCollisionSystem::Create(&heap, 16, false);
        ASSERT_NE(system, nullptr);
    }
    void TearDown() override {
        system->Destroy();
        EXPECT_EQ(heap.live, 0);
    }
};

TEST_F(SphereCastObjectTest, MaximumTimeAndShapeKindDecideTheHit) {
    CCollisionObject* box = system->CreateOBB(CastTargetBox());
    ASSERT_NE(box, nullptr);
    const Vector4 centre{-5, 0, 0, 7};  // w is ignored
    const Vector4 motion{1, 0, 0, 0};
    Vector4 onSphere{}, onObstacle{}, normal{};
    float t = -1.0f;
    EXPECT_TRUE(CastSphereObject(centre, 1.0f, 3.5f, onSphere, onObstacle, t, *box, motion, &normal));
    EXPECT_NEAR(t, 3.0f, 0.01f);
    t = -1.0f;
    // Too far for the maximum: no hit, but the cast's outputs are written.
    EXPECT_FALSE(CastSphereObject(centre, 1.0f, 2.5f, onSphere, onObstacle, t, *box, motion, &normal));
    EXPECT_NEAR(t, 3.0f, 0.01f);
    box->Release();

    // Meshes and height maps are never cast whole.
    EXPECT_EQ(GetSphereCast(COLLISION_SHAPE_MESH), nullptr);
    EXPECT_EQ(GetSphereCast(COLLISION_SHAPE_HEIGHTMAP), nullptr);
    EXPECT_EQ(GetSphereCast(COLLISION_SHAPE_CONVEX), &CastSphereConvex);
}

}  // namespace
