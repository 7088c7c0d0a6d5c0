#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "engine/collision/CBvhResource.h"
#include "engine/core/CSystem.h"
#include "engine/core/IMemoryAllocator.h"
#include "engine/core/MemoryProfile.h"
#include "engine/fs/SystemFsFixture.h"
#include "engine/navigation/CNaviMesh.h"
#include "framework/core/QVHeapMgr.h"
#include "framework/core/QVMemorySetup.h"
#include "framework/pathfind/QVPathFinder.h"
#include "framework/pathfind/QVPathFinderUtils.h"
#include "platform/DebugOutput.h"
#include "support/NaviMeshWriter.h"

namespace {

class PathFinderUtilsMallocAllocator : public vexa::IMemoryAllocator {
public:
    int live = 0;
    void* Alloc(std::uint64_t size, const vexa::AllocInfo* info) override { return Align(size, 16, info); }
    void* Align(std::uint64_t size, std::uint64_t, const vexa::AllocInfo*) override {
        ++live;
        return std::aligned_alloc(16, (size + 15) & ~15ull);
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

vexa::CNaviMeshHandle* makeMesh(const std::vector<std::uint8_t>& file, vexa::IMemoryAllocator& alloc) {
    void* block = alloc.Align(file.size(), 16, nullptr);
    std::memcpy(block, file.data(), file.size());
    vexa::CNaviMeshHandle* h = vexa::CNaviMesh::Create(block, file.size(), nullptr, &alloc);
    if (!h) alloc.Free(block);
    return h;
}

// Layer 0: a walled room (record 0: group 1, depth 1, height 3) of two
// squares, next to an open square (record 2, not walled) on its right, and a
// walled square of group 2 (record 1, flipped) above it whose far side faces
// the open square's neighbour of group 3 (record 3).
// Layer 1: one walled square of group 3 at height 10.
navitest::MeshDesc walledMesh() {
    navitest::MeshDesc desc;
    navitest::Layer ground;
    ground.vertices = {{10, 10}, {20, 10}, {30, 10}, {40, 10}, {40, 20}, {30, 20},
                       {20, 20}, {10, 20}, {10, 30}, {20, 30}, {30, 30}};
    ground.polygons = {
        {{0, 1, 6, 7}, 0, 2.0f},   // 0: room
        {{1, 2, 5, 6}, 0, 2.0f},   // 1: room
        {{2, 3, 4, 5}, 2, 2.0f},   // 2: open
        {{7, 6, 9, 8}, 1, 2.0f},   // 3: group 2, flipped
        {{6, 5, 10, 9}, 3, 2.0f},  // 4: group 3
    };
    navitest::Layer upper;
    upper.vertices = {{50, 50}, {60, 50}, {60, 60}, {50, 60}};
    upper.polygons = {{{0, 1, 2, 3}, 3, 10.0f}};
    desc.layers = {ground, upper};
    desc.attributes = {navitest::wallAttribute(1, 3, 1, 1, 0), navitest::wallAttribute(0.5f, 4, 2, 1, 1),
                       navitest::wallAttribute(0, 0, 1, 0, 0), navitest::wallAttribute(2, 5, 3, 1, 0)};
    return desc;
}

int triangles(const vexa::CBvhResource* tree) {
    return tree ? static_cast<int>(tree->GetHeader()->triangleCount) : 0;
}

TEST(CreateWall, CollectsWallSidesPerKindWithHeightsAndWinding) {
    PathFinderUtilsMallocAllocator alloc;
    vexa::CNaviMeshHandle* mesh = makeMesh(navitest::writeNaviMesh(walledMesh()), alloc);
    ASSERT_NE(mesh, nullptr);
    vexa::CBvhResource* walls[4] = {};
    pfu::CreateWall(walls, mesh, &alloc, nullptr);
    // Group 0 never gets a wall here.
    EXPECT_EQ(walls[0], nullptr);
    // Room (group 1): polygon 0 has 2 open sides (bottom, left), polygon 1
    // the bottom side and the side toward the open square; its top sides
    // face walled regions of other groups and stay open.
    EXPECT_EQ(triangles(walls[1]), 2 * 4);
    // Group 2: bottom side toward the room is not a wall (walled neighbour),
    // the side toward group 3 is; plus left and top borders.
    EXPECT_EQ(triangles(walls[2]), 2 * 3);
    // Group 3: borders only (top, right); the side toward group 2 is no wall.
    EXPECT_EQ(triangles(walls[3]), 2 * 2);
    ASSERT_NE(walls[2], nullptr);

    // The group-2 quad heights: ground 2, height 4, depth 0.5.
    const vexa::CBvhResource* g2 = walls[2];
    const float* pos = g2->GetPositions();
    float minY = 1e9f, maxY = -1e9f;
    for (std::uint32_t i = 0; i < g2->GetHeader()->positionCount; ++i) {
        minY = std::min(minY, pos[4 * i + 1]);
        maxY = std::max(maxY, pos[4 * i + 1]);
    }
    EXPECT_FLOAT_EQ(minY, 1.5f);
    EXPECT_FLOAT_EQ(maxY, 6.0f);

    for (vexa::CBvhResource* w : walls)
        if (w) w->Release();

    // Layer 1 takes its heights from its own polygons.
    vexa::CBvhResource* upper[4] = {};
    const pfu::CreateWallParam param{nullptr, 1};
    pfu::CreateWall(upper, mesh, &alloc, &param);
    EXPECT_EQ(upper[0], nullptr);
    EXPECT_EQ(upper[1], nullptr);
    EXPECT_EQ(upper[2], nullptr);
    ASSERT_EQ(triangles(upper[3]), 2 * 4 * 1);
    const float* p3 = upper[3]->GetPositions();
    float top = -1e9f;
    for (std::uint32_t i = 0; i < upper[3]->GetHeader()->positionCount; ++i)
        top = std::max(top, p3[4 * i + 1]);
    EXPECT_FLOAT_EQ(top, 15.0f);
    upper[3]->Release();

    vexa::CNaviMeshHandle::Release(mesh);
    EXPECT_EQ(alloc.live, 0);
}

TEST(CreateWall, FlipReversesTheWinding) {
    for (int flip : {0, 1}) {
        PathFinderUtilsMallocAllocator alloc;
        navitest::MeshDesc desc;
        navitest::Layer l;
        l.vertices = {{10, 10}, {20, 10}, {20, 20}};
        l.polygons = {{{0, 1, 2}, 0, 0.0f}};
        desc.layers = {l};
        desc.attributes = {navitest::wallAttribute(1, 1, 1, 1, flip)};
        vexa::CNaviMeshHandle* mesh = makeMesh(navitest::writeNaviMesh(desc), alloc);
        ASSERT_NE(mesh, nullptr);
        vexa::CBvhResource* walls[4] = {};
        pfu::CreateWall(walls, mesh, &alloc, nullptr);
        ASSERT_NE(walls[1], nullptr);
        // Every triangle's normal points into the polygon without flip
        // (toward -z for the bottom side) and out of it with flip.
        const float* pos = walls[1]->GetPositions();
        const std::uint16_t* idx = walls[1]->GetIndices();
        int inward = 0, outward = 0;
        for (std::uint32_t t = 0; t < walls[1]->GetHeader()->triangleCount; ++t) {
            const float* a = pos + 4 * idx[3 * t];
            const float* b = pos + 4 * idx[3 * t + 1];
            const float* c = pos + 4 * idx[3 * t + 2];
            const float u[3] = {b[0] - a[0], b[1] - a[1], b[2] - a[2]};
            const float v[3] = {c[0] - a[0], c[1] - a[1], c[2] - a[2]};
            const float n[3] = {u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2],
                                u[0] * v[1] - u[1] * v[0]};
            // Centroid of the triangle and of the polygon in (x, z).
            const float cx = (a[0] + b[0] + c[0]) / 3 - 50.0f / 3, cz = (a[2] + b[2] + c[2]) / 3 - 40.0f / 3;
            (n[0] * cx + n[2] * cz < 0 ? inward : outward)++;
        }
        EXPECT_EQ(inward + outward, 6);
        EXPECT_EQ(flip ? outward : inward, 6) << flip;
        walls[1]->Release();
        vexa::CNaviMeshHandle::Release(mesh);
        EXPECT_EQ(alloc.live, 0);
    }
}

TEST(CreateWall, CoincidentEndsReportAndStopTheLayer) {
    PathFinderUtilsMallocAllocator alloc;
    navitest::MeshDesc desc;
    navitest::Layer l;
    // Polygon 0 (group 1) is sound; polygon 1 (group 2) repeats a corner;
    // polygon 2 (group 3) is sound.
    l.vertices = {{10, 10}, {20, 10}, {20, 20}, {60, 60}, {70, 60}, {70, 70}, {80, 80}, {90, 80}, {90, 90}};
    l.polygons = {{{0, 1, 2}, 0, 0.0f}, {{3, 4, 4, 5}, 1, 0.0f}, {{6, 7, 8}, 2, 0.0f}};
    desc.layers = {l};
    desc.attributes = {navitest::wallAttribute(1, 1, 1, 1, 0), navitest::wallAttribute(1, 1, 2, 1, 0),
                       navitest::wallAttribute(1, 1, 3, 1, 0)};
    vexa::CNaviMeshHandle* mesh = makeMesh(navitest::writeNaviMesh(desc), alloc);
    ASSERT_NE(mesh, nullptr);
    vexa::CBvhResource* walls[4] = {};
    platform::DebugCapture capture;
    pfu::CreateWall(walls, mesh, &alloc, nullptr);
    const std::string out = capture.text();
    EXPECT_NE(out.find("SUPER ASSERTION -> \n"), std::string::npos) << out;
    EXPECT_NE(out.find("framework/QVPathFinderUtils(208): in pfu::CreateWall()\n"), std::string::npos) << out;
    EXPECT_NE(out.find("NaviMesh error:x=70.00, z=60.00\n"), std::string::npos) << out;
    EXPECT_NE(walls[1], nullptr);  // built before the faulty group
    EXPECT_EQ(walls[2], nullptr);
    EXPECT_EQ(walls[3], nullptr);  // a sound group after it is not built either
    walls[1]->Release();
    vexa::CNaviMeshHandle::Release(mesh);
    EXPECT_EQ(alloc.live, 0);
}

// The engine system with "ROOT:" on a temporary folder and the framework
// heaps over the small profile.
class NaviMeshLoad : public ::testing::Test {
protected:
    static void SetUpTestSuite() { vexa::SetMemoryProfile(vexa::GetSmallMemoryProfile()); }
    void SetUp() override {
        ASSERT_NE(sys_.fs(), nullptr);
        brisal::registerMemoryAllocatorCallBack();
        manager_ = brisal::createHeapManager();
        ASSERT_NE(manager_, nullptr);
        ASSERT_TRUE(brisal::createCustomMemoryAllocator(*manager_));
        brisal::setContainerAllocator(*manager_);
    }
    void TearDown() override {
        if (!manager_) return;
        brisal::destroyCustomMemoryAllocator(*manager_);
        brisal::destroyHeapManager(manager_);
        vexa::SetMemoryAllocatorCallBack(nullptr, false);
    }
    void writeFile(const char* name, const std::vector<std::uint8_t>& bytes) {
        sys_.tmp.write(name, std::string(bytes.begin(), bytes.end()));
    }
    std::uint64_t heap0Used() { return manager_->getAllocator(brisal::kHeapEngineObjects)->GetUsedSize(); }

    fstest::SystemFs sys_;
    brisal::QVHeapMgr* manager_ = nullptr;
};

float hook(const vexa::S_NAVI_STEP_INFO*, void*) { return 0.0f; }

TEST_F(NaviMeshLoad, LoadsTheMeshAndTheWallsOfEveryLayer) {
    writeFile("Field/m01/m01.g1pf", navitest::writeNaviMesh(walledMesh()));
    const std::uint64_t before = heap0Used();
    {
        brisal::QVPathFinder holder;
        ASSERT_TRUE(holder.load("ROOT:/Field/m01/m01.g1pf", &hook));
        ASSERT_NE(holder.naviMesh, nullptr);
        EXPECT_EQ(holder.naviMesh->GetMesh()->GetStepHook(), &hook);
        EXPECT_EQ(holder.naviMesh->GetData()->GetLayerCount(), 2);
        EXPECT_GT(heap0Used(), before);  // mesh and trees live in heap 0
        EXPECT_EQ(holder.getWall(0, 0), nullptr);
        EXPECT_EQ(triangles(holder.getWall(0, 1)), 8);
        EXPECT_EQ(triangles(holder.getWall(0, 2)), 6);
        EXPECT_EQ(triangles(holder.getWall(0, 3)), 4);
        EXPECT_EQ(holder.getWall(1, 1), nullptr);
        EXPECT_EQ(triangles(holder.getWall(1, 3)), 8);
        EXPECT_EQ(holder.getWall(2, 3), nullptr);

        // Loading again replaces everything held before.
        ASSERT_TRUE(holder.load("ROOT:/Field/m01/m01.g1pf", &hook));
        holder.clear();
        EXPECT_EQ(holder.naviMesh, nullptr);
        EXPECT_EQ(heap0Used(), before);
    }
}

TEST_F(NaviMeshLoad, MissingFilePrintsThePathAndFails) {
    brisal::QVPathFinder holder;
    platform::DebugCapture capture;
    EXPECT_FALSE(holder.load("ROOT:/Field/none/none.g1pf", &hook));
    const std::string lines =
        "------------------------------\nopen error path\nROOT:/Field/none/none.g1pf\n"
        "------------------------------\n";
    const std::string out = capture.text();
    ASSERT_GE(out.size(), lines.size()) << out;
    EXPECT_EQ(out.substr(out.size() - lines.size()), lines);
    EXPECT_EQ(holder.naviMesh, nullptr);
}

TEST_F(NaviMeshLoad, TruncatedOrForgedFilesAreRefused) {
    navitest::MeshLayout at{};
    const std::vector<std::uint8_t> good = navitest::writeNaviMesh(walledMesh(), &at);
    const std::uint64_t before = heap0Used();
    std::vector<std::vector<std::uint8_t>> bad;
    bad.emplace_back(good.begin(), good.begin() + 40);  // inside the header
    bad.emplace_back(good.begin(), good.end() - 8);     // short body
    bad.push_back(good);
    navitest::putU32(bad.back(), 40, 30000);  // polygons beyond the data
    bad.push_back(good);
    navitest::putU32(bad.back(), 12, 0x7FFFFFF0u);  // total size beyond the heap
    bad.push_back(good);
    navitest::putU32(bad.back(), at.indices + 8, 1000);  // corner past the vertices
    for (std::size_t i = 0; i < bad.size(); ++i) {
        SCOPED_TRACE(i);
        writeFile("Field/bad/bad.g1pf", bad[i]);
        brisal::QVPathFinder holder;
        platform::DebugCapture capture;
        EXPECT_FALSE(holder.load("ROOT:/Field/bad/bad.g1pf", &hook));
        EXPECT_NE(capture.text().find("navigation mesh rejected"), std::string::npos) << capture.text();
        EXPECT_EQ(holder.naviMesh, nullptr);
        for (int l = 0; l < brisal::QVPathFinder::kMaxLayers; ++l)
            for (int k = 0; k < brisal::QVPathFinder::kWallKinds; ++k) EXPECT_EQ(holder.getWall(l, k), nullptr);
        EXPECT_EQ(heap0Used(), before);
    }
}

}  // namespace
