// Framework start-up brings the collision system up in heap 1 of the small
// memory profile and the game thread's end takes it down again. This runs
// here because the framework heaps also take over the global operator new.
#include <gtest/gtest.h>

#include "engine/collision/CCollisionSystem.h"
#include "engine/core/MemoryProfile.h"
#include "framework/collision/QVCollisionSystemStartup.h"
#include "framework/core/FrameworkFixture.h"
#include "framework/core/QVHeapMgr.h"
#include "framework/core/QVMemorySetup.h"
#include "platform/Thread.h"

namespace {

// Keeps no call log: whatever the framework allocates goes back before the
// heaps do.
class PlainFramework : public brisal::QVFramework {
public:
    PlainFramework() {
        auto* profile = new fwtest::CountingProfile;
        profile->setInt("Graphics", "ScreenWidth", 64);
        profile->setInt("Graphics", "ScreenHeight", 36);
        setProfile(profile);
    }
};

TEST(CollisionStartup, FrameworkStartUpMakesTheSystemInHeapOneOfTheSmallProfile) {
    const vexa::MemoryProfile& previous = vexa::GetMemoryProfile();
    vexa::SetMemoryProfile(vexa::GetSmallMemoryProfile());
    fwtest::resetPlatform();
    brisal::installFrameworkHeaps();
    {
        PlainFramework fw;
        ASSERT_EQ(fw.initialize(0, 0), 0);
        ASSERT_EQ(fw.initializeGameThread(), 0);
        while (!fw.loaded.load()) platform::sleepMs(1);
        brisal::QVHeapMgr* manager = brisal::QVHeapMgr::getInstance();
        ASSERT_NE(manager, nullptr);
        vexa::CCollisionSystem* system = vexa::CCollisionSystem::GetInstance();
        ASSERT_NE(system, nullptr);
        EXPECT_EQ(system->GetAllocator(), manager->getAllocator(brisal::kCollisionHeap));
        EXPECT_FALSE(system->IsParallel());
        ASSERT_NE(system->GetPool().FirstPage(), nullptr);
        EXPECT_EQ(system->GetPool().FirstPage()->blockCount, brisal::kCollisionPoolBlocks);

        fw.terminateGameThread();
        EXPECT_FALSE(vexa::CCollisionSystem::Exists());
        fw.terminate();
    }
    brisal::setFrameworkHeapHooks({});
    vexa::SetMemoryProfile(previous);
}

}  // namespace
