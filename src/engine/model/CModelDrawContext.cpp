#include "engine/model/CModelDrawContext.h"

#include "engine/shader/CShader.h"

#include <new>

#include "engine/core/CResource.h"
#include "engine/core/CSystem.h"
#include "engine/core/IMemoryAllocator.h"
#include "engine/graphics/CCamera.h"
#include "engine/model/CLightSet.h"
#include "engine/model/CModelData.h"
#include "engine/model/ModelNameRegistry.h"

namespace vexa {

void CModelDrawContext::Begin(CGraphicsDevice* dev, CShaderContext* context, CShader* overrideShader,
                              std::uint32_t fog) {
    device = dev;
    shaderContext = context;
    fogMode = fog;
    materialOverride = 0;
    skipTint = skipFogAndShadingMode = 0;
    shaders[kOverrideEntry] = overrideShader;
    shaderStride = overrideShader ? 0 : 1;
    shaderBase = overrideShader ? kOverrideEntry : 0;
}

void CModelDrawContext::BeginBare(CGraphicsDevice* dev, CShaderContext* context, CShader* overrideShader,
                                  std::int32_t base) {
    device = dev;
    shaderContext = context;
    fogMode = 0;
    materialOverride = ~0ull;
    skipTint = skipFogAndShadingMode = 1;
    shaders[kOverrideEntry] = overrideShader;
    shaderStride = overrideShader ? 0 : 1;
    shaderBase = overrideShader ? kOverrideEntry : base;
}

void CModelDrawContext::End() {
    if (currentShader) currentShader->End();
    currentShader = nullptr;
    skipTint = skipFogAndShadingMode = 0;
    if (baseLightSet) {
        if (activeLightSet && activeLightSet->Kind() == 1)
            activeLightSet->RemoveFromShaderContext(&environment, passContext, baseLightSet);
        baseLightSet->Release();
        baseLightSet = nullptr;
    }
    if (passContext) {
        if (passContext->environment == &environment) passContext->SetEnvironment(nullptr);
        passContext->Release();
        passContext = nullptr;
    }
    shaderStride = 1;
    shaderBase = 0;
}

CModelDrawContext* CModelDrawContext::Create(CResource* owner, IMemoryAllocator* allocator) {
    if (!allocator) {
        CSystem* system = CSystem::Get();
        allocator = system ? system->GetAllocator() : nullptr;
    }
    if (!allocator) return nullptr;
    const AllocInfo info{7, 0, nullptr};
    constexpr std::size_t cameraAt = (sizeof(CModelDrawContext) + 15) & ~std::size_t(15);
    auto* memory = static_cast<std::uint8_t*>(allocator->AlignZero(cameraAt + sizeof(S_CAMERA), 16, &info));
    if (!memory) return nullptr;
    auto* context = new (memory) CModelDrawContext();
    context->camera = new (memory + cameraAt) S_CAMERA();
    context->allocator = allocator;
    context->owner = owner;
    if (owner) CResource::LockedAddRef(owner);
    context->refCount = 1;
    return context;
}

std::int32_t CModelDrawContext::Release() {
    const std::int32_t left = --refCount;
    if (left > 0) return left;
    for (int i = 0; i <= kShaderTableSize; ++i)
        if (shaders[i]) shaders[i]->Release();
    if (owner) CResource::LockedRelease(owner);
    IMemoryAllocator* from = allocator;
    if (camera) camera->~S_CAMERA();
    this->~CModelDrawContext();
    if (from) from->Free(this);
    return 0;
}

void CModelDrawContext::SetShaderSlotName(std::uint32_t slot, const char* name) {
    if (slot < kShaderTableSize) slotNames[slot] = HashName(name, 33);
}

void CModelDrawContext::SetShader(std::uint32_t slot, CShader* shader) {
    if (currentShader) currentShader->End();
    currentShader = nullptr;
    if (slot >= kShaderTableSize) return;
    if (shaders[slot]) shaders[slot]->Release();
    shaders[slot] = shader;
    if (shader) shader->AddRef();
}

CShader* CModelDrawContext::ShaderAt(std::uint32_t slot) const {
    const std::int64_t entry = std::int64_t(slot) * shaderStride + shaderBase;
    return entry >= 0 && entry <= kOverrideEntry ? shaders[entry] : nullptr;
}

namespace {

std::int32_t modelDrawContextFindSlot(const std::uint32_t* names, std::uint32_t hash) {
    for (int i = 0; i < CModelDrawContext::kShaderTableSize; ++i)
        if (names[i] == hash) return i;
    return -1;
}

}  // namespace

bool CModelDrawContext::BindMaterialShaders(CModelData* model, bool includeKind1) {
    if (!model) return false;
    bool all = true;
    S_G1M_SUBUNIT_PALETTE& palette = model->subUnits;
    for (std::uint32_t kind = 0; kind < 2; ++kind) {
        for (std::uint32_t u = 0; u < palette.count; ++u) {
            S_G1M_SUBUNIT& unit = palette.units[u];
            if (unit.kind != kind) continue;
            const std::uint32_t itemCount = unit.firstCount + unit.secondCount;
            for (std::uint32_t n = 0; n < itemCount; ++n) {
                S_G1M_SUBUNIT_ITEM& item = unit.items[n];
                std::int32_t slot = modelDrawContextFindSlot(slotNames, item.nameHash);
                if (slot < 0 && missingShader) {
                    missingShader(item.nameHash, kind, missingShaderUser);
                    slot = modelDrawContextFindSlot(slotNames, item.nameHash);
                }
                item.handle = std::uint16_t(slot);
                if (slot < 0 || !shaders[slot]) {
                    all = false;
                    continue;
                }
                if (kind == 1 && (!includeKind1 || item.value16 == 3)) continue;
                for (std::uint32_t m = 0; m < item.count; ++m) {
                    const std::uint32_t materialItem = item.items[m];
                    if (materialItem >= model->materialItemCount) continue;
                    const std::uint32_t set = model->materialItems[materialItem].propertySet;
                    if (set >= model->propertySetCount) continue;
                    const S_G1M_PROPERTY_SET& props = model->propertySets[set];
                    for (std::uint32_t p = 0; p < props.count; ++p) {
                        S_G1M_PROPERTY& property = props.properties[p];
                        const std::int32_t h =
                            shaders[slot]->ResolveParameterHandle(std::uint16_t(property.kindWord >> 16), property.name);
                        property.kindWord = (property.kindWord & 0xFFFFu) | ((std::uint32_t(h) & 0xFFFFu) << 16);
                    }
                }
            }
        }
    }
    return all;
}

bool CModelDrawContext::Begin(const S_CAMERA& cameraRecord, const S_FOG_PARAM* fog, CLightSet* lights) {
    if (baseLightSet || !lights || lights->Kind() != 0 || !camera) return false;
    CShaderContext* context = CShaderContext::Default();
    if (!context) return false;
    context->AddRef();
    passContext = context;
    shaderContext = context;
    lights->AddRef();
    *camera = cameraRecord;
    lights->FillEnvironmentWithFactors(&environment);
    if (fog)
        environment.fog = *fog;
    else
        environment.fog.kind = 0;
    baseLightSet = activeLightSet = lights;
    const bool factors = environment.occlusion[0] || environment.occlusion[1] || environment.occlusion[2];
    if (factors)
        context->SetEnvironmentWithOcclusion(&environment);
    else
        context->SetEnvironment(&environment);
    shaderStride = 1;
    shaderBase = 0;
    return true;
}

void CModelDrawContext::SetLightSet(CLightSet* lights) {
    if (!lights || lights == activeLightSet || lightSetLock) return;
    if (lights->Kind() == 0) {
        if (activeLightSet && activeLightSet->Kind() == 1) {
            activeLightSet->RemoveFromShaderContext(&environment, passContext, baseLightSet);
            activeLightSet = baseLightSet;
            if (lights == activeLightSet) return;
        }
        lights->SwitchShaderContext(&environment, passContext, activeLightSet);
        activeLightSet = lights;
    } else if (lights->Kind() == 1) {
        if (activeLightSet && activeLightSet->Kind() == 0 && activeLightSet != baseLightSet) {
            if (baseLightSet) baseLightSet->SwitchShaderContext(&environment, passContext, activeLightSet);
        } else if (activeLightSet && activeLightSet->Kind() == 1) {
            activeLightSet->RemoveFromShaderContext(&environment, passContext, baseLightSet);
        }
        lights->AddToShaderContext(&environment, passContext);
        activeLightSet = lights;
    }
}

void CModelDrawContext::SetMaterialBlock(const S_MATERIAL_BLOCK* block) {
    if (block == currentMaterialBlock) return;
    if (currentMaterialBlock && currentMaterialBlock->kind() == 1 &&
        currentMaterialBlock != defaultMaterialBlock) {
        currentMaterialBlock = defaultMaterialBlock;
        ++materialApplies;
        if (block == currentMaterialBlock) return;
    }
    currentMaterialBlock = block;
    ++materialApplies;
}

}  // namespace vexa
