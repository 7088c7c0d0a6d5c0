#pragma once
// Builds "HLP_" convex-hull blocks from a convex point set: the hull's faces
// found by brute force (coplanar points fanned into triangles, wound
// outward), optionally with vertex and face octant tables.
#include <array>
#include <cstdint>
#include <vector>

namespace testsupport {

using HullPoint = std::array<float, 3>;

// The point set must be convex with the origin strictly inside.
std::vector<std::uint8_t> writeConvexHull(const std::vector<HullPoint>& points, bool octantTables);

// Axis-aligned box of half sizes (x, y, z) around the origin.
std::vector<HullPoint> hullBoxPoints(float x, float y, float z);

}  // namespace testsupport
