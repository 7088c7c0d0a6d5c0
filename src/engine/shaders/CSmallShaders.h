#pragma once
// Small engine shaders whose processor side fills a handful of parameters
// and key words: specular shift, NDF layers (plain and lit), pulse and
// twinkle (whose commit the eye translucence shader shares).
#include <cstdint>

#include "engine/shader/CShader.h"

namespace vexa {

struct S_SHADER_PARAMETER_BLOCK;

class CSpecularShiftShader : public CShader {
public:
    explicit CSpecularShiftShader(CShaderContext* context) : CShader(context) {}
    static const S_SHADER_PARAMETER_BLOCK* OwnParameters();
    bool InitializeParameters() override;
};

class CNdfShader : public CShader {
public:
    enum : std::uint32_t { Nsc = 0, NDFNum };
    explicit CNdfShader(CShaderContext* context) : CShader(context) {}
    static const S_SHADER_PARAMETER_BLOCK* OwnParameters();
    bool InitializeParameters() override;
    void CommitChanges() override;
    bool VariantKeyMatches(const std::uint8_t* a, const std::uint8_t* b) override;
    void SetLayerCount(std::int32_t n);
    void SetKeyWord1(bool on);
    float scales[12] = {};

protected:
    bool lit_ = false;
};

// The lit form runs the vertex-key step on key words 3 and 4 first.
class CLitNdfShader : public CNdfShader {
public:
    explicit CLitNdfShader(CShaderContext* context) : CNdfShader(context) { lit_ = true; }
    bool VariantKeyMatches(const std::uint8_t* a, const std::uint8_t* b) override;
};

class CPulseShader : public CShader {
public:
    enum : std::uint32_t { g_fAmplitude = 0, alpha_offset, threshold, params, pulse };
    explicit CPulseShader(CShaderContext* context) : CShader(context) {}
    static const S_SHADER_PARAMETER_BLOCK* OwnParameters();
    bool Begin() override;
    void End() override;
    void CommitChanges() override;
    bool InitializeParameters() override;

    // The owner writes the time.
    std::uint32_t hours = 0;
    float seconds = 0.0f;
    std::uint32_t setCullMode = 1;
    std::uint32_t cullMode = 2;
    std::uint32_t savedCullMode = 0;
};

class CTwinkleShader : public CShader {
public:
    enum : std::uint32_t { mTwinkleW2V = 0, spMax, prvSpMax };
    explicit CTwinkleShader(CShaderContext* context) : CShader(context) {}
    static const S_SHADER_PARAMETER_BLOCK* OwnParameters();
    bool InitializeParameters() override;
    void CommitChanges() override;
    // The twinkle commit, shared with the eye translucence shader: the view
    // matrix into `matrix` (when the set's parameter `matrixIndex` is used)
    // and prvSpMax from spMax.
    static void CommitTwinkle(CShader* shader, float* matrix, std::uint32_t matrixIndex, std::uint32_t spMaxIndex,
                              std::uint32_t prvIndex);
    float matrix[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
};

// The eye translucence shader: the twinkle highlight of eyes, with its own
// colour and alpha scales and a light-side fade; its commit is the twinkle
// commit.
class CTwinkleEyeTranslucenceShader : public CShader {
public:
    enum : std::uint32_t { mTwinkleW2V = 0, spMax, prvSpMax, mTwinkleRGBScale, mTwinkleAlphaScale, mTwLtSdEfFade };
    explicit CTwinkleEyeTranslucenceShader(CShaderContext* context) : CShader(context) {}
    static const S_SHADER_PARAMETER_BLOCK* OwnParameters();
    // The defaults (each written only on a change) and the matrix block.
    bool InitializeParameters() override;
    void CommitChanges() override;
    float matrix[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
};

}  // namespace vexa
