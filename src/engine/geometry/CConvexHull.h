#pragma once
// Kind 5: a convex polyhedron read from an "HLP_" block of the collision data
// and placed in the world by a matrix (uniform scale folded in). Faces are
// wound so that the plane of their corners faces outward; optional octant
// tables list the vertices and faces worth testing for directions in each
// octant.
#include <cstdint>

#include "engine/core/CResource.h"
#include "engine/geometry/Shapes.h"
#include "engine/math/Matrix4.h"

namespace vexa {

class IMemoryAllocator;
struct CBvhMesh;

// 1 to 3 points of a face, an edge or a vertex.
struct S_SUPPORT_SET {
    Vector4 points[3];
    std::uint32_t count;
};

class CConvexHullResource : public CResource {
public:
    static constexpr std::uint32_t kMagic = 0x5F504C48;  // "HLP_"
    static constexpr std::uint32_t kVersion = 51;
    static constexpr std::uint32_t kHeaderSize = 80;
    static constexpr std::uint32_t kMaxBlockSize = 65535;

    // Checks a block against the bytes given: header, sizes, every array and
    // octant list inside the block, every vertex and face number in range.
    // Returns the block size, or 0 for a bad block.
    static std::uint32_t CheckBlock(const void* block, std::uint64_t size);
    // A resource holding a copy of a checked block; null for a bad block or
    // a refused allocation. A null allocator means the system's.
    static CConvexHullResource* Create(const void* block, std::uint64_t size, IMemoryAllocator* allocator);
    static CConvexHullResource* Clone(const CConvexHullResource* source, IMemoryAllocator* allocator);

    void Destroy() override;

    const std::uint8_t* Block() const { return reinterpret_cast<const std::uint8_t*>(this + 1); }
    std::uint32_t BlockSize() const;
    std::uint32_t FaceCount() const;
    std::uint32_t VertexCount() const;
    Vector4 Vertex(std::uint32_t i) const;  // w as stored
    void Face(std::uint32_t f, std::uint16_t out[3]) const;
    // Plane of face f from its corners taken with w 0.
    Vector4 FacePlane(std::uint32_t f) const;
    bool HasFaceOctants() const;
    bool HasVertexOctants() const;
    // The list of octant `o` of a table: pointer to u16 numbers and count.
    const std::uint8_t* FaceOctantList(int o, std::uint32_t& count) const;
    const std::uint8_t* VertexOctantList(int o, std::uint32_t& count) const;

    void GetVertexBounds(CAABB& out) const;
    void GetSupportVertex(Vector4& out, const Vector4& localDir, std::uint32_t* number) const;
    bool ContainsPoint(const Vector4& local) const;
    // Nearest point of the face triangles; keeps the face number.
    // The first face (in face order) turned the asked way that the hull-frame
    // ray hits: toward the ray when `inside` is false, away from it when true.
    bool IntersectRayFaces(Vector4& point, Vector4& normal, const CRay& ray, bool inside) const;
    void NearestFacePoint(Vector4& out, float& distSq, std::uint32_t& face, const Vector4& local) const;

    IMemoryAllocator* allocator = nullptr;

private:
    CConvexHullResource() = default;
    ~CConvexHullResource() override;
    static CConvexHullResource* Place(void* block, IMemoryAllocator* allocator);
};

// Octant of a direction or point: (x > 0) + 2 (y > 0) + 4 (z > 0).
int HullOctant(const Vector4& v);

struct CConvexHull {
    Matrix4 matrix;
    CAABB localBounds;
    float scale;
    CConvexHullResource* data;

    void GetHalfSize(Vector4& out) const;
    int GetLocalBounds(CAABB& out) const;
    void GetBoundingOBB(COBB& out) const;
    void Scale(const Vector4& v);
    void SetRotation(const Quaternion& q);
    bool ContainsPoint(const Vector4& p) const;
    void GetWorldBounds(CAABB& out) const;
    void GetSupportPoint(Vector4& out, const Vector4& d, std::uint32_t* number) const;
    void ToLocalDirection(Vector4& out, const Vector4& d) const;
    void ToLocalPoint(Vector4& out, const Vector4& p) const;
    // Nearest point of the surface (inside or outside), world space, w 0.
    void ClosestSurfacePoint(Vector4& out, const Vector4& p, std::uint32_t* face) const;
    void GetSupportFeature(S_SUPPORT_SET& out, const Vector4& d, std::uint32_t* numbers = nullptr) const;
    void GetRotation(Quaternion& out) const;
    void GetTopVertices(S_SUPPORT_SET& out, const Vector4& localDir) const;
    // The face, edge or vertex holding a world contact point, scanned from
    // the faces whose plane holds the point. `hint` (may be null) brings the
    // contact's earlier id, which steers the choice among candidates, and
    // takes back the hint as the scan left it. A point on no face plane gets
    // the nearest face.
    void GetPointFeatureId(std::uint64_t& out, const Vector4& point, const Vector4& direction,
                           std::uint64_t* hint) const;
    // From outside the entry point on a face turned toward the ray; from
    // inside the exit point on a face turned away. Point w 1, normal w 0.
    bool RayCast(Vector4& point, Vector4& normal, const CRay& ray) const;
    // A ray starting inside always hits.
    bool RayTest(const CRay& ray) const;
    // The hull carried into a mesh's own frame: its matrix times the inverse
    // of the mesh matrix; bounds, scale and data kept. Untouched (false)
    // when the mesh matrix has no inverse.
    static bool IntoMeshFrame(const CBvhMesh& mesh, CConvexHull& out, const CConvexHull& in);
    // The copy gets its own clone of the source's data (null when the clone
    // fails or the source has none).
    static void Copy(const CConvexHull& source, CConvexHull& out);
};

}  // namespace vexa
