#include "framework/resource/QVResourceData.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "engine/core/CSystem.h"
#include "engine/core/IMemoryAllocator.h"
#include "engine/fs/IInputStream.h"

namespace brisal {

namespace {
constexpr std::uint64_t kFirstChunk = 1u << 20;
}  // namespace

QVResourceData* QVResourceData::create(vexa::IMemoryAllocator* allocator) {
    if (!allocator) {
        vexa::CSystem* system = vexa::CSystem::Get();
        allocator = system ? system->GetAllocator() : nullptr;
    }
    if (!allocator) return nullptr;
    QVResourceData* data = vexa::NewObject<QVResourceData>(allocator, vexa::kAllocTagNew);
    if (!data) return nullptr;
    data->allocator = allocator;
    data->memoryBlock = data;
    return data;
}

QVResourceData* QVResourceData::read(vexa::IInputStream* stream, std::uint64_t size,
                                     vexa::IMemoryAllocator* allocator) {
    if (!stream) return nullptr;
    QVResourceData* data = create(allocator);
    if (!data) return nullptr;
    if (size) {
        // The size comes from the file: the buffer grows with the bytes that
        // actually arrive, so a short stream claiming gigabytes costs no more
        // than what it holds.
        std::uint64_t capacity = std::min<std::uint64_t>(size, kFirstChunk);
        data->buffer = static_cast<std::uint8_t*>(::operator new(capacity, std::nothrow));
        std::uint64_t got = 0;
        while (data->buffer && got < size) {
            if (got == capacity) {
                const std::uint64_t grown = std::min<std::uint64_t>(size, capacity * 2);
                auto* bigger = static_cast<std::uint8_t*>(::operator new(grown, std::nothrow));
                if (bigger) std::memcpy(bigger, data->buffer, got);
                ::operator delete(data->buffer);
                data->buffer = bigger;
                capacity = grown;
                if (!bigger) break;
            }
            const std::uint64_t r = stream->Read(data->buffer, got, capacity - got);
            if (r == 0) break;
            got += r;
        }
        if (!data->buffer || got != size) {
            data->Release();
            return nullptr;
        }
    }
    data->size = size;
    return data;
}

QVResourceData::~QVResourceData() { freeContents(); }

void QVResourceData::freeContents() {
    ::operator delete(buffer);
    buffer = nullptr;
    size = 0;
    if (child) child->Release();
    child = nullptr;
}

void QVResourceData::Destroy() {
    vexa::IMemoryAllocator* owner = allocator;
    void* block = memoryBlock;
    this->~QVResourceData();
    if (owner && block) owner->Free(block);
}

}  // namespace brisal
