#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <random>
#include <vector>

#include "engine/collision/CBvhResource.h"
#include "engine/geometry/CBvhMesh.h"
#include "engine/geometry/VectorOps.h"
#include "framework/pathfind/BvhBuilder.h"
#include "support/TestAllocator.h"

namespace {

using namespace vexa;

struct BuiltBvhMeshQueriesGrowingAllocator : testsupport::TestAllocator {
    void* Realloc(void* block, std::uint64_t size, const AllocInfo*) override {
        if (!block) ++live;
        return std::realloc(block, size < 16 ? 16 : size);
    }
};

// The mesh's tree walks on trees the builder makes (a leaf root and several
// levels) answer what a scan of every triangle answers.
TEST(BuiltBvhMeshQueriesTest, WalksMatchABruteForceScan) {
    std::mt19937 rng(23);
    std::uniform_real_distribution<float> u(-20.0f, 20.0f);
    for (std::uint32_t triangles : {1u, 300u}) {
        std::vector<float> pos;
        std::vector<std::uint32_t> idx;
        for (std::uint32_t t = 0; t < triangles; ++t) {
            const float x = u(rng), y = u(rng), z = u(rng);
            for (int k = 0; k < 3; ++k) {
                pos.insert(pos.end(), {x + (k == 1 ? 1.5f : 0.0f), y + (k == 2 ? 0.7f : 0.0f), z + (k == 2 ? 1.5f : 0.0f), 1.0f});
                idx.push_back(static_cast<std::uint32_t>(pos.size() / 4 - 1));
            }
        }
        BuiltBvhMeshQueriesGrowingAllocator heap;
        CBvhResource* tree = pfu::CreateBvh(&heap, pos.data(), pos.size() / 4, idx.data(), idx.size(), 4, 1);
        ASSERT_NE(tree, nullptr);
        Matrix4 m = Matrix4::identity();
        m.m[3][0] = 3.0f;
        m.m[3][2] = -2.0f;
        const CBvhMesh mesh{m, {}, 1.0f, 0, tree};
        std::vector<CTriangle> all(triangles);
        for (std::uint32_t t = 0; t < triangles; ++t) mesh.ReadTriangle(all[t], t);

        for (int q = 0; q < 50; ++q) {
            const Vector4 d = geom::normalize3(geom::V(u(rng), u(rng), u(rng)));
            Vector4 s;
            mesh.GetSupportPoint(s, d);
            float best = -3.4e38f;
            for (const CTriangle& t : all)
                for (const Vector4& c : t.p) best = std::fmax(best, geom::dot3(c, d));
            EXPECT_NEAR(geom::dot3(geom::sub(s, geom::V(3, 0, -2)), d), best, 1e-3f);

            const Vector4 p = geom::V(u(rng), u(rng), u(rng), 1.0f);
            Vector4 c;
            mesh.GetClosestPoint(c, p);
            const Vector4 local = geom::V(p.x - 3.0f, p.y, p.z + 2.0f);
            float nearest = 3.4e38f;
            for (const CTriangle& t : all) {
                Vector4 on;
                t.ClosestPoint(on, local);
                nearest = std::fmin(nearest, geom::lenSq3(geom::sub(on, local)));
            }
            EXPECT_NEAR(geom::lenSq3(geom::sub(c, p)), nearest, 1e-2f);
        }
        tree->Release();
        EXPECT_EQ(heap.live, 0);
    }
}

}  // namespace
