#pragma once
// Wind animation shaders: vegetation swaying in the vertex stage. Every wind
// shader of a render context shares one wind set (global wind vector,
// phase, cycle and animation tables); each keeps its own trunk and leaf
// values, derived at commit from the context's wind state.
#include <cstdint>

#include "engine/shader/CShader.h"
#include "engine/shaders/CShadowMapShader.h"

namespace vexa {

struct S_SHADER_PARAMETER_BLOCK;

namespace windparam {
// The shared set.
enum : std::uint32_t { waWind = 0, waPhs, animF, osciF, waMask, waCycle };
// Each shader's own.
enum : std::uint32_t { waTatt = 0, waLatt, waUV, waMrg, waWNum, waTrnk, waLeaf, waTex };
}  // namespace windparam

namespace WindSets {
// The context's shared wind set (null when none was made), without a new
// reference.
CShaderParameterSet* Find(const CShaderContext* context);
// The context's wind state (four floats s0..s3); zeros until set.
void SetState(const CShaderContext* context, const float state[4]);
void State(const CShaderContext* context, float out[4]);
// The wind state the set last took.
const float* LastState(const CShaderParameterSet* set);
// What every wind shader shares: the own defaults, joining (or, when
// allowed, making) the context's set as one of the shader's accessory
// sets, leaving it, and the own values derived at commit.
void WriteOwnDefaults(CShaderParameterSet* own);
bool Join(CShader* shader, bool mayCreate, CShaderParameterSet** out);
void Leave(const CShaderContext* context, CShaderParameterSet*& shared);
void UpdateOwnValues(CShaderParameterSet* own, CShaderParameterSet* shared, std::uint32_t mode);
}  // namespace WindSets

class CWindShader : public CShader {
public:
    explicit CWindShader(CShaderContext* context) : CShader(context) {}
    ~CWindShader() override;
    static const S_SHADER_PARAMETER_BLOCK* OwnParameters();

    bool InitializeParameters() override;
    void CommitChanges() override;
    bool VariantKeyMatches(const std::uint8_t* a, const std::uint8_t* b) override;

    // 0: trunk and leaf off, 1: leaf only, else both.
    virtual std::uint32_t WindMode() const;
    CShaderParameterSet* SharedSet() const { return shared_; }

protected:
    // Joins (or, when allowed, makes) the context's shared set.
    bool JoinSharedSet(bool mayCreate);
    // The shared set takes the context's wind state.
    void UpdateSharedSet();
    // The shader's own values from the shared set and its own inputs.
    void UpdateOwnValues(std::uint32_t mode);
    CShaderParameterSet* shared_ = nullptr;
};

class CBlendedWindShader : public CWindShader {
public:
    explicit CBlendedWindShader(CShaderContext* context);
    std::uint32_t GetPassCount() override;
    void CommitChanges() override;
    bool VariantKeyMatches(const std::uint8_t* a, const std::uint8_t* b) override;
    // Whether blending (render target 0) or the alpha test is on; the owner
    // tells the shader before it asks for the passes.
    bool blendingOn = false;
    std::uint32_t followBlending = 1;
};

// The caster form: joins the wind set its lit forms made (it makes none)
// and sways the casters the same way, without moving the wind phase.
class CWindShadowMapShader : public CShadowMapShader {
public:
    explicit CWindShadowMapShader(CShaderContext* context) : CShadowMapShader(context) {}
    ~CWindShadowMapShader() override;
    static const S_SHADER_PARAMETER_BLOCK* OwnParameters();

    bool InitializeParameters() override;
    void CommitChanges() override;
    bool VariantKeyMatches(const std::uint8_t* a, const std::uint8_t* b) override;
    // Word 3 of the default key.
    std::uint32_t WindMode() const;
    CShaderParameterSet* SharedSet() const { return shared_; }

private:
    CShaderParameterSet* shared_ = nullptr;
};

}  // namespace vexa
