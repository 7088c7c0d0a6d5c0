#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <map>
#include <random>

#include "HeapTestSupport.h"
#include "engine/core/CBlockHeap.h"

namespace {

using heaptest::Block;
using heaptest::Failure;
using heaptest::RecordingCallBack;
using heaptest::tagged;

constexpr std::uint64_t kHeader = 32;

struct BlockHeapHeap {
    explicit BlockHeapHeap(std::size_t n) : block(n) { heap.Initialize(block.data, n, 4, 4, 16); }
    Block block;
    vexa::CBlockHeap heap;
};

TEST(CBlockHeap, FreshHeapIsOneFreeBlockAfterTheListHeads) {
    BlockHeapHeap h(4096);
    EXPECT_EQ(h.heap.GetTotalSize(), 4096u - 128u);
    EXPECT_EQ(h.heap.GetMaxFreeBlockSize(), 4096u - 128u - kHeader);
    EXPECT_EQ(h.heap.GetUsedSize(), 0u);
    EXPECT_EQ(h.heap.Dump(), 0u);
    EXPECT_EQ(h.heap.GetTopBin(), 15);
    EXPECT_TRUE(h.heap.IsBlockHeap());
    EXPECT_FALSE(h.heap.IsThreadSafe());
    EXPECT_EQ(h.heap.GetHeap(), &h.heap);
    // An unaligned start loses the bytes up to the next unit.
    Block b(4096);
    vexa::CBlockHeap odd;
    odd.Initialize(b.data + 4, 4000, 4, 4, 16);
    EXPECT_EQ(odd.GetTotalSize(), (4000u - (144u - 4u)) & ~15u);
}

TEST(CBlockHeap, SmallRequestsRoundToTheAlignmentUnit) {
    BlockHeapHeap h(4096);
    const vexa::AllocInfo info = tagged(7);
    for (std::uint64_t request : {0ull, 1ull, 16ull, 17ull}) {
        std::uint64_t before = h.heap.GetUsedSize();
        void* p = h.heap.Alloc(request, &info);
        ASSERT_NE(p, nullptr) << request;
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(p) % 16, 0u);
        std::uint64_t expect = request == 0 ? 16 : (request + 15) & ~15ull;
        EXPECT_EQ(h.heap.GetBlockSize(p), expect) << request;
        EXPECT_EQ(h.heap.GetUsedSize() - before, expect) << request;
        EXPECT_EQ(h.heap.GetAllocInfo(p)->tag, 7);
    }
    // Each block costs its usable size plus one header of the free space.
    EXPECT_EQ(h.heap.GetMaxFreeBlockSize(), 4096u - 128u - kHeader - (16 + 16 + 16 + 32) - 4 * kHeader);
}

TEST(CBlockHeap, BlockUpToOneHeaderLargerIsTakenWholeLargerOnesAreSplit) {
    // Build a free hole of 64 bytes between two live blocks, then ask for
    // requests that fit it with different slack.
    struct Case {
        std::uint64_t request;
        bool takenWhole;
    } cases[] = {{64, true}, {48, true}, {32, true}, {16, false}};
    for (const Case& c : cases) {
        BlockHeapHeap h(4096);
        const vexa::AllocInfo info = tagged(1);
        void* a = h.heap.Alloc(16, &info);
        void* hole = h.heap.Alloc(64, &info);
        void* b = h.heap.Alloc(16, &info);
        ASSERT_TRUE(a && hole && b);
        // Shrink the big free tail so the hole's list is the highest.
        void* rest = h.heap.Alloc(h.heap.GetMaxFreeBlockSize(), &info);
        ASSERT_NE(rest, nullptr);
        h.heap.Free(hole);
        void* p = h.heap.Alloc(c.request, &info);
        ASSERT_EQ(p, hole) << c.request;
        EXPECT_EQ(h.heap.GetBlockSize(p), c.takenWhole ? 64u : c.request) << c.request;
        EXPECT_EQ(h.heap.Dump(), 4u);
    }
}

TEST(CBlockHeap, FreeingThreeNeighboursInAnyOrderLeavesOneBlock) {
    std::array<int, 3> order{0, 1, 2};
    do {
        BlockHeapHeap h(4096);
        const vexa::AllocInfo info = tagged(1);
        const std::uint64_t maxFree = h.heap.GetMaxFreeBlockSize();
        void* p[3];
        for (auto& x : p) x = h.heap.Alloc(100, &info);
        void* guard = h.heap.Alloc(16, &info);  // keeps the tail apart
        for (int i : order) h.heap.Free(p[i]);
        EXPECT_EQ(h.heap.Dump(), 1u);
        // The three blocks and two of their headers form one free block.
        void* whole = h.heap.Alloc(3 * 112 + 2 * kHeader, &info);
        EXPECT_EQ(whole, p[0]) << order[0] << order[1] << order[2];
        h.heap.Free(whole);
        h.heap.Free(guard);
        EXPECT_EQ(h.heap.GetMaxFreeBlockSize(), maxFree);
        EXPECT_EQ(h.heap.GetUsedSize(), 0u);
    } while (std::next_permutation(order.begin(), order.end()));
}

TEST(CBlockHeap, TopListFallsToTheHighestNonEmptyAndRisesOnALargeFree) {
    BlockHeapHeap h(8192);
    const vexa::AllocInfo info = tagged(1);
    void* small1 = h.heap.Alloc(48, &info);
    void* keep1 = h.heap.Alloc(16, &info);
    void* big = h.heap.Alloc(2000, &info);
    void* keep2 = h.heap.Alloc(16, &info);
    void* rest = h.heap.Alloc(h.heap.GetMaxFreeBlockSize(), &info);
    ASSERT_TRUE(small1 && keep1 && big && keep2 && rest);
    h.heap.Free(small1);  // a 48-byte free block: list 3
    // A request the small block cannot serve fails and lowers the top list.
    RecordingCallBack cb;
    EXPECT_EQ(h.heap.Alloc(64, &info), nullptr);
    EXPECT_EQ(h.heap.GetTopBin(), 3);
    EXPECT_EQ(h.heap.GetMaxFreeBlockSize(), 48u);
    h.heap.Free(big);
    EXPECT_EQ(h.heap.GetTopBin(), 15);
    EXPECT_EQ(h.heap.Alloc(64, &info), big);
    ASSERT_EQ(cb.failures.size(), 1u);
    EXPECT_EQ(cb.failures[0].kind, Failure::Alloc);
    EXPECT_EQ(cb.failures[0].size, 64u);
}

TEST(CBlockHeap, AlignedRequestsKeepTheGapAsAFreeBlockWhenItHoldsAHeader) {
    for (std::uint64_t alignment : {32ull, 64ull, 256ull, 4096ull}) {
        BlockHeapHeap h(65536);
        const vexa::AllocInfo info = tagged(3);
        void* p = h.heap.Align(100, alignment, &info);
        ASSERT_NE(p, nullptr) << alignment;
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(p) % alignment, 0u) << alignment;
        EXPECT_EQ(h.heap.GetBlockSize(p), 112u);
        EXPECT_EQ(h.heap.GetAllocInfo(p)->tag, 3);
        // The first usable address of the heap is first + 32; it is 16-aligned
        // but maybe not more: the front piece either vanished (no gap) or is a
        // free block of its own.
        std::uintptr_t firstUsable = reinterpret_cast<std::uintptr_t>(h.block.data) + 128 + kHeader;
        std::uint64_t gap = reinterpret_cast<std::uintptr_t>(p) - firstUsable;
        EXPECT_TRUE(gap == 0 || gap >= kHeader) << alignment << " gap " << gap;
        EXPECT_EQ(h.heap.Dump(), 1u);
        h.heap.Free(p);
        EXPECT_EQ(h.heap.GetMaxFreeBlockSize(), 65536u - 128u - kHeader) << alignment;
    }
}

TEST(CBlockHeap, AlignmentGapSmallerThanAHeaderMovesOnOneStep) {
    BlockHeapHeap h(65536);
    const vexa::AllocInfo info = tagged(1);
    // The block is 64-aligned; headers start at +128. Three blocks leave the
    // free tail's usable area at +336, 16 past a multiple of 64.
    void* a = h.heap.Alloc(16, &info);  // usable +160
    void* b = h.heap.Alloc(48, &info);  // usable +208
    void* c = h.heap.Alloc(16, &info);  // usable +288
    ASSERT_TRUE(a && b && c);
    std::uintptr_t base = reinterpret_cast<std::uintptr_t>(h.block.data);
    std::uintptr_t p0 = reinterpret_cast<std::uintptr_t>(c) + 16 + kHeader;
    ASSERT_EQ(p0 - base, 336u);
    void* p = h.heap.Align(16, 64, &info);
    ASSERT_NE(p, nullptr);
    // Alignment 64: the 48-byte gap to +384 holds a header.
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(p) - base, 384u);
    h.heap.Free(p);
    // Alignment 32: the 16-byte gap to +352 cannot hold a header, so the
    // block starts one step on, at +384.
    void* q = h.heap.Align(16, 32, &info);
    ASSERT_NE(q, nullptr);
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(q) - base, 384u);
}

TEST(CBlockHeap, ReallocKeepsLargeEnoughBlocksAndMovesOthersWithTheirContent) {
    BlockHeapHeap h(8192);
    const vexa::AllocInfo a = tagged(1), b = tagged(2);
    auto* p = static_cast<std::uint8_t*>(h.heap.Alloc(100, &a));
    for (int i = 0; i < 112; ++i) p[i] = static_cast<std::uint8_t>(i);
    std::uint64_t used = h.heap.GetUsedSize();
    EXPECT_EQ(h.heap.Realloc(p, 40, &b), p);  // never shrinks
    EXPECT_EQ(h.heap.GetUsedSize(), used);
    EXPECT_EQ(h.heap.GetAllocInfo(p)->tag, 2);
    void* blocker = h.heap.Alloc(16, &a);
    auto* q = static_cast<std::uint8_t*>(h.heap.Realloc(p, 500, &a));
    ASSERT_NE(q, nullptr);
    EXPECT_NE(q, p);
    for (int i = 0; i < 112; ++i) ASSERT_EQ(q[i], i);
    EXPECT_EQ(h.heap.GetUsedSize(), 512u + 16u);
    // Null block behaves as Alloc.
    void* r = h.heap.Realloc(nullptr, 10, &a);
    EXPECT_EQ(h.heap.GetBlockSize(r), 16u);
    h.heap.Free(blocker);
}

TEST(CBlockHeap, RealignMovesMisalignedBlocksCopyingTheSmallerSize) {
    BlockHeapHeap h(16384);
    const vexa::AllocInfo info = tagged(1);
    auto* p = static_cast<std::uint8_t*>(h.heap.Alloc(200, &info));
    std::memset(p, 0x5A, 208);
    bool aligned256 = reinterpret_cast<std::uintptr_t>(p) % 256 == 0;
    auto* q = static_cast<std::uint8_t*>(h.heap.Realign(p, 64, 256, &info));
    ASSERT_NE(q, nullptr);
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(q) % 256, 0u);
    if (!aligned256) {
        EXPECT_NE(q, p);
        for (int i = 0; i < 64; ++i) ASSERT_EQ(q[i], 0x5A);
    }
    EXPECT_EQ(h.heap.Realign(q, 64, 256, &info), q);  // aligned and large enough: stays
}

TEST(CBlockHeap, FailuresReportToTheCallbackAndLeaveTheHeapUnchanged) {
    BlockHeapHeap h(2048);
    RecordingCallBack cb;
    const vexa::AllocInfo info = tagged(49);
    void* p = h.heap.Alloc(64, &info);
    std::uint64_t used = h.heap.GetUsedSize();
    std::uint64_t big = 1 << 20;
    EXPECT_EQ(h.heap.Alloc(big, &info), nullptr);
    EXPECT_EQ(h.heap.AllocZero(big, &info), nullptr);
    EXPECT_EQ(h.heap.Align(big, 64, &info), nullptr);  // above the unit: own path
    EXPECT_EQ(h.heap.Align(big, 16, &info), nullptr);  // plain path reports twice
    EXPECT_EQ(h.heap.Realloc(p, big, &info), nullptr);
    EXPECT_EQ(h.heap.Realign(p, big, 64, &info), nullptr);
    using K = Failure::Kind;
    std::vector<K> expected = {K::Alloc, K::Alloc,   K::Align, K::Alloc,  K::Align,
                               K::Alloc, K::Realloc, K::Align, K::Realign};
    EXPECT_EQ(cb.kinds(), expected);
    EXPECT_EQ(cb.failures[6].block, p);
    EXPECT_EQ(cb.failures[0].tag, 49);
    EXPECT_EQ(cb.failures[2].alignment, 64u);
    EXPECT_EQ(h.heap.GetUsedSize(), used);
    EXPECT_EQ(h.heap.GetBlockSize(p), 64u);  // untouched by the failed moves
}

TEST(CBlockHeap, ExhaustedZeroAllocWritesNothing) {
    BlockHeapHeap h(1024);
    const vexa::AllocInfo info = tagged(1);
    void* all = h.heap.Alloc(h.heap.GetMaxFreeBlockSize(), &info);
    ASSERT_NE(all, nullptr);
    std::vector<std::uint8_t> before(h.block.data, h.block.data + h.block.size);
    EXPECT_EQ(h.heap.AllocZero(16, &info), nullptr);
    EXPECT_EQ(h.heap.AlignZero(16, 64, &info), nullptr);
    EXPECT_TRUE(std::equal(before.begin(), before.end(), h.block.data));
}

TEST(CBlockHeap, UsedSizeByTagCountsOnlyLiveBlocksOfThatTag) {
    BlockHeapHeap h(8192);
    const vexa::AllocInfo t1 = tagged(1), t48 = tagged(48);
    void* a = h.heap.Alloc(10, &t1);
    void* b = h.heap.Alloc(100, &t48);
    void* c = h.heap.Alloc(30, &t48);
    EXPECT_EQ(h.heap.GetUsedSizeByTag(48), 112u + 32u);
    EXPECT_EQ(h.heap.GetUsedSizeByTag(1), 16u);
    EXPECT_EQ(h.heap.GetUsedSizeByTag(2), 0u);
    h.heap.Free(b);
    EXPECT_EQ(h.heap.GetUsedSizeByTag(48), 32u);
    h.heap.Free(a);
    h.heap.Free(c);
    EXPECT_EQ(h.heap.GetUsedSizeByTag(48), 0u);
}

TEST(CBlockHeap, PeakFollowsUseUntilReset) {
    BlockHeapHeap h(8192);
    const vexa::AllocInfo info = tagged(1);
    void* a = h.heap.Alloc(1000, &info);
    h.heap.Free(a);
    EXPECT_EQ(h.heap.GetPeakUsedSize(), 1008u);
    EXPECT_EQ(h.heap.ResetPeakUsedSize(), 0u);
    void* b = h.heap.Alloc(100, &info);
    EXPECT_EQ(h.heap.GetPeakUsedSize(), 112u);
    h.heap.Free(b);
}

TEST(CBlockHeap, DetachedOrEmptyHeapFailsEverythingAndAnswersZero) {
    BlockHeapHeap h(4096);
    RecordingCallBack cb;
    const vexa::AllocInfo info = tagged(1);
    void* p = h.heap.Alloc(16, &info);
    h.heap.Detach();
    EXPECT_EQ(h.heap.Alloc(16, &info), nullptr);
    EXPECT_EQ(h.heap.Align(16, 64, &info), nullptr);
    EXPECT_EQ(h.heap.Realloc(p, 32, &info), nullptr);
    EXPECT_EQ(h.heap.Realign(nullptr, 32, 64, &info), nullptr);
    h.heap.Free(p);  // ignored
    EXPECT_EQ(h.heap.GetUsedSize(), 0u);
    EXPECT_EQ(h.heap.GetTotalSize(), 0u);
    EXPECT_EQ(h.heap.GetMaxFreeBlockSize(), 0u);
    EXPECT_EQ(h.heap.GetUsedSizeByTag(1), 0u);
    EXPECT_EQ(h.heap.Dump(), 0xFFFFFFFFu);
    using K = Failure::Kind;
    EXPECT_EQ(cb.kinds(), (std::vector<K>{K::Alloc, K::Align, K::Realloc, K::Realign}));

    vexa::CBlockHeap never;
    EXPECT_EQ(never.Alloc(1, &info), nullptr);
    EXPECT_EQ(never.Dump(), 0xFFFFFFFFu);
    EXPECT_FALSE(never.IsOwner(p));
    // A block too small for the list heads and one block is no memory at all.
    Block tiny(160);
    vexa::CBlockHeap small;
    small.Initialize(tiny.data, 150, 4, 4, 16);
    EXPECT_FALSE(small.HasMemory());
    EXPECT_EQ(small.Alloc(1, &info), nullptr);
}

TEST(CBlockHeap, ResetDropsEveryBlock) {
    BlockHeapHeap h(4096);
    const vexa::AllocInfo info = tagged(1);
    for (int i = 0; i < 10; ++i) h.heap.Alloc(50, &info);
    h.heap.Reset();
    EXPECT_EQ(h.heap.Dump(), 0u);
    EXPECT_EQ(h.heap.GetUsedSize(), 0u);
    EXPECT_EQ(h.heap.GetMaxFreeBlockSize(), 4096u - 128u - kHeader);
}

TEST(CBlockHeap, IsOwnerCoversTheBlockArea) {
    BlockHeapHeap h(4096);
    EXPECT_FALSE(h.heap.IsOwner(nullptr));
    EXPECT_FALSE(h.heap.IsOwner(h.block.data));  // list heads lie before the area
    EXPECT_TRUE(h.heap.IsOwner(h.block.data + 128));
    EXPECT_TRUE(h.heap.IsOwner(h.block.data + 4095));
    EXPECT_FALSE(h.heap.IsOwner(h.block.data + 4096));
}

// Random traffic: blocks never overlap, keep their bytes, and once all are
// freed the heap is one block again.
TEST(CBlockHeap, RandomTrafficKeepsBlocksApartAndCoalescesFully) {
    BlockHeapHeap h(1 << 20);
    const vexa::AllocInfo info = tagged(9);
    std::mt19937 rng(1234);
    std::map<std::uint8_t*, std::pair<std::uint64_t, std::uint8_t>> live;
    const std::uint64_t maxFree = h.heap.GetMaxFreeBlockSize();
    for (int step = 0; step < 20000; ++step) {
        int op = static_cast<int>(rng() % 10);
        if (op < 5 || live.empty()) {
            std::uint64_t size = rng() % 3000;
            std::uint64_t align = op == 0 ? (16ull << (rng() % 6)) : 16;
            auto* p = static_cast<std::uint8_t*>(op == 0 ? h.heap.Align(size, align, &info)
                                                         : h.heap.Alloc(size, &info));
            if (!p) continue;
            ASSERT_EQ(reinterpret_cast<std::uintptr_t>(p) % align, 0u);
            std::uint8_t mark = static_cast<std::uint8_t>(rng());
            std::memset(p, mark, size);
            live[p] = {size, mark};
        } else if (op < 8) {
            auto it = live.begin();
            std::advance(it, rng() % live.size());
            for (std::uint64_t i = 0; i < it->second.first; ++i) ASSERT_EQ(it->first[i], it->second.second);
            h.heap.Free(it->first);
            live.erase(it);
        } else {
            auto it = live.begin();
            std::advance(it, rng() % live.size());
            std::uint64_t size = rng() % 4000;
            auto* q = static_cast<std::uint8_t*>(h.heap.Realloc(it->first, size, &info));
            if (!q) continue;
            std::uint64_t keep = std::min(size, it->second.first);
            for (std::uint64_t i = 0; i < keep; ++i) ASSERT_EQ(q[i], it->second.second);
            std::memset(q, it->second.second, size);
            auto value = std::make_pair(size, it->second.second);
            live.erase(it);
            live[q] = value;
        }
        if (step % 1000 == 0) {
            std::uint64_t sum = 0;
            std::uint8_t* prevEnd = nullptr;
            for (auto& [p, v] : live) {
                ASSERT_TRUE(prevEnd == nullptr || p >= prevEnd);
                std::uint64_t bs = h.heap.GetBlockSize(p);
                ASSERT_GE(bs, v.first);
                sum += bs;
                prevEnd = p + bs;
            }
            ASSERT_EQ(sum, h.heap.GetUsedSize());
            ASSERT_EQ(h.heap.Dump(), live.size());
        }
    }
    for (auto& [p, v] : live) h.heap.Free(p);
    EXPECT_EQ(h.heap.GetUsedSize(), 0u);
    EXPECT_EQ(h.heap.Dump(), 0u);
    EXPECT_EQ(h.heap.GetMaxFreeBlockSize(), maxFree);
}

}  // namespace
