#include "engine/collision/ConvexHullBuilder.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/core/CSystem.h"
#include "engine/core/IMemoryAllocator.h"
#include "engine/geometry/CConvexHull.h"
#include "engine/geometry/RayCast.h"
#include "engine/geometry/Shapes.h"
#include "engine/geometry/VectorOps.h"
#include "engine/math/MathUtil.h"

namespace vexa {

using namespace geom;

namespace {

constexpr float kHullEpsilon = 0.0011920929f;
constexpr float kHullTiny = 1.1920929e-5f;
constexpr float kHullTwoPi = 6.2831855f;
constexpr std::uint32_t kHullHeader = 80;

// A sorted list without duplicates.
void InsertSorted(std::vector<std::uint16_t>& list, std::uint16_t value) {
    auto it = std::lower_bound(list.begin(), list.end(), value);
    if (it == list.end() || *it != value) list.insert(it, value);
}

template <class Fn>
void ForEachDirection(int mode, std::uint32_t samples, Fn&& fn) {
    const bool exact = mode == 1 || mode == 2;
    const float step = exact ? 3.1415927f / static_cast<float>(samples ? samples : 1) : 0.043633234f;
    for (float a = 0.0f; a < kHullTwoPi; a += step) {
        const float ca = exact ? std::cos(a) : MathUtil::fastCos(a);
        const float sa = exact ? std::sin(a) : MathUtil::fastSin(a);
        for (float b = 0.0f; b < kHullTwoPi; b += step) {
            const float cb = exact ? std::cos(b) : MathUtil::fastCos(b);
            const float sb = exact ? std::sin(b) : MathUtil::fastSin(b);
            fn(Vector4{ca * cb, sb, sa * cb, 0.0f});
        }
    }
}

void PutU16(std::vector<std::uint8_t>& out, std::size_t at, std::uint32_t v) {
    const auto w = static_cast<std::uint16_t>(v);
    std::memcpy(out.data() + at, &w, 2);
}
void PutU32(std::vector<std::uint8_t>& out, std::size_t at, std::uint32_t v) { std::memcpy(out.data() + at, &v, 4); }

}  // namespace

void RecentrePoints(S_HULL_POINTS& set) {
    Vector4 sum{};
    for (const Vector4& p : set.points) sum = add(sum, Vector4{p.x, p.y, p.z, 0.0f});
    const float inv = set.points.empty() ? 0.0f : 1.0f / static_cast<float>(set.points.size());
    set.centre = Vector4{sum.x * inv, sum.y * inv, sum.z * inv, 0.0f};
    const Vector4& c = set.centre;
    if (std::fabs(c.x) < kHullEpsilon && std::fabs(c.y) < kHullEpsilon && std::fabs(c.z) < kHullEpsilon) return;
    for (Vector4& p : set.points) p = Vector4{p.x - c.x, p.y - c.y, p.z - c.z, 0.0f};
}

std::uint32_t CConvexHullBuilder::FindSupportVertex(const std::vector<Vector4>& points, const Vector4& d) {
    std::uint32_t best = 0;
    float bestDot = -INFINITY;
    for (std::uint32_t i = 0; i < points.size(); ++i) {
        const float s = dot3(points[i], d);
        if (s > bestDot) {
            bestDot = s;
            best = i;
        }
    }
    return best;
}

CConvexHullResource* CConvexHullBuilder::Build(IMemoryAllocator* allocator, const Vector4* vertices,
                                               std::uint32_t vertexCount, const std::uint16_t* indices,
                                               std::uint32_t indexCount, bool buildLists, int listMode,
                                               std::uint32_t sampleCount) {
    if (!vertices || vertexCount == 0 || vertexCount > 0xFFFF || (indexCount && !indices)) return nullptr;
    const std::uint32_t triangles = indexCount / 3;
    for (std::uint32_t i = 0; i < triangles * 3; ++i)
        if (indices[i] >= vertexCount) return nullptr;

    S_HULL_POINTS set;
    set.points.reserve(vertexCount);
    for (std::uint32_t i = 0; i < vertexCount; ++i) set.points.push_back({vertices[i].x, vertices[i].y, vertices[i].z, 0.0f});
    RecentrePoints(set);

    std::vector<std::uint16_t> support[8], faces[8];
    if (buildLists) {
        std::vector<CTriangle> planes(triangles);
        for (std::uint32_t t = 0; t < triangles; ++t) {
            for (int k = 0; k < 3; ++k) planes[t].p[k] = set.points[indices[3 * t + k]];
            planes[t].CalcPlane();
        }
        ForEachDirection(listMode, sampleCount, [&](const Vector4& d) {
            InsertSorted(support[Octant(d)], static_cast<std::uint16_t>(FindSupportVertex(set.points, d)));
        });
        if (listMode == 3) {
            for (std::uint32_t t = 0; t < triangles; ++t) {
                const auto number = static_cast<std::uint16_t>(t);
                const CTriangle& tri = planes[t];
                for (int k = 0; k < 3; ++k) InsertSorted(faces[Octant(tri.p[k])], number);
                for (int k = 0; k < 3; ++k) {
                    const Vector4& e0 = tri.p[k];
                    const Vector4& e1 = tri.p[(k + 1) % 3];
                    for (int axis = 0; axis < 3; ++axis) {
                        const float a0 = comp(e0, axis), a1 = comp(e1, axis);
                        if (!(std::fabs(a1 - a0) > kHullTiny) || !((a0 < 0.0f && a1 > 0.0f) || (a0 > 0.0f && a1 < 0.0f)))
                            continue;
                        Vector4 cross = madd(e0, sub(e1, e0), -a0 / (a1 - a0));
                        for (float side : {1.0f, -1.0f}) {
                            setComp(cross, axis, side);
                            InsertSorted(faces[Octant(cross)], number);
                        }
                    }
                }
                const Vector4& n = tri.plane;
                int along = -1, flat = -1;
                for (int axis = 0; axis < 3; ++axis) {
                    const float c = std::fabs(comp(n, axis));
                    if (c >= 0.9999881f && c <= 1.0000119f) along = axis;
                    if (c <= kHullTiny && flat < 0) flat = axis;
                }
                if (along >= 0) {
                    const int bit = 1 << along;
                    const int side = comp(n, along) > 0.0f ? bit : 0;
                    for (int o = 0; o < 8; ++o)
                        if ((o & bit) == side) InsertSorted(faces[o], number);
                } else if (flat >= 0) {
                    const int o = Octant(n);
                    InsertSorted(faces[o | (1 << flat)], number);
                    InsertSorted(faces[o & ~(1 << flat)], number);
                } else {
                    InsertSorted(faces[Octant(n)], number);
                }
            }
        } else {
            ForEachDirection(listMode, sampleCount, [&](const Vector4& d) {
                const int o = Octant(d);
                const CRay ray{Vector4{}, d};
                int nearZero[3], zeros = 0;
                for (int axis = 0; axis < 3; ++axis)
                    if (std::fabs(comp(d, axis)) <= kHullTiny) nearZero[zeros++] = axis;
                for (std::uint32_t t = 0; t < triangles; ++t) {
                    if (dot3(planes[t].plane, d) < 0.0f) continue;
                    Vector4 hit;
                    if (!IntersectRayTriangle(hit, planes[t], ray)) continue;
                    const auto number = static_cast<std::uint16_t>(t);
                    InsertSorted(faces[o], number);
                    if (listMode != 2) continue;
                    for (int z = 0; z < zeros; ++z) InsertSorted(faces[o ^ (1 << nearZero[z])], number);
                    if (zeros == 2) InsertSorted(faces[o ^ (1 << nearZero[0]) ^ (1 << nearZero[1])], number);
                }
            });
        }
    }

    // Header, triangles, vertices (16-aligned), direction lists, then the
    // face-list table at the next 16-byte boundary when face list 0 has
    // entries. List offsets count from the block's start, as the reader
    // takes them.
    const std::uint32_t vertexOffset = (kHullHeader + 6 * triangles + 15) & ~15u;
    std::uint64_t end = vertexOffset + 16ull * vertexCount;
    std::uint64_t listEntries = 0, faceEntries = 0;
    for (int o = 0; o < 8; ++o) {
        listEntries += support[o].size();
        faceEntries += faces[o].size();
    }
    const std::uint64_t listsEnd = end + 2 * listEntries;
    const bool table = !faces[0].empty();
    const std::uint64_t tableAt = (listsEnd + 15) & ~15ull;
    const std::uint64_t size = tableAt + 32 + 2 * faceEntries;
    if (vertexOffset > 0xFFFF || size > CConvexHullResource::kMaxBlockSize || listsEnd > 0xFFFF) return nullptr;
    std::vector<std::uint8_t> block(size, 0);
    PutU32(block, 0, CConvexHullResource::kMagic);
    PutU32(block, 4, CConvexHullResource::kVersion);
    PutU32(block, 12, static_cast<std::uint32_t>(size));
    PutU32(block, 16, triangles);
    PutU32(block, 20, kHullHeader);
    PutU32(block, 24, vertexCount);
    PutU16(block, 28, vertexOffset);
    PutU16(block, 30, table ? static_cast<std::uint32_t>(tableAt) : 0);
    std::memcpy(block.data() + 64, &set.centre, 16);
    for (std::uint32_t i = 0; i < triangles * 3; ++i) PutU16(block, kHullHeader + 2 * i, indices[i]);
    for (std::uint32_t i = 0; i < vertexCount; ++i) std::memcpy(block.data() + vertexOffset + 16 * i, &set.points[i], 16);
    for (int o = 0; o < 8; ++o) {
        PutU16(block, 32 + 4 * o, static_cast<std::uint32_t>(end));
        PutU16(block, 34 + 4 * o, static_cast<std::uint32_t>(support[o].size()));
        for (std::uint16_t v : support[o]) {
            PutU16(block, end, v);
            end += 2;
        }
    }
    if (table) {
        std::uint64_t at = tableAt + 32;
        for (int o = 0; o < 8; ++o) {
            PutU16(block, tableAt + 4 * o, static_cast<std::uint32_t>(at));
            PutU16(block, tableAt + 4 * o + 2, static_cast<std::uint32_t>(faces[o].size()));
            for (std::uint16_t f : faces[o]) {
                PutU16(block, at, f);
                at += 2;
            }
        }
    }
    if (!allocator && CSystem::Get()) allocator = CSystem::Get()->GetAllocator();
    return CConvexHullResource::Create(block.data(), block.size(), allocator);
}

CConvexHullResource* CConvexHullBuilder::BuildCylinder(std::uint32_t n, float radius, float halfHeight,
                                                       IMemoryAllocator* allocator, bool buildLists) {
    if (n < 3 || n > 0x7FFF) return nullptr;
    const float step = kHullTwoPi / static_cast<float>(n);
    std::vector<Vector4> vertices(2 * n);
    for (std::uint32_t i = 0; i < n; ++i) {
        const float a = step * static_cast<float>(i);
        const float c = radius * MathUtil::fastCos(a), s = radius * MathUtil::fastSin(a);
        vertices[2 * i] = {c, halfHeight, s, 0.0f};
        vertices[2 * i + 1] = {c, -halfHeight, s, 0.0f};
    }
    std::vector<std::uint16_t> indices;
    indices.reserve(12 * n - 12);
    auto tri = [&](std::uint32_t a, std::uint32_t b, std::uint32_t c) {
        indices.push_back(static_cast<std::uint16_t>(a));
        indices.push_back(static_cast<std::uint16_t>(b));
        indices.push_back(static_cast<std::uint16_t>(c));
    };
    for (std::uint32_t i = 0; i < n; ++i) {
        const std::uint32_t j = 2 * i, k = i + 1 < n ? 2 * i + 2 : 0;
        tri(j, k + 1, j + 1);
        tri(k + 1, j, k);
    }
    for (std::uint32_t m = 1; m + 1 < n; ++m) tri(0, 2 * m + 2, 2 * m);
    for (std::uint32_t m = 1; m + 1 < n; ++m) tri(1, 2 * m + 1, 2 * m + 3);
    return Build(allocator, vertices.data(), 2 * n, indices.data(), static_cast<std::uint32_t>(indices.size()),
                 buildLists, 0, 72);
}

}  // namespace vexa
