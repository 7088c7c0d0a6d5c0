#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <vector>

#include "engine/collision/CCharacterController.h"
#include "engine/collision/CCollisionObject.h"
#include "engine/collision/CCollisionSystem.h"
#include "engine/collision/CCollisionWorld.h"
#include "engine/core/CSystem.h"
#include "engine/geometry/Shapes.h"
#include "support/TestAllocator.h"

namespace {

using namespace vexa;

const S_SYSTEM_DESC kControllerTestNoFiles{0, 0, 0, 0, 0, nullptr};

struct ControllerFixture : ::testing::Test {
    static constexpr std::uint64_t kEngineBytes = 8u << 20;
    void* engineBlock = nullptr;
    CSystem* engine = nullptr;
    testsupport::TestAllocator heap;
    CCollisionWorld* world = nullptr;
    CCharacterController* controller = nullptr;

    void SetUp() override {
        engineBlock = std::malloc(kEngineBytes);
        engine = CSystem::CreateInBuffer(engineBlock, kEngineBytes, &kControllerTestNoFiles);
        ASSERT_NE(engine, nullptr);
        CCollisionSystem* system = CCollisionSystem::Create(&heap, 64, false);
        ASSERT_NE(system, nullptr);
        world = system->CreateWorld(16);
        controller = CCharacterController::Create(CCapsule{{0, 1.5f, 0, 0}, {0, 1, 0, 0}, 1.0f, 0.5f});
        ASSERT_NE(controller, nullptr);
    }
    void TearDown() override {
        if (controller) {
            world->RemoveController(controller);
            controller->Release();
        }
        CCollisionSystem::GetInstance()->Destroy();
        EXPECT_EQ(heap.live, 0);
        CResource::LockedRelease(engine);
        std::free(engineBlock);
    }
    void Wall(const Vector4& centre, const Vector4& half) {
        COBB box{};
        box.center = centre;
        box.axis[0] = {1, 0, 0, 0};
        box.axis[1] = {0, 1, 0, 0};
        box.axis[2] = {0, 0, 1, 0};
        box.extents = half;
        CCollisionObject* o = CCollisionSystem::GetInstance()->CreateOBB(box);
        world->AddObject(o);
        o->Release();
    }
    static S_CC_CONTACT Plane(float x, float y, float z, float d = 0.0f) { return {{x, y, z, 0}, d, 0.0f, 1}; }
};

TEST_F(ControllerFixture, ConstraintProjectsOntoPlanesAndCreases) {
    const float s = std::sqrt(0.5f);
    struct Case {
        const char* name;
        std::vector<S_CC_CONTACT> planes;
        Vector4 motion;
        Vector4 expected;
    };
    const Case cases[] = {
        {"free", {}, {1, 0, 2, 0}, {1, 0, 2, 0}},
        {"plane behind", {Plane(1, 0, 0)}, {1, 0, 0, 0}, {1, 0, 0, 0}},
        {"straight into a wall", {Plane(-1, 0, 0)}, {1, 0, 0, 0}, {0, 0, 0, 0}},
        {"along a wall", {Plane(-1, 0, 0)}, {1, 0, 1, 0}, {0, 0, 1, 0}},
        // Walls facing -x and -z meet in a vertical crease: a motion with
        // some y follows it; a flat one into the corner stops.
        {"corner crease", {Plane(-1, 0, 0), Plane(0, 0, -1)}, {1, 1, 1, 0}, {0, 1, 0, 0}},
        {"into the corner", {Plane(-1, 0, 0), Plane(0, 0, -1)}, {1, 0, 1, 0}, {0, 0, 0, 0}},
        {"45-degree slope", {Plane(-s, s, 0)}, {1, 0, 0, 0}, {0.5f, 0.5f, 0, 0}},
    };
    for (const Case& c : cases) {
        controller->Contacts().Clear();
        for (const S_CC_CONTACT& p : c.planes) controller->Contacts().Append(p);
        controller->SetMotion(c.motion);
        Vector4 out;
        controller->ConstrainMotion(out);
        EXPECT_NEAR(out.x, c.expected.x, 1e-5f) << c.name;
        EXPECT_NEAR(out.y, c.expected.y, 1e-5f) << c.name;
        EXPECT_NEAR(out.z, c.expected.z, 1e-5f) << c.name;
    }
    // The 45-degree plane counts as ground under the default angle of 90.
    EXPECT_TRUE(controller->IsOnGround());
    controller->SetGroundAngle(30.0f);
    Vector4 out;
    controller->ConstrainMotion(out);
    EXPECT_FALSE(controller->IsOnGround());
}

TEST_F(ControllerFixture, ShallowAndDeepPenetrationsPushOut) {
    struct Case {
        float depth, push;
    };
    for (const Case& c : {Case{-0.003f, 0.0024f}, Case{-0.01f, 0.009f}, Case{-0.001f, 0.0f}}) {
        controller->SetPosition({0, 1.5f, 0, 1});
        controller->Contacts().Assign({Plane(1, 0, 0, c.depth)});
        controller->SetMotion({0, 0, 0, 0});
        controller->Slide(0);
        EXPECT_NEAR(controller->GetPosition().x, c.push, 1e-6f) << c.depth;
    }
}

TEST_F(ControllerFixture, MovesFreelyAndStopsAtAWall) {
    world->AddController(controller);
    controller->SetMotion({2, 0, 0, 0});
    controller->Move(0);
    EXPECT_FLOAT_EQ(controller->GetPosition().x, 2.0f);
    EXPECT_FALSE(controller->IsOnGround());

    // A wall whose face is at x = 3: the capsule (radius 0.5) stops near 2.5
    // and sliding along it keeps the z part of the motion.
    Wall({4, 1.5f, 0, 0}, {1, 5, 5, 0});
    for (int i = 0; i < 4; ++i) {
        controller->SetMotion({0.4f, 0, 0.1f, 0});
        controller->Move(0);
    }
    EXPECT_LE(controller->GetPosition().x, 2.5f + 0.01f);
    EXPECT_GT(controller->GetPosition().x, 2.3f);
    EXPECT_GT(controller->GetPosition().z, 0.25f);
}

// The world's contact step visits every object (the controller's own
// capsule included and skipped): a plane already kept is refreshed in place,
// and the deepest new plane, whichever object gave it, waits as pending.
TEST_F(ControllerFixture, TheWorldsContactStepVisitsEveryObject) {
    world->AddController(controller);
    for (bool floorFirst : {true, false}) {
        SCOPED_TRACE(floorFirst);
        while (world->GetObjectCount() > 1) world->RemoveObject(world->GetObject(world->GetObjectCount() - 1));
        // The capsule spans y 0..3 and x -0.5..0.5: the floor's top is 0.1
        // (then 0.2) into it, the wall's face 0.05.
        const float depth = floorFirst ? 0.1f : 0.2f;
        if (floorFirst) Wall({0, depth - 1.0f, 0, 0}, {50, 1, 50, 0});
        Wall({1.45f, 1.5f, 0, 0}, {1, 5, 5, 0});
        if (!floorFirst) Wall({0, depth - 1.0f, 0, 0}, {50, 1, 50, 0});
        ASSERT_EQ(world->GetObjectCount(), 3u);
        controller->Contacts().Assign({Plane(-1, 0, 0, 0.5f)});
        controller->Contacts()[0].valid = 0;

        world->ForEachControllerStep(*controller, 0);
        ASSERT_EQ(controller->Contacts().size(), 1u);
        const S_CC_CONTACT& wall = controller->Contacts()[0];
        EXPECT_EQ(wall.valid, 1);
        EXPECT_NEAR(wall.distance, -0.05f, 1e-3f);
        EXPECT_NEAR(wall.normal.x, -1.0f, 1e-4f);
        const S_CC_CONTACT& pending = controller->Pending();
        EXPECT_EQ(pending.valid, 1);
        EXPECT_NEAR(pending.distance, -depth, 1e-3f);
        EXPECT_NEAR(pending.normal.y, 1.0f, 1e-4f);
    }
}

TEST_F(ControllerFixture, StandsOnTheGround) {
    world->AddController(controller);
    Wall({0, -1, 0, 0}, {50, 1, 50, 0});  // top at y = 0, the capsule's foot at 0
    for (int i = 0; i < 3; ++i) {
        controller->SetMotion({0.5f, -0.2f, 0, 0});
        controller->Move(0);
    }
    EXPECT_TRUE(controller->IsOnGround());
    EXPECT_GT(controller->GetPosition().y, 1.45f);
    EXPECT_GT(controller->GetPosition().x, 1.0f);
}

// The contact list grows by 64 records through the collision allocator; a
// record that finds no room is left out and the move goes on without it.
TEST_F(ControllerFixture, ContactsGrowByBlocksAndAreSkippedWhenRefused) {
    CContactList& list = controller->Contacts();
    for (int i = 0; i < 65; ++i) ASSERT_TRUE(list.Append(Plane(1, 0, 0)));
    EXPECT_EQ(list.capacity(), 128u);
    heap.refuse = true;
    for (int i = 65; i < 128; ++i) EXPECT_TRUE(list.Append(Plane(0, 1, 0)));
    EXPECT_FALSE(list.Append(Plane(0, 0, 1)));
    EXPECT_EQ(list.size(), 128u);
    list.Release();

    world->AddController(controller);
    Wall({4, 1.5f, 0, 0}, {1, 5, 5, 0});
    heap.refuse = true;
    for (int i = 0; i < 8; ++i) {
        controller->SetMotion({0.4f, 0, 0, 0});
        controller->Move(0);
    }
    EXPECT_TRUE(controller->Contacts().empty());
    EXPECT_FALSE(Vector4::isNaN(controller->GetPosition()));
    heap.refuse = false;
    controller->SetMotion({0.4f, 0, 0, 0});
    controller->Move(0);
    EXPECT_FALSE(controller->Contacts().empty());
}

}  // namespace
