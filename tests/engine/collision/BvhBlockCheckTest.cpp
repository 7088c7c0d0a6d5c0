#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "engine/collision/CBvhResource.h"

namespace {

using namespace vexa;

// A hand-made "HVB_" block: nodes, index triples and positions, with the
// planes (one per triangle) appended after the block when asked.
struct BvhBlock {
    std::vector<S_BVH_NODE> nodes;
    std::vector<std::uint16_t> indices;
    std::uint32_t positions = 3;
    bool planes = false;

    std::vector<std::uint8_t> Bytes(S_BVH_HEADER* edit = nullptr) const {
        S_BVH_HEADER h{};
        h.magic = kBvhMagic;
        h.version = kBvhVersion;
        h.nodeCount = static_cast<std::uint32_t>(nodes.size());
        h.nodeOffset = 48;
        h.triangleCount = static_cast<std::uint32_t>(indices.size() / 3);
        h.indexOffset = 48 + 48 * h.nodeCount;
        h.positionCount = positions;
        h.positionOffset = (h.indexOffset + 2 * static_cast<std::uint32_t>(indices.size()) + 15) & ~15u;
        h.size = h.positionOffset + 16 * positions;
        h.planeOffset = planes ? h.size : 0;
        if (edit) {
            const S_BVH_HEADER keep = h;
            h = *edit;
            if (h.magic == 0) h = keep;
        }
        std::vector<std::uint8_t> out(h.size + (planes ? 16 * h.triangleCount : 0), 0);
        std::memcpy(out.data(), &h, sizeof h);
        std::memcpy(out.data() + 48, nodes.data(), nodes.size() * sizeof(S_BVH_NODE));
        std::memcpy(out.data() + h.indexOffset, indices.data(), indices.size() * 2);
        return out;
    }
};

S_BVH_NODE Leaf(std::uint32_t first, std::uint32_t count) { return {{1, 1, 1, 0}, {0, 0, 0, 0}, 0, kBvhLeafChildOffset, count, first}; }
S_BVH_NODE Inner(std::uint32_t offset, std::uint32_t children) { return {{1, 1, 1, 0}, {0, 0, 0, 0}, children, offset, 0, 0}; }

// A root with two leaves over two triangles.
BvhBlock TwoLeaves() {
    BvhBlock b;
    b.nodes = {Inner(1, 2), Leaf(0, 1), Leaf(1, 1)};
    b.indices = {0, 1, 2, 2, 1, 0};
    return b;
}

// A chain of `length` nodes, each the only child of the one before.
BvhBlock Chain(int length) {
    BvhBlock b;
    for (int i = 0; i + 1 < length; ++i) b.nodes.push_back(Inner(1, 1));
    b.nodes.push_back(Leaf(0, 1));
    b.indices = {0, 1, 2};
    return b;
}

TEST(BvhBlockCheckTest, GoodBlocksPass) {
    const auto good = TwoLeaves().Bytes();
    EXPECT_TRUE(CBvhResource::CheckBlock(good.data(), good.size()));
    BvhBlock withPlanes = TwoLeaves();
    withPlanes.planes = true;
    const auto planes = withPlanes.Bytes();
    EXPECT_TRUE(CBvhResource::CheckBlock(planes.data(), planes.size()));
    // The planes must be among the bytes given.
    EXPECT_FALSE(CBvhResource::CheckBlock(planes.data(), planes.size() - 1));
    const auto deep = Chain(64).Bytes();
    EXPECT_TRUE(CBvhResource::CheckBlock(deep.data(), deep.size()));
}

TEST(BvhBlockCheckTest, ForgedBlocksFail) {
    struct Case {
        const char* name;
        BvhBlock block;
    };
    std::vector<Case> cases;
    {
        BvhBlock b = TwoLeaves();
        b.nodes[0] = Inner(0, 1);  // its own child
        cases.push_back({"child pointing to itself", b});
    }
    {
        BvhBlock b = TwoLeaves();
        b.indices[4] = 3;  // three positions: 0..2
        cases.push_back({"index past the vertices", b});
    }
    {
        BvhBlock b;
        b.nodes = {Inner(1, 9)};
        for (int i = 0; i < 9; ++i) b.nodes.push_back(Leaf(0, 1));
        b.indices = {0, 1, 2};
        cases.push_back({"nine children", b});
    }
    cases.push_back({"depth 65", Chain(65)});
    {
        BvhBlock b = TwoLeaves();
        b.nodes[0] = Inner(2, 2);  // second child past the array
        cases.push_back({"child past the node array", b});
    }
    {
        BvhBlock b = TwoLeaves();
        b.nodes[2] = Leaf(1, 2);
        cases.push_back({"leaf past the triangles", b});
    }
    {
        BvhBlock b = TwoLeaves();
        b.nodes[2] = Leaf(0xFFFFFFFFu, 2);  // first + count wraps
        cases.push_back({"leaf range wrapping", b});
    }
    for (const Case& c : cases) {
        const auto bytes = c.block.Bytes();
        EXPECT_FALSE(CBvhResource::CheckBlock(bytes.data(), bytes.size())) << c.name;
    }
}

TEST(BvhBlockCheckTest, HeaderOffsetsAndSizes) {
    const BvhBlock b = TwoLeaves();
    const auto good = b.Bytes();
    S_BVH_HEADER h;
    std::memcpy(&h, good.data(), sizeof h);
    EXPECT_FALSE(CBvhResource::CheckBlock(good.data(), good.size() - 1));  // block longer than the bytes
    EXPECT_FALSE(CBvhResource::CheckBlock(good.data(), 47));
    EXPECT_FALSE(CBvhResource::CheckBlock(nullptr, 0));
    auto edited = [&](auto change) {
        S_BVH_HEADER e = h;
        change(e);
        return b.Bytes(&e);
    };
    const std::vector<std::vector<std::uint8_t>> bad = {
        edited([](S_BVH_HEADER& e) { e.magic ^= 1; }),
        edited([](S_BVH_HEADER& e) { e.nodeCount = 0; }),
        edited([](S_BVH_HEADER& e) { e.nodeCount = 0x40000000; }),
        edited([](S_BVH_HEADER& e) { e.triangleCount = 0x7FFFFFFF; }),
        edited([](S_BVH_HEADER& e) { e.positionCount = 1000; }),
        edited([](S_BVH_HEADER& e) { e.positionOffset = 0xFFFFFFF0u; }),
        edited([](S_BVH_HEADER& e) { e.indexOffset += 1; }),  // misaligned
        edited([](S_BVH_HEADER& e) { e.planeOffset = e.size; }),  // planes missing
    };
    for (std::size_t i = 0; i < bad.size(); ++i)
        EXPECT_FALSE(CBvhResource::CheckBlock(bad[i].data(), bad[i].size())) << i;
}

}  // namespace
