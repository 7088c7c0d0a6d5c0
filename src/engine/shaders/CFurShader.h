#pragma once
// Fur drawn as a stack of shells: pass 0 draws the surface, passes 1..n the
// same mesh as shells with a growing offset, a colour running from root to
// tip and an opacity following a curve. The per-shell record rule is shared
// with the fur layer shaders and with the baking of all shells into a
// vertex buffer for instanced drawing.
#include <cstdint>

#include "engine/shader/CShader.h"

namespace vexa {

class CGraphicsDevice;
class CVertexBuffer;
struct S_SHADER_PARAMETER_BLOCK;

// What a shell record is computed from.
struct S_FUR_SHELL_DESC {
    float root[7] = {};  // colour 1 rgb, opacity, colour 2 rgb
    float tip[7] = {};
    float droop[4] = {};  // g
    std::uint32_t shellCount = 0;
    float length = 0.0f;
    float opacityCurve = 0.0f;
    float secondCurve = 0.0f;
};

// The twelve floats of shell i (t = (i + 1) / n).
void ComputeFurShellRecord(float record[12], std::uint32_t shell, const S_FUR_SHELL_DESC& desc);
// A static vertex buffer of n records of 48 bytes; null when n is 0 or the
// buffer cannot be made.
CVertexBuffer* CreateFurLayerBuffer(CGraphicsDevice* device, const S_FUR_SHELL_DESC& desc);

namespace furparam {
enum : std::uint32_t { furEm = 0, furRt, furEnd, PoreSc, PoreIndSR, PoreIndT, mIndPore, lLen, nLayer, bEqInt, RoC, vFur };
}

class CFurShader : public CShader {
public:
    // The collection type code that makes this class.
    static constexpr std::uint32_t kTypeCode = 0x90BC1FA6u;

    explicit CFurShader(CShaderContext* context) : CShader(context) {}
    static const S_SHADER_PARAMETER_BLOCK* OwnParameters();

    std::uint32_t GetPassCount() override;
    void EndPasses() override;
    bool BeginPass(std::uint32_t pass) override;
    void CommitChanges() override;
    bool InitializeParameters() override;
    bool VariantKeyMatches(const std::uint8_t* a, const std::uint8_t* b) override;

    void SetPoreIndexEnabled(bool on);
    bool IsPoreMapEnabled() const;

    float poreBlock[8] = {};
    float savedColours[3][4] = {};
    std::int32_t savedShellCount = 0;
    std::uint32_t shellPass = 0;

private:
    void UpdateShell();
    void UpdatePoreTransform();
};

}  // namespace vexa
