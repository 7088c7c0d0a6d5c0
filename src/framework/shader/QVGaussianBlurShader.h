#pragma once
// One pass of a separable Gaussian blur: a full-screen quad drawn through
// a named shader that samples the source at eight offsets along one axis
// with weights from a standard deviation. The pass draws into whatever
// colour target is current.
#include <cstdint>
#include <memory>
#include <string>

namespace vexa {
class CDisplayList;
class CTexture;
}  // namespace vexa

namespace brisal {

class QVPrimSprite2D;

class QVGaussianBlurShader {
public:
    static constexpr int kTaps = 8;
    // Shader names of the horizontal and the vertical pass.
    static const char* const kShaderNames[2];

    explicit QVGaussianBlurShader(bool vertical);
    ~QVGaussianBlurShader();
    QVGaussianBlurShader(const QVGaussianBlurShader&) = delete;
    QVGaussianBlurShader& operator=(const QVGaussianBlurShader&) = delete;

    // Weights of taps 0..7 (tap 0 the centre; the others count twice, once
    // on each side), summing to 1. A deviation at or below 0 keeps only
    // the centre.
    void computeWeights(float deviation);
    const float* weights() const { return weights_; }
    bool vertical() const { return vertical_; }

    // Draws the source over the current target (1280 x 720 layout units)
    // with tap spacing `spread` source texels, times `scale`. Nothing
    // without a source, a display list or the named shader.
    void render(vexa::CDisplayList* list, vexa::CTexture* source, float scale, float spread);

private:
    bool vertical_;
    float weights_[kTaps] = {1.0f};
    std::unique_ptr<QVPrimSprite2D> quad_;
};

}  // namespace brisal
