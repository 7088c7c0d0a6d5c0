#include "framework/shader/QVGaussianBlurShader.h"

#include <cmath>

#include "engine/graphics/CDisplayList.h"
#include "engine/graphics/CTexture.h"
#include "engine/shader/CShader.h"
#include "framework/prim/QVPrimBase2D.h"
#include "framework/shader/QVShaderCoordinator.h"

namespace brisal {

const char* const QVGaussianBlurShader::kShaderNames[2] = {"GaussianBlurH", "GaussianBlurV"};

QVGaussianBlurShader::QVGaussianBlurShader(bool vertical) : vertical_(vertical) {}

QVGaussianBlurShader::~QVGaussianBlurShader() = default;

void QVGaussianBlurShader::computeWeights(float deviation) {
    for (float& w : weights_) w = 0.0f;
    if (!(deviation > 0.0f)) {
        weights_[0] = 1.0f;
        return;
    }
    float total = 0.0f;
    for (int i = 0; i < kTaps; ++i) {
        weights_[i] = std::exp(-float(i * i) / (2.0f * deviation * deviation));
        total += i == 0 ? weights_[i] : 2.0f * weights_[i];
    }
    for (float& w : weights_) w /= total;
}

void QVGaussianBlurShader::render(vexa::CDisplayList* list, vexa::CTexture* source, float scale,
                                  float spread) {
    if (!list || !source) return;
    vexa::CShader* shader = QVShaderCoordinator::getShader(kShaderNames[vertical_ ? 1 : 0]);
    if (!shader) return;
    if (!quad_) {
        quad_ = std::make_unique<QVPrimSprite2D>();
        const float position[3] = {0.0f, 0.0f, 0.0f}, size[2] = {1280.0f, 720.0f};
        const float uv0[2] = {0.0f, 0.0f}, uv1[2] = {1.0f, 1.0f};
        quad_->setRect(position, size);
        quad_->setUV(uv0, uv1);
        quad_->blend = 0x1100;  // replaces the target
        quad_->setShaderName(kShaderNames[vertical_ ? 1 : 0]);
    }
    const float w = source->GetWidth() ? float(source->GetWidth()) : 1.0f;
    const float h = source->GetHeight() ? float(source->GetHeight()) : 1.0f;
    const float step[2] = {vertical_ ? 0.0f : spread * scale / w, vertical_ ? spread * scale / h : 0.0f};
    shader->SetParameterByName("fBlurWeights", vexa::CShader::kParamFloat4, 2, weights_);
    shader->SetParameterByName("fBlurStep", vexa::CShader::kParamFloat2, 1, step);
    quad_->setTexture(source);
    quad_->draw(list);
    quad_->setTexture(nullptr);
}

}  // namespace brisal
