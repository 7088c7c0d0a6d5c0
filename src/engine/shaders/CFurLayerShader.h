#pragma once
// Fur drawn as shells like the fur shell shader, but with each shell's
// colours in parameters of its own, optional base passes in front of the
// shells, a ring of render targets a pass can draw into and read back, and
// tip colours tinted by the blend colour. The "Dir" accessory gives the
// pass layout, the "BlendColor" accessory switches the tinting on.
#include <cstdint>
#include <vector>

#include "engine/shader/CShader.h"
#include "engine/shader/CShaderAccessory.h"

namespace vexa {

class CTexture;
struct S_SHADER_PARAMETER_BLOCK;

// A counted ring of render targets with a current index.
class CFurRing : public CResource {
public:
    std::vector<CTexture*> targets;  // each held
    std::uint32_t current = 0;
    ~CFurRing() override;
    void Destroy() override { delete this; }
    static void operator delete(void* p) { ::operator delete(p); }
};

class CDirAccessory : public CShaderAccessory {
public:
    bool typeIs2 = false;
    bool drawBase = false;
};
class CBlendColorAccessory : public CShaderAccessory {};

namespace FurAccessories {
// Registers the "Dir" and "BlendColor" creators (once; later calls do
// nothing).
void Register();
}  // namespace FurAccessories

namespace furlayerparam {
enum : std::uint32_t {
    vTF = 0, vOmega, vASp, FurUV, EndDif, EndAmb, lLen, nLayer, RoC, Offset, vOfSc, curDif, curSpc, curAmb
};
}

class CFurLayerShaderBase : public CShader {
public:
    explicit CFurLayerShaderBase(CShaderContext* context) : CShader(context) {}
    ~CFurLayerShaderBase() override;
    static const S_SHADER_PARAMETER_BLOCK* OwnParameters();

    void EndPasses() override;
    bool BeginPass(std::uint32_t pass) override;
    void EndPass() override;
    void CommitChanges() override;
    bool InitializeParameters() override;

    void SetRing(CFurRing* ring);
    // The engine-wide opacity under which shells write no depth or stencil.
    static void SetOpacityThreshold(float threshold);
    static float GetOpacityThreshold();

    std::int32_t currentLayerPass = -1;
    CFurRing* ring = nullptr;
    std::int32_t ringPass = -1;
    std::int32_t drawBasePass = -1;
    std::uint32_t basePassCount = 0;
    bool blendColourFlag = false;
    // The blend colour of the draw (the owner sets it with the context's).
    float blendColour[4] = {1, 1, 1, 1};

protected:
    // The base's ring step after program pass `programPass` was applied
    // for pass n.
    bool PushRingTarget();
    bool ringPushed_ = false;
};

class CFurLayerShader : public CFurLayerShaderBase {
public:
    explicit CFurLayerShader(CShaderContext* context) : CFurLayerShaderBase(context) {}
    static const S_SHADER_PARAMETER_BLOCK* OwnParameters();

    std::uint32_t GetPassCount() override;
    void EndPasses() override;
    bool BeginPass(std::uint32_t pass) override;
    void CommitChanges() override;
    bool InitializeParameters() override;

    std::int32_t shellCount = 0;
    std::uint32_t layerPass = 0;
    bool savedBlend = false, savedDepthWrite = true;
    std::uint32_t savedStencilMask = 255;
};

}  // namespace vexa
