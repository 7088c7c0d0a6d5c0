#pragma once
// The collision world's second broad phase: a bounding-volume hierarchy
// over the world's objects, rebuilt from scratch every step by median
// splits (leaf nodes hold up to eight leaves). Objects whose dirty flag is
// clear keep their previous boxes; pairs are collected only where some
// object moved, and only inside the caller's regions when regions are given.
#include <atomic>
#include <cstdint>
#include <vector>

#include "engine/geometry/Shapes.h"

namespace vexa {

class CCollisionObject;
class CCollisionQueryFilter;
class CCriticalSection;
class IJobDispatcher;
struct S_CE_RAY_QUERY;
struct S_CE_RAY_HITS_QUERY;
struct S_CE_SWEEP_QUERY;

struct S_TREE_LEAF {
    CCollisionObject* object;  // null for an object removed since the build
    CAABB box;
    std::uint64_t node;  // the leaf node holding it; all ones before the build
};

struct S_TREE_NODE {
    std::uint64_t parent;  // all ones for the root
    std::uint64_t left;    // both children 0: a leaf node
    std::uint64_t right;
    std::uint64_t first;  // leaf range, inclusive
    std::uint64_t last;
    CAABB box;
    std::uint64_t dirty;  // some object below has its dirty flag set
};

class CCollisionTree {
public:
    static constexpr std::uint64_t kNone = ~0ull;
    static constexpr std::uint64_t kLeafNodeSize = 8;
    static constexpr std::uint32_t kPairJobs = 32;
    static constexpr std::uint32_t kPairBuffer = 1024;

    CCollisionTree(const std::vector<CCollisionObject*>* objects, std::uint64_t growth);
    ~CCollisionTree();
    CCollisionTree(const CCollisionTree&) = delete;
    CCollisionTree& operator=(const CCollisionTree&) = delete;

    bool Reserve(std::uint64_t n);
    void Clear();
    void SetParallel(std::uint8_t on) { parallel_ = on; }
    // Refresh, build, collect pairs; false when the arrays cannot grow.
    // Jobs run only with a dispatcher and the parallel flag set.
    bool Update(IJobDispatcher* dispatcher, const CAABB* regions, std::uint32_t regionCount, std::uint8_t regionFlag);
    // The world moved its last object j into the removed slot i.
    void RemoveObjectSlot(std::uint64_t i, std::uint64_t j);
    void ClearDirtyFlags();
    bool IsBuilt() const { return !nodes_.empty() && nodes_[0].parent != 0; }

    static std::uint64_t NodeCount(std::uint64_t n, std::uint64_t* k = nullptr, std::uint64_t* r = nullptr);
    static std::uint64_t FloorLog2(std::uint64_t n);
    static bool OverlapsRegions(const CAABB* regions, std::uint32_t count, const CAABB& box);

    // Pair words: high 16 bits the smaller world index, low 16 the larger.
    std::uint64_t GetPairCount() const { return pairs_.size(); }
    const std::vector<std::uint32_t>& GetPairs() const { return pairs_; }
    static bool SamePairs(const CCollisionTree& a, const CCollisionTree& b) { return a.pairs_ == b.pairs_; }

    std::uint64_t BuiltLeafCount() const { return built_; }
    const S_TREE_LEAF& Leaf(std::uint64_t i) const { return leaves_[i]; }
    const S_TREE_NODE& Node(std::uint64_t i) const { return nodes_[i]; }
    std::uint64_t LeafOf(std::uint64_t worldIndex) const {
        return worldIndex < indexMap_.size() ? indexMap_[worldIndex] : kNone;
    }

    // Queries over the last build.
    std::uint64_t OverlapQuery(CCollisionObject* query, std::uint64_t capacity, CCollisionObject** out,
                               std::uint64_t mask = 0, std::uint8_t maskMode = 1,
                               CCollisionQueryFilter* filter = nullptr) const;
    CCollisionObject* RayCastClosest(S_CE_RAY_QUERY& query) const;
    void RayCastAll(S_CE_RAY_HITS_QUERY& query) const;
    void SweepSphere(S_CE_SWEEP_QUERY& query) const;
    // The box grown by the radius against the sweep: true with the squared
    // distance to the entry point (0 when the centre is inside).
    static bool SweepReachesBox(const S_CE_SWEEP_QUERY& query, const CAABB& box, float& distanceSq);

private:
    class LeafJob;
    class BuildJob;
    class PairJob;
    struct Pending {
        std::uint64_t node, parent, first, last, depth;
    };

    void RefreshLeaf(std::uint64_t i);
    void RefreshLeaves(IJobDispatcher* dispatcher);
    std::uint64_t PartitionByRegions(std::uint64_t n, const CAABB* regions, std::uint32_t count, std::uint8_t flag);
    std::uint64_t Build(IJobDispatcher* dispatcher, const CAABB* regions, std::uint32_t count, std::uint8_t flag);
    // Fills the node; true when it was split (the children are then
    // pending, or built when `whole` is set).
    bool BuildNode(const Pending& p, bool whole, Pending children[2]);
    void SelectMedian(std::uint64_t a, std::uint64_t b, std::uint64_t c, int axis);
    std::uint64_t PropagateDirty(std::uint64_t node);
    void CollectPairs(IJobDispatcher* dispatcher, const CAABB* regions, std::uint32_t count);
    template <class Sink>
    void CollectLeafPairs(std::uint64_t i, const CAABB* regions, std::uint32_t count, Sink&& sink) const;
    template <class Sink>
    void SearchNode(std::uint64_t n, std::uint64_t i, const CAABB* regions, std::uint32_t count, Sink&& sink) const;
    template <class Sink>
    void PairTest(std::uint64_t i, std::uint64_t j, const CAABB* regions, std::uint32_t count, Sink&& sink) const;
    void AppendPairs(const std::uint32_t* words, std::uint64_t n);

    void OverlapWalk(std::uint64_t node, const CAABB& box, CCollisionObject* query, std::uint64_t capacity,
                     CCollisionObject** out, std::uint64_t& found, std::uint64_t mask, std::uint8_t mode,
                     CCollisionQueryFilter* filter) const;
    void ClosestWalk(std::uint64_t node, S_CE_RAY_QUERY& query, float& best) const;
    void AllWalk(std::uint64_t node, S_CE_RAY_HITS_QUERY& query, float& best) const;
    void SweepWalk(std::uint64_t node, S_CE_SWEEP_QUERY& query) const;

    const std::vector<CCollisionObject*>* objects_;
    std::uint64_t growth_;
    CCriticalSection* lock_ = nullptr;
    std::atomic<std::uint32_t> spin_{0};
    std::uint8_t parallel_ = 0;
    std::uint64_t capacity_ = 0;
    std::vector<std::uint64_t> indexMap_;
    std::vector<S_TREE_LEAF> leaves_;
    std::vector<S_TREE_NODE> nodes_;
    std::vector<std::uint32_t> pairs_;
    std::vector<Vector4> centroids_;
    std::vector<S_TREE_LEAF> previous_;
    std::uint64_t previousCount_ = 0;
    std::uint64_t built_ = 0;
    std::uint64_t m_ = 0;
    std::uint64_t r_ = 0;
    std::uint64_t nodeTotal_ = 0;
};

}  // namespace vexa
