#pragma once
// The engine shaders the physically based base sits on for the river
// surface, the grass and the particle effects: their own parameter tables
// (whose entries the environment and effect programs fill; the physically
// based block follows them), and the physically based forms over them.
#include <cstdint>

#include "engine/shader/CPhysicallyBasedShaderBase.h"

namespace vexa {

struct S_SHADER_PARAMETER_BLOCK;

// ---- river ----
class COceanShader : public CShader {
public:
    using CShader::CShader;
};

class CRiverShaderCommon : public COceanShader {
public:
    using COceanShader::COceanShader;
};

class CDX11RiverShader : public CRiverShaderCommon {
public:
    static constexpr std::uint32_t kOwnParameterCount = 34;
    static constexpr std::uint32_t kPhysicallyBasedBlockStart = kOwnParameterCount;
    explicit CDX11RiverShader(CShaderContext* context) : CRiverShaderCommon(context) {}
    static const S_SHADER_PARAMETER_BLOCK* OwnParameters();
};

class CPhysicallyBasedRiverShader : public CPhysicallyBasedShaderBase<CDX11RiverShader> {
public:
    explicit CPhysicallyBasedRiverShader(CShaderContext* context) : CPhysicallyBasedShaderBase(context) {}
    // The river's own table, then the physically based block.
    static const S_SHADER_PARAMETER_BLOCK* OwnParameters();
};

// ---- grass ----
// The grass base keeps no parameters of its own in its table: it reports
// none, so the physically based block starts at 0.
class CGrassShader : public CShader {
public:
    explicit CGrassShader(CShaderContext* context) : CShader(context) {}
};

class CPhysicallyBasedGrassShader : public CPhysicallyBasedShaderBase<CGrassShader> {
public:
    explicit CPhysicallyBasedGrassShader(CShaderContext* context) : CPhysicallyBasedShaderBase(context) {}
    static const S_SHADER_PARAMETER_BLOCK* OwnParameters();
};

// ---- effects ----
// What the effect system holds of its shader.
class IEffectShader {
public:
    virtual ~IEffectShader() = default;
    virtual CShader* GetEffectShader() = 0;
    // Destroys the whole shader object.
    virtual void DestroyEffectShader() = 0;
};

class CVEXAEffectShader : public CShader {
public:
    static constexpr std::uint32_t kOwnParameterCount = 22;
    static constexpr std::uint32_t kPhysicallyBasedBlockStart = kOwnParameterCount;
    explicit CVEXAEffectShader(CShaderContext* context) : CShader(context) {}
    static const S_SHADER_PARAMETER_BLOCK* OwnParameters();
};

// The effect interface is kept behind the shader so the shader starts the
// object (shader memory is returned from the shader's own address).
class CVEXAPhysicallyBasedEffectShader : public CPhysicallyBasedShaderBase<CVEXAEffectShader>, public IEffectShader {
public:
    explicit CVEXAPhysicallyBasedEffectShader(CShaderContext* context) : CPhysicallyBasedShaderBase(context) {}
    static const S_SHADER_PARAMETER_BLOCK* OwnParameters();
    CShader* GetEffectShader() override { return this; }
    void DestroyEffectShader() override { Destroy(); }
};

}  // namespace vexa
