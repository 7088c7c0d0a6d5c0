#pragma once
// "IndexedRamp": toon materials shaded through a ramp texture whose row is
// picked by an index. Thirty parameters (ramp selection and coordinates,
// fades, a rotating mask, rim lights, a highlight and an optional hair
// highlight), three textures (ramp 16, mask 36, hair highlight 45) and a
// process-wide parameter object for the rim, highlight, hair-highlight and
// mask-animation values. The "ParameterIndex" form turns five per-material
// values into arrays of 26 so one draw carries 26 ramp settings.
#include <cstdint>

#include "engine/shader/CFeatureParameter.h"
#include "engine/shader/CShaderAccessory.h"
#include "engine/shader/CShaderParameterSet.h"

namespace vexa {

class CIndexedRampParameter : public CFeatureParameter<CIndexedRampParameter> {
public:
    // Rim sets: vertical angle offset, horizontal angle offset (degrees),
    // w of the second packed vector, w of the first, colour r, g, b.
    float rimA1[7] = {}, rimA2[7] = {}, rimH1[7] = {}, rimH2[7] = {};
    // a0, a1, x-angle offset, y-angle offset, y-axis angle (degrees), pitch
    // factor, yaw factor, scale x, y, z.
    float hair[10] = {};
    float highlightDirection[3] = {0, 0, 1};
    float maskSpeed[2] = {};
    float maskStepPeriod = 0.0f;  // 0: continuous
    std::uint32_t useLightDirection = 0;
};

namespace IndexedRamp {
constexpr std::uint32_t kNoOverride = 0xFFFFFFFFu;
void SetModeOverride(std::uint32_t mode);
std::uint32_t ModeOverride();
void Register();
}  // namespace IndexedRamp

class CIndexedRampAccessory : public CShaderAccessory {
public:
    static constexpr std::uint32_t kRampKind = 16, kMaskKind = 36, kHairKind = 45, kArray = 26;
    enum : std::uint32_t {
        kMode, kSpScale, kRampIndex, kTexHeight, kCoeAdj, kCoordScaler, kCoordBias, kCoordRange, kDFade, kAFade,
        kOccThres, kShadowFade, kLocalLight, kSDOccFade, kMaskRot, kMaskScale, kMaskFade, kMaskUV, kRimThres,
        kRimFade, kRimColorAdj, kRimPacked, kSecondaryRimPacked, kHLAdj, kHLLtDir, kHHIndex, kHHScalerAdj,
        kHHDirAdj, kHHPacked, kHHLtDir
    };

    ~CIndexedRampAccessory() override;
    const S_SHADER_PARAMETER_BLOCK* LinkParameterTable(const S_SHADER_PARAMETER_BLOCK* previous) override;
    bool InitializeParameters(CShader* shader) override;
    void CommitChanges(CShader* shader) override;
    void SetTextureByKind(std::uint32_t kind, std::uint64_t value, CResource* texture, CShader* shader) override;

    std::uint32_t ParameterCount() const { return hairHighlight ? 30 : 25; }
    std::uint32_t EffectiveMode() const { return mode == IndexedRamp::kNoOverride ? IndexedRamp::ModeOverride() : mode; }
    // The mask offset for the speeds at time t (vTimer form).
    static void MaskPhase(const float speed[2], const float t[4], float out[2]);

    CIndexedRampParameter* parameter = nullptr;
    S_SHADER_PARAMETER_BLOCK block;
    CResource* textures[3] = {};  // ramp, mask, hair highlight
    std::uint64_t values[3] = {};
    std::uint32_t mode = 0;
    std::uint32_t additionalMask = 0;
    std::uint32_t maskAnimation = 0;
    std::uint32_t hairHighlight = 0;
    std::uint32_t rimLight = 0xFFFFFFFFu;
    std::uint32_t secondaryRim = 0;
    std::uint32_t parameterIndex = 0;
    float rim1[2][4] = {};
    float rim2[2][4] = {};
    float maskClock[4] = {};
    float hairBlock[5][3] = {};
    // The array form's own values.
    std::int32_t indices[kArray] = {};
    float rimThresholds[kArray];
    float rimColourAdjust[kArray][3];
    float rimFades[kArray] = {};
    float highlightAdjust[kArray][4];

private:
    void PackRim(CShader* shader, std::uint32_t target, const float* set, std::uint32_t flag);
    void HairHighlight(CShader* shader);
};

class CIndexedRampAccessoryCreator : public CShaderAccessoryCreator {
public:
    CIndexedRampAccessoryCreator() : CShaderAccessoryCreator("IndexedRamp") {}
    std::uint32_t GetParameterCount(const S_SHADER_ACCESSORY_DESC* desc) override;
    std::uint32_t GetSize(const S_SHADER_ACCESSORY_DESC*) override { return sizeof(CIndexedRampAccessory); }
    // Null without "Mode".
    CShaderAccessory* Construct(void* memory, const S_SHADER_ACCESSORY_DESC* desc, CShaderProgram*) override;
};

}  // namespace vexa
