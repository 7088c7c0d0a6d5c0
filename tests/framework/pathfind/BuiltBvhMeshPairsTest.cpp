#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <random>
#include <vector>

#include "engine/collision/CBvhResource.h"
#include "engine/geometry/CBvhMesh.h"
#include "engine/geometry/Contact.h"
#include "engine/geometry/MeshQueries.h"
#include "engine/geometry/SpherePairs.h"
#include "engine/geometry/TrianglePairs.h"
#include "engine/geometry/VectorOps.h"
#include "framework/pathfind/BvhBuilder.h"
#include "support/TestAllocator.h"

namespace {

using namespace vexa;

struct PairsAllocator : testsupport::TestAllocator {
    void* Realloc(void* block, std::uint64_t size, const AllocInfo*) override {
        if (!block) ++live;
        return std::realloc(block, size < 16 ? 16 : size);
    }
};

// Shapes against meshes of built trees (a leaf root and several levels):
// overlap is the OR over the triangles, the closest distance of shapes apart
// the minimum over them, and a penetration is found exactly when some
// triangle is penetrated to some depth.
TEST(BuiltBvhMeshPairsTest, PairEntriesMatchAScanOfTheTriangles) {
    std::mt19937 rng(41);
    std::uniform_real_distribution<float> u(-8.0f, 8.0f), r(0.2f, 1.5f);
    for (std::uint32_t triangles : {1u, 200u}) {
        std::vector<float> pos;
        std::vector<std::uint32_t> idx;
        for (std::uint32_t t = 0; t < triangles; ++t) {
            const float x = u(rng), y = u(rng), z = u(rng);
            for (int k = 0; k < 3; ++k) {
                pos.insert(pos.end(), {x + (k == 1 ? 1.5f : 0.0f), y + (k == 2 ? 0.7f : 0.0f),
                                       z + (k == 2 ? 1.5f : 0.0f), 1.0f});
                idx.push_back(static_cast<std::uint32_t>(pos.size() / 4 - 1));
            }
        }
        PairsAllocator heap;
        CBvhResource* tree = pfu::CreateBvh(&heap, pos.data(), pos.size() / 4, idx.data(), idx.size(), 4, 1);
        ASSERT_NE(tree, nullptr);
        Matrix4 m = Matrix4::identity();
        m.m[3][0] = 3.0f;
        m.m[3][2] = -2.0f;
        const CBvhMesh mesh{m, {}, 1.0f, 0, tree};
        std::vector<CTriangle> all(triangles);
        for (std::uint32_t t = 0; t < triangles; ++t) {
            mesh.ReadTriangle(all[t], t);
            all[t].Translate(geom::V(3, 0, -2));
        }
        int hits = 0;
        for (int q = 0; q < 150; ++q) {
            const CSphere s{geom::V(u(rng) + 3.0f, u(rng), u(rng) - 2.0f), r(rng)};
            bool any = false, penetrated = false;
            float deepest = 0.0f;
            float best = 3.4e38f;
            for (const CTriangle& t : all) {
                any = any || OverlapSphereTriangle(s, t);
                Vector4 a, b;
                if (PenetrationSphereTriangle(a, b, s, t, nullptr)) {
                    penetrated = true;
                    deepest = std::fmax(deepest, geom::len3(geom::sub(a, b)));
                }
                if (ClosestPointsSphereTriangle(a, b, s, t)) best = std::fmin(best, geom::lenSq3(geom::sub(a, b)));
            }
            hits += any ? 1 : 0;
            EXPECT_EQ(OverlapSphereMesh(s, mesh), any) << triangles << " " << q;
            Vector4 a, b, n;
            // A contact of coinciding points gives no push: only a real
            // depth must be found.
            const bool found = PenetrationSphereMesh(a, b, s, mesh, &n);
            if (found) {
                EXPECT_TRUE(penetrated) << triangles << " " << q;
            }
            if (deepest > 0.01f) {
                EXPECT_TRUE(found) << triangles << " " << q;
            }
            const bool apart = ClosestPointsSphereMesh(a, b, s, mesh);
            EXPECT_EQ(apart, !any) << triangles << " " << q;
            if (apart && !any) {
                EXPECT_NEAR(geom::lenSq3(geom::sub(a, b)), best, 1e-3f);
            }
            S_CONTACT c{};
            if (!penetrated) {
                EXPECT_EQ(ContactsSphereMesh(c, s, mesh), 0u);
            }
        }
        if (triangles > 1) {
            EXPECT_GT(hits, 5);
        }
        tree->Release();
        EXPECT_EQ(heap.live, 0);
    }
}

}  // namespace
