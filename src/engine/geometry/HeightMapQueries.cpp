#include "engine/geometry/HeightMapQueries.h"

#include <cmath>

#include "engine/geometry/BoxRoundPairs.h"
#include "engine/geometry/CBvhMesh.h"
#include "engine/geometry/CConvexHull.h"
#include "engine/geometry/CHeightMap.h"
#include "engine/geometry/Contact.h"
#include "engine/geometry/MeshQueries.h"
#include "engine/geometry/MeshTree.h"
#include "engine/geometry/MprPairTests.h"
#include "engine/geometry/RayCast.h"
#include "engine/geometry/ShapePlane.h"
#include "engine/geometry/SpherePairs.h"
#include "engine/geometry/TrianglePairs.h"
#include "engine/geometry/VectorOps.h"

namespace vexa {

using namespace geom;

namespace {

const Vector4 kGroundDown = {0.0f, -1.0f, 0.0f, 0.0f};

Vector4 Row3(const Matrix4& m) { return V(m.m[3][0], m.m[3][1], m.m[3][2], 0.0f); }
void ClearRow3(Matrix4& m) {
    m.m[3][0] = m.m[3][1] = m.m[3][2] = 0.0f;
    m.m[3][3] = 1.0f;
}

// Per-shape operations: the reference point the query frame is centred on,
// the move into that frame, the lowest points (world) and the triangle
// tests of each query.
template <class T>
struct Ground;

template <class T>
struct CentredGround {
    static Vector4 Reference(const T& s) { return s.center; }
    static void Move(T& s, const Vector4&) { s.center.x = s.center.y = s.center.z = 0.0f; }
};

template <>
struct Ground<COBB> : CentredGround<COBB> {
    static void Lowest(S_FEATURE_POINTS& f, const COBB& s) { s.GetFaceInDirection(f, kGroundDown); }
    static bool PlaneOverlap(const COBB& s, const Vector4& p) { return OverlapBoxPlane(s, p); }
    static bool OverlapTri(const COBB& s, const CTriangle& t) { return OverlapBoxTriangle(s, t); }
    static bool ClosestTri(Vector4& a, Vector4& b, const COBB& s, const CTriangle& t) {
        return ClosestPointsBoxTriangle(a, b, s, t);
    }
    static bool PenTri(Vector4& a, Vector4& b, const COBB& s, const CTriangle& t) {
        return PenetrationBoxTriangle(a, b, s, t, nullptr);
    }
};

template <>
struct Ground<CSphere> : CentredGround<CSphere> {
    static void Lowest(S_FEATURE_POINTS& f, const CSphere& s) { s.GetFeatureInDirection(f, kGroundDown); }
    static bool PlaneOverlap(const CSphere& s, const Vector4& p) { return OverlapSpherePlane(s, p); }
    static bool OverlapTri(const CSphere& s, const CTriangle& t) { return OverlapSphereTriangle(s, t); }
    static bool ClosestTri(Vector4& a, Vector4& b, const CSphere& s, const CTriangle& t) {
        return ClosestPointsSphereTriangle(a, b, s, t);
    }
    static bool PenTri(Vector4& a, Vector4& b, const CSphere& s, const CTriangle& t) {
        return PenetrationSphereTriangle(a, b, s, t, nullptr);
    }
};

template <>
struct Ground<CCylinder> : CentredGround<CCylinder> {
    static void Lowest(S_FEATURE_POINTS& f, const CCylinder& s) { s.GetSupportFeature(f, kGroundDown); }
    static bool PlaneOverlap(const CCylinder& s, const Vector4& p) { return OverlapCylinderPlane(s, p); }
    static bool OverlapTri(const CCylinder& s, const CTriangle& t) { return OverlapCylinderTriangle(s, t); }
    static bool ClosestTri(Vector4& a, Vector4& b, const CCylinder& s, const CTriangle& t) {
        return ClosestPointsCylinderTriangle(a, b, s, t);
    }
    static bool PenTri(Vector4& a, Vector4& b, const CCylinder& s, const CTriangle& t) {
        return PenetrationCylinderTriangle(a, b, s, t, nullptr);
    }
};

template <>
struct Ground<CCapsule> : CentredGround<CCapsule> {
    static void Lowest(S_FEATURE_POINTS& f, const CCapsule& s) { s.GetFeatureInDirection(f, kGroundDown); }
    static bool PlaneOverlap(const CCapsule& s, const Vector4& p) { return OverlapCapsulePlane(s, p); }
    static bool OverlapTri(const CCapsule& s, const CTriangle& t) { return OverlapCapsuleTriangle(s, t); }
    static bool ClosestTri(Vector4& a, Vector4& b, const CCapsule& s, const CTriangle& t) {
        return ClosestPointsCapsuleTriangle(a, b, s, t);
    }
    static bool PenTri(Vector4& a, Vector4& b, const CCapsule& s, const CTriangle& t) {
        return PenetrationCapsuleTriangle(a, b, s, t, nullptr);
    }
};

template <>
struct Ground<CTriangle> {
    static Vector4 Reference(const CTriangle& s) {
        return withW(mul(add(add(s.p[0], s.p[1]), s.p[2]), kThird), 0.0f);
    }
    static void Move(CTriangle& s, const Vector4& t) { s.Translate(t); }
    static void Lowest(S_FEATURE_POINTS& f, const CTriangle& s) {
        for (int i = 0; i < 3; ++i) f.points[i] = s.p[i];
        f.count = 3;
    }
    static bool PlaneOverlap(const CTriangle& s, const Vector4& p) { return OverlapTrianglePlane(s, p); }
    static bool OverlapTri(const CTriangle& s, const CTriangle& t) { return OverlapTriangleTriangle(s, t); }
    static bool ClosestTri(Vector4& a, Vector4& b, const CTriangle& s, const CTriangle& t) {
        return ClosestPointsTriangleTriangle(a, b, s, t);
    }
    static bool PenTri(Vector4& a, Vector4& b, const CTriangle& s, const CTriangle& t) {
        return PenetrationTriangleTriangle(a, b, s, t, nullptr);
    }
};

template <>
struct Ground<CConvexHull> {
    static Vector4 Reference(const CConvexHull& s) { return Row3(s.matrix); }
    static void Move(CConvexHull& s, const Vector4&) { ClearRow3(s.matrix); }
    static void Lowest(S_FEATURE_POINTS& f, const CConvexHull& s) {
        S_SUPPORT_SET set{};
        s.GetSupportFeature(set, kGroundDown, nullptr);
        f.count = set.count > 4 ? 4 : set.count;
        for (std::uint64_t i = 0; i < f.count; ++i) f.points[i] = set.points[i];
    }
    static bool PlaneOverlap(const CConvexHull& s, const Vector4& p) { return OverlapHullPlane(s, p); }
    static bool OverlapTri(const CConvexHull& s, const CTriangle& t) { return OverlapHullTriangle(s, t); }
    static bool ClosestTri(Vector4& a, Vector4& b, const CConvexHull& s, const CTriangle& t) {
        return ClosestPointsHullTriangle(a, b, s, t);
    }
    static bool PenTri(Vector4& a, Vector4& b, const CConvexHull& s, const CTriangle& t) {
        return PenetrationHullTriangle(a, b, s, t, nullptr);
    }
};

template <>
struct Ground<CBvhMesh> {
    static Vector4 Reference(const CBvhMesh& s) { return Row3(s.matrix); }
    static void Move(CBvhMesh& s, const Vector4&) { ClearRow3(s.matrix); }
    static void Lowest(S_FEATURE_POINTS& f, const CBvhMesh& s) {
        Vector4 point;
        CTriangle t;
        s.GetSupportTriangle(point, t, kGroundDown);
        for (int i = 0; i < 3; ++i) f.points[i] = meshtree::ToWorld(t.p[i], s.matrix);
        f.count = 3;
    }
    static bool PlaneOverlap(const CBvhMesh& s, const Vector4& p) { return OverlapMeshPlane(s, p); }
    static bool OverlapTri(const CBvhMesh& s, const CTriangle& t) { return OverlapMeshTriangle(s, t); }
    static bool ClosestTri(Vector4& a, Vector4& b, const CBvhMesh& s, const CTriangle& t) {
        return ClosestPointsMeshTriangle(a, b, s, t);
    }
    static bool PenTri(Vector4& a, Vector4& b, const CBvhMesh& s, const CTriangle& t) {
        return PenetrationMeshTriangle(a, b, s, t, nullptr);
    }
};

template <>
struct Ground<CAABB> {
    static Vector4 Reference(const CAABB& s) { return withW(mul(add(s.max, s.min), 0.5f), 0.0f); }
    static void Move(CAABB& s, const Vector4& t) {
        s.max = add(s.max, withW(t, 0.0f));
        s.min = add(s.min, withW(t, 0.0f));
    }
    static void Lowest(S_FEATURE_POINTS& f, const CAABB& s) { s.GetFaceInDirection(f, kGroundDown); }
    static bool PlaneOverlap(const CAABB& s, const Vector4& p) { return OverlapAABBPlane(s, p); }
    static bool OverlapTri(const CAABB& s, const CTriangle& t) { return OverlapAABBTriangle(s, t); }
    static bool ClosestTri(Vector4& a, Vector4& b, const CAABB& s, const CTriangle& t) {
        return ClosestPointsAABBTriangle(a, b, s, t);
    }
    static bool PenTri(Vector4& a, Vector4& b, const CAABB& s, const CTriangle& t) {
        return PenetrationAABBTriangle(a, b, s, t, nullptr);
    }
};

template <>
struct Ground<CSegment> {
    static Vector4 Reference(const CSegment& s) { return withW(mul(add(s.p0, s.p1), 0.5f), 0.0f); }
    static void Move(CSegment& s, const Vector4& t) {
        s.p0 = add(s.p0, withW(t, 0.0f));
        s.p1 = add(s.p1, withW(t, 0.0f));
    }
    static void Lowest(S_FEATURE_POINTS& f, const CSegment& s) {
        f.points[0] = s.p0;
        f.points[1] = s.p1;
        f.count = 2;
    }
    static bool PlaneOverlap(const CSegment& s, const Vector4& p) { return OverlapSegmentPlane(s, p); }
    static bool OverlapTri(const CSegment& s, const CTriangle& t) { return OverlapSegmentTriangle(s, t); }
    static bool ClosestTri(Vector4& a, Vector4& b, const CSegment& s, const CTriangle& t) {
        return ClosestPointsSegmentTriangle(a, b, s, t);
    }
    static bool PenTri(Vector4& a, Vector4& b, const CSegment& s, const CTriangle& t) {
        return PenetrationSegmentTriangle(a, b, s, t, nullptr);
    }
};

template <class T>
struct S_HEIGHTMAP_QUERY {
    T shape;
    Vector4 translation;
    const CHeightMapResource* heightMap;
};

template <class T>
void SetHeightMapQuery(S_HEIGHTMAP_QUERY<T>& q, const T& s, const CHeightMap& map) {
    q.shape = s;
    q.translation = withW(neg3(Ground<T>::Reference(s)), 0.0f);
    Ground<T>::Move(q.shape, q.translation);
    q.heightMap = map.resource;
}

S_FEATURE_POINTS NoPoints() {
    S_FEATURE_POINTS f{};
    for (Vector4& p : f.points) p.w = 0.0f;
    f.count = 0;
    return f;
}

template <class T>
int GatherHeightMapTriangles(const S_HEIGHTMAP_QUERY<T>& q, CTriangle out[18], const T& world) {
    S_FEATURE_POINTS f = NoPoints();
    Ground<T>::Lowest(f, world);
    if (f.count == 0) return 0;
    std::uint64_t lowest = 0;
    for (std::uint64_t i = 1; i < f.count; ++i)
        if (f.points[i].y < f.points[lowest].y) lowest = i;
    const int n = q.heightMap->GetTrianglesAround(out, f.points[lowest].x, f.points[lowest].z);
    for (int i = 0; i < n; ++i) out[i].Translate(q.translation);
    return n;
}

template <class T>
bool GroundOverlap(const T& s, const CHeightMap& map) {
    if (!map.resource) return false;
    S_HEIGHTMAP_QUERY<T> q;
    SetHeightMapQuery(q, s, map);
    CTriangle tris[18];
    const int n = GatherHeightMapTriangles(q, tris, s);
    for (int i = 0; i < n; ++i)
        if (Ground<T>::PlaneOverlap(q.shape, tris[i].plane) && Ground<T>::OverlapTri(q.shape, tris[i])) return true;
    return false;
}

template <class T>
bool GroundClosest(Vector4& onShape, Vector4& onGround, const T& s, const CHeightMap& map) {
    if (!map.resource) return false;
    S_HEIGHTMAP_QUERY<T> q;
    SetHeightMapQuery(q, s, map);
    CTriangle tris[18];
    const int n = GatherHeightMapTriangles(q, tris, s);
    float best = kBig;
    Vector4 ka = V(0, 0, 0), kb = V(0, 0, 0);
    for (int i = 0; i < n; ++i) {
        Vector4 a, b;
        if (!Ground<T>::ClosestTri(a, b, q.shape, tris[i])) return false;
        const float d = lenSq3(sub(a, b));
        if (d < best) {
            best = d;
            ka = a;
            kb = b;
        }
    }
    onShape = withW(sub(ka, q.translation), 1.0f);
    onGround = withW(sub(kb, q.translation), 1.0f);
    return true;
}

template <class T>
bool GroundPenetration(Vector4& onShape, Vector4& onGround, const T& s, const CHeightMap& map, Vector4* normal) {
    if (!map.resource) return false;
    const CHeightMapResource& res = *map.resource;
    S_FEATURE_POINTS f = NoPoints();
    Ground<T>::Lowest(f, s);
    float best = -kBig;
    std::uint64_t bestIndex = 0;
    bool found = false;
    CTriangle ground{};
    for (std::uint64_t i = 0; i < f.count; ++i) {
        const Vector4& p = f.points[i];
        float h;
        CTriangle t;
        if (!res.GetTriangleAndHeight(h, t, p.x, p.z)) continue;
        if (h > p.y) {
            found = true;
            if (h - p.y > best) {
                best = h - p.y;
                bestIndex = i;
                ground = t;
            }
        }
    }
    if (!found) return false;
    const Vector4 n = withW(ground.plane, 0.0f);
    Vector4 a = withW(f.points[bestIndex], 1.0f);
    Vector4 b = withW(madd(a, n, best * n.y), 1.0f);
    Vector4 normalOut = n;
    Vector4 ra, rb;
    if (Ground<T>::PenTri(ra, rb, s, ground)) {
        const Vector4 v = withW(sub(rb, ra), 0.0f);
        if (v.y > best) {
            a = withW(ra, 1.0f);
            b = withW(rb, 1.0f);
            const float l = len3(v);
            if (l > kEps) normalOut = mul(v, 1.0f / l);
        }
    }
    onShape = a;
    onGround = b;
    if (normal) *normal = withW(normalOut, 0.0f);
    return true;
}

// ---- Contact records -----------------------------------------------------------------

std::uint64_t GroundFeature(const S_HEIGHTMAP_PROBE& p) {
    return static_cast<std::uint64_t>(kFeatureCellTriangle) | ((p.cellIndex & 0x1FFFFFFull) << 8) |
           (static_cast<std::uint64_t>(p.triangleCase & 0xF) << 33);
}
std::uint64_t VertexFeature(std::uint64_t index) {
    return static_cast<std::uint64_t>(kFeatureVertex) | ((index & 0x3FFF) << 8);
}

// One record for a point under the ground: its perpendicular foot on the
// ground plane, the normal into the ground.
bool ProbePoint(S_CONTACT& c, const CHeightMapResource& res, const Vector4& p, std::uint64_t index) {
    S_HEIGHTMAP_PROBE probe{};
    probe.x = p.x;
    probe.z = p.z;
    if (!res.Probe(probe)) return false;
    const float d = p.y - probe.height;
    if (d >= 0.0f) return false;
    const Vector4 n = withW(probe.normal, 0.0f);
    c.pointA = withW(p, 1.0f);
    c.pointB = withW(madd(p, n, -d * n.y), 1.0f);
    c.normal = withW(neg3(n), 0.0f);
    c.featureA = VertexFeature(index);
    c.featureB = GroundFeature(probe);
    return true;
}

bool ProbeSphere(S_CONTACT& c, const CHeightMapResource& res, const Vector4& centre, float r, std::uint64_t index) {
    const Vector4 s = madd(centre, kGroundDown, r);
    S_HEIGHTMAP_PROBE probe{};
    probe.x = s.x;
    probe.z = s.z;
    if (!res.Probe(probe)) return false;
    if (s.y - probe.height >= 0.0f) return false;
    const Vector4 n = withW(probe.normal, 0.0f);
    const Vector4 q = V(s.x, probe.height, s.z);
    c.pointA = withW(madd(centre, n, dot3(n, sub(s, centre))), 1.0f);
    c.pointB = withW(madd(centre, n, dot3(n, sub(q, centre))), 1.0f);
    c.normal = withW(neg3(n), 0.0f);
    c.featureA = VertexFeature(index);
    c.featureB = GroundFeature(probe);
    return true;
}

// The deepest record into slot 0 (ties keep the earlier); 1, or 0 for none.
std::uint64_t Reduce(S_CONTACT* c, int n) {
    if (n == 0) return 0;
    for (int i = 1; i < n; ++i)
        if (len3(sub(c[i].pointA, c[i].pointB)) > len3(sub(c[0].pointA, c[0].pointB))) c[0] = c[i];
    return 1;
}

template <class IdOf>
std::uint64_t ProbePoints(S_CONTACT* c, const CHeightMapResource& res, const S_FEATURE_POINTS& f, IdOf&& idOf) {
    int n = 0;
    for (std::uint64_t i = 0; i < f.count && n < 4; ++i)
        if (ProbePoint(c[n], res, f.points[i], idOf(i))) ++n;
    return Reduce(c, n);
}

// Bits 8-21 of a builder's id for a point, seen from the shape's centre.
template <class Builder>
std::uint64_t BuilderIndexOf(Builder&& build, const Vector4& centre, const Vector4& p) {
    std::uint64_t id = 0;
    build(id, withW(normalize3(sub(p, centre)), 0.0f));
    return feature::Index0(id);
}

}  // namespace

// ---- Entries -----------------------------------------------------------------------------

#define VEXA_HEIGHTMAP_ENTRIES(X, T)                                                                   \
    bool Overlap##X##HeightMap(const T& s, const CHeightMap& map) { return GroundOverlap(s, map); }      \
    bool Penetration##X##HeightMap(Vector4& a, Vector4& b, const T& s, const CHeightMap& map, Vector4* n) { \
        return GroundPenetration(a, b, s, map, n);                                                        \
    }                                                                                                  \
    bool ClosestPoints##X##HeightMap(Vector4& a, Vector4& b, const T& s, const CHeightMap& map) {      \
        return GroundClosest(a, b, s, map);                                                               \
    }                                                                                                  \
    bool OverlapHeightMap##X(const CHeightMap& map, const T& s) { return GroundOverlap(s, map); }        \
    bool PenetrationHeightMap##X(Vector4& b, Vector4& a, const CHeightMap& map, const T& s, Vector4* n) { \
        if (!GroundPenetration(a, b, s, map, n)) return false;                                            \
        if (n) *n = neg3(*n);                                                                          \
        return true;                                                                                   \
    }                                                                                                  \
    bool ClosestPointsHeightMap##X(Vector4& b, Vector4& a, const CHeightMap& map, const T& s) {        \
        return GroundClosest(a, b, s, map);                                                               \
    }
VEXA_HEIGHTMAP_ENTRIES(Box, COBB)
VEXA_HEIGHTMAP_ENTRIES(Sphere, CSphere)
VEXA_HEIGHTMAP_ENTRIES(Cylinder, CCylinder)
VEXA_HEIGHTMAP_ENTRIES(Capsule, CCapsule)
VEXA_HEIGHTMAP_ENTRIES(Triangle, CTriangle)
VEXA_HEIGHTMAP_ENTRIES(Hull, CConvexHull)
VEXA_HEIGHTMAP_ENTRIES(Mesh, CBvhMesh)
VEXA_HEIGHTMAP_ENTRIES(AABB, CAABB)
VEXA_HEIGHTMAP_ENTRIES(Segment, CSegment)
#undef VEXA_HEIGHTMAP_ENTRIES

std::uint64_t ContactsBoxHeightMap(S_CONTACT& out, const COBB& s, const CHeightMap& map) {
    if (!map.resource) return 0;
    S_FEATURE_POINTS f = NoPoints();
    s.GetFaceInDirection(f, kGroundDown);
    return ProbePoints(&out, *map.resource, f, [&](std::uint64_t i) {
        return BuilderIndexOf([&](std::uint64_t& id, const Vector4& d) { GetBoxFeatureId(id, s, f.points[i], d); },
                       s.center, f.points[i]);
    });
}

std::uint64_t ContactsSphereHeightMap(S_CONTACT& out, const CSphere& s, const CHeightMap& map) {
    if (!map.resource) return 0;
    return ProbeSphere(out, *map.resource, s.center, s.radius, 0) ? 1 : 0;
}

std::uint64_t ContactsCylinderHeightMap(S_CONTACT& out, const CCylinder& s, const CHeightMap& map) {
    if (!map.resource) return 0;
    S_FEATURE_POINTS f = NoPoints();
    s.GetSupportFeature(f, kGroundDown);
    return ProbePoints(&out, *map.resource, f, [&](std::uint64_t i) {
        return BuilderIndexOf([&](std::uint64_t& id, const Vector4& d) { GetCylinderFeatureId(id, s, f.points[i], d); },
                       s.center, f.points[i]);
    });
}

std::uint64_t ContactsCapsuleHeightMap(S_CONTACT& out, const CCapsule& s, const CHeightMap& map) {
    if (!map.resource) return 0;
    S_CONTACT* c = &out;
    int n = 0;
    if (ProbeSphere(c[n], *map.resource, madd(s.center, s.axis, -s.halfHeight), s.radius, 0)) ++n;
    if (ProbeSphere(c[n], *map.resource, madd(s.center, s.axis, s.halfHeight), s.radius, 1)) ++n;
    return Reduce(c, n);
}

std::uint64_t ContactsTriangleHeightMap(S_CONTACT& out, const CTriangle& s, const CHeightMap& map) {
    if (!map.resource) return 0;
    S_FEATURE_POINTS f = NoPoints();
    Ground<CTriangle>::Lowest(f, s);
    return ProbePoints(&out, *map.resource, f, [](std::uint64_t) {
        std::uint64_t id = 0;
        GetTriangleFeatureId(id);
        return static_cast<std::uint64_t>(feature::Index0(id));
    });
}

std::uint64_t ContactsHullHeightMap(S_CONTACT& out, const CConvexHull& s, const CHeightMap& map) {
    if (!map.resource) return 0;
    CTriangle under;
    const Vector4 at = Row3(s.matrix);
    map.resource->GetTriangle(under, at.x, at.z);
    S_SUPPORT_SET set{};
    std::uint32_t numbers[3] = {0, 0, 0};
    s.GetSupportFeature(set, withW(neg3(under.plane), 0.0f), numbers);
    S_FEATURE_POINTS f = NoPoints();
    f.count = set.count > 3 ? 3 : set.count;
    for (std::uint64_t i = 0; i < f.count; ++i) f.points[i] = set.points[i];
    return ProbePoints(&out, *map.resource, f, [&](std::uint64_t i) { return numbers[i] & 0x3FFFu; });
}

std::uint64_t ContactsMeshHeightMap(S_CONTACT&, const CBvhMesh&, const CHeightMap&) { return 0; }

// ---- Capsule sweep -----------------------------------------------------------------------

bool CHeightMapResource::SweepCapsule(float& t, Vector4& normal, const CCapsule& capsule, const Vector4& d) const {
    float best = 1.0f;
    bool hit = false;
    t = best;
    const Vector4 c = capsule.center;
    CTriangle tris[18];
    GetWindowTriangles(tris, c.x, c.z);
    const Vector4 back = V(-c.x, -c.y, -c.z, 0.0f);
    const Vector4 origin = V(0, 0, 0, c.w);
    const Vector4 dn = withW(normalize3(d), 0.0f);
    const float limit = len3(d) * 0.04f + kEps;
    for (CTriangle& tri : tris) {
        tri.Translate(back);
        if (dot3(dn, tri.plane) > -kEps) continue;
        float k = 0.0f;
        CCapsule work = capsule;
        work.center = origin;
        Vector4 q;
        bool contact = false;
        for (int round = 0; round < 5 && !contact; ++round) {
            Vector4 b;
            if (!ClosestPointsCapsuleTriangle(q, b, work, tri)) {
                Vector4 onTri;
                PenetrationCapsuleTriangle(q, onTri, work, tri, nullptr);
                contact = true;
                break;
            }
            const Vector4 w = sub(b, q);
            const float dist = len3(w);
            if (dist < kEps) {
                contact = true;
                break;
            }
            const float approach = dot3(d, mul(w, 1.0f / dist));
            if (approach < limit) break;
            k += dist / approach;
            if (k > 1.0f) break;
            work.center = madd(origin, d, k);
        }
        if (!contact) continue;
        CSegment core;
        work.GetCoreSegment(core);
        const float s = core.GetParameter(q);
        Vector4 corePoint;
        if (s < 0.0f)
            corePoint = core.p0;
        else if (s > 1.0f)
            corePoint = core.p1;
        else
            core.GetPoint(corePoint, s);
        const Vector4 contactNormal = withW(normalize3(sub(corePoint, q)), 0.0f);
        if (k < best && dot3(contactNormal, dn) < -kEps) {
            best = k;
            normal = contactNormal;
            hit = true;
        }
    }
    if (hit) normal = withW(normalize3(normal), 0.0f);
    t = best;
    return hit;
}

bool CHeightMap::SweepCapsule(float& t, Vector4& normal, const CCapsule& capsule, const Vector4& motion) const {
    t = 1.0f;
    return resource && resource->SweepCapsule(t, normal, capsule, motion);
}

// ---- Ray casts -------------------------------------------------------------------------------

namespace {

struct S_HEIGHTMAP_RAY_QUERY {
    Vector4 point;
    Vector4 normal;
    Vector4 origin;     // grid frame
    Vector4 direction;
    float remaining;    // 0 or below: unlimited
    const CHeightMapResource* map;
};

// The part of the ray inside the map's grown bounds and its length limit.
bool ClipRay(S_HEIGHTMAP_RAY_QUERY& q, Vector4& start, Vector4& end) {
    const CHeightMapResource& m = *q.map;
    CAABB box{V(m.extentX, m.GetMaximum() + 1.0f, m.extentZ), V(0, m.GetMinimum() - 1.0f, 0)};
    box.SeparateEqualBounds();
    const CRay ray{q.origin, q.direction};
    bool outside = false;
    for (int k = 0; k < 3; ++k) {
        const float o = comp(q.origin, k);
        if (comp(box.min, k) - kEps >= o || o >= comp(box.max, k) + kEps) outside = true;
    }
    S_RAY_HIT hit{};
    Vector4 exit;
    if (outside) {
        if (!IntersectRayAABB(hit, box, ray)) return false;
        start = madd(q.origin, q.direction, hit.t);
        const float d0 = len3(sub(start, q.origin));
        if (q.remaining > 0.0f && q.remaining < d0) return false;
        q.remaining -= d0;
        const CRay backRay{madd(start, q.direction, 2.0f * len3(sub(box.max, box.min))), neg3(q.direction)};
        S_RAY_HIT back{};
        if (!IntersectRayAABB(back, box, backRay)) return false;
        exit = madd(backRay.origin, backRay.direction, back.t);
    } else {
        start = q.origin;
        if (!IntersectRayAABB(hit, box, ray)) return false;
        exit = madd(q.origin, q.direction, hit.t);
    }
    const float span = len3(sub(exit, start));
    end = (q.remaining > 0.0f && q.remaining < span) ? madd(start, q.direction, q.remaining) : exit;
    return true;
}

// Steps one cell at a time until the ray changes side of the ground; the
// cells between the last two steps are the ones to test.
void MarchCells(const S_HEIGHTMAP_RAY_QUERY& q, const Vector4& start, const Vector4& end, Vector4& prev,
                Vector4& p) {
    const CHeightMapResource& m = *q.map;
    const float cell = m.GetCellSize();
    const Vector4 step = mul(q.direction, cell);
    const int n = static_cast<int>(std::floor(len3(sub(end, start)) / cell)) + 2;
    // Heights and points both in the grid frame.
    auto side = [&](const Vector4& g) { return m.GetHeight(g.x - m.offsetX, g.z - m.offsetZ) >= g.y; };
    p = start;
    prev = start;
    const bool side0 = side(start);
    for (int k = 1; k < n; ++k) {
        prev = p;
        p = (k == n - 1) ? end : add(p, step);
        if (side(p) != side0) break;
    }
}

template <class F>
bool VisitCells(const CHeightMapResource& m, const Vector4& a, const Vector4& b, F&& f) {
    std::uint32_t ax, az, bx, bz;
    m.GetCell(ax, az, a.x, a.z);
    m.GetCell(bx, bz, b.x, b.z);
    const std::uint32_t x0 = ax < bx ? ax : bx, x1 = ax < bx ? bx : ax;
    const std::uint32_t z0 = az < bz ? az : bz, z1 = az < bz ? bz : az;
    for (std::uint32_t z = z0; z <= z1; ++z)
        for (std::uint32_t x = x0; x <= x1; ++x) {
            CTriangle t[2];
            m.GetCellTriangles(t, x, z);
            if (f(t[0]) || f(t[1])) return true;
        }
    return false;
}

bool MarchRay(S_HEIGHTMAP_RAY_QUERY& q, const Vector4& start, const Vector4& end) {
    Vector4 prev, p;
    MarchCells(q, start, end, prev, p);
    const CRay ray{q.origin, q.direction};
    float best = kBig;
    VisitCells(*q.map, prev, p, [&](const CTriangle& t) {
        Vector4 hit;
        if (!IntersectRayTriangle(hit, t, ray)) return false;
        const float d = lenSq3(sub(hit, q.origin));
        if (d < best) {
            best = d;
            q.point = withW(hit, 1.0f);
            q.normal = withW(t.plane, 0.0f);
        }
        return false;
    });
    if (best > lenSq3(sub(end, q.origin))) return false;
    q.point = sub(q.point, V(q.map->offsetX, q.map->offsetY, q.map->offsetZ, 0.0f));
    return true;
}

S_HEIGHTMAP_RAY_QUERY RayQuery(const CHeightMapResource& m, const Vector4& origin, const Vector4& direction,
                               float maxLength) {
    S_HEIGHTMAP_RAY_QUERY q{};
    q.origin = withW(add(origin, V(m.offsetX, m.offsetY, m.offsetZ, 0.0f)), 0.0f);
    q.direction = withW(direction, 0.0f);
    q.remaining = maxLength;
    q.map = &m;
    return q;
}

}  // namespace

bool CHeightMapResource::IntersectRay(Vector4& point, Vector4& normal, const Vector4& origin,
                                      const Vector4& direction, float maxLength) const {
    S_HEIGHTMAP_RAY_QUERY q = RayQuery(*this, origin, direction, maxLength);
    Vector4 start, end;
    if (!ClipRay(q, start, end) || !MarchRay(q, start, end)) return false;
    point = q.point;
    normal = q.normal;
    return true;
}

bool CHeightMapResource::TestRay(const Vector4& origin, const Vector4& direction, float maxLength) const {
    S_HEIGHTMAP_RAY_QUERY q = RayQuery(*this, origin, direction, maxLength);
    Vector4 start, end, prev, p;
    if (!ClipRay(q, start, end)) return false;
    MarchCells(q, start, end, prev, p);
    const CSegment seg{withW(prev, 0.0f), withW(p, 0.0f)};
    return VisitCells(*this, prev, p, [&](const CTriangle& t) { return OverlapTriangleSegment(t, seg); });
}

bool CHeightMap::RayCast(Vector4& point, Vector4& normal, const CRay& ray, const S_RAY_OPTIONS* options) const {
    return resource &&
           resource->IntersectRay(point, normal, ray.origin, ray.direction, options ? options->maxLength : 0.0f);
}

bool CHeightMap::RayTest(const CRay& ray, const S_RAY_OPTIONS* options) const {
    return resource && resource->TestRay(ray.origin, ray.direction, options ? options->maxLength : 0.0f);
}

}  // namespace vexa
