// The sampler list of the current pass and the texture kinds it registers.
#include <cstring>

#include "engine/shader/CShader.h"
#include "engine/shader/CShaderProgram.h"
#include "engine/shader/CShaderTextureKindTable.h"

namespace vexa {

namespace {
// A sampler list: u16 record count, u16 additional samplers, then records
// {u16 primary kind, u16 secondary kind, u16 slot code, i16 sampler unit,
// u32 name offset}.
struct SamplerRecord {
    std::uint16_t kind, secondKind, slot;
    std::int16_t unit;
    std::uint32_t name;
};
static_assert(sizeof(SamplerRecord) == ShaderProgramHeader::kSamplerRecordSize);
}  // namespace

void CShader::SetupPassSamplers(std::uint32_t pass) {
    if (!program || !passTable || pass >= PeekPassCount()) return;
    const void* list = program->At(passTable[pass].samplerList);
    if (list == samplerList) return;
    samplerList = list;
    if (!textureKinds) return;
    CShaderTextureKindTable::Reset(textureKinds);
    RegisterTextures(textureKinds);
    flags |= kStateSamplersChanged;
}

void CShader::RegisterTextures(CShaderTextureKindTable* table) {
    if (!samplerList || !table) return;
    const auto* bytes = static_cast<const std::uint8_t*>(samplerList);
    std::uint16_t n;
    std::memcpy(&n, bytes, 2);
    for (std::uint16_t i = 0; i < n; ++i) {
        SamplerRecord r;
        std::memcpy(&r, bytes + 4 + std::size_t(i) * sizeof r, sizeof r);
        const char* name = static_cast<const char*>(program ? program->At(r.name) : nullptr);
        if (r.kind) CShaderTextureKindTable::SetPrimary(table, r.kind, r.slot, r.unit, name);
        if (r.secondKind && r.secondKind != r.kind)
            CShaderTextureKindTable::SetSecondary(table, r.secondKind, r.slot, r.unit, name);
    }
}

}  // namespace vexa
