// Building a triangle bounding-volume tree (vexa::CBvhResource) from
// caller-supplied positions and triangle indices. The tree stores its
// indices in 16 bits, so one tree covers at most 65,536 positions.
#pragma once

#include <cstdint>

namespace vexa {
class CBvhResource;
class IMemoryAllocator;
struct S_BVH_NODE;
}  // namespace vexa

namespace pfu {

// State of one tree build; lives on the stack of CreateBvh. Every
// buffer comes from `allocator` with allocation tag 28.
struct BvhBuilder {
    static constexpr std::uint64_t kMaxChildren = 8;

    struct Box {
        float max[4];
        float min[4];
    };

    float* positions = nullptr;  // four floats per position: x, y, z copied, w 0
    std::uint16_t* indices = nullptr;
    std::uint16_t* childLists[kMaxChildren] = {};
    vexa::S_BVH_NODE* nodes = nullptr;
    Box childBoxes[kMaxChildren];
    std::uint64_t vertexCount = 0;
    std::uint64_t indexCount = 0;
    std::uint64_t nodeCount = 0;
    std::uint64_t nodeCapacity = 0;
    std::uint64_t maxChildren = 0;
    std::uint64_t childCount = 0;
    vexa::IMemoryAllocator* allocator = nullptr;
    std::uint8_t adaptiveSplit = 0;

    BvhBuilder();
    // Frees positions, indices, the first maxChildren child lists and nodes.
    ~BvhBuilder();
    BvhBuilder(const BvhBuilder&) = delete;
    BvhBuilder& operator=(const BvhBuilder&) = delete;

    // Builds the tree over the prepared buffers and returns it with count 1;
    // null when the node array or the tree's block cannot be allocated or the
    // tree grows too deep for its 16-bit child distances. The buffers stay
    // with the caller.
    static vexa::CBvhResource* build(BvhBuilder* context);
};

// Builds a tree over indexCount / 3 triangles. The allocator gives the
// temporaries and owns the result. Null, with everything freed, when an
// allocation fails, and (reported) when the data does not fit the tree:
// more than 65,536 positions, an index not below vertexCount, an index count
// that is not a whole number of triangles, or maxChildren outside 2..8.
vexa::CBvhResource* CreateBvh(vexa::IMemoryAllocator* allocator, const float* positions,
                                      std::uint64_t vertexCount, const std::uint32_t* indices,
                                      std::uint64_t indexCount, std::uint64_t maxChildren,
                                      std::uint8_t adaptiveSplit);

}  // namespace pfu
