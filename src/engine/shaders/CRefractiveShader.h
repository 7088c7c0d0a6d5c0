#pragma once
// Transparent, refracting materials lit by an environment texture: the
// refractive shader and its lit form, and the parameterless vertex-keyed
// shader whose key rule the lit one shares.
#include <cstdint>

#include "engine/shader/CShader.h"

namespace vexa {

struct S_SHADER_PARAMETER_BLOCK;

class CRefractiveShader : public CShader {
public:
    enum : std::uint32_t { cRefl = 0, cF0, mW2E, cRefr, rRefIdx, cRefIdx, cRl };
    explicit CRefractiveShader(CShaderContext* context);
    ~CRefractiveShader() override;
    static const S_SHADER_PARAMETER_BLOCK* OwnParameters();

    bool Begin() override;
    void CommitChanges() override;
    bool InitializeParameters() override;
    void OnSetTextureByKind(std::uint32_t kind, std::uint64_t value, CResource* holder) override;
    bool VariantKeyMatches(const std::uint8_t* a, const std::uint8_t* b) override;
    // The intensity from the environment texture's property block (chunk 1:
    // u32 flags, bit 0 set: the float that follows), else 1.
    void RefreshIntensity();
    // The key word the intensity switch lives in.
    virtual std::uint32_t IntensityWord() const { return 3; }
    // Runs just before the base commit (the lit form's vertex-key step).
    virtual void BeforeBaseCommit() {}

    float environmentMatrix[16];
    CResource* environmentHolder = nullptr;
    std::uint64_t environmentView = 0;
    float intensity = 1.0f;
    std::uint32_t intensityFromTexture = 0;
};

class CLitRefractiveShader : public CRefractiveShader {
public:
    explicit CLitRefractiveShader(CShaderContext* context) : CRefractiveShader(context) {}
    bool VariantKeyMatches(const std::uint8_t* a, const std::uint8_t* b) override;
    std::uint32_t IntensityWord() const override { return 6; }
    void BeforeBaseCommit() override;
};

// The key rule of the vertex-keyed shaders: word 0 equal, word 2 equal as a
// boolean, word 1 equal or 1 in the cached key where the request has 0.
bool VertexKeyedMatch(const std::uint8_t* a, const std::uint8_t* b, std::uint32_t first);

class CVertexKeyedShader : public CShader {
public:
    explicit CVertexKeyedShader(CShaderContext* context) : CShader(context) {}
    bool VariantKeyMatches(const std::uint8_t* a, const std::uint8_t* b) override { return VertexKeyedMatch(a, b, 0); }
    // The vertex-key step on words 1 and 2, then the base's commit.
    void CommitChanges() override;
};

}  // namespace vexa
