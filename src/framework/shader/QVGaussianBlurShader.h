#pragma once
// One direction of a separable Gaussian blur: a full-screen triangle drawn
// through a blur shader of the shader table, which samples the source with
// four symmetric weights (the centre tap and three on each side) and blends
// the result by a rate into the current colour target. The shader program
// decides the tap positions from "fScreenInfo".
#include <cstdint>

namespace vexa {
class CDisplayList;
class CShader;
class CTexture;
}  // namespace vexa

namespace brisal {

class QVGaussianBlurShader {
public:
    static constexpr int kTaps = 4;
    static constexpr float kDefaultSigma = 4.0f;

    // The shader is not owned; a null one is reported and draws nothing.
    explicit QVGaussianBlurShader(vexa::CShader* shader);
    QVGaussianBlurShader(const QVGaussianBlurShader&) = delete;
    QVGaussianBlurShader& operator=(const QVGaussianBlurShader&) = delete;

    // w_i = 2^(-i^2 / (2 sigma)) for i = 0..3 (sigma at least 0.00001),
    // normalised so that w0 + 2 (w1 + w2 + w3) = 1; sent as "fWeight".
    void setWeights(float sigma);
    const float* weights() const { return weights_; }

    // Draws the source into colour target 0: "fScreenInfo" = (1/tw, 1/th,
    // step/tw * sw/1920, step/th * sh/1080) for the target size (tw, th),
    // the screen size (sw, sh) and a step of at least 0; "fBlendRate" the
    // rate limited to 0..1. The source is addressed in mode 5 while it is
    // drawn. Without a source or colour target it is reported and nothing is
    // drawn.
    void render(vexa::CDisplayList* list, vexa::CTexture* source, float blendRate, float step);

    vexa::CShader* shader() const { return shader_; }
    // Parameter indices in the shader's own set, -1 without one.
    std::int32_t weightIndex() const { return weightIndex_; }
    std::int32_t screenInfoIndex() const { return screenInfoIndex_; }
    std::int32_t blendRateIndex() const { return blendRateIndex_; }
    // What the last render sent.
    const float* screenInfo() const { return screenInfo_; }
    float blendRate() const { return blendRate_; }

private:
    vexa::CShader* shader_ = nullptr;
    std::int32_t weightIndex_ = -1;
    std::int32_t screenInfoIndex_ = -1;
    std::int32_t blendRateIndex_ = -1;
    float weights_[kTaps] = {1.0f, 0.0f, 0.0f, 0.0f};
    float screenInfo_[4] = {};
    float blendRate_ = 0.0f;
};

}  // namespace brisal
