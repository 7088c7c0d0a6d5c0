// Bounding-volume tree over a triangle list, as one 16-byte aligned block:
// the "HVB_" header, the nodes, the 16-bit triangle indices and the
// positions. The object sits in front of its block in one allocation and
// gives the allocation back to the allocator that made it when its count
// reaches 0.
#pragma once

#include <cstdint>

#include "engine/core/CResource.h"

namespace vexa {

class IMemoryAllocator;

// "HVB_" read as a little-endian word.
inline constexpr std::uint32_t kBvhMagic = 0x5F425648;
inline constexpr std::uint32_t kBvhVersion = 0x32;
inline constexpr std::uint32_t kBvhLeafChildOffset = 0xFFFF;
// Limits every tree walk keeps: children per node and nodes on a path.
inline constexpr std::uint32_t kBvhMaxChildren = 8;
inline constexpr std::uint32_t kBvhMaxDepth = 64;

struct S_BVH_HEADER {
    std::uint32_t magic;
    std::uint32_t version;
    std::uint8_t flag;  // 0
    std::uint8_t pad[3];
    std::uint32_t size;  // from the header's start to the end of the positions
    std::uint32_t nodeCount;
    std::uint32_t nodeOffset;  // nodes follow the header: 48
    std::uint32_t triangleCount;
    std::uint32_t indexOffset;  // 48 + 48 * nodeCount
    std::uint32_t positionCount;
    std::uint32_t positionOffset;  // behind the indices, rounded up to 16
    std::uint32_t planeOffset;     // 0: no triangle planes
    std::uint32_t reserved;
};
static_assert(sizeof(S_BVH_HEADER) == 48);

struct S_BVH_NODE {
    float max[4];
    float min[4];
    std::uint32_t childCount;   // 0 for a leaf
    std::uint32_t childOffset;  // node distance to the first child; 0xFFFF in a leaf
    std::uint32_t triangleCount;
    std::uint32_t firstTriangle;
};
static_assert(sizeof(S_BVH_NODE) == 48);

namespace rh {

// Resource whose memory is one aligned block from `allocator`.
class CAlignedResource : public CResource {
public:
    explicit CAlignedResource(IMemoryAllocator* allocator) : allocator_(allocator) {}
    ~CAlignedResource() override;
    void Destroy() override;
    IMemoryAllocator* GetAllocator() const { return allocator_; }

private:
    IMemoryAllocator* allocator_;
};

}  // namespace rh

class CBvhResource : public rh::CAlignedResource {
public:
    explicit CBvhResource(IMemoryAllocator* allocator) : rh::CAlignedResource(allocator) {}
    ~CBvhResource() override;

    // Offset of the block from the object's start.
    static constexpr std::uint64_t kBlockOffset = 32;

    const S_BVH_HEADER* GetHeader() const;
    const S_BVH_NODE* GetNodes() const;
    const std::uint16_t* GetIndices() const;
    const float* GetPositions() const;  // four floats per position
    S_BVH_HEADER* GetHeader();

    // The check a block must pass before any query trusts it. `bytes` is
    // what the caller holds from the block's start, the stored planes
    // appended after the block included. Every array lies inside the block
    // (the planes inside `bytes`), suitably aligned; the root exists; a node
    // has at most 8 children, all inside the node array and after it; a
    // leaf's triangles lie below the triangle count; every index lies below
    // the vertex count; no path from the root is longer than 64 nodes.
    static bool CheckBlock(const void* block, std::uint64_t bytes);

    // A resource holding a copy of a block that passes CheckBlock (stored
    // planes included); null for a bad block or a refused allocation.
    static CBvhResource* Create(const void* block, std::uint64_t bytes, IMemoryAllocator* allocator);
    // A copy of the block and its stored planes through `allocator`, or the
    // source's own when none is given; count 1. Null when refused.
    static CBvhResource* Clone(const CBvhResource* source, IMemoryAllocator* allocator);
    // Bytes from the block's start: the block and its stored planes.
    std::uint64_t ImageSize() const;
    // One plane per triangle, or null when the block stores none.
    const float* GetPlanes() const;
};

}  // namespace vexa
