// A loaded navigation mesh: the reference-counted object that owns the
// section view of one mesh file, reached from outside through its handle.
#pragma once

#include <cstdint>

#include "engine/core/CResource.h"
#include "engine/navigation/CNaviBlockPool.h"
#include "engine/navigation/CNaviMeshData.h"

namespace vexa {

class IInputStream;
class CNaviMesh;
struct S_NAVI_PATH;
struct S_NAVI_STEP_INFO;

// Extra cost of one search step across a polygon edge.
using NaviStepHook = float (*)(const S_NAVI_STEP_INFO* info, void* user);

struct S_NAVI_MESH_PARAM {
    std::uint32_t maxPaths;
    std::uint32_t maxObstacles;
    std::int32_t memorySize;  // <= 0: planned from the file
    std::uint8_t keepPolygonBounds;
};

// The one-pointer record through which the framework reaches a mesh.
class CNaviMeshHandle {
public:
    CNaviMeshHandle() = default;
    // Reads a mesh file from the stream into `allocator` (null: the engine
    // system's allocator); the handle of the new mesh, or null (reported)
    // when the data cannot be read or is malformed.
    static CNaviMeshHandle* Load(IInputStream* stream, const S_NAVI_MESH_PARAM* params,
                                 IMemoryAllocator* allocator);
    // Drops the caller's reference; the mesh is destroyed at zero.
    static void Release(CNaviMeshHandle* handle);

    void Reset() { mesh = nullptr; }
    CNaviMesh* GetMesh() const { return mesh; }
    const CNaviMeshData* GetData() const;
    void SetStepHook(NaviStepHook hook);

    CNaviMesh* mesh = nullptr;
};

class CNaviMesh : public CResource {
public:
    // The file image in one block from `allocator` (tag 23), or null when
    // the stream delivers less than the header's total size.
    static void* ReadData(IInputStream* stream, IMemoryAllocator* allocator, std::uint64_t* size);
    static CNaviMeshHandle* Load(IInputStream* stream, const S_NAVI_MESH_PARAM* params,
                                 IMemoryAllocator* allocator);
    // Takes the data block on success; leaves it with the caller on failure.
    static CNaviMeshHandle* Create(void* data, std::uint64_t size, const S_NAVI_MESH_PARAM* params,
                                   IMemoryAllocator* allocator);

    ~CNaviMesh() override;
    void Destroy() override;

    const CNaviMeshData& GetData() const { return data; }
    IMemoryAllocator* GetAllocator() const { return allocator; }
    CNaviBlockPool& GetPool() { return pool; }

    // Pool bytes for the paths and obstacles the parameters ask for, with
    // blocks of `blockData` bytes cut into at most `slots` elements.
    static std::uint64_t GetDefaultPoolSize(const CNaviMeshData& data, const S_NAVI_MESH_PARAM* params,
                                            std::uint64_t blockData, std::uint32_t slots);

    // A zeroed path record from the pool; each path holds a reference on the
    // mesh. Null when the pool is exhausted.
    S_NAVI_PATH* NewPath();
    // Returns the points and the record, and drops the path's reference (the
    // mesh may be destroyed by it). Null is ignored.
    void FreePath(S_NAVI_PATH* path);
    bool AppendPoint(S_NAVI_PATH* path, float x, float z, std::uint8_t layer, std::uint16_t polygon,
                     std::uint16_t edge);
    bool InsertPointAtHead(S_NAVI_PATH* path, float x, float z, std::uint8_t layer, std::uint16_t polygon,
                           std::uint16_t edge);
    NaviStepHook GetStepHook() const { return stepHook; }
    CNaviMeshHandle* GetHandle() { return &handle; }

private:
    friend class CNaviMeshHandle;
    explicit CNaviMesh(IMemoryAllocator* owner) : CResource(0), allocator(owner) {}

    IMemoryAllocator* allocator;
    CNaviMeshData data;
    S_NAVI_MESH_PARAM params{};
    NaviStepHook stepHook = nullptr;
    CNaviBlockPool pool;
    std::uint64_t poolSize = 0;
    CNaviMeshHandle handle;
};

}  // namespace vexa
