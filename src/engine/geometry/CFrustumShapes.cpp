// The frustum against the collision shapes: the fast plane tests and the
// exact tests with separating directions, surface triangles and
// containment.
#include "engine/geometry/CBvhMesh.h"
#include "engine/geometry/CConvexHull.h"
#include "engine/geometry/CFrustum.h"
#include "engine/geometry/MeshQueries.h"
#include "engine/geometry/MprPairTests.h"
#include "engine/geometry/ShapePlane.h"
#include "engine/geometry/TrianglePairs.h"
#include "engine/geometry/VectorOps.h"

namespace vexa {

using namespace geom;

namespace {

// The fast tests' plane order: sides, near, then bottom, top and far.
constexpr int kFastOrder[6] = {CFrustum::kLeft, CFrustum::kRight, CFrustum::kNear,
                               CFrustum::kBottom, CFrustum::kTop, CFrustum::kFar};

// Surface triangles by corner number: top, near, left, far, right, bottom.
constexpr int kFaceTriangles[12][3] = {{0, 1, 2}, {0, 2, 3}, {0, 4, 5}, {0, 5, 1}, {0, 4, 7}, {0, 7, 3},
                                       {7, 6, 2}, {7, 2, 3}, {1, 5, 6}, {1, 6, 2}, {4, 5, 6}, {4, 6, 7}};

bool Degenerate(const Vector4& p) { return p.x == 0.0f && p.y == 0.0f && p.z == 0.0f; }

// Every plane (in the fast order) is reached by the shape.
template <class Reaches>
bool ReachesAllPlanes(const CFrustum& f, Reaches&& reaches) {
    for (int i : kFastOrder) {
        if (Degenerate(f.planes[i])) continue;  // a degenerate plane holds everything
        if (!reaches(f.planes[i])) return false;
    }
    return true;
}

template <class Touches>
bool AnyFaceTriangle(const Vector4 corners[8], Touches&& touches) {
    for (const auto& k : kFaceTriangles) {
        CTriangle t;
        for (int j = 0; j < 3; ++j) t.p[j] = withW(corners[k[j]], 0.0f);
        t.CalcPlane();
        if (touches(t)) return true;
    }
    return false;
}

bool InsideAll(const CFrustum& f, const Vector4& p) {
    for (const Vector4& pl : f.planes)
        if (planeDist(pl, p) > 0.0f) return false;
    return true;
}

// Slot order 0..5: the shape reaches every plane.
template <class Reaches>
bool ReachesInSlotOrder(const CFrustum& f, Reaches&& reaches) {
    for (const Vector4& pl : f.planes) {
        if (Degenerate(pl)) continue;
        if (!reaches(pl)) return false;
    }
    return true;
}

}  // namespace

bool CFrustum::IntersectsBox(const COBB& s) const {
    return ReachesAllPlanes(*this, [&](const Vector4& p) { return OverlapBoxPlane(s, p); });
}
bool CFrustum::IntersectsSphere(const CSphere& s) const {
    return ReachesAllPlanes(*this, [&](const Vector4& p) { return OverlapSpherePlane(s, p); });
}
bool CFrustum::IntersectsCylinder(const CCylinder& s) const {
    return ReachesAllPlanes(*this, [&](const Vector4& p) { return OverlapCylinderPlane(s, p); });
}
bool CFrustum::IntersectsCapsule(const CCapsule& s) const {
    return ReachesAllPlanes(*this, [&](const Vector4& p) { return OverlapCapsulePlane(s, p); });
}
bool CFrustum::IntersectsTriangle(const CTriangle& s) const {
    return ReachesAllPlanes(*this, [&](const Vector4& p) { return OverlapTrianglePlane(s, p); });
}
bool CFrustum::IntersectsSegment(const CSegment& s) const {
    return ReachesAllPlanes(*this, [&](const Vector4& p) { return OverlapSegmentPlane(s, p); });
}
bool CFrustum::IntersectsHull(const CConvexHull& s) const {
    return ReachesAllPlanes(*this, [&](const Vector4& p) { return OverlapHullPlane(s, p); });
}
bool CFrustum::IntersectsMesh(const CBvhMesh& s) const {
    return ReachesAllPlanes(*this, [&](const Vector4& p) { return OverlapMeshPlane(s, p); });
}

bool CFrustum::IntersectsPlane(const Vector4& plane) const {
    Vector4 c[8];
    GetCorners(c);
    int above = 0, below = 0;
    for (const Vector4& p : c) {
        const float s = dot3(plane, p) + plane.w * p.w;
        if (s >= 0.0f) ++above;
        if (s <= 0.0f) ++below;
    }
    return above < 8 && below < 8;
}

bool CFrustum::FaceTrianglesTouchAABB(const Vector4 corners[8], const CAABB& s) {
    return AnyFaceTriangle(corners, [&](const CTriangle& t) { return OverlapAABBTriangle(s, t); });
}
bool CFrustum::FaceTrianglesTouchBox(const Vector4 corners[8], const COBB& s) {
    return AnyFaceTriangle(corners, [&](const CTriangle& t) { return OverlapBoxTriangle(s, t); });
}
bool CFrustum::FaceTrianglesTouchHull(const Vector4 corners[8], const CConvexHull& s) {
    return AnyFaceTriangle(corners, [&](const CTriangle& t) { return OverlapHullTriangle(s, t); });
}
bool CFrustum::FaceTrianglesTouchMesh(const Vector4 corners[8], const CBvhMesh& s) {
    return AnyFaceTriangle(corners, [&](const CTriangle& t) { return OverlapTriangleMesh(t, s); });
}
bool CFrustum::FaceTrianglesTouchCapsule(const Vector4 corners[8], const CCapsule& s) {
    CSegment core;
    s.GetCoreSegment(core);
    const float r2 = s.radius * s.radius;
    return AnyFaceTriangle(corners, [&](const CTriangle& t) {
        if (OverlapSegmentTriangle(core, t)) return true;
        Vector4 a, b;
        ClosestPointsSegmentTriangle(a, b, core, t);
        return lenSq3(sub(a, b)) <= r2;
    });
}

bool CFrustum::TestAABB(const CAABB& s, bool exact) const {
    if (!IntersectsAABB(s)) return false;
    Vector4 p;
    if (!(GetSupportPoint(p, V(1, 0, 0)).x >= s.min.x)) return false;
    if (!(GetSupportPoint(p, V(0, 1, 0)).y >= s.min.y)) return false;
    if (!(GetSupportPoint(p, V(0, 0, 1)).z >= s.min.z)) return false;
    if (GetSupportPoint(p, V(-1, 0, 0)).x > s.max.x) return false;
    if (GetSupportPoint(p, V(0, -1, 0)).y > s.max.y) return false;
    if (GetSupportPoint(p, V(0, 0, -1)).z > s.max.z) return false;
    if (!exact) return true;
    Vector4 c[8];
    GetCorners(c);
    if (FaceTrianglesTouchAABB(c, s)) return true;
    return InsideAll(*this, withW(mul(add(s.max, s.min), 0.5f), 0.0f));
}

bool CFrustum::TestBox(const COBB& s, bool exact) const {
    if (!ReachesInSlotOrder(*this, [&](const Vector4& p) { return OverlapBoxPlane(s, p); })) return false;
    for (int i = 0; i < 6; ++i) {
        Vector4 face, p;
        s.GetFacePlane(face, i);
        GetSupportPoint(p, withW(neg3(face), 0.0f));
        if (planeDist(face, p) > 0.0f) return false;
    }
    if (!exact) return true;
    Vector4 c[8];
    GetCorners(c);
    if (FaceTrianglesTouchBox(c, s)) return true;
    return InsideAll(*this, s.center);
}

namespace {

// The record's own box (after its matrix) made an oriented box in world.
COBB RecordBox(const Matrix4& m, const CAABB& local) {
    COBB box;
    box.center = mul(add(local.max, local.min), 0.5f);
    box.axis[0] = V(1, 0, 0);
    box.axis[1] = V(0, 1, 0);
    box.axis[2] = V(0, 0, 1);
    box.extents = withW(sub(box.center, local.min), 0.0f);
    box.Transform(m);
    return box;
}

Vector4 RecordPosition(const Matrix4& m) { return V(m.m[3][0], m.m[3][1], m.m[3][2], 0.0f); }

}  // namespace

bool CFrustum::TestMesh(const CBvhMesh& s, bool exact) const {
    if (!TestBox(RecordBox(s.matrix, s.bounds), exact)) return false;
    if (!ReachesInSlotOrder(*this, [&](const Vector4& p) { return OverlapMeshPlane(s, p); })) return false;
    if (!exact) return true;
    Vector4 c[8];
    GetCorners(c);
    if (FaceTrianglesTouchMesh(c, s)) return true;
    return InsideAll(*this, RecordPosition(s.matrix));
}

bool CFrustum::TestHull(const CConvexHull& s, bool exact) const {
    if (!TestBox(RecordBox(s.matrix, s.localBounds), exact)) return false;
    if (!ReachesInSlotOrder(*this, [&](const Vector4& p) { return OverlapHullPlane(s, p); })) return false;
    if (!exact) return true;
    Vector4 c[8];
    GetCorners(c);
    if (FaceTrianglesTouchHull(c, s)) return true;
    return InsideAll(*this, RecordPosition(s.matrix));
}

bool CFrustum::TestCapsule(const CCapsule& s, bool exact) const {
    CSegment core;
    s.GetCoreSegment(core);
    int inside = 0;
    for (const Vector4& pl : planes) {
        const float dp = planeDist(pl, core.p0), dq = planeDist(pl, core.p1);
        if (dp <= 0.0f && dq <= 0.0f) ++inside;
        if (dp > 0.0f && dq > 0.0f && (dp < dq ? dp : dq) >= s.radius) return false;
    }
    if (inside == 6) return true;
    if (!exact) return IntersectsCapsule(s);
    Vector4 c[8];
    GetCorners(c);
    return FaceTrianglesTouchCapsule(c, s);
}

bool CFrustum::TestSphere(const CSphere& s) const {
    const Vector4 c = withW(s.center, 0.0f);
    const float r = s.radius;
    int listed[6];
    int k = 0;
    for (int i = 0; i < 6; ++i) {
        const Vector4& pl = planes[i];
        const float e = planeDist(pl, madd(c, withW(pl, 0.0f), -r));
        if (e > 0.0f) return false;
        if (e >= -r) listed[k++] = i;
    }
    if (k == 3) {
        Vector4 p;
        IntersectPlanes(p, listed[0], listed[1], listed[2]);
        return lenSq3(sub(p, c)) <= r * r;
    }
    if (k == 2) {
        if (listed[0] / 2 == listed[1] / 2) return true;  // two planes of one pair: no edge
        Vector4 e[2];
        GetEdge(e, listed[0], listed[1]);
        const CSegment edge{e[0], e[1]};
        Vector4 q;
        edge.ClosestPoint(q, c);
        return lenSq3(sub(q, c)) <= r * r;
    }
    return true;
}

}  // namespace vexa
