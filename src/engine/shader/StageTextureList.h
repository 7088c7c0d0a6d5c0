#pragma once
// Per stage and pass, which texture goes into which slot of a shader stage:
// records of {handle, view handle, slot} filled from the texture parameters
// of a shader's parameter groups through the stage's resolver; and an array
// of render textures made in one call.
#include <cstdint>

#include "engine/core/CResource.h"

namespace vexa {

class CGraphicsDevice;
class CTexture;
class IMemoryAllocator;

// Turns a texture parameter's value into a resource handle: kind in bits
// 28-31, slot in bits 16-27, index in bits 0-15; 0 for nothing bound.
class CStageTextureResolver : public CResource {
public:
    virtual std::uint32_t ResolveHandle(std::uint64_t value) = 0;
};

struct S_STAGE_TEXTURE_RECORD {
    std::uint32_t handle;
    std::uint32_t view;  // kind << 28 | 1 << 16 | index, 0 for no handle
    std::uint16_t slot;
};

struct S_STAGE_TEXTURE_LIST {
    CStageTextureResolver* resolver;  // holds a reference
    std::uint32_t capacity;
    S_STAGE_TEXTURE_RECORD* records() { return reinterpret_cast<S_STAGE_TEXTURE_RECORD*>(this + 1); }
    const S_STAGE_TEXTURE_RECORD* records() const { return reinterpret_cast<const S_STAGE_TEXTURE_RECORD*>(this + 1); }
};

// A texture parameter of a group: its slot in each stage (vertex, pixel,
// hull, domain, geometry, compute), negative where the stage has none.
struct S_TEXTURE_PARAMETER_ENTRY {
    std::int16_t stageSlots[6];
};
// Values of entries start .. start + count - 1; blocks chain from the
// newest back.
struct S_TEXTURE_VALUE_BLOCK {
    const S_TEXTURE_VALUE_BLOCK* previous;
    std::uint32_t start;
    std::uint32_t count;
    const std::uint64_t* values;
};
struct S_TEXTURE_PARAMETER_GROUP {
    std::uint32_t entryCount;
    const S_TEXTURE_PARAMETER_ENTRY* entries;
    const S_TEXTURE_VALUE_BLOCK* newest;
};

// Room for max(capacity, 1) records; null when the allocation fails. A null
// allocator is the engine's default.
S_STAGE_TEXTURE_LIST* CreateStageTextureList(std::uint32_t capacity, CStageTextureResolver* resolver,
                                             IMemoryAllocator* allocator);
void DestroyStageTextureList(S_STAGE_TEXTURE_LIST* list, IMemoryAllocator* allocator);
// Fills records from *first for each entry whose mask bit is set (bit 0 the
// first entry) and that has a slot in the stage; false when the list is
// full. *first is advanced past what was written.
bool FillStageTextureList(std::uint32_t stage, S_STAGE_TEXTURE_LIST* list, const S_TEXTURE_PARAMETER_GROUP& group,
                          std::uint32_t* first, std::uint64_t mask);

class CRenderTextureArray : public CResource {
public:
    void Destroy() override;
    IMemoryAllocator* allocator = nullptr;
    std::uint32_t count = 0;
    CTexture** textures() { return reinterpret_cast<CTexture**>(this + 1); }

private:
    friend CRenderTextureArray* CreateRenderTextureArray(CGraphicsDevice*, std::uint32_t, std::uint32_t,
                                                         std::uint32_t, std::uint32_t, std::uint32_t, std::uint32_t,
                                                         bool, IMemoryAllocator*);
    CRenderTextureArray() = default;
    ~CRenderTextureArray() override = default;
};

// Null when count is 0, a size is below 1, no allocator is available or a
// texture cannot be made (the array made so far is released then).
CRenderTextureArray* CreateRenderTextureArray(CGraphicsDevice* device, std::uint32_t count, std::uint32_t width,
                                              std::uint32_t height, std::uint32_t levels, std::uint32_t format,
                                              std::uint32_t multisampleIndex, bool sRGB,
                                              IMemoryAllocator* allocator);

}  // namespace vexa
