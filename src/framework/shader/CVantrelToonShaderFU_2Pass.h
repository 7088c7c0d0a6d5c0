#pragma once
// The toon shader: the engine general shader whose two-pass programs draw
// the mesh a second time with the opposite cull mode, and the three texture
// accessories of the toon materials ("atHighLight", "atMaskConstant",
// "atDoubleMask").
#include <cstdint>

#include "engine/shader/CGeneralShader.h"
#include "engine/shader/CShaderAccessory.h"
#include "engine/shader/CShaderParameterSet.h"

class CVantrelToonShaderFU_2Pass : public vexa::CGeneralShader {
public:
    // Cull codes of the render context.
    static constexpr std::uint32_t kCullNone = 1, kCullBack = 2, kCullFront = 3;

    // Each entry is drawn through both passes before the next.
    explicit CVantrelToonShaderFU_2Pass(vexa::CShaderContext* context) : vexa::CGeneralShader(context) {
        flags |= kFlagPerRecordPasses;
    }

    // One-pass programs draw as the general shader. In two-pass programs
    // pass 1 records the context's cull mode and draws with the opposite one;
    // once it was recorded as "no culling", pass 0 is refused and pass 1
    // draws in the context's mode.
    bool BeginPass(std::uint32_t pass) override;
    // Puts the recorded cull mode back after pass 1.
    void EndPass() override;

    std::uint32_t recordedCullMode = 0;
};

// A material texture taken by texture id and placed in the unit the pass
// gives that id (0 while none is held).
class CVantrelTextureAccessory : public vexa::CShaderAccessory {
public:
    explicit CVantrelTextureAccessory(std::uint32_t id) : textureId(id) {}
    ~CVantrelTextureAccessory() override;
    // The accessory adds no parameters of its own: it keeps the table it is
    // stacked on and that table's entry count (the entries below it plus its
    // own; 0 without a table), and passes the table on.
    const vexa::S_SHADER_PARAMETER_BLOCK* LinkParameterTable(const vexa::S_SHADER_PARAMETER_BLOCK* previous) override {
        attachedTable = previous;
        attachedCount = previous ? previous->baseIndex + previous->count : 0;
        return previous;
    }
    void SetTextureByKind(std::uint32_t kind, std::uint64_t value, vexa::CResource* holder,
                          vexa::CShader* shader) override;
    void CommitChanges(vexa::CShader* shader) override;

    const std::uint32_t textureId;
    vexa::CResource* holder = nullptr;
    std::uint64_t view = 0;
    const vexa::S_SHADER_PARAMETER_BLOCK* attachedTable = nullptr;
    std::uint32_t attachedCount = 0;
};

class CVantrelDoubleMaskAccessory : public CVantrelTextureAccessory {
public:
    static constexpr std::uint32_t kTextureId = 130;
    CVantrelDoubleMaskAccessory() : CVantrelTextureAccessory(kTextureId) {}
};

class CVantrelHighLightAccessory : public CVantrelTextureAccessory {
public:
    static constexpr std::uint32_t kTextureId = 131;
    CVantrelHighLightAccessory() : CVantrelTextureAccessory(kTextureId) {}
};

class CVantrelMaskConstantAccessory : public CVantrelTextureAccessory {
public:
    static constexpr std::uint32_t kTextureId = 132;
    CVantrelMaskConstantAccessory() : CVantrelTextureAccessory(kTextureId) {}
};

namespace ToonAccessories {
// Makes the three creators exist ("atMaskConstant", "atHighLight",
// "atDoubleMask", in that order); each is made once.
void Register();
}  // namespace ToonAccessories
