#pragma once
// The process-wide root of the collision code: the allocators every
// collision object, file image and resource comes from, the pool of 224-byte
// blocks objects are carved from, the object id counter and the switches
// for parallel steps, thread-safe creation and precomputed mesh planes.
#include <atomic>
#include <cstdint>
#include <vector>

#include "engine/collision/CBlockPool.h"
#include "engine/core/CResource.h"
#include "engine/math/Quaternion.h"

namespace vexa {

class CBvhResource;
class CCharacterController;
class CCollisionData;
class CCollisionObject;
class CCollisionWorld;
class CConvexHullResource;
class CHeightMapResource;
struct COBB;
struct CSphere;
struct CCylinder;
struct CCapsule;
struct CTriangle;
struct CConvexHull;
struct CBvhMesh;
class CHeightMap;
struct S_CE_WORLD_SETTINGS;
class IInputStream;
class IMemoryAllocator;
struct S_SYSTEM_DESC;

// A plain grid of float heights for CreateHeightMapFromGrid.
struct S_HEIGHT_GRID {
    std::int32_t width;   // samples along x
    std::uint32_t depth;  // samples along z
    float cellSize;       // > 0
    const float* heights;
    std::uint8_t randomAttributes;
};

class CCollisionSystem : public CResource {
public:
    static constexpr std::uint32_t kObjectBlockSize = 224;
    static constexpr std::uint64_t kFirstId = 3;
    static constexpr std::uint64_t kLastId = 15;
    static constexpr std::uint32_t kNoId = 0xFFFF;

    // The singleton, or null when one exists already, an allocation is
    // refused or no engine system can be had. The singleton holds one
    // reference on the engine system (made from `engineDesc` in the
    // allocator, which must then be thread-safe, when none exists) until
    // Destroy. A null allocator means the engine system's; a null file
    // allocator means the first one.
    static CCollisionSystem* Create(IMemoryAllocator* allocator, std::uint32_t blocksPerPage, bool parallel,
                                    IMemoryAllocator* fileAllocator = nullptr,
                                    const S_SYSTEM_DESC* engineDesc = nullptr);
    static CCollisionSystem* GetInstance();
    static bool Exists() { return GetInstance() != nullptr; }
    // Bytes the system's allocator reports for the collision tags (17 and
    // 28) together; 0 without a singleton.
    static std::uint64_t GetMemoryUsage();
    // One reference on the engine system object, made from the description
    // (in `allocator`, which must be thread-safe) when none exists; false
    // when it cannot be made. Release drops one, destroying it at zero.
    static bool AcquireEngineSystem(IMemoryAllocator* allocator, const S_SYSTEM_DESC* desc);
    static void ReleaseEngineSystem();

    // Tears the singleton down and gives its memory back.
    void Destroy() override;

    IMemoryAllocator* GetAllocator() const { return allocator_; }
    IMemoryAllocator* GetFileAllocator() const { return fileAllocator_; }
    bool IsParallel() const { return parallel_; }
    void SetParallel(bool on) { parallel_ = on; }
    bool IsThreadSafeCreation() const { return threadSafe_; }
    // Pool allocation and release take the lock word while this is set.
    void SetThreadSafe(std::uint8_t on) { threadSafe_ = on != 0; }
    bool GetComputePlanes() const { return computePlanes_; }
    void SetComputePlanes(bool on) { computePlanes_ = on; }

    // A 224-byte object block, or null when the pool cannot give one (the
    // creators then return null and register nothing).
    void* AllocObjectBlock();
    // Runs the object's destructor and returns its block; an address in no
    // page is destructed and the pool left as it was.
    void FreeObject(CResource* object);
    const CBlockPool& GetPool() const { return pool_; }

    // One block read from a stream into a resource of the system allocator
    // (planes by the compute-planes switch); null when the stream does not
    // hold a valid block.
    CBvhResource* LoadBvh(IInputStream& stream);
    CConvexHullResource* LoadConvexHull(IInputStream& stream);

    // A collision data file whose objects are this system's collision
    // objects; null for a file that does not check out.
    CCollisionData* LoadCollisionData(IInputStream& stream);
    CCollisionData* CreateCollisionData(const void* image, std::uint64_t bytes);

    // Object creators: the descriptor is the shape record of the kind. Null,
    // with nothing registered, when the pool cannot give a block.
    CCollisionObject* CreateOBB(const COBB& box);
    CCollisionObject* CreateSphere(const CSphere& sphere);
    CCollisionObject* CreateCylinder(const CCylinder& cylinder);
    CCollisionObject* CreateCapsule(const CCapsule& capsule);
    CCollisionObject* CreateTriangle(const CTriangle& triangle);
    // The descriptor's resource reference passes to the object (the caller
    // adds it first); the Ref forms add it themselves.
    CCollisionObject* CreateConvex(const CConvexHull& hull);
    CCollisionObject* CreateMesh(const CBvhMesh& mesh);
    CCollisionObject* CreateHeightMap(const CHeightMap& map);
    CCollisionObject* CreateMeshRef(const CBvhMesh& mesh);
    CCollisionObject* CreateHeightMapRef(const CHeightMap& map);
    // Identity placement over a shared resource (one reference added).
    CCollisionObject* CreateMeshFromBvh(CBvhResource* bvh);
    CCollisionObject* CreateConvexFromHull(CConvexHullResource* hull);
    CCollisionObject* CreateHeightMapFromResource(CHeightMapResource* map);
    // A convex object over a new cylinder hull (the object holds the hull).
    CCollisionObject* CreateCylinderHull(std::uint32_t segments, float radius, float halfHeight, bool buildLists);
    // Same kind, shape, rotation and filter words; a fresh header otherwise.
    CCollisionObject* Clone(const CCollisionObject& source);

    // The "_MHV" image such a file would hold, heights quantised to 24
    // bits; null for an empty grid, a cell size that is not positive, a grid
    // wider or deeper than the 16-bit cell counts hold, or a refused
    // allocation. A null allocator means the engine system's.
    static CHeightMapResource* CreateHeightMapFromGrid(const S_HEIGHT_GRID& grid, IMemoryAllocator* allocator);
    // A height-map file read with the system's allocator.
    CHeightMapResource* LoadHeightMap(IInputStream& stream);

    // A capsule controller (one reference for the caller), or null.
    CCharacterController* CreateCharacterController(const CCapsule& capsule);

    // A world held by the system's list, or null.
    CCollisionWorld* CreateWorld(std::uint64_t minimumCapacity, const S_CE_WORLD_SETTINGS* settings = nullptr);
    void RemoveWorld(CCollisionWorld* world);
    std::size_t GetWorldCount() const { return worlds_.size(); }

    // 4, 5, ... 15, then 65535 for every later call.
    std::uint32_t NextId();
    void ResetIds();

private:
    CCollisionSystem(IMemoryAllocator* allocator, IMemoryAllocator* fileAllocator)
        : allocator_(allocator), fileAllocator_(fileAllocator) {}
    ~CCollisionSystem() override;

    void Lock();
    void Unlock();
    CCollisionObject* Make(std::uint8_t type, const void* descriptor, const Quaternion& rotation);

    IMemoryAllocator* allocator_;
    IMemoryAllocator* fileAllocator_;
    CBlockPool pool_;
    std::vector<CCollisionWorld*> worlds_;
    std::atomic<std::uint32_t> lock_{0};
    std::uint64_t idCounter_ = kFirstId;
    bool parallel_ = true;
    bool threadSafe_ = false;
    bool computePlanes_ = false;
};

}  // namespace vexa
