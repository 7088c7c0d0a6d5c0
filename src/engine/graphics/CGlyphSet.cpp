#include "engine/graphics/CGlyphSet.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "engine/graphics/CTexture.h"

namespace vexa {

CGlyphSet* CGlyphSet::Create(CGlyphFont* font, uint32_t capacity, uint32_t gap, bool persistent) {
    if (!font || capacity > 65535) return nullptr;
    return new (std::nothrow) CGlyphSet(font, capacity, gap, persistent);
}

CGlyphSet::CGlyphSet(CGlyphFont* font, uint32_t capacity, uint32_t gap, bool persistent)
    : font_(font), map_(65536, 0), entries_(size_t(capacity) + 1), capacity_(capacity), gap_(gap),
      persistent_(persistent) {
    font_->AddRef();
    SelectFont(0);
    SelectPalette(0);
    ResetCache();
}

CGlyphSet::~CGlyphSet() {
    if (mapped_) {
        ring_[0]->Unlock(0);
        mapped_ = nullptr;
    }
    for (CTexture*& t : ring_)
        if (t) {
            t->Release();
            t = nullptr;
        }
    font_->Release();
}

void CGlyphSet::Destroy() {
    this->~CGlyphSet();
    ::operator delete(this);
}

void CGlyphSet::SetTexture(uint32_t slot, CTexture* texture) {
    if (slot >= 6 || (slot == 0 && mapped_)) return;
    if (texture) texture->AddRef();
    if (ring_[slot]) ring_[slot]->Release();
    ring_[slot] = texture;
}

void CGlyphSet::SelectFont(uint32_t index) {
    key_ = (key_ & 0xFF00FFFFu) | (index & 0xFF) << 16;
    table_ = font_->Table(index & 0xFF);
}

void CGlyphSet::SelectPalette(uint32_t index) {
    key_ = (key_ & 0x00FFFFFFu) | (index & 0xFF) << 24;
    palette_ = font_->Palette(index & 0xFF);
}

void CGlyphSet::ResetCache() {
    used_ = 0;
    rowBottom_ = 0;
    penX_ = penY_ = gap_;
}

bool CGlyphSet::Lock() {
    if (mapped_ || !ring_[0]) return false;
    if (!persistent_) ResetCache();
    void* data = nullptr;
    const uint32_t pitch = ring_[0]->Lock(&data, 0, kLockWriteDiscard);
    if (!data) return false;
    pitch_ = pitch;
    textureWidth_ = ring_[0]->GetWidth();
    textureHeight_ = ring_[0]->GetHeight();
    textureWidthF_ = float(textureWidth_);
    textureHeightF_ = float(textureHeight_);
    mapped_ = static_cast<uint8_t*>(data);
    return true;
}

void CGlyphSet::Unlock() {
    if (!mapped_) return;
    ring_[0]->Unlock(0);
    mapped_ = nullptr;
    if (!persistent_) Rotate();
}

void CGlyphSet::Rotate() {
    CTexture* filled = ring_[0];
    for (uint32_t k = 1; k <= 5; ++k) {
        if (!ring_[k]) {
            ring_[k - 1] = ring_[5];
            break;
        }
        ring_[k - 1] = ring_[k];
    }
    ring_[5] = filled;
}

uint32_t CGlyphSet::Search(uint16_t character, uint32_t key, bool* found) const {
    *found = false;
    uint32_t last = 0;
    uint32_t i = map_[character];
    while (i != 0 && i <= used_ && (entries_[i].key & 0xFFFF) == character) {
        last = i;
        if (entries_[i].key == key) {
            *found = true;
            return i;
        }
        i = key < entries_[i].key ? entries_[i].less : entries_[i].greater;
    }
    return last;
}

const S_GLYPH_ENTRY* CGlyphSet::FindGlyph(uint16_t character) const {
    bool found = false;
    const uint32_t i = Search(character, (key_ & 0xFFFF0000u) | character, &found);
    return found ? &entries_[i] : nullptr;
}

void CGlyphSet::ClearRect(uint32_t x, uint32_t y, uint32_t w, uint32_t h) {
    for (uint32_t row = 0; row < h; ++row) std::memset(mapped_ + size_t(y + row) * pitch_ + size_t(x) * 4, 0, size_t(w) * 4);
}

const S_GLYPH_ENTRY* CGlyphSet::CacheGlyph(uint16_t character) {
    const uint32_t key = (key_ & 0xFFFF0000u) | character;
    bool found = false;
    const uint32_t upper = Search(character, key, &found);
    if (found) return &entries_[upper];
    if (!mapped_ || used_ >= capacity_) return nullptr;
    S_GLYPH_RECORD g;
    if (!table_.Glyph(character, &g)) return nullptr;  // the map points past the records

    // Shelf packing.
    uint32_t x = penX_;
    uint32_t right = x + g.width;
    uint32_t y = penY_;
    uint32_t rowBottom = rowBottom_;
    if (right > textureWidth_) {
        x = gap_;
        y = rowBottom;
        right = x + g.width;
    }
    const uint32_t bottom = y + g.height;
    // A glyph that cannot fit the texture at all (wider than a shelf, or
    // below its end) is refused before anything moves.
    if (right > textureWidth_ || bottom > textureHeight_) return nullptr;
    penY_ = y;
    penX_ = right + gap_;
    if (rowBottom < bottom) rowBottom = bottom + gap_;
    rowBottom_ = rowBottom;

    const uint32_t n = ++used_;
    S_GLYPH_ENTRY& e = entries_[n];
    e.uMin = float(x) / textureWidthF_;
    e.vMin = float(y) / textureHeightF_;
    e.uMax = float(right) / textureWidthF_;
    e.vMax = float(bottom) / textureHeightF_;
    e.greater = e.less = 0;
    e.key = key;
    if (upper) {
        if (key > entries_[upper].key)
            entries_[upper].greater = uint16_t(n);
        else
            entries_[upper].less = uint16_t(n);
    } else {
        map_[character] = uint16_t(n);
    }

    uint8_t* origin = mapped_ + size_t(y) * pitch_ + size_t(x) * 4;
    if (!font_->DecodeBitmap(g, palette_, origin, pitch_)) ClearRect(x, y, g.width, g.height);
    // The surroundings become transparent black.
    const uint32_t s = std::min(gap_, textureWidth_ - x - g.width);
    const uint32_t t = std::min(gap_, textureHeight_ - y - g.height);
    const uint32_t left = std::min(s, x);
    ClearRect(x - left, y, left, g.height);
    ClearRect(right, y, s, g.height);
    const uint32_t above = std::min(t, y);
    ClearRect(x, y - above, g.width + s, above);
    ClearRect(x, bottom, g.width + s, t);
    return &e;
}

}  // namespace vexa
