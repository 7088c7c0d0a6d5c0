#include "engine/geometry/SpherePairs.h"

#include "engine/geometry/CConvexHull.h"
#include "engine/geometry/Contact.h"
#include "engine/geometry/MprPairTests.h"
#include "engine/geometry/Shapes.h"
#include "engine/geometry/VectorOps.h"

namespace vexa {

using namespace geom;

namespace {

// Every lane x, y, z within [-e, e].
bool nearZero3Inclusive(const Vector4& a, float e) {
    return a.x >= -e && a.x <= e && a.y >= -e && a.y <= e && a.z >= -e && a.z <= e;
}

// What each shape brings to the sphere tests: its nearest point to the
// sphere's centre, whether the centre lies inside it, and a reference point
// that gives a direction when the nearest point is the centre itself.
struct AABBTraits {
    static void Closest(Vector4& o, const CAABB& x, const Vector4& p) { x.ClosestPoint(o, p); }
    static bool Inside(const CAABB& x, const Vector4& p) { return x.ContainsPointStrict(p); }
    static Vector4 Ref(const CAABB& x) { return mul(add(x.max, x.min), 0.5f); }
};
struct BoxTraits {
    static void Closest(Vector4& o, const COBB& x, const Vector4& p) { x.ClosestPoint(o, p); }
    static bool Inside(const COBB& x, const Vector4& p) { return x.ContainsPoint(p); }
    static Vector4 Ref(const COBB& x) { return x.center; }
};
struct CylinderTraits {
    static void Closest(Vector4& o, const CCylinder& x, const Vector4& p) { x.ClosestPoint(o, p); }
    static bool Inside(const CCylinder& x, const Vector4& p) { return x.ContainsPoint(p); }
    static Vector4 Ref(const CCylinder& x) { return x.center; }
};
struct CapsuleTraits {
    static void Closest(Vector4& o, const CCapsule& x, const Vector4& p) { x.ClosestPoint(o, p); }
    static bool Inside(const CCapsule& x, const Vector4& p) { return x.ContainsPoint(p); }
    static Vector4 Ref(const CCapsule& x) { return x.center; }
};
struct HullTraits {
    static void Closest(Vector4& o, const CConvexHull& x, const Vector4& p) { x.ClosestSurfacePoint(o, p, nullptr); }
    static bool Inside(const CConvexHull& x, const Vector4& p) { return x.ContainsPoint(p); }
    static Vector4 Ref(const CConvexHull& x) { return V(x.matrix.m[3][0], x.matrix.m[3][1], x.matrix.m[3][2], 0.0f); }
};
struct SegmentTraits {
    static void Closest(Vector4& o, const CSegment& x, const Vector4& p) { x.ClosestPoint(o, p); }
    static bool Inside(const CSegment&, const Vector4&) { return false; }
    static Vector4 Ref(const CSegment& x) { return mul(add(x.p0, x.p1), 0.5f); }
};
struct SphereTraits {
    static void Closest(Vector4& o, const CSphere& x, const Vector4& p) { x.ClosestPoint(o, p); }
    static bool Inside(const CSphere& x, const Vector4& p) { return lenSq3(sub(p, x.center)) <= x.radius * x.radius; }
    static Vector4 Ref(const CSphere& x) { return x.center; }
};
struct TriangleTraits {
    static void Closest(Vector4& o, const CTriangle& x, const Vector4& p) { x.ClosestPoint(o, p); }
    // Only the overlap and closest-point tests use containment.
    static bool Inside(const CTriangle& x, const Vector4& p) { return x.ContainsPoint(p); }
    static Vector4 Ref(const CTriangle& x) { return mul(add(add(x.p[0], x.p[1]), x.p[2]), kThird); }
};

template <class Tr, class T>
bool OverlapWithSphere(const T& x, const CSphere& s) {
    if (Tr::Inside(x, s.center)) return true;
    Vector4 p;
    Tr::Closest(p, x, s.center);
    return s.radius * s.radius > lenSq3(sub(p, s.center));
}

template <class Tr, class T>
bool PenetrationWithSphere(Vector4& onX, Vector4& onSphere, const T& x, const CSphere& s, Vector4* normal) {
    const Vector4& c = s.center;
    Vector4 p;
    Tr::Closest(p, x, c);
    Vector4 v = sub(p, c);
    if (Tr::Inside(x, c)) {
        v = mul(v, -1.0f);
    } else if (lenSq3(v) >= s.radius * s.radius) {
        return false;
    }
    if (nearZero3Inclusive(v, kEps)) {
        v = sub(Tr::Ref(x), c);
        if (nearZero3Inclusive(v, kEps)) v = V(0.0f, 1.0f, 0.0f, 0.0f);
    }
    const Vector4 n = withW(normalize3(v), 0.0f);
    onX = withW(p, 1.0f);
    onSphere = withW(madd(c, n, s.radius), 1.0f);
    if (normal) *normal = withW(neg3(n), 0.0f);
    return true;
}

template <class Tr, class T>
bool Closest(Vector4& onX, Vector4& onSphere, const T& x, const CSphere& s) {
    const Vector4& c = s.center;
    if (Tr::Inside(x, c)) return false;
    Vector4 p;
    Tr::Closest(p, x, c);
    const Vector4 d = sub(p, c);
    Vector4 q;
    if (nearZero3Inclusive(d, kEps)) {
        const Vector4 r = sub(Tr::Ref(x), c);
        q = madd(c, r, s.radius / len3(r));
    } else {
        q = madd(c, d, s.radius / len3(d));
    }
    onX = withW(p, 1.0f);
    onSphere = withW(q, 1.0f);
    return lenSq3(d) > s.radius * s.radius;
}

template <class F>
bool Mirror(Vector4* normal, F&& base) {
    const bool ok = base();
    if (normal) *normal = neg3(*normal);
    return ok;
}

}  // namespace

#define VEXA_SPHERE_PAIR(X, T)                                                                           \
    bool Overlap##X##Sphere(const T& x, const CSphere& s) { return OverlapWithSphere<X##Traits>(x, s); } \
    bool ClosestPoints##X##Sphere(Vector4& onX, Vector4& onSphere, const T& x, const CSphere& s) {       \
        return Closest<X##Traits>(onX, onSphere, x, s);                                                  \
    }

VEXA_SPHERE_PAIR(AABB, CAABB)
VEXA_SPHERE_PAIR(Box, COBB)
VEXA_SPHERE_PAIR(Cylinder, CCylinder)
VEXA_SPHERE_PAIR(Capsule, CCapsule)
VEXA_SPHERE_PAIR(Hull, CConvexHull)
VEXA_SPHERE_PAIR(Segment, CSegment)
VEXA_SPHERE_PAIR(Triangle, CTriangle)
#undef VEXA_SPHERE_PAIR

#define VEXA_SPHERE_PEN(X, T)                                                                                \
    bool Penetration##X##Sphere(Vector4& onX, Vector4& onSphere, const T& x, const CSphere& s, Vector4* n) { \
        return PenetrationWithSphere<X##Traits>(onX, onSphere, x, s, n);                                     \
    }
VEXA_SPHERE_PEN(AABB, CAABB)
VEXA_SPHERE_PEN(Box, COBB)
VEXA_SPHERE_PEN(Cylinder, CCylinder)
VEXA_SPHERE_PEN(Capsule, CCapsule)
VEXA_SPHERE_PEN(Hull, CConvexHull)
VEXA_SPHERE_PEN(Segment, CSegment)
VEXA_SPHERE_PEN(Sphere, CSphere)
#undef VEXA_SPHERE_PEN

bool OverlapSphereSphere(const CSphere& a, const CSphere& s) { return OverlapWithSphere<SphereTraits>(a, s); }

bool ClosestPointsSphereSphere(Vector4& onA, Vector4& onS, const CSphere& a, const CSphere& s) {
    return Closest<SphereTraits>(onA, onS, a, s);
}

// The triangle has no inside test here but a plane pre-test, and a centre in
// the triangle takes the plane normal as its direction.
bool PenetrationTriangleSphere(Vector4& onX, Vector4& onSphere, const CTriangle& t, const CSphere& s,
                               Vector4* normal) {
    const Vector4& c = s.center;
    const float dist = planeDist(t.plane, c);
    if (dist * dist > s.radius * s.radius) return false;
    Vector4 p;
    t.ClosestPoint(p, c);
    const Vector4 v = sub(p, c);
    if (lenSq3(v) >= s.radius * s.radius) return false;
    const Vector4 n = nearZero3Inclusive(v, kEps) ? V(-t.plane.x, -t.plane.y, -t.plane.z, 0.0f)
                                                  : withW(normalize3(v), 0.0f);
    onX = withW(p, 1.0f);
    onSphere = withW(madd(c, n, s.radius), 1.0f);
    if (normal) *normal = withW(neg3(n), 0.0f);
    return true;
}

#define VEXA_SPHERE_FIRST(X, T)                                                                             \
    bool OverlapSphere##X(const CSphere& s, const T& x) { return Overlap##X##Sphere(x, s); }                \
    bool PenetrationSphere##X(Vector4& onSphere, Vector4& onX, const CSphere& s, const T& x, Vector4* n) {  \
        return Mirror(n, [&] { return Penetration##X##Sphere(onX, onSphere, x, s, n); });                   \
    }                                                                                                       \
    bool ClosestPointsSphere##X(Vector4& onSphere, Vector4& onX, const CSphere& s, const T& x) {            \
        return ClosestPoints##X##Sphere(onX, onSphere, x, s);                                               \
    }
VEXA_SPHERE_FIRST_SHAPES(VEXA_SPHERE_FIRST)
#undef VEXA_SPHERE_FIRST

namespace {
void FinishIds(S_CONTACT& c) {
    c.featureA = feature::Stored(c.featureA);
    c.featureB = feature::Stored(c.featureB);
}
}  // namespace

std::uint64_t ContactsBoxSphere(S_CONTACT& c, const COBB& a, const CSphere& b) {
    Vector4 pa, pb;
    if (!PenetrationBoxSphere(pa, pb, a, b, &c.normal)) return 0;
    c.pointA = withW(pa, 1.0f);
    c.pointB = withW(pb, 1.0f);
    c.featureA = 0;
    c.featureB = 0;
    GetBoxFeatureId(c.featureA, a, withW(pa, 0.0f), withW(c.normal, 0.0f));
    GetSphereFeatureId(c.featureB);
    FinishIds(c);
    return 1;
}

std::uint64_t ContactsSphereSphere(S_CONTACT& c, const CSphere& a, const CSphere& b) {
    Vector4 pa, pb;
    if (!PenetrationSphereSphere(pa, pb, a, b, &c.normal)) return 0;
    c.pointA = withW(pa, 1.0f);
    c.pointB = withW(pb, 1.0f);
    c.featureA = 0;
    c.featureB = 0;
    GetSphereFeatureId(c.featureA);
    GetSphereFeatureId(c.featureB);
    FinishIds(c);
    return 1;
}

std::uint64_t ContactsSphereCylinder(S_CONTACT& c, const CSphere& a, const CCylinder& b) {
    Vector4 onCyl, onSph;
    const bool ok = PenetrationCylinderSphere(onCyl, onSph, b, a, &c.normal);
    c.normal = neg3(c.normal);
    if (!ok) return 0;
    c.pointA = withW(onSph, 1.0f);
    c.pointB = withW(onCyl, 1.0f);
    c.featureA = 0;
    c.featureB = 0;
    GetSphereFeatureId(c.featureA);
    GetCylinderFeatureId(c.featureB, b, withW(onCyl, 0.0f), withW(neg3(c.normal), 0.0f));
    FinishIds(c);
    return 1;
}

std::uint64_t ContactsSphereCapsule(S_CONTACT& c, const CSphere& a, const CCapsule& b) {
    Vector4 onCap, onSph;
    const bool ok = PenetrationCapsuleSphere(onCap, onSph, b, a, &c.normal);
    c.normal = neg3(c.normal);
    if (!ok) return 0;
    c.pointA = withW(onSph, 1.0f);
    c.pointB = withW(onCap, 1.0f);
    c.featureA = 0;
    c.featureB = 0;
    GetSphereFeatureId(c.featureA);
    GetCapsuleFeatureId(c.featureB, b, withW(onCap, 0.0f), withW(neg3(c.normal), 0.0f));
    FinishIds(c);
    return 1;
}

std::uint64_t ContactsCylinderCylinder(S_CONTACT& c, const CCylinder& a, const CCylinder& b) {
    Vector4 pa, pb;
    if (!PenetrationCylinderCylinder(pa, pb, a, b, &c.normal)) return 0;
    c.pointA = withW(pa, 1.0f);
    c.pointB = withW(pb, 1.0f);
    c.featureA = 0;
    c.featureB = 0;
    GetCylinderFeatureId(c.featureA, a, withW(pa, 0.0f), withW(c.normal, 0.0f));
    GetCylinderFeatureId(c.featureB, b, withW(pb, 0.0f), withW(neg3(c.normal), 0.0f));
    FinishIds(c);
    return 1;
}

std::uint64_t ContactsCylinderCapsule(S_CONTACT& c, const CCylinder& a, const CCapsule& b) {
    Vector4 pa, pb;
    if (!PenetrationCylinderCapsule(pa, pb, a, b, &c.normal)) return 0;
    c.pointA = withW(pa, 1.0f);
    c.pointB = withW(pb, 1.0f);
    c.featureA = 0;
    c.featureB = 0;
    GetCylinderFeatureId(c.featureA, a, withW(pa, 0.0f), withW(c.normal, 0.0f));
    GetCapsuleFeatureId(c.featureB, b, withW(pb, 0.0f), withW(neg3(c.normal), 0.0f));
    FinishIds(c);
    return 1;
}

}  // namespace vexa
