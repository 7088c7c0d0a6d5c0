#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "engine/core/IMemoryAllocator.h"
#include "engine/fs/CFileStreams.h"
#include "engine/navigation/CNaviBlockPool.h"
#include "engine/navigation/CNaviMesh.h"
#include "engine/navigation/NaviPath.h"
#include "support/NaviMeshWriter.h"

namespace {

class CountingNaviAllocator : public vexa::IMemoryAllocator {
public:
    int live = 0;
    void* Alloc(std::uint64_t size, const vexa::AllocInfo*) override {
        ++live;
        return std::aligned_alloc(16, (size + 15) & ~std::uint64_t{15});
    }
    void* Align(std::uint64_t size, std::uint64_t, const vexa::AllocInfo* info) override { return Alloc(size, info); }
    void Free(void* block) override {
        if (block) --live;
        std::free(block);
    }
};

struct PoolBuffer {
    explicit PoolBuffer(std::size_t n) : bytes(n + 64) {}
    void* data() { return bytes.data(); }
    std::vector<std::uint8_t> bytes;
};

TEST(CNaviBlockPool, SizeClassesShareBlocksAndEmptyBlocksReturn) {
    EXPECT_EQ(vexa::CNaviBlockPool::BlocksNeeded(32, 9, 256, 32), 2u);   // 8 per block
    EXPECT_EQ(vexa::CNaviBlockPool::BlocksNeeded(128, 3, 256, 32), 2u);  // 2 per block
    EXPECT_EQ(vexa::CNaviBlockPool::BlocksNeeded(16, 16, 256, 32), 1u);  // 16 per block
    EXPECT_EQ(vexa::CNaviBlockPool::BlocksNeeded(4, 33, 256, 32), 2u);   // 32 per block at most
    EXPECT_EQ(vexa::CNaviBlockPool::BlocksNeeded(300, 1, 256, 32), 0u);
    EXPECT_EQ(vexa::CNaviBlockPool::LowestSetBit(0), -1);
    EXPECT_EQ(vexa::CNaviBlockPool::LowestSetBit(0x80000000u), 31);

    const std::uint64_t bytes = vexa::CNaviBlockPool::PoolBytes(256 + 32, 3) + 16;
    PoolBuffer buffer(bytes);
    vexa::CNaviBlockPool pool;
    ASSERT_TRUE(pool.Init(buffer.data(), bytes, 256, 32));
    ASSERT_EQ(pool.GetBlockCount(), 3u);
    // Eight 32-byte elements fill one block; the ninth takes another.
    std::vector<void*> small;
    for (int i = 0; i < 9; ++i) small.push_back(pool.Allocate(32));
    for (void* p : small) ASSERT_NE(p, nullptr);
    EXPECT_EQ(pool.GetBlocksInUse(), 2u);
    EXPECT_EQ(static_cast<std::uint8_t*>(small[1]) - static_cast<std::uint8_t*>(small[0]), 32);
    void* big = pool.Allocate(128);
    EXPECT_NE(big, nullptr);
    EXPECT_EQ(pool.GetBlocksInUse(), 3u);
    EXPECT_EQ(pool.Allocate(16), nullptr);  // no block left for a new size
    EXPECT_EQ(pool.Allocate(257), nullptr);
    EXPECT_EQ(pool.Allocate(0), nullptr);
    // Freeing the ninth element empties its block, which a new size reuses.
    pool.Free(small[8]);
    EXPECT_EQ(pool.GetBlocksInUse(), 2u);
    void* tiny = pool.Allocate(16);
    EXPECT_NE(tiny, nullptr);
    // A freed slot is handed out again; a foreign address is ignored.
    pool.Free(small[3]);
    pool.Free(small[3]);
    EXPECT_EQ(pool.Allocate(32), small[3]);
    int outside = 0;
    pool.Free(&outside);
    pool.ReleaseAll();
    EXPECT_EQ(pool.GetBlocksInUse(), 0u);
    EXPECT_FALSE(pool.Init(nullptr, bytes, 256, 32));
}

vexa::CNaviMeshHandle* loadSquare(CountingNaviAllocator& alloc, std::uint32_t maxPaths) {
    navitest::MeshDesc desc;
    navitest::Layer layer;
    layer.vertices = {{10, 10}, {20, 10}, {20, 20}, {10, 20}};
    layer.polygons = {{{0, 1, 2, 3}, -1, 1.0f}};
    desc.layers = {layer};
    static std::vector<std::uint8_t> file;
    file = navitest::writeNaviMesh(desc);
    vexa::CMemoryInputStream stream;
    stream.Open(file.data(), 0, file.size());
    vexa::S_NAVI_MESH_PARAM params{maxPaths, 0, 0, 0};
    return vexa::CNaviMesh::Load(&stream, &params, &alloc);
}

TEST(NaviPath, PathsHoldTheMeshAndReturnTheirPoints) {
    CountingNaviAllocator alloc;
    vexa::CNaviMeshHandle* handle = loadSquare(alloc, 4);
    ASSERT_NE(handle, nullptr);
    vexa::CNaviMesh* mesh = handle->GetMesh();
    vexa::S_NAVI_PATH* path = mesh->NewPath();
    ASSERT_NE(path, nullptr);
    EXPECT_EQ(mesh->GetRefCount(), 2);
    EXPECT_TRUE(mesh->AppendPoint(path, 2, 3, 0, 0, 0xFFFF));
    EXPECT_TRUE(mesh->AppendPoint(path, 4, 5, 0, 0xFFFF, 0xFFFF));
    EXPECT_TRUE(mesh->InsertPointAtHead(path, 0, 1, 0, 0, 7));
    ASSERT_EQ(path->pointCount, 3);
    std::vector<float> xs;
    for (auto* p = path->first; p; p = p->next) xs.push_back(p->x);
    EXPECT_EQ(xs, (std::vector<float>{0, 2, 4}));
    EXPECT_EQ(path->first->next->previous, path->first);
    // The path keeps the mesh alive after its handle is released.
    vexa::CNaviMeshHandle::Release(handle);
    EXPECT_GT(alloc.live, 0);
    mesh->FreePath(path);
    EXPECT_EQ(alloc.live, 0);
}

TEST(NaviPath, PoolIsPlannedForTheRequestedPaths) {
    CountingNaviAllocator alloc;
    vexa::CNaviMeshHandle* handle = loadSquare(alloc, 2);
    ASSERT_NE(handle, nullptr);
    vexa::CNaviMesh* mesh = handle->GetMesh();
    // Three records (two paths and one spare), each with a point per polygon
    // and region, fit.
    std::vector<vexa::S_NAVI_PATH*> paths;
    for (int i = 0; i < 3; ++i) {
        paths.push_back(mesh->NewPath());
        ASSERT_NE(paths.back(), nullptr);
        ASSERT_TRUE(mesh->AppendPoint(paths.back(), 1, 1, 0, 0, 0xFFFF));
        ASSERT_TRUE(mesh->AppendPoint(paths.back(), 2, 2, 0, 0, 0xFFFF));
    }
    for (auto* p : paths) mesh->FreePath(p);
    vexa::CNaviMeshHandle::Release(handle);
    EXPECT_EQ(alloc.live, 0);
}

TEST(NaviPathSpline, DegreeFollowsThePointsAndEndsAreExact) {
    CountingNaviAllocator alloc;
    vexa::CNaviMeshHandle* handle = loadSquare(alloc, 1);
    ASSERT_NE(handle, nullptr);
    vexa::CNaviMesh* mesh = handle->GetMesh();
    vexa::S_NAVI_PATH* two = mesh->NewPath();
    mesh->AppendPoint(two, 0, 0, 0, 0, 0xFFFF);
    mesh->AppendPoint(two, 10, 4, 0, 0, 0xFFFF);
    // Two points with degree 3: a degree-1 spline, the straight segment.
    vexa::CNaviPathSpline* line = vexa::CreatePathSpline(mesh, two, 100, 3);
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->GetDegree(), 1u);
    struct Sample {
        float t, x, z;
    };
    for (const Sample& s : {Sample{0, 0, 0}, Sample{0.5f, 5, 2}, Sample{1, 10, 4}, Sample{-3, 0, 0}, Sample{7, 10, 4}}) {
        float p[2];
        line->Evaluate(p, s.t);
        EXPECT_NEAR(p[0], s.x, 1e-5) << s.t;
        EXPECT_NEAR(p[1], s.z, 1e-5) << s.t;
    }
    // Sampling walks from the first point and stays at the end.
    float p[2];
    line->GetCurrentPoint(p);
    EXPECT_EQ(p[0], 0);
    for (int i = 0; i < 150; ++i) line->Advance();
    EXPECT_EQ(line->GetCurrentSample(), 100);
    line->GetCurrentPoint(p);
    EXPECT_NEAR(p[0], 10, 1e-5);
    vexa::FreePathSpline(mesh, line);

    // Five points, degree 3: starts on the first point, and a curve
    // symmetric in its points is symmetric in t.
    vexa::S_NAVI_PATH* bend = mesh->NewPath();
    for (float x : {0.f, 1.f, 2.f, 3.f, 4.f}) mesh->AppendPoint(bend, x, x == 2.f ? 3.f : 0.f, 0, 0, 0xFFFF);
    vexa::CNaviPathSpline* curve = vexa::CreatePathSpline(mesh, bend, 100, 3);
    ASSERT_NE(curve, nullptr);
    EXPECT_EQ(curve->GetDegree(), 3u);
    float a[2], b[2];
    curve->Evaluate(a, 0);
    EXPECT_NEAR(a[0], 0, 1e-5);
    curve->Evaluate(a, 0.3f);
    curve->Evaluate(b, 0.7f);
    EXPECT_NEAR(a[0] + b[0], 4, 1e-4);
    EXPECT_NEAR(a[1], b[1], 1e-4);
    curve->Evaluate(a, 0.5f);
    EXPECT_NEAR(a[0], 2, 1e-4);
    EXPECT_GT(a[1], 0.5f);
    EXPECT_LT(a[1], 3.0f);
    vexa::FreePathSpline(mesh, curve);
    // Degree 0 or 1 asked: the polyline itself.
    vexa::CNaviPathSpline* poly = vexa::CreatePathSpline(mesh, bend, 10, 0);
    ASSERT_NE(poly, nullptr);
    EXPECT_EQ(poly->GetDegree(), 1u);
    poly->Evaluate(a, 0.5f);
    EXPECT_NEAR(a[0], 2, 1e-5);
    EXPECT_NEAR(a[1], 3, 1e-5);
    vexa::FreePathSpline(mesh, poly);

    mesh->FreePath(two);
    mesh->FreePath(bend);
    vexa::CNaviMeshHandle::Release(handle);
    EXPECT_EQ(alloc.live, 0);
}

}  // namespace

namespace {

TEST(NaviPath, AskedMemorySizeBoundsThePool) {
    CountingNaviAllocator alloc;
    navitest::MeshDesc desc;
    navitest::Layer layer;
    layer.vertices = {{10, 10}, {20, 10}, {20, 20}, {10, 20}};
    layer.polygons = {{{0, 1, 2, 3}, -1, 1.0f}};
    desc.layers = {layer};
    const std::vector<std::uint8_t> file = navitest::writeNaviMesh(desc);
    struct Case {
        std::int32_t memory;
        bool loads;
    };
    for (const Case& c : {Case{static_cast<std::int32_t>(file.size()), false}, Case{0x40000, true}, Case{-1, true}}) {
        SCOPED_TRACE(c.memory);
        vexa::CMemoryInputStream stream;
        stream.Open(file.data(), 0, file.size());
        vexa::S_NAVI_MESH_PARAM params{1, 0, c.memory, 0};
        vexa::CNaviMeshHandle* handle = vexa::CNaviMesh::Load(&stream, &params, &alloc);
        EXPECT_EQ(handle != nullptr, c.loads);
        if (!handle) continue;
        // The big pool holds far more paths than planned.
        std::vector<vexa::S_NAVI_PATH*> paths;
        while (vexa::S_NAVI_PATH* p = handle->GetMesh()->NewPath()) {
            paths.push_back(p);
            if (paths.size() > 1000) break;
        }
        EXPECT_EQ(paths.size() > 1000, c.memory > 0);
        for (auto* p : paths) handle->GetMesh()->FreePath(p);
        vexa::CNaviMeshHandle::Release(handle);
    }
    EXPECT_EQ(alloc.live, 0);
}

}  // namespace
