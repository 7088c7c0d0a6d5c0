#pragma once
// Builds convex-hull ("HLP_") blocks at run time from a vertex list and a
// triangle list: the points recentred on their centroid, then eight support
// lists (vertices that are farthest for some sampled direction of each
// octant) and eight face lists (triangles a ray from the centre in a
// direction of the octant can hit), by sampling or by geometry.
#include <cstdint>
#include <vector>

#include "engine/math/Vector.h"

namespace vexa {

class CConvexHullResource;
class IMemoryAllocator;

// The point set of a build: x, y, z (w ignored on input) and the centroid
// the recentring stores.
struct S_HULL_POINTS {
    std::vector<Vector4> points;
    Vector4 centre{};
};

// Stores the centroid (w 0) and, unless it lies within the collision
// tolerance of zero on every axis, moves every point by minus the centroid
// (every w becomes 0). An empty set keeps a zero centroid and is not moved.
void RecentrePoints(S_HULL_POINTS& set);

class CConvexHullBuilder {
public:
    // List modes: 0 samples every 2.5 degrees with the fast sine; 1 and 2
    // sample pi / sampleCount with the exact sine (2 also enters faces
    // across octant borders for directions on an axis plane); 3 derives the
    // face lists from the geometry.
    // A resource (count 1) of the system allocator when `allocator` is null,
    // or null for empty input, an index out of range, a block past 65535
    // bytes or a refused allocation.
    static CConvexHullResource* Build(IMemoryAllocator* allocator, const Vector4* vertices, std::uint32_t vertexCount,
                                      const std::uint16_t* indices, std::uint32_t indexCount, bool buildLists,
                                      int listMode, std::uint32_t sampleCount);
    // 2n vertices around the y axis, 12n - 12 indices; list mode 0, 72 samples.
    static CConvexHullResource* BuildCylinder(std::uint32_t segments, float radius, float halfHeight,
                                              IMemoryAllocator* allocator, bool buildLists);
    // The vertex with the largest dot product (the first of equal ones).
    static std::uint32_t FindSupportVertex(const std::vector<Vector4>& points, const Vector4& direction);
    static int Octant(const Vector4& v) { return (v.z > 0.0f ? 4 : 0) + (v.y > 0.0f ? 2 : 0) + (v.x > 0.0f ? 1 : 0); }
};

}  // namespace vexa
