#pragma once
// Glow around objects: pass 0 draws them into an off-screen source
// texture, which is blurred with a separable Gaussian (horizontally into a
// temporary texture, vertically into the result) as soon as pass 0 ends;
// pass 1 draws the objects again reading the blurred result.
#include <cstdint>

#include "engine/graphics/CRenderContext.h"
#include "engine/shader/CShader.h"

namespace vexa {

class CTexture;
class CVertexBuffer;
class CVertexDeclaration;
struct S_SHADER_PARAMETER_BLOCK;

// Tap weights per channel (x, y, z the three spreads, w the largest) for
// n = taps + 1 samples and a source `width`; with `bilinear` the taps sit
// between texels.
void ComputeGlowWeights(float rows[32], const float spreads[3], std::uint32_t taps, float width, bool bilinear);

class CGaussianGlowShader : public CShader {
public:
    enum : std::uint32_t { gbDis = 0, gbPix, gbOff, gbW, vLMOf };
    explicit CGaussianGlowShader(CShaderContext* context);
    ~CGaussianGlowShader() override;
    static const S_SHADER_PARAMETER_BLOCK* OwnParameters();

    std::uint32_t GetPassCount() override;
    bool BeginPass(std::uint32_t pass) override;
    void EndPass() override;
    void CommitChanges() override;
    bool InitializeParameters() override;
    bool VariantKeyMatches(const std::uint8_t* a, const std::uint8_t* b) override;

    // False (nothing kept) when the temporary texture is the source or the
    // result.
    bool SetTextures(CTexture* source, CTexture* temporary, CTexture* result);
    // Clamped to 1..7 (key word 0).
    void SetTapCount(std::uint32_t n);
    std::uint32_t GetTapCount() const;
    void SetBilinearTaps(bool on);

    CTexture* source = nullptr;
    CTexture* temporary = nullptr;
    CTexture* result = nullptr;
    bool bilinear = false;
    std::uint32_t cachedWidth = 0, cachedHeight = 0;
    float weights[32] = {};
    float offsets[2][16] = {};
    CVertexDeclaration* declaration = nullptr;
    CVertexBuffer* quad = nullptr;
    std::uint32_t glowPass = 0;

protected:
    void Blur();
    void RefreshOffsets();
    void SwitchStatesOff();
    bool lit_ = false;

private:
    CRenderContext::SFixedStates saved_{};
};

// The lit form adds the vertex-key rule on key words 3 to 5 and runs the
// vertex-key step on words 4 and 5 first in its commit.
class CLitGaussianGlowShader : public CGaussianGlowShader {
public:
    explicit CLitGaussianGlowShader(CShaderContext* context) : CGaussianGlowShader(context) { lit_ = true; }
};

}  // namespace vexa
