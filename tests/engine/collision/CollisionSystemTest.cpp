#include <gtest/gtest.h>

#include <vector>

#include "engine/collision/CBlockPool.h"
#include "engine/collision/CCollisionSystem.h"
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
    testsupport::TestAllocator heap;
    heap.refuse = true;
    EXPECT_EQ(CCollisionSystem::Create(&heap, 2, false), nullptr);
    EXPECT_FALSE(CCollisionSystem::Exists());
    EXPECT_EQ(heap.live, 0);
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
        system->SetThreadSafeCreation(threadSafe);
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
