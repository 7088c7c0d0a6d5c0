#pragma once
// What a shader that samples the shadow maps takes from the shadow map
// manager: the shadow strength, the semi-static shadow texture with its
// mapper and the cascade mapper, and the shadow mode.
#include <cstdint>

namespace vexa {
class CShadowMapper;
class CTexture;
}  // namespace vexa

namespace brisal {

class IShadowMapReferenceShader {
public:
    virtual ~IShadowMapReferenceShader() = default;
    virtual void SetOverallShadow(float value) = 0;
    virtual void SetShadowMap(vexa::CTexture* texture, vexa::CShadowMapper* source,
                              vexa::CShadowMapper* cascade) = 0;
    virtual void SetShadowMode(std::uint32_t mode) = 0;
};

}  // namespace brisal
