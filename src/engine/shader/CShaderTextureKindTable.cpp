#include "engine/shader/CShaderTextureKindTable.h"

namespace vexa {

namespace {

bool store(CShaderTextureKindTable* table, CShaderTextureKindTable::Entry* entries, std::uint32_t kind,
           std::int32_t textureUnit, std::int32_t samplerUnit, const void* description) {
    const std::int32_t i = CShaderTextureKindTable::EntryIndex(kind);
    if (!table || i < 0) return false;
    CShaderTextureKindTable::Entry& e = entries[i];
    e.textureUnit = textureUnit < 0 ? CShaderTextureKindTable::kNoTexture : std::uint32_t(textureUnit);
    e.samplerUnit = samplerUnit < 0 ? CShaderTextureKindTable::kNoSampler : std::uint32_t(samplerUnit);
    e.description = description;
    if (samplerUnit >= 0 && samplerUnit + 1 > table->samplerCount && samplerUnit < 0x7FFF)
        table->samplerCount = std::int16_t(samplerUnit + 1);
    table->rebuild = 0;
    return true;
}

}  // namespace

std::int32_t CShaderTextureKindTable::EntryIndex(std::uint32_t kind) {
    const std::uint64_t i = (kind % 8) + 8ull * (((kind >> 3) & 15) + 10ull * (kind >> 7));
    return i < kEntries ? std::int32_t(i) : -1;
}

void CShaderTextureKindTable::Reset(CShaderTextureKindTable* table) {
    if (!table) return;
    for (std::uint32_t i = 0; i < kEntries; ++i) {
        table->primary[i] = {kNoTexture, kNoSampler, nullptr};
        table->secondary[i] = {kNoTexture, kNoSampler, nullptr};
    }
    table->samplerCount = 0;
    table->rebuild = 1;
}

bool CShaderTextureKindTable::SetPrimary(CShaderTextureKindTable* table, std::uint32_t kind, std::int32_t textureUnit,
                                         std::int32_t samplerUnit, const void* description) {
    return table && store(table, table->primary, kind, textureUnit, samplerUnit, description);
}

bool CShaderTextureKindTable::SetSecondary(CShaderTextureKindTable* table, std::uint32_t kind,
                                           std::int32_t textureUnit, std::int32_t samplerUnit,
                                           const void* description) {
    return table && store(table, table->secondary, kind, textureUnit, samplerUnit, description);
}

const CShaderTextureKindTable::Entry* CShaderTextureKindTable::Primary(std::uint32_t kind) const {
    const std::int32_t i = EntryIndex(kind);
    return i < 0 ? nullptr : &primary[i];
}

const CShaderTextureKindTable::Entry* CShaderTextureKindTable::Secondary(std::uint32_t kind) const {
    const std::int32_t i = EntryIndex(kind);
    return i < 0 ? nullptr : &secondary[i];
}

}  // namespace vexa
