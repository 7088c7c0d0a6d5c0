#pragma once
// Shapes against the height map, which is never tested whole: a query
// gathers the ground triangles around the shape's lowest point (at most 18,
// from the 3 x 3 cells around it, or the nearest border cells beyond the
// map's edge) and runs the shape's own triangle test on each, in a frame
// centred on the shape; penetration probes the shape's lowest points
// straight down and refines on the ground triangle under the deepest one
// (its normal points up out of the ground); contact records probe a few
// points and keep the deepest.
//
// The shape comes first, the height map second; the height-map-first forms
// exchange the points (and turn a penetration normal round). Contact
// records take the pair tables' buffer of four records and may use all
// four before they keep the deepest in the first.
#include <cstdint>

#include "engine/geometry/ShapesFwd.h"
#include "engine/math/Vector.h"

namespace vexa {

struct S_CONTACT;

#define VEXA_HEIGHTMAP_PAIR3(X, T)                                                                     \
    bool Overlap##X##HeightMap(const T& shape, const CHeightMap& map);                                \
    bool Penetration##X##HeightMap(Vector4& onShape, Vector4& onGround, const T& shape,               \
                                   const CHeightMap& map, Vector4* normal);                           \
    bool ClosestPoints##X##HeightMap(Vector4& onShape, Vector4& onGround, const T& shape,             \
                                     const CHeightMap& map);                                          \
    bool OverlapHeightMap##X(const CHeightMap& map, const T& shape);                                  \
    bool PenetrationHeightMap##X(Vector4& onGround, Vector4& onShape, const CHeightMap& map,           \
                                 const T& shape, Vector4* normal);                                    \
    bool ClosestPointsHeightMap##X(Vector4& onGround, Vector4& onShape, const CHeightMap& map,         \
                                   const T& shape);
#define VEXA_HEIGHTMAP_PAIR4(X, T)                                                                     \
    VEXA_HEIGHTMAP_PAIR3(X, T)                                                                         \
    std::uint64_t Contacts##X##HeightMap(S_CONTACT& contacts, const T& shape, const CHeightMap& map);
VEXA_HEIGHTMAP_PAIR4(Box, COBB)
VEXA_HEIGHTMAP_PAIR4(Sphere, CSphere)
VEXA_HEIGHTMAP_PAIR4(Cylinder, CCylinder)
VEXA_HEIGHTMAP_PAIR4(Capsule, CCapsule)
VEXA_HEIGHTMAP_PAIR4(Triangle, CTriangle)
VEXA_HEIGHTMAP_PAIR4(Hull, CConvexHull)
VEXA_HEIGHTMAP_PAIR3(Mesh, CBvhMesh)
VEXA_HEIGHTMAP_PAIR3(AABB, CAABB)
VEXA_HEIGHTMAP_PAIR3(Segment, CSegment)
#undef VEXA_HEIGHTMAP_PAIR3
#undef VEXA_HEIGHTMAP_PAIR4

// The mesh has no contact records against the height map.
std::uint64_t ContactsMeshHeightMap(S_CONTACT& contacts, const CBvhMesh& mesh, const CHeightMap& map);

}  // namespace vexa
