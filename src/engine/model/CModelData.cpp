#include "engine/model/CModelData.h"

#include <cstring>
#include <new>
#include <vector>

#include "engine/core/IMemoryAllocator.h"
#include "engine/fs/IInputStream.h"
#include "engine/graphics/CGraphicsDevice.h"
#include "engine/graphics/CIndexBuffer.h"
#include "engine/graphics/CVertexBuffer.h"
#include "engine/graphics/CVertexDeclaration.h"
#include "engine/model/ModelNameRegistry.h"

namespace vexa {

namespace {

// Reads n bytes into a buffer that grows with what arrives.
bool modelDataReadAll(IInputStream* stream, std::vector<std::uint8_t>& out, std::uint64_t n, std::uint64_t* got) {
    constexpr std::uint64_t kPiece = 1u << 16;
    *got = 0;
    while (*got < n) {
        const std::uint64_t piece = n - *got < kPiece ? n - *got : kPiece;
        out.resize(std::size_t(*got + piece));
        const std::uint64_t r = stream->Read(out.data(), *got, piece);
        *got += r;
        if (r != piece) {
            out.resize(std::size_t(*got));
            return false;
        }
    }
    return true;
}

}  // namespace

std::int32_t S_G1M_SKELETON::JointOfNode(std::uint32_t nodeId) const {
    if (nodeId >= std::uint32_t(mapCount < 0 ? 0 : mapCount)) return -1;
    const std::int16_t j = nodeMap[nodeId];
    return j >= 0 && j < jointCount ? j : -1;
}

std::uint32_t VertexElementTypeSize(std::uint8_t type) {
    static const std::uint8_t sizes[31] = {4, 8, 12, 16, 2, 4, 4, 8, 8, 16, 4, 8, 4, 4, 4, 1,
                                           2, 2, 4, 3, 6, 2, 2, 2, 3, 6, 3, 6, 9, 6, 4};
    return type < 31 ? sizes[type] : 0;
}

// ---- default callback ----

ICreateModelDataCallBack::~ICreateModelDataCallBack() = default;

bool ICreateModelDataCallBack::CreateVertexBuffer(S_G1M_VERTEX_STREAM* record, std::uint64_t* bytesRead,
                                                  const std::uint32_t head[4], IInputStream* stream,
                                                  CGraphicsDevice* device) {
    *bytesRead = 0;
    const std::uint64_t size = std::uint64_t(head[1]) * head[2];
    if (!device) return false;
    if (size == 0) {
        *record = S_G1M_VERTEX_STREAM{head[1], 0, nullptr};
        return true;
    }
    std::vector<std::uint8_t> staging;
    if (!modelDataReadAll(stream, staging, size, bytesRead)) return false;
    CVertexBuffer* buffer = device->CreateVertexBuffer(staging.data(), size, head[3], false);
    if (!buffer) return false;
    buffer->stride = head[1];
    *record = S_G1M_VERTEX_STREAM{head[1], 0, buffer};
    return true;
}

bool ICreateModelDataCallBack::CreateIndexBuffer(S_G1M_INDEX_STREAM* record, std::uint64_t* bytesRead,
                                                 const std::uint32_t head[3], IInputStream* stream,
                                                 CGraphicsDevice* device) {
    *bytesRead = 0;
    const std::uint32_t bits = head[1];
    const std::uint64_t size = std::uint64_t(head[0]) * (bits / 8);
    if (!device || (bits != 8 && bits != 16 && bits != 32) || size == 0 || size > 0xFFFFFFFFull) return false;
    std::vector<std::uint8_t> staging;
    if (!modelDataReadAll(stream, staging, size, bytesRead)) return false;
    // The device has no 8-bit indices: they are widened to 16 bits.
    std::vector<std::uint16_t> wide;
    const void* data = staging.data();
    std::uint64_t bytes = size;
    if (bits == 8) {
        wide.assign(staging.begin(), staging.end());
        data = wide.data();
        bytes = 2 * size;
        if (bytes > 0xFFFFFFFFull) return false;
    }
    CIndexBuffer* buffer = device->CreateIndexBuffer(data, std::uint32_t(bytes), bits == 32 ? kIndex32 : kIndex16, head[2]);
    if (!buffer) return false;
    *record = S_G1M_INDEX_STREAM{0, buffer, 0};
    return true;
}

bool ICreateModelDataCallBack::LockVertexBuffer(void** data, std::uint32_t flags, CVertexBuffer* buffer) {
    *data = nullptr;
    if (!buffer) return false;
    buffer->Lock(data, flags);
    return *data != nullptr;
}

void ICreateModelDataCallBack::UnlockVertexBuffer(CVertexBuffer* buffer) {
    if (buffer) buffer->Unlock();
}

std::uint32_t ICreateModelDataCallBack::CalcNameHash(const char* name, std::uint32_t limit) {
    return HashName(name, limit);
}

bool ICreateModelDataCallBack::CompareName(const char* a, const char* b) {
    return a && b && std::strcmp(a, b) == 0;
}

// ---- lifetime ----

CModelData::~CModelData() {
    for (std::uint32_t i = 0; i < indexStreamCount; ++i)
        if (indexStreams[i].buffer) indexStreams[i].buffer->Release();
    // Declarations count under the system lock (their Release takes it).
    for (std::uint32_t i = 0; i < streamSetCount; ++i)
        if (streamSets[i].declaration) streamSets[i].declaration->Release();
    for (std::uint32_t i = 0; i < vertexStreamCount; ++i)
        if (vertexStreams[i].buffer) vertexStreams[i].buffer->Release();
    if (source) source->Release();
    if (attached) attached->Release();
    if (extendedSets) {
        for (std::uint32_t i = 0; i < streamSetCount; ++i)
            if (extendedSets[i].declaration) extendedSets[i].declaration->Release();
        allocator->Free(extendedSets);
    }
}

void CModelData::Destroy() {
    IMemoryAllocator* owner = allocator;
    this->~CModelData();
    owner->Free(this);
}

void CModelData::SetAttachedResource(CResource* resource) {
    if (resource) resource->AddRef();
    if (attached) attached->Release();
    attached = resource;
}

CModelData* CModelData::CreateInstance(CModelData* src) {
    if (!src || !src->allocator) return nullptr;
    const AllocInfo info{kModelDataAllocTag, 0, nullptr};
    void* block = src->allocator->AlignZero(sizeof(CModelData), 16, &info);
    if (!block) return nullptr;
    auto* m = new (block) CModelData();
    m->allocator = src->allocator;
    m->device = src->device;
    m->blockSize = sizeof(CModelData);
    std::memcpy(m->boxMin, src->boxMin, sizeof m->boxMin);
    std::memcpy(m->boxMax, src->boxMax, sizeof m->boxMax);
    m->skeletonCount = src->skeletonCount;
    std::memcpy(m->skeletons, src->skeletons, sizeof m->skeletons);
    m->subUnits = src->subUnits;
    m->indexStreamCount = src->indexStreamCount;
    m->indexStreams = src->indexStreams;
    for (std::uint32_t i = 0; i < m->indexStreamCount; ++i)
        if (m->indexStreams[i].buffer) m->indexStreams[i].buffer->AddRef();
    m->vertexStreamCount = src->vertexStreamCount;
    m->vertexStreams = src->vertexStreams;
    for (std::uint32_t i = 0; i < m->vertexStreamCount; ++i)
        if (m->vertexStreams[i].buffer) m->vertexStreams[i].buffer->AddRef();
    m->streamSetCount = src->streamSetCount;
    m->streamSets = src->streamSets;
    for (std::uint32_t i = 0; i < m->streamSetCount; ++i)
        if (m->streamSets[i].declaration) CResource::LockedAddRef(m->streamSets[i].declaration);
    m->matrixCount = src->matrixCount;
    m->matrices = src->matrices;
    m->matrixSetCount = src->matrixSetCount;
    m->matrixSets = src->matrixSets;
    m->materialCount = src->materialCount;
    m->materials = src->materials;
    m->materialItemCount = src->materialItemCount;
    m->materialItems = src->materialItems;
    m->propertySetCount = src->propertySetCount;
    m->propertySets = src->propertySets;
    m->stageSetCount = src->stageSetCount;
    m->stageSets = src->stageSets;
    // Cloth records of type 5 and collision blocks stay with the source.
    for (std::uint32_t t = 0; t < kG1mPhysicsTableCount; ++t)
        if (t != kG1mCloth5 && t != kG1mCollisionBlocks) m->physics[t] = src->physics[t];
    m->hasSoftBodyHolder = src->hasSoftBodyHolder;
    m->geometryVersion = src->geometryVersion;
    m->SetAttachedResource(src->attached);
    m->source = src;
    src->AddRef();
    return m;
}

// ---- extension and stream copies ----

bool CModelData::ExtendVertexStreams(const S_VERTEX_ELEMENT* elements, std::uint32_t count, std::uint16_t rangeValue,
                                     std::uint32_t rangeFlags) {
    (void)rangeFlags;
    if (IsExtended() || !elements || !device) return false;
    std::uint32_t strides[32] = {};
    bool used[32] = {};
    for (std::uint32_t i = 0; i < count; ++i) {
        const std::uint32_t s = std::uint32_t(elements[i].stream);
        if (s >= 32) return false;
        used[s] = true;
        const std::uint32_t end = std::uint32_t(elements[i].offset) + VertexElementTypeSize(elements[i].type);
        if (end > strides[s]) strides[s] = end;
    }
    std::uint8_t streams[4] = {0xFF, 0xFF, 0xFF, 0xFF};
    std::uint16_t streamStrides[4] = {};
    std::uint32_t n = 0;
    for (std::uint32_t s = 0; s < 32; ++s) {
        if (!used[s]) continue;
        if (n == 4) return false;
        streams[n] = std::uint8_t(s);
        streamStrides[n++] = std::uint16_t(strides[s]);
    }
    for (std::uint32_t i = 0; i < indexStreamCount; ++i) {
        S_G1M_INDEX_STREAM& is = indexStreams[i];
        if (!is.buffer || is.rangeValue >= rangeValue) continue;
        if (!is.buffer->UpdateIndexRange(rangeValue)) return false;
        is.rangeValue = rangeValue;
    }
    const AllocInfo info{kModelDataAllocTag, 0, nullptr};
    auto* copy = static_cast<S_G1M_VERTEX_STREAM_SET*>(
        allocator->AlignZero(sizeof(S_G1M_VERTEX_STREAM_SET) * (streamSetCount ? streamSetCount : 1), 16, &info));
    if (!copy) return false;
    auto releaseCopy = [&] {
        for (std::uint32_t i = 0; i < streamSetCount; ++i)
            if (copy[i].declaration) copy[i].declaration->Release();
    };
    bool ok = true;
    for (std::uint32_t i = 0; ok && i < streamSetCount; ++i) {
        copy[i] = streamSets[i];
        const CVertexDeclaration* old = streamSets[i].declaration;
        // No element of the loaded layout may already use an extra stream.
        for (std::uint32_t e = 0; ok && old && e < old->count(); ++e)
            for (std::uint32_t k = 0; k < n; ++k)
                if (std::uint32_t(old->elements()[e].stream) == streams[k]) ok = false;
        copy[i].declaration = ok && old ? device->ExtendVertexDeclaration(old, elements, count) : nullptr;
        if (!copy[i].declaration) ok = false;
    }
    if (!ok) {
        releaseCopy();
        allocator->Free(copy);
        return false;
    }
    for (std::uint32_t i = 0; i < streamSetCount; ++i) {
        if (streamSets[i].declaration) streamSets[i].declaration->Release();
        CResource::LockedAddRef(copy[i].declaration);
    }
    extendedSets = copy;
    streamSets = copy;
    std::memcpy(extraStreams, streams, 4);
    std::memcpy(extraStrides, streamStrides, sizeof extraStrides);
    extraStreamCount = std::uint16_t(n);
    extensionValue = rangeValue;
    return true;
}

S_G1M_VERTEX_STREAM* CModelData::CopyVertexStreams(IMemoryAllocator* target, const std::uint32_t* numbers,
                                                   std::uint32_t numberCount) const {
    if (!target) return nullptr;
    const AllocInfo info{kModelDataAllocTag, 0, nullptr};
    auto* copy = static_cast<S_G1M_VERTEX_STREAM*>(
        target->AlignZero(sizeof(S_G1M_VERTEX_STREAM) * (vertexStreamCount ? vertexStreamCount : 1), 16, &info));
    if (!copy) return nullptr;
    for (std::uint32_t i = 0; i < vertexStreamCount; ++i) {
        copy[i] = vertexStreams[i];
        copy[i].buffer = nullptr;
        bool own = false;
        for (std::uint32_t k = 0; k < numberCount; ++k) own = own || numbers[k] == i;
        CVertexBuffer* b = vertexStreams[i].buffer;
        if (!own || !b) {
            if (b) b->AddRef();
            copy[i].buffer = b;
            continue;
        }
        void* bytes = nullptr;
        b->Lock(&bytes, 0);
        CVertexBuffer* fresh =
            bytes ? b->device()->CreateVertexBuffer(bytes, b->size(), std::uint32_t(1), false) : nullptr;
        if (bytes) b->Unlock();
        if (!fresh) {
            FreeVertexStreamCopy(copy, i, target);
            return nullptr;
        }
        fresh->stride = b->stride;
        copy[i].buffer = fresh;
    }
    return copy;
}

void CModelData::FreeVertexStreamCopy(S_G1M_VERTEX_STREAM* copy, std::uint32_t count, IMemoryAllocator* target) {
    if (!copy) return;
    for (std::uint32_t i = 0; i < count; ++i)
        if (copy[i].buffer) copy[i].buffer->Release();
    target->Free(copy);
}

}  // namespace vexa
