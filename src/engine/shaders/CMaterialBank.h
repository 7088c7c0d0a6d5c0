#pragma once
// A material bank ("BCLS" "1000"): records of offset, size, scale and
// ambient values with optional names and one texture, carried inside a
// shader program's data. Banks are outside data: every count, offset and
// size is checked against the bytes given, and a bank that does not fit is
// not made.
#include <cstddef>
#include <cstdint>

#include "engine/core/CResource.h"

namespace vexa {

class CGraphicsDevice;
class CTextureContainer;
class IMemoryAllocator;

struct S_MATERIAL_BANK_RECORD {
    std::uint32_t scale[3];  // copied into MBsc x, y, z
    float offset[4];
    float size[4];
    float ambient[4];
    std::uint32_t nameOffset;  // into the name block
};

class CMaterialBank : public CResource {
public:
    static constexpr std::uint32_t kHeaderSize = 32;
    static constexpr std::uint32_t kRecordSize = 96;

    // Reads a bank from `size` bytes (names only when `names`); its texture
    // is made on `device` (none without a device). Null for a bank whose
    // magic, version, count or layout is wrong, whose names lack their
    // terminators, whose texture cannot be read, or when the allocation
    // fails. A null allocator means the engine's default.
    static CMaterialBank* Read(const std::uint8_t* data, std::size_t size, bool names, CGraphicsDevice* device,
                               IMemoryAllocator* allocator);
    void Destroy() override;

    std::uint32_t Count() const { return count_; }
    const S_MATERIAL_BANK_RECORD* Record(std::uint32_t i) const { return i < count_ ? &records_[i] : nullptr; }
    bool HasNames() const { return names_ != nullptr; }
    // Null without names or beyond the records.
    const char* Name(std::uint32_t i) const;
    std::uint32_t NameLength(std::uint32_t i) const;
    const S_MATERIAL_BANK_RECORD* FindRecord(const char* name) const;
    // 0xFFFFFFFF when no record has the name.
    std::uint32_t FindIndex(const char* name) const;
    CTextureContainer* Texture() const { return texture_; }
    // The texture's binding value (0 without one).
    std::uint64_t TextureView() const;

private:
    CMaterialBank() : CResource(1) {}
    ~CMaterialBank() override;

    IMemoryAllocator* allocator_ = nullptr;
    CTextureContainer* texture_ = nullptr;
    std::uint32_t count_ = 0;
    std::uint32_t nameBytes_ = 0;
    const char* names_ = nullptr;
    S_MATERIAL_BANK_RECORD* records_ = nullptr;
};

}  // namespace vexa
