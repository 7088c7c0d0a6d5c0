#include "engine/shader/StageTextureList.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "engine/core/CSystem.h"
#include "engine/core/IMemoryAllocator.h"
#include "engine/graphics/CGraphicsDevice.h"
#include "engine/graphics/CTexture.h"

namespace vexa {

namespace {
constexpr std::uint16_t kAllocTagTextureLists = 6;

IMemoryAllocator* listAllocator(IMemoryAllocator* allocator) {
    if (!allocator && CSystem::Get()) allocator = CSystem::Get()->GetAllocator();
    return allocator;
}

std::uint64_t valueOf(const S_TEXTURE_PARAMETER_GROUP& group, std::uint32_t e) {
    const S_TEXTURE_VALUE_BLOCK* b = group.newest;
    while (b && b->start > e) b = b->previous;
    // An entry no block holds has no value.
    if (!b || e - b->start >= b->count || !b->values) return 0;
    return b->values[e - b->start];
}
}  // namespace

S_STAGE_TEXTURE_LIST* CreateStageTextureList(std::uint32_t capacity, CStageTextureResolver* resolver,
                                             IMemoryAllocator* allocator) {
    allocator = listAllocator(allocator);
    if (!allocator) return nullptr;
    const AllocInfo info{kAllocTagTextureLists, 0, nullptr};
    const std::uint64_t bytes =
        sizeof(S_STAGE_TEXTURE_LIST) + std::uint64_t(std::max<std::uint32_t>(capacity, 1)) * sizeof(S_STAGE_TEXTURE_RECORD);
    void* block = allocator->Alloc(bytes, &info);
    if (!block) return nullptr;
    std::memset(block, 0, bytes);
    auto* list = static_cast<S_STAGE_TEXTURE_LIST*>(block);
    list->resolver = resolver;
    list->capacity = capacity;
    if (resolver) resolver->AddRef();
    return list;
}

void DestroyStageTextureList(S_STAGE_TEXTURE_LIST* list, IMemoryAllocator* allocator) {
    if (!list) return;
    if (list->resolver) list->resolver->Release();
    if ((allocator = listAllocator(allocator))) allocator->Free(list);
}

bool FillStageTextureList(std::uint32_t stage, S_STAGE_TEXTURE_LIST* list, const S_TEXTURE_PARAMETER_GROUP& group,
                          std::uint32_t* first, std::uint64_t mask) {
    if (!list || !first || stage >= 6) return false;
    for (std::uint32_t e = 0; e < group.entryCount; ++e, mask >>= 1) {
        if (!(mask & 1) || group.entries[e].stageSlots[stage] < 0) continue;
        if (*first >= list->capacity) return false;
        S_STAGE_TEXTURE_RECORD& r = list->records()[(*first)++];
        const std::uint32_t h = list->resolver ? list->resolver->ResolveHandle(valueOf(group, e)) : 0;
        r.handle = h;
        r.view = h ? (h & 0xF0000000u) | 1u << 16 | (h & 0xFFFF) : 0;
        r.slot = std::uint16_t(h ? (h >> 16) & 0xFFF : 0);
    }
    return true;
}

void CRenderTextureArray::Destroy() {
    IMemoryAllocator* from = allocator;
    for (std::uint32_t i = 0; i < count; ++i)
        if (textures()[i]) textures()[i]->Release();
    this->~CRenderTextureArray();
    if (from) from->Free(this);
}

CRenderTextureArray* CreateRenderTextureArray(CGraphicsDevice* device, std::uint32_t count, std::uint32_t width,
                                              std::uint32_t height, std::uint32_t levels, std::uint32_t format,
                                              std::uint32_t multisampleIndex, bool sRGB,
                                              IMemoryAllocator* allocator) {
    allocator = listAllocator(allocator);
    if (!device || count == 0 || width < 1 || height < 1 || !allocator) return nullptr;
    const AllocInfo info{kAllocTagTextureLists, 0, nullptr};
    void* block = allocator->Alloc(sizeof(CRenderTextureArray) + std::uint64_t(count) * sizeof(CTexture*), &info);
    if (!block) return nullptr;
    auto* array = new (block) CRenderTextureArray();
    array->allocator = allocator;
    array->count = count;
    std::fill_n(array->textures(), count, nullptr);
    for (std::uint32_t i = 0; i < count; ++i) {
        array->textures()[i] = device->CreateRenderTexture(width, height, levels, format, multisampleIndex, sRGB);
        if (!array->textures()[i]) {
            array->Release();
            return nullptr;
        }
    }
    return array;
}

}  // namespace vexa
