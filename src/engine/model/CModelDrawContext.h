#pragma once
// The model draw context as the scene draw loop uses it: the device, the
// shader table with its override entry, the material blocks and the switches
// its begin forms set; and the scene-graph primitive and mesh records.
#include <cstdint>

#include "engine/shader/CShader.h"

namespace vexa {

class CGraphicsDevice;
class CShader;
class CShaderContext;
class CLightSet;
class CModelData;
class CResource;
struct S_CAMERA;
class IMemoryAllocator;

// A material block: kind in the top 7 bits of its first word (0 or 1).
struct S_MATERIAL_BLOCK {
    std::uint32_t kindWord = 0;
    std::uint32_t kind() const { return kindWord >> 25; }
};

struct S_MODEL_DRAW_DATA {
    const S_MATERIAL_BLOCK* materialBlock = nullptr;  // null: the context's default
    std::uint32_t prepareCount = 0;                   // times the draw of kind 1 prepared it
};

struct S_SG_PRIMITIVE {
    std::int16_t drawKind = 0;      // 0 and 2, 1, 4 draw; other kinds draw nothing
    std::int16_t shaderOffset = 0;  // added to the mesh's shader index
    std::uint8_t cullMode = 0;      // 0: the cull mode at the loop's start
    std::uint32_t indexCount = 0;
    std::uint32_t firstIndex = 0;
    std::int32_t baseVertex = 0;
};

struct S_SG_MESH {
    static constexpr std::uint16_t kShadingModeMask = 0x0F;
    static constexpr std::uint16_t kNotFogged = 0x10;
    static constexpr std::uint16_t kNoCullFirstList = 0x20;
    static constexpr std::uint16_t kNoCullSecondList = 0x40;

    const float* tint = nullptr;  // four floats, null: white
    std::uint16_t drawFlags = 0;
    std::int16_t shaderIndex = 0;
    S_MODEL_DRAW_DATA* owner = nullptr;
};

class CModelDrawContext {
public:
    static constexpr int kShaderTableSize = 512;
    static constexpr int kOverrideEntry = 512;

    // Asked for a shader a model names but no slot holds; it may register
    // one (SetShaderSlotName and SetShader) for the second search.
    using MissingShaderCallback = void (*)(std::uint32_t nameHash, std::uint32_t subUnitKind, void* user);

    // A counted context from `allocator` (null: the engine's default),
    // holding a reference to `owner`; null when memory runs out.
    static CModelDrawContext* Create(CResource* owner, IMemoryAllocator* allocator);
    // At zero the slots, the owner and the memory are given back.
    std::int32_t Release();
    std::int32_t AddRef() { return ++refCount; }

    // Shader slots by name hash (the first 33 characters count).
    void SetShaderSlotName(std::uint32_t slot, const char* name);
    // Ends the shader begun through the context, then holds `shader` (a
    // reference; null clears) in the slot.
    void SetShader(std::uint32_t slot, CShader* shader);
    // The shader at `slot` under the pass's stride and offset.
    CShader* ShaderAt(std::uint32_t slot) const;
    // Resolves every sub-unit item's name against the slots (kind-0
    // sub-units, and kind-1 ones when asked); true when all found a shader.
    bool BindMaterialShaders(CModelData* model, bool includeKind1);

    // The lit pass: a copy of the camera, the fog (null: none) and a
    // complete light set in the environment the shader context reads.
    // False (nothing changed) while a pass is open, for a missing or
    // additive light set, without a shader context, or for a context not
    // made by Create (it has no camera copy).
    bool Begin(const S_CAMERA& camera, const S_FOG_PARAM* fog, CLightSet* lights);
    // Switches the environment's lights for the next drawn item: complete
    // sets replace, additive ones add to the base set's lights.
    void SetLightSet(CLightSet* lights);

    // First begin form: stride 1 and base 0; with an override shader stride 0
    // and base 512, so that every record uses the override. `fogMode` is the
    // mode word of the fog parameters the drawing uses (0: none).
    void Begin(CGraphicsDevice* device, CShaderContext* shaderContext, CShader* overrideShader,
               std::uint32_t fogMode);
    // Second begin form: no material blocks, no tint, fog or shading-mode
    // writes; without an override shader stride 1 and the caller's base.
    void BeginBare(CGraphicsDevice* device, CShaderContext* shaderContext, CShader* overrideShader,
                   std::int32_t base);
    // Ends the current shader and clears the switches of the second form;
    // after a lit pass also takes an additive set's lights out and lets go
    // of the light set and the shader context.
    void End();

    // Nothing when the block is current; a current kind-1 block is undone
    // back to the default block before the new one applies.
    void SetMaterialBlock(const S_MATERIAL_BLOCK* block);

    CGraphicsDevice* device = nullptr;
    CShader* shaders[kShaderTableSize + 1] = {};
    CShader* currentShader = nullptr;
    std::uint32_t entryCullMode = 0;
    std::int32_t shaderStride = 1;
    std::int32_t shaderBase = 0;
    const S_MATERIAL_BLOCK* defaultMaterialBlock = nullptr;
    const S_MATERIAL_BLOCK* currentMaterialBlock = nullptr;
    std::uint32_t fogMode = 0;
    std::uint64_t materialOverride = 0;
    std::uint8_t skipTint = 0;
    std::uint8_t skipFogAndShadingMode = 0;
    CShaderContext* shaderContext = nullptr;
    std::uint32_t materialApplies = 0;  // blocks applied (the undo of a kind-1 block counts)

    std::int32_t refCount = 0;
    IMemoryAllocator* allocator = nullptr;
    CResource* owner = nullptr;
    std::uint32_t slotNames[kShaderTableSize] = {};
    S_CAMERA* camera = nullptr;  // the pass camera's copy, behind the object (Create)
    S_SHADER_ENVIRONMENT environment;
    CLightSet* baseLightSet = nullptr;    // referenced from Begin to End
    CLightSet* activeLightSet = nullptr;  // not referenced
    CShaderContext* passContext = nullptr;  // referenced from Begin to End
    std::uint64_t lightSetLock = 0;
    std::uint8_t colourLock = 0;
    std::uint8_t fogLock = 0;
    MissingShaderCallback missingShader = nullptr;
    void* missingShaderUser = nullptr;
};

}  // namespace vexa
