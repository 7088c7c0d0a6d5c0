#pragma once
// Places rectangles into the dynamic atlas of a draw-list ring during one
// recorded frame: first fit over sorted candidate corners, then space to the
// right of, then below, everything placed so far. Every frame packs from an
// empty atlas.
#include <cstdint>

#include "engine/screenlayout/CPooledList.h"

namespace vexa {
class IMemoryAllocator;
}

namespace vexa::scl {

struct SAtlasRect {
    std::uint32_t x, y, w, h;
};
struct SAtlasPoint {
    std::uint32_t x, y;
};
struct SAtlasRow {
    std::uint32_t x, y, w, h, count;
};

class CAtlasPacker {
public:
    CAtlasPacker() = default;
    CAtlasPacker(const CAtlasPacker&) = delete;
    CAtlasPacker& operator=(const CAtlasPacker&) = delete;
    ~CAtlasPacker() { ClearAtlas(); }

    // Starts a frame: a heap on `allocator` feeds the four lists.
    bool BeginAtlasFrame(IMemoryAllocator* allocator, std::uint32_t width, std::uint32_t height,
                         std::uint32_t spacing);
    void ClearAtlas();
    // On success lastRect() holds the placed rectangle; a failure leaves the
    // atlas unchanged.
    bool AllocRect(std::uint32_t w, std::uint32_t h);

    const SAtlasRect& lastRect() const { return last_; }
    std::uint32_t usedWidth() const { return usedWidth_; }
    std::uint32_t usedHeight() const { return usedHeight_; }
    std::uint32_t spacing() const { return spacing_; }
    CPooledList<SAtlasRect>& placed() { return placed_; }
    CPooledList<SAtlasPoint>& candidates() { return candidates_; }
    CPooledList<SAtlasRow>& rows() { return rows_; }

private:
    bool FindPlacement(std::uint32_t w, std::uint32_t h, std::uint32_t* index);
    bool Overlaps(std::uint32_t x, std::uint32_t y, std::uint32_t w, std::uint32_t h);
    void AddPlaced(const SAtlasRect& r);
    void UpdateCandidates(const SAtlasRect& r);
    // Sorted insertion by (y, then x); returns the index taken.
    template <class T>
    static std::uint32_t InsertSorted(CPooledList<T>& list, const T& value);

    CHeap* heap_ = nullptr;
    std::uint32_t spacing_ = 0;
    std::uint32_t width_ = 0, height_ = 0;
    SAtlasRect last_{0, 0, 0, 0};
    CPooledList<SAtlasRect> placed_;
    CPooledList<SAtlasPoint> candidates_;
    CPooledList<SAtlasPoint> spare_;
    CPooledList<SAtlasRow> rows_;
    std::uint32_t usedWidth_ = 0, usedHeight_ = 0;
};

}  // namespace vexa::scl
