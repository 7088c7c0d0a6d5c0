#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <map>
#include <random>
#include <vector>

#include "engine/collision/CBvhResource.h"
#include "engine/core/IMemoryAllocator.h"
#include "framework/pathfind/BvhBuilder.h"

namespace {

// malloc-backed allocator that counts live blocks by tag and can fail the
// n-th request.
class BvhCountingAllocator : public vexa::IMemoryAllocator {
public:
    int failAt = -1;  // request number that fails; -1 none
    int requests = 0;
    std::map<void*, std::uint16_t> live;
    std::vector<std::uint16_t> tags;

    void* Alloc(std::uint64_t size, const vexa::AllocInfo* info) override { return Align(size, 16, info); }
    void* Align(std::uint64_t size, std::uint64_t alignment, const vexa::AllocInfo* info) override {
        if (requests++ == failAt) return nullptr;
        void* p = std::aligned_alloc(alignment, std::max<std::uint64_t>((size + 15) & ~15ull, 16));
        live[p] = info ? info->tag : 0;
        tags.push_back(info ? info->tag : 0);
        return p;
    }
    void* Realloc(void* block, std::uint64_t size, const vexa::AllocInfo* info) override {
        if (requests++ == failAt) return nullptr;
        void* p = std::realloc(block, std::max<std::uint64_t>(size, 16));
        if (block) live.erase(block);
        live[p] = info ? info->tag : 0;
        tags.push_back(info ? info->tag : 0);
        return p;
    }
    void Free(void* block) override {
        if (!block) return;
        ASSERT_EQ(live.erase(block), 1u);
        std::free(block);
    }
};

struct Mesh {
    std::vector<float> positions;
    std::vector<std::uint32_t> indices;
    std::uint32_t add(float x, float y, float z) {
        positions.insert(positions.end(), {x, y, z, 1.0f});
        return std::uint32_t(positions.size() / 4 - 1);
    }
    void triangle(float x, float y, float z, float size = 0.1f) {
        const auto a = add(x, y, z), b = add(x + size, y, z), c = add(x, y + size, z);
        indices.insert(indices.end(), {a, b, c});
    }
    std::uint64_t vertexCount() const { return positions.size() / 4; }
};

vexa::CBvhResource* build(BvhCountingAllocator& alloc, const Mesh& m, std::uint64_t maxChildren = 8) {
    return pfu::CreateBvh(&alloc, m.positions.data(), m.vertexCount(), m.indices.data(), m.indices.size(),
                             maxChildren, 1);
}

// Checks the tree's structure: children consecutive and inside their
// parent's range, every node's box holding its triangles, and the indices a
// permutation of the input triangles.
void checkTree(const vexa::CBvhResource* tree, const Mesh& m) {
    const auto* h = tree->GetHeader();
    const auto* nodes = tree->GetNodes();
    const auto* idx = tree->GetIndices();
    const float* pos = tree->GetPositions();
    ASSERT_EQ(h->triangleCount, m.indices.size() / 3);
    for (std::uint32_t n = 0; n < h->nodeCount; ++n) {
        const auto& node = nodes[n];
        for (std::uint32_t t = node.firstTriangle; t < node.firstTriangle + node.triangleCount; ++t)
            for (int k = 0; k < 3; ++k)
                for (int a = 0; a < 3; ++a) {
                    const float v = pos[4 * idx[3 * t + k] + a];
                    EXPECT_LE(v, node.max[a]);
                    EXPECT_GE(v, node.min[a]);
                }
        for (int a = 0; a < 3; ++a) EXPECT_GE(node.max[a] - node.min[a], 0.0199f);
        if (node.childCount == 0) {
            EXPECT_EQ(node.childOffset, vexa::kBvhLeafChildOffset);
            continue;
        }
        std::uint32_t next = node.firstTriangle;
        for (std::uint32_t c = 0; c < node.childCount; ++c) {
            const auto& child = nodes[n + node.childOffset + c];
            EXPECT_EQ(child.firstTriangle, next);
            next += child.triangleCount;
        }
        EXPECT_LE(next, node.firstTriangle + node.triangleCount);
    }
    std::multiset<std::array<float, 9>> expect, got;
    for (std::size_t t = 0; t < m.indices.size() / 3; ++t) {
        std::array<float, 9> a{}, b{};
        for (int k = 0; k < 3; ++k)
            for (int c = 0; c < 3; ++c) {
                a[3 * k + c] = m.positions[4 * m.indices[3 * t + k] + c];
                b[3 * k + c] = pos[4 * idx[3 * t + k] + c];
            }
        expect.insert(a);
        got.insert(b);
    }
    EXPECT_EQ(expect, got);
}

TEST(CreateBvh, EightTrianglesMakeOneLeafWithTheBlockLayout) {
    Mesh m;
    for (int i = 0; i < 8; ++i) m.triangle(float(i * 10), 0, float(i % 3) * 7);
    BvhCountingAllocator alloc;
    vexa::CBvhResource* tree = build(alloc, m);
    ASSERT_NE(tree, nullptr);
    EXPECT_EQ(tree->GetRefCount(), 1);
    EXPECT_EQ(alloc.live.size(), 1u);  // temporaries gone, only the tree's block
    for (auto tag : alloc.tags) EXPECT_EQ(tag, 28);

    const auto* h = tree->GetHeader();
    EXPECT_EQ(h->magic, 0x5F425648u);
    EXPECT_EQ(std::memcmp(&h->magic, "HVB_", 4), 0);
    EXPECT_EQ(h->version, 0x32u);
    EXPECT_EQ(h->nodeCount, 1u);
    EXPECT_EQ(h->nodeOffset, 48u);
    EXPECT_EQ(h->triangleCount, 8u);
    EXPECT_EQ(h->indexOffset, 96u);
    EXPECT_EQ(h->positionCount, 24u);
    EXPECT_EQ(h->positionOffset, 144u);  // 96 + 48 rounded up to 16
    EXPECT_EQ(h->size, 144u + 16 * 24);
    EXPECT_EQ(h->planeOffset, 0u);
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(h) % 16, 0u);
    EXPECT_EQ(tree->GetNodes()[0].childCount, 0u);
    checkTree(tree, m);

    EXPECT_EQ(tree->Release(), 0);
    EXPECT_TRUE(alloc.live.empty());
}

TEST(CreateBvh, NineTrianglesOnOppositeSidesSplit) {
    Mesh m;
    // As tall as deep, so only x is a long axis and the root splits in two.
    auto add = [&m](float x) {
        const auto a = m.add(x, 0, 0), b = m.add(x + 0.1f, 1, 0), c = m.add(x, 0, 1);
        m.indices.insert(m.indices.end(), {a, b, c});
    };
    for (int i = 0; i < 5; ++i) add(-100.0f + float(i));
    for (int i = 0; i < 4; ++i) add(100.0f + float(i));
    BvhCountingAllocator alloc;
    vexa::CBvhResource* tree = build(alloc, m);
    ASSERT_NE(tree, nullptr);
    const auto* nodes = tree->GetNodes();
    ASSERT_EQ(tree->GetHeader()->nodeCount, 3u);
    EXPECT_EQ(nodes[0].childCount, 2u);
    EXPECT_EQ(nodes[0].childOffset, 1u);
    EXPECT_EQ(nodes[1].triangleCount + nodes[2].triangleCount, 9u);
    EXPECT_EQ(nodes[1].triangleCount, 5u);  // lower half in x comes first
    checkTree(tree, m);
    tree->Release();
    EXPECT_TRUE(alloc.live.empty());
}

TEST(CreateBvh, OneWallPlaneStillGetsThickBoxes) {
    Mesh m;
    for (int i = 0; i < 40; ++i) {
        const auto a = m.add(float(i), 0, 5), b = m.add(float(i + 1), 0, 5), c = m.add(float(i), 2, 5);
        m.indices.insert(m.indices.end(), {a, b, c});
    }
    BvhCountingAllocator alloc;
    vexa::CBvhResource* tree = build(alloc, m);
    ASSERT_NE(tree, nullptr);
    const auto* nodes = tree->GetNodes();
    for (std::uint32_t n = 0; n < tree->GetHeader()->nodeCount; ++n) {
        EXPECT_NEAR(nodes[n].max[2] - nodes[n].min[2], 0.02f, 1e-5f);
        // Long along x only: every split is in two.
        EXPECT_TRUE(nodes[n].childCount == 0 || nodes[n].childCount == 2);
        if (nodes[n].childCount == 0) {
            EXPECT_LE(nodes[n].triangleCount, 8u);
        }
    }
    EXPECT_GT(tree->GetHeader()->nodeCount, 3u);
    checkTree(tree, m);
    tree->Release();
}

TEST(CreateBvh, TrianglesThatAllFallIntoOnePartMakeALeaf) {
    Mesh m;
    for (int i = 0; i < 30; ++i) m.triangle(0.0f, 0.0f, 0.0f, 1.0f);
    BvhCountingAllocator alloc;
    vexa::CBvhResource* tree = build(alloc, m);
    ASSERT_NE(tree, nullptr);
    EXPECT_EQ(tree->GetHeader()->nodeCount, 1u);
    EXPECT_EQ(tree->GetNodes()[0].triangleCount, 30u);
    tree->Release();
}

TEST(CreateBvh, RandomSoupKeepsTheTreeInvariants) {
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> u(-50.0f, 50.0f);
    for (std::uint64_t maxChildren : {2u, 4u, 8u}) {
        Mesh m;
        for (int i = 0; i < 600; ++i)
            m.triangle(u(rng), u(rng) * 0.2f, u(rng), 1.0f + std::abs(u(rng)) * 0.05f);
        BvhCountingAllocator alloc;
        vexa::CBvhResource* tree = build(alloc, m, maxChildren);
        ASSERT_NE(tree, nullptr);
        for (std::uint32_t n = 0; n < tree->GetHeader()->nodeCount; ++n)
            EXPECT_LE(tree->GetNodes()[n].childCount, maxChildren);
        checkTree(tree, m);
        tree->Release();
        EXPECT_TRUE(alloc.live.empty());
    }
}

TEST(CreateBvh, DataThatDoesNotFitSixteenBitsIsRefused) {
    BvhCountingAllocator alloc;
    Mesh big;
    big.positions.assign(4 * 65537, 0.0f);
    big.indices = {0, 1, 65536};
    EXPECT_EQ(build(alloc, big), nullptr);

    Mesh exact;
    exact.positions.assign(4 * 65536, 0.0f);
    exact.positions[4 * 65535] = 3.0f;
    exact.indices = {0, 1, 65535};
    vexa::CBvhResource* tree = build(alloc, exact);
    ASSERT_NE(tree, nullptr);
    EXPECT_EQ(tree->GetIndices()[2], 65535);
    tree->Release();

    Mesh outside;
    outside.triangle(0, 0, 0);
    outside.indices[1] = 3;  // one past the last position
    EXPECT_EQ(build(alloc, outside), nullptr);

    Mesh partial;
    partial.triangle(0, 0, 0);
    partial.indices.pop_back();
    EXPECT_EQ(build(alloc, partial), nullptr);

    Mesh fine;
    fine.triangle(0, 0, 0);
    EXPECT_EQ(build(alloc, fine, 9), nullptr);
    EXPECT_EQ(build(alloc, fine, 1), nullptr);
    EXPECT_TRUE(alloc.live.empty());
}

TEST(CreateBvh, EveryFailedAllocationFreesWhatWasTaken) {
    Mesh m;
    for (int i = 0; i < 50; ++i) m.triangle(float(i * 3), float(i % 5), float(i % 7));
    BvhCountingAllocator probe;
    vexa::CBvhResource* whole = build(probe, m);
    ASSERT_NE(whole, nullptr);
    const int requests = probe.requests;
    whole->Release();
    EXPECT_GE(requests, 2 + 8 + 1 + 1);  // positions, indices, 8 lists, nodes, block

    for (int k = 0; k < requests; ++k) {
        BvhCountingAllocator alloc;
        alloc.failAt = k;
        EXPECT_EQ(build(alloc, m), nullptr) << k;
        EXPECT_TRUE(alloc.live.empty()) << k;
    }
}

TEST(BvhBuilder, DestructorFreesExactlyTheSetBuffers) {
    BvhCountingAllocator alloc;
    const vexa::AllocInfo info{28, 0, nullptr};
    {
        pfu::BvhBuilder c;
        c.allocator = &alloc;
        c.maxChildren = 3;
        c.positions = static_cast<float*>(alloc.Alloc(64, &info));
        c.childLists[0] = static_cast<std::uint16_t*>(alloc.Alloc(16, &info));
        c.childLists[2] = static_cast<std::uint16_t*>(alloc.Alloc(16, &info));
        EXPECT_EQ(alloc.live.size(), 3u);
        for (const auto& box : c.childBoxes) {
            EXPECT_EQ(box.max[3], 0.0f);
            EXPECT_EQ(box.min[3], 0.0f);
        }
    }
    EXPECT_TRUE(alloc.live.empty());
}

}  // namespace
