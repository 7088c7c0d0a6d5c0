#pragma once
// Fills the mip levels of a render texture with progressively blurred
// copies of a source image: mode 1 a separable Gaussian blur (horizontal
// into a temporary target, vertical into the level), mode 2 each level from
// the one above it, mode 3 every level from the same source.
#include <cstdint>

#include "engine/graphics/CRenderContext.h"
#include "engine/shader/CShader.h"

namespace vexa {

class CTexture;
class CRenderSurface;
struct S_SHADER_PARAMETER_BLOCK;

// Weights of k = taps + 1 samples (tap 0 the centre) for a spread, written
// into component `component` of eight float4 rows, for a target of width W.
void ComputeMipChainWeights(float rows[32], std::uint32_t component, float spread, std::uint32_t taps, float width);

class CGaussianMipChainShader : public CShader {
public:
    enum : std::uint32_t { vResPrm = 0, vGusPrm, vGusWgt, vGgxPrm, vSrcRes };
    static constexpr std::uint32_t kMaxLevels = 16;

    explicit CGaussianMipChainShader(CShaderContext* context) : CShader(context) {}
    ~CGaussianMipChainShader() override;
    static const S_SHADER_PARAMETER_BLOCK* OwnParameters();

    bool Begin() override;
    void End() override;
    std::uint32_t GetPassCount() override;
    bool BeginPass(std::uint32_t pass) override;
    void EndPass() override;
    void CommitChanges() override;
    bool InitializeParameters() override;
    bool VariantKeyMatches(const std::uint8_t* a, const std::uint8_t* b) override;

    // Levels in use = min(most, the texture's levels); false when a level
    // view cannot be made (the target then stays as it was).
    bool SetTarget(CTexture* texture, std::uint32_t most);
    // The same with level views the caller made (each held; view i reads
    // level i).
    bool SetTargetWithViews(CTexture* texture, CTexture* const* views, std::uint32_t most);
    void SetSource(CTexture* texture);
    void SetTemporaryTarget(CTexture* texture);
    // a: the view angle, b: the value after it.
    void SetViewValues(float a, float b);
    void SetSpread(float spread);
    void SetSpreads(const float spreads[4]);
    // Taps per side besides the centre, clamped to 1..7 (the weight block
    // holds eight rows).
    void SetTapCount(std::uint32_t n);
    std::uint32_t GetTapCount() const;
    std::uint32_t GetTapCountWithCentre() const { return GetTapCount() + 1; }
    void SetMode(std::uint32_t mode);
    std::uint32_t Mode() const;
    void SetLevelRoughness(std::uint32_t level, float roughness);
    void SetLevelSampleCount(std::uint32_t level, std::uint32_t count);
    void SetAllLevelSampleCounts(std::uint32_t count);
    CTexture* GetLevelView(std::uint32_t i) const { return i < kMaxLevels ? levelViews[i] : nullptr; }
    // The level pass n writes.
    std::uint32_t PassLevel(std::uint32_t pass) const;

    CTexture* source = nullptr;
    CTexture* target = nullptr;
    std::uint32_t levels = 0;
    CTexture* temporary = nullptr;
    CTexture* levelViews[kMaxLevels] = {};
    std::uint32_t sampleCounts[kMaxLevels] = {16, 16, 16, 16, 16, 16, 16, 16, 16, 16, 16, 16, 16, 16, 16, 16};
    float roughness[kMaxLevels] = {};
    float spreads[4] = {};
    float weights[32] = {};
    std::uint32_t pass = 0;

private:
    CRenderContext::SFixedStates saved_{};
    SViewport savedViewport_{};
    bool pushed_ = false;
};

}  // namespace vexa
