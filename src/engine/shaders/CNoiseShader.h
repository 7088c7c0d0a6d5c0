#pragma once
// Procedural gradient noise drawn into the current render target with one
// full-target quad, from a 256-entry permutation texture made from a seed.
#include <cstdint>

#include "engine/shader/CShader.h"

namespace vexa {

class CTexture;
class CVertexBuffer;
class CVertexDeclaration;
struct S_SHADER_PARAMETER_BLOCK;

// One value per colour channel.
struct SNoiseParams {
    std::uint32_t octaves[4] = {1, 1, 1, 1};
    float persistence[4] = {};
    float rangeU[4] = {};
    float rangeV[4] = {};
    float scale[4] = {};
    float offset[4] = {};
};
// The same with one value for all channels but the offsets.
struct SNoiseDesc {
    std::uint32_t octaves = 1;
    float persistence = 0.0f;
    float rangeU = 0.0f;
    float rangeV = 0.0f;
    float scale = 0.0f;
    float offset[4] = {};
};

// p[i] = i shuffled by a linear congruential walk from the seed.
void BuildNoisePermutation(std::uint32_t seed, std::uint8_t out[256]);

class CNoiseShader : public CShader {
public:
    enum : std::uint32_t { vSamplingRangeU = 0, vSamplingRangeV, vSamplingOffset, nOctave, vPersistence, vNoiseScale };
    explicit CNoiseShader(CShaderContext* context) : CShader(context) {}
    ~CNoiseShader() override;
    static const S_SHADER_PARAMETER_BLOCK* OwnParameters();

    bool InitializeParameters() override;
    bool BeginDraw();
    void EndDraw();
    // Nothing is drawn when the permutation texture cannot be rebuilt.
    bool Draw(const SNoiseParams& params);
    bool DrawSimple(const SNoiseDesc& desc);
    bool VariantKeyMatches(const std::uint8_t* a, const std::uint8_t* b) override;

    CVertexDeclaration* declaration = nullptr;
    CVertexBuffer* quad = nullptr;
    CTexture* permutation = nullptr;
    std::uint32_t appliedSeed = 0;
    std::uint32_t requestedSeed = 1;

private:
    bool BuildTexture();
};

}  // namespace vexa
