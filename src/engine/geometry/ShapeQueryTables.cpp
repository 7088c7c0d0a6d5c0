#include "engine/geometry/ShapeQueryTables.h"

#include "engine/geometry/BoxPairs.h"
#include "engine/geometry/BoxRoundPairs.h"
#include "engine/geometry/CBvhMesh.h"
#include "engine/geometry/CHeightMap.h"
#include "engine/geometry/CConvexHull.h"
#include "engine/geometry/CapsulePairs.h"
#include "engine/geometry/Contact.h"
#include "engine/geometry/HeightMapQueries.h"
#include "engine/geometry/MeshQueries.h"
#include "engine/geometry/MprPairTests.h"
#include "engine/geometry/SegmentBox.h"
#include "engine/geometry/ShapePlane.h"
#include "engine/geometry/Shapes.h"
#include "engine/geometry/SpherePairs.h"
#include "engine/geometry/TrianglePairs.h"
#include "engine/geometry/VectorOps.h"

namespace vexa {

using namespace geom;

namespace {

template <class A, class B, auto F>
bool O(const void* a, const void* b) {
    return F(*static_cast<const A*>(a), *static_cast<const B*>(b)) != 0;
}
template <class A, class B, auto F>
bool Pn(Vector4& pa, Vector4& pb, const void* a, const void* b, Vector4* n) {
    return F(pa, pb, *static_cast<const A*>(a), *static_cast<const B*>(b), n) != 0;
}
template <class A, class B, auto F>
bool Cl(Vector4& pa, Vector4& pb, const void* a, const void* b) {
    return F(pa, pb, *static_cast<const A*>(a), *static_cast<const B*>(b)) != 0;
}
template <class A, class B, auto F>
std::uint64_t Ct(S_CONTACT* c, const void* a, const void* b) {
    return F(c[0], *static_cast<const A*>(a), *static_cast<const B*>(b));
}

constexpr std::uint32_t K(std::uint32_t lo, std::uint32_t hi) { return (hi << 16) | lo; }

#define VEXA_PAIR3(A, B, TA, TB)                                                                       \
    O<TA, TB, Overlap##A##B>, Pn<TA, TB, Penetration##A##B>, Cl<TA, TB, ClosestPoints##A##B>
#define VEXA_PAIR4(A, B, TA, TB) VEXA_PAIR3(A, B, TA, TB), Ct<TA, TB, Contacts##A##B>

}  // namespace

const S_PAIR_ENTRY kPairTable[kPairCount] = {
    {K(0, 0), O<COBB, COBB, OverlapBoxBox>, Pn<COBB, COBB, PenetrationBoxBox>, Cl<COBB, COBB, ClosestPointsBoxBox>,
     Ct<COBB, COBB, ContactsBoxBox>},
    {K(0, 1), VEXA_PAIR4(Box, Sphere, COBB, CSphere)},
    {K(0, 2), VEXA_PAIR4(Box, Cylinder, COBB, CCylinder)},
    {K(0, 3), VEXA_PAIR4(Box, Capsule, COBB, CCapsule)},
    {K(0, 4), VEXA_PAIR4(Box, Triangle, COBB, CTriangle)},
    {K(0, 5), VEXA_PAIR4(Box, Hull, COBB, CConvexHull)},
    {K(0, 6), VEXA_PAIR4(Box, Mesh, COBB, CBvhMesh)},
    {K(0, 7), VEXA_PAIR4(Box, HeightMap, COBB, CHeightMap)},
    {K(1, 1), VEXA_PAIR4(Sphere, Sphere, CSphere, CSphere)},
    {K(1, 2), VEXA_PAIR4(Sphere, Cylinder, CSphere, CCylinder)},
    {K(1, 3), VEXA_PAIR4(Sphere, Capsule, CSphere, CCapsule)},
    {K(1, 4), VEXA_PAIR4(Sphere, Triangle, CSphere, CTriangle)},
    {K(1, 5), VEXA_PAIR4(Sphere, Hull, CSphere, CConvexHull)},
    {K(1, 6), VEXA_PAIR4(Sphere, Mesh, CSphere, CBvhMesh)},
    {K(1, 7), VEXA_PAIR4(Sphere, HeightMap, CSphere, CHeightMap)},
    {K(2, 2), VEXA_PAIR4(Cylinder, Cylinder, CCylinder, CCylinder)},
    {K(2, 3), VEXA_PAIR4(Cylinder, Capsule, CCylinder, CCapsule)},
    {K(2, 4), VEXA_PAIR4(Cylinder, Triangle, CCylinder, CTriangle)},
    {K(2, 5), VEXA_PAIR4(Cylinder, Hull, CCylinder, CConvexHull)},
    {K(2, 6), VEXA_PAIR4(Cylinder, Mesh, CCylinder, CBvhMesh)},
    {K(2, 7), VEXA_PAIR4(Cylinder, HeightMap, CCylinder, CHeightMap)},
    {K(3, 3), VEXA_PAIR4(Capsule, Capsule, CCapsule, CCapsule)},
    {K(3, 4), VEXA_PAIR4(Capsule, Triangle, CCapsule, CTriangle)},
    {K(3, 5), VEXA_PAIR4(Capsule, Hull, CCapsule, CConvexHull)},
    {K(3, 6), VEXA_PAIR4(Capsule, Mesh, CCapsule, CBvhMesh)},
    {K(3, 7), VEXA_PAIR4(Capsule, HeightMap, CCapsule, CHeightMap)},
    {K(4, 4), VEXA_PAIR4(Triangle, Triangle, CTriangle, CTriangle)},
    {K(4, 5), VEXA_PAIR4(Triangle, Hull, CTriangle, CConvexHull)},
    {K(4, 6), VEXA_PAIR4(Triangle, Mesh, CTriangle, CBvhMesh)},
    {K(4, 7), VEXA_PAIR4(Triangle, HeightMap, CTriangle, CHeightMap)},
    {K(5, 5), VEXA_PAIR4(Hull, Hull, CConvexHull, CConvexHull)},
    {K(5, 6), VEXA_PAIR4(Hull, Mesh, CConvexHull, CBvhMesh)},
    {K(5, 7), VEXA_PAIR4(Hull, HeightMap, CConvexHull, CHeightMap)},
    {K(6, 7), VEXA_PAIR4(Mesh, HeightMap, CBvhMesh, CHeightMap)},
};

#undef VEXA_PAIR3
#undef VEXA_PAIR4

int FindPair(std::uint32_t key) {
    for (int i = 0; i < kPairCount; ++i)
        if (kPairTable[i].key == key) return i;
    return -1;
}

namespace {

// The entry for the pair, with the shapes put lower kind first; null when
// the pair has no key.
const S_PAIR_ENTRY* Resolve(std::uint32_t kindA, const void*& a, std::uint32_t kindB, const void*& b,
                            bool& exchanged, const S_PAIR_ENTRY* table) {
    const int i = FindPair(PairKey(kindA, kindB));
    if (i < 0) return nullptr;
    exchanged = kindA > kindB;
    if (exchanged) {
        const void* t = a;
        a = b;
        b = t;
    }
    return &table[i];
}

}  // namespace

bool TestOverlap(std::uint32_t kindA, const void* a, std::uint32_t kindB, const void* b, const S_PAIR_ENTRY* table) {
    bool ex = false;
    const S_PAIR_ENTRY* e = Resolve(kindA, a, kindB, b, ex, table);
    return e && e->overlap && e->overlap(a, b);
}

bool TestPenetration(Vector4& onA, Vector4& onB, std::uint32_t kindA, const void* a, std::uint32_t kindB,
                     const void* b, Vector4* normal, const S_PAIR_ENTRY* table) {
    bool ex = false;
    const S_PAIR_ENTRY* e = Resolve(kindA, a, kindB, b, ex, table);
    if (!e || !e->penetration) return false;
    const bool ok = ex ? e->penetration(onB, onA, a, b, normal) : e->penetration(onA, onB, a, b, normal);
    if (ex && normal) *normal = neg3(*normal);
    return ok;
}

bool TestClosestPoints(Vector4& onA, Vector4& onB, std::uint32_t kindA, const void* a, std::uint32_t kindB,
                       const void* b, const S_PAIR_ENTRY* table) {
    bool ex = false;
    const S_PAIR_ENTRY* e = Resolve(kindA, a, kindB, b, ex, table);
    if (!e || !e->closest) return false;
    return ex ? e->closest(onB, onA, a, b) : e->closest(onA, onB, a, b);
}

std::int32_t TestContacts(S_CONTACT_SET& set, std::uint32_t kindA, const void* a, std::uint32_t kindB,
                          const void* b, const S_PAIR_ENTRY* table) {
    bool ex = false;
    const S_PAIR_ENTRY* e = Resolve(kindA, a, kindB, b, ex, table);
    if (!e) return 0;
    const std::uint32_t higher = kindA > kindB ? kindA : kindB;
    set.againstMeshOrHeightMap = (higher == kShapeBvhMesh || higher == kShapeHeightMap) ? 1 : 0;
    std::uint64_t n = e->contacts ? e->contacts(set.contacts, a, b) : 0;
    if (n > 4) n = 4;
    set.count = static_cast<std::int32_t>(n);
    set.hasContacts = n != 0 ? 1 : 0;
    for (std::uint64_t i = 0; i < n; ++i) {
        S_CONTACT& c = set.contacts[i];
        if (ex) SwapContact(c);
        c.normal.w = len3(sub(c.pointA, c.pointB));
    }
    return set.count;
}

// ---- Shape against plane ---------------------------------------------------

namespace {

template <class T, auto F>
bool PO(const void* s, const Vector4& p) {
    return F(*static_cast<const T*>(s), p);
}
template <class T, auto F>
bool PP(Vector4& a, Vector4& b, const void* s, const Vector4& p, Vector4* n) {
    return F(a, b, *static_cast<const T*>(s), p, n);
}
template <class T, auto F>
bool PC(Vector4& a, Vector4& b, const void* s, const Vector4& p) {
    return F(a, b, *static_cast<const T*>(s), p);
}

}  // namespace

const PlaneOverlapFn kPlaneOverlap[8] = {
    PO<COBB, OverlapBoxPlane>,           PO<CSphere, OverlapSpherePlane>,      PO<CCylinder, OverlapCylinderPlane>,
    PO<CCapsule, OverlapCapsulePlane>,   PO<CTriangle, OverlapTrianglePlane>, PO<CConvexHull, OverlapHullPlane>,
    PO<CBvhMesh, OverlapMeshPlane>,      nullptr,
};
const PlanePenetrationFn kPlanePenetration[8] = {
    PP<COBB, PenetrationBoxPlane>,         PP<CSphere, PenetrationSpherePlane>,
    PP<CCylinder, PenetrationCylinderPlane>, PP<CCapsule, PenetrationCapsulePlane>,
    PP<CTriangle, PenetrationTrianglePlane>, PP<CConvexHull, PenetrationHullPlane>,
    PP<CBvhMesh, PenetrationMeshPlane>,    nullptr,
};
const PlaneClosestFn kPlaneClosest[8] = {
    PC<COBB, ClosestPointsBoxPlane>,           PC<CSphere, ClosestPointsSpherePlane>,
    PC<CCylinder, ClosestPointsCylinderPlane>, PC<CCapsule, ClosestPointsCapsulePlane>,
    PC<CTriangle, ClosestPointsTrianglePlane>, PC<CConvexHull, ClosestPointsHullPlane>,
    PC<CBvhMesh, ClosestPointsMeshPlane>,      nullptr,
};

bool TestPlaneOverlap(std::uint32_t kind, const void* shape, const Vector4& plane) {
    return kind < 8 && kPlaneOverlap[kind] && kPlaneOverlap[kind](shape, plane);
}
bool TestPlanePenetration(Vector4& onShape, Vector4& onPlane, std::uint32_t kind, const void* shape,
                          const Vector4& plane, Vector4* normal) {
    return kind < 8 && kPlanePenetration[kind] && kPlanePenetration[kind](onShape, onPlane, shape, plane, normal);
}
bool TestPlaneClosestPoints(Vector4& onShape, Vector4& onPlane, std::uint32_t kind, const void* shape,
                            const Vector4& plane) {
    return kind < 8 && kPlaneClosest[kind] && kPlaneClosest[kind](onShape, onPlane, shape, plane);
}

// ---- Per-kind support and feature geometry ---------------------------------

namespace {

template <class T>
void Sup(Vector4& out, const void* s, const Vector4& d) {
    static_cast<const T*>(s)->Support(out, d);
}
void HullSup(Vector4& out, const void* s, const Vector4& d) {
    static_cast<const CConvexHull*>(s)->GetSupportPoint(out, d, nullptr);
}
void MeshSup(Vector4& out, const void* s, const Vector4& d) { static_cast<const CBvhMesh*>(s)->GetSupportPoint(out, d); }
void HeightMapSup(Vector4& out, const void* s, const Vector4& d) {
    CAABB b;
    static_cast<const CHeightMap*>(s)->GetBounds(b);
    b.Support(out, d);
}
template <class T>
int Feat(S_FEATURE_GEOMETRY& out, const void* s, std::uint64_t id) {
    return GetFeatureGeometry(out, *static_cast<const T*>(s), id);
}

}  // namespace

const SupportFn kSupport[8] = {Sup<COBB>,      Sup<CSphere>, Sup<CCylinder>, Sup<CCapsule>,
                               Sup<CTriangle>, HullSup,      MeshSup,        HeightMapSup};

bool GetSupportPoint(Vector4& out, std::uint32_t kind, const void* shape, const Vector4& direction) {
    if (kind >= 8 || !kSupport[kind]) return false;
    kSupport[kind](out, shape, withW(direction, 0.0f));
    out.w = 1.0f;
    return true;
}

const FeatureGeometryFn kFeatureGeometry[8] = {Feat<COBB>,      Feat<CSphere>,     Feat<CCylinder>, Feat<CCapsule>,
                                               Feat<CTriangle>, Feat<CConvexHull>, Feat<CBvhMesh>,  Feat<CHeightMap>};

int GetFeatureGeometry(S_FEATURE_GEOMETRY& out, std::uint32_t kind, const void* shape, std::uint64_t id) {
    out.radius = 0.0f;
    if (kind >= 8 || !kFeatureGeometry[kind]) return 0;
    return kFeatureGeometry[kind](out, shape, id);
}

// ---- Per-kind operations -----------------------------------------------------

namespace {

template <class T>
const T& Of(const void* s) {
    return *static_cast<const T*>(s);
}
template <class T>
T& Of(void* s) {
    return *static_cast<T*>(s);
}

template <class T>
void WorldBoundsOf(CAABB& out, const void* s) {
    Of<T>(s).GetBounds(out);
}
template <class T>
bool ContainsOf(const Vector4& p, const void* s) {
    return Of<T>(s).ContainsPoint(p);
}
template <class T>
bool RayCastOf(Vector4& point, Vector4& normal, const void* s, const CRay& ray) {
    return Of<T>(s).RayCast(point, normal, ray);
}
template <class T>
void AxisRotation(void* s, const Quaternion& q) {
    CCapsule::SetRotation(Of<T>(s).axis, q);
}
template <class T>
void RotationOf(void* s, const Quaternion& q) {
    Of<T>(s).SetRotation(q);
}

void TriangleScale(void* s, const Vector4& v) { Of<CTriangle>(s).Scale(v); }
void TriangleBoundingBox(COBB& out, const void* s) {
    CAABB b;
    Of<CTriangle>(s).GetBounds(b);
    b.ToOBB(out);
}
void BoxBoundingBox(COBB& out, const void* s) { Of<COBB>(s).GetBoundingOBB(out); }
void HullHalfSize(Vector4& out, const void* s) { Of<CConvexHull>(s).GetHalfSize(out); }
void HullLocalBounds(CAABB& out, const void* s) { Of<CConvexHull>(s).GetLocalBounds(out); }
void HullBoundingBox(COBB& out, const void* s) { Of<CConvexHull>(s).GetBoundingOBB(out); }
void HullScale(void* s, const Vector4& v) { Of<CConvexHull>(s).Scale(v); }
void HullWorldBounds(CAABB& out, const void* s) { Of<CConvexHull>(s).GetWorldBounds(out); }
void MeshHalfSize(Vector4& out, const void* s) { Of<CBvhMesh>(s).GetHalfSize(out); }
void MeshLocalBounds(CAABB& out, const void* s) { Of<CBvhMesh>(s).GetLocalBounds(out); }
void MeshBoundingBox(COBB& out, const void* s) { Of<CBvhMesh>(s).GetBoundingOBB(out); }
// The hull's scale, applied to the matrix and scale the two records share.
void MeshScale(void* s, const Vector4& v) {
    CBvhMesh& m = Of<CBvhMesh>(s);
    CConvexHull frame{m.matrix, {}, m.scale, nullptr};
    frame.Scale(v);
    m.matrix = frame.matrix;
    m.scale = frame.scale;
}
void MeshWorldBounds(CAABB& out, const void* s) { Of<CBvhMesh>(s).GetWorldBounds(out); }
void MapCenter(Vector4& out, const void* s) { Of<CHeightMap>(s).GetCenter(out); }
void MapSetPosition(void* s, const Vector4& p) { Of<CHeightMap>(s).SetPosition(p); }
void MapLocalBounds(CAABB& out, const void* s) { Of<CHeightMap>(s).GetLocalBounds(out); }
void MapBoundingBox(COBB& out, const void* s) { Of<CHeightMap>(s).GetBoundingOBB(out); }
void MapScale(void* s, const Vector4& v) { Of<CHeightMap>(s).Scale(v); }
void TriangleLocalBounds(CAABB& out, const void* s) { Of<CTriangle>(s).GetBounds(out); }
bool MeshRayCast(Vector4& point, Vector4& normal, const void* s, const CRay& ray) {
    return Of<CBvhMesh>(s).RayCast(point, normal, ray, nullptr);
}
bool MapRayCast(Vector4& point, Vector4& normal, const void* s, const CRay& ray) {
    return Of<CHeightMap>(s).RayCast(point, normal, ray, nullptr);
}

}  // namespace

const S_KIND_OPERATIONS kKindOperations[8] = {
    {nullptr, nullptr, nullptr, nullptr, nullptr, BoxBoundingBox, nullptr, RotationOf<COBB>, ContainsOf<COBB>,
     WorldBoundsOf<COBB>, RayCastOf<COBB>},
    {nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, WorldBoundsOf<CSphere>,
     RayCastOf<CSphere>},
    {nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, AxisRotation<CCylinder>, ContainsOf<CCylinder>,
     WorldBoundsOf<CCylinder>, RayCastOf<CCylinder>},
    {nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, AxisRotation<CCapsule>, ContainsOf<CCapsule>,
     WorldBoundsOf<CCapsule>, RayCastOf<CCapsule>},
    {nullptr, nullptr, nullptr, TriangleScale, TriangleLocalBounds, TriangleBoundingBox, TriangleScale,
     RotationOf<CTriangle>, ContainsOf<CTriangle>, WorldBoundsOf<CTriangle>, RayCastOf<CTriangle>},
    {nullptr, nullptr, HullHalfSize, nullptr, HullLocalBounds, HullBoundingBox, HullScale, RotationOf<CConvexHull>,
     ContainsOf<CConvexHull>, HullWorldBounds, RayCastOf<CConvexHull>},
    {nullptr, nullptr, MeshHalfSize, nullptr, MeshLocalBounds, MeshBoundingBox, MeshScale, RotationOf<CBvhMesh>,
     ContainsOf<CBvhMesh>, MeshWorldBounds, MeshRayCast},
    {MapCenter, MapSetPosition, nullptr, nullptr, MapLocalBounds, MapBoundingBox, MapScale, nullptr,
     ContainsOf<CHeightMap>, WorldBoundsOf<CHeightMap>, MapRayCast},
};

}  // namespace vexa
