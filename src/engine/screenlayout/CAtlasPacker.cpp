#include "engine/screenlayout/CAtlasPacker.h"

#include <algorithm>

#include "engine/screenlayout/LayoutHeap.h"

namespace vexa::scl {

namespace {
// Lists this short are scanned from the front; longer ones are bisected.
constexpr std::uint32_t kAtlasLinearScanLimit = 20;
// A sorted insertion whose list could not grow.
constexpr std::uint32_t kAtlasNoIndex = 0xFFFFFFFFu;

template <class T>
bool atlasKeyGreater(const T& a, const T& b) {
    return a.y != b.y ? a.y > b.y : a.x > b.x;
}
}  // namespace

template <class T>
std::uint32_t CAtlasPacker::InsertSorted(CPooledList<T>& list, const T& value) {
    const std::uint32_t n = list.GetCount();
    std::uint32_t at = n;
    if (n < kAtlasLinearScanLimit) {
        for (std::uint32_t i = 0; i < n; ++i)
            if (atlasKeyGreater(list.At(i), value)) {
                at = i;
                break;
            }
    } else {
        // The first entry greater than the value.
        std::uint32_t lo = 0, hi = n;
        while (lo < hi) {
            const std::uint32_t mid = lo + (hi - lo) / 2;
            if (atlasKeyGreater(list.At(mid), value))
                hi = mid;
            else
                lo = mid + 1;
        }
        at = lo;
    }
    list.Insert(at, value);
    return list.GetCount() > n ? at : kAtlasNoIndex;
}

bool CAtlasPacker::BeginAtlasFrame(IMemoryAllocator* allocator, std::uint32_t width, std::uint32_t height,
                                   std::uint32_t spacing) {
    CHeap* heap = CHeap::Create(allocator, allocator);  // counted 1: ours
    if (heap_) heap_->Release();
    heap_ = heap;
    spacing_ = spacing;
    width_ = width;
    height_ = height;
    if (!placed_.heap()) placed_.SetHeap(heap_);
    if (!candidates_.heap()) candidates_.SetHeap(heap_);
    if (!spare_.heap()) spare_.SetHeap(heap_);
    if (!rows_.heap()) rows_.SetHeap(heap_);
    placed_.Reserve(10);
    candidates_.Reserve(10);
    spare_.Reserve(2);
    rows_.Reserve(10);
    candidates_.Add(SAtlasPoint{0, 0});
    usedWidth_ = usedHeight_ = 0;
    return true;
}

void CAtlasPacker::ClearAtlas() {
    if (heap_) heap_->Release();
    heap_ = nullptr;
    spacing_ = width_ = height_ = 0;
    usedWidth_ = usedHeight_ = 0;
    placed_.Clear();
    candidates_.Clear();
    spare_.Clear();
    rows_.Clear();
}

bool CAtlasPacker::Overlaps(std::uint32_t x, std::uint32_t y, std::uint32_t w, std::uint32_t h) {
    const std::uint64_t x1 = std::uint64_t(x) + w, y1 = std::uint64_t(y) + h;
    std::uint32_t first = 0;
    for (std::uint32_t r = 0; r < rows_.GetCount(); ++r) {
        const SAtlasRow row = rows_.At(r);
        if (row.y > y1) return false;
        const bool spanMeets = !(std::uint64_t(row.x) + row.w < x || row.x > x1);
        if (spanMeets && std::uint64_t(row.y) + row.h >= y) {
            for (std::uint32_t k = 0; k < row.count; ++k) {
                const SAtlasRect& p = placed_.At(first + k);
                const bool across = !(std::uint64_t(p.x) + p.w < x || p.x > x1);
                const bool down = !(std::uint64_t(p.y) + p.h < y || p.y > y1);
                if (across && down) return true;
            }
        }
        first += row.count;
    }
    return false;
}

bool CAtlasPacker::FindPlacement(std::uint32_t w, std::uint32_t h, std::uint32_t* index) {
    for (std::uint32_t i = 0; i < candidates_.GetCount(); ++i) {
        const SAtlasPoint c = candidates_.At(i);
        if (std::uint64_t(c.x) + w < width_ && std::uint64_t(c.y) + h < height_ &&
            !Overlaps(c.x, c.y, w, h)) {
            *index = i;
            return true;
        }
    }
    const std::uint64_t right = std::uint64_t(usedWidth_) + spacing_;
    if (right + w < width_ && h < height_) {
        *index = InsertSorted(candidates_, SAtlasPoint{std::uint32_t(right), 0});
        return *index != kAtlasNoIndex;
    }
    const std::uint64_t below = std::uint64_t(usedHeight_) + spacing_;
    if (w < width_ && below + h < height_) {
        *index = InsertSorted(candidates_, SAtlasPoint{0, std::uint32_t(below)});
        return *index != kAtlasNoIndex;
    }
    return false;
}

void CAtlasPacker::AddPlaced(const SAtlasRect& r) {
    // An equal key goes after the existing entries, which "first greater"
    // gives.
    InsertSorted(placed_, r);
    for (std::uint32_t i = 0; i < rows_.GetCount(); ++i) {
        SAtlasRow& row = rows_.At(i);
        if (row.y == r.y) {
            row.h = std::max(row.h, r.h);
            const std::uint32_t left = std::min(row.x, r.x);
            row.w = std::uint32_t(
                std::max<std::uint64_t>(std::uint64_t(row.x) + row.w, std::uint64_t(r.x) + r.w) - left);
            row.x = left;
            ++row.count;
            return;
        }
        if (row.y > r.y) {
            rows_.Insert(i, SAtlasRow{r.x, r.y, r.w, r.h, 1});
            return;
        }
    }
    rows_.Add(SAtlasRow{r.x, r.y, r.w, r.h, 1});
}

void CAtlasPacker::UpdateCandidates(const SAtlasRect& r) {
    const std::uint64_t x1 = std::uint64_t(r.x) + r.w, y1 = std::uint64_t(r.y) + r.h;
    for (std::uint32_t i = 0; i < candidates_.GetCount();) {
        const SAtlasPoint c = candidates_.At(i);
        if (c.x >= r.x && c.x <= x1 && c.y >= r.y && c.y <= y1)
            candidates_.RemoveAt(i);
        else
            ++i;
    }
    const SAtlasPoint right{std::uint32_t(x1 + spacing_), r.y};
    const SAtlasPoint below{r.x, std::uint32_t(y1 + spacing_)};
    auto holds = [this](const SAtlasPoint& p) {
        for (std::uint32_t i = 0; i < candidates_.GetCount(); ++i) {
            const SAtlasPoint c = candidates_.At(i);
            if (c.x == p.x && c.y == p.y) return true;
        }
        return false;
    };
    const bool haveRight = holds(right), haveBelow = holds(below);
    if (!haveBelow) InsertSorted(candidates_, below);
    if (!haveRight) InsertSorted(candidates_, right);
}

bool CAtlasPacker::AllocRect(std::uint32_t w, std::uint32_t h) {
    std::uint32_t index = 0;
    if (!FindPlacement(w, h, &index)) return false;
    const SAtlasPoint at = candidates_.At(index);
    const SAtlasRect r{at.x, at.y, w, h};
    AddPlaced(r);
    candidates_.RemoveAt(index);
    UpdateCandidates(r);
    last_ = r;
    usedWidth_ = std::max(usedWidth_, std::uint32_t(std::uint64_t(r.x) + w));
    usedHeight_ = std::max(usedHeight_, std::uint32_t(std::uint64_t(r.y) + h));
    return true;
}

}  // namespace vexa::scl
