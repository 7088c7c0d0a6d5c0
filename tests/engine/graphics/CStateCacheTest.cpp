#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>

#include "engine/graphics/CStateCache.h"
#include "engine/graphics/RenderStateKeys.h"
#include "platform/GraphicsDevice.h"
#include "platform/GraphicsDeviceObjects.h"

namespace {

using namespace platform;
using vexa::CStateCache;

class StateCacheTest : public ::testing::Test {
protected:
    void SetUp() override {
        resetGpuControls();
        baseline_ = liveGpuObjects();
        device_ = createGpuDevice();
    }
    void TearDown() override {
        device_->release();
        resetGpuControls();
        EXPECT_EQ(liveGpuObjects(), baseline_) << "objects leaked";
    }
    // Any GPU object stands in for a state object here; the cache only
    // keeps and releases them.
    std::function<GpuObject*()> maker() {
        return [this] {
            ++made_;
            GpuQuery* q = nullptr;
            device_->createQuery(GpuQueryKind::Event, &q);
            return static_cast<GpuObject*>(q);
        };
    }
    GpuDevice* device_ = nullptr;
    size_t baseline_ = 0;
    int made_ = 0;
};

TEST_F(StateCacheTest, KeysInAnyOrderStayFindableInABalancedTree) {
    for (const uint32_t seed : {1u, 7u, 42u}) {
        CStateCache cache(400, false);
        std::mt19937_64 rng(seed);
        std::map<uint64_t, GpuObject*> inserted;
        while (inserted.size() < 400) {
            const uint64_t key = rng() % 5000;
            GpuObject* o = cache.findOrCreate(key, nullptr, maker());
            ASSERT_NE(o, nullptr);
            auto [it, fresh] = inserted.emplace(key, o);
            EXPECT_EQ(it->second, o) << "key " << key << " gave another object";
            ASSERT_TRUE(cache.isWellFormed()) << "seed " << seed << " after " << inserted.size();
        }
        EXPECT_EQ(cache.entryCount(), 400u);
        for (const auto& [key, o] : inserted) EXPECT_EQ(cache.find(key, nullptr), o);
        EXPECT_EQ(cache.find(5001, nullptr), nullptr);
    }
    // Ascending and descending runs split at the edges of the tree.
    for (const bool ascending : {true, false}) {
        CStateCache cache(300, false);
        for (uint64_t i = 0; i < 300; ++i) cache.findOrCreate(ascending ? i : 1000 - i, nullptr, maker());
        EXPECT_TRUE(cache.isWellFormed());
        EXPECT_EQ(cache.entryCount(), 300u);
    }
}

TEST_F(StateCacheTest, AFullCacheIsEmptiedBeforeTheNextNewKey) {
    const size_t before = liveGpuObjects();
    CStateCache cache(100, false);
    for (uint64_t k = 0; k < 100; ++k) cache.findOrCreate(k * 3, nullptr, maker());
    EXPECT_EQ(cache.entryCount(), 100u);
    EXPECT_EQ(liveGpuObjects(), before + 100);
    // A known key while full is a plain hit.
    cache.findOrCreate(30, nullptr, maker());
    EXPECT_EQ(made_, 100);
    cache.findOrCreate(1, nullptr, maker());
    EXPECT_EQ(cache.entryCount(), 1u);
    EXPECT_EQ(liveGpuObjects(), before + 1) << "flushed objects must be released";
    EXPECT_EQ(cache.find(30, nullptr), nullptr);
    EXPECT_EQ(cache.freeNodeCount(), cache.nodeCount() - 1) << "nodes go back to the free list";
}

TEST_F(StateCacheTest, FailedCreationStoresNothing) {
    CStateCache cache(10, false);
    EXPECT_EQ(cache.findOrCreate(5, nullptr, [] { return static_cast<GpuObject*>(nullptr); }), nullptr);
    EXPECT_EQ(cache.entryCount(), 0u);
    EXPECT_NE(cache.findOrCreate(5, nullptr, maker()), nullptr);
}

TEST_F(StateCacheTest, BlendKeysCompareTargetWordsOnlyWhenTargetsDiffer) {
    CStateCache cache(100, true);
    const uint32_t a[7] = {1, 2, 3, 4, 5, 6, 7};
    const uint32_t b[7] = {1, 2, 3, 4, 5, 6, 8};
    const uint64_t same = 0xFFFFFFFFull;
    const uint64_t differ = same | uint64_t(vexa::kBlendTargetsDiffer) << 32;
    GpuObject* s1 = cache.findOrCreate(same, a, maker());
    EXPECT_EQ(cache.findOrCreate(same, b, maker()), s1);
    GpuObject* d1 = cache.findOrCreate(differ, a, maker());
    GpuObject* d2 = cache.findOrCreate(differ, b, maker());
    EXPECT_NE(d1, d2);
    // The cache keeps its own copy of the words.
    uint32_t probe[7] = {1, 2, 3, 4, 5, 6, 7};
    EXPECT_EQ(cache.find(differ, probe), d1);
    probe[6] = 8;
    EXPECT_EQ(cache.find(differ, probe), d2);
    EXPECT_TRUE(cache.isWellFormed());
}

}  // namespace
