#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/collision/CBvhResource.h"
#include "engine/core/IMemoryAllocator.h"
#include "framework/pathfind/BvhBuildContext.h"
#include "framework/pathfind/QVPathFinder.h"
#include "framework/pathfind/QVPathTracker.h"

namespace {

class MallocAllocator : public vexa::IMemoryAllocator {
public:
    int live = 0;
    void* Alloc(std::uint64_t size, const vexa::AllocInfo*) override {
        ++live;
        return std::aligned_alloc(16, (size + 15) & ~15ull);
    }
    void* Align(std::uint64_t size, std::uint64_t, const vexa::AllocInfo* info) override {
        return Alloc(size, info);
    }
    void* Realloc(void* block, std::uint64_t size, const vexa::AllocInfo*) override {
        if (!block) ++live;
        return std::realloc(block, size);
    }
    void Free(void* block) override {
        if (block) --live;
        std::free(block);
    }
};

vexa::CBvhResource* wallTree(vexa::IMemoryAllocator& alloc) {
    const float positions[] = {0, 0, 0, 1, 1, 0, 0, 1, 0, 1, 0, 1, 1, 1, 0, 1};
    const std::uint32_t indices[] = {0, 1, 2, 1, 3, 2};
    return CreateBvhResource(&alloc, positions, 4, indices, 6, 8, 1);
}

int g_meshReleases = 0;
void releaseMesh(vexa::CNaviMeshHandle*) { ++g_meshReleases; }

TEST(QVPathFinder, FreshHolderIsEmptyAndReleasesNothing) {
    auto* holder = new brisal::QVPathFinder;
    EXPECT_EQ(holder->naviMesh, nullptr);
    for (int l = 0; l < brisal::QVPathFinder::kMaxLayers; ++l)
        for (int k = 0; k < brisal::QVPathFinder::kWallKinds; ++k) EXPECT_EQ(holder->getWall(l, k), nullptr);
    delete holder;
}

TEST(QVPathFinder, ClearReleasesTheMeshAndEveryWallOnce) {
    MallocAllocator alloc;
    g_meshReleases = 0;
    int fakeMesh = 0;
    {
        brisal::QVPathFinder holder;
        holder.naviMesh = reinterpret_cast<vexa::CNaviMeshHandle*>(&fakeMesh);
        holder.releaseNaviMesh = &releaseMesh;
        EXPECT_TRUE(holder.setWall(0, 0, wallTree(alloc)));
        EXPECT_TRUE(holder.setWall(7, 3, wallTree(alloc)));
        vexa::CBvhResource* extra = wallTree(alloc);
        EXPECT_FALSE(holder.setWall(8, 0, extra));
        EXPECT_FALSE(holder.setWall(0, 4, extra));
        extra->Release();
        EXPECT_EQ(alloc.live, 2);

        holder.clear();
        EXPECT_EQ(alloc.live, 0);
        EXPECT_EQ(g_meshReleases, 1);
        EXPECT_EQ(holder.naviMesh, nullptr);
        EXPECT_EQ(holder.getWall(7, 3), nullptr);

        // A cleared holder takes the next map's walls.
        holder.setWall(1, 2, wallTree(alloc));
        holder.setWall(1, 2, wallTree(alloc));  // replaces, releasing the first
        EXPECT_EQ(alloc.live, 1);
    }
    EXPECT_EQ(alloc.live, 0);
    EXPECT_EQ(g_meshReleases, 1);
}

TEST(QVPathTracker, QueryOnlyWhenTheHolderHasAMesh) {
    brisal::QVPathFinder holder;
    brisal::QVPathTracker without(&holder);
    EXPECT_EQ(without.query, nullptr);
    EXPECT_EQ(without.pathFinder, &holder);
    EXPECT_EQ(without.position[0], 0.0f);
    EXPECT_EQ(without.position[1], 0.0f);
    EXPECT_EQ(without.queryWord, 0u);
    EXPECT_EQ(without.smoothPasses, 0);
    EXPECT_EQ(without.currentLayer, 0u);
    EXPECT_EQ(without.slot, 0u);
    EXPECT_EQ(without.smoothed + without.altTracking + without.snapHeight, 0);

    int fakeMesh = 0;
    holder.naviMesh = reinterpret_cast<vexa::CNaviMeshHandle*>(&fakeMesh);
    EXPECT_EQ(without.query, nullptr);  // a mesh loaded later gives no query
    brisal::QVPathTracker with(&holder);
    ASSERT_NE(with.query, nullptr);
    EXPECT_EQ(with.query->trackerBlock, &with.queryWord);
    holder.naviMesh = nullptr;
}

}  // namespace
