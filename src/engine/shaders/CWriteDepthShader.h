#pragma once
// Depth-only drawing of ordinary models: the variant follows whether
// blending or the alpha test is on in the display list.
#include <cstdint>

#include "engine/shader/CShader.h"

namespace vexa {

struct S_SHADER_PARAMETER_BLOCK;

class CWriteDepthShader : public CShader {
public:
    explicit CWriteDepthShader(CShaderContext* context) : CShader(context) { flags |= 0x2; }
    static const S_SHADER_PARAMETER_BLOCK* OwnParameters();

    std::uint32_t GetPassCount() override;
    void CommitChanges() override;
    bool InitializeParameters() override;
    bool VariantKeyMatches(const std::uint8_t* a, const std::uint8_t* b) override;

    bool trackDepthState = true;
};

}  // namespace vexa
