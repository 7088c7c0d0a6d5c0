#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/collision/CBvhResource.h"
#include "engine/core/IMemoryAllocator.h"
#include "engine/fs/CFileStreams.h"
#include "engine/navigation/CNaviMesh.h"
#include "framework/pathfind/BvhBuilder.h"
#include "framework/pathfind/QVPathFinder.h"
#include "support/NaviMeshWriter.h"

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
    return pfu::CreateBvh(&alloc, positions, 4, indices, 6, 8, 1);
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

void releaseHandle(vexa::CNaviMeshHandle* mesh) { vexa::CNaviMeshHandle::Release(mesh); }

TEST(QVPathFinder, QueriesAnswerFromTheMeshOrTheirDefaults) {
    MallocAllocator alloc;
    brisal::QVPathFinder finder;
    const float onGround[3] = {15, 10, 15}, high[3] = {15, 8, 15}, low[3] = {15, 1, 15}, off[3] = {90, 0, 90};
    // Without a mesh.
    EXPECT_EQ(finder.getHeight(onGround, 0), -1.0f);
    EXPECT_EQ(finder.getAttributeRecord(0), nullptr);
    EXPECT_EQ(finder.getAttributeIndexAt(onGround, 0), -1);
    EXPECT_EQ(finder.findLayerNearest(onGround), -1);
    EXPECT_EQ(finder.findLayerBelow(onGround), -1);
    EXPECT_FALSE(finder.isOnMesh(onGround, 0));
    finder.updateRequests(0.01f);

    // Ground at height 2 with attribute 0, a floor at height 7 above its
    // first square.
    navitest::MeshDesc desc;
    navitest::Layer ground;
    ground.vertices = {{10, 10}, {20, 10}, {30, 10}, {30, 20}, {20, 20}, {10, 20}};
    ground.polygons = {{{0, 1, 4, 5}, 0, 2.0f}, {{1, 2, 3, 4}, -1, 2.0f}};
    navitest::Layer upper;
    upper.vertices = {{10, 10}, {20, 10}, {20, 20}, {10, 20}};
    upper.polygons = {{{0, 1, 2, 3}, -1, 7.0f}};
    desc.layers = {ground, upper};
    desc.attributes = {navitest::wallAttribute(1, 2, 3, 1, 0)};
    const std::vector<std::uint8_t> file = navitest::writeNaviMesh(desc);
    vexa::CMemoryInputStream stream;
    stream.Open(file.data(), 0, file.size());
    finder.naviMesh = vexa::CNaviMeshHandle::Load(&stream, nullptr, &alloc);
    ASSERT_NE(finder.naviMesh, nullptr);
    finder.releaseNaviMesh = &releaseHandle;

    EXPECT_EQ(finder.getHeight(onGround, 0), 2.0f);
    EXPECT_EQ(finder.getHeight(onGround, 1), 7.0f);
    EXPECT_EQ(finder.getHeight(off, 0), -1.0f);
    EXPECT_EQ(finder.getHeight(onGround, 2), -1.0f);
    ASSERT_NE(finder.getAttributeRecord(0), nullptr);
    EXPECT_EQ(finder.getAttributeRecord(0)[2], 3u);
    EXPECT_EQ(finder.getAttributeRecord(1), nullptr);
    EXPECT_EQ(finder.getAttributeIndexAt(onGround, 0), 0);
    const float second[3] = {25, 0, 15};
    EXPECT_EQ(finder.getAttributeIndexAt(second, 0), -1);
    EXPECT_EQ(finder.getAttributeIndexAt(onGround, 2), -1);  // layer equal to the layer count
    EXPECT_EQ(finder.findLayerNearest(high), 1);
    EXPECT_EQ(finder.findLayerNearest(low), 0);
    EXPECT_EQ(finder.findLayerBelow(onGround), 1);
    EXPECT_EQ(finder.findLayerBelow(high), 1);
    EXPECT_EQ(finder.findLayerBelow(low), -1);
    EXPECT_TRUE(finder.isOnMesh(second, 0));
    EXPECT_FALSE(finder.isOnMesh(second, 1));
    finder.clear();
    EXPECT_EQ(alloc.live, 0);
}

}  // namespace
