#pragma once
// Every shape against a plane (a, b, c, d) with unit normal (a, b, c), by the
// shape's support point along minus the normal (its deepest point): overlap
// (the shape reaches the back side, distance <= 0), penetration (that point
// and its projection on the plane, normal (a, b, c)) and separation (the same
// points, true when the shape lies wholly in front). The plane-first
// penetration exchanges the points and turns the normal round.
#include "engine/geometry/ShapesFwd.h"
#include "engine/math/Vector.h"

namespace vexa {

// The shapes with plane tests, as M(name, type).
#define VEXA_PLANE_SHAPES(M)                                                                           \
    M(AABB, CAABB)                                                                                     \
    M(Box, COBB)                                                                                       \
    M(Sphere, CSphere)                                                                                 \
    M(Cylinder, CCylinder)                                                                             \
    M(Capsule, CCapsule)                                                                               \
    M(Triangle, CTriangle)                                                                             \
    M(Hull, CConvexHull)                                                                               \
    M(Mesh, CBvhMesh)                                                                                  \
    M(Segment, CSegment)

#define VEXA_SHAPE_PLANE(X, T)                                                                          \
    bool Overlap##X##Plane(const T& shape, const Vector4& plane);                                       \
    bool Penetration##X##Plane(Vector4& onShape, Vector4& onPlane, const T& shape, const Vector4& plane, \
                               Vector4* normal);                                                        \
    bool ClosestPoints##X##Plane(Vector4& onShape, Vector4& onPlane, const T& shape, const Vector4& plane); \
    bool PenetrationPlane##X(Vector4& onPlane, Vector4& onShape, const Vector4& plane, const T& shape,   \
                             Vector4* normal);

VEXA_PLANE_SHAPES(VEXA_SHAPE_PLANE)
#undef VEXA_SHAPE_PLANE

}  // namespace vexa
