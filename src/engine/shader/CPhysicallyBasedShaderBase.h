#pragma once
// The base of the physically based shaders: eight texture slots, each with
// the texture, the resource that holds it and a value the shader reads, and
// the mip information of slot 0's texture.
#include <cstdint>

#include "engine/shader/CShader.h"

namespace vexa {

class CResource;
class CTexture;

class CPhysicallyBasedShaderBase : public CShader {
public:
    static constexpr std::uint32_t kSlots = 8;

    using CShader::CShader;
    ~CPhysicallyBasedShaderBase() override;

    // Puts a texture into a slot (a reference is taken on `holder` and the
    // old holder's dropped); true when the slot's value changed, which also
    // marks the slots dirty. A slot beyond the eight changes nothing.
    bool SetTexture(std::uint32_t slot, CTexture* texture, CResource* holder, float value);

    CResource* holders[kSlots] = {};
    CTexture* textures[kSlots] = {};
    float values[kSlots] = {};
    // Slot 0's texture: mip level count - 1 and 1 / width (0 without one).
    float inverseMip[2] = {};
    std::uint8_t dirty = 0;  // bit 0: a slot value changed
};

}  // namespace vexa
