#pragma once
// "AlbedoRetouch2": a highlight laid over the albedo from a direction the
// game sets for every shader through one process-wide parameter object,
// with a mask transform and a highlight texture placed in the unit next to
// the program's kind-66 texture.
#include <cstdint>

#include "engine/core/CResource.h"
#include "engine/shader/CShaderAccessory.h"
#include "engine/shader/CShaderParameterSet.h"

namespace vexa {

class IMemoryAllocator;

// Reference counted, allocated with tag 6 (null allocator: the engine's
// default) and returned to its allocator at count 0. Drawing thread only.
class CAlbedoRetouch2Parameter : public CResource {
public:
    static CAlbedoRetouch2Parameter* Create(IMemoryAllocator* allocator);
    // Takes a reference on the new object before releasing the old one.
    static void SetDefault(CAlbedoRetouch2Parameter* object);
    // Without a new reference.
    static CAlbedoRetouch2Parameter* GetDefault();
    void Reset();
    void Destroy() override;

    float direction[3] = {0.0f, -1.0f, 0.0f};
    float value = 0.0f;
    std::uint64_t texture = 0;  // texture binding value, 0 for none
    IMemoryAllocator* allocator = nullptr;

private:
    CAlbedoRetouch2Parameter() : CResource(1) {}
};

class CAlbedoRetouch2Accessory : public CShaderAccessory {
public:
    static constexpr std::uint32_t kBaseKind = 66;
    enum : std::uint32_t { kDirection, kHighlightAdjust, kMaskAdjust, kPacked, kCount };

    const S_SHADER_PARAMETER_BLOCK* LinkParameterTable(const S_SHADER_PARAMETER_BLOCK* previous) override;
    bool InitializeParameters(CShader* shader) override;
    void RegisterTextures(CShader* shader) override;
    void CommitChanges(CShader* shader) override;

    S_SHADER_PARAMETER_BLOCK block;
    std::uint32_t highlightType = 0;
    std::int16_t textureSlot = -1;
};

class CAlbedoRetouch2AccessoryCreator : public CShaderAccessoryCreator {
public:
    CAlbedoRetouch2AccessoryCreator() : CShaderAccessoryCreator("AlbedoRetouch2") {}
    std::uint32_t GetParameterCount(const S_SHADER_ACCESSORY_DESC*) override { return CAlbedoRetouch2Accessory::kCount; }
    std::uint32_t GetSize(const S_SHADER_ACCESSORY_DESC*) override { return sizeof(CAlbedoRetouch2Accessory); }
    CShaderAccessory* Construct(void* memory, const S_SHADER_ACCESSORY_DESC* desc, CShaderProgram*) override;
    static void Register();
};

}  // namespace vexa
