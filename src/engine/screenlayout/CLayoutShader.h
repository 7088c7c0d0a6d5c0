#pragma once
// The shader of the screen-layout engine: panes with two blend textures,
// black/white colour interpolation and gamma, and four screen-space post
// effects over a captured region (separable Gaussian blur, FXAA, radial blur,
// depth of field). The program pass is chosen by the shader's own pass kind;
// around some passes the shader records render-target pushes, clears,
// copies and full-screen quads so one pass of the caller becomes a short
// chain of off-screen steps.
#include <cstdint>

#include "engine/shader/CShader.h"

namespace vexa {

class CDisplayList;
class CTexture;
struct S_SHADER_CREATION;
struct S_SHADER_PARAMETER_BLOCK;
struct S_SHADER_PARAMETER_DESC;

namespace scl {

class CLayoutSystem;

// A blend record as the layout shader reads it: bytes 8 and 9 are the
// signed colour and alpha blend modes.
struct SLayoutBlend {
    std::uint8_t head[8] = {};
    std::int8_t colorMode = 0;
    std::int8_t alphaMode = 0;
};

// One entry of the shader's parameter table: bits 0-7 a flags byte, 8-15
// the type code, 16-23 the element count (0 meaning 1).
struct SLayoutParameter {
    const char* name;
    std::uint32_t word;
};

class CLayoutShader : public CShader {
public:
    enum PassKind : std::int32_t {
        kPassNone = -1,
        kPassNormal = 0,
        kPassBlurFirst = 1,
        kPassBlurSecond = 2,
        kPassSelected = 3,
        kPassFxaa = 4,
        kPassRadialBlur = 5,
        kPassDepthOfField = 6,
    };
    enum Parameter : std::uint32_t {
        kBlend1Color = 0, kBlend1Alpha, kBlend2Color, kBlend2Alpha, kWhiteColor, kBlackColor, kIndirectScale,
        kSaturation, kGaussianWeight, kPerPixelH, kPerPixelV, kGamma, kContrast, kDistortionFrequency,
        kDistortionAmplitude, kDistortionSpeed, kEffectStrength, kEffectTime, kFxaaSceneWH, kFxaaParams,
        kBlurRegion, kRadialBlurParams, kFocalDepth, kDofParams, kParameterCount
    };
    // Parameter storage the creator reserves per table entry.
    static constexpr std::uint32_t kStoragePerParameter = 112;
    // Texture kind whose view the depth-of-field pass binds.
    static constexpr std::uint32_t kAuxTextureKind = 128;
    static constexpr float kGammaTolerance = 0.0011920929f;

    explicit CLayoutShader(CShaderContext* context) : CShader(context, 7) {}
    ~CLayoutShader() override;
    void Destroy() override;

    // The shader core builds the own parameter set from this block.
    static const S_SHADER_PARAMETER_BLOCK* OwnParameters();
    static const SLayoutParameter* GetParameterTable(std::uint32_t* count);
    // The framework's shader factory builds the layout shader through this
    // (decorated form, parameter storage reserved per table entry).
    static CShader* CreateFromProgram(const S_SHADER_CREATION& args);

    bool Begin() override;
    bool BeginPass(std::uint32_t pass) override;
    void EndPass() override;
    void CommitChanges() override;
    void OnSetTextureByKind(std::uint32_t kind, std::uint64_t view, CResource* owner) override;
    bool InitializeParameters() override;
    // The shader's own state after the base's set-up; also what the
    // framework's initialisation ends with.
    bool InitializeLayout();
    // True when all seven selector words of the two keys are equal.
    static bool IsSameTechniqueKey(const std::uint32_t a[7], const std::uint32_t b[7]);

    // ---- pass kinds ----
    void SetDefaultPass();
    void SetNormalPass(std::uint32_t item, std::uint32_t extendedVertices);
    void SetBlurPass(std::uint32_t flag);
    void SetPass3();
    void SetFxaaPass();
    void SetRadialBlurPass();
    void SetDepthOfFieldPass();
    // One selector word; the technique is dirty only when it changes.
    void SetSelectorWord(std::uint32_t word, std::uint32_t value);

    // ---- colours ----
    void SetWhiteColor(std::uint32_t rgb);
    void SetBlackColor(std::uint32_t rgb);
    void SetGamma(float gamma);

    // ---- capture and work textures ----
    void SetCaptureRect(const std::uint32_t rect[4]);
    void SetCaptureSize(std::uint32_t width, std::uint32_t height);
    // Texture A must not be null (false, nothing changed).
    bool SetWorkTextures(CTexture* a, CTexture* b, bool captureFirst);
    void SetSceneTexture(CTexture* texture) { sceneTexture = texture; }
    void SetSourceTexture(bool mode, const std::uint32_t rect[4], CTexture* texture);
    void SetBlurScale(float scale) { blurScale = scale; }
    void SetBlurRegion(std::uint8_t flag);
    void SetGaussianWeights(float spread);
    void GetWorkRect(std::uint32_t out[4]) const;
    // Where the FXAA and radial-blur passes read the screen scale from
    // (null: the process's layout system).
    void SetLayoutSystem(CLayoutSystem* system) { layoutSystem = system; }

    // ---- parameters ----
    void SetBlendTextureModes(const SLayoutBlend* blend1, const SLayoutBlend* blend2);
    void SetIndirectTextureScale(float x, float y);
    void SetSaturationScale(float v) { Upload(kSaturation, &v, 1); }
    void SetContrastValues(std::int32_t a, std::int32_t b, std::int32_t c);
    void SetDistortionFrequency(float v) { Upload(kDistortionFrequency, &v, 1); }
    void SetDistortionAmplitude(float v) { Upload(kDistortionAmplitude, &v, 1); }
    void SetDistortionSpeed(float v) { Upload(kDistortionSpeed, &v, 1); }
    void SetEffectStrength(float v) { Upload(kEffectStrength, &v, 1); }
    void SetEffectTime(float v) { Upload(kEffectTime, &v, 1); }
    void SetFocalDepth(float v) { Upload(kFocalDepth, &v, 1); }
    void SetDepthOfFieldParams(const float p[4]) { Upload(kDofParams, p, 1); }
    void SetFxaaParams(const float p[4]);
    void SetRadialBlurParams(float samples, float strength);

    std::int32_t passKind = kPassNone;
    std::uint32_t captureRect[4] = {};
    std::uint32_t captureSize[2] = {};
    bool colorDirty = true;
    float gamma = 1.0f;
    std::uint32_t whiteColor = 0x00FFFFFF;
    std::uint32_t blackColor = 0;
    float whiteVector[4] = {};
    float blackVector[4] = {};
    CTexture* workTextureA = nullptr;  // holds a reference
    CTexture* workTextureB = nullptr;  // holds a reference
    bool captureFirst = true;
    std::uint32_t workSize[2] = {};
    std::uint8_t blurRegionSet = 0;
    float blurScale = 1.0f;
    float blurRegion[4] = {};
    float gaussianWeights[10] = {};
    CTexture* sceneTexture = nullptr;
    CResource* auxTextureOwner = nullptr;  // holds a reference
    std::uint64_t auxTextureView = 0;
    // Pixel texture slot of the auxiliary texture (16: none).
    std::uint32_t auxTextureSlot = 16;
    bool sourceMode = false;
    std::uint32_t sourceRect[4] = {};
    CTexture* sourceTexture = nullptr;
    CLayoutSystem* layoutSystem = nullptr;

private:
    CDisplayList* List() const;
    void Upload(std::uint32_t index, const void* data, std::uint32_t count);
    void SetSelectors(const std::uint32_t values[7], std::int32_t kind);
    void ReleaseHeld();
    bool BeginBlurFirst();
    bool BeginBlurSecond();
    bool CopyScreenToScene();
    void EndBlur();
};

}  // namespace scl
}  // namespace vexa
