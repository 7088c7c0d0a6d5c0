#include "engine/navigation/CNaviMesh.h"

#include <cstring>
#include <new>

#include "engine/core/CSystem.h"
#include "engine/core/DebugPrint.h"
#include "engine/core/IMemoryAllocator.h"
#include "engine/fs/IInputStream.h"

namespace vexa {

namespace {

const AllocInfo kNaviAllocInfo{kAllocTagNavi, 0, nullptr};

IMemoryAllocator* orDefault(IMemoryAllocator* allocator) {
    if (allocator) return allocator;
    CSystem* system = CSystem::Get();
    return system ? system->GetAllocator() : nullptr;
}

bool readAll(IInputStream* stream, void* dst, std::uint64_t n) {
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
    if (!readAll(stream, &header, sizeof header)) return nullptr;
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
    allocator = orDefault(allocator);
    if (!block || !allocator) return nullptr;
    if (const char* fault = CNaviMeshData::Validate(block, size)) {
        DebugPrint("navigation mesh rejected: %s\n", fault);
        return nullptr;
    }
    void* memory = allocator->Align(sizeof(CNaviMesh), 16, &kNaviAllocInfo);
    if (!memory) return nullptr;
    auto* mesh = new (memory) CNaviMesh(allocator);
    if (params) mesh->params = *params;
    mesh->data.Bind(block, size, allocator);
    mesh->handle.mesh = mesh;
    mesh->refCount = 1;
    return &mesh->handle;
}

CNaviMeshHandle* CNaviMesh::Load(IInputStream* stream, const S_NAVI_MESH_PARAM* params,
                                 IMemoryAllocator* allocator) {
    allocator = orDefault(allocator);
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

CNaviMesh::~CNaviMesh() { data.Release(); }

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
