#include "framework/shader/QVGaussianBlurShader.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Assert.h"
#include "engine/graphics/CDisplayList.h"
#include "engine/graphics/CRenderSurface.h"
#include "engine/graphics/CTexture.h"
#include "engine/shader/CShader.h"
#include "engine/shader/CShaderParameterSet.h"
#include "framework/effect/ScreenSetting.h"

namespace brisal {

namespace {

constexpr const char* kBlurSource = "QVGaussianBlurShader";
// Pixel stage, its first texture slot, and the triangle-list topology.
constexpr std::uint32_t kBlurPixelStage = 4;
constexpr std::uint32_t kBlurTriangleList = 3;
// Address mode of the source while it is blurred (upper six sampler bits).
constexpr std::uint16_t kBlurAddressBits = 5u << 10;
constexpr std::uint16_t kBlurKeptSamplerBits = 0x3FF;

std::int32_t blurParameterIndex(vexa::CShader* shader, const char* name) {
    if (!shader || !shader->parameterSet) return -1;
    return vexa::CShaderParameterSet::FindParameter(shader->parameterSet->top, name);
}

}  // namespace

QVGaussianBlurShader::QVGaussianBlurShader(vexa::CShader* shader) : shader_(shader) {
    if (!shader) vexa::ReportAssertion(kBlurSource, 19, "brisal::QVGaussianBlurShader::QVGaussianBlurShader");
    weightIndex_ = blurParameterIndex(shader, "fWeight");
    screenInfoIndex_ = blurParameterIndex(shader, "fScreenInfo");
    blendRateIndex_ = blurParameterIndex(shader, "fBlendRate");
    setWeights(kDefaultSigma);
}

void QVGaussianBlurShader::setWeights(float sigma) {
    const float s = std::max(sigma, 0.00001f);
    for (int i = 0; i < kTaps; ++i) weights_[i] = std::pow(2.0f, -0.5f * float(i * i) / s);
    const float total = weights_[0] + 2.0f * (weights_[1] + weights_[2] + weights_[3]);
    for (float& w : weights_) w /= total;
    if (weightIndex_ >= 0)
        vexa::CShaderParameterSet::SetFloat4(shader_->parameterSet, std::uint32_t(weightIndex_), weights_);
}

void QVGaussianBlurShader::render(vexa::CDisplayList* list, vexa::CTexture* source, float blendRate, float step) {
    // Both are reported; without them there is nothing to sample or to
    // measure the taps by, so nothing is drawn.
    if (!source) vexa::ReportAssertion(kBlurSource, 55, "brisal::QVGaussianBlurShader::render");
    vexa::CRenderSurface* target = list ? list->TopColor(0) : nullptr;
    if (!target) vexa::ReportAssertion(kBlurSource, 58, "brisal::QVGaussianBlurShader::render");
    if (!source || !target) return;

    const float tw = float(std::max<std::uint32_t>(target->width(), 1));
    const float th = float(std::max<std::uint32_t>(target->height(), 1));
    const float sw = float(ScreenSetting::getScreenWidth());
    const float sh = float(ScreenSetting::getScreenHeight());
    const float s = std::max(step, 0.0f);
    screenInfo_[0] = 1.0f / tw;
    screenInfo_[1] = 1.0f / th;
    screenInfo_[2] = (1.0f / tw) * s * sw / 1920.0f;
    screenInfo_[3] = (1.0f / th) * s * sh / 1080.0f;
    blendRate_ = std::clamp(blendRate, 0.0f, 1.0f);
    if (shader_ && screenInfoIndex_ >= 0)
        vexa::CShaderParameterSet::SetFloat4(shader_->parameterSet, std::uint32_t(screenInfoIndex_), screenInfo_);
    if (shader_ && blendRateIndex_ >= 0)
        vexa::CShaderParameterSet::SetFloat(shader_->parameterSet, std::uint32_t(blendRateIndex_), blendRate_);

    const std::uint16_t saved = source->body.sampling;
    source->body.sampling = std::uint16_t((saved & kBlurKeptSamplerBits) | kBlurAddressBits);
    if (shader_ && shader_->Begin()) {
        const std::uint32_t passes = shader_->GetPassCount();
        for (std::uint32_t pass = 0; pass < passes; ++pass) {
            if (!shader_->BeginPass(pass)) continue;
            shader_->CommitChanges();
            list->SetTexture(kBlurPixelStage, 0, &source->body);
            list->Draw(kBlurTriangleList, 0, 3);
            shader_->EndPass();
        }
        shader_->EndPasses();
        shader_->End();
    }
    source->body.sampling = std::uint16_t((source->body.sampling & kBlurKeptSamplerBits) | (saved & ~kBlurKeptSamplerBits));
}

}  // namespace brisal
