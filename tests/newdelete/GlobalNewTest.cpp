// The program's replaced global operator new and delete.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <string_view>

#include "framework/core/FrameworkFixture.h"
#include "framework/core/MemoryAllocatorCallBack.h"
#include "framework/core/QVHeapMgr.h"
#include "framework/core/QVMemorySetup.h"
#include "framework/core/QVOperatorNew.h"
#include "framework/core/QVSingleBlockAllocator.h"
#include "platform/DebugOutput.h"
#include "platform/GraphicsDevice.h"

namespace {

// The heap tests register stays in static memory: objects the test framework
// allocates while it is registered must outlive the test.
constexpr std::size_t kHeapBytes = 1 << 20;
alignas(64) unsigned char g_heapMemory[kHeapBytes];
brisal::QVSingleBlockAllocator g_heap;

// Records debug output without allocating (allocation may be what failed).
class StaticSink : public platform::DebugSink {
public:
    StaticSink() : previous_(platform::setDebugSink(this)) {}
    ~StaticSink() override { platform::setDebugSink(previous_); }
    void write(std::string_view bytes) override {
        const std::size_t n = std::min(bytes.size(), sizeof text_ - 1 - size_);
        std::memcpy(text_ + size_, bytes.data(), n);
        size_ += n;
        text_[size_] = '\0';
    }
    const char* text() const { return text_; }
    void clear() {
        size_ = 0;
        text_[0] = '\0';
    }

private:
    char text_[4096] = {};
    std::size_t size_ = 0;
    platform::DebugSink* previous_;
};

bool inHeap(const void* p) {
    auto* b = static_cast<const unsigned char*>(p);
    return b >= g_heapMemory && b < g_heapMemory + kHeapBytes;
}

struct RegisteredHeap {
    RegisteredHeap() {
        g_heap.init(g_heapMemory, kHeapBytes, 16);
        brisal::registerOperatorNewHeap(&g_heap, g_heapMemory, kHeapBytes);
    }
    ~RegisteredHeap() { brisal::unregisterOperatorNewHeap(); }
};

struct alignas(64) Aligned {
    char bytes[100];
};

TEST(GlobalNew, RuntimeUntilRegisteredThenTheDefaultHeapFreesByRange) {
    int* early = new int(5);
    auto* earlyText = new std::string(200, 'a');
    auto* earlyArray = new Aligned[2];
    EXPECT_FALSE(inHeap(early));
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(earlyArray) % 64, 0u);

    RegisteredHeap registered;
    int* late = new int(6);
    ASSERT_TRUE(inHeap(late));
    EXPECT_EQ(g_heap.GetAllocInfo(late)->tag, vexa::kAllocTagNew);
    auto* aligned = new Aligned;
    EXPECT_TRUE(inHeap(aligned));
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(aligned) % 64, 0u);
    char* array = new char[300];
    EXPECT_TRUE(inHeap(array));
    const std::uint64_t used = g_heap.GetUsedSize();

    StaticSink sink;
    // Blocks from before the registration go back to the runtime.
    delete early;
    delete earlyText;
    delete[] earlyArray;
    EXPECT_EQ(g_heap.GetUsedSize(), used);
    delete late;
    delete aligned;
    delete[] array;
    EXPECT_EQ(g_heap.GetUsedSize(), 0u);
    EXPECT_STREQ(sink.text(), "");  // no free reached a heap that did not own the block
}

TEST(GlobalNew, ExhaustedDefaultHeapReportsThenThrows) {
    vexa::SetMemoryAllocatorCallBack(&MemoryAllocatorCallBack::instance(), false);
    RegisteredHeap registered;
    StaticSink sink;
    const std::size_t huge = 4 << 20;

    EXPECT_THROW((void)::operator new(huge), std::bad_alloc);
    EXPECT_STREQ(sink.text(), "\nOnOnFailInAlloc\n(null)(0): tag = 48, size = 4194304\n");
    sink.clear();
    EXPECT_THROW((void)::operator new[](huge), std::bad_alloc);
    EXPECT_STREQ(sink.text(), "\nOnOnFailInAlloc\n(null)(0): tag = 48, size = 4194304\n");
    sink.clear();
    EXPECT_THROW((void)::operator new (huge, std::align_val_t{64}), std::bad_alloc);
    EXPECT_STREQ(sink.text(), "\nOnOnFailInAlign\n(null)(0): tag = 48, size = 4194304\n");
    sink.clear();
    EXPECT_EQ(::operator new(huge, std::nothrow), nullptr);
    EXPECT_EQ(::operator new[](huge, std::nothrow), nullptr);
    EXPECT_EQ(::operator new (huge, std::align_val_t{128}, std::nothrow), nullptr);
    EXPECT_EQ(::operator new[](huge, std::align_val_t{128}, std::nothrow), nullptr);
    EXPECT_NE(std::strstr(sink.text(), "OnOnFailInAlign"), nullptr);
    vexa::SetMemoryAllocatorCallBack(nullptr, false);
}

char* g_reserve;
int g_handlerCalls;

TEST(GlobalNew, NewHandlerGetsAChanceBeforeTheThrow) {
    RegisteredHeap registered;
    g_reserve = new char[600 * 1024];
    g_handlerCalls = 0;
    std::set_new_handler([] {
        ++g_handlerCalls;
        delete[] g_reserve;
        g_reserve = nullptr;
        std::set_new_handler(nullptr);
    });
    char* p = new char[600 * 1024];
    EXPECT_TRUE(inHeap(p));
    EXPECT_EQ(g_handlerCalls, 1);
    delete[] p;
    EXPECT_EQ(g_heap.GetUsedSize(), 0u);
}

// Blocks are never given back: objects the test framework allocated from the
// default heap stay readable after the teardown.
int g_releases;
bool g_registeredAtRelease;
// The blocks stay reachable from here, so the leak checker knows they are
// kept on purpose. A fixed table: the release runs while the heaps go, where
// nothing may allocate.
void* g_released[64];
void* keepAllocate(std::uint64_t size) { return std::malloc(size); }
void keepRelease(void* block) {
    if (g_releases < 64) g_released[g_releases] = block;
    ++g_releases;
    g_registeredAtRelease |= brisal::getOperatorNewHeap() != nullptr;
}

class FailingFramework : public fwtest::TestFramework {
public:
    void onDeviceObjectCreated() override { kept = new std::string(500, 'k'); }
    std::string* kept = nullptr;
};

TEST(GlobalNew, FailedStartMovesNewBackBeforeTheHeapsGo) {
    fwtest::resetPlatform();
    platform::setSupportedDeviceModes(0);  // no device mode works: the start fails
    brisal::installFrameworkHeaps(brisal::QVHeapBlockSource{&keepAllocate, &keepRelease});
    g_releases = 0;
    g_registeredAtRelease = false;
    FailingFramework fw;
    ASSERT_EQ(fw.initialize(0, 0), 5);
    ASSERT_NE(fw.kept, nullptr);
    brisal::QVHeapMgr* manager = brisal::QVHeapMgr::getInstance();
    ASSERT_NE(manager, nullptr);
    vexa::IMemoryAllocator* user = manager->getAllocator(brisal::kHeapDefault);
    EXPECT_EQ(brisal::getOperatorNewHeap(), user);
    brisal::QVSingleBlockAllocator* userHeap = manager->getHeap(brisal::kHeapDefault);
    const auto* start = static_cast<const unsigned char*>(userHeap->getMemory());
    const auto* kept = reinterpret_cast<const unsigned char*>(fw.kept);
    EXPECT_TRUE(kept >= start && kept < start + userHeap->getSize());

    fw.terminate();
    EXPECT_EQ(g_releases, 15);
    EXPECT_FALSE(g_registeredAtRelease);
    EXPECT_EQ(brisal::getOperatorNewHeap(), nullptr);
    EXPECT_EQ(brisal::QVHeapMgr::getInstance(), nullptr);

    // A late delete (a static destructor, say) of a default-heap object: the
    // heap is gone, so nothing may reach it.
    StaticSink sink;
    delete fw.kept;
    fw.kept = nullptr;
    EXPECT_STREQ(sink.text(), "");
    int* after = new int(1);
    EXPECT_FALSE(reinterpret_cast<const unsigned char*>(after) >= start &&
                 reinterpret_cast<const unsigned char*>(after) < start + userHeap->getSize());
    delete after;
}

}  // namespace

namespace {

// A framework whose hooks keep nothing, so that whatever grows is the
// framework's or the device's own.
class QuietFramework : public brisal::QVFramework {
public:
    // A small screen: the run is about the heaps, and the headless device
    // clears and copies every target byte each frame.
    QuietFramework() {
        auto* profile = new fwtest::CountingProfile;
        profile->setInt("Graphics", "ScreenWidth", 64);
        profile->setInt("Graphics", "ScreenHeight", 36);
        setProfile(profile);
    }
};

TEST(GlobalNew, LongUnpacedRunKeepsTheHeapsFlat) {
    fwtest::resetPlatform();
    brisal::installFrameworkHeaps();
    {
        QuietFramework fw;
        ASSERT_EQ(fw.initialize(0, 0), 0);
        ASSERT_EQ(fw.initializeGameThread(), 0);
        while (!fw.loaded.load()) platform::sleepMs(1);
        brisal::QVHeapMgr* manager = brisal::QVHeapMgr::getInstance();
        ASSERT_NE(manager, nullptr);
        brisal::QVSingleBlockAllocator* heap = manager->getHeap(brisal::kHeapDefault);
        ASSERT_EQ(brisal::getOperatorNewHeap(), manager->getAllocator(brisal::kHeapDefault));

        for (int i = 0; i < 2000; ++i) fw.doFrame();  // let the first frames settle
        const std::uint64_t settled = heap->GetUsedSize();
        heap->ResetPeakUsedSize();
        for (int i = 0; i < 200000; ++i) fw.doFrame();
        // Slack for allocations a frame may hold for a moment, far below what
        // 200,000 recorded frames would take.
        EXPECT_LE(heap->GetPeakUsedSize(), settled + 64 * 1024);
        EXPECT_LE(heap->GetUsedSize(), settled + 4096);
        fw.terminateGameThread();
        fw.terminate();
    }
}

}  // namespace
