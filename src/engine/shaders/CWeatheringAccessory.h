#pragma once
// "Weathering": wet and dirty materials. The material carries up to four
// dirt layers, an optional blend, an optional hue/saturation/value
// adjustment and an optional automatic dirt fade by the angles between the
// material, the weather and the camera; the world's weather state comes
// from one process-wide parameter object. Each commit folds the weather
// into packed parameters and, for texture-driven dirt, binds the dirt
// texture (kind 50) and reads its channel layout from the texture.
#include <cstdint>

#include "engine/shader/CFeatureParameter.h"
#include "engine/shader/CShaderAccessory.h"
#include "engine/shader/CShaderParameterSet.h"

namespace vexa {

class CWeatheringParameter : public CFeatureParameter<CWeatheringParameter> {
public:
    float tint[4] = {0, 0, 0, 1};
    float wetness = 0.0f;
    std::uint32_t wetnessFixed = 0;  // 1: the wetness alone decides
    std::int32_t blendOverride = 0;  // non-zero replaces the blend value
    float minimumBlend = 0.0f;
    float minimumDirtFade[4] = {};
    float channelDefault[4] = {1, 1, 1, 1};
    float direction[3] = {0, 0, 1};  // weather direction; x and z are read
};

class CWeatheringAccessory : public CShaderAccessory {
public:
    static constexpr std::uint32_t kDirtKind = 50;
    // The user property of a dirt texture that carries its channel mask.
    static constexpr std::uint32_t kChannelProperty = 8;
    enum : std::uint32_t { kWet, kPacked, kDirtFade, kMaskFade, kPackedFade, kPackedTexture, kDirtLayers, kBlend,
                           kPackedBlend };

    // The property names (writable so that they can be changed before
    // shaders are made).
    static const char* gIsPBName;
    static const char* gDirtModeName;
    static const char* gAutoDirtControlName;
    static const char* gBlendModeName;
    static const char* gBlendWeightName;
    static const char* gHSVAdjustmentName;

    // The parameter count a description gives (a prefix of its table).
    static std::uint32_t CountOf(bool pb, bool autoDirt, bool hsv, bool blendWeight, bool blend);
    // The channel entries a dirt texture's channel mask gives: values 4 .. 10
    // of wtDtPkTxPrms (set-bit count, then six channel numbers or -1).
    static void ChannelLayout(std::uint32_t mask, float out[7]);
    // The automatic dirt fade: `material` angle (radians), camera eye minus
    // target, the weather direction and the eight control values (angles in
    // degrees); `fade` is wtDtMkFade in and out.
    static void AutoFade(float material, const float toEye[3], const float weather[3], const float control[8],
                         float fade[4]);

    ~CWeatheringAccessory() override;
    const S_SHADER_PARAMETER_BLOCK* LinkParameterTable(const S_SHADER_PARAMETER_BLOCK* previous) override;
    bool InitializeParameters(CShader* shader) override;
    void CommitChanges(CShader* shader) override;
    void SetTextureByKind(std::uint32_t kind, std::uint64_t value, CResource* texture, CShader* shader) override;

    std::uint32_t Index(std::uint32_t i) const { return block.baseIndex + i; }
    // Indices of the optional parameters (their place differs between the
    // two classes).
    std::uint32_t HsvIndex() const { return Index(pb ? 10 : 9); }
    std::uint32_t AutoIndex() const { return Index(pb ? 11 : 10); }

    CWeatheringParameter* parameter = nullptr;
    S_SHADER_PARAMETER_BLOCK block;
    std::uint32_t dirtMode = 0;
    std::uint8_t autoDirtControl = 0;
    std::uint8_t blendMode = 0;
    std::uint8_t blendWeight = 0;
    std::uint8_t hsvAdjustment = 0;
    std::uint8_t pb = 1;
    std::uint32_t count = 7;
    float dirtFade[32] = {};
    float channels[11] = {1, 1, 1, 1, 5, 0, 1, 2, 3, 4, -1};
    float dirtLayers[16][4] = {};
    float autoControl[8] = {};
    CResource* dirtTexture = nullptr;
    std::uint64_t dirtValue = 0;
    float packedFade[32] = {};
    float blendWeights[16][4] = {};
};

class CWeatheringAccessoryCreator : public CShaderAccessoryCreator {
public:
    CWeatheringAccessoryCreator() : CShaderAccessoryCreator("Weathering") {}
    std::uint32_t GetParameterCount(const S_SHADER_ACCESSORY_DESC* desc) override;
    std::uint32_t GetSize(const S_SHADER_ACCESSORY_DESC*) override { return sizeof(CWeatheringAccessory); }
    CShaderAccessory* Construct(void* memory, const S_SHADER_ACCESSORY_DESC* desc, CShaderProgram*) override;
    static void Register();
};

}  // namespace vexa
