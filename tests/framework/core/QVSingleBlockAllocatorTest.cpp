#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "framework/core/QVSingleBlockAllocator.h"
#include "platform/DebugOutput.h"

namespace {

struct Block {
    explicit Block(std::size_t n) : size(n), data(static_cast<std::uint8_t*>(std::aligned_alloc(64, n))) {}
    ~Block() { std::free(data); }
    std::size_t size;
    std::uint8_t* data;
};

bool singleBlockAllocatorAllBytes(const void* p, std::size_t n, std::uint8_t v) {
    auto* b = static_cast<const std::uint8_t*>(p);
    return std::all_of(b, b + n, [v](std::uint8_t x) { return x == v; });
}

const vexa::AllocInfo kInfo{49, 0, nullptr};

TEST(QVSingleBlockAllocator, FillsFreshAllocatedAndFreedMemory) {
    Block block(8192);
    brisal::QVSingleBlockAllocator a;
    a.init(block.data, 8192, 16);
    EXPECT_EQ(a.getSize(), 8192u);
    EXPECT_EQ(a.getMemory(), block.data);
    // Everything past the list heads and the first header is fresh memory.
    EXPECT_TRUE(singleBlockAllocatorAllBytes(block.data + 160, 8192 - 160, brisal::kHeapFillFresh));

    void* p = a.Alloc(40, &kInfo);
    ASSERT_NE(p, nullptr);
    EXPECT_TRUE(singleBlockAllocatorAllBytes(p, 40, brisal::kHeapFillAllocated));
    EXPECT_TRUE(singleBlockAllocatorAllBytes(static_cast<std::uint8_t*>(p) + 40, 8, brisal::kHeapFillFresh));  // rounding slack
    void* q = a.Align(24, 128, &kInfo);
    ASSERT_NE(q, nullptr);
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(q) % 128, 0u);
    EXPECT_TRUE(singleBlockAllocatorAllBytes(q, 24, brisal::kHeapFillAllocated));
    void* z = a.AllocZero(33, &kInfo);
    EXPECT_TRUE(singleBlockAllocatorAllBytes(z, 33, 0));
    void* r = a.Realign(nullptr, 20, 64, &kInfo);  // null block goes through Align: filled
    EXPECT_TRUE(singleBlockAllocatorAllBytes(r, 20, brisal::kHeapFillAllocated));

    a.Free(p);
    // The freed block's usable bytes are 0xCD (its header words are reused
    // by the heap for the list links, the body is not).
    EXPECT_TRUE(singleBlockAllocatorAllBytes(p, 48, brisal::kHeapFillFreed));
    a.Free(nullptr);
}

TEST(QVSingleBlockAllocator, FreeOutsideTheBlockAssertsAndChangesNothing) {
    Block block(4096), other(4096);
    brisal::QVSingleBlockAllocator a;
    a.init(block.data, 4096, 16);
    void* p = a.Alloc(16, &kInfo);
    std::uint64_t used = a.GetUsedSize();
    platform::DebugCapture cap;
    a.Free(other.data + 64);
    a.Free(block.data + 4096);  // one past the end
    auto pieces = cap.pieces();
    ASSERT_EQ(pieces.size(), 8u);
    EXPECT_EQ(pieces[1], "ASSERTION -> \n");
    EXPECT_EQ(pieces[2], "QVSingleBlockAllocator(145): in brisal::QVSingleBlockAllocator::Free()");
    EXPECT_EQ(a.GetUsedSize(), used);
    EXPECT_TRUE(singleBlockAllocatorAllBytes(other.data + 64, 1, other.data[64]));
    a.Free(p);
    EXPECT_EQ(a.GetUsedSize(), 0u);
}

TEST(QVSingleBlockAllocator, ForwardsQueriesAndKeepsInterfaceDefaultsForOwnership) {
    Block block(4096);
    brisal::QVSingleBlockAllocator a;
    a.init(block.data, 4096, 16);
    EXPECT_EQ(a.GetTotalSize(), 4096u - 128u);
    EXPECT_EQ(a.GetMaxFreeBlockSize(), 4096u - 160u);
    EXPECT_TRUE(a.IsThreadSafe());  // the inner heap is system-locked
    EXPECT_FALSE(a.IsBlockHeap());
    void* p = a.Alloc(1, &kInfo);
    EXPECT_FALSE(a.IsOwner(p));
    EXPECT_EQ(a.GetBlockSize(p), 16u);
    EXPECT_EQ(a.GetAllocInfo(p)->tag, 49);
    EXPECT_EQ(a.GetUsedSizeByTag(49), 16u);
    EXPECT_EQ(a.Dump(), 1u);
    ASSERT_NE(a.GetHeap(), nullptr);
    EXPECT_TRUE(a.GetHeap()->IsBlockHeap());
    void* bigger = a.Realloc(p, 100, &kInfo);
    EXPECT_EQ(a.GetBlockSize(bigger), 112u);
}

TEST(QVSingleBlockAllocator, TermGivesUpTheBlockWithoutTouchingIt) {
    Block block(4096);
    brisal::QVSingleBlockAllocator a;
    a.init(block.data, 4096, 16);
    void* p = a.Alloc(16, &kInfo);
    std::uint8_t snapshot[4096];
    std::memcpy(snapshot, block.data, 4096);
    EXPECT_EQ(a.term(), 0);
    EXPECT_EQ(a.getSize(), 0u);
    EXPECT_EQ(a.getMemory(), nullptr);
    EXPECT_EQ(std::memcmp(snapshot, block.data, 4096), 0);
    EXPECT_EQ(a.Alloc(16, &kInfo), nullptr);
    EXPECT_EQ(a.GetTotalSize(), 0u);
    EXPECT_EQ(a.Dump(), 0xFFFFFFFFu);
    platform::DebugCapture cap;
    a.Free(p);  // the block is no longer this allocator's
    EXPECT_EQ(cap.pieces().size(), 4u);
}

}  // namespace
