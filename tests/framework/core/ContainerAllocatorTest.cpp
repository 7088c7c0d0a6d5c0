#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "HeapMgrFixture.h"
#include "framework/core/QVContainers.h"
#include "framework/core/QVOperatorNew.h"
#include "platform/DebugOutput.h"

namespace {

using heapmgrtest::FrameworkMemory;
using AllocatorAgent = vexa::CSTLMemoryAllocatorAgent<vexa::IMemoryAllocator>;

// Built before main, when no container allocator exists: longer than the
// in-place buffer, so it allocates.
QVString g_staticName("QVInputManager::KEY_1");
QVVector<int> g_staticList{1, 2, 3, 4, 5, 6, 7, 8};

TEST(ContainerAllocator, StaticInitialiserStringsComeFromTheRuntimeAndAreFreedByRange) {
    EXPECT_EQ(AllocatorAgent::GetAllocator(), nullptr);
    EXPECT_EQ(g_staticName, "QVInputManager::KEY_1");
    FrameworkMemory mem;
    const char* old = g_staticName.data();
    EXPECT_FALSE(AllocatorAgent::IsAllocatorBlock(old));
    EXPECT_EQ(mem.heapOf(old), -1);
    platform::DebugCapture cap;
    // Replacing the storage frees the runtime block and takes a class block.
    g_staticName.assign("QVInputManager::KEY_RIGHT_SHIFT");
    g_staticList.assign(100, 7);
    EXPECT_TRUE(AllocatorAgent::IsAllocatorBlock(g_staticName.data()));
    EXPECT_EQ(mem.heapOf(g_staticName.data()), 7);
    EXPECT_EQ(mem.heapOf(g_staticList.data()), 9);
    EXPECT_TRUE(cap.pieces().empty());  // no free went to a heap that does not own the block
    g_staticName.clear();
    g_staticName.shrink_to_fit();
    g_staticList = QVVector<int>();
    for (std::uint32_t n = 7; n <= 13; ++n) EXPECT_EQ(mem.heap(n)->GetUsedSize(), 0u) << n;
}

TEST(ContainerAllocator, ContainersUseTheSizeClassesWithTagOne) {
    FrameworkMemory mem;
    QVVector<std::uint8_t> v;
    v.reserve(10);
    EXPECT_EQ(mem.heapOf(v.data()), 7);
    EXPECT_EQ(mem.manager->getSTLAllocator()->GetAllocInfo(v.data())->tag, vexa::kAllocTagContainer);
    v.reserve(200);
    EXPECT_EQ(mem.heapOf(v.data()), 8);
    v.reserve(600000);
    EXPECT_EQ(mem.heapOf(v.data()), 13);
    EXPECT_EQ(mem.heap(7)->GetUsedSize() + mem.heap(8)->GetUsedSize(), 0u);

    QVMap<int, QVString> m;
    for (int i = 0; i < 50; ++i) m[i] = QVString(40, static_cast<char>('a' + i % 26));
    QVDeque<int> d(5000, 1);
    QVUnorderedMap<int, int> u{{1, 2}, {3, 4}};
    QVList<int> l{1, 2, 3};
    EXPECT_GT(mem.heap(8)->GetUsedSize(), 0u);  // map nodes and strings
    EXPECT_EQ(mem.heap(3)->GetUsedSize(), 0u);  // nothing in the default heap
    // Zero elements allocate nothing.
    EXPECT_EQ(vexa::CSTLMemoryAllocator<int>().allocate(0), nullptr);
    EXPECT_THROW((void)vexa::CSTLMemoryAllocator<int>().allocate(std::size_t{1} << 62),
                 std::bad_array_new_length);
    EXPECT_THROW(QVVector<int>().reserve(std::size_t{1} << 62), std::length_error);
}

TEST(ContainerAllocator, ExhaustedClassThrowsAfterItsReport) {
    FrameworkMemory mem;
    platform::DebugCapture cap;
    QVVector<char> v;
    EXPECT_THROW(v.reserve(64 * 1024 * 1024), std::bad_alloc);
    EXPECT_EQ(cap.text(), "\nOnOnFailInAlloc\n(null)(0): tag = 1, size = 67108864\n");
}

TEST(ContainerAllocator, TeardownMovesContainersBackToTheRuntime) {
    auto* mem = new FrameworkMemory;
    auto* kept = new QVString(2000, 'x');
    EXPECT_EQ(mem->heapOf(kept->data()), 10);
    platform::DebugCapture cap;
    mem->tearDown();
    EXPECT_EQ(AllocatorAgent::GetAllocator(), nullptr);
    // Its heap is gone: the block is dropped, not handed to the runtime.
    delete kept;
    QVString after(100, 'y');
    EXPECT_FALSE(AllocatorAgent::IsAllocatorBlock(after.data()));
    EXPECT_TRUE(cap.pieces().empty());
    delete mem;
}

TEST(OperatorNewRouting, RuntimeBeforeRegistrationDefaultHeapAfter) {
    void* early = brisal::operatorNewAllocate(24);
    void* earlyAligned = brisal::operatorNewAllocateAligned(24, 128);
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(earlyAligned) % 128, 0u);
    FrameworkMemory mem;
    vexa::IMemoryAllocator* user = mem.manager->getAllocator(3);
    EXPECT_EQ(brisal::getOperatorNewHeap(), user);
    EXPECT_EQ(mem.heapOf(early), -1);

    void* p = brisal::operatorNewAllocate(1);
    EXPECT_EQ(mem.heapOf(p), 3);
    EXPECT_EQ(user->GetAllocInfo(p)->tag, vexa::kAllocTagNew);
    EXPECT_EQ(user->GetBlockSize(p), 16u);
    void* a = brisal::operatorNewAllocateAligned(100, 256);
    EXPECT_EQ(mem.heapOf(a), 3);
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(a) % 256, 0u);
    const std::uint64_t used = user->GetUsedSize();
    platform::DebugCapture cap;
    // Blocks from before the registration go back to the runtime.
    brisal::operatorNewFree(early);
    brisal::operatorNewFree(earlyAligned);
    brisal::operatorNewFree(nullptr);
    EXPECT_EQ(user->GetUsedSize(), used);
    brisal::operatorNewFree(p);
    brisal::operatorNewFree(a);
    EXPECT_EQ(user->GetUsedSize(), 0u);
    EXPECT_TRUE(cap.pieces().empty());

    // Exhaustion: reported, then null for the operators to act on.
    EXPECT_EQ(brisal::operatorNewAllocate(64 * 1024 * 1024), nullptr);
    EXPECT_EQ(cap.text(), "\nOnOnFailInAlloc\n(null)(0): tag = 48, size = 67108864\n");
    cap.clear();
    EXPECT_EQ(brisal::operatorNewAllocateAligned(64 * 1024 * 1024, 64), nullptr);
    EXPECT_EQ(cap.text(), "\nOnOnFailInAlign\n(null)(0): tag = 48, size = 67108864\n");
}

TEST(OperatorNewRouting, AfterTeardownNewUsesTheRuntimeAndOldBlocksAreDropped) {
    FrameworkMemory mem;
    void* p = brisal::operatorNewAllocate(32);
    ASSERT_EQ(mem.heapOf(p), 3);
    mem.tearDown();
    EXPECT_EQ(brisal::getOperatorNewHeap(), nullptr);
    platform::DebugCapture cap;
    brisal::operatorNewFree(p);  // a static destructor after the failed start
    EXPECT_TRUE(cap.pieces().empty());
    void* q = brisal::operatorNewAllocate(32);
    EXPECT_NE(q, nullptr);
    brisal::operatorNewFree(q);
}

// Objects filed under their own tag come from the default heap once it is
// registered and from global new before; a throwing constructor gives the
// block back.
struct TaggedProbe {
    explicit TaggedProbe(bool fail) : value(7) {
        if (fail) throw 1;
    }
    int value;
};

TEST(OperatorNewRouting, TaggedObjectsCarryTheirTagInTheDefaultHeap) {
    TaggedProbe* early = brisal::newTagged<TaggedProbe>(vexa::kAllocTagObject, false);
    EXPECT_EQ(early->value, 7);
    EXPECT_FALSE(brisal::isOperatorNewHeapBlock(early));
    early->~TaggedProbe();
    ::operator delete(early);

    FrameworkMemory mem;
    vexa::IMemoryAllocator* user = mem.manager->getAllocator(3);
    TaggedProbe* p = brisal::newTagged<TaggedProbe>(vexa::kAllocTagObject, false);
    ASSERT_EQ(mem.heapOf(p), 3);
    EXPECT_EQ(user->GetAllocInfo(p)->tag, vexa::kAllocTagObject);
    void* buffer = brisal::operatorNewTagged(4000, vexa::kAllocTagNew);
    EXPECT_EQ(user->GetAllocInfo(buffer)->tag, vexa::kAllocTagNew);
    brisal::operatorNewFree(buffer);
    brisal::operatorNewFree(p);
    EXPECT_EQ(user->GetUsedSize(), 0u);

    EXPECT_THROW(brisal::newTagged<TaggedProbe>(vexa::kAllocTagObject, true), int);
    EXPECT_EQ(user->GetUsedSize(), 0u);
    platform::DebugCapture cap;
    EXPECT_THROW(brisal::operatorNewTagged(64 * 1024 * 1024, vexa::kAllocTagObject), std::bad_alloc);
    EXPECT_EQ(cap.text(), "\nOnOnFailInAlloc\n(null)(0): tag = 49, size = 67108864\n");
}

}  // namespace
