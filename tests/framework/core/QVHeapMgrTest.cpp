#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "HeapMgrFixture.h"
#include "engine/core/IMemoryAllocator.h"
#include "framework/core/QVMemorySettingSTL.h"
#include "framework/core/QVMultiBlockAllocator.h"
#include "framework/core/QVOperatorNew.h"
#include "platform/DebugOutput.h"

namespace {

using heapmgrtest::FrameworkMemory;

bool allBytes(const void* p, std::size_t n, std::uint8_t v) {
    auto* b = static_cast<const std::uint8_t*>(p);
    return std::all_of(b, b + n, [v](std::uint8_t x) { return x == v; });
}

const vexa::AllocInfo kObject{vexa::kAllocTagObject, 0, nullptr};

TEST(QVHeapMgr, FifteenHeapsWithTheirKindsSizesAndFills) {
    FrameworkMemory mem;
    ASSERT_NE(mem.manager, nullptr);
    EXPECT_TRUE(mem.allBlocks);
    const vexa::MemoryProfile& profile = vexa::GetMemoryProfile();
    EXPECT_STREQ(profile.name, "small");

    const int kinds[brisal::kHeapCount] = {1, 2, -1, 4, 7, 6, 5, 3, 3, 3, 3, 3, 3, 3, -1};
    for (std::uint32_t n = 0; n < brisal::kHeapCount; ++n) {
        SCOPED_TRACE(n);
        brisal::QVSingleBlockAllocator* h = mem.heap(n);
        ASSERT_NE(h, nullptr);
        EXPECT_EQ(static_cast<int>(brisal::QVHeapMgr::getHeapKind(n)), kinds[n]);
        EXPECT_EQ(h->getSize(), profile.HeapBlockSize(static_cast<int>(n)));
        EXPECT_EQ(mem.manager->getAllocator(n), static_cast<vexa::IMemoryAllocator*>(h));
        // The end of the block is untouched fresh memory.
        auto* block = static_cast<std::uint8_t*>(h->getMemory());
        EXPECT_TRUE(allBytes(block + h->getSize() - 64, 64, brisal::kHeapFillFresh));
        void* p = h->Alloc(48, &kObject);
        ASSERT_NE(p, nullptr);
        EXPECT_TRUE(allBytes(p, 48, brisal::kHeapFillAllocated));
        h->Free(p);
        EXPECT_TRUE(allBytes(p, 48, brisal::kHeapFillFreed));
        EXPECT_EQ(h->GetUsedSize(), 0u);
    }
    // Heap 0 carries the size-class total on top of its own share.
    EXPECT_EQ(mem.heap(0)->getSize(), profile.heapSizes[0] + brisal::getSTLHeapTotalSize());
    EXPECT_EQ(brisal::QVHeapMgr::getHeapKind(15), brisal::kMemoryKindNone);
    EXPECT_EQ(mem.manager->getAllocator(15), nullptr);
    EXPECT_EQ(mem.manager->getHeap(15), nullptr);
    EXPECT_EQ(mem.manager->getAllocator(3), brisal::QVHeapMgr::getDefaultAllocator());
    EXPECT_EQ(brisal::QVHeapMgr::getInstance(), mem.manager);
    // The memory system's own objects live in the engine system's heap.
    vexa::IMemoryAllocator* sys = vexa::CSystem::Get()->GetAllocator();
    EXPECT_GE(sys->GetUsedSizeByTag(vexa::kAllocTagMemorySystem),
              sizeof(brisal::QVHeapMgr) + 15 * sizeof(brisal::QVSingleBlockAllocator));
    mem.tearDown();
    EXPECT_EQ(brisal::QVHeapMgr::getInstance(), nullptr);
    EXPECT_EQ(brisal::QVHeapMgr::getDefaultAllocator(), nullptr);
    EXPECT_EQ(sys->GetUsedSizeByTag(vexa::kAllocTagMemorySystem), 0u);
}

TEST(QVHeapMgr, ProgramHeapSizesAreTheDefaultProfile) {
    // Checked without building them: the real blocks add up to 3.1 GB.
    vexa::SetMemoryProfile(vexa::GetDefaultMemoryProfile());
    const vexa::MemoryProfile& p = vexa::GetMemoryProfile();
    const std::uint64_t sizes[brisal::kHeapCount] = {0x528E0000, 0x8000000, 0x2000000, 0x6000000, 0xD700000,
                                                     0x4000000,  0x20000,   0x4000000, 0x8000000, 0x1000000,
                                                     0x2000000,  0x2000000, 0x1000000, 0x2000000, 0x20000000};
    for (int n = 0; n < vexa::kHeapCount; ++n) EXPECT_EQ(p.HeapBlockSize(n), sizes[n]) << n;
    EXPECT_EQ(brisal::getSTLHeapTotalSize(), 0x14000000u);
    EXPECT_EQ(p.engineBlockSize, 0x20000000u);
}

TEST(QVMemorySettingSTL, ClassesThresholdsAndNames) {
    vexa::SetMemoryProfile(vexa::GetDefaultMemoryProfile());
    struct Row {
        std::uint64_t size, threshold;
        const char* name;
    } rows[] = {
        {0x4000000, 64, "STL0_64B"},       {0x8000000, 256, "STL1_256B"},
        {0x1000000, 1024, "STL2_1KB"},     {0x2000000, 32768, "STL3_32KB"},
        {0x2000000, 131072, "STL4_128KB"}, {0x1000000, 524288, "STL5_512KB"},
        {0x2000000, 0, "STL6_512KB_over"},
    };
    for (int i = 0; i < 7; ++i) {
        EXPECT_EQ(brisal::getSTLHeapSize(i), rows[i].size) << i;
        EXPECT_EQ(brisal::getSTLHeapThreshold(i), rows[i].threshold) << i;
        EXPECT_STREQ(brisal::getSTLHeapName(i), rows[i].name) << i;
    }
    platform::DebugCapture cap;
    EXPECT_EQ(brisal::getSTLHeapThreshold(7), 0u);
    EXPECT_EQ(brisal::getSTLHeapSize(7), 0u);
    EXPECT_EQ(brisal::getSTLHeapName(9), nullptr);
    const std::string text = cap.text();
    EXPECT_NE(text.find("QVMemorySettingSTL(51): in brisal::getSTLHeapThreshold()"), std::string::npos);
    EXPECT_NE(text.find("QVMemorySettingSTL(66): in brisal::getSTLHeapSize()"), std::string::npos);
    EXPECT_NE(text.find("QVMemorySettingSTL(72): in brisal::getSTLHeapName()"), std::string::npos);
}

TEST(QVMultiBlockAllocator, RoutesEachRequestToItsSizeClass) {
    FrameworkMemory mem;
    vexa::IMemoryAllocator* stl = mem.manager->getSTLAllocator();
    ASSERT_NE(stl, nullptr);
    const vexa::AllocInfo info{vexa::kAllocTagContainer, 0, nullptr};
    struct Case {
        std::uint64_t size;
        int heap;
    } cases[] = {
        {0, 7},       {1, 7},       {64, 7},      {65, 8},      {256, 8},
        {257, 9},     {1024, 9},    {1025, 10},   {32768, 10},  {32769, 11},
        {131072, 11}, {131073, 12}, {524288, 12}, {524289, 13}, {1048576, 13},
    };
    for (const Case& c : cases) {
        void* p = stl->Alloc(c.size, &info);
        ASSERT_NE(p, nullptr) << c.size;
        EXPECT_EQ(mem.heapOf(p), c.heap) << c.size;
        EXPECT_EQ(stl->GetAllocInfo(p)->tag, vexa::kAllocTagContainer);
        stl->Free(p);
        EXPECT_EQ(mem.heap(c.heap)->GetUsedSize(), 0u) << c.size;
    }
    void* a = stl->Align(300, 256, &info);
    EXPECT_EQ(mem.heapOf(a), 9);
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(a) % 256, 0u);
    stl->Free(a);
    void* z = stl->AllocZero(100, &info);
    EXPECT_TRUE(allBytes(z, 100, 0));
    stl->Free(z);
}

TEST(QVMultiBlockAllocator, ReallocMovesBetweenClassesAndStaysWithinOne) {
    FrameworkMemory mem;
    vexa::IMemoryAllocator* stl = mem.manager->getSTLAllocator();
    const vexa::AllocInfo info{vexa::kAllocTagContainer, 0, nullptr};
    auto* p = static_cast<std::uint8_t*>(stl->Alloc(100, &info));
    for (int i = 0; i < 100; ++i) p[i] = static_cast<std::uint8_t>(i);
    // Class 1 down to class 0: moved, 40 bytes copied.
    auto* q = static_cast<std::uint8_t*>(stl->Realloc(p, 40, &info));
    ASSERT_NE(q, nullptr);
    EXPECT_EQ(mem.heapOf(q), 7);
    for (int i = 0; i < 40; ++i) ASSERT_EQ(q[i], i);
    EXPECT_EQ(mem.heap(8)->GetUsedSize(), 0u);
    // Same class, already large enough: kept.
    EXPECT_EQ(stl->Realloc(q, 33, &info), q);
    // Up into class 2.
    auto* r = static_cast<std::uint8_t*>(stl->Realloc(q, 600, &info));
    EXPECT_EQ(mem.heapOf(r), 9);
    for (int i = 0; i < 40; ++i) ASSERT_EQ(r[i], i);
    EXPECT_EQ(mem.heap(7)->GetUsedSize(), 0u);
    void* s = stl->Realloc(nullptr, 70, &info);
    EXPECT_EQ(mem.heapOf(s), 8);
    void* t = stl->Realign(s, 2000, 64, &info);
    EXPECT_EQ(mem.heapOf(t), 10);
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(t) % 64, 0u);
    stl->Free(r);
    stl->Free(t);
    for (std::uint32_t n = 7; n <= 13; ++n) EXPECT_EQ(mem.heap(n)->GetUsedSize(), 0u) << n;
}

TEST(QVMultiBlockAllocator, ForeignPointerIsReportedOnceAndChangesNothing) {
    FrameworkMemory mem;
    vexa::IMemoryAllocator* stl = mem.manager->getSTLAllocator();
    const vexa::AllocInfo info{vexa::kAllocTagContainer, 0, nullptr};
    void* live = stl->Alloc(20, &info);
    void* foreign = mem.heap(3)->Alloc(20, &kObject);
    platform::DebugCapture cap;
    stl->Free(foreign);
    std::vector<std::string> pieces = cap.pieces();
    ASSERT_EQ(pieces.size(), 4u);
    EXPECT_EQ(pieces[2], "QVMultiBlockAllocator(138): in brisal::QVMultiBlockAllocator::getAllocator()");
    EXPECT_EQ(mem.heap(3)->GetUsedSize(), 32u);
    EXPECT_EQ(mem.heap(7)->GetUsedSize(), 32u);
    cap.clear();
    EXPECT_EQ(stl->Realloc(foreign, 64, &info), nullptr);
    EXPECT_EQ(cap.pieces().size(), 4u);
    stl->Free(live);
    mem.heap(3)->Free(foreign);
}

TEST(QVMemorySetup, RefusedSizeClassBlockLeavesItsHeapEmptyAndReports) {
    static int calls;
    calls = 0;
    // The third size-class block (heap 9) is refused.
    brisal::QVHeapBlockSource source{[](std::uint64_t size) -> void* {
                                         ++calls;
                                         return calls == 4 + 3 ? nullptr : std::malloc(size);
                                     },
                                     [](void* b) { std::free(b); }};
    platform::DebugCapture cap;
    FrameworkMemory mem(source);
    EXPECT_FALSE(mem.allBlocks);
    std::vector<std::string> pieces = cap.pieces();
    ASSERT_EQ(pieces.size(), 5u);
    EXPECT_EQ(pieces[1], "SUPER ASSERTION -> \n");
    EXPECT_EQ(pieces[2],
              "QVFrameworkDX11(1358): in brisal::QVFrameworkDX11::createCustomMemoryAllocator()\n");
    EXPECT_EQ(pieces[3], "pSTLPool Err.\n");
    EXPECT_EQ(mem.heap(9)->getMemory(), nullptr);
    EXPECT_NE(mem.heap(10)->getMemory(), nullptr);
    cap.clear();
    // A request of that class fails with the heap's report; containers see
    // std::bad_alloc.
    const vexa::AllocInfo info{vexa::kAllocTagContainer, 0, nullptr};
    EXPECT_EQ(mem.manager->getSTLAllocator()->Alloc(500, &info), nullptr);
    EXPECT_EQ(cap.text(), "\nOnOnFailInAlloc\n(null)(0): tag = 1, size = 500\n");
    EXPECT_THROW((void)vexa::CSTLMemoryAllocator<char>().allocate(500), std::bad_alloc);
    // Other classes still serve.
    vexa::CSTLMemoryAllocator<char> a;
    char* p = a.allocate(2000);
    EXPECT_EQ(mem.heapOf(p), 10);
    a.deallocate(p, 2000);
}

TEST(QVMemorySetup, RefusedDefaultHeapBlockKeepsNewOnTheRuntime) {
    static int calls;
    calls = 0;
    brisal::QVHeapBlockSource source{[](std::uint64_t size) -> void* {
                                         ++calls;
                                         return calls == 4 ? nullptr : std::malloc(size);
                                     },
                                     [](void* b) { std::free(b); }};
    FrameworkMemory mem(source);
    EXPECT_FALSE(mem.allBlocks);
    EXPECT_EQ(mem.heap(3)->getMemory(), nullptr);
    EXPECT_EQ(brisal::getOperatorNewHeap(), nullptr);
    void* p = brisal::operatorNewAllocate(10);
    EXPECT_NE(p, nullptr);
    EXPECT_EQ(mem.heapOf(p), -1);
    brisal::operatorNewFree(p);
}

// Records the order in which blocks go back and what was registered then.
struct ReleaseLog {
    std::vector<void*> blocks;
    bool newRegistered = false;
    bool containersSet = false;
};
ReleaseLog* g_heapMgrLog;

TEST(QVMemorySetup, TeardownMovesNewAndContainersBackFirstThenFreesInOrder) {
    ReleaseLog log;
    g_heapMgrLog = &log;
    brisal::QVHeapBlockSource source{
        [](std::uint64_t size) { return std::malloc(size); },
        [](void* b) {
            g_heapMgrLog->blocks.push_back(b);
            g_heapMgrLog->newRegistered |= brisal::getOperatorNewHeap() != nullptr;
            g_heapMgrLog->containersSet |=
                vexa::CSTLMemoryAllocatorAgent<vexa::IMemoryAllocator>::GetAllocator() != nullptr;
            std::free(b);
        }};
    FrameworkMemory mem(source);
    EXPECT_NE(brisal::getOperatorNewHeap(), nullptr);
    EXPECT_EQ(vexa::CSTLMemoryAllocatorAgent<vexa::IMemoryAllocator>::GetAllocator(),
              mem.manager->getSTLAllocator());
    std::vector<void*> expected;
    for (std::uint32_t n : {14, 4, 6, 5, 3, 7, 8, 9, 10, 11, 12, 13, 0, 2, 1})
        expected.push_back(mem.heap(n)->getMemory());
    mem.tearDown();
    EXPECT_EQ(log.blocks, expected);
    EXPECT_FALSE(log.newRegistered);
    EXPECT_FALSE(log.containersSet);
}

}  // namespace
