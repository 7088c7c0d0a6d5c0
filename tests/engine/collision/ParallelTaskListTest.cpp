#include <gtest/gtest.h>

#include <atomic>
#include <vector>

#include "engine/collision/CParallelTaskList.h"
#include "engine/collision/TestDispatchers.h"
#include "support/TestAllocator.h"

namespace {

using namespace vexa;

struct Item {
    std::uint32_t index;
    std::uint32_t square;
    std::uint32_t runs;
};

void Square(void* p) {
    auto* item = static_cast<Item*>(p);
    item->square = item->index * item->index;
    ++item->runs;
}

struct TaskListFixture : ::testing::Test {
    testsupport::TestAllocator heap;
    testsupport::TestAllocator jobs;
    CParallelTaskList list;

    void SetUp() override {
        list.SetItemSize(sizeof(Item));
        ASSERT_TRUE(list.Initialize(&heap, &jobs));
    }
    void TearDown() override {
        list.Release();
        EXPECT_EQ(heap.live, 0);
        EXPECT_EQ(jobs.live, 0);
    }
    bool Add(std::uint32_t i, std::uint64_t initial = 4, std::uint64_t growth = 3, float factor = 1.0f) {
        const Item item{i, 0, 0};
        return list.Add(S_CE_TASK_DESC{&item, Square, {0, 0}, initial, growth}, factor);
    }
    void ExpectAllRunOnce(std::uint32_t n) {
        ASSERT_EQ(list.Count(), n);
        EXPECT_EQ(list.Finished(), n);
        for (std::uint32_t i = 0; i < n; ++i) {
            const Item* item = static_cast<const Item*>(list.NextResult());
            ASSERT_NE(item, nullptr);
            EXPECT_EQ(item->index, i);
            EXPECT_EQ(item->square, i * i);
            EXPECT_EQ(item->runs, 1u);
        }
        EXPECT_EQ(list.NextResult(), nullptr);
    }
};

TEST_F(TaskListFixture, GrowsFromTheFirstRequestAndKeepsItemsInPlace) {
    ASSERT_TRUE(Add(0, 2, 5, 1.5f));  // max(2 x 1.5, 5)
    EXPECT_EQ(list.Capacity(), 5u);
    for (std::uint32_t i = 1; i < 12; ++i) ASSERT_TRUE(Add(i, 2, 5, 1.5f));
    EXPECT_EQ(list.Capacity(), 15u);
    EXPECT_EQ(list.NextResult(), nullptr);  // nothing has run
    list.RunSerial();
    list.Rewind();
    ExpectAllRunOnce(12);
    list.Rewind();
    EXPECT_NE(list.NextResult(), nullptr);  // a second pass

    // A refused growth adds nothing and keeps what is there.
    for (std::uint32_t i = 12; i < 15; ++i) ASSERT_TRUE(Add(i, 2, 5, 1.5f));
    heap.refuse = true;
    EXPECT_FALSE(Add(15, 2, 5, 1.5f));
    EXPECT_EQ(list.Count(), 15u);
    heap.refuse = false;
    const Item none{0, 0, 0};
    EXPECT_FALSE(list.Add(S_CE_TASK_DESC{&none, nullptr, {0, 0}, 4, 4}));
    list.Clear();
    EXPECT_EQ(list.Count(), 0u);
    EXPECT_EQ(list.Capacity(), 15u);
}

TEST_F(TaskListFixture, DispatcherRunsTwelveContiguousChunks) {
    for (std::uint32_t i = 0; i < 25; ++i) ASSERT_TRUE(Add(i));
    collisiontest::OrderedDispatcher dispatcher;
    ASSERT_TRUE(list.RunOnDispatcher(dispatcher));
    EXPECT_EQ(dispatcher.begun, std::vector<std::uint32_t>{12});
    EXPECT_EQ(dispatcher.chunkSizes, (std::vector<std::uint32_t>{3, 3, 3, 3, 3, 3, 3, 3, 1, 0, 0, 0}));
    list.Rewind();
    ExpectAllRunOnce(25);

    // Without job records nothing runs and the results stay closed.
    list.Clear();
    for (std::uint32_t i = 0; i < 5; ++i) ASSERT_TRUE(Add(i));
    jobs.refuse = true;
    EXPECT_FALSE(list.RunOnDispatcher(dispatcher));
    EXPECT_EQ(list.Finished(), 0u);
    EXPECT_EQ(list.NextResult(), nullptr);
}

TEST_F(TaskListFixture, ThreadedAndParallelRunsCompleteEveryItem) {
    for (std::uint32_t i = 0; i < 1000; ++i) ASSERT_TRUE(Add(i, 16, 64));
    collisiontest::ThreadDispatcher threads;
    ASSERT_TRUE(list.RunOnDispatcher(threads));
    list.Rewind();
    ExpectAllRunOnce(1000);

    list.Clear();
    EXPECT_TRUE(list.RunParallel());  // no items: nothing runs
    EXPECT_EQ(list.Finished(), 0u);
    for (std::uint32_t i = 0; i < 300; ++i) ASSERT_TRUE(Add(i));
    ASSERT_TRUE(list.RunParallel());
    list.Rewind();
    ExpectAllRunOnce(300);
}

// Items appended from several threads at once all arrive.
TEST_F(TaskListFixture, AppendsFromSeveralThreads) {
    std::vector<std::thread> threads;
    for (std::uint32_t t = 0; t < 4; ++t)
        threads.emplace_back([this, t] {
            for (std::uint32_t i = 0; i < 250; ++i) {
                const Item item{t * 250 + i, 0, 0};
                EXPECT_TRUE(list.Add(S_CE_TASK_DESC{&item, Square, {0, 0}, 8, 8}));
            }
        });
    for (std::thread& t : threads) t.join();
    list.RunSerial();
    std::vector<int> seen(1000, 0);
    while (const Item* item = static_cast<const Item*>(list.NextResult())) {
        ASSERT_LT(item->index, 1000u);
        ++seen[item->index];
        EXPECT_EQ(item->square, item->index * item->index);
    }
    EXPECT_EQ(seen, std::vector<int>(1000, 1));
}

}  // namespace
