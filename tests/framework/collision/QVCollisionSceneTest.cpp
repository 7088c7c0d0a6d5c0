#include <gtest/gtest.h>

#include <cfloat>
#include <cstdlib>
#include <cmath>
#include <cstring>
#include <vector>

#include "engine/collision/CBvhResource.h"
#include "engine/collision/CCharacterController.h"
#include "engine/collision/CCollisionData.h"
#include "engine/collision/CCollisionEventTable.h"
#include "engine/collision/CCollisionObject.h"
#include "engine/collision/CCollisionSystem.h"
#include "engine/collision/CCollisionWorld.h"
#include "engine/core/CSystem.h"
#include "framework/collision/QVCollisionAppHandlerInterface.h"
#include "framework/collision/QVCollisionEvent.h"
#include "framework/collision/QVCollisionScene.h"
#include "framework/core/TypeNameRecord.h"

#include "platform/DebugOutput.h"
#include "support/CollisionDataWriter.h"
#include "support/ConvexHullWriter.h"
#include "support/TestAllocator.h"

namespace {

using brisal::QVCollisionObject;
using brisal::QVCollisionScene;

const vexa::S_SYSTEM_DESC kSceneTestNoFiles{0, 0, 0, 0, 0, nullptr};

struct SceneFixture : ::testing::Test {
    static constexpr std::uint64_t kEngineBytes = 8u << 20;
    void* engineBlock = nullptr;
    vexa::CSystem* engine = nullptr;
    testsupport::TestAllocator heap;
    QVCollisionScene* scene = nullptr;

    void SetUp() override {
        engineBlock = std::malloc(kEngineBytes);
        engine = vexa::CSystem::CreateInBuffer(engineBlock, kEngineBytes, &kSceneTestNoFiles);
        ASSERT_NE(engine, nullptr);
        ASSERT_NE(vexa::CCollisionSystem::Create(&heap, 256, false), nullptr);
        scene = new QVCollisionScene;
        ASSERT_TRUE(scene->initialize(1, 1));
    }
    void TearDown() override {
        delete scene;
        if (vexa::CCollisionSystem::Exists()) vexa::CCollisionSystem::GetInstance()->Destroy();
        EXPECT_EQ(heap.live, 0);
        if (engine) vexa::CResource::LockedRelease(engine);
        std::free(engineBlock);
    }
    QVCollisionObject* box(float x, float z, float halfX, float halfZ, bool toGrid = true) {
        return scene->createBox({x, 0, z, 0}, {0, 0, 0}, {halfX, 1, halfZ}, 64, toGrid);
    }
};

TEST_F(SceneFixture, InitializeMakesAWorldAndMapsThePolicies) {
    EXPECT_NE(scene->getWorld(), nullptr);
    EXPECT_EQ(scene->getBroadPhasePolicy(), 0u);
    QVCollisionScene synthesis;
    ASSERT_TRUE(synthesis.initialize(2, 2));
    EXPECT_EQ(synthesis.getBroadPhasePolicy(), 1u);
    EXPECT_EQ(synthesis.getNarrowPhasePolicy(), 1u);
    EXPECT_EQ(vexa::CCollisionSystem::GetInstance()->GetWorldCount(), 2u);
    synthesis.terminate();
    EXPECT_EQ(synthesis.getWorld(), nullptr);
}

TEST_F(SceneFixture, CapsuleCoreLengthAndOffset) {
    struct Case {
        float height, radius, half;
    };
    for (const Case& c : {Case{4, 0.5f, 1.5f}, Case{2, 0.5f, 1.0f}, Case{0, 0.5f, 0.001f}}) {
        QVCollisionObject* o = scene->createCapsule({0, 10, 0, 0}, {0, 0, 0}, c.height, c.radius, 64, false);
        ASSERT_NE(o, nullptr);
        EXPECT_FLOAT_EQ(o->getExtents().y, c.half) << c.height;
        EXPECT_FLOAT_EQ(o->offset.y, -(c.half + c.radius));
        EXPECT_TRUE(o->flags & QVCollisionObject::kActive);
        EXPECT_EQ(o->getMask(), 0u);  // shape objects ignore nothing until told
        EXPECT_EQ(o->getGroup(), 64u);
    }
}

TEST_F(SceneFixture, GridCellsFollowTheBounds) {
    // x = -500 and 500 share the cell of index 0.
    EXPECT_EQ(scene->cellKey(-500, 0), scene->cellKey(500, 0));
    EXPECT_NE(scene->cellKey(1000, 0), scene->cellKey(500, 0));

    QVCollisionObject* small = box(200, 300, 499.5f, 100);  // 999 wide
    EXPECT_FALSE(small->flags & QVCollisionObject::kMultiCell);
    std::vector<QVCollisionObject*> out;
    for (float x : {-1500.0f, 0.0f, 1500.0f})
        for (float z : {-1500.0f, 0.0f, 1500.0f}) {
            EXPECT_TRUE(scene->collectNearbyObjects(out, {x, 0, z, 0})) << x << " " << z;
            EXPECT_EQ(out, std::vector<QVCollisionObject*>{small});
        }
    EXPECT_FALSE(scene->collectNearbyObjects(out, {2500, 0, 0, 0}));
    EXPECT_TRUE(scene->collectCellObjects(out, {-999, 0, 999, 0}));

    QVCollisionObject* wide = box(1500, 100, 500, 10);  // 1000 wide: cells 1 and 2 on x
    EXPECT_TRUE(wide->flags & QVCollisionObject::kMultiCell);
    EXPECT_TRUE(scene->collectCellObjects(out, {1999, 0, 100, 0}));
    EXPECT_EQ(out, std::vector<QVCollisionObject*>{wide});
    EXPECT_TRUE(scene->collectCellObjects(out, {2001, 0, 100, 0}));
    EXPECT_EQ(scene->gridObjects().size(), 2u);

    EXPECT_FALSE(scene->removeFromGridCell(7, 7, wide, true));
    EXPECT_TRUE(scene->removeFromGrid(wide));
    EXPECT_FALSE(scene->collectCellObjects(out, {2001, 0, 100, 0}));
    EXPECT_EQ(scene->gridObjects().size(), 1u);
}

TEST_F(SceneFixture, FiltersSwitchOnAndOff) {
    QVCollisionObject* o = box(0, 0, 1, 1);
    o->setMask(1087);
    EXPECT_EQ(o->engineObject()->GetMask(), 1087u);
    o->fetchFilter();
    o->setMask(5);
    EXPECT_EQ(o->getMask(), 5u);
    EXPECT_EQ(o->engineObject()->GetMask(), 1087u);
    o->fetchFilter();  // already off: nothing
    o->flags |= QVCollisionObject::kEnablingBlocked;
    o->commitFilter();
    EXPECT_EQ(o->engineObject()->GetMask(), 1087u);
    o->flags &= static_cast<std::uint16_t>(~QVCollisionObject::kEnablingBlocked);
    o->commitFilter();
    EXPECT_EQ(o->engineObject()->GetMask(), 5u);
    EXPECT_EQ(brisal::convertEnableAttr2GrpMask(2), 8u);
    platform::DebugCapture capture;
    EXPECT_EQ(brisal::convertEnableAttr2GrpMask(4), 0u);
    EXPECT_NE(capture.text().find("_nCollisionSkip is illegal value."), std::string::npos);
}

TEST_F(SceneFixture, UpdateAppliesMembershipAndDeferredReleases) {
    QVCollisionObject* a = box(0, 0, 1, 1, false);
    QVCollisionObject* b = box(50, 0, 1, 1);  // grid object, not active
    scene->update();
    vexa::CCollisionWorld* world = scene->getWorld();
    EXPECT_EQ(world->GetObjectCount(), 1u);
    EXPECT_TRUE(world->ContainsObject(a->engineObject()));
    EXPECT_TRUE(a->flags & QVCollisionObject::kInWorld);

    b->flags |= QVCollisionObject::kActive;  // the field activates a near object
    scene->update();
    EXPECT_EQ(world->GetObjectCount(), 2u);
    b->flags &= static_cast<std::uint16_t>(~QVCollisionObject::kActive);
    scene->update();
    EXPECT_EQ(world->GetObjectCount(), 1u);

    // Deleted while in the world: it stays there until the next update.
    vexa::CCollisionObject* engineObject = a->engineObject();
    engineObject->AddRef();  // a watch of our own
    scene->deleteCollisionObject(a);
    EXPECT_EQ(scene->objectCount(), 1u);
    EXPECT_EQ(scene->pendingReleaseCount(), 1u);
    EXPECT_TRUE(world->ContainsObject(engineObject));
    scene->update();
    EXPECT_FALSE(world->ContainsObject(engineObject));
    EXPECT_EQ(engineObject->GetRefCount(), 1);
    engineObject->Release();

    // An object that is not the scene's own keeps everything but its grid entries.
    QVCollisionObject stranger(scene, b->engineObject());
    scene->deleteCollisionObject(&stranger);
    EXPECT_EQ(scene->objectCount(), 1u);
}

TEST_F(SceneFixture, DeleteAllForcesStrayReferencesDown) {
    QVCollisionObject* o = box(0, 0, 1, 1);
    vexa::CCollisionObject* engineObject = o->engineObject();
    engineObject->AddRef();
    engineObject->AddRef();
    const std::int64_t liveBefore = heap.live;
    platform::DebugCapture capture;
    scene->deleteAllCollisionObject();
    const std::string text = capture.text();
    EXPECT_NE(text.find("invalid ref [object]"), std::string::npos);
    EXPECT_NE(text.find("ref=3"), std::string::npos);
    EXPECT_EQ(text.find("invalid ref", text.find("invalid ref") + 1), std::string::npos);
    EXPECT_EQ(scene->objectCount(), 0u);
    EXPECT_EQ(heap.live, liveBefore);  // the block went back to its page
    EXPECT_EQ(vexa::CCollisionSystem::GetInstance()->GetPool().FirstPage()->freeCount, 256u);
}

TEST_F(SceneFixture, RaysAndGroundHeight) {
    box(0, 0, 100, 100, false);  // top face at y = 1
    scene->update();
    brisal::QVCollisionHit hit;
    scene->castRay(hit, {{0, 10, 0, 0}, {0, -1, 0, 0}, 0.0f, 0});
    EXPECT_EQ(hit.hit, 0);
    EXPECT_EQ(hit.object, nullptr);
    scene->castRay(hit, {{5, 10, 5, 0}, {0, -1, 0, 0}, 50.0f, 0});
    ASSERT_EQ(hit.hit, 1);
    EXPECT_FLOAT_EQ(hit.point.y, 1.0f);
    EXPECT_EQ(hit.normal.x, 0.0f);
    EXPECT_EQ(hit.normal.y, 1.0f);
    EXPECT_EQ(hit.normal.z, 0.0f);
    EXPECT_FLOAT_EQ(scene->getGroundHeight(3, 3, 0, -10, 10), 1.0f);
    EXPECT_EQ(scene->getGroundHeight(3, 3, 0, 5, 5), FLT_MAX);
    EXPECT_EQ(scene->getGroundHeight(300, 3, 0, -10, 10), FLT_MAX);
}

// Each ray and ground probe takes candidate storage of its own, sized for
// the world (at least 32 bytes), and gives it back; when the allocator
// refuses it the query still answers.
TEST_F(SceneFixture, QueriesTakeScratchStorageOfTheirOwn) {
    for (int i = 0; i < 200; ++i)
        box(static_cast<float>(i % 20) * 4.0f, static_cast<float>(i / 20) * 4.0f, 1, 1, false);
    scene->update();
    const std::uint64_t size = scene->getWorld()->GetQueryScratchSize();
    ASSERT_EQ(size, 64u);  // 200 objects: two bitsets of 7 words, each rounded up to 32 bytes
    const int liveBefore = heap.live;
    const struct {
        bool ground;
        bool refuse;
    } cases[] = {{false, false}, {true, false}, {false, true}, {true, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "ground " << c.ground << " refuse " << c.refuse);
        scene->prepareQuery();
        heap.lastSize = 0;
        heap.lastTag = 0;
        heap.refuse = c.refuse;
        if (c.ground) {
            EXPECT_FLOAT_EQ(scene->getGroundHeight(40, 20, 0, -10, 10), 1.0f);
        } else {
            brisal::QVCollisionHit hit;
            scene->castRay(hit, {{40, 10, 20, 0}, {0, -1, 0, 0}, 50.0f, 0});
            EXPECT_EQ(hit.hit, 1);
            EXPECT_FLOAT_EQ(hit.point.y, 1.0f);
        }
        heap.refuse = false;
        EXPECT_EQ(heap.lastSize, size);
        EXPECT_EQ(heap.lastTag, 17);
        EXPECT_EQ(heap.live, liveBefore);
    }

    // An empty world still gets 32 bytes.
    scene->deleteAllCollisionObject();
    scene->update();
    ASSERT_EQ(scene->getWorld()->GetQueryScratchSize(), 0u);
    QVCollisionScene::markQueriesStale();
    scene->prepareQuery();
    heap.lastSize = 0;
    EXPECT_EQ(scene->getGroundHeight(0, 0, 0, -10, 10), FLT_MAX);
    EXPECT_EQ(heap.lastSize, 32u);
}

TEST_F(SceneFixture, MovesMarkQueriesStaleOnlyWhenSomethingChanges) {
    QVCollisionObject* o = box(0, 0, 1, 1);
    scene->prepareQuery();
    EXPECT_EQ(QVCollisionScene::queryState(), 2u);
    const Vector4 at = o->getPosition();
    o->setPosition({at.x, at.y, at.z, 0.0f}, true);
    EXPECT_EQ(QVCollisionScene::queryState(), 2u);
    o->setPosition({at.x, at.y, at.z, 1.0f}, true);
    EXPECT_EQ(QVCollisionScene::queryState(), 0u);
    scene->prepareQuery();
    o->setPosition({3000, 0, 0, 0}, true);
    EXPECT_EQ(QVCollisionScene::queryState(), 0u);
    std::vector<QVCollisionObject*> out;
    EXPECT_TRUE(scene->collectCellObjects(out, {3000, 0, 0, 0}));
    EXPECT_FALSE(scene->collectCellObjects(out, {0, 0, 0, 0}));
}

}  // namespace

namespace {

std::vector<std::uint8_t> oneTriangleMesh() {
    return testsupport::CollisionDataWriter().mesh(
        testsupport::writeBvhLeafBlock({{0, 0, 0, 0}, {0, 0, 10, 0}, {10, 0, 0, 0}}, {0, 1, 2}));
}

TEST_F(SceneFixture, CollisionDataBecomesMeshHullOrCopiedObjects) {
    // A mesh: not entered in the grid, not active, data mask.
    const std::vector<std::uint8_t> mesh = oneTriangleMesh();
    brisal::QVCollisionDescription d{mesh.data(), static_cast<std::uint32_t>(mesh.size()), nullptr};
    QVCollisionObject* m = scene->createCollision(&d, 2);
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->getShapeType(), vexa::COLLISION_SHAPE_MESH);
    EXPECT_EQ(m->getMask(), 1087u);
    EXPECT_EQ(m->getGroup(), 2u);
    EXPECT_FALSE(m->flags & QVCollisionObject::kActive);
    EXPECT_TRUE(scene->gridObjects().empty());
    EXPECT_EQ(d.loaded, nullptr);

    // A hull goes to the centre its block stores.
    std::vector<std::uint8_t> hullBlock = testsupport::writeConvexHull(testsupport::hullBoxPoints(1, 2, 3), false);
    const float centre[4] = {10, 20, 30, 0};
    std::memcpy(hullBlock.data() + 64, centre, sizeof centre);
    const std::vector<std::uint8_t> hull = testsupport::CollisionDataWriter().hull(hullBlock);
    d = {hull.data(), static_cast<std::uint32_t>(hull.size()), nullptr};
    QVCollisionObject* h = scene->createCollision(&d, 4);
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(h->getShapeType(), vexa::COLLISION_SHAPE_CONVEX);
    EXPECT_EQ(h->getPosition().y, 20.0f);

    // A primitive list: a copy of its first object.
    const std::vector<std::uint8_t> list =
        testsupport::CollisionDataWriter().sphere({5, 6, 7, 0}, 2).box({0, 0, 0, 0}, {1, 1, 1, 0}).primitives();
    d = {list.data(), static_cast<std::uint32_t>(list.size()), nullptr};
    QVCollisionObject* s = scene->createCollision(&d, 4);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->getShapeType(), vexa::COLLISION_SHAPE_SPHERE);
    EXPECT_EQ(s->getExtents().x, 2.0f);
    EXPECT_EQ(s->getPosition().z, 7.0f);
    EXPECT_EQ(scene->objectCount(), 3u);
}

TEST_F(SceneFixture, BadCollisionDataRegistersNothing) {
    std::vector<std::uint8_t> mesh = oneTriangleMesh();
    std::vector<std::uint8_t> truncated(mesh.begin(), mesh.end() - 8);
    std::vector<std::uint8_t> wrongMagic = mesh;
    wrongMagic[0] = 'X';
    const std::uint64_t live = heap.live;
    for (const auto* bytes : {&truncated, &wrongMagic}) {
        brisal::QVCollisionDescription d{bytes->data(), static_cast<std::uint32_t>(bytes->size()), nullptr};
        EXPECT_EQ(scene->createCollision(&d, 2), nullptr);
        EXPECT_EQ(scene->createCollisionFromData(&d, 2), nullptr);
    }
    EXPECT_EQ(scene->createCollision(nullptr, 2), nullptr);
    EXPECT_EQ(scene->objectCount(), 0u);
    EXPECT_EQ(static_cast<std::uint64_t>(heap.live), live);
}

TEST_F(SceneFixture, AnEmptyPoolCreatesNothing) {
    std::vector<QVCollisionObject*> made;
    heap.refuse = true;
    for (int i = 0; i < 300; ++i) {
        QVCollisionObject* o = scene->createSphere({0, 0, 0, 0}, 1, 64);
        if (!o) break;
        made.push_back(o);
    }
    EXPECT_EQ(made.size(), 256u);  // the first page, then no second one
    EXPECT_EQ(scene->createBox({0, 0, 0, 0}, {0, 0, 0}, {1, 1, 1}, 64, true), nullptr);
    EXPECT_EQ(scene->objectCount(), 256u);
    EXPECT_EQ(scene->gridObjects().size(), 256u);
    heap.refuse = false;
}

TEST_F(SceneFixture, LoadedDataGivesAGridMeshAndStaysWithTheRecord) {
    const std::vector<std::uint8_t> mesh = oneTriangleMesh();
    brisal::QVCollisionDescription d{mesh.data(), static_cast<std::uint32_t>(mesh.size()), nullptr};
    QVCollisionObject* m = scene->createCollisionFromData(&d, 2);
    ASSERT_NE(m, nullptr);
    ASSERT_NE(d.loaded, nullptr);
    EXPECT_EQ(m->getShapeType(), vexa::COLLISION_SHAPE_MESH);
    EXPECT_EQ(scene->gridObjects().size(), 1u);
    m->flags |= QVCollisionObject::kActive;
    scene->update();
    EXPECT_FLOAT_EQ(scene->getGroundHeight(2, 2, 0, -5, 5), 0.0f);
    d.loaded->Release();
}

TEST_F(SceneFixture, CollisionResourceBecomesAnActiveMesh) {
    const std::vector<std::uint8_t> block =
        testsupport::writeBvhLeafBlock({{0, 0, 0, 0}, {0, 0, 10, 0}, {10, 0, 0, 0}}, {0, 1, 2});
    vexa::CBvhResource* bvh = vexa::CBvhResource::Create(block.data(), block.size(), &heap);
    ASSERT_NE(bvh, nullptr);
    struct Case {
        std::uint32_t skip;
        std::uint64_t group;
    };
    for (const Case& c : {Case{0, 0}, Case{2, 8}, Case{3, 16}}) {
        QVCollisionObject* m = scene->createFromCollisionResource(bvh, c.skip);
        ASSERT_NE(m, nullptr);
        EXPECT_EQ(m->getShapeType(), vexa::COLLISION_SHAPE_MESH);
        EXPECT_EQ(m->getGroup(), c.group);
        EXPECT_EQ(m->getMask(), 1087u);
        EXPECT_TRUE(m->flags & QVCollisionObject::kActive);
    }
    EXPECT_TRUE(scene->gridObjects().empty());
    EXPECT_EQ(bvh->GetRefCount(), 4);  // ours and one per object
    scene->update();
    EXPECT_FLOAT_EQ(scene->getGroundHeight(2, 2, 0, -5, 5), 0.0f);
    EXPECT_EQ(scene->createFromCollisionResource(nullptr, 0), nullptr);
    // Deleting everything while the objects are in the world leaves the
    // world without them (no freed object stays registered).
    scene->deleteAllCollisionObject();
    EXPECT_EQ(scene->getWorld()->GetObjectCount(), 0u);
    EXPECT_EQ(bvh->GetRefCount(), 1);
    scene->update();
    EXPECT_EQ(scene->getGroundHeight(2, 2, 0, -5, 5), FLT_MAX);
    bvh->Release();
}

TEST_F(SceneFixture, HeightFieldAndTriangleCreators) {
    QVCollisionObject* t = scene->createTriangle({0, 0, 0, 0}, {0, 0, 0}, 1.5707964f, 10, 64);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->getShapeType(), vexa::COLLISION_SHAPE_TRIANGLE);
    EXPECT_EQ(scene->gridObjects().size(), 1u);
    EXPECT_EQ(scene->createHeightField(nullptr), nullptr);
}

}  // namespace

namespace {

// Lets pairs through as told and keeps what it saw.
class Handler : public brisal::IAppClientModuleHandler {
public:
    std::uint64_t onBroadPhasePair(brisal::IBpPairInfo* pair) override {
        groups.emplace_back(pair->groupA(), pair->groupB());
        appA = pair->appDataA();
        pair->setTestKind(7);
        storedKind = pair->testKind();
        if (kind >= 0) pair->setTestKind(kind);
        return answer;
    }
    std::uint64_t onNarrowPhasePair(brisal::INpPairInfo* pair) override {
        ++narrow;
        hit = pair->hit();
        kindSeen = pair->testKind();
        brisal::IntersectCheckPair* swapped = pair->newCheckPair(true);
        swappedFirstGroup = swapped->firstGroup();
        swappedIntersects = swapped->intersects();
        delete swapped;
        return 0;
    }
    std::uint64_t answer = 1;
    std::int32_t kind = -1;
    std::vector<std::pair<std::uint64_t, std::uint64_t>> groups;
    brisal::ICollisionAppData* appA = nullptr;
    std::int32_t storedKind = 5;
    int narrow = 0;
    bool hit = false;
    std::int32_t kindSeen = 5;
    std::uint64_t swappedFirstGroup = 0;
    bool swappedIntersects = false;
};

TEST_F(SceneFixture, TheModuleHandlerJudgesAndReceivesPairs) {
    QVCollisionObject* a = scene->createSphere({0, 0, 0, 0}, 1, 64);
    QVCollisionObject* b = scene->createSphere({1, 0, 0, 0}, 1, 128);
    brisal::CollisionAppMaterialData material(9);
    b->setAppData(&material);
    EXPECT_EQ(b->getAppData(), &material);
    EXPECT_EQ(b->getAppData()->typeName()->length, 24u);
    for (QVCollisionObject* o : {a, b}) o->flags |= QVCollisionObject::kActive;

    // Without a handler the scene's callbacks answer 0: nothing gets through.
    scene->update();
    EXPECT_TRUE(scene->getWorld()->GetTasks().empty());

    struct Case {
        std::uint64_t answer;
        std::int32_t kind;
        int narrow;
        std::int32_t kindSeen;
    };
    for (const Case& c : {Case{1, -1, 1, 1}, Case{0, 0, 1, 0}, Case{0, -1, 0, 5}}) {
        Handler handler;
        handler.answer = c.answer;
        handler.kind = c.kind;
        scene->setModuleHandler(&handler);
        a->setPosition({0, 0, 0.01f * static_cast<float>(c.narrow + c.kind + 3), 1}, false);
        scene->update();
        ASSERT_EQ(handler.groups.size(), 1u);
        EXPECT_EQ(handler.storedKind, -1);  // 7 is no kind
        EXPECT_EQ(handler.narrow, c.narrow) << c.answer << " " << c.kind;
        EXPECT_EQ(handler.kindSeen, c.kindSeen);
        if (c.narrow) {
            EXPECT_TRUE(handler.hit);
            // The pair is (larger index, smaller index) = (b, a); swapped it starts with a.
            EXPECT_EQ(handler.groups[0], std::make_pair(std::uint64_t{128}, std::uint64_t{64}));
            EXPECT_EQ(handler.appA, &material);
            EXPECT_EQ(handler.swappedFirstGroup, 64u);
            EXPECT_TRUE(handler.swappedIntersects);
        }
    }
    scene->setModuleHandler(nullptr);
}

TEST_F(SceneFixture, PolicyRequestsMapToEngineCodes) {
    EXPECT_EQ(QVCollisionScene::setModuleHandlerPolicy(1), 0u);
    EXPECT_EQ(QVCollisionScene::setModuleHandlerPolicy(2), 1u);
    EXPECT_EQ(QVCollisionScene::setModuleHandlerPolicy(3), 2u);
    platform::DebugCapture capture;
    EXPECT_EQ(QVCollisionScene::setModuleHandlerPolicy(4), 3u);
    EXPECT_NE(capture.text().find("setModuleHandlerPolicy"), std::string::npos);
    const auto& callbacks = scene->getWorld()->GetCallbacks(0);
    ASSERT_EQ(callbacks.size(), 1u);  // the scene replaced the world's default
    EXPECT_EQ(callbacks[0].policy, 0u);
}

}  // namespace

namespace {

TEST_F(SceneFixture, CharacterControllersMoveAndUndoBadMoves) {
    brisal::QVCharacterController* c = scene->createCharacterController({0, 0, 0, 0}, 4, 0.5f, 45, 64);
    ASSERT_NE(c, nullptr);
    EXPECT_FLOAT_EQ(c->getExtents().y, 1.5f);
    EXPECT_FLOAT_EQ(c->offset.y, -2.0f);
    EXPECT_FLOAT_EQ(c->getPosition().y, 2.0f);
    EXPECT_EQ(c->engineController()->GetGroup(), 64u);

    c->setMotion({1, 0, 0, 0});
    c->move(0, false);  // not in the world yet: nothing moves
    EXPECT_FLOAT_EQ(c->getPosition().x, 0.0f);
    scene->update();
    ASSERT_TRUE(c->flags & brisal::QVCharacterController::kInWorld);
    EXPECT_TRUE(scene->getWorld()->ContainsObject(c->engineController()->GetCapsule()));

    c->setMotion({1, 0, 0, 0});
    c->move(0, false);
    EXPECT_FLOAT_EQ(c->getPosition().x, 1.0f);
    EXPECT_FLOAT_EQ(c->lastMotion.x, 1.0f);
    EXPECT_FALSE(c->isOnGround());

    c->setMotion({std::nanf(""), 0, 0, 0});
    c->move(0, true);
    EXPECT_FLOAT_EQ(c->getPosition().x, 1.0f);
    EXPECT_EQ(c->lastMotion.x, 0.0f);

    c->setPosition({5, 0, 5, 0});  // feet
    EXPECT_FLOAT_EQ(c->getPosition().y, 2.0f);
    float fraction = 0.0f;
    scene->createBox({8, 2, 5, 0}, {0, 0, 0}, {1, 3, 3}, 1, false);
    scene->update();
    c->setMotion({4, 0, 0, 0});
    scene->sweepCharacterController(fraction, c, 0);
    EXPECT_GT(fraction, 0.3f);
    EXPECT_LT(fraction, 0.4f);  // the face at x = 7 is 1.5 away after the radius

    // Deleted while enabled: it leaves the world at the next update.
    vexa::CCollisionObject* capsule = c->engineController()->GetCapsule();
    scene->deleteCharacterController(c);
    EXPECT_TRUE(scene->controllers().empty());
    EXPECT_TRUE(scene->getWorld()->ContainsObject(capsule));
    scene->update();
    EXPECT_EQ(scene->getWorld()->GetObjectCount(), 1u);
}

}  // namespace

namespace {

class SceneEventLog : public vexa::ICollisionEventListener {
public:
    void OnPairEvent(vexa::S_CE_EVENT_CHANNEL*, vexa::CCollisionObject*, vexa::CCollisionObject*, std::int64_t frames,
                     void*) override {
        frames_.push_back(frames);
    }
    std::vector<std::int64_t> frames_;
};

TEST_F(SceneFixture, CollisionEventsSubscribeGroupsOfTheWorld) {
    QVCollisionObject* a = scene->createSphere({0, 0, 0, 0}, 1, 64);  // group index 6
    QVCollisionObject* b = scene->createSphere({1, 0, 0, 0}, 1, 128);  // group index 7
    for (QVCollisionObject* o : {a, b}) o->flags |= QVCollisionObject::kActive;
    SceneEventLog log;
    brisal::QVCollisionEvent event(&log);
    event.registerPairEvent(*scene, 6, 7, 0, true, false, true);
    ASSERT_TRUE(event.isRegistered());
    const vexa::S_CE_EVENT_CHANNEL* channel =
        scene->getWorld()->GetEventTable()->GetChannel(static_cast<int>(event.getHandle()));
    ASSERT_NE(channel, nullptr);
    EXPECT_EQ(channel->desc.flags, 13u);

    // Objects join the channel as they enter the world; the pair the
    // handler lets through is reported by the frame rule and passes on to
    // the narrow phase (bit 2).
    Handler handler;
    scene->setModuleHandler(&handler);
    scene->update();
    EXPECT_EQ(handler.narrow, 1);
    EXPECT_EQ(log.frames_, std::vector<std::int64_t>{0});
    b->setPosition({9, 0, 0, 0}, false);
    scene->update();
    scene->update();
    EXPECT_EQ(log.frames_, (std::vector<std::int64_t>{0, -1}));

    event.registerGroupEvent(*scene, 6, 2, 0, 0, false);  // replaces the channel
    EXPECT_EQ(scene->getWorld()->GetEventTable()->GetChannelCount(), 1u);
    event.unregisterEvent(*scene);
    EXPECT_FALSE(event.isRegistered());
    EXPECT_EQ(scene->getWorld()->GetEventTable()->GetChannelCount(), 0u);
    scene->setModuleHandler(nullptr);
}

}  // namespace
