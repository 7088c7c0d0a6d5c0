#pragma once
// Kind 6: a triangle mesh placed in the world by a matrix, its triangles and
// bounding-volume tree held by a shared CBvhResource. Queries work in the
// mesh's own frame and carry inputs in and answers out through the matrix.
// Every tree walk stops at the depth limit the block check enforces, so a
// block that slipped past the check still cannot recurse without end.
#include <cstdint>

#include "engine/geometry/Shapes.h"
#include "engine/math/Matrix4.h"

namespace vexa {

class CBvhResource;
struct S_BVH_NODE;
struct S_MESH_CONTACT;
struct S_RAY_OPTIONS;
struct CConvexHull;

struct CBvhMesh {
    Matrix4 matrix;
    CAABB bounds;
    float scale;
    std::uint8_t flip;
    CBvhResource* resource;

    // Corners (i0, i1, i2), or (i0, i2, i1) under flip, w 0; plane computed.
    static void GetTriangle(const CBvhResource& resource, CTriangle& out, const std::uint16_t* indices,
                            std::uint8_t flip);
    // Triangle t by the read rule: the stored plane (negated under flip)
    // when the block has planes, else computed.
    void ReadTriangle(CTriangle& out, std::uint32_t t) const;

    void GetWorldBounds(CAABB& out) const;
    void GetBoundingOBB(COBB& out) const;
    void GetLocalBounds(CAABB& out) const;
    void GetHalfSize(Vector4& out) const;
    void SetRotation(const Quaternion& q);
    // The destination gets its own clone of the source's resource (none
    // when the clone is refused).
    static void Copy(const CBvhMesh& source, CBvhMesh& out);

    // Farthest mesh point in a world direction, world space, w 0.
    void GetSupportPoint(Vector4& out, const Vector4& direction) const;
    // The same, with the mesh-frame triangle holding it.
    void GetSupportTriangle(Vector4& out, CTriangle& triangle, const Vector4& direction) const;
    // The point is taken in the mesh's own frame.
    bool ContainsPoint(const Vector4& p) const;
    void GetClosestPoint(Vector4& out, const Vector4& p) const;

    // Every triangle the world shape penetrates, up to `capacity` of the
    // first collected (the collection itself keeps at most 64), carried to
    // world space; the number written.
    static std::uint64_t CollectShapeContacts(const CBvhMesh& mesh, S_MESH_CONTACT* out, const CAABB& s,
                                              std::uint64_t capacity);
    static std::uint64_t CollectShapeContacts(const CBvhMesh& mesh, S_MESH_CONTACT* out, const COBB& s,
                                              std::uint64_t capacity);
    static std::uint64_t CollectShapeContacts(const CBvhMesh& mesh, S_MESH_CONTACT* out, const CCapsule& s,
                                              std::uint64_t capacity);
    static std::uint64_t CollectShapeContacts(const CBvhMesh& mesh, S_MESH_CONTACT* out, const CCylinder& s,
                                              std::uint64_t capacity);
    static std::uint64_t CollectShapeContacts(const CBvhMesh& mesh, S_MESH_CONTACT* out, const CConvexHull& s,
                                              std::uint64_t capacity);
    static std::uint64_t CollectShapeContacts(const CBvhMesh& mesh, S_MESH_CONTACT* out, const CSegment& s,
                                              std::uint64_t capacity);
    static std::uint64_t CollectShapeContacts(const CBvhMesh& mesh, S_MESH_CONTACT* out, const CSphere& s,
                                              std::uint64_t capacity);
    static std::uint64_t CollectShapeContacts(const CBvhMesh& mesh, S_MESH_CONTACT* out, const CTriangle& s,
                                              std::uint64_t capacity);
    // Up to 15 push-out planes of a world capsule: the unit world direction
    // from the contact toward the capsule's core, minus the depth in w.
    std::uint64_t GetCapsuleContactPlanes(Vector4* planes, const CCapsule& capsule) const;
    // First time in [0, 1] at which the capsule moving by `motion` (world)
    // touches the mesh, with the world normal there (pointing back at the
    // capsule); time 1 when nothing is hit.
    bool SweepCapsule(float& time, Vector4& normal, const CCapsule& capsule, const Vector4& motion) const;
    // Nearest hit of a world ray (options may be null: no culling).
    bool RayCast(Vector4& point, Vector4& normal, const CRay& ray, const S_RAY_OPTIONS* options) const;
    bool RayTest(const CRay& ray, const S_RAY_OPTIONS* options) const;
};

// Support search entry: unresolved (node set, key = the box's support) or
// resolved (node null, key and point of the best mesh point under it).
struct S_BVH_SUPPORT_ENTRY {
    float key;
    const S_BVH_NODE* node;
    Vector4 point;
    CTriangle triangle;
};

}  // namespace vexa
