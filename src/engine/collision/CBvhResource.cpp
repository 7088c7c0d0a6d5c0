#include "engine/collision/CBvhResource.h"

#include <cstring>
#include <new>
#include <vector>

#include "engine/core/IMemoryAllocator.h"

namespace vexa {

static_assert(sizeof(CBvhResource) <= CBvhResource::kBlockOffset, "the block follows the object");

namespace rh {

CAlignedResource::~CAlignedResource() = default;

void CAlignedResource::Destroy() {
    IMemoryAllocator* allocator = allocator_;
    this->~CAlignedResource();
    if (allocator) allocator->Free(this);
}

}  // namespace rh

CBvhResource::~CBvhResource() = default;

S_BVH_HEADER* CBvhResource::GetHeader() {
    return reinterpret_cast<S_BVH_HEADER*>(reinterpret_cast<std::uint8_t*>(this) + kBlockOffset);
}

const S_BVH_HEADER* CBvhResource::GetHeader() const {
    return reinterpret_cast<const S_BVH_HEADER*>(reinterpret_cast<const std::uint8_t*>(this) + kBlockOffset);
}

const S_BVH_NODE* CBvhResource::GetNodes() const {
    const S_BVH_HEADER* h = GetHeader();
    return reinterpret_cast<const S_BVH_NODE*>(reinterpret_cast<const std::uint8_t*>(h) + h->nodeOffset);
}

const std::uint16_t* CBvhResource::GetIndices() const {
    const S_BVH_HEADER* h = GetHeader();
    return reinterpret_cast<const std::uint16_t*>(reinterpret_cast<const std::uint8_t*>(h) + h->indexOffset);
}

const float* CBvhResource::GetPositions() const {
    const S_BVH_HEADER* h = GetHeader();
    return reinterpret_cast<const float*>(reinterpret_cast<const std::uint8_t*>(h) + h->positionOffset);
}

const float* CBvhResource::GetPlanes() const {
    const S_BVH_HEADER* h = GetHeader();
    if (h->planeOffset == 0) return nullptr;
    return reinterpret_cast<const float*>(reinterpret_cast<const std::uint8_t*>(h) + h->planeOffset);
}

std::uint64_t CBvhResource::ImageSize() const {
    const S_BVH_HEADER* h = GetHeader();
    std::uint64_t end = h->size;
    if (h->planeOffset != 0) {
        const std::uint64_t planesEnd = h->planeOffset + 16ull * h->triangleCount;
        if (planesEnd > end) end = planesEnd;
    }
    return end;
}

namespace {

constexpr std::uint16_t kBvhResourceAllocTagCollision = 28;

CBvhResource* PlaceCopy(const void* image, std::uint64_t bytes, IMemoryAllocator* allocator) {
    const AllocInfo info{kBvhResourceAllocTagCollision, 0, nullptr};
    void* memory = allocator->Align(CBvhResource::kBlockOffset + bytes, 16, &info);
    if (!memory) return nullptr;
    std::memset(memory, 0, CBvhResource::kBlockOffset);
    auto* tree = new (memory) CBvhResource(allocator);
    std::memcpy(static_cast<std::uint8_t*>(memory) + CBvhResource::kBlockOffset, image, bytes);
    return tree;
}

}  // namespace

CBvhResource* CBvhResource::Create(const void* block, std::uint64_t bytes, IMemoryAllocator* allocator) {
    if (!allocator || !CheckBlock(block, bytes)) return nullptr;
    S_BVH_HEADER h;
    std::memcpy(&h, block, sizeof h);
    std::uint64_t image = h.size;
    if (h.planeOffset != 0 && h.planeOffset + 16ull * h.triangleCount > image)
        image = h.planeOffset + 16ull * h.triangleCount;
    return PlaceCopy(block, image, allocator);
}

CBvhResource* CBvhResource::Clone(const CBvhResource* source, IMemoryAllocator* allocator) {
    if (!source) return nullptr;
    if (!allocator) allocator = source->GetAllocator();
    if (!allocator) return nullptr;
    return PlaceCopy(source->GetHeader(), source->ImageSize(), allocator);
}

namespace {

bool ArrayInside(std::uint64_t offset, std::uint64_t count, std::uint64_t stride, std::uint64_t align,
                 std::uint64_t end) {
    if (offset % align != 0) return false;
    return offset <= end && count <= (end - offset) / stride;
}

}  // namespace

bool CBvhResource::CheckBlock(const void* block, std::uint64_t bytes) {
    if (!block || bytes < sizeof(S_BVH_HEADER)) return false;
    const auto* base = static_cast<const std::uint8_t*>(block);
    S_BVH_HEADER h;
    std::memcpy(&h, base, sizeof h);
    if (h.magic != kBvhMagic || h.size < sizeof(S_BVH_HEADER) || h.size > bytes) return false;
    const std::uint64_t size = h.size;
    if (h.nodeCount == 0 || h.nodeOffset < sizeof(S_BVH_HEADER)) return false;
    if (!ArrayInside(h.nodeOffset, h.nodeCount, sizeof(S_BVH_NODE), 16, size)) return false;
    if (!ArrayInside(h.indexOffset, 3ull * h.triangleCount, 2, 2, size)) return false;
    if (!ArrayInside(h.positionOffset, h.positionCount, 16, 16, size)) return false;
    if (h.planeOffset != 0 && !ArrayInside(h.planeOffset, h.triangleCount, 16, 16, bytes)) return false;

    for (std::uint64_t i = 0; i < 3ull * h.triangleCount; ++i) {
        std::uint16_t v;
        std::memcpy(&v, base + h.indexOffset + 2 * i, 2);
        if (v >= h.positionCount) return false;
    }

    // Children always lie after their parent, so one pass in array order
    // settles every node's depth before its children are reached.
    std::vector<std::uint8_t> depth(h.nodeCount, 0);
    depth[0] = 1;
    for (std::uint64_t i = 0; i < h.nodeCount; ++i) {
        S_BVH_NODE n;
        std::memcpy(&n, base + h.nodeOffset + i * sizeof(S_BVH_NODE), sizeof n);
        if (n.childCount == 0) {
            if (n.firstTriangle > h.triangleCount || n.triangleCount > h.triangleCount - n.firstTriangle)
                return false;
            continue;
        }
        if (n.childCount > kBvhMaxChildren || n.childOffset == 0) return false;
        if (n.childOffset > h.nodeCount - i || n.childCount > h.nodeCount - i - n.childOffset) return false;
        if (depth[i] == 0) continue;  // not reached from the root: never walked
        if (depth[i] >= kBvhMaxDepth) return false;
        for (std::uint64_t c = 0; c < n.childCount; ++c) {
            std::uint8_t& d = depth[i + n.childOffset + c];
            if (d < depth[i] + 1) d = static_cast<std::uint8_t>(depth[i] + 1);
        }
    }
    return true;
}

}  // namespace vexa
