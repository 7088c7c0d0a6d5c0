#pragma once
// Outlines of characters and objects. Their look comes from one
// process-wide outline parameter object shared by every outline shader,
// copied into each shader's parameters at commit; the shader adjusts the
// thickness to the view's aspect and passes the inverse screen size.
#include <cstdint>

#include "engine/core/CResource.h"
#include "engine/shader/CShader.h"

namespace vexa {

class IMemoryAllocator;
struct S_SHADER_PARAMETER_BLOCK;

class COutlineParameter : public CResource {
public:
    // Allocated with tag 6 (a null allocator: the engine's default), count
    // 1, the defaults written; null on failure.
    static COutlineParameter* Create(IMemoryAllocator* allocator);
    void Reset(IMemoryAllocator* allocator);
    void Destroy() override;

    IMemoryAllocator* allocator = nullptr;
    float intensity[2];
    float zDecayRatio;
    float thicknessConstantRatio;
    float lightEffectFade;
    float ambientEffectScaler[3];
    float lightVolumeEffectScaler[3];
    float screenSpaceTextureScaler;
    float colourScaler[3];
    float colourSaturationFade;
    float aParameters[2];
    float patternFade;
    float zScale;
    float nearFar[2];
    float fadeThickness;

private:
    COutlineParameter() : CResource(1) { Reset(nullptr); }
    ~COutlineParameter() override = default;
};

class COutlineShader : public CShader {
public:
    enum : std::uint32_t {
        vOLIntensity = 0, fOLZDecayRatio, bOLInvisible, fOLThicknessConstantRatio, fAdjByAspect, fOLLtEfFade,
        vOLAmbEfScaler, vOLLPVEfScaler, fOLSSTexScaler, vOLColorScaler, fOLCSatFade, vScreenSizeInverse,
        vOLAParams, fOLPtnFade, fOLZScale, vOLNearFar, fOLFadeThick
    };
    explicit COutlineShader(CShaderContext* context) : CShader(context) {}
    ~COutlineShader() override;
    static const S_SHADER_PARAMETER_BLOCK* OwnParameters();
    static const S_SHADER_PARAMETER_BLOCK* GetParameterTable() { return OwnParameters(); }

    // Takes a reference on the new object and releases the old one.
    static void SetGlobalParameter(COutlineParameter* object);
    static COutlineParameter* GetGlobalParameter();

    bool InitializeParameters() override;
    // The base's Begin; then key word 4 follows the reversed-depth flag of
    // the light environment's camera.
    bool Begin() override;
    void CommitChanges() override;
    void OnSetTextureByKind(std::uint32_t kind, std::uint64_t value, CResource* holder) override;
    bool VariantKeyMatches(const std::uint8_t* a, const std::uint8_t* b) override;
    // Key words 0-4 and 8 from flags, 5-7 from values, 11 and 12 from flags
    // when the key reaches them.
    void SetKeyFlag(std::uint32_t word, bool on);
    void SetKeyValue(std::uint32_t word, std::uint32_t value);

    CResource* holder128 = nullptr;
    std::uint64_t value128 = 0;
    CResource* holder65 = nullptr;
    std::uint64_t value65 = 0;
    std::uint32_t patternSlot = 16;
};

}  // namespace vexa
