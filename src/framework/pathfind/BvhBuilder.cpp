#include "framework/pathfind/BvhBuilder.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>

#include "engine/collision/CBvhResource.h"
#include "engine/core/Assert.h"
#include "engine/core/IMemoryAllocator.h"

namespace pfu {

namespace {

constexpr std::uint16_t kAllocTagBvh = 28;
constexpr vexa::AllocInfo kBvhAllocInfo{kAllocTagBvh, 0, nullptr};

// A node with this many indices (eight triangles) or fewer stays a leaf.
constexpr std::uint64_t kLeafMaxIndices = 24;
constexpr std::uint64_t kNodeGrowth = 64;
constexpr float kBoxScale = 1.001f;
constexpr float kMinHalfExtent = 0.01f;
// Parts overlap their neighbours across a cut by this fraction of the
// parent's half extent.
constexpr float kCutOverlap = 5.9604645e-8f;
// Slack for "all three corners lie in the part".
constexpr float kInsideSlack = 0.0011920929f;
constexpr std::uint64_t kMaxPositions = 65536;
constexpr std::uint32_t kHeaderSize = sizeof(vexa::S_BVH_HEADER);

struct V3 {
    float x, y, z;
    float operator[](int i) const { return i == 0 ? x : (i == 1 ? y : z); }
};
V3 operator-(const V3& a, const V3& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
V3 cross(const V3& a, const V3& b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
float dot(const V3& a, const V3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

V3 positionAt(const BvhBuilder& c, std::uint16_t index) {
    const float* p = c.positions + 4 * std::uint64_t(index);
    return {p[0], p[1], p[2]};
}

// Separating-axis test of a triangle against an axis-aligned box.
bool boxTriangleOverlap(const BvhBuilder::Box& box, const V3 tri[3]) {
    const V3 centre{(box.max[0] + box.min[0]) * 0.5f, (box.max[1] + box.min[1]) * 0.5f,
                    (box.max[2] + box.min[2]) * 0.5f};
    const V3 half{(box.max[0] - box.min[0]) * 0.5f, (box.max[1] - box.min[1]) * 0.5f,
                  (box.max[2] - box.min[2]) * 0.5f};
    const V3 v[3] = {tri[0] - centre, tri[1] - centre, tri[2] - centre};
    const V3 e[3] = {v[1] - v[0], v[2] - v[1], v[0] - v[2]};
    auto separated = [&](const V3& axis) {
        const float p0 = dot(v[0], axis), p1 = dot(v[1], axis), p2 = dot(v[2], axis);
        const float r = half.x * std::fabs(axis.x) + half.y * std::fabs(axis.y) + half.z * std::fabs(axis.z);
        return std::min({p0, p1, p2}) > r || std::max({p0, p1, p2}) < -r;
    };
    const V3 axes[3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    for (const V3& a : axes)
        for (const V3& edge : e)
            if (separated(cross(a, edge))) return false;
    for (const V3& a : axes)
        if (separated(a)) return false;
    return !separated(cross(e[0], e[1]));
}

// Clips the triangle to the box; the two points are the corners of the
// clipped part's bounds. False when nothing of the triangle is inside.
bool boxTriangleIntersection(const BvhBuilder::Box& box, const V3 tri[3], V3& lo, V3& hi) {
    V3 poly[16], next[16];
    int count = 3;
    std::copy(tri, tri + 3, poly);
    for (int axis = 0; axis < 3 && count > 0; ++axis) {
        for (int side = 0; side < 2 && count > 0; ++side) {
            const float limit = side == 0 ? box.min[axis] : box.max[axis];
            auto inside = [&](const V3& p) { return side == 0 ? p[axis] >= limit : p[axis] <= limit; };
            int out = 0;
            for (int i = 0; i < count; ++i) {
                const V3& a = poly[i];
                const V3& b = poly[(i + 1) % count];
                const bool ia = inside(a), ib = inside(b);
                if (ia) next[out++] = a;
                if (ia != ib) {
                    const float t = (limit - a[axis]) / (b[axis] - a[axis]);
                    next[out++] = {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t};
                }
            }
            count = out;
            std::copy(next, next + count, poly);
        }
    }
    if (count == 0) return false;
    lo = hi = poly[0];
    for (int i = 1; i < count; ++i) {
        lo = {std::min(lo.x, poly[i].x), std::min(lo.y, poly[i].y), std::min(lo.z, poly[i].z)};
        hi = {std::max(hi.x, poly[i].x), std::max(hi.y, poly[i].y), std::max(hi.z, poly[i].z)};
    }
    return true;
}

BvhBuilder::Box boundsOf(const BvhBuilder& c, std::uint64_t first, std::uint64_t count) {
    float mx[3] = {-INFINITY, -INFINITY, -INFINITY}, mn[3] = {INFINITY, INFINITY, INFINITY};
    for (std::uint64_t i = first; i < first + count; ++i) {
        const V3 p = positionAt(c, c.indices[i]);
        for (int a = 0; a < 3; ++a) {
            mx[a] = std::max(mx[a], p[a]);
            mn[a] = std::min(mn[a], p[a]);
        }
    }
    BvhBuilder::Box box{};
    for (int a = 0; a < 3; ++a) {
        const float centre = (mx[a] + mn[a]) * 0.5f;
        const float half = std::max((mx[a] - mn[a]) * 0.5f * kBoxScale, kMinHalfExtent);
        box.max[a] = centre + half;
        box.min[a] = centre - half;
    }
    return box;
}

// Cuts the box at its centre across the chosen axes; returns the part count.
std::uint64_t splitBox(BvhBuilder& c, const BvhBuilder::Box& box) {
    float half[3], centre[3];
    for (int a = 0; a < 3; ++a) {
        half[a] = (box.max[a] - box.min[a]) * 0.5f;
        centre[a] = (box.max[a] + box.min[a]) * 0.5f;
    }
    int order[3] = {0, 1, 2};  // axes by decreasing half extent
    std::stable_sort(order, order + 3, [&](int a, int b) { return half[a] > half[b]; });

    int cuts[3];
    int cutCount;
    if (c.adaptiveSplit) {
        int longAxes = 0;
        bool isLong[3];
        for (int a = 0; a < 3; ++a) {
            isLong[a] = false;
            for (int b = 0; b < 3; ++b)
                if (b != a && half[a] > 2.0f * half[b]) isLong[a] = true;
            longAxes += isLong[a];
        }
        if (longAxes == 0) {
            cutCount = 3;
        } else {
            cutCount = 0;
            for (int a = 0; a < 3; ++a)
                if (isLong[a]) cuts[cutCount++] = a;
        }
        if (cutCount == 3) {
            cuts[0] = 0, cuts[1] = 1, cuts[2] = 2;
        }
    } else {
        cutCount = 1;
        cuts[0] = order[0];
    }
    // Fewer children allowed than the pattern makes: cut the longest axes only.
    const int allowedCuts = c.maxChildren >= 8 ? 3 : (c.maxChildren >= 4 ? 2 : 1);
    if (cutCount > allowedCuts) {
        cutCount = allowedCuts;
        for (int i = 0; i < cutCount; ++i) cuts[i] = order[i];
        std::sort(cuts, cuts + cutCount);
    }

    const std::uint64_t parts = std::uint64_t{1} << cutCount;
    for (std::uint64_t p = 0; p < parts; ++p) {
        BvhBuilder::Box& part = c.childBoxes[p];
        part = box;
        part.max[3] = part.min[3] = 0.0f;
        for (int k = 0; k < cutCount; ++k) {
            const int a = cuts[k];
            const float overlap = kCutOverlap * half[a];
            if (p & (std::uint64_t{1} << k))
                part.min[a] = centre[a] - overlap;
            else
                part.max[a] = centre[a] + overlap;
        }
    }
    return parts;
}

// The part a triangle goes to; -1 when it meets none.
int choosePart(const BvhBuilder& c, std::uint64_t parts, const V3 tri[3]) {
    int best = -1;
    float bestDistance = -1.0f;
    for (std::uint64_t p = 0; p < parts; ++p) {
        const BvhBuilder::Box& box = c.childBoxes[p];
        if (!boxTriangleOverlap(box, tri)) continue;
        bool inside = true;
        for (int v = 0; v < 3 && inside; ++v)
            for (int a = 0; a < 3; ++a)
                if (tri[v][a] < box.min[a] - kInsideSlack || tri[v][a] > box.max[a] + kInsideSlack)
                    inside = false;
        if (inside) return static_cast<int>(p);
        V3 lo, hi;
        if (!boxTriangleIntersection(box, tri, lo, hi)) continue;
        const V3 d = hi - lo;
        const float distance = dot(d, d);
        if (distance > bestDistance) {
            bestDistance = distance;
            best = static_cast<int>(p);
        }
    }
    return best;
}

bool appendNode(BvhBuilder& c) {
    if (c.nodeCount == c.nodeCapacity) {
        const std::uint64_t capacity = c.nodeCapacity + kNodeGrowth;
        void* grown = c.allocator->Realloc(c.nodes, capacity * sizeof(vexa::S_BVH_NODE), &kBvhAllocInfo);
        if (!grown) return false;
        c.nodes = static_cast<vexa::S_BVH_NODE*>(grown);
        c.nodeCapacity = capacity;
    }
    std::memset(&c.nodes[c.nodeCount], 0, sizeof(vexa::S_BVH_NODE));
    ++c.nodeCount;
    return true;
}

void setBox(vexa::S_BVH_NODE& node, const BvhBuilder::Box& box) {
    for (int a = 0; a < 4; ++a) {
        node.max[a] = a < 3 ? box.max[a] : 0.0f;
        node.min[a] = a < 3 ? box.min[a] : 0.0f;
    }
}

bool buildNode(BvhBuilder& c, std::uint64_t index) {
    const std::uint64_t first = std::uint64_t(c.nodes[index].firstTriangle) * 3;
    const std::uint64_t count = std::uint64_t(c.nodes[index].triangleCount) * 3;
    setBox(c.nodes[index], boundsOf(c, first, count));
    c.nodes[index].childCount = 0;
    c.nodes[index].childOffset = vexa::kBvhLeafChildOffset;
    if (count <= kLeafMaxIndices) return true;

    BvhBuilder::Box box;
    std::memcpy(box.max, c.nodes[index].max, sizeof box.max);
    std::memcpy(box.min, c.nodes[index].min, sizeof box.min);
    const std::uint64_t parts = splitBox(c, box);
    std::uint64_t listSize[BvhBuilder::kMaxChildren] = {};
    // Triangles that meet no part are kept from the back of the last list,
    // which the parts' triangles (at most `count` indices in all) never reach.
    std::uint16_t* strayEnd = c.childLists[parts - 1] + c.indexCount;
    std::uint64_t strayIndices = 0;
    std::uint64_t nonEmpty = 0;
    for (std::uint64_t i = first; i < first + count; i += 3) {
        const V3 tri[3] = {positionAt(c, c.indices[i]), positionAt(c, c.indices[i + 1]),
                           positionAt(c, c.indices[i + 2])};
        const int part = choosePart(c, parts, tri);
        if (part < 0) {
            strayIndices += 3;
            std::memcpy(strayEnd - strayIndices, c.indices + i, 3 * sizeof(std::uint16_t));
            continue;
        }
        if (listSize[part] == 0) ++nonEmpty;
        std::memcpy(c.childLists[part] + listSize[part], c.indices + i, 3 * sizeof(std::uint16_t));
        listSize[part] += 3;
    }
    c.childCount = nonEmpty;
    if (nonEmpty < 2) return true;

    // The range becomes the parts' triangles in part order; strays stay in
    // the parent's range behind them, in no child.
    std::uint64_t out = first;
    for (std::uint64_t p = 0; p < parts; ++p) {
        std::memcpy(c.indices + out, c.childLists[p], listSize[p] * sizeof(std::uint16_t));
        out += listSize[p];
    }
    std::memcpy(c.indices + out, strayEnd - strayIndices, strayIndices * sizeof(std::uint16_t));

    const std::uint64_t distance = c.nodeCount - index;
    if (distance >= vexa::kBvhLeafChildOffset) return false;
    c.nodes[index].childCount = static_cast<std::uint32_t>(nonEmpty);
    c.nodes[index].childOffset = static_cast<std::uint32_t>(distance);
    const std::uint64_t firstChild = c.nodeCount;
    std::uint64_t triangle = first / 3;
    for (std::uint64_t p = 0; p < parts; ++p) {
        if (listSize[p] == 0) continue;
        if (!appendNode(c)) return false;
        vexa::S_BVH_NODE& child = c.nodes[c.nodeCount - 1];
        setBox(child, c.childBoxes[p]);
        child.firstTriangle = static_cast<std::uint32_t>(triangle);
        child.triangleCount = static_cast<std::uint32_t>(listSize[p] / 3);
        triangle += listSize[p] / 3;
    }
    for (std::uint64_t k = 0; k < nonEmpty; ++k)
        if (!buildNode(c, firstChild + k)) return false;
    return true;
}

}  // namespace

BvhBuilder::BvhBuilder() {
    for (Box& box : childBoxes) {
        std::memset(&box, 0, sizeof box);
    }
}

BvhBuilder::~BvhBuilder() {
    if (!allocator) return;
    auto release = [this](auto*& p) {
        if (p) allocator->Free(p);
        p = nullptr;
    };
    release(positions);
    release(indices);
    for (std::uint64_t i = 0; i < maxChildren && i < kMaxChildren; ++i) release(childLists[i]);
    release(nodes);
}

vexa::CBvhResource* BvhBuilder::build(BvhBuilder* context) {
    BvhBuilder& c = *context;
    if (!appendNode(c)) return nullptr;
    c.nodes[0].firstTriangle = 0;
    c.nodes[0].triangleCount = static_cast<std::uint32_t>(c.indexCount / 3);
    if (!buildNode(c, 0)) return nullptr;

    const std::uint64_t triangleCount = c.indexCount / 3;
    const std::uint64_t indexOffset = kHeaderSize + sizeof(vexa::S_BVH_NODE) * c.nodeCount;
    const std::uint64_t positionOffset = (indexOffset + 2 * c.indexCount + 15) & ~std::uint64_t{15};
    const std::uint64_t size = positionOffset + 16 * c.vertexCount;
    if (size > 0xFFFFFFFFu) return nullptr;

    void* memory = c.allocator->Align(vexa::CBvhResource::kBlockOffset + size, 16, &kBvhAllocInfo);
    if (!memory) return nullptr;
    std::memset(memory, 0, vexa::CBvhResource::kBlockOffset + size);
    auto* tree = new (memory) vexa::CBvhResource(c.allocator);
    vexa::S_BVH_HEADER* h = tree->GetHeader();
    h->magic = vexa::kBvhMagic;
    h->version = vexa::kBvhVersion;
    h->size = static_cast<std::uint32_t>(size);
    h->nodeCount = static_cast<std::uint32_t>(c.nodeCount);
    h->nodeOffset = kHeaderSize;
    h->triangleCount = static_cast<std::uint32_t>(triangleCount);
    h->indexOffset = static_cast<std::uint32_t>(indexOffset);
    h->positionCount = static_cast<std::uint32_t>(c.vertexCount);
    h->positionOffset = static_cast<std::uint32_t>(positionOffset);
    h->planeOffset = 0;
    std::uint8_t* block = reinterpret_cast<std::uint8_t*>(h);
    std::memcpy(block + kHeaderSize, c.nodes, sizeof(vexa::S_BVH_NODE) * c.nodeCount);
    std::memcpy(block + indexOffset, c.indices, 2 * c.indexCount);
    std::memcpy(block + positionOffset, c.positions, 16 * c.vertexCount);
    return tree;
}

vexa::CBvhResource* CreateBvh(vexa::IMemoryAllocator* allocator, const float* positions,
                                      std::uint64_t vertexCount, const std::uint32_t* indices,
                                      std::uint64_t indexCount, std::uint64_t maxChildren,
                                      std::uint8_t adaptiveSplit) {
    if (!allocator || (vertexCount && !positions) || (indexCount && !indices)) return nullptr;
    // The tree keeps 16-bit indices: refuse what it cannot hold rather than
    // let an index wrap onto another position.
    if (!VEXA_SUPER_ASSERT(vertexCount <= kMaxPositions, "BVH: %llu positions, at most 65536\n",
                           static_cast<unsigned long long>(vertexCount)))
        return nullptr;
    if (!VEXA_SUPER_ASSERT(indexCount % 3 == 0, "BVH: %llu indices are not whole triangles\n",
                           static_cast<unsigned long long>(indexCount)))
        return nullptr;
    if (!VEXA_SUPER_ASSERT(maxChildren >= 2 && maxChildren <= BvhBuilder::kMaxChildren,
                           "BVH: %llu children per node\n", static_cast<unsigned long long>(maxChildren)))
        return nullptr;
    for (std::uint64_t i = 0; i < indexCount; ++i)
        if (!VEXA_SUPER_ASSERT(indices[i] < vertexCount, "BVH: index %u at %llu, %llu positions\n",
                               indices[i], static_cast<unsigned long long>(i),
                               static_cast<unsigned long long>(vertexCount)))
            return nullptr;

    BvhBuilder c;
    c.allocator = allocator;
    c.vertexCount = vertexCount;
    c.indexCount = indexCount;
    c.maxChildren = maxChildren;
    c.adaptiveSplit = adaptiveSplit;

    c.positions = static_cast<float*>(allocator->Alloc(16 * vertexCount, &kBvhAllocInfo));
    if (!c.positions && vertexCount) return nullptr;
    for (std::uint64_t v = 0; v < vertexCount; ++v) {
        std::memcpy(c.positions + 4 * v, positions + 4 * v, 3 * sizeof(float));
        c.positions[4 * v + 3] = 0.0f;
    }
    c.indices = static_cast<std::uint16_t*>(allocator->Alloc(2 * indexCount, &kBvhAllocInfo));
    if (!c.indices && indexCount) return nullptr;
    for (std::uint64_t i = 0; i < indexCount; ++i) c.indices[i] = static_cast<std::uint16_t>(indices[i]);
    for (std::uint64_t k = 0; k < maxChildren; ++k) {
        c.childLists[k] = static_cast<std::uint16_t*>(allocator->Alloc(2 * indexCount, &kBvhAllocInfo));
        if (!c.childLists[k] && indexCount) return nullptr;
    }
    return BvhBuilder::build(&c);
}

}  // namespace pfu
