#pragma once
// A collision data file ("OC1G") turned into ready collision objects: a list
// of primitive shapes, one triangle mesh ("HVB_" block) or one convex hull
// ("HLP_" block). The file is outside input: every count, length and offset
// is held against the bytes actually given, and a file that fails anywhere
// leaves nothing behind.
#include <cstdint>
#include <vector>

#include "engine/core/CResource.h"

namespace vexa {

class CBvhResource;
class CConvexHullResource;
class IInputStream;
class IMemoryAllocator;
struct COBB;
struct CSphere;
struct CCylinder;
struct CCapsule;

// "OC1G" read as a little-endian word.
inline constexpr std::uint32_t kCollisionDataMagic = 0x4731434F;
inline constexpr std::uint32_t kCollisionDataMinVersion = 50;
inline constexpr std::uint32_t kCollisionDataHeaderSize = 16;

struct S_COLLISION_DATA_HEADER {
    std::uint32_t magic;
    std::uint32_t version;
    std::uint8_t unused;
    std::int8_t skipLength;   // bytes between the header and the body
    std::int8_t objectCount;  // > 0
    std::uint8_t bodyKind;    // 1 mesh, 2 hull, else a primitive list
    std::int32_t fileSize;    // header included
};
static_assert(sizeof(S_COLLISION_DATA_HEADER) == 16);

enum COLLISION_DATA_BODY : std::uint8_t {
    COLLISION_DATA_BODY_MESH = 1,
    COLLISION_DATA_BODY_HULL = 2,
};

// Kind codes of a primitive list and their packed record sizes.
enum COLLISION_DATA_PRIMITIVE : std::int8_t {
    COLLISION_DATA_OBB = 0,       // 80 bytes: centre, three axes, half extents
    COLLISION_DATA_SPHERE = 1,    // 20 bytes: centre, radius
    COLLISION_DATA_CYLINDER = 2,  // 40 bytes: centre, unit axis, half height, radius
    COLLISION_DATA_CAPSULE = 3,   // 40 bytes: centre, unit axis, half core length, radius
};
std::uint32_t CollisionDataRecordSize(std::int8_t code);  // 0 for an unknown code

// What makes the objects of a collision data file: the collision system.
// Each creator hands over one reference, or null when it cannot make the
// object (an exhausted pool); the mesh and hull creators add their own
// reference to the resource they are given.
class ICollisionDataCreator {
public:
    virtual ~ICollisionDataCreator();
    virtual IMemoryAllocator* GetDataAllocator() = 0;
    virtual bool GetComputePlanes() = 0;
    virtual CResource* CreateOBB(const COBB& shape) = 0;
    virtual CResource* CreateSphere(const CSphere& shape) = 0;
    virtual CResource* CreateCylinder(const CCylinder& shape) = 0;
    virtual CResource* CreateCapsule(const CCapsule& shape) = 0;
    virtual CResource* CreateMeshFromBvh(CBvhResource* bvh) = 0;
    virtual CResource* CreateConvexFromHull(CConvexHullResource* hull) = 0;
};

class CCollisionData : public CResource {
public:
    // The whole file read into memory, `reserve` bytes left free in front of
    // the header; null for a bad header or a short read. The buffer grows
    // only as bytes arrive, so a header claiming more than the stream holds
    // allocates nothing of that size. Free the image through `allocator`.
    static std::uint8_t* ReadFileImage(IInputStream& stream, IMemoryAllocator* allocator, std::uint64_t reserve);

    // Builds the objects of a file image of `bytes` bytes; null (and nothing
    // created, nothing left allocated) when any part of it does not fit.
    static CCollisionData* Create(ICollisionDataCreator& creator, const void* image, std::uint64_t bytes);
    // ReadFileImage, Create, then the image is freed.
    static CCollisionData* Load(ICollisionDataCreator& creator, IInputStream& stream);

    // A "HVB_" block copied with the plane offset cleared, and one plane per
    // triangle appended behind the block when `computePlanes` is set.
    static CBvhResource* CreateBvhFromMemory(const void* block, std::uint64_t bytes, IMemoryAllocator* allocator,
                                             bool computePlanes);

    // One "HVB_" or "HLP_" block read from a stream: the header (48 or 80
    // bytes) must carry the block's magic, a version from `minVersion` and a
    // size between the header's and `maxSize`; the rest is read as it
    // arrives. Empty on any failure.
    static std::vector<std::uint8_t> ReadBlock(IInputStream& stream, std::uint32_t magic, std::uint32_t minVersion,
                                               std::uint32_t headerSize, std::uint32_t maxSize);

    void Destroy() override;

    std::uint32_t GetCapacity() const { return capacity_; }
    std::uint32_t GetObjectCount() const { return count_; }
    // A slot may hold null: the creator could not make that object.
    CResource* GetObject(std::uint32_t i) const { return i < count_ ? objects_[i] : nullptr; }
    CBvhResource* GetBvh() const { return bvh_; }
    CConvexHullResource* GetHull() const { return hull_; }

private:
    explicit CCollisionData(IMemoryAllocator* allocator) : allocator_(allocator) {}
    ~CCollisionData() override;

    IMemoryAllocator* allocator_;
    CResource** objects_ = nullptr;
    std::uint32_t capacity_ = 0;
    std::uint32_t count_ = 0;
    CBvhResource* bvh_ = nullptr;
    CConvexHullResource* hull_ = nullptr;
};

}  // namespace vexa
