#pragma once
// The glyph cache: characters of a bitmap font copied, with the active
// palette, into free places of a cache texture while the set is locked,
// each remembered as a texture rectangle. A ring of up to six textures lets
// a non-persistent set fill one texture per frame while the previous one is
// drawn (slot 5 holds the texture filled during the last lock).
#include <cstdint>
#include <vector>

#include "engine/core/CResource.h"
#include "engine/graphics/CGlyphFont.h"

namespace vexa {

class CTexture;

struct S_GLYPH_ENTRY {
    float uMin = 0, vMin = 0, uMax = 0, vMax = 0;
    uint16_t greater = 0;
    uint16_t less = 0;
    uint32_t key = 0;  // bits 0-15 character, 16-23 font index, 24-31 palette index
};

class CGlyphSet : public CThreadSafeResource {
public:
    // Null when `capacity` is above 65535. Holds one reference on the font.
    static CGlyphSet* Create(CGlyphFont* font, uint32_t capacity, uint32_t gap, bool persistent);
    void Destroy() override;

    // Ring slot 0 is the texture the next lock fills; slots 1-5 wait their
    // turn. Takes one reference on the texture (null empties the slot).
    void SetTexture(uint32_t slot, CTexture* texture);
    CTexture* Texture(uint32_t slot) const { return slot < 6 ? ring_[slot] : nullptr; }

    bool Lock();
    void Unlock();
    bool IsLocked() const { return mapped_ != nullptr; }
    void ResetCache();
    void SelectFont(uint32_t index);
    void SelectPalette(uint32_t index);
    const GlyphTable& ActiveTable() const { return table_; }
    CGlyphFont* Font() const { return font_; }

    const S_GLYPH_ENTRY* FindGlyph(uint16_t character) const;
    // Only while locked; null when the entries or the texture are full, or
    // the font has no glyph for the character.
    const S_GLYPH_ENTRY* CacheGlyph(uint16_t character);

    uint32_t Used() const { return used_; }
    uint32_t Capacity() const { return capacity_; }

private:
    CGlyphSet(CGlyphFont* font, uint32_t capacity, uint32_t gap, bool persistent);
    ~CGlyphSet() override;
    // The last entry visited and whether the key was found there.
    uint32_t Search(uint16_t character, uint32_t key, bool* found) const;
    void ClearRect(uint32_t x, uint32_t y, uint32_t w, uint32_t h);
    void Rotate();

    CGlyphFont* font_;
    CTexture* ring_[6] = {};
    std::vector<uint16_t> map_;
    std::vector<S_GLYPH_ENTRY> entries_;
    GlyphTable table_;
    const uint32_t* palette_ = nullptr;
    uint32_t key_ = 0;
    uint32_t used_ = 0, capacity_;
    uint32_t gap_;
    uint32_t pitch_ = 0;
    uint32_t penX_ = 0, penY_ = 0, rowBottom_ = 0;
    uint32_t textureWidth_ = 0, textureHeight_ = 0;
    float textureWidthF_ = 0, textureHeightF_ = 0;
    uint8_t* mapped_ = nullptr;
    bool persistent_;
};

}  // namespace vexa
