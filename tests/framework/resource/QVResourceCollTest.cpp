#include <gtest/gtest.h>

#include "TypedResourceFixture.h"
#include "engine/collision/CCollisionObject.h"
#include "engine/collision/CCollisionSystem.h"
#include "framework/collision/QVCollisionScene.h"
#include "framework/resource/QVResourceColl.h"
#include "engine/collision/EngineSystemScope.h"
#include "support/FieldSectionWriters.h"
#include "support/TestAllocator.h"

namespace {

using brisal::QVResourceColl;
using restest::CountingAllocator;
using restest::Ref;
using restest::SectionStream;
using testsupport::CollisionSectionWriter;

TEST(QVResourceColl, ShapesOfKnownKindsBecomeCollisionObjects) {
    CollisionSectionWriter w;
    w.box({{1, 2, 3}, {0, 0, 0}, {4, 5, 6}, 1, 11})
        .box({{0, 0, 0}, {0, 0, 0}, {1, 1, 1}, 0, 12})
        .box({{0, 0, 0}, {0, 0, 0}, {1, 1, 1}, 4, 13})
        .box({{7, 8, 9}, {0, 1.5f, 0}, {1, 1, 1}, 3, 14})
        .capsule({{1, 1, 1}, {0, 0, 0}, 1.5f, 0.5f, 2, 21});
    CountingAllocator alloc;
    SectionStream in(w.build());
    Ref<QVResourceColl> coll(QVResourceColl::CreateColl(&in.stream, &alloc, in.size()));
    ASSERT_NE(coll.get(), nullptr);
    EXPECT_TRUE(in.atSectionEnd());
    EXPECT_EQ(coll->boxes.size(), 4u);
    EXPECT_EQ(coll->capsules.size(), 1u);

    collisiontest::EngineSystemScope engine;
    testsupport::TestAllocator collisionHeap;
    ASSERT_NE(vexa::CCollisionSystem::Create(&collisionHeap, 16, false), nullptr);
    {
        brisal::QVCollisionScene scene;
        QVVector<brisal::QVCollisionObject*> made;
        coll->addCollisionShapes(scene, &made);
        ASSERT_EQ(made.size(), 3u);
        EXPECT_EQ(scene.objectCount(), 3u);
        const std::uint32_t ids[] = {11, 14, 21};
        const std::uint64_t groups[] = {4, 16, 8};
        const std::uint8_t shapes[] = {vexa::COLLISION_SHAPE_OBB, vexa::COLLISION_SHAPE_OBB,
                                       vexa::COLLISION_SHAPE_CAPSULE};
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(made[i]->userValue, ids[i]);
            EXPECT_EQ(made[i]->getMask(), 1087u);
            EXPECT_EQ(made[i]->engineObject()->GetMask(), 1087u);
            EXPECT_EQ(made[i]->engineObject()->GetGroup(), groups[i]);
            EXPECT_EQ(made[i]->getShapeType(), shapes[i]);
        }
        // Entered in the grid, not yet active.
        EXPECT_EQ(scene.gridObjects().size(), 3u);
        EXPECT_FALSE(made[0]->flags & brisal::QVCollisionObject::kActive);
        const Vector4 boxSize = made[0]->getExtents();
        EXPECT_EQ(boxSize.y, 5.0f);
        EXPECT_EQ(made[0]->getPosition().z, 3.0f);
        // Height 3, radius 0.5: the core half length stays 1.5.
        const Vector4 capsuleSize = made[2]->getExtents();
        EXPECT_EQ(capsuleSize.y, 1.5f);
        EXPECT_EQ(capsuleSize.x, 0.5f);
        // No output list: objects are still made.
        coll->addCollisionShapes(scene, nullptr);
        EXPECT_EQ(scene.objectCount(), 6u);
    }
    vexa::CCollisionSystem::GetInstance()->Destroy();
    EXPECT_EQ(collisionHeap.live, 0);
}

TEST(QVResourceColl, EmptyCountsGiveAnEmptyResource) {
    CollisionSectionWriter w;
    w.claimBoxCount(-1);
    CountingAllocator alloc;
    SectionStream in(w.build());
    Ref<QVResourceColl> coll(QVResourceColl::CreateColl(&in.stream, &alloc, in.size()));
    ASSERT_NE(coll.get(), nullptr);
    EXPECT_TRUE(coll->boxes.empty());
    EXPECT_TRUE(coll->capsules.empty());
}

TEST(QVResourceColl, CountsPastTheSectionAreRejected) {
    CollisionSectionWriter boxes;
    boxes.box({{0, 0, 0}, {0, 0, 0}, {1, 1, 1}, 1, 1}).claimBoxCount(2);
    CollisionSectionWriter capsules;
    capsules.claimCapsuleCount(1000);
    const std::pair<std::string, const char*> cases[] = {
        {boxes.build(), "collision boxes"},
        {capsules.build(), "collision capsules: count 1000"},
        {std::string("\0\0", 2), "collision boxes"},
    };
    for (const auto& [bytes, message] : cases) {
        platform::DebugCapture capture;
        CountingAllocator alloc;
        SectionStream in(bytes);
        EXPECT_EQ(QVResourceColl::CreateColl(&in.stream, &alloc, in.size()), nullptr) << message;
        EXPECT_TRUE(in.atSectionEnd());
        EXPECT_TRUE(restest::mentions(capture, message)) << capture.text();
    }
}

}  // namespace
