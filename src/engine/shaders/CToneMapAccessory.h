#pragma once
// Tone mapping and exposure as one process-wide choice: the first "ToneMap"
// accessory fixes the operator type and exposure mode, every tone-mapped
// shader shares one three-parameter set, and the values come from the
// current tone-map parameter object the post effects install.
#include <cstdint>

#include "engine/shader/CFeatureParameter.h"

namespace vexa {

class CShaderParameterSet;
class CTexture;
class IMemoryAllocator;
struct S_SHADER_PARAMETER_BLOCK;

// Made with Create (count 1, counted among the live objects) and installed
// with SetDefault: the installed object is applied with the current type and
// mode, and the one it replaces is marked dirty.
class CToneMapParameter : public CFeatureParameter<CToneMapParameter> {
public:
    // Writes the shared set from `object` with type `t` and exposure mode
    // `m`, only for a set type and a dirty object.
    static void Apply(CToneMapParameter* object, std::int32_t t, std::int32_t m);
    // The first component of "vToneMapParams".
    static float CurveScale(std::int32_t t, float white);
    static void OnDefaultChange(CToneMapParameter* incoming, CToneMapParameter* outgoing);
    static std::uint32_t LiveCount();
    // Changes white, marking the object dirty when it differed.
    void SetWhite(float w);

    float white = 1.0f;
    CTexture* textureA = nullptr;  // kind-13 fallback for type 4
    CTexture* textureB = nullptr;  // kind-14 fallback for type 4
    float manualExposure = 1.0f;
    float key = 0.18f;
    float averageLuminance = 0.18f;
    float minimumExposure = 0.0f;
    float maximumExposure = 3.4028235e38f;
    CTexture* exposureTexture3 = nullptr;
    CTexture* exposureTexture4 = nullptr;
    std::uint8_t dirty = 1;

private:
    friend class CFeatureParameter<CToneMapParameter>;
    CToneMapParameter();
    ~CToneMapParameter() override;
};

namespace ToneMap {
// The class-wide type and exposure mode (-1 until an accessory fixes them).
std::int32_t Type();
std::int32_t ExposureMode();
// Forgets type and mode (for a new start-up).
void ResetClassState();
// The shared set, made on first use from `allocator`; null when that fails.
CShaderParameterSet* GetSharedParameterSet(IMemoryAllocator* allocator);
void SetSharedParameterSet(CShaderParameterSet* set);
const S_SHADER_PARAMETER_BLOCK* GetParameterTable();
// Registers the "ToneMap" creator (once).
void Register();
}  // namespace ToneMap

}  // namespace vexa
