#include "engine/collision/CCollisionGrid.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

#include "engine/collision/CCollisionObject.h"
#include "engine/core/CJob.h"

namespace vexa {

namespace {

constexpr float kEmpty = FLT_MAX;

float Get(const Vector4& v, int axis) { return axis == 0 ? v.x : (axis == 1 ? v.y : v.z); }

std::size_t Words(std::uint64_t bits) { return static_cast<std::size_t>((bits + 31) / 32); }

std::uint8_t CellCode(float min, float max, float lo, float hi) {
    const bool startsInside = min >= lo;
    const bool endsInside = max <= hi;
    if (startsInside) return endsInside ? 0 : 1;
    return endsInside ? 9 : 10;
}

bool BoxesOverlapClosed(const S_CE_PROXY& p, const CAABB& r) {
    return p.min[0] <= r.max.x && r.min.x <= p.max[0] && p.min[1] <= r.max.y && r.min.y <= p.max[1] &&
           p.min[2] <= r.max.z && r.min.z <= p.max[2];
}

// The split of [lo, hi] around the mean: `fractions` of the deviation on each
// side, or even parts of each half when the deviation does not fit.
void SplitAxis(float (*out)[2], int count, float lo, float hi, float mean, float sigma) {
    if (!(lo < mean && mean < hi)) {
        for (int i = 0; i < count; ++i) {
            out[i][0] = FLT_MAX;
            out[i][1] = -FLT_MAX;
        }
        return;
    }
    const float d = mean - lo;
    const float u = hi - mean;
    std::vector<float> cuts;
    if (count == 8) {
        if (d > 1.15f * sigma)
            cuts = {d - 1.15f * sigma, d - 0.67f * sigma, d - 0.32f * sigma};
        else
            cuts = {0.25f * d, 0.5f * d, 0.75f * d};
        cuts.push_back(d);
        if (u > 1.15f * sigma) {
            cuts.push_back(d + 0.32f * sigma);
            cuts.push_back(d + 0.67f * sigma);
            cuts.push_back(d + 1.15f * sigma);
        } else {
            cuts.push_back(d + 0.25f * u);
            cuts.push_back(d + 0.5f * u);
            cuts.push_back(d + 0.75f * u);
        }
    } else {
        cuts.push_back(d > 0.67f * sigma ? d - 0.67f * sigma : 0.5f * d);
        cuts.push_back(d);
        cuts.push_back(u > 0.67f * sigma ? d + 0.67f * sigma : d + 0.5f * u);
    }
    float start = lo;
    for (int i = 0; i < count; ++i) {
        const float end = i + 1 < count ? (i + 1 == count / 2 ? mean : lo + cuts[i]) : hi;
        out[i][0] = start;
        out[i][1] = end;
        start = end;
    }
}

}  // namespace

void SetEmptyBounds(CAABB& box) {
    box.max = {-FLT_MAX, -FLT_MAX, -FLT_MAX, 0.0f};
    box.min = {FLT_MAX, FLT_MAX, FLT_MAX, 0.0f};
}

void GrowBounds(CAABB& box, const CAABB& by) {
    box.max = {std::max(box.max.x, by.max.x), std::max(box.max.y, by.max.y), std::max(box.max.z, by.max.z), 0.0f};
    box.min = {std::min(box.min.x, by.min.x), std::min(box.min.y, by.min.y), std::min(box.min.z, by.min.z), 0.0f};
}

CCollisionGrid::CCollisionGrid(const std::vector<CCollisionObject*>* objects, std::uint64_t primarySlabs,
                               std::uint64_t secondarySlabs)
    : objects_(objects) {
    primarySlabCount_ = std::clamp<std::uint64_t>(primarySlabs, 1, 64);
    secondarySlabCount_ = std::min(std::clamp<std::uint64_t>(secondarySlabs, 1, 64), primarySlabCount_);
    primarySlabs_.resize(primarySlabCount_);
    secondarySlabs_.resize(secondarySlabCount_);
    SetEmptyBounds(bounds_);
    SetEmptyBounds(movedRegion_);
    SetEmptyBounds(changed_);
}

bool CCollisionGrid::Reserve(std::uint64_t capacity) {
    moved_.reserve(capacity);
    proxies_.reserve(capacity);
    return true;
}

void CCollisionGrid::MarkDirty(CCollisionObject* object) {
    SpinWordGuard guard(movedLock_);
    moved_.push_back(object);
}

void CCollisionGrid::AddDirty(CCollisionObject* object) {
    SpinWordGuard guard(movedLock_);
    if (!freeSlots_.empty()) {
        moved_[freeSlots_.back()] = object;
        freeSlots_.pop_back();
    } else {
        moved_.push_back(object);
    }
}

std::uint64_t CCollisionGrid::MovedCount() const {
    std::uint64_t n = 0;
    for (const CCollisionObject* o : moved_) n += o != nullptr;
    return n;
}

void CCollisionGrid::RemoveObject(std::uint64_t index, std::uint64_t last) {
    CCollisionObject* object = (*objects_)[index];
    if (index < proxies_.size() && last < proxies_.size()) std::swap(proxies_[index], proxies_[last]);
    if (object->IsDirty()) {
        SpinWordGuard guard(movedLock_);
        for (std::size_t i = 0; i < moved_.size(); ++i) {
            if (moved_[i] == object) {
                moved_[i] = nullptr;
                freeSlots_.push_back(i);
                break;
            }
        }
    }
    CAABB box;
    object->GetWorldAABB(box);
    GrowBounds(changed_, box);
    auto swapBits = [&](std::vector<std::uint32_t>& bits) {
        if (index >= bitCount_ || last >= bitCount_ || bits.size() < Words(bitCount_)) return;
        const std::uint32_t a = (bits[index / 32] >> (index % 32)) & 1u;
        const std::uint32_t b = (bits[last / 32] >> (last % 32)) & 1u;
        if (a == b) return;
        bits[index / 32] ^= 1u << (index % 32);
        bits[last / 32] ^= 1u << (last % 32);
    };
    for (auto& slab : primarySlabs_) swapBits(slab);
    for (auto& slab : secondarySlabs_) swapBits(slab);
}

void CCollisionGrid::RemoveAll() {
    moved_.clear();
    freeSlots_.clear();
    changed_.max = {FLT_MAX, FLT_MAX, FLT_MAX, 0.0f};
    changed_.min = {-FLT_MAX, -FLT_MAX, -FLT_MAX, 0.0f};
}

void CCollisionGrid::ClearDirty(std::uint8_t flag) {
    if (!flag) return;
    for (CCollisionObject* object : moved_) {
        if (!object) continue;
        const std::uint64_t i = object->GetWorldIndex();
        if (i < proxies_.size()) proxies_[i].moved = 0;
        object->SetDirty(0);
    }
    moved_.clear();
    freeSlots_.clear();
    SetEmptyBounds(changed_);
}

bool CCollisionGrid::ComputeProxyBox(S_CE_PROXY& out, const CCollisionObject* object) {
    if (!object) {
        out.moved = 0;
        return false;
    }
    CAABB box;
    object->GetWorldAABB(box);
    const float v[6] = {box.max.x, box.max.y, box.max.z, box.min.x, box.min.y, box.min.z};
    for (float f : v) {
        if (!std::isfinite(f) || f == FLT_MAX) {
            for (int i = 0; i < 3; ++i) out.max[i] = out.min[i] = FLT_MAX;
            return false;
        }
    }
    for (int i = 0; i < 3; ++i) {
        out.max[i] = v[i];
        out.min[i] = v[3 + i];
    }
    out.moved = 1;
    return true;
}

void CCollisionGrid::BuildSlabBits(std::vector<std::vector<std::uint32_t>>& slabs, float origin, float width,
                                   int axis) {
    for (std::size_t k = 0; k < slabs.size(); ++k) {
        std::vector<std::uint32_t>& bits = slabs[k];
        bits.assign(Words(bitCount_), 0u);
        const float lo = origin + static_cast<float>(k) * width;
        const float hi = lo + width;
        for (std::uint64_t i = 0; i < bitCount_ && i < proxies_.size(); ++i) {
            const S_CE_PROXY& p = proxies_[i];
            if (lo < p.max[axis] && p.min[axis] < hi) bits[i / 32] |= 1u << (i % 32);
        }
    }
}

CCollisionGrid::CandidateBits CCollisionGrid::QueryBits(void* scratch) const {
    const std::size_t words = Words(std::min<std::uint64_t>(bitCount_, objects_->size()));
    if (scratch) {
        auto* bits = static_cast<std::uint32_t*>(scratch);
        const std::size_t stride = (words * 4 + 15) / 16 * 4;  // each bitset rounded up to 16 bytes
        return CandidateBits{bits, bits + stride, words};
    }
    for (auto& set : candidates_)
        if (set.size() < words) set.resize(words);
    return CandidateBits{candidates_[0].data(), candidates_[1].data(), words};
}

void CCollisionGrid::GatherCandidates(const CandidateBits& out, const float range[4]) const {
    const std::size_t words = out.words;
    std::uint32_t* bits = out.bits;
    std::uint32_t* secondary = out.work;
    std::fill(bits, bits + words, 0u);
    std::fill(secondary, secondary + words, 0u);
    for (std::size_t k = 0; k < primarySlabs_.size(); ++k) {
        const float start = primaryRange_[0] + static_cast<float>(k) * primaryWidth_;
        if (range[1] > start && range[0] < start + primaryWidth_ && primarySlabs_[k].size() >= words)
            for (std::size_t w = 0; w < words; ++w) bits[w] |= primarySlabs_[k][w];
    }
    for (std::size_t k = 0; k < secondarySlabs_.size(); ++k) {
        const float start = secondaryRange_[0] + static_cast<float>(k) * secondaryWidth_;
        if (range[3] > start && range[2] < start + secondaryWidth_ && secondarySlabs_[k].size() >= words)
            for (std::size_t w = 0; w < words; ++w) secondary[w] |= secondarySlabs_[k][w];
    }
    for (std::size_t w = 0; w < words; ++w) bits[w] &= secondary[w];
    const std::uint64_t live = std::min<std::uint64_t>(bitCount_, objects_->size());
    for (std::uint64_t i = live; i < words * 32ull; ++i) bits[i / 32] &= ~(1u << (i % 32));
}

void CCollisionGrid::GatherCandidates(std::vector<std::uint32_t>& out, const float range[4]) const {
    const std::size_t words = Words(std::min<std::uint64_t>(bitCount_, objects_->size()));
    out.assign(words, 0u);
    std::vector<std::uint32_t> secondary(words, 0u);
    GatherCandidates(CandidateBits{out.data(), secondary.data(), words}, range);
}

std::uint64_t CCollisionGrid::CountPairs() const {
    std::uint64_t n = 0;
    for (const auto& list : cellPairs_) n += list.size();
    return n;
}

// A run of the moved list: its proxies and their partial box.
class CCollisionGrid::BoxJob : public CJob {
public:
    BoxJob(CCollisionGrid* grid, std::uint64_t first, std::uint64_t count, std::uint64_t n, CAABB* box)
        : grid_(grid), first_(first), count_(count), n_(n), box_(box) {}
    void Run() override { grid_->RefreshMoved(first_, count_, n_, *box_); }

private:
    CCollisionGrid* grid_;
    std::uint64_t first_, count_, n_;
    CAABB* box_;
};

// One cell's sweep with its own scratch lists.
class CCollisionGrid::CellJob : public CJob {
public:
    CellJob(CCollisionGrid* grid, int cell, const CAABB* regions, std::uint32_t count)
        : grid_(grid), cell_(cell), regions_(regions), count_(count) {}
    void Run() override {
        std::vector<Entry> resting;
        std::vector<Entry> moving;
        grid_->CollectCellPairs(cell_, grid_->secondaryCells_[cell_ % 4], regions_, count_, resting, moving);
    }

private:
    CCollisionGrid* grid_;
    int cell_;
    const CAABB* regions_;
    std::uint32_t count_;
};

bool CCollisionGrid::Update(const CAABB* regions, std::uint32_t regionCount, IJobDispatcher* dispatcher) {
    for (auto& list : cellPairs_) list.clear();
    const std::uint64_t n = objects_->size();
    const std::size_t old = proxies_.size();
    proxies_.resize(n);
    for (std::size_t i = old; i < n; ++i) proxies_[i] = S_CE_PROXY{{kEmpty, kEmpty, kEmpty}, {kEmpty, kEmpty, kEmpty}, 0};
    bitCount_ = n;
    // Queries without storage of their own use these; sized here so they do
    // not allocate.
    for (auto& set : candidates_) set.resize(Words(n));
    if (n == 0) return true;
    boundsChanged_ = false;

    // Refresh the moved proxies; their union is the moved region. Jobs
    // write disjoint proxies and one partial box each.
    CAABB moved;
    SetEmptyBounds(moved);
    double sum[3] = {0, 0, 0};
    double sumSq[3] = {0, 0, 0};
    std::uint64_t k = 0;
    const std::uint64_t movedCount = moved_.size();
    if (parallel_ && dispatcher && movedCount) {
        const auto jobs = static_cast<std::uint32_t>(std::min<std::uint64_t>(movedCount, 12));
        std::vector<CAABB> partial(jobs);
        std::vector<BoxJob> records;
        records.reserve(jobs);
        dispatcher->Begin(jobs);
        const std::uint64_t base = movedCount / jobs, extra = movedCount % jobs;
        std::uint64_t first = 0;
        for (std::uint32_t j = 0; j < jobs; ++j) {
            const std::uint64_t count = base + (j < extra ? 1 : 0);
            records.emplace_back(this, first, count, n, &partial[j]);
            dispatcher->Submit(&records.back());
            first += count;
        }
        dispatcher->Wait();
        for (const CAABB& box : partial) GrowBounds(moved, box);
    } else {
        RefreshMoved(0, movedCount, n, moved);
    }
    for (CCollisionObject* object : moved_) {
        if (!object || object->GetWorldIndex() >= n) continue;
        const S_CE_PROXY& p = proxies_[object->GetWorldIndex()];
        for (int a = 0; a < 3; ++a) {
            const double c = (static_cast<double>(p.max[a]) + p.min[a]) * 0.5;
            sum[a] += c;
            sumSq[a] += c * c;
        }
        ++k;
    }

    // Keep the bounds unless the moved region or a removed object reaches them.
    auto keeps = [&](int a) {
        return Get(bounds_.max, a) >= Get(moved.max, a) && Get(bounds_.min, a) <= Get(moved.min, a) &&
               Get(bounds_.max, a) > Get(changed_.max, a) && Get(bounds_.min, a) < Get(changed_.min, a);
    };
    if (!(keeps(0) && keeps(1) && keeps(2))) {
        SetEmptyBounds(bounds_);
        for (const S_CE_PROXY& p : proxies_) {
            if (p.min[0] == kEmpty) continue;  // bounds that are not finite sit nowhere
            GrowBounds(bounds_, CAABB{{p.max[0], p.max[1], p.max[2], 0.0f}, {p.min[0], p.min[1], p.min[2], 0.0f}});
        }
        boundsChanged_ = true;
    }

    const float ex = bounds_.max.x - bounds_.min.x;
    const float ez = bounds_.max.z - bounds_.min.z;
    primaryAxis_ = ex >= ez ? 0 : 2;
    secondaryAxis_ = 2 - primaryAxis_;
    primaryRange_[0] = Get(bounds_.min, primaryAxis_);
    primaryRange_[1] = Get(bounds_.max, primaryAxis_);
    secondaryRange_[0] = Get(bounds_.min, secondaryAxis_);
    secondaryRange_[1] = Get(bounds_.max, secondaryAxis_);
    primaryWidth_ = (primaryRange_[1] - primaryRange_[0]) / static_cast<float>(primarySlabCount_);
    secondaryWidth_ = (secondaryRange_[1] - secondaryRange_[0]) / static_cast<float>(secondarySlabCount_);

    float mean[3] = {0, 0, 0};
    float sigma[3] = {0, 0, 0};
    if (k > 0) {
        for (int a = 0; a < 3; ++a) {
            mean[a] = static_cast<float>(sum[a] / static_cast<double>(k));
            const float var = static_cast<float>(sumSq[a] / static_cast<double>(k)) - mean[a] * mean[a];
            sigma[a] = var > 0.0f ? std::sqrt(var) : 0.0f;
        }
    }
    movedRegion_ = moved;
    cellP_ = (moved.max.x - moved.min.x) >= (moved.max.z - moved.min.z) ? 0 : 2;
    cellQ_ = 2 - cellP_;
    SplitAxis(primaryCells_, kPrimaryCells, Get(moved.min, cellP_), Get(moved.max, cellP_), mean[cellP_],
              sigma[cellP_]);
    SplitAxis(secondaryCells_, kSecondaryCells, Get(moved.min, cellQ_), Get(moved.max, cellQ_), mean[cellQ_],
              sigma[cellQ_]);

    // The slab bitsets follow every proxy (a full rebuild gives what the
    // incremental form keeps).
    BuildSlabBits(primarySlabs_, primaryRange_[0], primaryWidth_, primaryAxis_);
    BuildSlabBits(secondarySlabs_, secondaryRange_[0], secondaryWidth_, secondaryAxis_);

    // Candidates of the whole cell region go into the primary groups.
    for (auto& group : groups_) group.clear();
    float range[4];
    const float cellLo[2] = {primaryCells_[0][0], secondaryCells_[0][0]};
    const float cellHi[2] = {primaryCells_[kPrimaryCells - 1][1], secondaryCells_[kSecondaryCells - 1][1]};
    // The gather works on the slab axes; the cell axes may be the other way round.
    const bool sameAxes = cellP_ == primaryAxis_;
    range[0] = sameAxes ? cellLo[0] : cellLo[1];
    range[1] = sameAxes ? cellHi[0] : cellHi[1];
    range[2] = sameAxes ? cellLo[1] : cellLo[0];
    range[3] = sameAxes ? cellHi[1] : cellHi[0];
    std::vector<std::uint32_t> candidates;
    GatherCandidates(candidates, range);
    for (std::uint64_t i = 0; i < n; ++i) {
        if (!(candidates[i / 32] >> (i % 32) & 1u)) continue;
        const S_CE_PROXY& p = proxies_[i];
        const float min = p.min[cellP_];
        const float max = p.max[cellP_];
        for (int c = 0; c < kPrimaryCells && primaryCells_[c][0] < max; ++c) {
            if (!(primaryCells_[c][1] > min)) continue;
            groups_[c].push_back(Entry{p, min, CellCode(min, max, primaryCells_[c][0], primaryCells_[c][1]), 0,
                                       static_cast<std::uint16_t>(i)});
        }
    }
    if (parallel_ && dispatcher) {
        std::vector<CellJob> records;
        records.reserve(kCells);
        dispatcher->Begin(kCells);
        for (int c = 0; c < kCells; ++c) {
            records.emplace_back(this, c, regions, regionCount);
            dispatcher->Submit(&records.back());
        }
        dispatcher->Wait();
        return true;
    }
    if (parallel_) {
#if defined(_OPENMP)
#pragma omp parallel for schedule(static)
#endif
        for (int c = 0; c < kCells; ++c) {
            std::vector<Entry> resting;
            std::vector<Entry> moving;
            CollectCellPairs(c, secondaryCells_[c % 4], regions, regionCount, resting, moving);
        }
        return true;
    }
    std::vector<Entry> resting;
    std::vector<Entry> moving;
    for (int c = 0; c < kCells; ++c) CollectCellPairs(c, secondaryCells_[c % 4], regions, regionCount, resting, moving);
    return true;
}

void CCollisionGrid::RefreshMoved(std::uint64_t first, std::uint64_t count, std::uint64_t n, CAABB& box) {
    SetEmptyBounds(box);
    for (std::uint64_t m = first; m < first + count; ++m) {
        CCollisionObject* object = moved_[m];
        if (!object || object->GetWorldIndex() >= n) continue;
        S_CE_PROXY& p = proxies_[object->GetWorldIndex()];
        if (!ComputeProxyBox(p, object)) continue;
        GrowBounds(box, CAABB{{p.max[0], p.max[1], p.max[2], 0.0f}, {p.min[0], p.min[1], p.min[2], 0.0f}});
    }
}

void CCollisionGrid::CollectCellPairs(int cell, const float secondary[2], const CAABB* regions,
                                      std::uint32_t regionCount, std::vector<Entry>& resting,
                                      std::vector<Entry>& moving) {
    const int q = cellQ_;
    const float lo = secondary[0];
    const float hi = secondary[1];
    if (regions && regionCount) {
        bool any = false;
        for (std::uint32_t r = 0; r < regionCount && !any; ++r)
            any = lo <= Get(regions[r].max, q) && Get(regions[r].min, q) <= hi;
        if (!any) return;
    }
    resting.clear();
    moving.clear();
    for (const Entry& e : groups_[cell / 4]) {
        if (!(lo < e.box.max[q] && e.box.min[q] < hi)) continue;
        if (regions && regionCount) {
            bool any = false;
            for (std::uint32_t r = 0; r < regionCount && !any; ++r) any = BoxesOverlapClosed(e.box, regions[r]);
            if (!any) continue;
        }
        Entry copy = e;
        copy.secondaryCode = CellCode(e.box.min[q], e.box.max[q], lo, hi);
        (copy.box.moved ? moving : resting).push_back(copy);
    }
    auto byKey = [](const Entry& a, const Entry& b) { return a.key < b.key; };
    std::sort(moving.begin(), moving.end(), byKey);
    std::sort(resting.begin(), resting.end(), byKey);
    std::vector<std::uint32_t>& pairs = cellPairs_[cell];
    const int p = cellP_;
    auto consider = [&](const Entry& a, const Entry& b) {
        if (a.primaryCode + b.primaryCode >= 18 || a.secondaryCode + b.secondaryCode >= 18) return;
        const CCollisionObject& oa = *(*objects_)[a.index];
        const CCollisionObject& ob = *(*objects_)[b.index];
        if (!CCollisionObject::FiltersPass(oa, ob)) return;
        for (int axis : {p, q, 1})
            if (!(a.box.min[axis] < b.box.max[axis] && b.box.min[axis] < a.box.max[axis])) return;
        if (pairs.size() >= kMaxCellPairs) return;
        const std::uint32_t small = std::min(a.index, b.index);
        const std::uint32_t large = std::max(a.index, b.index);
        pairs.push_back(small << 16 | large);
    };
    for (std::size_t i = 0; i < moving.size(); ++i) {
        const Entry& a = moving[i];
        for (std::size_t j = i + 1; j < moving.size() && moving[j].key < a.box.max[p]; ++j) consider(a, moving[j]);
        for (std::size_t j = 0; j < resting.size() && resting[j].key < a.box.max[p]; ++j) consider(a, resting[j]);
    }
}

}  // namespace vexa
