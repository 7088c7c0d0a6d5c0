#include "engine/navigation/CNaviMesh.h"

#include "engine/navigation/CNaviObstacle.h"

#include <cstring>
#include <new>

#include "engine/core/CSystem.h"
#include "engine/core/DebugPrint.h"
#include "engine/core/IMemoryAllocator.h"
#include "engine/fs/IInputStream.h"
#include "engine/navigation/NaviPath.h"

namespace vexa {

namespace {

const AllocInfo kNaviAllocInfo{kAllocTagNavi, 0, nullptr};

IMemoryAllocator* naviMeshOrDefault(IMemoryAllocator* allocator) {
    if (allocator) return allocator;
    CSystem* system = CSystem::Get();
    return system ? system->GetAllocator() : nullptr;
}

bool naviMeshReadAll(IInputStream* stream, void* dst, std::uint64_t n) {
    std::uint64_t done = 0;
    while (done < n) {
        const std::uint64_t got = stream->Read(dst, done, n - done);
        if (got == 0) return false;
        done += got;
    }
    return true;
}

}  // namespace

void* CNaviMesh::ReadData(IInputStream* stream, IMemoryAllocator* allocator, std::uint64_t* size) {
    if (!stream || !allocator) return nullptr;
    S_NAVI_HEADER header;
    if (!naviMeshReadAll(stream, &header, sizeof header)) return nullptr;
    const std::uint64_t total = header.totalSize;
    if (total < kNaviHeaderSize) return nullptr;
    // The stream cannot tell its length, so the header's total is trusted only
    // as far as bytes actually arrive: the block grows with the data, and a
    // forged total costs at most twice what the stream delivered.
    constexpr std::uint64_t kFirstBlock = 64 * 1024;
    std::uint64_t capacity = total < kFirstBlock ? total : kFirstBlock;
    // 16-aligned so every record of the image can be read in place.
    auto* block = static_cast<std::uint8_t*>(allocator->Align(capacity, 16, &kNaviAllocInfo));
    if (!block) return nullptr;
    std::memcpy(block, &header, sizeof header);
    std::uint64_t filled = kNaviHeaderSize;
    while (filled < total) {
        if (filled == capacity) {
            const std::uint64_t grown = capacity > total / 2 ? total : capacity * 2;
            auto* bigger = static_cast<std::uint8_t*>(allocator->Align(grown, 16, &kNaviAllocInfo));
            if (!bigger) {
                allocator->Free(block);
                return nullptr;
            }
            std::memcpy(bigger, block, filled);
            allocator->Free(block);
            block = bigger;
            capacity = grown;
        }
        const std::uint64_t got = stream->Read(block, filled, capacity - filled);
        if (got == 0) {
            allocator->Free(block);
            return nullptr;
        }
        filled += got;
    }
    if (size) *size = total;
    return block;
}

CNaviMeshHandle* CNaviMesh::Create(void* block, std::uint64_t size, const S_NAVI_MESH_PARAM* params,
                                   IMemoryAllocator* allocator) {
    allocator = naviMeshOrDefault(allocator);
    if (!block || !allocator) return nullptr;
    if (const char* fault = CNaviMeshData::Validate(block, size)) {
        DebugPrint("navigation mesh rejected: %s\n", fault);
        return nullptr;
    }
    // The pool is planned from the file's counts and lives right after the
    // mesh object, in the same allocation.
    CNaviMeshData view;
    view.Bind(block, size, nullptr);
    std::uint64_t poolBytes = GetDefaultPoolSize(view, params, 256, 32);
    view.Release();  // the view owns nothing: it only forgets the block
    const std::uint64_t objectBytes = (sizeof(CNaviMesh) + 15) & ~std::uint64_t{15};
    const auto edgeCount = static_cast<std::uint64_t>(static_cast<const S_NAVI_HEADER*>(block)->edgeCount);
    const std::uint64_t entryBytes = ((edgeCount + 2) * sizeof(S_NAVI_SEARCH_ENTRY) + 15) & ~std::uint64_t{15};
    const std::uint64_t stateBytes = (edgeCount * sizeof(S_NAVI_EDGE_STATE) + 15) & ~std::uint64_t{15};
    const auto polygonCount = static_cast<std::uint64_t>(static_cast<const S_NAVI_HEADER*>(block)->polygonCount);
    const std::uint64_t listBytes = polygonCount * sizeof(S_NAVI_POLYGON_OBSTACLES);
    const std::uint64_t boundsBytes = params && params->keepPolygonBounds ? polygonCount * 16 : 0;
    // A memory size asked for covers the file, the mesh object, the search
    // state and the pool; the pool gets what is left.
    if (params && params->memorySize >= 1) {
        const std::uint64_t fixed = size + objectBytes + 2 * entryBytes + stateBytes + listBytes + boundsBytes;
        const auto memory = static_cast<std::uint64_t>(params->memorySize);
        if (memory <= fixed) {
            DebugPrint("navigation mesh rejected: memory size too small\n");
            return nullptr;
        }
        poolBytes = memory - fixed;
    }
    void* memory = allocator->Align(objectBytes + listBytes + 2 * entryBytes + stateBytes + boundsBytes + poolBytes, 16, &kNaviAllocInfo);
    if (!memory) return nullptr;
    auto* mesh = new (memory) CNaviMesh(allocator);
    if (params) mesh->params = *params;
    mesh->data.Bind(block, size, allocator);
    auto* carve = static_cast<std::uint8_t*>(memory) + objectBytes;
    mesh->polygonObstacles = reinterpret_cast<S_NAVI_POLYGON_OBSTACLES*>(carve);
    std::memset(carve, 0, listBytes);
    carve += listBytes;
    mesh->syncSearch.Init(mesh, reinterpret_cast<S_NAVI_SEARCH_ENTRY*>(carve));
    mesh->slicedSearch.Init(mesh, reinterpret_cast<S_NAVI_SEARCH_ENTRY*>(carve + entryBytes));
    carve += 2 * entryBytes;
    mesh->edgeStates = reinterpret_cast<S_NAVI_EDGE_STATE*>(carve);
    std::memset(carve, 0, stateBytes);
    carve += stateBytes;
    if (boundsBytes) {
        mesh->polygonBounds = reinterpret_cast<float(*)[4]>(carve);
        for (std::uint64_t p = 0; p < polygonCount; ++p) {
            S_NAVI_VERTEX lo, hi;
            mesh->data.GetPolygonBounds(static_cast<std::int32_t>(p), &lo, &hi);
            mesh->polygonBounds[p][0] = lo.x, mesh->polygonBounds[p][1] = hi.x;
            mesh->polygonBounds[p][2] = lo.z, mesh->polygonBounds[p][3] = hi.z;
        }
        carve += boundsBytes;
    }
    mesh->pool.Init(carve, poolBytes, 256, 32);
    mesh->poolSize = poolBytes;
    mesh->handle.mesh = mesh;
    mesh->refCount = 1;
    return &mesh->handle;
}

CNaviMeshHandle* CNaviMesh::Load(IInputStream* stream, const S_NAVI_MESH_PARAM* params,
                                 IMemoryAllocator* allocator) {
    allocator = naviMeshOrDefault(allocator);
    std::uint64_t size = 0;
    void* block = ReadData(stream, allocator, &size);
    if (!block) {
        DebugPrint("navigation mesh rejected: short or unreadable data\n");
        return nullptr;
    }
    CNaviMeshHandle* handle = Create(block, size, params, allocator);
    if (!handle) allocator->Free(block);
    return handle;
}

CNaviMesh::~CNaviMesh() {
    queue.Reset();
    pool.ReleaseAll();
    data.Release();
}

std::uint64_t CNaviMesh::GetDefaultPoolSize(const CNaviMeshData& view, const S_NAVI_MESH_PARAM* params,
                                            std::uint64_t blockData, std::uint32_t slots) {
    const S_NAVI_HEADER* h = view.GetHeader();
    const std::uint64_t polygons = h ? static_cast<std::uint64_t>(h->polygonCount) : 0;
    const std::uint64_t regions = h ? static_cast<std::uint64_t>(h->regionCount) : 0;
    const std::uint64_t paths = (params ? params->maxPaths : 0) + 1ull;
    const std::uint64_t obstacles = params ? params->maxObstacles : 0;
    const std::uint64_t blocks = CNaviBlockPool::BlocksNeeded(32, paths, blockData, slots) +
                                 CNaviBlockPool::BlocksNeeded(32, (polygons + regions) * paths, blockData, slots) +
                                 CNaviBlockPool::BlocksNeeded(128, obstacles, blockData, slots) +
                                 2 * CNaviBlockPool::BlocksNeeded(16, polygons * obstacles, blockData, slots) +
                                 // queued requests, one per path at most
                                 CNaviBlockPool::BlocksNeeded(kNaviRequestBytes, paths, blockData, slots);
    // One block more than planned covers the alignment of the first block.
    return CNaviBlockPool::PoolBytes(blockData, static_cast<std::uint32_t>(blocks)) + 12 + 16 + blockData + 32;
}

S_NAVI_PATH* CNaviMesh::NewPath() {
    auto* path = static_cast<S_NAVI_PATH*>(pool.Allocate(32));
    if (!path) return nullptr;
    *path = S_NAVI_PATH{};
    path->owner = this;
    AddRef();
    return path;
}

void CNaviMesh::FreePath(S_NAVI_PATH* path) {
    if (!path) return;
    for (S_NAVI_PATH_POINT* p = path->first; p;) {
        S_NAVI_PATH_POINT* next = p->next;
        p->previous = p->next = nullptr;
        pool.Free(p);
        p = next;
    }
    pool.Free(path);
    Release();
}

namespace {

S_NAVI_PATH_POINT* newPoint(CNaviBlockPool& pool, float x, float z, std::uint8_t layer, std::uint16_t polygon,
                            std::uint16_t edge) {
    auto* p = static_cast<S_NAVI_PATH_POINT*>(pool.Allocate(32));
    if (p) *p = S_NAVI_PATH_POINT{nullptr, nullptr, x, z, layer, polygon, edge};
    return p;
}

}  // namespace

bool CNaviMesh::AppendPoint(S_NAVI_PATH* path, float x, float z, std::uint8_t layer, std::uint16_t polygon,
                            std::uint16_t edge) {
    if (!path || path->pointCount == 0xFFFF) return false;
    S_NAVI_PATH_POINT* p = newPoint(pool, x, z, layer, polygon, edge);
    if (!p) return false;
    S_NAVI_PATH_POINT* last = path->first;
    while (last && last->next) last = last->next;
    if (last) {
        last->next = p;
        p->previous = last;
    } else {
        path->first = p;
    }
    ++path->pointCount;
    return true;
}

bool CNaviMesh::InsertPointAtHead(S_NAVI_PATH* path, float x, float z, std::uint8_t layer, std::uint16_t polygon,
                                  std::uint16_t edge) {
    if (!path || path->pointCount == 0xFFFF) return false;
    S_NAVI_PATH_POINT* p = newPoint(pool, x, z, layer, polygon, edge);
    if (!p) return false;
    p->next = path->first;
    if (path->first) path->first->previous = p;
    path->first = p;
    ++path->pointCount;
    return true;
}

void CNaviMesh::Destroy() {
    IMemoryAllocator* owner = allocator;
    this->~CNaviMesh();
    owner->Free(this);
}

CNaviMeshHandle* CNaviMeshHandle::Load(IInputStream* stream, const S_NAVI_MESH_PARAM* params,
                                       IMemoryAllocator* allocator) {
    return CNaviMesh::Load(stream, params, allocator);
}

void CNaviMeshHandle::Release(CNaviMeshHandle* handle) {
    if (handle && handle->mesh) handle->mesh->Release();
}

const CNaviMeshData* CNaviMeshHandle::GetData() const { return mesh ? &mesh->data : nullptr; }

void CNaviMeshHandle::SetStepHook(NaviStepHook hook) {
    if (mesh) mesh->stepHook = hook;
}

}  // namespace vexa
