#pragma once
// Where the current pass put the texture of each texture kind: a texture
// unit and a sampler unit per kind, in a primary and a secondary array of 88
// entries, so that textures handed over by kind reach their slot.
#include <cstdint>

namespace vexa {

class CShaderTextureKindTable {
public:
    static constexpr std::uint32_t kEntries = 88;
    static constexpr std::uint32_t kNoTexture = 16;
    static constexpr std::uint32_t kNoSampler = 8;

    struct Entry {
        std::uint32_t textureUnit;
        std::uint32_t samplerUnit;
        const void* description;
        std::uint32_t materialIndex;  // the material entry last bound through this kind
    };

    // Entry of a kind: slot in bits 0-2, group in bits 3-6, ten further
    // groups per step of bit 7 and up; -1 for a kind beyond the 88 entries.
    static std::int32_t EntryIndex(std::uint32_t kind);

    static void Reset(CShaderTextureKindTable* table);
    // False (nothing stored) for a kind beyond the table. A negative unit
    // stores "none".
    static bool SetPrimary(CShaderTextureKindTable* table, std::uint32_t kind, std::int32_t textureUnit,
                           std::int32_t samplerUnit, const void* description);
    static bool SetSecondary(CShaderTextureKindTable* table, std::uint32_t kind, std::int32_t textureUnit,
                             std::int32_t samplerUnit, const void* description);
    // The entry of a kind, or null beyond the table.
    const Entry* Primary(std::uint32_t kind) const;
    const Entry* Secondary(std::uint32_t kind) const;
    Entry* Primary(std::uint32_t kind) {
        const std::int32_t i = EntryIndex(kind);
        return i < 0 ? nullptr : &primary[i];
    }
    Entry* Secondary(std::uint32_t kind) {
        const std::int32_t i = EntryIndex(kind);
        return i < 0 ? nullptr : &secondary[i];
    }

    Entry primary[kEntries];
    Entry secondary[kEntries];
    std::int16_t samplerCount;
    std::uint16_t rebuild;
};

}  // namespace vexa
