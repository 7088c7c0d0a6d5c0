#include "engine/model/CInstanceBufferSet.h"

#include <cstring>
#include <new>

#include "engine/core/CSystem.h"
#include "engine/core/IMemoryAllocator.h"
#include "engine/graphics/BufferLock.h"
#include "engine/graphics/CGraphicsDevice.h"
#include "engine/graphics/CVertexBuffer.h"
#include "engine/graphics/CVertexDeclaration.h"
#include "engine/math/Matrix4.h"
#include "engine/model/CModelData.h"

namespace vexa {

std::uint32_t DeclareInstanceMatrix(S_VERTEX_ELEMENT* out, std::uint16_t stream, const std::uint8_t usage[4],
                                    const std::uint8_t usageIndex[4], bool fourRows) {
    const std::uint32_t n = fourRows ? 4 : 3;
    for (std::uint32_t i = 0; i < n; ++i)
        out[i] = S_VERTEX_ELEMENT{std::int16_t(stream), std::int16_t(16 * i), 3, 0, usage[i], usageIndex[i]};
    return n;
}

void CInstanceRecord::AssignRanges() {
    if (!counter) return;
    std::uint16_t at = *counter;
    for (int k = 0; k < 16; ++k) {
        offsets[k] = at;
        at = std::uint16_t(at + counts[k]);
    }
    *counter = at;
}

CInstanceBufferSet* CInstanceBufferSet::Create(const CModelData* data, std::uint32_t usage,
                                               std::uint32_t copiesMinusOne, IMemoryAllocator* allocator,
                                               std::uint32_t extraBatches) {
    if (!allocator) {
        CSystem* system = CSystem::Get();
        allocator = system ? system->GetAllocator() : nullptr;
    }
    if (!data || !data->device || !allocator) return nullptr;
    const AllocInfo info{kModelDataAllocTag, 0, nullptr};
    void* memory = allocator->AlignZero(sizeof(CInstanceBufferSet), 16, &info);
    if (!memory) return nullptr;
    auto* set = new (memory) CInstanceBufferSet();
    set->allocator = allocator;
    set->AddRef();
    set->copiesMinusOne = std::uint8_t(copiesMinusOne > 2 ? 2 : copiesMinusOne);
    set->streamCount = std::uint8_t(data->extraStreamCount > kMaxStreams ? kMaxStreams : data->extraStreamCount);
    for (std::uint32_t i = 0; i < set->streamCount; ++i) {
        set->slots[i] = data->extraStreams[i];
        const std::uint16_t stride = data->extraStrides[i];
        if (i == 0) set->stride = stride;
        const std::uint64_t size = std::uint64_t(stride) * (extraBatches + 1) * data->extensionValue;
        for (std::uint32_t row = 0; row < kCopies; ++row) {
            if (row == 0 || set->copiesMinusOne >= row) {
                set->buffers[row][i] = data->device->CreateVertexBuffer(nullptr, size, usage, false);
                if (!set->buffers[row][i]) {
                    set->Release();
                    return nullptr;
                }
                set->buffers[row][i]->stride = stride;
                set->buffers[row][i]->perVertex = 0;
            } else {
                set->buffers[row][i] = set->buffers[0][i];
                set->buffers[0][i]->AddRef();
            }
        }
    }
    return set;
}

CInstanceBufferSet::~CInstanceBufferSet() {
    SetWriteTarget(nullptr, false);
    ReleaseStaging();
    for (auto& row : buffers)
        for (CVertexBuffer*& b : row) {
            if (b) b->Release();
            b = nullptr;
        }
}

void CInstanceBufferSet::Destroy() {
    IMemoryAllocator* owner = allocator;
    this->~CInstanceBufferSet();
    owner->Free(this);
}

bool CInstanceBufferSet::CreateStaging(IMemoryAllocator* given) {
    ReleaseStaging();
    stagingAllocator = given ? given : allocator;
    const AllocInfo info{kModelDataAllocTag, 0, nullptr};
    for (std::uint32_t row = 0; row < kCopies; ++row)
        for (std::uint32_t i = 0; i < streamCount; ++i) {
            if (!buffers[row][i]) continue;
            staging[row][i] = stagingAllocator->Align((buffers[row][i]->size() + 3) & ~std::uint64_t(3), 16, &info);
            if (!staging[row][i]) {
                ReleaseStaging();
                return false;
            }
        }
    return true;
}

void CInstanceBufferSet::ReleaseStaging() {
    for (auto& row : staging)
        for (void*& p : row) {
            if (p) stagingAllocator->Free(p);
            p = nullptr;
        }
}

void CInstanceBufferSet::SetWriteTarget(InstanceWriteCallback cb, bool mapNow) {
    if (cb && !callback) {
        counter = 0;
        if (mapNow && streamCount) {
            for (std::uint32_t i = 0; i < streamCount; ++i) {
                if (stagingMode) {
                    mapped[i] = staging[writeRow][i];
                } else {
                    mapped[i] = nullptr;
                    if (buffers[writeRow][i]) buffers[writeRow][i]->Lock(&mapped[i], kLockWriteDiscard);
                }
            }
        }
        // The callback is kept for a single-buffer set too, so that the
        // clear below unmaps what was mapped here.
        callback = cb;
        return;
    }
    if (!cb && callback) {
        for (std::uint32_t i = 0; i < streamCount; ++i) {
            if (stagingMode) {
                dirty[writeRow][i] = 1;
            } else if (mapped[i] && buffers[writeRow][i]) {
                buffers[writeRow][i]->Unlock();
            }
            mapped[i] = nullptr;
        }
        callback = nullptr;
        return;
    }
    callback = cb;
}

void CInstanceBufferSet::AddRecord(std::uint64_t key, CInstanceRecord* record) {
    if (!record) return;
    record->key = key;
    record->next = records;
    record->counter = &counter;
    record->set = this;
    records = record;
}

CInstanceRecord* CInstanceBufferSet::FindRecord(std::uint64_t key) const {
    for (CInstanceRecord* r = records; r; r = r->next)
        if (r->key == key) return r;
    return nullptr;
}

void CInstanceBufferSet::RemoveRecord(std::uint64_t key) {
    for (CInstanceRecord** p = &records; *p; p = &(*p)->next) {
        if ((*p)->key == key) {
            CInstanceRecord* r = *p;
            *p = r->next;
            r->next = nullptr;
            r->counter = nullptr;
            r->set = nullptr;
            return;
        }
    }
}

bool WriteInstanceMatrix(const CInstanceRecord& record, std::uint32_t slot, const Matrix4& w, const float* colour,
                         bool fourRows) {
    if (slot >= 16 || !record.set) return false;
    const CInstanceBufferSet& set = *record.set;
    auto* base = static_cast<std::uint8_t*>(set.mapped[0]);
    const std::uint32_t index = std::uint32_t(record.offsets[slot]) + record.counts[slot];
    const std::uint32_t bytes = fourRows ? 64 : 48;
    const CVertexBuffer* buffer = set.buffers[set.writeRow][0];
    const std::uint64_t at = std::uint64_t(index) * set.stride;
    // The destination must lie inside the mapped buffer.
    if (base && buffer && set.stride >= bytes && at + bytes <= buffer->size()) {
        auto* d = reinterpret_cast<float*>(base + at);
        for (int c = 0; c < 3; ++c)
            for (int r = 0; r < 4; ++r) d[4 * c + r] = w.m[r][c];
        if (fourRows) {
            const float white[4] = {1, 1, 1, 1};
            std::memcpy(d + 12, colour ? colour : white, 16);
        }
    }
    return record.counts[slot] == 0;
}

}  // namespace vexa
