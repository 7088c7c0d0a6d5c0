#include "engine/shaders/CGaussianMipChainShader.h"

#include <algorithm>
#include <cmath>

#include "engine/graphics/CDisplayList.h"
#include "engine/graphics/CGraphicsDevice.h"
#include "engine/graphics/CRenderSurface.h"
#include "engine/graphics/CTexture.h"
#include "engine/shader/CShaderParameterSet.h"
#include "engine/shaders/ShaderClassUtil.h"

namespace vexa {

namespace {

using PSet = CShaderParameterSet;
using ShaderClass::kPS;
using ShaderClass::kVS;
const S_SHADER_PARAMETER_DESC kMipDescs[] = {
    {"vResPrm", kVS, kParamFloat2, 0}, {"vGusPrm", kPS, kParamFloat4, 0}, {"vGusWgt", kPS, kParamFloat4, 8},
    {"vGgxPrm", kPS, kParamFloat4, 0}, {"vSrcRes", kPS, kParamFloat4, 0},
};
const S_SHADER_PARAMETER_BLOCK kMipBlock = {nullptr, 0, 5, kMipDescs};
constexpr float kMipTiny = 0.0011920929f;

std::uint64_t mipValueOf(const CTexture* t) { return t ? reinterpret_cast<std::uint64_t>(&t->body) : 0; }

}  // namespace

void ComputeMipChainWeights(float rows[32], std::uint32_t component, float spread, std::uint32_t taps, float width) {
    const std::uint32_t k = std::min<std::uint32_t>(taps + 1, 8);
    float w[8] = {};
    w[0] = 1.0f;
    if (std::fabs(spread) > kMipTiny) {
        const float s = width * 0.00390625f;
        const float step = s > 0.0f ? 1.0f / s : s;
        float sum = 0.0f;
        for (std::uint32_t i = 1; i < k; ++i) {
            const float x = float(i) * step;
            w[i] = std::exp(-0.5f * x * x / spread);
            sum += w[i];
        }
        const float total = 1.0f + 2.0f * sum;
        if (std::fabs(total) > kMipTiny)
            for (std::uint32_t i = 0; i < k; ++i) w[i] /= total;
    }
    for (std::uint32_t i = 0; i < k; ++i) rows[4 * i + component] = w[i];
}

const S_SHADER_PARAMETER_BLOCK* CGaussianMipChainShader::OwnParameters() { return &kMipBlock; }

CGaussianMipChainShader::~CGaussianMipChainShader() {
    ShaderClass::Hold(source, nullptr);
    ShaderClass::Hold(target, nullptr);
    ShaderClass::Hold(temporary, nullptr);
    for (CTexture*& v : levelViews) ShaderClass::Hold(v, nullptr);
}

bool CGaussianMipChainShader::InitializeParameters() {
    if (!CShader::InitializeParameters()) return false;
    PSet::SetBlock(parameterSet, vGusWgt, weights, sizeof weights);
    std::fill(spreads, spreads + 4, 25.0f);
    return true;
}

std::uint32_t CGaussianMipChainShader::Mode() const { return ShaderClass::KeyWord(this, 0); }
void CGaussianMipChainShader::SetMode(std::uint32_t mode) { ShaderClass::SetKeyWord(this, 0, mode); }
std::uint32_t CGaussianMipChainShader::GetTapCount() const { return ShaderClass::KeyWord(this, 1); }
void CGaussianMipChainShader::SetTapCount(std::uint32_t n) {
    ShaderClass::SetKeyWord(this, 1, std::clamp<std::uint32_t>(n, 1, 7));
}

bool CGaussianMipChainShader::VariantKeyMatches(const std::uint8_t* a, const std::uint8_t* b) {
    using ShaderClass::Word;
    if (Word(a, 0) != Word(b, 0)) return false;
    return Word(a, 0) != 1 || Word(a, 1) == Word(b, 1);
}

bool CGaussianMipChainShader::SetTarget(CTexture* texture, std::uint32_t most) {
    const std::uint32_t count = texture ? std::min(most, texture->GetMipLevels()) : 0;
    if (texture == target && count == levels) return true;
    CTexture* views[kMaxLevels] = {};
    const std::uint32_t read = count ? std::min(count - 1, kMaxLevels) : 0;
    for (std::uint32_t i = 0; i < read; ++i) {
        views[i] = device ? device->CreateTextureAlias(texture) : nullptr;
        if (!views[i] || !views[i]->body.SetMipRange(i, i, device->gpu(), false)) {
            for (CTexture* v : views)
                if (v) v->Release();
            return false;
        }
    }
    for (std::uint32_t i = 0; i < kMaxLevels; ++i) {
        if (levelViews[i]) levelViews[i]->Release();
        levelViews[i] = views[i];
    }
    ShaderClass::Hold(target, texture);
    levels = count;
    return true;
}

bool CGaussianMipChainShader::SetTargetWithViews(CTexture* texture, CTexture* const* views, std::uint32_t most) {
    const std::uint32_t count = texture ? std::min(most, texture->GetMipLevels()) : 0;
    if (texture == target && count == levels) return true;
    const std::uint32_t read = count ? std::min(count - 1, kMaxLevels) : 0;
    for (std::uint32_t i = 0; i < kMaxLevels; ++i) ShaderClass::Hold(levelViews[i], i < read && views ? views[i] : nullptr);
    ShaderClass::Hold(target, texture);
    levels = count;
    return true;
}

void CGaussianMipChainShader::SetSource(CTexture* texture) { ShaderClass::Hold(source, texture); }
void CGaussianMipChainShader::SetTemporaryTarget(CTexture* texture) { ShaderClass::Hold(temporary, texture); }

void CGaussianMipChainShader::SetViewValues(float a, float b) {
    const float* old = ShaderClass::Floats(parameterSet, vGgxPrm);
    const float v[4] = {1.0f / std::tan(a * 0.5f), b, old[2], old[3]};
    PSet::SetFloat4(parameterSet, vGgxPrm, v);
}

void CGaussianMipChainShader::SetSpread(float spread) { std::fill(spreads, spreads + 4, spread); }
void CGaussianMipChainShader::SetSpreads(const float s[4]) { std::copy(s, s + 4, spreads); }
void CGaussianMipChainShader::SetLevelRoughness(std::uint32_t level, float r) {
    if (level < kMaxLevels) roughness[level] = r;
}
void CGaussianMipChainShader::SetLevelSampleCount(std::uint32_t level, std::uint32_t count) {
    if (level < kMaxLevels) sampleCounts[level] = count;
}
void CGaussianMipChainShader::SetAllLevelSampleCounts(std::uint32_t count) {
    std::fill(sampleCounts, sampleCounts + kMaxLevels, count);
}

bool CGaussianMipChainShader::Begin() {
    if (!CShader::Begin()) return false;
    if (levels == 0 || (levels == 1 && !source) || !target) return false;
    std::fill(std::begin(pixelTextures), std::begin(pixelTextures) + 16, kUnsetTexture);
    if (CDisplayList* list = context ? context->List() : nullptr) {
        saved_ = list->fixedStates();
        savedViewport_ = list->GetViewport(0);
        list->SetColorWriteMask(0, true, true, true, true);
        list->SetBlendEnable(0, false);
        list->SetAlphaTestEnable(false);
        list->SetDepthEnable(false);
        list->SetCullMode(1);
    }
    return true;
}

void CGaussianMipChainShader::End() {
    if (CDisplayList* list = context ? context->List() : nullptr) {
        list->SetColorWriteMask(0, saved_.colorWrite[0] & 1, saved_.colorWrite[0] & 2, saved_.colorWrite[0] & 4,
                                saved_.alphaWrite[0]);
        list->SetBlendEnable(0, saved_.blendEnable[0]);
        list->SetAlphaTestEnable(saved_.alphaTestEnable);
        list->SetDepthEnable(saved_.depthEnable);
        list->SetCullMode(saved_.cullMode);
        list->SetViewport(savedViewport_);
    }
    CShader::End();
}

std::uint32_t CGaussianMipChainShader::PassLevel(std::uint32_t n) const {
    return (Mode() == 1 ? n / 2 : n) + (source ? 0 : 1);
}

std::uint32_t CGaussianMipChainShader::GetPassCount() {
    CShader::GetPassCount();
    const std::uint32_t written = source ? levels : (levels ? levels - 1 : 0);
    const bool separable = Mode() == 1;
    if (separable && target) {
        for (std::uint32_t c = 0; c < 4; ++c)
            ComputeMipChainWeights(weights, c, spreads[c], GetTapCount(), float(target->GetWidth()));
        ShaderClass::MarkRows(parameterSet, vGusWgt, GetTapCount() + 1);
    }
    return written * (separable ? 2 : 1);
}

bool CGaussianMipChainShader::BeginPass(std::uint32_t n) {
    CDisplayList* list = context ? context->List() : nullptr;
    const std::uint32_t level = PassLevel(n);
    if (!list || !target || level >= levels) return false;
    CRenderSurface* surface = target->Surface(level);
    if (!surface) return false;
    std::uint32_t width = surface->width(), height = surface->height();
    const bool separable = Mode() == 1;
    if (separable && (n & 1) == 0) {
        CRenderSurface* temp = temporary ? temporary->Surface(0) : nullptr;
        if (!temp || temp->width() < width || temp->height() < height) return false;
        surface = temp;
    }
    if (!list->PushColorTargets(&surface, 1, true, 0, 0)) return false;
    SViewport viewport;
    viewport.width = std::int32_t(width);
    viewport.height = std::int32_t(height);
    list->SetViewport(viewport);
    if (!CShader::BeginPass(separable ? (n & 1) : 0)) {
        list->PopRenderTargets(0);
        return false;
    }
    const float res[2] = {1.0f / float(width), 1.0f / float(height)};
    PSet::SetFloat2(parameterSet, vResPrm, res);
    pass = n;
    pushed_ = true;
    return true;
}

void CGaussianMipChainShader::EndPass() {
    CShader::EndPass();
    if (pushed_) {
        if (CDisplayList* list = context ? context->List() : nullptr) list->PopRenderTargets(0);
        pushed_ = false;
    }
}

void CGaussianMipChainShader::CommitChanges() {
    if (target) {
        const std::uint32_t mode = Mode();
        const std::uint32_t level = PassLevel(pass);
        const CTexture* image = nullptr;
        float width = 0.0f, height = 0.0f;
        auto own = [&](const CTexture* t) {
            image = t;
            width = t ? float(t->GetWidth()) : 0.0f;
            height = t ? float(t->GetHeight()) : 0.0f;
        };
        if (mode == 1 && (pass & 1)) {
            own(temporary);
        } else if (mode == 3) {
            if (source) {
                own(source);
            } else {
                image = levelViews[0];
                width = float(target->GetWidth());
                height = float(target->GetHeight());
            }
        } else if (level == 0) {
            own(source);
        } else {
            image = levelViews[level - 1];
            width = float(std::max<std::uint32_t>(target->GetWidth() >> (level - 1), 1));
            height = float(std::max<std::uint32_t>(target->GetHeight() >> (level - 1), 1));
        }
        const std::uint32_t slot = std::min<std::uint32_t>(ShaderClass::SlotOfKind(this, 128), 15);
        pixelTextures[slot] = mipValueOf(image);
        PSet* p = parameterSet;
        if (mode == 1) {
            if (pass & 1) {
                const float tw = temporary ? float(temporary->GetWidth()) : 1.0f;
                const float th = temporary ? float(temporary->GetHeight()) : 1.0f;
                const float lw = float(std::max<std::uint32_t>(target->GetWidth() >> level, 1));
                const float lh = float(std::max<std::uint32_t>(target->GetHeight() >> level, 1));
                const float g[4] = {1.0f / th, lw / tw, lh / th, 0.0f};
                PSet::SetFloat4(p, vGusPrm, g);
            } else {
                CDisplayList* list = context ? context->List() : nullptr;
                const CRenderSurface* top = list ? list->TopColor(0) : nullptr;
                const float g[4] = {top ? 1.0f / float(top->width()) : 0.0f, 0, 0, 0};
                PSet::SetFloat4(p, vGusPrm, g);
            }
        } else if (level < kMaxLevels) {
            const float* old = ShaderClass::Floats(p, vGgxPrm);
            const float r = roughness[level];
            const float g[4] = {old[0], old[1], float(sampleCounts[level]), r * r * r * r};
            PSet::SetFloat4(p, vGgxPrm, g);
        }
        if (width > 0.0f && height > 0.0f) {
            const float res[4] = {width, height, 1.0f / width, 1.0f / height};
            PSet::SetFloat4(p, vSrcRes, res);
        }
    }
    CShader::CommitChanges();
}

}  // namespace vexa
