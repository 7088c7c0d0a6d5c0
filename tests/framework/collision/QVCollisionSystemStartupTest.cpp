#include <gtest/gtest.h>

#include "engine/collision/CCollisionSystem.h"
#include "engine/core/MemoryProfile.h"
#include "engine/fs/SystemFsFixture.h"
#include "framework/collision/QVCollisionSystemStartup.h"
#include "framework/core/QVHeapMgr.h"
#include "framework/core/QVMemorySetup.h"

namespace {

TEST(QVCollisionSystemStartupTest, NoHeapsNoSystem) {
    if (brisal::QVHeapMgr::getInstance()) GTEST_SKIP() << "a heap manager is installed";
    EXPECT_FALSE(brisal::initCollisionSystem());
    EXPECT_FALSE(vexa::CCollisionSystem::Exists());
    brisal::termCollisionSystem();  // nothing to end
}

TEST(QVCollisionSystemStartupTest, StartsInHeapOneAndEndsCleanly) {
    // Heap 1 of the small profile holds the first pool page.
    const vexa::MemoryProfile& previous = vexa::GetMemoryProfile();
    vexa::SetMemoryProfile(vexa::GetSmallMemoryProfile());
    fstest::SystemFs sys;
    brisal::registerMemoryAllocatorCallBack();
    brisal::QVHeapMgr* manager = brisal::createHeapManager();
    ASSERT_NE(manager, nullptr);
    ASSERT_TRUE(brisal::createCustomMemoryAllocator(*manager));
    vexa::IMemoryAllocator* heap = manager->getAllocator(1);
    ASSERT_NE(heap, nullptr);
    const std::uint64_t before = heap->GetUsedSize();

    ASSERT_TRUE(brisal::initCollisionSystem());
    vexa::CCollisionSystem* system = vexa::CCollisionSystem::GetInstance();
    ASSERT_NE(system, nullptr);
    EXPECT_EQ(system->GetAllocator(), heap);
    EXPECT_FALSE(system->IsParallel());
    ASSERT_NE(system->GetPool().FirstPage(), nullptr);
    EXPECT_EQ(system->GetPool().FirstPage()->blockCount, 32768u);
    EXPECT_EQ(system->GetPool().FirstPage()->blockSize, 224u);
    EXPECT_FALSE(brisal::initCollisionSystem());  // one system per process

    brisal::termCollisionSystem();
    EXPECT_FALSE(vexa::CCollisionSystem::Exists());
    EXPECT_EQ(heap->GetUsedSize(), before);

    brisal::destroyCustomMemoryAllocator(*manager);
    brisal::destroyHeapManager(manager);
    vexa::SetMemoryAllocatorCallBack(nullptr, false);
    vexa::SetMemoryProfile(previous);
}

}  // namespace
