#pragma once
// The collision world's grid broad phase: one proxy box per object, slab
// bitsets along the two horizontal axes for queries, and a per-step split of
// the moved region into 8 x 4 cells with a sort-and-sweep in each cell. A
// pair is reported in exactly one cell (the one where the later of the two
// boxes starts on both axes) and only when at least one of the two objects
// moved since the previous update.
#include <atomic>
#include <cstdint>
#include <vector>

#include "engine/collision/SpinWord.h"
#include "engine/geometry/Shapes.h"

namespace vexa {

class CCollisionObject;
class IJobDispatcher;

struct S_CE_PROXY {
    float max[3];
    float min[3];
    std::uint8_t moved;
};

class CCollisionGrid {
public:
    static constexpr int kCells = 32;
    static constexpr int kPrimaryCells = 8;
    static constexpr int kSecondaryCells = 4;
    static constexpr std::uint64_t kMaxCellPairs = 4096;
    static constexpr std::uint64_t kPairGrowth = 128;

    CCollisionGrid(const std::vector<CCollisionObject*>* objects, std::uint64_t primarySlabs,
                   std::uint64_t secondarySlabs);

    // Room for `capacity` objects in the moved list; false leaves it as it was.
    bool Reserve(std::uint64_t capacity);

    // Any thread: appends the object to the moved list (once per update,
    // guarded by the object's dirty flag).
    void MarkDirty(CCollisionObject* object);
    // The world's add: reuses a hole of the moved list when there is one.
    void AddDirty(CCollisionObject* object);
    // The world's remove of object index `index` (last = the index of the
    // object that takes its place).
    void RemoveObject(std::uint64_t index, std::uint64_t last);
    // Everything removed: the next update rebuilds from scratch.
    void RemoveAll();
    // Clears the moved bytes and the objects' dirty flags, then empties the
    // moved list.
    void ClearDirty(std::uint8_t flag);

    // The per-step rebuild; false when a scratch allocation fails. With the
    // parallel flag set the moved boxes are refreshed and the 32 cells swept
    // as jobs on the dispatcher when one is given, else as OpenMP loops.
    bool Update(const CAABB* regions, std::uint32_t regionCount, IJobDispatcher* dispatcher = nullptr);
    void SetParallel(std::uint8_t on) { parallel_ = on; }

    // Proxy of an object: false (all FLT_MAX) for bounds that are not finite.
    static bool ComputeProxyBox(S_CE_PROXY& out, const CCollisionObject* object);

    // The two candidate bitsets of one query: in the caller's scratch
    // storage (queries may then run at the same time), else the grid's own
    // pair (then no two queries may overlap). A bitset covers the objects
    // both present and known at the last update, so storage sized for the
    // world's present count always suffices.
    struct CandidateBits {
        std::uint32_t* bits;
        std::uint32_t* work;
        std::size_t words;
    };
    CandidateBits QueryBits(void* scratch) const;
    // Candidates of a range (primary min, max, secondary min, max), one bit
    // per object index.
    void GatherCandidates(const CandidateBits& out, const float range[4]) const;
    void GatherCandidates(std::vector<std::uint32_t>& out, const float range[4]) const;

    const std::vector<std::uint32_t>& CellPairs(int cell) const { return cellPairs_[cell]; }
    std::uint64_t CountPairs() const;
    const std::vector<S_CE_PROXY>& Proxies() const { return proxies_; }
    const CAABB& Bounds() const { return bounds_; }
    const CAABB& MovedRegion() const { return movedRegion_; }
    int PrimaryAxis() const { return primaryAxis_; }
    int SecondaryAxis() const { return secondaryAxis_; }
    float PrimarySlabWidth() const { return primaryWidth_; }
    bool BoundsChanged() const { return boundsChanged_; }
    std::uint64_t MovedCount() const;

private:
    struct Entry {
        S_CE_PROXY box;
        float key;
        std::uint8_t primaryCode;
        std::uint8_t secondaryCode;
        std::uint16_t index;
    };

    class BoxJob;
    class CellJob;
    void RefreshMoved(std::uint64_t first, std::uint64_t count, std::uint64_t n, CAABB& box);
    void BuildSlabBits(std::vector<std::vector<std::uint32_t>>& slabs, float origin, float width, int axis);
    void CollectCellPairs(int cell, const float secondary[2], const CAABB* regions, std::uint32_t regionCount,
                          std::vector<Entry>& resting, std::vector<Entry>& moving);

    const std::vector<CCollisionObject*>* objects_;
    std::vector<S_CE_PROXY> proxies_;
    std::vector<std::vector<std::uint32_t>> primarySlabs_;
    std::vector<std::vector<std::uint32_t>> secondarySlabs_;
    std::vector<Entry> groups_[kPrimaryCells];
    std::vector<std::uint32_t> cellPairs_[kCells];
    mutable std::vector<std::uint32_t> candidates_[2];
    // Appends from any thread take the spin word.
    std::vector<CCollisionObject*> moved_;
    std::atomic<std::uint32_t> movedLock_{0};
    std::vector<std::uint64_t> freeSlots_;
    CAABB bounds_;
    CAABB movedRegion_;
    CAABB changed_;
    float primaryRange_[2] = {0, 0};
    float secondaryRange_[2] = {0, 0};
    float primaryWidth_ = 0.0f;
    float secondaryWidth_ = 0.0f;
    int primaryAxis_ = 0;
    int secondaryAxis_ = 2;
    int cellP_ = 0;
    int cellQ_ = 2;
    std::uint64_t primarySlabCount_;
    std::uint64_t secondarySlabCount_;
    std::uint64_t bitCount_ = 0;
    bool boundsChanged_ = false;
    std::uint8_t parallel_ = 0;
    float primaryCells_[kPrimaryCells][2] = {};
    float secondaryCells_[kSecondaryCells][2] = {};
};

// Empty bounds: maximum -FLT_MAX, minimum +FLT_MAX.
void SetEmptyBounds(CAABB& box);
void GrowBounds(CAABB& box, const CAABB& by);

}  // namespace vexa
