#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "engine/screenlayout/CPooledList.h"
#include "engine/screenlayout/CStack.h"
#include "engine/screenlayout/Containers.h"
#include "engine/screenlayout/LayoutHeap.h"
#include "support/TestAllocator.h"

namespace {

using namespace vexa::scl;
using testsupport::TestAllocator;

struct Rec8 {
    std::uint32_t a, b;
};
struct Rec12 {
    std::uint32_t kind;
    std::uint8_t payload[8];
};
struct Rec32 {
    std::uint8_t bytes[32];
};
// A composite element: it holds an array itself.
struct Composite {
    Composite() = default;
    Composite(const Composite& o) : bytes(o.bytes), flag(o.flag) {}
    Composite& operator=(const Composite& o) {
        bytes = o.bytes;
        flag = o.flag;
        return *this;
    }
    CArray<std::uint8_t> bytes;
    std::uint32_t flag = 0;
};

// Heaps every container of the suite allocates from, with the engine's
// fallback heap set while a test runs.
class LayoutHeapFixture : public ::testing::Test {
protected:
    void SetUp() override {
        heap = CHeap::CreateWithBuffer(&owner, 64 * 1024);
        fallback = CHeap::CreateWithBuffer(&owner, 64 * 1024);
        ASSERT_TRUE(heap && fallback);
        SetFallbackHeap(fallback);
    }
    void TearDown() override {
        SetFallbackHeap(nullptr);
        heap->Release();
        fallback->Release();
        EXPECT_EQ(owner.live, 0);
    }
    TestAllocator owner;
    CHeap* heap = nullptr;
    CHeap* fallback = nullptr;
};

// ---- one operation order over every container instance ----

template <class T>
T make(std::uint32_t v) {
    T t{};
    if constexpr (std::is_same_v<T, Composite>) {
        t.flag = v;
    } else if constexpr (std::is_pointer_v<T>) {
        t = reinterpret_cast<T>(std::uintptr_t(v));
    } else {
        static_assert(std::is_trivially_copyable_v<T>);
        std::memcpy(&t, &v, sizeof(v) < sizeof(T) ? sizeof(v) : sizeof(T));
    }
    return t;
}
template <class T>
std::uint32_t value(const T& t) {
    if constexpr (std::is_same_v<T, Composite>) {
        return t.flag;
    } else if constexpr (std::is_pointer_v<T>) {
        return std::uint32_t(reinterpret_cast<std::uintptr_t>(t));
    } else {
        std::uint32_t v = 0;
        std::memcpy(&v, &t, sizeof(v) < sizeof(T) ? sizeof(v) : sizeof(T));
        if constexpr (sizeof(T) == 1) v &= 0xFF;
        if constexpr (sizeof(T) == 2) v &= 0xFFFF;
        return v;
    }
}

template <class C>
struct ElementOf;
template <class T>
struct ElementOf<CArray<T>> {
    using type = T;
    static constexpr std::size_t size = sizeof(T);
};
template <class T, bool Q>
struct ElementOf<CSequence<T, Q>> {
    using type = T;
    static constexpr std::size_t size = sizeof(T);
};
template <class T>
struct ElementOf<CPooledList<T>> {
    using type = T;
    static constexpr std::size_t size = sizeof(typename CPooledList<T>::Node);
};

template <class C>
class ContainerOrderTest : public LayoutHeapFixture {};

using Instances = ::testing::Types<CArray<std::uint8_t>, CArray<std::uint16_t>, CArray<std::uint32_t>,
                                   CArray<Rec8>, CArray<Rec32>, CArray<Composite>, CStack<Rec12>,
                                   CStack<Rec8>, CQueue<Rec32>, CPooledList<void*>, CPooledList<Rec32>>;
TYPED_TEST_SUITE(ContainerOrderTest, Instances);

template <class C>
std::vector<std::uint32_t> contents(C& c) {
    using T = typename ElementOf<C>::type;
    std::vector<std::uint32_t> out;
    for (std::uint32_t i = 0; i < c.GetCount(); ++i) out.push_back(value(*static_cast<T*>(c.ElementAt(i))));
    return out;
}

TYPED_TEST(ContainerOrderTest, SharedOperationOrder) {
    using T = typename ElementOf<TypeParam>::type;
    TypeParam c;
    c.SetHeap(this->heap);
    EXPECT_TRUE(c.IsEmpty());
    EXPECT_EQ(c.GetCapacity(), 0u);
    c.Reserve(3);
    EXPECT_EQ(c.GetCapacity(), 3u);
    for (std::uint32_t v = 1; v <= 4; ++v) c.Add(make<T>(v));
    // The fourth element grows the container by 10.
    EXPECT_EQ(c.GetCapacity(), 13u);
    EXPECT_EQ(c.GetCapacityBytes(), c.GetCapacity() * ElementOf<TypeParam>::size);
    EXPECT_EQ(contents(c), (std::vector<std::uint32_t>{1, 2, 3, 4}));
    for (std::uint32_t v = 5; v <= 14; ++v) c.Add(make<T>(v));
    EXPECT_EQ(c.GetCapacity(), 23u);
    EXPECT_EQ(c.GetCount(), 14u);

    // Swaps: in range exchanges, out of range and with itself change nothing.
    c.Swap(0, 3);
    c.Swap(5, 6);
    const auto before = contents(c);
    EXPECT_EQ(std::vector<std::uint32_t>(before.begin(), before.begin() + 7),
              (std::vector<std::uint32_t>{4, 2, 3, 1, 5, 7, 6}));
    c.Swap(2, 14);
    c.Swap(0xFFFFFFFFu, 1);
    c.Swap(3, 3);
    EXPECT_EQ(contents(c), before);

    c.Clear();
    EXPECT_TRUE(c.IsEmpty());
    EXPECT_EQ(c.GetCapacity(), 23u);
    c.Add(make<T>(9));
    EXPECT_EQ(contents(c), std::vector<std::uint32_t>{9});
    c.Release();
    EXPECT_EQ(c.GetCapacity(), 0u);
    EXPECT_EQ(c.GetCount(), 0u);
    c.Release();
}

// ---- arrays ----

TEST_F(LayoutHeapFixture, ArrayStorageModes) {
    CArray<std::uint32_t> fresh;
    fresh.SetHeap(heap);
    fresh.Add(7);  // no buffer yet: ignored
    EXPECT_EQ(fresh.GetCount(), 0u);
    EXPECT_EQ(fresh.storage(), kStorageNone);

    std::uint32_t buffer[2] = {};
    CArray<std::uint32_t> fixed;
    fixed.SetHeap(heap);
    fixed.SetFixedBuffer(buffer, 2);
    for (std::uint32_t v : {1u, 2u, 3u}) fixed.Add(v);
    fixed.Reserve(10);
    fixed.ReserveMore(10);
    EXPECT_EQ(fixed.GetCount(), 2u);
    EXPECT_EQ(fixed.GetCapacity(), 2u);
    EXPECT_EQ(buffer[1], 2u);
    fixed.Release();  // forgets the lent buffer
    EXPECT_EQ(fixed.storage(), kStorageNone);
    EXPECT_EQ(buffer[0], 1u);

    CArray<std::uint32_t> a;
    a.SetHeap(heap);
    a.Reserve(2);
    a.Add(5);
    a.Add(6);
    EXPECT_EQ(a.PopBack(), 6u);
    EXPECT_EQ(a.PopBack(), 5u);
    a.PopBack();
    EXPECT_EQ(a.GetCount(), 0u);
    a.SetCount(0x100000002ull);
    EXPECT_EQ(a.GetCount(), 2u);
    a.SetCount(0);
}

TEST_F(LayoutHeapFixture, CompositeArraysCopyMemberByMember) {
    CArray<Composite> outer;
    outer.SetHeap(heap);
    outer.Reserve(1);
    Composite c;
    c.bytes.SetHeap(heap);
    c.bytes.Reserve(4);
    c.bytes.Add(0xAB);
    c.flag = 3;
    for (int i = 0; i < 12; ++i) outer.Add(c);  // grows past the first buffer
    c.bytes.Add(0xCD);
    ASSERT_EQ(outer.GetCount(), 12u);
    for (std::uint32_t i = 0; i < 12; ++i) {
        ASSERT_EQ(outer[i].bytes.GetCount(), 1u);
        EXPECT_EQ(outer[i].bytes[0], 0xAB);
        EXPECT_NE(outer[i].bytes.data(), c.bytes.data());
    }
    CArray<Composite> copy(outer);
    EXPECT_EQ(copy.GetCount(), 12u);
    EXPECT_NE(copy[0].bytes.data(), outer[0].bytes.data());
    CArray<Composite> assigned;
    assigned.SetHeap(heap);
    EXPECT_TRUE(assigned.Assign(outer));
    EXPECT_EQ(assigned[11].flag, 3u);
    Composite last = outer.PopBack();
    EXPECT_EQ(last.bytes[0], 0xAB);
    EXPECT_EQ(outer.GetCount(), 11u);
}

// ---- stacks and queues ----

TEST_F(LayoutHeapFixture, StackAndQueueEnds) {
    CQueue<std::uint32_t> q;
    q.SetHeap(heap);
    for (std::uint32_t v : {1u, 2u, 3u}) ASSERT_NE(q.Push(v), nullptr);
    EXPECT_EQ(q.GetCapacity(), 10u);
    std::uint32_t out = 0;
    EXPECT_EQ(q.Take(out), 1u);
    EXPECT_EQ(*q.Peek(), 2u);
    EXPECT_EQ(q.PopBack(out), 3u);
    EXPECT_EQ(q.GetCount(), 1u);

    CStack<std::uint32_t> s;
    s.SetHeap(heap);
    s.Push(1);
    s.Push(2);
    EXPECT_EQ(*s.Peek(), 2u);
    EXPECT_EQ(s.Take(out), 2u);
    EXPECT_EQ(s.PopBack(out), 1u);
    out = 77;
    EXPECT_EQ(s.Take(out), 77u);  // empty: count stays 0
    EXPECT_EQ(s.GetCount(), 0u);
    EXPECT_EQ(s.Peek(), nullptr);
    s.Push(4);
    DropLast(&s);
    EXPECT_TRUE(s.IsEmpty());
}

TEST_F(LayoutHeapFixture, PushWithoutAnyRoomStoresNothing) {
    SetFallbackHeap(nullptr);
    CHeap* tiny = CHeap::CreateWithBuffer(&owner, 64);
    ASSERT_NE(tiny, nullptr);
    CStack<Rec32> s;
    s.SetHeap(tiny);
    EXPECT_EQ(s.Push(Rec32{}), nullptr);
    EXPECT_EQ(s.GetCount(), 0u);
    EXPECT_EQ(s.GetCapacity(), 0u);
    s.Release();
    tiny->Release();
}

// ---- pooled lists ----

TEST_F(LayoutHeapFixture, PooledListBlocksAndPositions) {
    CPooledList<std::uint64_t> list;
    list.SetHeap(heap);
    list.SetDefault(99);
    list.Reserve(5);
    EXPECT_EQ(list.flags(), std::uint32_t(CPooledList<std::uint64_t>::kBlockFromHeap |
                                          CPooledList<std::uint64_t>::kGrowable));
    for (std::uint64_t v = 1; v <= 6; ++v) list.Add(v);
    EXPECT_EQ(list.GetCapacity(), 15u);
    EXPECT_EQ(list.FreeCount(), 9u);
    EXPECT_EQ(list.At(6), 99u);  // beyond the count: the default element
    EXPECT_EQ(list.RemoveAt(6), 6u);
    EXPECT_EQ(list.RemoveAt(0), 0xFFFFu);
    list.Insert(0, 10);
    list.Insert(7, 20);
    std::vector<std::uint64_t> seen;
    for (std::uint32_t i = 0; i < list.GetCount(); ++i) seen.push_back(list.At(i));
    EXPECT_EQ(seen, (std::vector<std::uint64_t>{10, 2, 3, 4, 5, 6, 20}));
    list.Move(6, 1);
    EXPECT_EQ(list.At(1), 20u);
    EXPECT_EQ(list.PopBack(), 6u);
    list.Reserve(3);  // lowers the recorded capacity only
    EXPECT_EQ(list.GetCapacity(), 3u);
    list.Clear();
    EXPECT_EQ(list.FreeCount(), 15u);
    list.Release();
    EXPECT_EQ(list.flags(), 0u);
}

// Every removal goes through one unlink: after swaps of neighbours and of
// distant nodes, moves and removals, the list reads the same forwards as
// its positions say, and clearing returns every node for reuse.
TEST_F(LayoutHeapFixture, PooledListUnlinksKeepTheChainWhole) {
    CPooledList<std::uint32_t> list;
    list.SetHeap(heap);
    list.Reserve(8);
    for (std::uint32_t v = 0; v < 8; ++v) list.Add(v);
    list.Swap(0, 1);  // neighbours
    list.Swap(2, 6);  // distant
    list.Swap(7, 6);  // neighbours, given the other way round
    list.Move(0, 5);
    list.RemoveAt(3);
    EXPECT_EQ(list.PopBack(), 2u);
    std::vector<std::uint32_t> seen;
    for (std::uint32_t i = 0; i < list.GetCount(); ++i) seen.push_back(list.At(i));
    EXPECT_EQ(seen, (std::vector<std::uint32_t>{0, 6, 3, 5, 1, 7}));
    for (int round = 0; round < 3; ++round) {
        list.Clear();
        EXPECT_EQ(list.GetCount(), 0u);
        EXPECT_EQ(list.FreeCount(), 8u);
        for (std::uint32_t v = 0; v < 8; ++v) list.Add(v * 10 + std::uint32_t(round));
        for (std::uint32_t i = 0; i < 8; ++i) EXPECT_EQ(list.At(i), i * 10 + std::uint32_t(round));
        EXPECT_EQ(list.FreeCount(), 0u);
    }
    list.Release();
}

// Emptying a list right after a walk over it, in one function: an optimiser
// that kept the sentinel's link across an unlink freed the same node over and
// over (or never ended). The walk calls out of line, as the line builder's
// record release does.
std::vector<std::uint32_t*> gPooledWalkSeen;
__attribute__((noinline)) void pooledWalkSink(std::uint32_t* p) { gPooledWalkSeen.push_back(p); }

__attribute__((noinline)) std::uint32_t pooledWalkThenClear(CPooledList<std::uint32_t*>& list) {
    for (std::uint32_t i = 0; i < list.GetCount(); ++i) pooledWalkSink(list.At(i));
    list.Clear();
    return list.FreeCount();
}
__attribute__((noinline)) std::uint32_t pooledWalkThenPopAll(CPooledList<std::uint32_t*>& list) {
    for (std::uint32_t i = 0; i < list.GetCount(); ++i) pooledWalkSink(list.At(i));
    std::uint32_t popped = 0;
    while (!list.IsEmpty() && popped < 100) {
        list.PopBack();
        ++popped;
    }
    return popped;
}
__attribute__((noinline)) std::uint32_t pooledWalkThenRemoveFront(CPooledList<std::uint32_t*>& list) {
    for (std::uint32_t i = 0; i < list.GetCount(); ++i) pooledWalkSink(list.At(i));
    std::uint32_t removed = 0;
    while (list.RemoveAt(0) == 0xFFFFu && removed < 100) ++removed;
    return removed;
}

TEST_F(LayoutHeapFixture, PooledListEmptiedRightAfterAWalk) {
    std::uint32_t values[4] = {};
    CPooledList<std::uint32_t*> list;
    list.SetHeap(heap);
    list.Reserve(4);
    using Empty = std::uint32_t (*)(CPooledList<std::uint32_t*>&);
    const Empty ways[] = {&pooledWalkThenClear, &pooledWalkThenPopAll, &pooledWalkThenRemoveFront};
    const std::uint32_t expected[] = {4, 4, 4};
    for (int w = 0; w < 3; ++w) {
        SCOPED_TRACE(w);
        for (std::uint32_t& v : values) list.Add(&v);
        gPooledWalkSeen.clear();
        EXPECT_EQ(ways[w](list), expected[w]);
        EXPECT_EQ(gPooledWalkSeen.size(), 4u);
        EXPECT_EQ(list.GetCount(), 0u);
        EXPECT_EQ(list.FreeCount(), 4u);
        // The emptied list takes elements again in order.
        list.Add(&values[2]);
        list.Add(&values[0]);
        EXPECT_EQ(list.At(0), &values[2]);
        EXPECT_EQ(list.At(1), &values[0]);
        list.Clear();
    }
    list.Release();
}

// ---- heaps and handles ----

TEST_F(LayoutHeapFixture, HandleFallsBackAndMovesBack) {
    CHeap* small = CHeap::CreateWithBuffer(&owner, 512);
    ASSERT_NE(small, nullptr);
    CMemoryHandle handle;
    handle.SetHeap(small);
    auto* block = static_cast<std::uint8_t*>(handle.Reallocate(nullptr, 64));
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(handle.current(), small);
    for (int i = 0; i < 64; ++i) EXPECT_EQ(block[i], 0);
    std::memset(block, 0x5A, 64);
    // Too big for the preferred heap: the block moves to the fallback heap.
    block = static_cast<std::uint8_t*>(handle.Reallocate(block, 4096));
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(handle.current(), fallback);
    EXPECT_EQ(block[63], 0x5A);
    // Room again in the preferred heap: the block moves back, contents kept.
    block = static_cast<std::uint8_t*>(handle.Reallocate(block, 128));
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(handle.current(), small);
    EXPECT_EQ(block[0], 0x5A);
    EXPECT_EQ(block[63], 0x5A);

    // Without a fallback heap a failing growth keeps the old block.
    SetFallbackHeap(nullptr);
    EXPECT_EQ(handle.Reallocate(block, 4096), nullptr);
    EXPECT_EQ(handle.current(), small);
    EXPECT_EQ(block[10], 0x5A);
    handle.Free(block);
    handle.Release();
    small->Release();
}

TEST_F(LayoutHeapFixture, HeapCreationSizes) {
    // Sizes are rounded up to 16: 1 and 16 reserve the same, 17 one more step.
    std::uint64_t requested[3];
    const std::uint64_t sizes[3] = {1, 16, 17};
    for (int i = 0; i < 3; ++i) {
        CHeap* h = CHeap::CreateWithBuffer(&owner, sizes[i]);
        ASSERT_NE(h, nullptr);
        requested[i] = owner.lastSize;
        h->Release();
    }
    EXPECT_EQ(requested[0], requested[1]);
    EXPECT_EQ(requested[2], requested[1] + 16);
    EXPECT_EQ(CHeap::CreateWithBuffer(&owner, ~std::uint64_t(0) - 8), nullptr);
    owner.refuse = true;
    EXPECT_EQ(CHeap::Create(&owner, nullptr), nullptr);
    EXPECT_EQ(CHeap::CreateWithBuffer(&owner, 16), nullptr);
    owner.refuse = false;
    // Handles share the preferred heap by reference.
    CHeap* h = CHeap::Create(&owner, heap->allocator());
    {
        CMemoryHandle a;
        a.SetHeap(h);
        CMemoryHandle b(a);
        EXPECT_EQ(h->GetRefCount(), 3);
    }
    EXPECT_EQ(h->GetRefCount(), 1);
    h->Release();
}

}  // namespace
