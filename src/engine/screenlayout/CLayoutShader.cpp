#include "engine/screenlayout/CLayoutShader.h"

#include <cmath>
#include <cstring>

#include "engine/graphics/CDisplayList.h"
#include "engine/graphics/CRenderSurface.h"
#include "engine/graphics/CTexture.h"
#include "engine/screenlayout/CLayoutSystem.h"
#include "engine/shader/CShaderDecorator.h"
#include "engine/shader/CShaderParameterSet.h"

namespace vexa::scl {

namespace {

const SLayoutParameter kTable[CLayoutShader::kParameterCount] = {
    {"BlendTexture1BlendModeOfColor", 0x502}, {"BlendTexture1BlendModeOfAlpha", 0x502},
    {"BlendTexture2BlendModeOfColor", 0x502}, {"BlendTexture2BlendModeOfAlpha", 0x502},
    {"WhiteColorInterpolationRGBA", 0x402},   {"BlackColorInterpolationRGBA", 0x402},
    {"ScaleForCalcOfIndirectTexture", 0x202}, {"SaturationScale", 0x102},
    {"GaussianWeight", 0xA0102},              {"PerPixelH", 0x102},
    {"PerPixelV", 0x102},                     {"Gamma", 0x103},
    {"ContrastValuesOfTexture", 0x30502},     {"DistortionFrequency", 0x102},
    {"DistortionAmplitude", 0x102},           {"DistortionSpeed", 0x102},
    {"EffectStrength", 0x102},                {"EffectTime", 0x102},
    {"FxaaSceneWH", 0x20502},                 {"FxaaParams", 0x402},
    {"BlurRegion", 0x402},                    {"RadialBlurParams", 0x302},
    {"FocalDepth", 0x116},                    {"DOFParams", 0x417},
};

struct OwnBlock {
    S_SHADER_PARAMETER_DESC descs[CLayoutShader::kParameterCount];
    S_SHADER_PARAMETER_BLOCK block;
    OwnBlock() {
        for (std::uint32_t i = 0; i < CLayoutShader::kParameterCount; ++i) {
            const std::uint32_t w = kTable[i].word;
            descs[i] = {kTable[i].name, std::uint8_t(w), std::uint8_t(w >> 8), std::uint16_t((w >> 16) & 0xFF)};
        }
        block.Link(nullptr, descs, CLayoutShader::kParameterCount);
    }
};

// Opaque white: the colour of every quad the blur steps draw.
constexpr std::uint32_t kWhite = 0xFFFFFFFF;
constexpr std::uint32_t kOpaqueBlack = 0xFF000000;
constexpr std::uint32_t kLayoutPixelStage = 4;
// Packed blend words (operation, source and destination factors).
constexpr std::uint32_t kBlendKeepColour = 0x19000;
constexpr std::uint32_t kBlendAlpha = 0x554400;
constexpr std::uint32_t kBlendSourceColour = 0x500100;
constexpr std::uint32_t kImmediateTextured = 3;
constexpr std::uint32_t kImmediatePlain = 0;
constexpr float kUnitUv[4] = {0.0f, 0.0f, 1.0f, 1.0f};

void releaseInto(CTexture*& held) {
    if (held) held->Release();
    held = nullptr;
}

// Colour channel in the interpolation vectors: the gamma curve, squared.
float channel(std::uint32_t colour, int shift, float gamma) {
    const float c = float((colour >> shift) & 0xFF) / 255.0f;
    const float g = std::pow(c, gamma);
    return g * g;
}

CRenderSurface* surfaceOf(CTexture* texture) { return texture ? texture->Surface(0) : nullptr; }

}  // namespace

const S_SHADER_PARAMETER_BLOCK* CLayoutShader::OwnParameters() {
    static const OwnBlock own;
    return &own.block;
}

const SLayoutParameter* CLayoutShader::GetParameterTable(std::uint32_t* count) {
    if (count) *count = kParameterCount;
    return kTable;
}

CShader* CLayoutShader::CreateFromProgram(const S_SHADER_CREATION& args) {
    return CShaderDecorator<CLayoutShader>::CreateFromProgram(args);
}

CLayoutShader::~CLayoutShader() { ReleaseHeld(); }

void CLayoutShader::ReleaseHeld() {
    releaseInto(workTextureA);
    releaseInto(workTextureB);
    if (auxTextureOwner) auxTextureOwner->Release();
    auxTextureOwner = nullptr;
}

void CLayoutShader::Destroy() {
    ReleaseHeld();
    CShader::Destroy();
}

bool CLayoutShader::InitializeParameters() {
    if (!CShader::InitializeParameters()) return false;
    return InitializeLayout();
}

bool CLayoutShader::InitializeLayout() {
    flags |= kFlagPerRecordPasses;
    passKind = kPassNone;
    const std::uint32_t rect[4] = {0, 0, 256, 256};
    std::memcpy(captureRect, rect, sizeof rect);
    colorDirty = true;
    gamma = 1.0f;
    whiteColor = 0x00FFFFFF;
    blackColor = 0;
    releaseInto(workTextureA);
    releaseInto(workTextureB);
    captureFirst = true;
    blurRegionSet = 0;
    blurScale = 1.0f;
    std::memset(blurRegion, 0, sizeof blurRegion);
    std::memset(gaussianWeights, 0, sizeof gaussianWeights);
    if (parameterSet && kGaussianWeight < parameterSet->parameterCount)
        CShaderParameterSet::SetBlock(parameterSet, kGaussianWeight, gaussianWeights, sizeof gaussianWeights);
    sceneTexture = nullptr;
    if (auxTextureOwner) auxTextureOwner->Release();
    auxTextureOwner = nullptr;
    auxTextureView = 0;
    sourceMode = false;
    return true;
}

bool CLayoutShader::IsSameTechniqueKey(const std::uint32_t a[7], const std::uint32_t b[7]) {
    return std::memcmp(a, b, 7 * sizeof(std::uint32_t)) == 0;
}

CDisplayList* CLayoutShader::List() const { return context ? context->List() : nullptr; }

void CLayoutShader::Upload(std::uint32_t index, const void* data, std::uint32_t count) {
    const std::uint32_t word = kTable[index].word;
    const std::uint32_t type = (word >> 8) & 0xFF;
    if (parameterSet && index < parameterSet->parameterCount) {
        if (((word >> 16) & 0xFF) != 0)
            CShaderParameterSet::SetArray(parameterSet, index, type, 0, count, data);
        else
            CShaderParameterSet::SetValue(parameterSet, index, type, data);
        return;
    }
    SetParameterByName(kTable[index].name, type, count, data);
}

// ---- selectors and pass kinds ----

void CLayoutShader::SetSelectorWord(std::uint32_t word, std::uint32_t value) {
    if (word >= 7 || selectorIndex[word] == value) return;
    selectorIndex[word] = value;
    flags |= kFlagVariantDirty | kFlagPassDirty | kFlagTechniqueDirty;
}

void CLayoutShader::SetSelectors(const std::uint32_t values[7], std::int32_t kind) {
    for (std::uint32_t i = 0; i < 7; ++i) SetSelectorWord(i, values[i]);
    passKind = kind;
}

void CLayoutShader::SetDefaultPass() {
    const std::uint32_t s[7] = {1, 0, 0, 0, 0, 0, 0};
    SetSelectors(s, kPassNormal);
}
void CLayoutShader::SetNormalPass(std::uint32_t item, std::uint32_t extendedVertices) {
    const std::uint32_t s[7] = {item != 0, extendedVertices != 0, 0, 0, 0, 0, 0};
    SetSelectors(s, kPassNormal);
}
void CLayoutShader::SetBlurPass(std::uint32_t flag) {
    const std::uint32_t s[7] = {0, 0, 0, 0, 0, 0, flag != 0};
    SetSelectors(s, kPassBlurFirst);
}
void CLayoutShader::SetPass3() {
    const std::uint32_t s[7] = {1, 0, 0, 0, 0, 0, 0};
    SetSelectors(s, kPassSelected);
}
void CLayoutShader::SetFxaaPass() {
    const std::uint32_t s[7] = {1, 0, 0, 0, 0, 0, 0};
    SetSelectors(s, kPassFxaa);
}
void CLayoutShader::SetRadialBlurPass() {
    const std::uint32_t s[7] = {};
    SetSelectors(s, kPassRadialBlur);
}
void CLayoutShader::SetDepthOfFieldPass() {
    const std::uint32_t s[7] = {};
    SetSelectors(s, kPassDepthOfField);
}

// ---- colours ----

void CLayoutShader::SetWhiteColor(std::uint32_t rgb) {
    if (((rgb ^ whiteColor) & 0xFFFFFF) != 0) colorDirty = true;
    whiteColor = rgb;
}

void CLayoutShader::SetBlackColor(std::uint32_t rgb) {
    if (((rgb ^ blackColor) & 0xFFFFFF) != 0) colorDirty = true;
    blackColor = rgb;
}

void CLayoutShader::SetGamma(float value) {
    if (value < kGammaTolerance) value = 1.0f;
    if (value != gamma) colorDirty = true;
    gamma = value;
}

// ---- capture and work textures ----

void CLayoutShader::SetCaptureRect(const std::uint32_t rect[4]) { std::memcpy(captureRect, rect, 16); }

void CLayoutShader::SetCaptureSize(std::uint32_t width, std::uint32_t height) {
    captureSize[0] = width;
    captureSize[1] = height;
}

bool CLayoutShader::SetWorkTextures(CTexture* a, CTexture* b, bool first) {
    if (!a) return false;
    a->AddRef();
    if (b) b->AddRef();
    releaseInto(workTextureA);
    releaseInto(workTextureB);
    workTextureA = a;
    workTextureB = b;
    workSize[0] = a->GetWidth();
    workSize[1] = a->GetHeight();
    captureFirst = first;
    return true;
}

void CLayoutShader::SetSourceTexture(bool mode, const std::uint32_t rect[4], CTexture* texture) {
    sourceMode = mode;
    if (rect) std::memcpy(sourceRect, rect, 16);
    sourceTexture = texture;
}

void CLayoutShader::SetBlurRegion(std::uint8_t flag) {
    const float w = float(captureSize[0]), h = float(captureSize[1]);
    const float r = workSize[0] ? w / float(workSize[0]) : 0.0f;
    const float dx = (1.0f / w) * r * 1.5f, dy = (1.0f / h) * r * 1.5f;
    const float region[4] = {float(captureRect[0]) / w + dx, float(captureRect[1]) / h + dy,
                             float(captureRect[2]) / w - dx, float(captureRect[3]) / h - dy};
    for (int i = 0; i < 4; ++i) {
        float v = region[i];
        // NaN (no capture size yet) ends as 0 like a region below the edge.
        if (v >= 1.0f) v = 1.0f;
        else if (!(v > 0.0f)) v = 0.0f;
        blurRegion[i] = v;
    }
    blurRegionSet = flag;
}

void CLayoutShader::SetGaussianWeights(float spread) {
    float w[10];
    const float denominator = spread * spread / 100.0f;
    for (int i = 0; i < 10; ++i) {
        const float x = float(2 * i + 1);
        w[i] = std::exp(-0.5f * x * x / denominator);
    }
    float total = w[0];
    for (int i = 1; i < 10; ++i) total += 2.0f * w[i];
    for (float& v : w) v /= total;
    Upload(kGaussianWeight, w, 10);
    // Without the block bound (no own set) the shader's storage still
    // holds what was set.
    if (!parameterSet || kGaussianWeight >= parameterSet->parameterCount) std::memcpy(gaussianWeights, w, sizeof w);
}

void CLayoutShader::GetWorkRect(std::uint32_t out[4]) const {
    if (!sourceMode) {
        out[0] = 0;
        out[1] = 0;
        out[2] = workSize[0];
        out[3] = workSize[1];
        return;
    }
    const double sx = captureSize[0] ? double(workSize[0]) / double(captureSize[0]) : 0.0;
    const double sy = captureSize[1] ? double(workSize[1]) / double(captureSize[1]) : 0.0;
    out[0] = std::uint32_t(double(sourceRect[0]) * sx);
    out[1] = std::uint32_t(double(sourceRect[1]) * sy);
    out[2] = std::uint32_t(double(sourceRect[2]) * sx);
    out[3] = std::uint32_t(double(sourceRect[3]) * sy);
}

// ---- parameters ----

void CLayoutShader::SetBlendTextureModes(const SLayoutBlend* blend1, const SLayoutBlend* blend2) {
    if (blend1) {
        if (blend1->colorMode == 13) {
            SetSelectorWord(2, 1);
            return;
        }
        SetSelectorWord(2, 0);
        const std::int32_t colour = blend1->colorMode, alpha = blend1->alphaMode;
        Upload(kBlend1Color, &colour, 1);
        Upload(kBlend1Alpha, &alpha, 1);
        SetSelectorWord(3, colour >= 10);
    }
    if (blend2) {
        const std::int32_t colour = blend2->colorMode, alpha = blend2->alphaMode;
        Upload(kBlend2Color, &colour, 1);
        Upload(kBlend2Alpha, &alpha, 1);
        SetSelectorWord(4, colour >= 10);
    }
}

void CLayoutShader::SetIndirectTextureScale(float x, float y) {
    const float v[2] = {x, y};
    Upload(kIndirectScale, v, 1);
}

void CLayoutShader::SetContrastValues(std::int32_t a, std::int32_t b, std::int32_t c) {
    const std::int32_t v[3] = {a, b, c};
    Upload(kContrast, v, 3);
}

void CLayoutShader::SetFxaaParams(const float p[4]) {
    const std::uint32_t w = sceneTexture ? sceneTexture->GetWidth() : 0;
    const std::uint32_t h = sceneTexture ? sceneTexture->GetHeight() : 0;
    const float perH = 1.0f / float(w), perV = 1.0f / float(h);
    const std::int32_t size[2] = {std::int32_t(w), std::int32_t(h)};
    Upload(kPerPixelH, &perH, 1);
    Upload(kPerPixelV, &perV, 1);
    Upload(kFxaaSceneWH, size, 2);
    Upload(kFxaaParams, p, 1);
}

void CLayoutShader::SetRadialBlurParams(float samples, float strength) {
    const float v[3] = {samples, 1.0f / ((samples + 1.0f) * samples * 0.5f), strength};
    Upload(kRadialBlurParams, v, 1);
}

void CLayoutShader::OnSetTextureByKind(std::uint32_t kind, std::uint64_t view, CResource* owner) {
    if (kind != kAuxTextureKind) return;
    if (owner) owner->AddRef();
    if (auxTextureOwner) auxTextureOwner->Release();
    auxTextureOwner = owner;
    auxTextureView = view;
}

// ---- frame of a draw ----

bool CLayoutShader::Begin() {
    if ((passKind == kPassBlurFirst || passKind == kPassBlurSecond) && (!workTextureA || !workTextureB))
        return false;
    if (passKind >= kPassFxaa && passKind <= kPassDepthOfField && !sceneTexture) return false;
    return CShader::Begin();
}

void CLayoutShader::CommitChanges() {
    if (passKind == kPassBlurFirst || passKind == kPassBlurSecond) {
        const float perH = (1.0f / float(captureSize[0])) * blurScale;
        const float perV = (1.0f / float(captureSize[1])) * blurScale;
        Upload(kPerPixelH, &perH, 1);
        Upload(kPerPixelV, &perV, 1);
        Upload(kBlurRegion, blurRegion, 1);
    }
    if (colorDirty) {
        float black[4] = {};
        const float br = channel(blackColor, 0, gamma), bg = channel(blackColor, 8, gamma),
                    bb = channel(blackColor, 16, gamma);
        if ((blackColor & 0xFFFFFF) != 0) {
            black[0] = br;
            black[1] = bg;
            black[2] = bb;
            black[3] = 1.0f;
        }
        float white[4] = {1.0f, 1.0f, 1.0f, 0.0f};
        if ((whiteColor & 0xFFFFFF) != 0xFFFFFF) {
            white[0] = channel(whiteColor, 0, gamma);
            white[1] = channel(whiteColor, 8, gamma);
            white[2] = channel(whiteColor, 16, gamma);
            white[3] = 1.0f;
        }
        SetSelectorWord(5, (black[3] != 0.0f || white[3] != 0.0f) ? 1 : 0);
        Upload(kBlackColor, black, 1);
        Upload(kWhiteColor, white, 1);
        Upload(kGamma, &gamma, 1);
        colorDirty = false;
        std::memcpy(blackVector, black, sizeof black);
        std::memcpy(whiteVector, white, sizeof white);
    } else if (blackVector[3] == 0.0f && whiteVector[3] == 0.0f) {
        SetSelectorWord(5, 0);
    } else {
        SetSelectorWord(5, 1);
        Upload(kBlackColor, blackVector, 1);
        Upload(kWhiteColor, whiteVector, 1);
    }
    if (flags & kFlagVariantDirty) {
        UpdateVariant();
        flags &= ~kFlagVariantDirty;
    }
    // The depth-of-field pass reads the auxiliary texture at the slot the
    // shader core gave it; the base's commit sends the pixel textures.
    if (passKind == kPassDepthOfField && device && auxTextureSlot < 16) pixelTextures[auxTextureSlot] = auxTextureView;
    CShader::CommitChanges();
}

// ---- passes ----

bool CLayoutShader::BeginPass(std::uint32_t pass) {
    switch (passKind) {
        case kPassBlurFirst:
            if (!BeginBlurFirst()) return false;
            return CShader::BeginPass(kPassBlurFirst);
        case kPassBlurSecond:
            if (!BeginBlurSecond()) return false;
            return CShader::BeginPass(kPassBlurSecond);
        case kPassFxaa:
        case kPassRadialBlur:
            if (pass != 0 || !CopyScreenToScene()) return false;
            return CShader::BeginPass(std::uint32_t(passKind));
        case kPassNone:
            // No kind chosen: the pass of that number (-1 is none).
            return false;
        default:
            return CShader::BeginPass(std::uint32_t(passKind));
    }
}

bool CLayoutShader::BeginBlurFirst() {
    CDisplayList* list = List();
    CTexture* a = workTextureA;
    CTexture* b = workTextureB;
    if (!list || !a || !b) return false;
    const std::int32_t aw = std::int32_t(a->GetWidth()), ah = std::int32_t(a->GetHeight());
    const std::int32_t aRect[4] = {0, 0, aw, ah};
    if (captureFirst) {
        CRenderSurface* aSurface = surfaceOf(a);
        if (!sourceMode) {
            // The whole current target scaled into A: A is pushed and the
            // target's texture copied in, then the level goes again.
            CRenderSurface* screen = list->TopColor(0);
            CTexture* screenTexture = screen ? screen->owner() : nullptr;
            if (screenTexture && aSurface && list->PushColorTargets(&aSurface, 1, true, 0, 0)) {
                const SRect whole{0, 0, aw, ah};
                list->CopyToRenderTarget(0, &whole, &screenTexture->body, nullptr);
                list->PopRenderTargets(1);
            }
        } else if (aSurface && list->PushColorTargets(&aSurface, 1, true, 15, 0)) {
            list->Clear(15, kOpaqueBlack, 0.0f, 0);
            if (list->BeginImmediate()) {
                if (sourceTexture) list->SetTexture(kLayoutPixelStage, 0, &sourceTexture->body);
                list->SetImmediatePixelMode(kImmediateTextured, nullptr);
                list->SetBlendEnable(0, false);
                std::uint32_t work[4];
                GetWorkRect(work);
                const std::int32_t rect[4] = {std::int32_t(work[0]), std::int32_t(work[1]), std::int32_t(work[2]),
                                              std::int32_t(work[3])};
                list->DrawImmediateRectInt(rect, kUnitUv, kWhite, 0.0f);
                list->SetImmediateVertexShader(nullptr);
                list->SetImmediatePixelMode(kImmediatePlain, nullptr);
                list->SetBlend(0, kBlendKeepColour);
                list->SetBlendEnable(0, true);
                list->DrawImmediateRectInt(aRect, kUnitUv, kWhite, 0.0f);
                list->EndImmediate();
            }
            list->PopRenderTargets(1);
        }
    }
    CRenderSurface* bSurface = surfaceOf(b);
    const bool wholeCapture = captureRect[2] - captureRect[0] == captureSize[0] &&
                              captureRect[3] - captureRect[1] == captureSize[1];
    if (!wholeCapture && bSurface && list->PushColorTargets(&bSurface, 1, true, 15, kOpaqueBlack)) {
        if (list->BeginImmediate()) {
            list->SetImmediatePixelMode(kImmediateTextured, nullptr);
            list->SetTexture(kLayoutPixelStage, 0, &a->body);
            list->SetBlendEnable(0, false);
            list->DrawImmediateRectInt(aRect, kUnitUv, kWhite, 0.0f);
            list->EndImmediate();
        }
        list->PopRenderTargets(1);
    }
    if (!bSurface || !list->PushColorTargets(&bSurface, 1, true, 0, 0)) return false;
    list->SetBlendEnable(0, false);
    return true;
}

bool CLayoutShader::BeginBlurSecond() {
    CDisplayList* list = List();
    if (!list) return false;
    if (sourceMode) {
        CRenderSurface* aSurface = surfaceOf(workTextureA);
        if (!aSurface || !list->PushColorTargets(&aSurface, 1, true, 0, 0)) return false;
        list->SetBlend(0, kBlendAlpha);
        return true;
    }
    CRenderSurface* screen = list->TopColor(0);
    return screen && list->PushColorTargets(&screen, 1, true, 0, 0);
}

bool CLayoutShader::CopyScreenToScene() {
    CDisplayList* list = List();
    CRenderSurface* screen = list ? list->TopColor(0) : nullptr;
    CTexture* screenTexture = screen ? screen->owner() : nullptr;
    CRenderSurface* sceneSurface = surfaceOf(sceneTexture);
    if (!screenTexture || !sceneSurface) return true;  // nothing to copy from or into
    CLayoutSystem* system = layoutSystem ? layoutSystem : CLayoutSystem::Get();
    std::uint32_t tw = 0, th = 0, sw = 0, sh = 0;
    if (system) {
        system->GetCameraTargetSize(0, &tw, &th);
        system->GetScreenSize(&sw, &sh);
    }
    const double sx = tw ? double(sw) / double(tw) : 1.0, sy = th ? double(sh) / double(th) : 1.0;
    const std::int32_t left = std::int32_t(double(captureRect[0]) * sx);
    const std::int32_t top = std::int32_t(double(captureRect[1]) * sy);
    const std::int32_t right = std::int32_t(double(captureRect[2]) * sx);
    const std::int32_t bottom = std::int32_t(double(captureRect[3]) * sy);
    const SRect from{left, top, right - left, bottom - top};
    const SRect to{0, 0, std::int32_t(sceneTexture->GetWidth()), std::int32_t(sceneTexture->GetHeight())};
    if (!list->PushColorTargets(&sceneSurface, 1, true, 0, 0)) return true;
    list->CopyToRenderTarget(0, &to, &screenTexture->body, &from);
    list->PopRenderTargets(1);
    return true;
}

void CLayoutShader::EndBlur() {
    CDisplayList* list = List();
    if (!list) return;
    list->SetBlendEnable(0, false);
    list->SetAlphaTestEnable(false);
    list->PopRenderTargets(1);
}

void CLayoutShader::EndPass() {
    CShader::EndPass();
    if (passKind == kPassBlurFirst) {
        EndBlur();
        passKind = kPassBlurSecond;
        return;
    }
    if (passKind != kPassBlurSecond) return;
    EndBlur();
    CDisplayList* list = List();
    if (!sourceMode || !list || !workTextureA) return;
    list->Clear(63, kOpaqueBlack, 0.0f, 0);
    if (!list->BeginImmediate()) return;
    std::uint32_t work[4];
    GetWorkRect(work);
    const float aw = float(workTextureA->GetWidth()), ah = float(workTextureA->GetHeight());
    const float uv[4] = {float(work[0]) / aw, float(work[1]) / ah, float(work[2]) / aw, float(work[3]) / ah};
    CRenderSurface* top = list->TopColor(0);
    const std::int32_t rect[4] = {0, 0, top ? std::int32_t(top->width()) : 0,
                                  top ? std::int32_t(top->height()) : 0};
    list->SetImmediatePixelMode(kImmediateTextured, nullptr);
    list->SetTexture(kLayoutPixelStage, 0, &workTextureA->body);
    list->SetBlend(0, kBlendSourceColour);
    list->SetBlendEnable(0, true);
    list->DrawImmediateRectInt(rect, uv, kWhite, 0.0f);
    list->EndImmediate();
}

}  // namespace vexa::scl
