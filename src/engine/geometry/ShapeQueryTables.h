#pragma once
// The fixed tables through which the collision engine reaches the pair tests
// (overlap, penetration, closest points, contact set), the shape-against-
// plane tests and the per-kind support and feature-geometry queries, with
// the pair dispatch rules: the entry always gets the shape of the lower kind
// first; when the caller's order was the other way round the output points
// are exchanged, a penetration normal negated and contacts swapped. Shapes
// travel as pointers to their records.
#include <cstdint>

#include "engine/math/Vector.h"

struct Quaternion;

namespace vexa {

struct S_CONTACT;
struct CAABB;
struct COBB;
struct CRay;
struct S_CONTACT_SET;
struct S_FEATURE_GEOMETRY;

using PairOverlapFn = bool (*)(const void* a, const void* b);
using PairPenetrationFn = bool (*)(Vector4& onA, Vector4& onB, const void* a, const void* b, Vector4* normal);
using PairClosestFn = bool (*)(Vector4& onA, Vector4& onB, const void* a, const void* b);
// Writes up to four contacts from the first slot on and returns their count.
using PairContactsFn = std::uint64_t (*)(S_CONTACT* contacts, const void* a, const void* b);

struct S_PAIR_ENTRY {
    std::uint32_t key;  // (higher kind << 16) | lower kind
    PairOverlapFn overlap;
    PairPenetrationFn penetration;
    PairClosestFn closest;
    PairContactsFn contacts;  // null: no contacts
};

constexpr int kPairCount = 34;
inline constexpr std::uint32_t PairKey(std::uint32_t k0, std::uint32_t k1) {
    return k0 > k1 ? (k0 << 16) | k1 : (k1 << 16) | k0;
}

// The 34 pairs in key order; every slot is filled (the mesh against the
// height map writes no contacts). A table given by a caller may leave a
// slot null: it answers false or no contacts.
extern const S_PAIR_ENTRY kPairTable[kPairCount];
// Index of the key in the table, or -1 (mesh-mesh, height map-height map).
int FindPair(std::uint32_t key);

// Dispatch over a table (the standard one unless given).
bool TestOverlap(std::uint32_t kindA, const void* a, std::uint32_t kindB, const void* b,
                 const S_PAIR_ENTRY* table = kPairTable);
bool TestPenetration(Vector4& onA, Vector4& onB, std::uint32_t kindA, const void* a, std::uint32_t kindB,
                     const void* b, Vector4* normal, const S_PAIR_ENTRY* table = kPairTable);
bool TestClosestPoints(Vector4& onA, Vector4& onB, std::uint32_t kindA, const void* a, std::uint32_t kindB,
                       const void* b, const S_PAIR_ENTRY* table = kPairTable);
// Sets the mesh-or-height-map byte, runs the entry, stores the count and
// swaps each contact back when the shapes were exchanged; then writes each
// contact's depth |pointA - pointB| into its normal's w.
std::int32_t TestContacts(S_CONTACT_SET& set, std::uint32_t kindA, const void* a, std::uint32_t kindB,
                          const void* b, const S_PAIR_ENTRY* table = kPairTable);

// Shape-against-plane tables X0-X2 by kind (null: answers false).
using PlaneOverlapFn = bool (*)(const void* shape, const Vector4& plane);
using PlanePenetrationFn = bool (*)(Vector4& onShape, Vector4& onPlane, const void* shape, const Vector4& plane,
                                    Vector4* normal);
using PlaneClosestFn = bool (*)(Vector4& onShape, Vector4& onPlane, const void* shape, const Vector4& plane);
extern const PlaneOverlapFn kPlaneOverlap[8];
extern const PlanePenetrationFn kPlanePenetration[8];
extern const PlaneClosestFn kPlaneClosest[8];
bool TestPlaneOverlap(std::uint32_t kind, const void* shape, const Vector4& plane);
bool TestPlanePenetration(Vector4& onShape, Vector4& onPlane, std::uint32_t kind, const void* shape,
                          const Vector4& plane, Vector4* normal);
bool TestPlaneClosestPoints(Vector4& onShape, Vector4& onPlane, std::uint32_t kind, const void* shape,
                            const Vector4& plane);

// K2: the shape's farthest point in a direction (w 0 in; the point's w 1).
using SupportFn = void (*)(Vector4& out, const void* shape, const Vector4& direction);
extern const SupportFn kSupport[8];
bool GetSupportPoint(Vector4& out, std::uint32_t kind, const void* shape, const Vector4& direction);

// K1: the points of a feature id; radius cleared first. Count, 0 for a kind
// without an entry.
using FeatureGeometryFn = int (*)(S_FEATURE_GEOMETRY& out, const void* shape, std::uint64_t id);
extern const FeatureGeometryFn kFeatureGeometry[8];
int GetFeatureGeometry(S_FEATURE_GEOMETRY& out, std::uint32_t kind, const void* shape, std::uint64_t id);

// The per-kind operations 0-10 (centre, set position, half size, set size,
// local bounds, bounding box, scale, set rotation, contains point, world
// bounds, ray cast). A null slot is one the collision engine performs itself
// or one that does nothing for the kind.
struct S_KIND_OPERATIONS {
    void (*center)(Vector4& out, const void* shape);
    void (*setPosition)(void* shape, const Vector4& position);
    void (*halfSize)(Vector4& out, const void* shape);
    void (*setSize)(void* shape, const Vector4& size);
    void (*localBounds)(CAABB& out, const void* shape);
    void (*boundingBox)(COBB& out, const void* shape);
    void (*scale)(void* shape, const Vector4& v);
    void (*setRotation)(void* shape, const Quaternion& q);
    bool (*containsPoint)(const Vector4& point, const void* shape);
    void (*worldBounds)(CAABB& out, const void* shape);
    bool (*rayCast)(Vector4& point, Vector4& normal, const void* shape, const CRay& ray);
};
extern const S_KIND_OPERATIONS kKindOperations[8];

}  // namespace vexa
