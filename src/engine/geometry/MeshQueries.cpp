#include "engine/geometry/MeshQueries.h"

#include <cmath>
#include <type_traits>

#include "engine/geometry/BoxPairs.h"
#include "engine/geometry/BoxRoundPairs.h"
#include "engine/geometry/CBvhMesh.h"
#include "engine/geometry/CConvexHull.h"
#include "engine/geometry/CMprSolver.h"
#include "engine/geometry/CapsulePairs.h"
#include "engine/geometry/Contact.h"
#include "engine/geometry/MeshTree.h"
#include "engine/geometry/MprPairTests.h"
#include "engine/geometry/RayCast.h"
#include "engine/geometry/SegmentBox.h"
#include "engine/geometry/ShapePlane.h"
#include "engine/geometry/SpherePairs.h"
#include "engine/geometry/TrianglePairs.h"
#include "engine/math/MathLibrary.h"

namespace vexa {

using namespace geom;
using meshtree::Child;
using meshtree::ChildCount;
using meshtree::DirToWorld;
using meshtree::NodeBox;
using meshtree::ToWorld;

// ---- Contact slots and shared operations ------------------------------------

void S_MESH_CONTACT::Clear(S_MESH_CONTACT& c) {
    for (Vector4& p : c.corners) p.w = 0.0f;
    c.pointOnShape.w = 0.0f;
    c.pointOnMesh.w = 0.0f;
}

void S_MESH_CONTACT_ARRAY::Clear() {
    for (S_MESH_CONTACT& c : slots) S_MESH_CONTACT::Clear(c);
    count = 0;
}

void S_MESH_CONTACT_ARRAY::Add(const CTriangle& triangle, const Vector4& pointOnShape, const Vector4& pointOnMesh) {
    if (count < kCapacity) ++count;
    S_MESH_CONTACT& c = slots[count - 1];
    for (int i = 0; i < 3; ++i) c.corners[i] = triangle.p[i];
    c.plane = triangle.plane;
    c.pointOnShape = withW(pointOnShape, 0.0f);
    c.pointOnMesh = withW(pointOnMesh, 0.0f);
}

void SortChildVisits(S_BVH_CHILD_VISIT* e, int n) {
    for (int i = 1; i < n; ++i) {
        const S_BVH_CHILD_VISIT v = e[i];
        int j = i - 1;
        while (j >= 0 && e[j].key > v.key) {
            e[j + 1] = e[j];
            --j;
        }
        e[j + 1] = v;
    }
}

void GetMeshTriangleFeatureId(std::uint64_t& id, const S_MESH_FEATURE_CONTACT& r, const Vector4& p) {
    const auto number = [&](int k) { return static_cast<std::uint32_t>(r.vertices[k]); };
    feature::SetType(id, kFeatureNone);
    feature::SetFaceNumber(id, static_cast<std::uint32_t>(r.triangle));
    const float s = planeDist(r.plane, p);
    if (s < -kEps || s > kEps) return;
    for (int k = 0; k < 3; ++k)
        if (PointsEqualWithin(p, r.corners[k], kEps)) {
            feature::SetType(id, kFeatureVertex);
            feature::SetIndex0(id, number(k));
            id = (id & feature::kLow22) | (static_cast<std::uint64_t>(number((k + 1) % 3)) << 22);
            return;
        }
    for (int i = 0; i < 3; ++i) {
        const int j = (i + 1) % 3;
        const Vector4 m = normalize3(cross3(r.plane, sub(r.corners[j], r.corners[i])));
        const float t = dot3(m, sub(p, r.corners[i]));
        if (t >= -kEps && t <= kEps) {
            feature::SetType(id, kFeatureEdge);
            feature::SetIndex0(id, number(i));
            feature::SetIndex1(id, number(j));
            OrderEdgeFeatureId(id);
            return;
        }
    }
    feature::SetType(id, kFeatureFace);
    feature::SetFaceNumber(id, static_cast<std::uint32_t>(r.triangle));
    OrderEdgeFeatureId(id);
}

namespace {

bool ThickPenetration(Vector4& a, Vector4& b, const CSupportShape& shape, const S_THICK_TRIANGLE& thick,
                      Vector4* normal) {
    const CSupportThickTriangle prism(&thick);
    CMprSolver solver;
    solver.Begin(&shape, &prism);
    if (!solver.Penetrate(normal)) return false;
    a = withW(solver.pointA, 1.0f);
    b = withW(solver.pointB, 1.0f);
    return true;
}

}  // namespace

#define VEXA_THICK_TRIANGLE(X, T, Adaptor)                                                             \
    std::uint8_t Penetration##X##ThickTriangle(Vector4& a, Vector4& b, const T& s, const S_THICK_TRIANGLE& p, \
                                               Vector4* n) {                                           \
        const Adaptor shape(&s);                                                                       \
        return ThickPenetration(a, b, shape, p, n) ? 1 : 0;                                            \
    }
VEXA_THICK_TRIANGLE(Box, COBB, CSupportBox)
VEXA_THICK_TRIANGLE(Capsule, CCapsule, CSupportCapsule)
VEXA_THICK_TRIANGLE(Cylinder, CCylinder, CSupportCylinder)
VEXA_THICK_TRIANGLE(Sphere, CSphere, CSupportSphere)
VEXA_THICK_TRIANGLE(Triangle, CTriangle, CSupportTriangle)
#undef VEXA_THICK_TRIANGLE

void SetHullPortalFeatureId(std::uint64_t& id, std::int32_t a, std::int32_t b, std::int32_t c) {
    if (a == b || b < 0) return;
    if (a == c || b == c || c < 0) {
        feature::SetType(id, kFeatureEdge);
        feature::SetIndex0(id, static_cast<std::uint32_t>(a));
        feature::SetIndex1(id, static_cast<std::uint32_t>(b));
        return;
    }
    std::int32_t f[3] = {a, b, c};
    if (b < a && b < c) {
        f[0] = b, f[1] = c, f[2] = a;
    } else if (c < a && c < b) {
        f[0] = c, f[1] = a, f[2] = b;
    }
    feature::SetType(id, kFeatureHullFace);
    for (int i = 0; i < 3; ++i) {
        const int shift = 8 + 16 * i;
        id = (id & ~(0xFFFFull << shift)) | (static_cast<std::uint64_t>(f[i] & 0xFFFF) << shift);
    }
}

namespace {

// ---- Per-shape operations in the mesh frame ----------------------------------

bool Inverse(Matrix4& inv, const Matrix4& m) {
    const float(&a)[4][4] = m.m;
    const float det = a[0][0] * (a[1][1] * a[2][2] - a[1][2] * a[2][1]) +
                      a[0][1] * (a[1][2] * a[2][0] - a[1][0] * a[2][2]) +
                      a[0][2] * (a[1][0] * a[2][1] - a[1][1] * a[2][0]);
    if (det == 0.0f || !std::isfinite(det)) return false;
    inv = Matrix4::identity();
    inv.setInverseAffine(m);
    return true;
}

float Max3(float a, float b, float c) { return a > b ? (a > c ? a : c) : (b > c ? b : c); }

template <class T>
struct Ops;

template <>
struct Ops<COBB> {
    static void Carry(COBB& s, const Matrix4& inv) { s.Transform(inv); }
    static bool NodeTest(const COBB& s, const CAABB& b) { return OverlapBoxAABB(s, b); }
    static bool OverlapTri(const COBB& s, const CTriangle& t) { return OverlapBoxTriangle(s, t); }
    static bool PenTri(Vector4& a, Vector4& b, const COBB& s, const CTriangle& t) {
        return PenetrationBoxTriangle(a, b, s, t, nullptr);
    }
    static bool PenPlane(Vector4& a, Vector4& b, const COBB& s, const Vector4& p) {
        return PenetrationBoxPlane(a, b, s, p, nullptr);
    }
    static bool ClosestTri(Vector4& a, Vector4& b, const COBB& s, const CTriangle& t) {
        return ClosestPointsBoxTriangle(a, b, s, t);
    }
    static bool ClosestBox(Vector4& a, Vector4& b, const COBB& s, const CAABB& x) {
        return ClosestPointsBoxAABB(a, b, s, x);
    }
    static float Thickness(const COBB& s) { return Max3(s.extents.x, s.extents.y, s.extents.z); }
    static void Support(Vector4& o, const COBB& s, const Vector4& d) { s.Support(o, d); }
    static void Closest(Vector4& o, const COBB& s, const Vector4& p) { s.ClosestPoint(o, p); }
    static void Bounds(const COBB& s, CAABB& b) { s.GetBounds(b); }
    static bool ThickPen(Vector4& a, Vector4& b, const COBB& s, const S_THICK_TRIANGLE& t) {
        return PenetrationBoxThickTriangle(a, b, s, t, nullptr) != 0;
    }
    static void FeatureId(std::uint64_t& id, const COBB& s, const Vector4& p, const Vector4& d) {
        GetBoxFeatureId(id, s, p, d);
    }
};

template <>
struct Ops<CSphere> {
    static void Carry(CSphere& s, const Matrix4& inv) { s.Transform(inv); }
    static bool NodeTest(const CSphere& s, const CAABB& b) { return OverlapSphereAABB(s, b); }
    static bool OverlapTri(const CSphere& s, const CTriangle& t) { return OverlapSphereTriangle(s, t); }
    static bool PenTri(Vector4& a, Vector4& b, const CSphere& s, const CTriangle& t) {
        return PenetrationSphereTriangle(a, b, s, t, nullptr);
    }
    static bool PenPlane(Vector4& a, Vector4& b, const CSphere& s, const Vector4& p) {
        return PenetrationSpherePlane(a, b, s, p, nullptr);
    }
    static bool ClosestTri(Vector4& a, Vector4& b, const CSphere& s, const CTriangle& t) {
        return ClosestPointsSphereTriangle(a, b, s, t);
    }
    static bool ClosestBox(Vector4& a, Vector4& b, const CSphere& s, const CAABB& x) {
        return ClosestPointsSphereAABB(a, b, s, x);
    }
    static float Thickness(const CSphere& s) { return s.radius; }
    static void Support(Vector4& o, const CSphere& s, const Vector4& d) { s.Support(o, d); }
    static void Closest(Vector4& o, const CSphere& s, const Vector4& p) { s.ClosestPoint(o, p); }
    static void Bounds(const CSphere& s, CAABB& b) { s.GetBounds(b); }
    static bool ThickPen(Vector4& a, Vector4& b, const CSphere& s, const S_THICK_TRIANGLE& t) {
        return PenetrationSphereThickTriangle(a, b, s, t, nullptr) != 0;
    }
    static void FeatureId(std::uint64_t& id, const CSphere&, const Vector4&, const Vector4&) {
        GetSphereFeatureId(id);
    }
};

template <>
struct Ops<CCylinder> {
    static void Carry(CCylinder& s, const Matrix4& inv) {
        CCapsule::Transform(s.center, s.axis, s.halfHeight, s.radius, inv);
    }
    static bool NodeTest(const CCylinder& s, const CAABB& b) { return OverlapCylinderAABB(s, b); }
    static bool OverlapTri(const CCylinder& s, const CTriangle& t) { return OverlapCylinderTriangle(s, t); }
    static bool PenTri(Vector4& a, Vector4& b, const CCylinder& s, const CTriangle& t) {
        return PenetrationCylinderTriangle(a, b, s, t, nullptr);
    }
    static bool PenPlane(Vector4& a, Vector4& b, const CCylinder& s, const Vector4& p) {
        return PenetrationCylinderPlane(a, b, s, p, nullptr);
    }
    static bool ClosestTri(Vector4& a, Vector4& b, const CCylinder& s, const CTriangle& t) {
        return ClosestPointsCylinderTriangle(a, b, s, t);
    }
    static bool ClosestBox(Vector4& a, Vector4& b, const CCylinder& s, const CAABB& x) {
        return ClosestPointsCylinderAABB(a, b, s, x);
    }
    static float Thickness(const CCylinder& s) { return s.halfHeight > s.radius ? s.halfHeight : s.radius; }
    static void Support(Vector4& o, const CCylinder& s, const Vector4& d) { s.Support(o, d); }
    static void Closest(Vector4& o, const CCylinder& s, const Vector4& p) { s.ClosestPoint(o, p); }
    static void Bounds(const CCylinder& s, CAABB& b) { s.GetBounds(b); }
    static bool ThickPen(Vector4& a, Vector4& b, const CCylinder& s, const S_THICK_TRIANGLE& t) {
        return PenetrationCylinderThickTriangle(a, b, s, t, nullptr) != 0;
    }
    static void FeatureId(std::uint64_t& id, const CCylinder& s, const Vector4& p, const Vector4& d) {
        GetCylinderFeatureId(id, s, p, d);
    }
};

template <>
struct Ops<CCapsule> {
    static void Carry(CCapsule& s, const Matrix4& inv) { s.Transform(inv); }
    static bool NodeTest(const CCapsule& s, const CAABB& b) { return OverlapCapsuleAABB(s, b); }
    static bool OverlapTri(const CCapsule& s, const CTriangle& t) { return OverlapCapsuleTriangle(s, t); }
    static bool PenTri(Vector4& a, Vector4& b, const CCapsule& s, const CTriangle& t) {
        return PenetrationCapsuleTriangle(a, b, s, t, nullptr);
    }
    static bool PenPlane(Vector4& a, Vector4& b, const CCapsule& s, const Vector4& p) {
        return PenetrationCapsulePlane(a, b, s, p, nullptr);
    }
    static bool ClosestTri(Vector4& a, Vector4& b, const CCapsule& s, const CTriangle& t) {
        return ClosestPointsCapsuleTriangle(a, b, s, t);
    }
    static bool ClosestBox(Vector4& a, Vector4& b, const CCapsule& s, const CAABB& x) {
        return ClosestPointsCapsuleAABB(a, b, s, x);
    }
    static float Thickness(const CCapsule& s) { return s.halfHeight > s.radius ? s.halfHeight : s.radius; }
    static void Support(Vector4& o, const CCapsule& s, const Vector4& d) { s.Support(o, d); }
    static void Closest(Vector4& o, const CCapsule& s, const Vector4& p) { s.ClosestPoint(o, p); }
    static void Bounds(const CCapsule& s, CAABB& b) { s.GetBounds(b); }
    static bool ThickPen(Vector4& a, Vector4& b, const CCapsule& s, const S_THICK_TRIANGLE& t) {
        return PenetrationCapsuleThickTriangle(a, b, s, t, nullptr) != 0;
    }
    static void FeatureId(std::uint64_t& id, const CCapsule& s, const Vector4& p, const Vector4& d) {
        GetCapsuleFeatureId(id, s, p, d);
    }
};

template <>
struct Ops<CTriangle> {
    static void Carry(CTriangle& s, const Matrix4& inv) { s.Transform(inv); }
    static bool NodeTest(const CTriangle& s, const CAABB& b) { return OverlapTriangleAABB(s, b); }
    static bool OverlapTri(const CTriangle& s, const CTriangle& t) { return OverlapTriangleTriangle(s, t); }
    static bool PenTri(Vector4& a, Vector4& b, const CTriangle& s, const CTriangle& t) {
        return PenetrationTriangleTriangle(a, b, s, t, nullptr);
    }
    static bool PenPlane(Vector4& a, Vector4& b, const CTriangle& s, const Vector4& p) {
        return PenetrationTrianglePlane(a, b, s, p, nullptr);
    }
    static bool ClosestTri(Vector4& a, Vector4& b, const CTriangle& s, const CTriangle& t) {
        return ClosestPointsTriangleTriangle(a, b, s, t);
    }
    static bool ClosestBox(Vector4& a, Vector4& b, const CTriangle& s, const CAABB& x) {
        return ClosestPointsTriangleAABB(a, b, s, x);
    }
    static float Thickness(const CTriangle&) { return 1.0f; }
    static void Support(Vector4& o, const CTriangle& s, const Vector4& d) { s.Support(o, d); }
    static void Closest(Vector4& o, const CTriangle& s, const Vector4& p) { s.ClosestPoint(o, p); }
    static void Bounds(const CTriangle& s, CAABB& b) { s.GetBounds(b); }
    static bool ThickPen(Vector4& a, Vector4& b, const CTriangle& s, const S_THICK_TRIANGLE& t) {
        return PenetrationTriangleThickTriangle(a, b, s, t, nullptr) != 0;
    }
    static void FeatureId(std::uint64_t& id, const CTriangle&, const Vector4&, const Vector4&) {
        GetTriangleFeatureId(id);
    }
};

template <>
struct Ops<CConvexHull> {
    static bool NodeTest(const CConvexHull& s, const CAABB& b) { return OverlapHullAABB(s, b); }
    static bool OverlapTri(const CConvexHull& s, const CTriangle& t) { return OverlapHullTriangle(s, t); }
    static bool PenTri(Vector4& a, Vector4& b, const CConvexHull& s, const CTriangle& t) {
        return PenetrationHullTriangle(a, b, s, t, nullptr);
    }
    static bool PenPlane(Vector4& a, Vector4& b, const CConvexHull& s, const Vector4& p) {
        return PenetrationHullPlane(a, b, s, p, nullptr);
    }
    static bool ClosestTri(Vector4& a, Vector4& b, const CConvexHull& s, const CTriangle& t) {
        return ClosestPointsHullTriangle(a, b, s, t);
    }
    static bool ClosestBox(Vector4& a, Vector4& b, const CConvexHull& s, const CAABB& x) {
        return ClosestPointsHullAABB(a, b, s, x);
    }
    static float Thickness(const CConvexHull& s) {
        Vector4 h;
        s.GetHalfSize(h);
        return Max3(h.x, h.y, h.z);
    }
    static void Support(Vector4& o, const CConvexHull& s, const Vector4& d) { s.GetSupportPoint(o, d, nullptr); }
    static void Closest(Vector4& o, const CConvexHull& s, const Vector4& p) { s.ClosestSurfacePoint(o, p, nullptr); }
    static void Bounds(const CConvexHull& s, CAABB& b) { s.GetWorldBounds(b); }
};

template <>
struct Ops<CSegment> {
    static void Carry(CSegment& s, const Matrix4& inv) { s.Transform(inv); }
    static bool NodeTest(const CSegment& s, const CAABB& b) { return OverlapSegmentAABB(s, b); }
    static bool OverlapTri(const CSegment& s, const CTriangle& t) { return OverlapSegmentTriangle(s, t); }
    static bool PenTri(Vector4& a, Vector4& b, const CSegment& s, const CTriangle& t) {
        return PenetrationSegmentTriangle(a, b, s, t, nullptr);
    }
    static bool PenPlane(Vector4& a, Vector4& b, const CSegment& s, const Vector4& p) {
        return PenetrationSegmentPlane(a, b, s, p, nullptr);
    }
    static bool ClosestTri(Vector4& a, Vector4& b, const CSegment& s, const CTriangle& t) {
        return ClosestPointsSegmentTriangle(a, b, s, t);
    }
    static bool ClosestBox(Vector4& a, Vector4& b, const CSegment& s, const CAABB& x) {
        return ClosestPointsSegmentAABB(a, b, s, x);
    }
    static void Support(Vector4& o, const CSegment& s, const Vector4& d) { s.Support(o, d); }
    static void Closest(Vector4& o, const CSegment& s, const Vector4& p) { s.ClosestPoint(o, p); }
    static void Bounds(const CSegment& s, CAABB& b) { s.GetBounds(b); }
};

// The axis-aligned box of the all-contacts collection: carried corner by
// corner, never re-sorted.
template <>
struct Ops<CAABB> {
    static bool PenTri(Vector4& a, Vector4& b, const CAABB& s, const CTriangle& t) {
        return PenetrationAABBTriangle(a, b, s, t, nullptr);
    }
    static bool PenPlane(Vector4& a, Vector4& b, const CAABB& s, const Vector4& p) {
        return PenetrationAABBPlane(a, b, s, p, nullptr);
    }
    static void Bounds(const CAABB& s, CAABB& b) { b = s; }
};

// The shape carried into the mesh frame; false when the mesh matrix has no
// inverse.
template <class T>
bool CarryIn(T& local, const T& world, const CBvhMesh& mesh) {
    Matrix4 inv;
    if (!Inverse(inv, mesh.matrix)) return false;
    local = world;
    Ops<T>::Carry(local, inv);
    return true;
}
template <>
bool CarryIn<CConvexHull>(CConvexHull& local, const CConvexHull& world, const CBvhMesh& mesh) {
    return CConvexHull::IntoMeshFrame(mesh, local, world);
}
bool LocalBoxFromAABB(COBB& out, const CAABB& box, const CBvhMesh& mesh) {
    Matrix4 inv;
    if (!Inverse(inv, mesh.matrix)) return false;
    box.ToOBB(out);
    out.Transform(inv);
    return true;
}

// ---- Leaf loops and the depth-first walk -----------------------------------------

template <class F>
bool VisitLeafTriangles(const CBvhMesh& mesh, const S_BVH_NODE& leaf, F&& action) {
    for (std::uint32_t i = 0; i < leaf.triangleCount; ++i) {
        CTriangle t;
        mesh.ReadTriangle(t, leaf.firstTriangle + i);
        if (action(t, leaf.firstTriangle + i)) return true;
    }
    return false;
}

// Leaf children are looped at once (their own boxes untested); inner
// children that pass the node test are listed at their own position and
// walked after. A leaf action answering true stops the whole walk.
template <class NodeTest, class Leaf>
bool WalkDepthFirst(const CBvhMesh& mesh, const S_BVH_NODE& node, NodeTest&& test, Leaf&& leaf,
                    std::uint32_t depth) {
    if (depth >= kBvhMaxDepth) return false;
    const S_BVH_NODE* listed[kBvhMaxChildren] = {};
    const std::uint32_t n = ChildCount(node);
    for (std::uint32_t c = 0; c < n; ++c) {
        const S_BVH_NODE* child = Child(&node, c);
        if (child->childCount == 0) {
            if (leaf(*child)) return true;
        } else if (test(NodeBox(*child))) {
            listed[c] = child;
        }
    }
    for (std::uint32_t c = 0; c < n; ++c)
        if (listed[c] && WalkDepthFirst(mesh, *listed[c], test, leaf, depth + 1)) return true;
    return false;
}

// Root handling shared by the overlap, penetration and contact entries: a
// leaf root is looped directly, an inner root walked when it passes.
template <class NodeTest, class Leaf>
bool WalkFromRoot(const CBvhMesh& mesh, NodeTest&& test, Leaf&& leaf) {
    const S_BVH_NODE& root = *mesh.resource->GetNodes();
    if (root.childCount == 0) return leaf(root);
    if (!test(NodeBox(root))) return false;
    return WalkDepthFirst(mesh, root, test, leaf, 1);
}

// ---- Penetration collection and resolution ---------------------------------------

// The per-triangle collector: the shape's penetration test, snapped to the
// plane contact when its direction is the face normal.
template <class T>
void CollectTriangle(S_MESH_CONTACT_ARRAY& sink, const T& s, const CTriangle& t) {
    Vector4 a, b;
    if (!Ops<T>::PenTri(a, b, s, t)) return;
    const Vector4 n = normalize3(sub(a, b));
    const auto near = [](float x, float y) { return !(std::fabs(x - y) > kEps); };
    if (near(n.x, t.plane.x) && near(n.y, t.plane.y) && near(n.z, t.plane.z)) {
        Vector4 pa, pb;
        if (Ops<T>::PenPlane(pa, pb, s, t.plane)) {
            a = pa;
            b = pb;
        }
    }
    sink.Add(t, a, b);
}

template <class T>
struct CMeshContactCollector {
    Vector4 pointOnShape;
    Vector4 pointOnMesh;
    T shape;
    S_MESH_CONTACT_ARRAY contacts;
    const CBvhMesh* mesh;

    bool Init(const T& world, const CBvhMesh& m) {
        pointOnShape.w = pointOnMesh.w = 0.0f;
        contacts.Clear();
        mesh = &m;
        return CarryIn(shape, world, m);
    }

    bool Resolve(Vector4* normal) {
        const std::uint64_t count = contacts.count;
        if (count == 0) return false;
        Vector4 sn = V(0, 0, 0), sd = V(0, 0, 0);
        for (std::uint64_t i = 0; i < count; ++i) {
            const S_MESH_CONTACT& c = contacts.slots[i];
            const Vector4 d = withW(sub(c.pointOnMesh, c.pointOnShape), 0.0f);
            const float l = len3(d);
            if (l == 0.0f) continue;
            sn = add(sn, mul(withW(c.plane, 0.0f), l));
            sd = add(sd, d);
        }
        if (!nearZero3(sn, kEps)) sn = normalize3(sn);
        if (!nearZero3(sd, kEps)) sd = normalize3(sd);
        const bool byDepth = dot3(sn, sd) >= 0.3f;
        Vector4 dir = byDepth ? add(sn, sd) : sn;
        if (nearZero3(dir, kEps)) {
            dir = !nearZero3(sn, kEps) ? sn : sd;
            if (nearZero3(dir, kEps)) return false;
        }
        const Vector4 n = withW(normalize3(dir), 0.0f);
        float m = kBig, h = -kBig;
        const S_MESH_CONTACT* best = nullptr;
        for (int pass = 0; pass < 2 && !best; ++pass)
            for (std::uint64_t i = 0; i < count; ++i) {
                const S_MESH_CONTACT& c = contacts.slots[i];
                if (pass == 0) {
                    const Vector4 d = withW(sub(c.pointOnMesh, c.pointOnShape), 0.0f);
                    if (nearZero3(d, kEps) || dot3(normalize3(d), n) < 0.35f) continue;
                }
                const float a = dot3(n, c.pointOnShape), b = dot3(n, c.pointOnMesh);
                if (a < m) m = a;
                if (b > h) {
                    h = b;
                    best = &c;
                }
            }
        if (!best) return false;  // only NaN points remain
        pointOnMesh = best->pointOnMesh;
        if (byDepth) {
            pointOnShape = madd(pointOnMesh, n, m - h);
        } else {
            Vector4 sup;
            Ops<T>::Support(sup, shape, neg3(n));
            const float t = dot3(n, sub(sup, pointOnMesh));
            Ops<T>::Closest(pointOnShape, shape, madd(pointOnMesh, n, t));
        }
        if (normal) *normal = withW(normalize3(neg3(DirToWorld(n, mesh->matrix))), 0.0f);
        return true;
    }
};

template <class T>
bool PenetrationWith(CMeshContactCollector<T>& col, Vector4& onShape, Vector4& onMesh, Vector4* normal) {
    const T& s = col.shape;
    const CBvhMesh& mesh = *col.mesh;
    WalkFromRoot(
        mesh, [&](const CAABB& b) { return Ops<T>::NodeTest(s, b); },
        [&](const S_BVH_NODE& leaf) {
            return VisitLeafTriangles(mesh, leaf, [&](const CTriangle& t, std::uint32_t) {
                CollectTriangle(col.contacts, s, t);
                return false;
            });
        });
    if (!col.Resolve(normal)) return false;
    onShape = ToWorld(col.pointOnShape, mesh.matrix);
    onMesh = ToWorld(col.pointOnMesh, mesh.matrix);
    return true;
}

template <class T>
bool PenetrationIn(Vector4& onShape, Vector4& onMesh, const T& world, const CBvhMesh& mesh, Vector4* normal) {
    CMeshContactCollector<T> col;
    if (!col.Init(world, mesh)) return false;
    return PenetrationWith(col, onShape, onMesh, normal);
}

// ---- Overlap -----------------------------------------------------------------------

template <class T>
bool OverlapLocal(const T& s, const CBvhMesh& mesh) {
    return WalkFromRoot(
        mesh, [&](const CAABB& b) { return Ops<T>::NodeTest(s, b); },
        [&](const S_BVH_NODE& leaf) {
            return VisitLeafTriangles(mesh, leaf,
                                      [&](const CTriangle& t, std::uint32_t) { return Ops<T>::OverlapTri(s, t); });
        });
}

template <class T>
bool OverlapIn(const T& world, const CBvhMesh& mesh) {
    T s;
    return CarryIn(s, world, mesh) && OverlapLocal(s, mesh);
}

// ---- Closest points ------------------------------------------------------------------

struct S_MESH_CLOSEST {
    Vector4 pointOnShape;
    Vector4 pointOnMesh;
    float bestSq;
};

// Variant B: true when a triangle overlaps the shape.
template <class T>
bool FindClosestLeafTriangle(const CBvhMesh& mesh, S_MESH_CLOSEST& st, const S_BVH_NODE& leaf, const T& s) {
    return VisitLeafTriangles(mesh, leaf, [&](const CTriangle& t, std::uint32_t) {
        Vector4 a, b;
        if (!Ops<T>::ClosestTri(a, b, s, t)) return true;
        const float e = lenSq3(sub(a, b));
        if (e < st.bestSq) {
            st.bestSq = e;
            st.pointOnShape = a;
            st.pointOnMesh = b;
        }
        return false;
    });
}

template <class T>
void ChildDistance(const T& s, S_BVH_CHILD_VISIT& v, const S_BVH_NODE& child) {
    Vector4 a, b;
    if (!Ops<T>::ClosestBox(a, b, s, NodeBox(child))) {
        v.key = 0.0f;
        return;
    }
    v.key = lenSq3(sub(a, b));
    v.pointOnShape = a;
    v.pointOnBox = b;
}

// Best-first: children nearest first; after each resolved child the list
// is cut at the first entry strictly farther than the resolved best.
template <class T>
bool WalkClosest(const CBvhMesh& mesh, S_BVH_CHILD_VISIT& out, const S_BVH_NODE& node, const T& s,
                 std::uint32_t depth) {
    S_BVH_CHILD_VISIT list[kBvhMaxChildren];
    int n = static_cast<int>(ChildCount(node));
    if (depth >= kBvhMaxDepth) n = 0;
    for (int c = 0; c < n; ++c) {
        list[c] = {0.0f, Child(&node, static_cast<std::uint32_t>(c)), V(0, 0, 0), V(0, 0, 0)};
        ChildDistance(s, list[c], *list[c].node);
    }
    SortChildVisits(list, n);
    while (n > 0 && list[0].node) {
        const S_BVH_NODE* target = list[0].node;
        if (target->childCount == 0) {
            S_MESH_CLOSEST st{V(0, 0, 0), V(0, 0, 0), kBig};
            if (FindClosestLeafTriangle(mesh, st, *target, s)) return false;
            list[0].pointOnShape = st.pointOnShape;
            list[0].pointOnBox = st.pointOnMesh;
            list[0].key = st.bestSq;
        } else if (!WalkClosest(mesh, list[0], *target, s, depth + 1)) {
            return false;
        }
        list[0].node = nullptr;
        for (int i = 1; i < n; ++i)
            if (list[i].key > list[0].key) {
                n = i;
                break;
            }
        SortChildVisits(list, n);
    }
    if (n > 0) {
        out = list[0];
    } else {
        out.key = kBig;  // no child below: nothing found here
    }
    out.node = nullptr;
    return true;
}

template <class T>
bool ClosestLocal(Vector4& onShape, Vector4& onMesh, const T& s, const CBvhMesh& mesh) {
    const S_BVH_NODE& root = *mesh.resource->GetNodes();
    Vector4 a = V(0, 0, 0), b = V(0, 0, 0);
    if (root.childCount == 0) {
        S_MESH_CLOSEST st{a, b, kBig};
        if (FindClosestLeafTriangle(mesh, st, root, s)) return false;
        a = st.pointOnShape;
        b = st.pointOnMesh;
    } else {
        S_BVH_CHILD_VISIT r{kBig, nullptr, a, b};
        if (!WalkClosest(mesh, r, root, s, 1)) return false;
        a = r.pointOnShape;
        b = r.pointOnBox;
    }
    onShape = ToWorld(a, mesh.matrix);
    onMesh = ToWorld(b, mesh.matrix);
    return true;
}

template <class T>
bool ClosestIn(Vector4& onShape, Vector4& onMesh, const T& world, const CBvhMesh& mesh) {
    T s;
    return CarryIn(s, world, mesh) && ClosestLocal(onShape, onMesh, s, mesh);
}

// ---- Contact sets ----------------------------------------------------------------------

struct S_MESH_CONTACT_REF {
    Vector4 direction;
    std::uint64_t shapeId;
    std::uint64_t meshId;
    const S_MESH_FEATURE_CONTACT* record;
};

float RefDepth(const S_MESH_CONTACT_REF& r) { return lenSq3(sub(r.record->pointOnShape, r.record->pointOnTriangle)); }

void SortMeshContactRefs(S_MESH_CONTACT_REF* e, int n) {
    for (int i = 1; i < n; ++i) {
        const S_MESH_CONTACT_REF v = e[i];
        const float k = RefDepth(v);
        int j = i - 1;
        while (j >= 0 && RefDepth(e[j]) > k) {
            e[j + 1] = e[j];
            --j;
        }
        e[j + 1] = v;
    }
}

template <class T>
struct CMeshFeatureCollector {
    T shape;
    CMeshFeatureLog log;
    const CBvhMesh* mesh;
    float thickness;

    static S_THICK_TRIANGLE Thick(const CTriangle& t, float thickness) {
        S_THICK_TRIANGLE thick{};
        for (int i = 0; i < 3; ++i) thick.triangle.p[i] = withW(t.p[i], 0.0f);
        thick.triangle.CalcPlane();
        thick.thickness = 2.0f * thickness;
        return thick;
    }

    // The first test and, for a face contact, the thick-triangle refinement.
    bool FirstTest(Vector4& a, Vector4& b, std::uint64_t& shapeId, const CTriangle& t) {
        shapeId = 0;
        if (!Ops<T>::PenTri(a, b, shape, t)) return false;
        if (close3(normalize3(sub(a, b)), t.plane, kEps)) {
            const S_THICK_TRIANGLE thick = Thick(t, thickness);
            Vector4 pa, pb;
            if (Ops<T>::ThickPen(pa, pb, shape, thick)) {
                a = pa;
                b = pb;
            }
        }
        return true;
    }

    void AddTriangle(const CTriangle& t, const std::uint16_t* vertices, std::uint32_t index) {
        Vector4 a, b;
        std::uint64_t shapeId = 0;
        if (!FirstTest(a, b, shapeId, t)) return;
        const float s = planeDist(t.plane, b);
        if (s < -kEps || s > kEps) return;
        log.Add(t, a, b, vertices, index, shapeId);
    }

    void ShapeFeature(std::uint64_t& id, const S_MESH_FEATURE_CONTACT& r, const Vector4& dir) const {
        Ops<T>::FeatureId(id, shape, r.pointOnShape, dir);
    }

    bool BuildContact(S_CONTACT& out, std::int32_t& count) const;
};

template <>
bool CMeshFeatureCollector<CConvexHull>::FirstTest(Vector4& a, Vector4& b, std::uint64_t& shapeId,
                                                   const CTriangle& t) {
    S_CONTACT c{};
    if (ContactsHullTriangle(c, shape, t) == 0) return false;
    a = c.pointA;
    b = c.pointB;
    shapeId = c.featureA;
    if (close3(normalize3(sub(a, b)), t.plane, kEps)) {
        const S_THICK_TRIANGLE thick = Thick(t, thickness);
        const CSupportHull hull(&shape);
        const CSupportThickTriangle prism(&thick);
        CMprSolver solver;
        solver.Begin(&hull, &prism);
        if (solver.Penetrate(nullptr)) {
            a = withW(solver.pointA, 1.0f);
            b = withW(solver.pointB, 1.0f);
            SetHullPortalFeatureId(shapeId, solver.idA[1], solver.idA[3], solver.idA[2]);
        }
    }
    return true;
}

template <>
void CMeshFeatureCollector<CConvexHull>::ShapeFeature(std::uint64_t& id, const S_MESH_FEATURE_CONTACT& r,
                                                      const Vector4&) const {
    id = r.shapeFeature;
}

template <class T>
bool CMeshFeatureCollector<T>::BuildContact(S_CONTACT& out, std::int32_t& count) const {
    if (log.count == 0) return false;
    S_MESH_CONTACT_REF refs[CMeshFeatureLog::kCapacity];
    int n = 0;
    for (std::uint64_t i = 0; i < log.count; ++i) {
        const S_MESH_FEATURE_CONTACT& r = log.records[i];
        Vector4 dir;
        if (close3(r.pointOnShape, r.pointOnTriangle, kEps))
            dir = withW(r.plane, 0.0f);
        else
            dir = withW(normalize3(sub(r.pointOnShape, r.pointOnTriangle)), 0.0f);
        if (dot3(r.plane, dir) > 0.0f) continue;
        std::uint64_t meshId = 0, shapeId = 0;
        GetMeshTriangleFeatureId(meshId, r, r.pointOnTriangle);
        ShapeFeature(shapeId, r, dir);
        if constexpr (std::is_same_v<T, COBB>) {
            PairTriangleFeatureIds(shapeId, meshId, r);
        } else {
            shapeId = feature::Stored(shapeId);
            meshId = feature::Stored(meshId);
        }
        refs[n++] = {dir, shapeId, meshId, &r};
    }
    SortMeshContactRefs(refs, n);
    if (n == 0) {
        count = 0;
        return true;
    }
    const S_MESH_CONTACT_REF& e = refs[n - 1];
    const Matrix4& m = mesh->matrix;
    out.pointA = ToWorld(e.record->pointOnShape, m);
    out.pointB = ToWorld(e.record->pointOnTriangle, m);
    out.normal = withW(normalize3(DirToWorld(e.direction, m)), e.direction.w);
    out.featureA = e.shapeId;
    out.featureB = e.meshId;
    count = 1;
    return true;
}

template <class T>
std::uint64_t ContactsIn(S_CONTACT& out, const T& world, const CBvhMesh& mesh) {
    CMeshFeatureCollector<T> col;
    col.log.Clear();
    for (S_MESH_FEATURE_CONTACT& r : col.log.records) {
        for (Vector4& c : r.corners) c.w = 0.0f;
        r.pointOnShape.w = r.pointOnTriangle.w = 0.0f;
    }
    col.mesh = &mesh;
    if (!CarryIn(col.shape, world, mesh)) return 0;
    col.thickness = Ops<T>::Thickness(col.shape);
    const std::uint16_t* indices = mesh.resource->GetIndices();
    WalkFromRoot(
        mesh, [&](const CAABB& b) { return Ops<T>::NodeTest(col.shape, b); },
        [&](const S_BVH_NODE& leaf) {
            return VisitLeafTriangles(mesh, leaf, [&](const CTriangle& t, std::uint32_t index) {
                col.AddTriangle(t, indices + 3 * static_cast<std::uint64_t>(index), index);
                return false;
            });
        });
    std::int32_t count = 0;
    if (!col.BuildContact(out, count)) return 0;
    return static_cast<std::uint64_t>(count);
}

}  // namespace

// ---- Entries -----------------------------------------------------------------------------

bool CConvexHull::IntoMeshFrame(const CBvhMesh& mesh, CConvexHull& out, const CConvexHull& in) {
    Matrix4 inv;
    if (!Inverse(inv, mesh.matrix)) return false;
    out = in;
    MatrixMultiply(&out.matrix, &in.matrix, &inv);
    return true;
}

#define VEXA_MESH_ENTRIES3(X, T)                                                                       \
    bool Overlap##X##Mesh(const T& s, const CBvhMesh& mesh) { return OverlapIn(s, mesh); }           \
    bool Penetration##X##Mesh(Vector4& a, Vector4& b, const T& s, const CBvhMesh& mesh, Vector4* n) {  \
        return PenetrationIn(a, b, s, mesh, n);                                                       \
    }                                                                                                  \
    bool ClosestPoints##X##Mesh(Vector4& a, Vector4& b, const T& s, const CBvhMesh& mesh) {            \
        return ClosestIn(a, b, s, mesh);                                                              \
    }                                                                                                  \
    bool OverlapMesh##X(const CBvhMesh& mesh, const T& s) { return Overlap##X##Mesh(s, mesh); }      \
    bool PenetrationMesh##X(Vector4& b, Vector4& a, const CBvhMesh& mesh, const T& s, Vector4* n) {    \
        if (!Penetration##X##Mesh(a, b, s, mesh, n)) return false;                                    \
        if (n) *n = neg3(*n);                                                                          \
        return true;                                                                                   \
    }                                                                                                  \
    bool ClosestPointsMesh##X(Vector4& b, Vector4& a, const CBvhMesh& mesh, const T& s) {              \
        return ClosestPoints##X##Mesh(a, b, s, mesh);                                                 \
    }
#define VEXA_MESH_ENTRIES4(X, T)                                                                       \
    VEXA_MESH_ENTRIES3(X, T)                                                                           \
    std::uint64_t Contacts##X##Mesh(S_CONTACT& c, const T& s, const CBvhMesh& mesh) {                  \
        return ContactsIn(c, s, mesh);                                                                 \
    }

VEXA_MESH_ENTRIES4(Box, COBB)
VEXA_MESH_ENTRIES4(Sphere, CSphere)
VEXA_MESH_ENTRIES4(Cylinder, CCylinder)
VEXA_MESH_ENTRIES4(Capsule, CCapsule)
VEXA_MESH_ENTRIES4(Triangle, CTriangle)
VEXA_MESH_ENTRIES4(Hull, CConvexHull)
VEXA_MESH_ENTRIES3(Segment, CSegment)
#undef VEXA_MESH_ENTRIES3
#undef VEXA_MESH_ENTRIES4

// The axis-aligned box is the world box made an oriented box and carried.
bool OverlapAABBMesh(const CAABB& s, const CBvhMesh& mesh) {
    COBB box;
    return LocalBoxFromAABB(box, s, mesh) && OverlapLocal(box, mesh);
}
bool PenetrationAABBMesh(Vector4& a, Vector4& b, const CAABB& s, const CBvhMesh& mesh, Vector4* n) {
    COBB box;
    s.ToOBB(box);
    return PenetrationIn(a, b, box, mesh, n);
}
bool ClosestPointsAABBMesh(Vector4& a, Vector4& b, const CAABB& s, const CBvhMesh& mesh) {
    COBB box;
    return LocalBoxFromAABB(box, s, mesh) && ClosestLocal(a, b, box, mesh);
}
bool OverlapMeshAABB(const CBvhMesh& mesh, const CAABB& s) { return OverlapAABBMesh(s, mesh); }
bool PenetrationMeshAABB(Vector4& b, Vector4& a, const CBvhMesh& mesh, const CAABB& s, Vector4* n) {
    if (!PenetrationAABBMesh(a, b, s, mesh, n)) return false;
    if (n) *n = neg3(*n);
    return true;
}
bool ClosestPointsMeshAABB(Vector4& b, Vector4& a, const CBvhMesh& mesh, const CAABB& s) {
    return ClosestPointsAABBMesh(a, b, s, mesh);
}

// ---- All contacts of a shape, capsule planes and the capsule sweep ---------------------

namespace {

// The query record of the all-contacts collection: the carried shape, its
// slots, the query box the walk prunes with.
template <class T>
struct S_MESH_CONTACT_QUERY {
    T shape;
    S_MESH_CONTACT_ARRAY contacts;
    CAABB box;
    const CBvhMesh* mesh;
};

template <class T>
void CollectContactsInTree(S_MESH_CONTACT_QUERY<T>& q) {
    const CBvhMesh& mesh = *q.mesh;
    WalkFromRoot(
        mesh, [&](const CAABB& b) { return OverlapAABBAABB(q.box, b); },
        [&](const S_BVH_NODE& leaf) {
            return VisitLeafTriangles(mesh, leaf, [&](const CTriangle& t, std::uint32_t) {
                CollectTriangle(q.contacts, q.shape, t);
                return false;
            });
        });
}

template <class T>
bool BeginContactQuery(S_MESH_CONTACT_QUERY<T>& q, const T& world, const CBvhMesh& mesh) {
    q.contacts.Clear();
    q.mesh = &mesh;
    if (!CarryIn(q.shape, world, mesh)) return false;
    Ops<T>::Bounds(q.shape, q.box);
    return true;
}
template <>
bool BeginContactQuery<CAABB>(S_MESH_CONTACT_QUERY<CAABB>& q, const CAABB& world, const CBvhMesh& mesh) {
    q.contacts.Clear();
    q.mesh = &mesh;
    Matrix4 inv;
    if (!Inverse(inv, mesh.matrix)) return false;
    q.shape = world;
    q.shape.max.transform(q.shape.max, inv);
    q.shape.min.transform(q.shape.min, inv);
    q.box = q.shape;
    return true;
}

std::uint64_t WriteWorldContacts(const S_MESH_CONTACT_ARRAY& contacts, const CBvhMesh& mesh, S_MESH_CONTACT* out,
                                 std::uint64_t capacity) {
    const std::uint64_t n = contacts.count < capacity ? contacts.count : capacity;
    const Matrix4& m = mesh.matrix;
    for (std::uint64_t i = 0; i < n; ++i) {
        const S_MESH_CONTACT& c = contacts.slots[i];
        CTriangle t;
        for (int k = 0; k < 3; ++k) t.p[k] = withW(ToWorld(c.corners[k], m), 0.0f);
        t.CalcPlane();
        for (int k = 0; k < 3; ++k) out[i].corners[k] = t.p[k];
        out[i].plane = t.plane;
        out[i].pointOnShape = withW(ToWorld(c.pointOnShape, m), 0.0f);
        out[i].pointOnMesh = withW(ToWorld(c.pointOnMesh, m), 0.0f);
    }
    return n;
}

template <class T>
std::uint64_t CollectAll(const CBvhMesh& mesh, S_MESH_CONTACT* out, const T& s, std::uint64_t capacity) {
    S_MESH_CONTACT_QUERY<T> q;
    if (!BeginContactQuery(q, s, mesh)) return 0;
    CollectContactsInTree(q);
    return WriteWorldContacts(q.contacts, mesh, out, capacity);
}

}  // namespace

#define VEXA_MESH_COLLECT(T)                                                                           \
    std::uint64_t CBvhMesh::CollectShapeContacts(const CBvhMesh& mesh, S_MESH_CONTACT* out, const T& s, \
                                                 std::uint64_t capacity) {                             \
        return CollectAll(mesh, out, s, capacity);                                                     \
    }
VEXA_MESH_COLLECT(CAABB)
VEXA_MESH_COLLECT(COBB)
VEXA_MESH_COLLECT(CCapsule)
VEXA_MESH_COLLECT(CCylinder)
VEXA_MESH_COLLECT(CConvexHull)
VEXA_MESH_COLLECT(CSegment)
VEXA_MESH_COLLECT(CSphere)
VEXA_MESH_COLLECT(CTriangle)
#undef VEXA_MESH_COLLECT

std::uint64_t CBvhMesh::GetCapsuleContactPlanes(Vector4* planes, const CCapsule& capsule) const {
    S_MESH_CONTACT_QUERY<CCapsule> q;
    if (!BeginContactQuery(q, capsule, *this)) return 0;
    CSegment core;
    q.shape.GetCoreSegment(core);
    CollectContactsInTree(q);
    const std::uint64_t n = q.contacts.count < 15 ? q.contacts.count : 15;
    for (std::uint64_t i = 0; i < n; ++i) {
        const Vector4& a = q.contacts.slots[i].pointOnShape;
        const Vector4& b = q.contacts.slots[i].pointOnMesh;
        const float t = core.GetParameter(a);
        Vector4 c;
        if (t < 0.0f || std::isnan(t))
            c = core.p0;
        else if (t > 1.0f)
            c = core.p1;
        else
            c = add(mul(core.p0, 1.0f - t), mul(core.p1, t));
        const Vector4 dir = normalize3(DirToWorld(sub(c, a), matrix));
        const float depth = len3(DirToWorld(sub(a, b), matrix));
        planes[i] = V(dir.x, dir.y, dir.z, -depth);
    }
    return n;
}

namespace {

struct S_CAPSULE_SWEEP_QUERY {
    CCapsule capsule;
    Vector4 motion;
    CAABB box;
    std::uint64_t stepLimit;
    S_MESH_CONTACT_ARRAY contacts;
    const CBvhMesh* mesh;
};

// Normal from the contact point on the capsule toward its core at that spot.
Vector4 CoreNormal(const CCapsule& c, const Vector4& a) {
    CSegment core;
    c.GetCoreSegment(core);
    const float s = core.GetParameter(a);
    Vector4 k;
    if (s < 0.0f || std::isnan(s))
        k = core.p0;
    else if (s > 1.0f)
        k = core.p1;
    else
        core.GetPoint(k, s);
    return withW(normalize3(sub(k, a)), 0.0f);
}

bool AdvanceCapsuleToTriangle(const S_CAPSULE_SWEEP_QUERY& q, float& time, Vector4& normal, const CTriangle& tri) {
    const Vector4& m = q.motion;
    const float r = q.capsule.radius;
    float t = 0.0f;
    CCapsule c = q.capsule;
    Vector4 a = c.center;
    bool overlap = false;
    for (std::uint64_t step = 0; step < q.stepLimit; ++step) {
        c.center = madd(q.capsule.center, m, t);
        Vector4 b;
        if (!ClosestPointsCapsuleTriangle(a, b, c, tri)) {
            overlap = true;
            break;
        }
        const float d = len3(sub(b, a));
        if (d < r * kEps) break;
        const float s = dot3(mul(sub(b, a), 1.0f / d), m);
        if (s < len3(m) * 0.04f + kEps) {
            t = 1.0f;
            break;
        }
        t += d / s;
        if (t > 1.0f) {
            time = 1.0f;
            return false;
        }
        if (step + 1 == q.stepLimit) c.center = madd(q.capsule.center, m, t);
    }
    if (overlap) {
        Vector4 b;
        PenetrationCapsuleTriangle(a, b, c, tri, nullptr);
    }
    time = t;
    normal = CoreNormal(c, a);
    return true;
}

bool ResolveCapsuleSweep(const S_CAPSULE_SWEEP_QUERY& q, float& time, Vector4& normal) {
    float best = 2.0f;
    bool hit = false;
    Vector4 kept = V(0, 1, 0);
    for (std::uint64_t i = 0; i < q.contacts.count; ++i) {
        const S_MESH_CONTACT& c = q.contacts.slots[i];
        CTriangle tri;
        for (int k = 0; k < 3; ++k) tri.p[k] = c.corners[k];
        tri.plane = c.plane;
        float t = 0.0f;
        Vector4 n;
        if (AdvanceCapsuleToTriangle(q, t, n, tri) && t < best && dot3(n, q.motion) < -kEps) {
            best = t;
            kept = n;
            hit = true;
        }
    }
    if (q.contacts.count == 0 || best > 1.0f) best = 1.0f;
    normal = withW(normalize3(DirToWorld(kept, q.mesh->matrix)), 0.0f);
    time = best;
    return hit;
}

}  // namespace

bool CBvhMesh::SweepCapsule(float& time, Vector4& normal, const CCapsule& capsule, const Vector4& motion) const {
    S_CAPSULE_SWEEP_QUERY q;
    q.contacts.Clear();
    q.mesh = this;
    q.stepLimit = 5;
    time = 1.0f;
    if (!CarryIn(q.capsule, capsule, *this)) return false;
    CConvexHull frame{matrix, {}, scale, nullptr};
    frame.ToLocalDirection(q.motion, withW(motion, 0.0f));
    CAABB b0, b1;
    q.capsule.GetBounds(b0);
    CCapsule moved = q.capsule;
    moved.center = add(moved.center, q.motion);
    moved.GetBounds(b1);
    for (int k = 0; k < 3; ++k) {
        setComp(q.box.max, k, std::fmax(comp(b0.max, k), comp(b1.max, k)));
        setComp(q.box.min, k, std::fmin(comp(b0.min, k), comp(b1.min, k)));
    }
    q.box.max.w = q.box.min.w = 0.0f;
    // Gather every triangle the swept box penetrates.
    WalkFromRoot(
        *this, [&](const CAABB& b) { return OverlapAABBAABB(q.box, b); },
        [&](const S_BVH_NODE& leaf) {
            return VisitLeafTriangles(*this, leaf, [&](const CTriangle& t, std::uint32_t) {
                CollectTriangle(q.contacts, q.box, t);
                return false;
            });
        });
    return ResolveCapsuleSweep(q, time, normal);
}

// ---- Ray casts -----------------------------------------------------------------------------

namespace {

struct S_MESH_RAY_QUERY {
    Vector4 point;
    Vector4 normal;
    const CRay* ray;
    bool hit;
    float nearestSq;
    std::uint8_t cull;
};

bool RayHitsBox(const CRay& ray, const S_BVH_NODE& node) {
    S_RAY_HIT h;
    return IntersectRayAABB(h, NodeBox(node), ray);
}

// 1: descend into the inner node; 0: skip it, or a leaf searched (the
// nearest hit kept); 2: a leaf hit when `stopAtFirst`.
int RayVisitNode(S_MESH_RAY_QUERY& q, const CBvhMesh& mesh, const S_BVH_NODE& node, bool stopAtFirst) {
    if (node.childCount != 0) return RayHitsBox(*q.ray, node) ? 1 : 0;
    if (!RayHitsBox(*q.ray, node)) return 0;
    const bool stop = VisitLeafTriangles(mesh, node, [&](const CTriangle& t, std::uint32_t) {
        if (q.cull && dot3(t.plane, q.ray->direction) > 0.0f) return false;
        Vector4 p;
        if (!IntersectRayTriangle(p, t, *q.ray)) return false;
        q.hit = true;
        if (stopAtFirst) return true;
        const float d = lenSq3(sub(p, q.ray->origin));
        if (d < q.nearestSq) {
            q.nearestSq = d;
            q.point = withW(p, 1.0f);
            q.normal = withW(t.plane, 0.0f);
        }
        return false;
    });
    return stop ? 2 : 0;
}

// True when the walk was stopped by a hit (hit-or-miss form only).
bool RayWalk(S_MESH_RAY_QUERY& q, const CBvhMesh& mesh, const S_BVH_NODE& node, bool stopAtFirst,
             std::uint32_t depth) {
    if (depth >= kBvhMaxDepth) return false;
    const S_BVH_NODE* listed[kBvhMaxChildren] = {};
    const std::uint32_t n = ChildCount(node);
    for (std::uint32_t c = 0; c < n; ++c) {
        const S_BVH_NODE* child = Child(&node, c);
        const int r = RayVisitNode(q, mesh, *child, stopAtFirst);
        if (r == 2) return true;
        if (r == 1) listed[c] = child;
    }
    for (std::uint32_t c = 0; c < n; ++c)
        if (listed[c] && RayWalk(q, mesh, *listed[c], stopAtFirst, depth + 1)) return true;
    return false;
}

bool MeshRay(S_MESH_RAY_QUERY& q, CRay& local, const CBvhMesh& mesh, const CRay& ray, const S_RAY_OPTIONS* options,
             bool stopAtFirst) {
    Matrix4 inv;
    if (!Inverse(inv, mesh.matrix)) return false;
    local = ray;
    local.Transform(inv);
    q.ray = &local;
    q.hit = false;
    q.nearestSq = kBig;
    q.cull = options ? options->cullBackFaces : 0;
    const S_BVH_NODE& root = *mesh.resource->GetNodes();
    if (RayVisitNode(q, mesh, root, stopAtFirst) == 1) RayWalk(q, mesh, root, stopAtFirst, 1);
    return q.hit;
}

}  // namespace

bool CBvhMesh::RayCast(Vector4& point, Vector4& normal, const CRay& ray, const S_RAY_OPTIONS* options) const {
    S_MESH_RAY_QUERY q{};
    CRay local;
    if (!MeshRay(q, local, *this, ray, options, false)) return false;
    point = withW(ToWorld(q.point, matrix), 1.0f);
    normal = withW(normalize3(DirToWorld(q.normal, matrix)), 0.0f);
    return true;
}

bool CBvhMesh::RayTest(const CRay& ray, const S_RAY_OPTIONS* options) const {
    S_MESH_RAY_QUERY q{};
    CRay local;
    return MeshRay(q, local, *this, ray, options, true);
}

}  // namespace vexa
