#pragma once
// Shapes against a placed triangle mesh. Every query carries the shape once
// into the mesh's own frame (by the inverse of the mesh matrix), walks the
// tree there (depth-first, or best-first for closest points) and carries
// its answer back: overlap, penetration (every penetrated triangle folded
// into one contact), closest points and a contact set of at most one
// contact. A mesh whose matrix has no inverse gives no contact at all.
//
// The shape comes first and the mesh second; the mesh-first forms exchange
// the points and turn a penetration normal round. Output points carry w 1.
#include <cstdint>

#include "engine/geometry/ShapesFwd.h"
#include "engine/math/Vector.h"

namespace vexa {

struct S_CONTACT;
struct S_MESH_FEATURE_CONTACT;
struct S_BVH_NODE;
struct S_THICK_TRIANGLE;

// One penetrated triangle, in the mesh frame: the triangle as read (winding
// and plane already flipped for a flipped mesh), a point on the shape and a
// point on the triangle (both w 0).
struct S_MESH_CONTACT {
    Vector4 corners[3];
    Vector4 plane;
    Vector4 pointOnShape;
    Vector4 pointOnMesh;
    static void Clear(S_MESH_CONTACT& c);
};

// The 64 contact slots of a collection and their count. Once full, every
// further contact overwrites the last slot, so a crowded mesh never writes
// past the array.
struct S_MESH_CONTACT_ARRAY {
    static constexpr std::uint64_t kCapacity = 64;
    S_MESH_CONTACT slots[kCapacity];
    std::uint64_t count;
    void Clear();
    void Add(const CTriangle& triangle, const Vector4& pointOnShape, const Vector4& pointOnMesh);
};

// Children of a node ordered by their distance to the query shape.
struct S_BVH_CHILD_VISIT {
    float key;
    const S_BVH_NODE* node;
    Vector4 pointOnShape;
    Vector4 pointOnBox;
};
// Stable insertion sort by key, ascending.
void SortChildVisits(S_BVH_CHILD_VISIT* entries, int n);

// The mesh triangle's feature on which a point lies (whole triangle 6 when
// off its plane, vertex 2, edge 1, else face 0); bits the rules do not name
// keep the caller's value.
void GetMeshTriangleFeatureId(std::uint64_t& id, const S_MESH_FEATURE_CONTACT& record, const Vector4& point);

// Penetration into a triangle thickened into a prism behind its face, by
// the portal solver: 1 with a point on each (w 1) and, when asked, the
// normal from the shape toward the prism; 0 leaves the outputs untouched.
#define VEXA_THICK_TRIANGLE(X, T)                                                                      \
    std::uint8_t Penetration##X##ThickTriangle(Vector4& onShape, Vector4& onPrism, const T& shape,    \
                                               const S_THICK_TRIANGLE& prism, Vector4* normal);
VEXA_THICK_TRIANGLE(Box, COBB)
VEXA_THICK_TRIANGLE(Capsule, CCapsule)
VEXA_THICK_TRIANGLE(Cylinder, CCylinder)
VEXA_THICK_TRIANGLE(Sphere, CSphere)
VEXA_THICK_TRIANGLE(Triangle, CTriangle)
#undef VEXA_THICK_TRIANGLE

// A hull's feature id of a face contact, rebuilt from the hull vertex
// numbers behind the portal's vertices 1, 3 and 2 (a, b, c): unchanged when
// a = b or b < 0; an edge (a, b) when c repeats one or is below 0; else the
// face of the three, rotated so that the smallest comes first. Only the
// type byte and the fields written change.
void SetHullPortalFeatureId(std::uint64_t& id, std::int32_t a, std::int32_t b, std::int32_t c);

#define VEXA_MESH_PAIR3(X, T)                                                                          \
    bool Overlap##X##Mesh(const T& shape, const CBvhMesh& mesh);                                      \
    bool Penetration##X##Mesh(Vector4& onShape, Vector4& onMesh, const T& shape, const CBvhMesh& mesh, \
                              Vector4* normal);                                                       \
    bool ClosestPoints##X##Mesh(Vector4& onShape, Vector4& onMesh, const T& shape, const CBvhMesh& mesh); \
    bool OverlapMesh##X(const CBvhMesh& mesh, const T& shape);                                        \
    bool PenetrationMesh##X(Vector4& onMesh, Vector4& onShape, const CBvhMesh& mesh, const T& shape,   \
                            Vector4* normal);                                                         \
    bool ClosestPointsMesh##X(Vector4& onMesh, Vector4& onShape, const CBvhMesh& mesh, const T& shape);
#define VEXA_MESH_PAIR4(X, T)                                                                          \
    VEXA_MESH_PAIR3(X, T)                                                                              \
    std::uint64_t Contacts##X##Mesh(S_CONTACT& contact, const T& shape, const CBvhMesh& mesh);
VEXA_MESH_PAIR4(Box, COBB)
VEXA_MESH_PAIR4(Sphere, CSphere)
VEXA_MESH_PAIR4(Cylinder, CCylinder)
VEXA_MESH_PAIR4(Capsule, CCapsule)
VEXA_MESH_PAIR4(Triangle, CTriangle)
VEXA_MESH_PAIR4(Hull, CConvexHull)
VEXA_MESH_PAIR3(AABB, CAABB)
VEXA_MESH_PAIR3(Segment, CSegment)
#undef VEXA_MESH_PAIR3
#undef VEXA_MESH_PAIR4

}  // namespace vexa
