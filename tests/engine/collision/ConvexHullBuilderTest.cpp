#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "engine/collision/CCollisionObject.h"
#include "engine/collision/CCollisionSystem.h"
#include "engine/collision/ConvexHullBuilder.h"
#include "engine/core/CSystem.h"
#include "engine/geometry/CConvexHull.h"
#include "engine/geometry/RayCast.h"
#include "support/TestAllocator.h"

namespace {

using namespace vexa;

TEST(RecentrePoints, MovesOnlyForACentroidBeyondTheTolerance) {
    struct Case {
        float cx, cy, cz;
        bool moved;
    };
    const Case cases[] = {
        {0.001f, 0, 0, false},
        {0.002f, 0, 0, true},
        {0, 0, -0.0011920929f, true},  // exactly -tolerance counts as beyond
        {0, 0, 0, false},
    };
    for (const Case& c : cases) {
        S_HULL_POINTS set;
        set.points = {{c.cx - 1, c.cy, c.cz, 5}, {c.cx + 1, c.cy, c.cz, 7}, {c.cx, c.cy + 2, c.cz, 9},
                      {c.cx, c.cy - 2, c.cz, 1}};
        RecentrePoints(set);
        EXPECT_NEAR(set.centre.x, c.cx, 1e-7f);
        EXPECT_FLOAT_EQ(set.centre.z, c.cz);
        EXPECT_EQ(set.centre.w, 0.0f);
        EXPECT_NEAR(set.points[0].x, c.moved ? -1.0f : c.cx - 1.0f, 1e-6f) << c.cx << " " << c.cz;
        EXPECT_EQ(set.points[0].w, c.moved ? 0.0f : 5.0f);
        EXPECT_NEAR(set.points[0].z, c.moved ? 0.0f : c.cz, 1e-7f);
    }
}

const S_SYSTEM_DESC kHullTestNoFiles{0, 0, 0, 0, 0, nullptr};

struct HullFixture : ::testing::Test {
    static constexpr std::uint64_t kEngineBytes = 8u << 20;
    void* engineBlock = nullptr;
    CSystem* engine = nullptr;
    testsupport::TestAllocator heap;

    void SetUp() override {
        engineBlock = std::malloc(kEngineBytes);
        engine = CSystem::CreateInBuffer(engineBlock, kEngineBytes, &kHullTestNoFiles);
        ASSERT_NE(engine, nullptr);
    }
    void TearDown() override {
        EXPECT_EQ(heap.live, 0);
        CResource::LockedRelease(engine);
        std::free(engineBlock);
    }
    static std::uint16_t U16(const CConvexHullResource* h, std::uint32_t at) {
        std::uint16_t v;
        std::memcpy(&v, h->Block() + at, 2);
        return v;
    }
    // A box of half size (1, 2, 3) centred on c: 8 corners, 12 triangles
    // wound outward.
    static void Box(std::vector<Vector4>& v, std::vector<std::uint16_t>& idx, const Vector4& c) {
        v.clear();
        for (int i = 0; i < 8; ++i)
            v.push_back({c.x + (i & 1 ? 1.0f : -1.0f), c.y + (i & 2 ? 2.0f : -2.0f), c.z + (i & 4 ? 3.0f : -3.0f), 0});
        const std::uint16_t quads[6][4] = {{0, 2, 3, 1}, {4, 5, 7, 6}, {0, 1, 5, 4},
                                           {2, 6, 7, 3}, {0, 4, 6, 2}, {1, 3, 7, 5}};
        idx.clear();
        for (const auto& q : quads) {
            for (std::uint16_t k : {q[0], q[1], q[2], q[0], q[2], q[3]}) idx.push_back(k);
        }
    }
};

// The lists of a cylinder hull answer support queries as a full scan does.
TEST_F(HullFixture, CylinderHullListsServeSupportQueries) {
    CConvexHullResource* hull = CConvexHullBuilder::BuildCylinder(8, 2.0f, 1.5f, &heap, true);
    ASSERT_NE(hull, nullptr);
    EXPECT_EQ(hull->GetRefCount(), 1);
    EXPECT_EQ(hull->VertexCount(), 16u);
    EXPECT_EQ(hull->FaceCount(), 28u);  // 84 indices
    EXPECT_EQ(hull->BlockSize() % 2, 0u);
    EXPECT_EQ(U16(hull, 28), (80 + 6 * 28 + 15) / 16 * 16);
    ASSERT_TRUE(hull->HasVertexOctants());
    ASSERT_TRUE(hull->HasFaceOctants());
    std::vector<Vector4> all;
    for (std::uint32_t i = 0; i < 16; ++i) {
        all.push_back(hull->Vertex(i));
        EXPECT_NEAR(std::fabs(all.back().y), 1.5f, 1e-6f);
    }
    for (int o = 0; o < 8; ++o) {
        std::uint32_t n;
        hull->VertexOctantList(o, n);
        EXPECT_GT(n, 0u) << o;
    }
    std::uint32_t seed = 1;
    for (int i = 0; i < 500; ++i) {
        auto r = [&seed] {
            seed = seed * 1664525u + 1013904223u;
            return static_cast<float>(seed >> 8) / static_cast<float>(1u << 23) - 1.0f;
        };
        const Vector4 d{r(), r(), r(), 0};
        Vector4 listed;
        hull->GetSupportVertex(listed, d, nullptr);
        const Vector4 full = all[CConvexHullBuilder::FindSupportVertex(all, d)];
        EXPECT_NEAR(listed.x * d.x + listed.y * d.y + listed.z * d.z, full.x * d.x + full.y * d.y + full.z * d.z, 0.02f)
            << i;
    }
    // The face lists answer containment as the full face scan would.
    for (float x : {0.0f, 1.9f, 2.1f})
        for (float y : {-1.4f, 0.0f, 1.6f}) {
            const bool inside = std::sqrt(x * x) < 1.84f && std::fabs(y) < 1.5f;  // 8-gon's inner radius
            if (std::fabs(x - 1.9f) > 0.01f) {
                EXPECT_EQ(hull->ContainsPoint({x, y, 0.3f, 0}), inside) << x << " " << y;
            }
        }
    hull->Release();

    // Without lists: eight empty direction lists and no face-list table.
    hull = CConvexHullBuilder::BuildCylinder(8, 2.0f, 1.5f, &heap, false);
    ASSERT_NE(hull, nullptr);
    EXPECT_FALSE(hull->HasVertexOctants());
    EXPECT_FALSE(hull->HasFaceOctants());
    for (int o = 0; o < 8; ++o) EXPECT_EQ(U16(hull, 34 + 4 * o), 0u);
    hull->Release();
}

TEST_F(HullFixture, CentreOffsetAndInputChecks) {
    std::vector<Vector4> v;
    std::vector<std::uint16_t> idx;
    Box(v, idx, {5, 0, 0, 0});
    CConvexHullResource* hull = CConvexHullBuilder::Build(&heap, v.data(), 8, idx.data(), 36, true, 3, 0);
    ASSERT_NE(hull, nullptr);
    float centre[4];
    std::memcpy(centre, hull->Block() + 64, 16);
    EXPECT_FLOAT_EQ(centre[0], 5.0f);
    EXPECT_FLOAT_EQ(hull->Vertex(1).x, 1.0f);  // recentred
    hull->Release();

    Box(v, idx, {0.001f, 0, 0, 0});
    hull = CConvexHullBuilder::Build(&heap, v.data(), 8, idx.data(), 36, false, 0, 0);
    ASSERT_NE(hull, nullptr);
    std::memcpy(centre, hull->Block() + 64, 16);
    EXPECT_NEAR(centre[0], 0.001f, 1e-7f);
    EXPECT_FLOAT_EQ(hull->Vertex(1).x, 1.001f);  // left in place
    hull->Release();

    idx[5] = 8;
    EXPECT_EQ(CConvexHullBuilder::Build(&heap, v.data(), 8, idx.data(), 36, true, 0, 0), nullptr);
    EXPECT_EQ(CConvexHullBuilder::Build(&heap, v.data(), 0, nullptr, 0, true, 0, 0), nullptr);
    std::vector<Vector4> many(5000, Vector4{1, 1, 1, 0});
    EXPECT_EQ(CConvexHullBuilder::Build(&heap, many.data(), 5000, nullptr, 0, false, 0, 0), nullptr);  // past 65535
    heap.refuse = true;
    idx[5] = 1;
    EXPECT_EQ(CConvexHullBuilder::Build(&heap, v.data(), 8, idx.data(), 36, false, 0, 0), nullptr);
}

// Faces turned along an axis enter the four octants on their side, in the
// geometric mode and, through directions on the axis, in the border mode.
TEST_F(HullFixture, AxisFacesFillTheFourOctantsOnTheirSide) {
    std::vector<Vector4> v;
    std::vector<std::uint16_t> idx;
    Box(v, idx, {0, 0, 0, 0});
    for (int mode : {2, 3}) {
        CConvexHullResource* hull = CConvexHullBuilder::Build(&heap, v.data(), 8, idx.data(), 36, true, mode, 16);
        ASSERT_NE(hull, nullptr);
        ASSERT_TRUE(hull->HasFaceOctants());
        // Triangles 6 and 7 make the +y face (quad {2, 6, 7, 3}).
        for (int o = 0; o < 8; ++o) {
            std::uint32_t n;
            const std::uint8_t* list = hull->FaceOctantList(o, n);
            bool has6 = false;
            for (std::uint32_t k = 0; k < n; ++k) {
                std::uint16_t f;
                std::memcpy(&f, list + 2 * k, 2);
                has6 = has6 || f == 6;
            }
            EXPECT_EQ(has6, (o & 2) != 0) << "mode " << mode << " octant " << o;
        }
        hull->Release();
    }
}

TEST_F(HullFixture, CylinderHullObjectsOwnTheirHull) {
    CCollisionSystem* system = CCollisionSystem::Create(&heap, 64, false);
    ASSERT_NE(system, nullptr);
    CCollisionObject* object = system->CreateCylinderHull(12, 1.0f, 2.0f, true);
    ASSERT_NE(object, nullptr);
    EXPECT_EQ(object->GetShapeType(), COLLISION_SHAPE_CONVEX);
    Vector4 point, normal;
    ASSERT_TRUE(object->DispatchShapeQuery(point, normal, CRay{{-10, 0.5f, 0, 0}, {1, 0, 0, 0}}));
    EXPECT_NEAR(point.x, -1.0f, 0.02f);
    object->Release();
    EXPECT_EQ(system->CreateCylinderHull(2, 1.0f, 2.0f, true), nullptr);
    system->Destroy();
}

}  // namespace
