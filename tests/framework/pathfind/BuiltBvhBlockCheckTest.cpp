#include <gtest/gtest.h>

#include <cstdlib>
#include <random>
#include <vector>

#include "engine/collision/CBvhResource.h"
#include "framework/pathfind/BvhBuilder.h"
#include "support/TestAllocator.h"

namespace {

// The builder grows its temporaries, so the allocator must reallocate.
struct GrowingAllocator : testsupport::TestAllocator {
    void* Realloc(void* block, std::uint64_t size, const vexa::AllocInfo*) override {
        if (!block) ++live;
        return std::realloc(block, size < 16 ? 16 : size);
    }
};

// Trees the builder makes, from one triangle to thousands and with every
// branching factor, pass the block check the mesh queries rely on.
TEST(BuiltBvhBlockCheckTest, BuilderOutputPassesTheBlockCheck) {
    std::mt19937 rng(11);
    std::uniform_real_distribution<float> u(-50.0f, 50.0f);
    for (std::uint32_t triangles : {1u, 7u, 300u, 5000u})
        for (std::uint64_t children : {2u, 4u, 8u}) {
            std::vector<float> pos;
            std::vector<std::uint32_t> idx;
            for (std::uint32_t t = 0; t < triangles; ++t) {
                const float x = u(rng), y = u(rng), z = u(rng);
                for (int k = 0; k < 3; ++k) {
                    pos.insert(pos.end(), {x + (k == 1 ? 0.5f : 0.0f), y, z + (k == 2 ? 0.5f : 0.0f), 1.0f});
                    idx.push_back(static_cast<std::uint32_t>(pos.size() / 4 - 1));
                }
            }
            GrowingAllocator heap;
            vexa::CBvhResource* tree =
                pfu::CreateBvh(&heap, pos.data(), pos.size() / 4, idx.data(), idx.size(), children, 1);
            ASSERT_NE(tree, nullptr) << triangles << " " << children;
            const auto* h = tree->GetHeader();
            EXPECT_TRUE(vexa::CBvhResource::CheckBlock(h, h->size)) << triangles << " " << children;
            tree->Release();
        }
}

}  // namespace
