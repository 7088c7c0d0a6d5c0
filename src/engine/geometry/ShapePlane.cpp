#include "engine/geometry/ShapePlane.h"

#include "engine/geometry/CBvhMesh.h"
#include "engine/geometry/CConvexHull.h"
#include "engine/geometry/Shapes.h"
#include "engine/geometry/VectorOps.h"

namespace vexa {

using namespace geom;

namespace {

void SupportOf(Vector4& out, const CAABB& s, const Vector4& d) { s.Support(out, d); }
void SupportOf(Vector4& out, const COBB& s, const Vector4& d) { s.Support(out, d); }
void SupportOf(Vector4& out, const CSphere& s, const Vector4& d) { s.Support(out, d); }
void SupportOf(Vector4& out, const CCylinder& s, const Vector4& d) { s.Support(out, d); }
void SupportOf(Vector4& out, const CCapsule& s, const Vector4& d) { s.Support(out, d); }
void SupportOf(Vector4& out, const CTriangle& s, const Vector4& d) { s.Support(out, d); }
void SupportOf(Vector4& out, const CConvexHull& s, const Vector4& d) { s.GetSupportPoint(out, d, nullptr); }
void SupportOf(Vector4& out, const CSegment& s, const Vector4& d) { s.Support(out, d); }
void SupportOf(Vector4& out, const CBvhMesh& s, const Vector4& d) { s.GetSupportPoint(out, d); }

// The deepest point of the shape and its plane distance.
template <class T>
float Deepest(Vector4& s, const T& shape, const Vector4& plane) {
    SupportOf(s, shape, V(-plane.x, -plane.y, -plane.z, 0.0f));
    return planeDist(plane, s);
}

void Points(Vector4& onShape, Vector4& onPlane, const Vector4& s, float dist, const Vector4& plane) {
    onShape = withW(s, 1.0f);
    onPlane = V(s.x - dist * plane.x, s.y - dist * plane.y, s.z - dist * plane.z, 1.0f);
}

template <class T>
bool Overlap(const T& shape, const Vector4& plane) {
    Vector4 s;
    return !(Deepest(s, shape, plane) > 0.0f);
}

template <class T>
bool Penetration(Vector4& onShape, Vector4& onPlane, const T& shape, const Vector4& plane, Vector4* normal) {
    Vector4 s;
    const float dist = Deepest(s, shape, plane);
    if (dist > 0.0f) return false;
    Points(onShape, onPlane, s, dist, plane);
    if (normal) *normal = V(plane.x, plane.y, plane.z, 0.0f);
    return true;
}

template <class T>
bool Separation(Vector4& onShape, Vector4& onPlane, const T& shape, const Vector4& plane) {
    Vector4 s;
    const float dist = Deepest(s, shape, plane);
    Points(onShape, onPlane, s, dist, plane);
    return dist > 0.0f;
}

}  // namespace

#define VEXA_SHAPE_PLANE(X, T)                                                                             \
    bool Overlap##X##Plane(const T& shape, const Vector4& plane) { return Overlap(shape, plane); }         \
    bool Penetration##X##Plane(Vector4& onShape, Vector4& onPlane, const T& shape, const Vector4& plane,    \
                               Vector4* normal) {                                                          \
        return Penetration(onShape, onPlane, shape, plane, normal);                                        \
    }                                                                                                      \
    bool ClosestPoints##X##Plane(Vector4& onShape, Vector4& onPlane, const T& shape, const Vector4& plane) { \
        return Separation(onShape, onPlane, shape, plane);                                                 \
    }                                                                                                      \
    bool PenetrationPlane##X(Vector4& onPlane, Vector4& onShape, const Vector4& plane, const T& shape,      \
                             Vector4* normal) {                                                            \
        const bool ok = Penetration(onShape, onPlane, shape, plane, normal);                               \
        if (normal) *normal = neg3(*normal);                                                               \
        return ok;                                                                                         \
    }

VEXA_PLANE_SHAPES(VEXA_SHAPE_PLANE)
#undef VEXA_SHAPE_PLANE

}  // namespace vexa
