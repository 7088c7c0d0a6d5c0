#pragma once
// Height map: a regular grid of vertex heights over the x-z plane, loaded
// whole from an "_MHV" file into one reference-counted block (the object's
// fields, then the file image), and the kind-7 shape record that points to it.
//
// Each vertex sample keeps its quantised height in bits 8..31 and an attribute
// byte in bits 0..7; a nonzero attribute splits the cell the vertex starts
// along (x, z)-(x + 1, z + 1), zero along (x + 1, z)-(x, z + 1). World x and z
// plus the resource's offset give grid coordinates; world heights are grid
// heights minus offset y.
#include <cstdint>

#include "engine/core/CResource.h"
#include "engine/geometry/Shapes.h"

namespace vexa {

class IInputStream;
class IMemoryAllocator;
struct S_RAY_OPTIONS;

// Ground under a point: normal, height and triangle (x and z are inputs).
struct S_HEIGHTMAP_PROBE {
    Vector4 normal;
    float x;
    float z;
    float height;
    std::uint64_t cellIndex;
    std::uint32_t triangleCase;
    std::uint32_t attribute;
};

// Corners and one triangle's normal of a cell (cell index and case are inputs).
struct S_HEIGHTMAP_CELL_FEATURE {
    Vector4 corners[4];
    Vector4 normal;
    std::uint64_t cellIndex;
    std::int32_t triangleCase;
};

// The 4 x 4 samples around a point's cell and the triangle under the point;
// a local record of each query.
struct S_HEIGHTMAP_CURSOR {
    std::uint32_t window[16];
    Vector4 triangle[3];
    float originX, originZ;
    float fractionX, fractionZ;
    float u, v;
    float cellSize;
    std::uint32_t cellX, cellZ;
    const class CHeightMapResource* resource;
    std::uint32_t triangleCase;
    std::uint32_t attribute;
};

class CHeightMapResource : public CResource {
public:
    static constexpr std::uint32_t kHeaderSize = 32;
    static constexpr std::uint32_t kMaxQuantized = 0xFFFFFF;

    // Null for a bad header, a short read or a refused allocation. A null
    // allocator means the engine system's allocator.
    static CHeightMapResource* CreateFromStream(IInputStream* stream, IMemoryAllocator* allocator);
    // The same from an image of `size` bytes (copied).
    static CHeightMapResource* CreateFromMemory(const void* image, std::uint64_t size,
                                                IMemoryAllocator* allocator);
    // Total file size a header claims, or 0 when the header is not a valid
    // "_MHV" header; `size` is how many header bytes are present.
    static std::uint64_t CheckHeader(const void* header, std::uint64_t size);
    // Size of the block that holds the object and an image of `imageSize` bytes.
    static std::uint64_t BlockSize(std::uint64_t imageSize);
    // Set-up in a block whose image already lies behind the object's fields.
    static CHeightMapResource* Init(void* block, IMemoryAllocator* allocator);

    void Destroy() override;

    void RecalcDerived();
    void Scale(const Vector4& v);

    std::uint32_t GetWidth() const;
    std::uint32_t GetHeightCells() const;
    float GetCellSize() const;
    float GetMinimum() const;
    float GetMaximum() const;
    const std::uint8_t* GetImage() const { return reinterpret_cast<const std::uint8_t*>(this + 1); }
    std::uint8_t* GetImage() { return reinterpret_cast<std::uint8_t*>(this + 1); }
    std::uint32_t* GetSamples() { return reinterpret_cast<std::uint32_t*>(GetImage() + kHeaderSize); }
    const std::uint32_t* GetSamples() const {
        return reinterpret_cast<const std::uint32_t*>(GetImage() + kHeaderSize);
    }

    // Vertex access; x in 0..width and z in 0..height are the caller's duty.
    std::uint32_t GetAttribute(std::uint32_t x, std::uint32_t z) const;
    float GetVertexHeight(std::uint32_t x, std::uint32_t z) const;
    void GetVertex(Vector4& out, std::uint32_t x, std::uint32_t z) const;
    void GetCellTriangleIndices(std::uint32_t out[3], std::uint32_t x, std::uint32_t z, bool second) const;

    // Grid queries (world x and z unless said).
    void GetCell(std::uint32_t& cx, std::uint32_t& cz, float gx, float gz) const;
    // Height in the grid's own vertical frame (offset y not subtracted).
    float GetHeight(float px, float pz) const;
    float GetHeightAndNormal(Vector4& normal, float px, float pz) const;
    void GetNormal(Vector4& normal, float px, float pz) const;
    bool GetTriangleAndHeight(float& height, CTriangle& out, float px, float pz) const;
    // The same without the inside test: points off the grid are answered
    // from the border cell.
    float GetTriangleAndHeightUnchecked(CTriangle& out, float px, float pz) const;
    void GetTriangle(CTriangle& out, float px, float pz) const;
    int GetTrianglesAround(CTriangle out[18], float px, float pz) const;
    void GetWindowTriangles(CTriangle out[18], float px, float pz) const;
    bool Probe(S_HEIGHTMAP_PROBE& probe) const;
    void ProbeUnchecked(S_HEIGHTMAP_PROBE& probe) const;
    void GetCellFeature(S_HEIGHTMAP_CELL_FEATURE& feature) const;
    void GetCellTriangles(CTriangle out[2], std::uint32_t x, std::uint32_t z) const;
    void GetCellTriangle(CTriangle& out, std::uint32_t x, std::uint32_t z, bool second) const;

    // Capsule swept by `motion` against the 3 x 3 window cells around its
    // start: t (set to 1 first) takes the earliest impact, the normal the
    // ground's push back at the capsule. True on an impact.
    bool SweepCapsule(float& t, Vector4& normal, const CCapsule& capsule, const Vector4& motion) const;
    // A ray in the grid frame (world plus the offsets), clipped to the
    // map's bounds grown by 1 up and down and to `maxLength` (0 or below:
    // unlimited), marched cell by cell. The hit point comes back in world.
    bool IntersectRay(Vector4& point, Vector4& normal, const Vector4& origin, const Vector4& direction,
                      float maxLength) const;
    bool TestRay(const Vector4& origin, const Vector4& direction, float maxLength) const;
    // Locates the cursor at a world point (every cursor query starts here).
    void Locate(S_HEIGHTMAP_CURSOR& cursor, float px, float pz) const;
    float CursorHeight(const S_HEIGHTMAP_CURSOR& cursor) const;
    void CursorNormal(const S_HEIGHTMAP_CURSOR& cursor, Vector4& normal) const;

    float range = 0.0f;
    float heightScale = 0.0f;
    float extentX = 0.0f;
    float extentZ = 0.0f;
    float offsetX = 0.0f;
    float offsetZ = 0.0f;
    float offsetY = 0.0f;
    IMemoryAllocator* allocator = nullptr;

private:
    CHeightMapResource() = default;
    ~CHeightMapResource() override;
    bool InsideGrid(float px, float pz, std::uint32_t& cx, std::uint32_t& cz) const;
};

// Kind 7: the terrain shape over a resource (not owned) and a copy of its
// placement: offset x, y, z, extent x, z, maximum and minimum height.
class CHeightMap {
public:
    CHeightMap() = default;
    explicit CHeightMap(CHeightMapResource* res) : resource(res) { Refresh(); }

    void Refresh();
    void GetCenter(Vector4& out) const;
    void SetPosition(const Vector4& p);
    void GetBounds(CAABB& out) const;
    void GetLocalBounds(CAABB& out) const;
    void GetBoundingOBB(COBB& out) const;
    void Support(Vector4& out, const Vector4& d) const;
    bool ContainsPoint(const Vector4& p) const;
    void Scale(const Vector4& v);

    // Editing: false for a vertex outside the grid or a height outside the
    // current range, nothing changed.
    bool SetVertexHeight(std::int64_t x, std::int64_t z, float h);
    void SetHeightRange(float maximum, float minimum);
    bool SweepCapsule(float& t, Vector4& normal, const CCapsule& capsule, const Vector4& motion) const;
    // Options may be null (no length limit).
    bool RayCast(Vector4& point, Vector4& normal, const CRay& ray, const S_RAY_OPTIONS* options) const;
    bool RayTest(const CRay& ray, const S_RAY_OPTIONS* options) const;

    CHeightMapResource* resource = nullptr;
    float copy[7] = {};
};

}  // namespace vexa
