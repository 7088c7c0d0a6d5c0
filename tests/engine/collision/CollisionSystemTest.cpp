#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/collision/CBlockPool.h"
#include "engine/collision/CCollisionSystem.h"
#include "engine/collision/CBvhResource.h"
#include "engine/core/CBlockHeap.h"
#include "engine/core/CSystem.h"
#include "engine/core/IMemoryAllocator.h"
#include "engine/fs/CFileStreams.h"
#include "engine/geometry/CConvexHull.h"
#include "engine/geometry/CHeightMap.h"
#include "engine/collision/EngineSystemScope.h"
#include "support/CollisionDataWriter.h"
#include "support/ConvexHullWriter.h"
#include "support/TestAllocator.h"

namespace {

using namespace vexa;

// Counts its destructions; lives in a pool block.
struct PoolObject : CResource {
    explicit PoolObject(int& gone) : gone_(gone) {}
    ~PoolObject() override { ++gone_; }
    int& gone_;
};

struct CollisionSystemFixture : ::testing::Test {
    collisiontest::EngineSystemScope engine;
    testsupport::TestAllocator heap;
    CCollisionSystem* system = nullptr;
    void SetUp() override {
        ASSERT_FALSE(CCollisionSystem::Exists());
        system = CCollisionSystem::Create(&heap, 2, false);
        ASSERT_NE(system, nullptr);
    }
    void TearDown() override {
        if (CCollisionSystem::Exists()) CCollisionSystem::GetInstance()->Destroy();
        EXPECT_EQ(heap.live, 0);
    }
};

TEST_F(CollisionSystemFixture, OneSingletonAtATime) {
    EXPECT_EQ(CCollisionSystem::GetInstance(), system);
    testsupport::TestAllocator other;
    EXPECT_EQ(CCollisionSystem::Create(&other, 4, true), nullptr);
    EXPECT_EQ(CCollisionSystem::GetInstance(), system);
    EXPECT_EQ(other.live, 0);
    EXPECT_FALSE(system->IsParallel());
    EXPECT_EQ(system->GetFileAllocator(), &heap);
    EXPECT_FALSE(system->GetComputePlanes());
    EXPECT_FALSE(system->IsThreadSafeCreation());

    system->Destroy();
    EXPECT_FALSE(CCollisionSystem::Exists());
    system = CCollisionSystem::Create(&heap, 4, true, &other);
    ASSERT_NE(system, nullptr);
    EXPECT_TRUE(system->IsParallel());
    EXPECT_EQ(system->GetFileAllocator(), &other);
}

TEST(CollisionSystemTest, RefusedAllocationsLeaveNoSingleton) {
    collisiontest::EngineSystemScope engine;
    const std::int32_t count = engine.get()->GetRefCount();
    testsupport::TestAllocator heap;
    heap.refuse = true;
    EXPECT_EQ(CCollisionSystem::Create(&heap, 2, false), nullptr);
    EXPECT_FALSE(CCollisionSystem::Exists());
    EXPECT_EQ(heap.live, 0);
    EXPECT_EQ(engine.get()->GetRefCount(), count);  // the reference taken for it is dropped again
}

// The memory figure follows what the system holds in its allocator under
// the collision tags, and drops to 0 with the singleton.
TEST_F(CollisionSystemFixture, MemoryUsageCountsTheCollisionTags) {
    system->Destroy();
    std::vector<std::uint8_t> area(1u << 20);
    CBlockHeap blockHeap;
    blockHeap.Initialize(area.data(), area.size(), 4, 4, 16);
    EXPECT_EQ(CCollisionSystem::GetMemoryUsage(), 0u);
    system = CCollisionSystem::Create(&blockHeap, 2, false);
    ASSERT_NE(system, nullptr);
    const std::uint64_t first = CCollisionSystem::GetMemoryUsage();
    EXPECT_GT(first, 2u * CCollisionSystem::kObjectBlockSize);  // the singleton and the first pool page
    EXPECT_EQ(first, blockHeap.GetUsedSizeByTag(17) + blockHeap.GetUsedSizeByTag(28));
    const AllocInfo other{49, 0, nullptr};
    void* unrelated = blockHeap.Alloc(4096, &other);
    EXPECT_EQ(CCollisionSystem::GetMemoryUsage(), first);
    for (int i = 0; i < 3; ++i) ASSERT_NE(system->AllocObjectBlock(), nullptr);  // a second page
    EXPECT_GT(CCollisionSystem::GetMemoryUsage(), first + 2u * CCollisionSystem::kObjectBlockSize);
    blockHeap.Free(unrelated);
    system->Destroy();
    system = nullptr;
    EXPECT_EQ(CCollisionSystem::GetMemoryUsage(), 0u);
    EXPECT_EQ(blockHeap.GetUsedSizeByTag(17), 0u);
}

// The singleton holds one engine system reference from creation to Destroy:
// taken on an existing object, or made in a thread-safe allocator when none
// exists; without either there is no collision system.
TEST(CollisionSystemTest, CreationHoldsTheEngineSystem) {
    ASSERT_EQ(CSystem::Get(), nullptr);
    const S_SYSTEM_DESC noFiles{0, 0, 0, 0, 0, nullptr};
    testsupport::TestAllocator plain;
    EXPECT_EQ(CCollisionSystem::Create(&plain, 2, false, nullptr, &noFiles), nullptr);
    EXPECT_FALSE(CCollisionSystem::Exists());
    EXPECT_EQ(CSystem::Get(), nullptr);
    EXPECT_EQ(plain.live, 0);
    EXPECT_FALSE(CCollisionSystem::AcquireEngineSystem(&plain, &noFiles));
    CCollisionSystem::ReleaseEngineSystem();  // nothing to drop

    {
        std::vector<std::uint8_t> area(1u << 20);
        CSystemLockedBlockHeap locked;
        locked.Initialize(area.data(), area.size(), 4, 4, 16);
        CCollisionSystem* system = CCollisionSystem::Create(&locked, 2, false, nullptr, &noFiles);
        ASSERT_NE(system, nullptr);
        CSystem* engine = CSystem::Get();
        ASSERT_NE(engine, nullptr);
        EXPECT_TRUE(locked.IsOwner(engine));
        EXPECT_EQ(engine->GetRefCount(), 1);
        system->Destroy();
        EXPECT_EQ(CSystem::Get(), nullptr);  // the last reference went with the singleton
        EXPECT_EQ(locked.GetUsedSize(), 0u);
    }

    collisiontest::EngineSystemScope scope;
    CSystem* engine = scope.get();
    ASSERT_NE(engine, nullptr);
    const std::int32_t count = engine->GetRefCount();
    ASSERT_TRUE(CCollisionSystem::AcquireEngineSystem(nullptr, nullptr));
    EXPECT_EQ(engine->GetRefCount(), count + 1);
    CCollisionSystem::ReleaseEngineSystem();
    EXPECT_EQ(engine->GetRefCount(), count);

    CCollisionSystem* system = CCollisionSystem::Create(&plain, 2, false);
    ASSERT_NE(system, nullptr);
    EXPECT_EQ(engine->GetRefCount(), count + 1);
    EXPECT_EQ(CCollisionSystem::Create(&plain, 2, false), nullptr);  // refused, and its reference dropped
    EXPECT_EQ(engine->GetRefCount(), count + 1);
    system->Destroy();
    EXPECT_EQ(engine->GetRefCount(), count);
    EXPECT_EQ(plain.live, 0);

    // A null allocator takes the engine system's.
    system = CCollisionSystem::Create(nullptr, 2, false);
    ASSERT_NE(system, nullptr);
    EXPECT_EQ(system->GetAllocator(), engine->GetAllocator());
    system->Destroy();
    EXPECT_EQ(engine->GetRefCount(), count);
}

TEST_F(CollisionSystemFixture, IdsRunFromFourToFifteenThenStop) {
    std::vector<std::uint32_t> ids;
    for (int i = 0; i < 14; ++i) ids.push_back(system->NextId());
    EXPECT_EQ(ids.front(), 4u);
    EXPECT_EQ(ids[11], 15u);
    EXPECT_EQ(ids[12], 65535u);
    EXPECT_EQ(ids[13], 65535u);
    system->ResetIds();
    EXPECT_EQ(system->NextId(), 4u);
}

TEST_F(CollisionSystemFixture, PoolPagesFillAndTheServingPageMovesToTheFront) {
    for (bool threadSafe : {false, true}) {
        SCOPED_TRACE(threadSafe);
        system->SetThreadSafe(threadSafe);
        void* a = system->AllocObjectBlock();
        void* b = system->AllocObjectBlock();
        const CBlockPool::Page* first = system->GetPool().FirstPage();
        EXPECT_EQ(system->GetPool().PageCount(), threadSafe ? 2u : 1u);
        void* c = system->AllocObjectBlock();  // opens a page in front
        const CBlockPool::Page* second = system->GetPool().FirstPage();
        void* d = system->AllocObjectBlock();
        if (!threadSafe) {
            EXPECT_NE(second, first);
            EXPECT_EQ(system->GetPool().PageCount(), 2u);
        }
        EXPECT_EQ(second->freeCount, 0u);
        for (void* p : {a, b, c, d}) {
            ASSERT_NE(p, nullptr);
            EXPECT_EQ(reinterpret_cast<std::uintptr_t>(p) % 16, 0u);
        }
        EXPECT_EQ(static_cast<char*>(b) - static_cast<char*>(a), 224);

        int gone = 0;
        CResource* object = new (a) PoolObject(gone);
        system->FreeObject(object);
        EXPECT_EQ(gone, 1);
        void* e = system->AllocObjectBlock();
        EXPECT_EQ(e, a);
        EXPECT_EQ(system->GetPool().FirstPage(), first);

        // An address in no page is destructed and the pool stays as it was.
        alignas(16) unsigned char outside[224];
        const std::uint32_t pages = system->GetPool().PageCount();
        const std::uint32_t freeInFirst = first->freeCount;
        system->FreeObject(new (outside) PoolObject(gone));
        EXPECT_EQ(gone, 2);
        EXPECT_EQ(system->GetPool().PageCount(), pages);
        EXPECT_EQ(first->freeCount, freeInFirst);
        // A pointer inside a block, not at its start, is no block.
        EXPECT_FALSE(const_cast<CBlockPool&>(system->GetPool()).Free(static_cast<char*>(c) + 8));

        for (void* p : {b, c, d, e}) EXPECT_TRUE(const_cast<CBlockPool&>(system->GetPool()).Free(p));
    }
}

std::vector<std::uint8_t> WithSize(std::vector<std::uint8_t> block, std::uint32_t size) {
    std::memcpy(block.data() + 12, &size, 4);
    // A forged size past any real block is stated, not padded out.
    if (size <= (1u << 20)) block.resize(size, 0);
    return block;
}

TEST_F(CollisionSystemFixture, BlocksLoadFromStreams) {
    const auto tri = testsupport::writeBvhLeafBlock({{0, 0, 0, 0}, {0, 0, 1, 0}, {1, 0, 0, 0}}, {0, 1, 2});
    const auto tetra =
        testsupport::writeConvexHull({{1, 1, 1}, {-1, -1, 1}, {-1, 1, -1}, {1, -1, -1}}, true);
    auto badMagic = tri;
    badMagic[0] = 'X';
    auto oldHull = tetra;
    oldHull[4] = 50;
    struct Case {
        const char* name;
        bool hull;
        std::vector<std::uint8_t> bytes;
        bool loads;
    };
    const Case cases[] = {
        {"mesh", false, tri, true},
        {"mesh bad magic", false, badMagic, false},
        {"mesh short", false, std::vector<std::uint8_t>(tri.begin(), tri.end() - 1), false},
        {"mesh claiming 4 GB", false, WithSize(tri, 0xFFFFFFF0u), false},
        {"hull", true, tetra, true},
        {"hull of 65535 bytes", true, WithSize(tetra, 65535), true},
        {"hull of 65536 bytes", true, WithSize(tetra, 65536), false},
        {"hull version 50", true, oldHull, false},
        {"hull header cut", true, std::vector<std::uint8_t>(tetra.begin(), tetra.begin() + 79), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::uint8_t> bytes = c.bytes;
        if (std::string(c.name) == "mesh claiming 4 GB") bytes.resize(4096);
        CMemoryInputStream stream;
        ASSERT_TRUE(stream.Open(bytes.data(), 0, bytes.size()));
        CResource* res = c.hull ? static_cast<CResource*>(system->LoadConvexHull(stream))
                                : static_cast<CResource*>(system->LoadBvh(stream));
        EXPECT_EQ(res != nullptr, c.loads);
        if (res) res->Release();
        EXPECT_LT(heap.lastSize, 0x100000u);
    }
    system->SetComputePlanes(true);
    CMemoryInputStream stream;
    ASSERT_TRUE(stream.Open(tri.data(), 0, tri.size()));
    CBvhResource* bvh = system->LoadBvh(stream);
    ASSERT_NE(bvh, nullptr);
    EXPECT_EQ(bvh->GetHeader()->planeOffset, bvh->GetHeader()->size);
    bvh->Release();
}

TEST(CollisionSystemTest, PoolWithoutPagesOrMemoryGivesNull) {
    CBlockPool unset;
    EXPECT_EQ(unset.Alloc(), nullptr);

    testsupport::TestAllocator heap;
    CBlockPool pool;
    ASSERT_TRUE(pool.Init(&heap, 224, 1));
    void* only = pool.Alloc();
    ASSERT_NE(only, nullptr);
    heap.refuse = true;
    EXPECT_EQ(pool.Alloc(), nullptr);
    heap.refuse = false;
    pool.Release();
    EXPECT_EQ(heap.live, 0);
}

}  // namespace

namespace {

TEST(HeightMapFromGrid, QuantisesHeightsToTwentyFourBits) {
    testsupport::TestAllocator heap;
    const float ramp[4] = {0, 1, 2, 3};
    CHeightMapResource* map = CCollisionSystem::CreateHeightMapFromGrid(S_HEIGHT_GRID{2, 2, 1.5f, ramp, 0}, &heap);
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(heap.lastTag, 28);
    const std::uint32_t codes[4] = {0, 5592405, 11184810, 16777215};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(map->GetSamples()[i] >> 8, codes[i]) << i;
        EXPECT_EQ(map->GetSamples()[i] & 0xFF, 0u);  // no random attributes asked
    }
    EXPECT_EQ(map->GetMinimum(), 0.0f);
    EXPECT_EQ(map->GetMaximum(), 3.0f);
    EXPECT_EQ(map->GetCellSize(), 1.5f);
    // A height-map file of the same bytes reads back the same.
    const std::uint8_t* image = map->GetImage();
    std::uint32_t size;
    std::memcpy(&size, image + 12, 4);
    EXPECT_EQ(size, 32u + 16u);
    EXPECT_EQ(CHeightMapResource::CheckHeader(image, 32), size);
    map->Release();

    const float flat[6] = {7, 7, 7, 7, 7, 7};
    map = CCollisionSystem::CreateHeightMapFromGrid(S_HEIGHT_GRID{3, 2, 1.0f, flat, 0}, &heap);
    ASSERT_NE(map, nullptr);
    for (int i = 0; i < 6; ++i) EXPECT_EQ(map->GetSamples()[i], 0u);
    EXPECT_EQ(map->GetMaximum() - map->GetMinimum(), 0.0f);
    map->Release();
    EXPECT_EQ(heap.live, 0);

    const S_HEIGHT_GRID refused[] = {
        {2, 2, 0.0f, ramp, 0}, {2, 2, -1.0f, ramp, 0}, {0, 2, 1.0f, ramp, 0},
        {2, 0, 1.0f, ramp, 0}, {2, 2, 1.0f, nullptr, 0}, {70000, 1, 1.0f, ramp, 0},
    };
    heap.lastSize = 0;
    for (const S_HEIGHT_GRID& g : refused) EXPECT_EQ(CCollisionSystem::CreateHeightMapFromGrid(g, &heap), nullptr);
    EXPECT_EQ(heap.lastSize, 0u);  // nothing was asked for
}

}  // namespace
