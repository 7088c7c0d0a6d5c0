#pragma once
// Contact records of the contact-set queries and the 64-bit feature ids that
// name, for each shape of a pair, the face, edge or vertex holding a contact
// point; the id builders of the closed-form tests, the box corner codes and
// the feature-geometry query that turns an id back into points.
//
// Feature id layout (bit 0 least significant): bits 0-7 type, bits 8-21
// index 0, bits 22-36 index 1. Type 0 (face) keeps one number in bits 8-36,
// type 3 (height-map cell triangle) the cell in bits 8-32 and the triangle
// selector in bits 33-36, type 5 (hull face by vertices) three 16-bit
// numbers at bits 8, 24 and 40.
#include <cstdint>

#include "engine/geometry/ShapesFwd.h"
#include "engine/math/Vector.h"

namespace vexa {

struct S_CONTACT {
    Vector4 pointA;
    Vector4 pointB;
    Vector4 normal;  // from A toward B
    std::uint64_t featureA;
    std::uint64_t featureB;
};

struct S_CONTACT_SET {
    S_CONTACT contacts[4];
    std::int32_t count;
    std::uint8_t againstMeshOrHeightMap;
    std::uint8_t hasContacts;
};

enum EFeatureType : std::uint8_t {
    kFeatureFace = 0,
    kFeatureEdge = 1,
    kFeatureVertex = 2,
    kFeatureCellTriangle = 3,
    kFeatureCap = 4,
    kFeatureHullFace = 5,
    kFeatureNone = 6,
};

namespace feature {
constexpr std::uint64_t kIndex0Mask = 0x3FFFull << 8;
constexpr std::uint64_t kIndex1Mask = 0x7FFFull << 22;
constexpr std::uint64_t kFaceMask = 0x1FFFFFFFull << 8;  // bits 8-36
constexpr std::uint64_t kLow22 = (1ull << 22) - 1;

inline std::uint32_t Type(std::uint64_t id) { return static_cast<std::uint32_t>(id & 0xFF); }
inline std::uint32_t Index0(std::uint64_t id) { return static_cast<std::uint32_t>((id >> 8) & 0x3FFF); }
inline std::uint32_t Index1(std::uint64_t id) { return static_cast<std::uint32_t>((id >> 22) & 0x7FFF); }
inline std::uint32_t FaceNumber(std::uint64_t id) { return static_cast<std::uint32_t>((id >> 8) & 0x1FFFFFFF); }
inline void SetType(std::uint64_t& id, std::uint32_t t) { id = (id & ~0xFFull) | (t & 0xFF); }
inline void SetIndex0(std::uint64_t& id, std::uint32_t v) {
    id = (id & ~kIndex0Mask) | (static_cast<std::uint64_t>(v & 0x3FFF) << 8);
}
inline void SetIndex1(std::uint64_t& id, std::uint32_t v) {
    id = (id & ~kIndex1Mask) | (static_cast<std::uint64_t>(v & 0x7FFF) << 22);
}
inline void SetFaceNumber(std::uint64_t& id, std::uint32_t v) {
    id = (id & ~kFaceMask) | (static_cast<std::uint64_t>(v & 0x1FFFFFFF) << 8);
}
inline std::uint64_t Make(std::uint32_t type, std::uint32_t i0, std::uint32_t i1 = 0) {
    std::uint64_t id = 0;
    SetType(id, type);
    SetIndex0(id, i0);
    SetIndex1(id, i1);
    return id;
}
inline std::uint64_t MakeFace(std::uint32_t number) {
    std::uint64_t id = 0;
    SetFaceNumber(id, number);
    return id;
}
// The form every contact-set test stores: a vertex id keeps only bits 0-21.
inline std::uint64_t Stored(std::uint64_t id) { return Type(id) == kFeatureVertex ? (id & kLow22) : id; }
}  // namespace feature

// Exchanges the two points and the two feature ids and negates the normal's
// x, y and z (w kept).
void SwapContact(S_CONTACT& c);

// Box side bits: 1, 2, 4 the negative side of axis 0, 1, 2; 8, 16, 32 the
// positive side. Corner codes hold one bit per axis (7 = -,-,- ... 56 = +,+,+).
struct S_BOX_FEATURE_STATE {
    std::uint64_t mask;
    std::uint64_t perpendicular;  // 0 corner, 1 edge, 2 face, 3 no direction
    const COBB* box;
};

void ClassifyBoxDirection(S_BOX_FEATURE_STATE& state, const Vector4& direction);
void SetBoxFeatureId(S_BOX_FEATURE_STATE& state, std::uint64_t& id, const Vector4& point);

// Builders: `direction` is the contact normal for shape A and its negation
// for shape B. Each writes only the fields of its type into `id`.
void GetBoxFeatureId(std::uint64_t& id, const COBB& box, const Vector4& point, const Vector4& direction);
void GetCapsuleFeatureId(std::uint64_t& id, const CCapsule& capsule, const Vector4& point, const Vector4& direction);
void GetCylinderFeatureId(std::uint64_t& id, const CCylinder& cylinder, const Vector4& point,
                          const Vector4& direction);
void GetSphereFeatureId(std::uint64_t& id);
void GetTriangleFeatureId(std::uint64_t& id);

void GetBoxCorners(Vector4* out, const COBB& box, const std::uint64_t* codes, int n);
void GetAABBCorners(Vector4* out, const CAABB& bounds, const std::uint64_t* codes, int n);
// The face is the first side bit of `faceMask` in the order 1, 8, 2, 16, 4, 32.
void GetBoxFaceCorners(Vector4 out[4], const COBB& box, std::uint64_t faceMask);
// ORs the face's four corner codes into the slots (the caller clears them).
void GetBoxFaceCornerCodes(std::uint64_t out[4], std::uint64_t faceMask);
// 4 (a face), 2 (an edge), 1 (a corner) or 0 for a direction near zero.
int GetBoxSupportFeature(Vector4 points[4], std::uint64_t codes[4], const COBB& box, const Vector4& direction);

// Points of a feature, world space with w 1, and their numbers; the normal
// only for faces, the radius only for the sphere, capsule and cylinder.
struct S_FEATURE_GEOMETRY {
    Vector4 points[4];
    Vector4 normal;
    std::uint16_t ids[4];
    float radius;
};

int GetFeatureGeometry(S_FEATURE_GEOMETRY& out, const COBB& box, std::uint64_t id);
int GetFeatureGeometry(S_FEATURE_GEOMETRY& out, const CSphere& sphere, std::uint64_t id);
int GetFeatureGeometry(S_FEATURE_GEOMETRY& out, const CCylinder& cylinder, std::uint64_t id);
int GetFeatureGeometry(S_FEATURE_GEOMETRY& out, const CCapsule& capsule, std::uint64_t id);
int GetFeatureGeometry(S_FEATURE_GEOMETRY& out, const CTriangle& triangle, std::uint64_t id);
int GetFeatureGeometry(S_FEATURE_GEOMETRY& out, const CConvexHull& hull, std::uint64_t id);
// Triangle numbers and vertex numbers past the mesh's arrays give 0.
int GetFeatureGeometry(S_FEATURE_GEOMETRY& out, const CBvhMesh& mesh, std::uint64_t id);
// The cell's four corners and the selected triangle's normal, whatever the
// type; ids and radius untouched. 0 for a cell outside the grid.
int GetFeatureGeometry(S_FEATURE_GEOMETRY& out, const CHeightMap& map, std::uint64_t id);

// ---- Feature log of the mesh contact-set query -----------------------------

struct S_MESH_FEATURE_CONTACT {
    Vector4 corners[3];  // mesh local space
    Vector4 plane;
    Vector4 pointOnShape;     // w 0
    Vector4 pointOnTriangle;  // w 0
    std::uint64_t vertices[3];
    std::uint64_t triangle;
    std::uint64_t shapeFeature;
};

class CMeshFeatureLog {
public:
    static constexpr std::uint64_t kCapacity = 64;

    void Clear() { count = 0; }
    // Once the log is full every further record replaces the last slot, so
    // a crowded query never writes past the log.
    void Add(const CTriangle& triangle, const Vector4& pointOnShape, const Vector4& pointOnTriangle,
             const std::uint16_t* vertices, std::uint64_t triangleNumber, std::uint64_t shapeFeature);

    S_MESH_FEATURE_CONTACT records[kCapacity];
    std::uint64_t count = 0;
};

// An edge id gets its smaller vertex number into index 0; other ids unchanged.
void OrderEdgeFeatureId(std::uint64_t& id);
// Adjusts the shape's id `a` and the triangle's id `b` to one another.
void PairTriangleFeatureIds(std::uint64_t& a, std::uint64_t& b, const S_MESH_FEATURE_CONTACT& record);

}  // namespace vexa
