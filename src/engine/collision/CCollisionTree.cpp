#include "engine/collision/CCollisionTree.h"

#include <algorithm>
#include <cfloat>
#include <new>
#include <utility>

#include "engine/collision/CCollisionObject.h"
#include "engine/collision/CCollisionWorld.h"
#include "engine/collision/SpinWord.h"
#include "engine/core/CCriticalSection.h"
#include "engine/core/CJob.h"
#include "engine/core/CSystem.h"

namespace vexa {

namespace {

bool TreeBoxesTouch(const CAABB& a, const CAABB& b) {
    return a.min.x <= b.max.x && b.min.x <= a.max.x && a.min.y <= b.max.y && b.min.y <= a.max.y &&
           a.min.z <= b.max.z && b.min.z <= a.max.z;
}

float TreeAxis(const Vector4& v, int a) { return a == 0 ? v.x : (a == 1 ? v.y : v.z); }

}  // namespace

// Refreshes leaves k, k + 32, k + 64, ...
class CCollisionTree::LeafJob : public CJob {
public:
    LeafJob(CCollisionTree* tree, std::uint64_t k) : tree_(tree), k_(k) {}
    void Run() override {
        const std::uint64_t n = tree_->objects_->size();
        for (std::uint64_t i = k_; i < n; i += kPairJobs) tree_->RefreshLeaf(i);
    }

private:
    CCollisionTree* tree_;
    std::uint64_t k_;
};

// One node of a depth: split it (or, at the last job depth, build its
// whole subtree).
class CCollisionTree::BuildJob : public CJob {
public:
    BuildJob(CCollisionTree* tree, const Pending& p, bool whole) : tree_(tree), p_(p), whole_(whole) {}
    void Run() override { split_ = tree_->BuildNode(p_, whole_, children_); }
    bool split_ = false;
    Pending children_[2]{};

private:
    CCollisionTree* tree_;
    Pending p_;
    bool whole_;
};

// The pairs of leaves k, k + 32, ... into a local buffer flushed to the
// shared list under the tree's lock.
class CCollisionTree::PairJob : public CJob {
public:
    PairJob(CCollisionTree* tree, std::uint64_t k, const CAABB* regions, std::uint32_t count)
        : tree_(tree), k_(k), regions_(regions), count_(count) {}
    void Run() override {
        std::uint32_t buffer[kPairBuffer];
        std::uint64_t n = 0;
        auto sink = [&](std::uint32_t word) {
            buffer[n++] = word;
            if (n == kPairBuffer) {
                tree_->AppendPairs(buffer, n);
                n = 0;
            }
        };
        for (std::uint64_t i = k_; i < tree_->built_; i += kPairJobs) {
            if (regions_ && count_ && !OverlapsRegions(regions_, count_, tree_->leaves_[i].box)) continue;
            tree_->CollectLeafPairs(i, regions_, count_, sink);
        }
        if (n) tree_->AppendPairs(buffer, n);
    }

private:
    CCollisionTree* tree_;
    std::uint64_t k_;
    const CAABB* regions_;
    std::uint32_t count_;
};

CCollisionTree::CCollisionTree(const std::vector<CCollisionObject*>* objects, std::uint64_t growth)
    : objects_(objects), growth_(growth) {
    if (CSystem* engine = CSystem::Get()) lock_ = engine->CreateCriticalSection();
}

CCollisionTree::~CCollisionTree() {
    if (lock_) CResource::LockedRelease(lock_);
}

bool CCollisionTree::Reserve(std::uint64_t n) {
    if (n <= capacity_) return true;
    indexMap_.resize(n, kNone);
    leaves_.resize(n, S_TREE_LEAF{nullptr, {}, kNone});
    nodes_.resize(NodeCount(n), S_TREE_NODE{});
    centroids_.resize(n);
    previous_.resize(n);
    capacity_ = n;
    return true;
}

void CCollisionTree::Clear() {
    std::fill(indexMap_.begin(), indexMap_.end(), kNone);
    std::fill(leaves_.begin(), leaves_.end(), S_TREE_LEAF{nullptr, {}, 0});
    std::fill(nodes_.begin(), nodes_.end(), S_TREE_NODE{});
    pairs_.clear();
    previousCount_ = 0;
    built_ = 0;
}

std::uint64_t CCollisionTree::FloorLog2(std::uint64_t n) {
    std::uint64_t k = 0;
    while (n >= 2) {
        n >>= 1;
        ++k;
    }
    return k;
}

std::uint64_t CCollisionTree::NodeCount(std::uint64_t n, std::uint64_t* k, std::uint64_t* r) {
    const std::uint64_t log = FloorLog2(n);
    if (k) *k = log;
    if (r) *r = n ? n - (1ull << log) : 0;
    return n ? 2 * n - 1 : 0;
}

bool CCollisionTree::OverlapsRegions(const CAABB* regions, std::uint32_t count, const CAABB& box) {
    if (!regions || count == 0) return true;
    for (std::uint32_t i = 0; i < count; ++i)
        if (TreeBoxesTouch(regions[i], box)) return true;
    return false;
}

void CCollisionTree::RemoveObjectSlot(std::uint64_t i, std::uint64_t j) {
    if (i >= indexMap_.size()) return;
    const std::uint64_t leaf = indexMap_[i];
    if (leaf != kNone && leaf < leaves_.size() && i < objects_->size() && leaves_[leaf].object == (*objects_)[i])
        leaves_[leaf].object = nullptr;
    if (j < indexMap_.size() && j != i) {
        indexMap_[i] = indexMap_[j];
        indexMap_[j] = kNone;
    } else {
        indexMap_[i] = kNone;
    }
}

void CCollisionTree::ClearDirtyFlags() {
    for (CCollisionObject* object : *objects_) object->SetDirty(0);
}

void CCollisionTree::RefreshLeaf(std::uint64_t i) {
    CCollisionObject* object = (*objects_)[i];
    S_TREE_LEAF& leaf = leaves_[i];
    leaf.object = object;
    leaf.node = kNone;
    const std::uint64_t before = indexMap_[i];
    if (before != kNone && before < previousCount_ && previous_[before].object == object && !object->IsDirty())
        leaf.box = previous_[before].box;
    else
        object->GetWorldAABB(leaf.box);
}

void CCollisionTree::RefreshLeaves(IJobDispatcher* dispatcher) {
    const std::uint64_t n = objects_->size();
    std::copy(leaves_.begin(), leaves_.begin() + static_cast<std::ptrdiff_t>(previousCount_), previous_.begin());
    if (dispatcher && parallel_) {
        std::vector<LeafJob> jobs;
        jobs.reserve(kPairJobs);
        dispatcher->Begin(kPairJobs);
        for (std::uint32_t k = 0; k < kPairJobs; ++k) {
            jobs.emplace_back(this, k);
            dispatcher->Submit(&jobs.back());
        }
        dispatcher->Wait();
    } else {
        for (std::uint64_t i = 0; i < n; ++i) RefreshLeaf(i);
    }
    for (std::uint64_t i = 0; i < n; ++i) {
        const CAABB& b = leaves_[i].box;
        centroids_[i] = Vector4{(b.max.x + b.min.x) * 0.5f, (b.max.y + b.min.y) * 0.5f, (b.max.z + b.min.z) * 0.5f,
                                (b.max.w + b.min.w) * 0.5f};
        indexMap_[i] = kNone;
    }
}

std::uint64_t CCollisionTree::PartitionByRegions(std::uint64_t n, const CAABB* regions, std::uint32_t count,
                                                 std::uint8_t flag) {
    if (!flag || !regions || count == 0) return n;
    std::uint64_t end = n;
    std::uint64_t i = 0;
    while (i < end) {
        if (OverlapsRegions(regions, count, leaves_[i].box)) {
            ++i;
            continue;
        }
        --end;
        std::swap(leaves_[i], leaves_[end]);
        std::swap(centroids_[i], centroids_[end]);
    }
    return end;
}

void CCollisionTree::SelectMedian(std::uint64_t a, std::uint64_t b, std::uint64_t c, int axis) {
    // Any selection meeting the ordering contract serves: sort a permutation
    // of the range by the axis and apply it to leaves and centroids.
    std::vector<std::uint64_t> order(b - a + 1);
    for (std::uint64_t i = 0; i < order.size(); ++i) order[i] = a + i;
    std::nth_element(order.begin(), order.begin() + static_cast<std::ptrdiff_t>(c - a), order.end(),
                     [&](std::uint64_t x, std::uint64_t y) {
                         const float fx = TreeAxis(centroids_[x], axis), fy = TreeAxis(centroids_[y], axis);
                         return fx < fy || (fx == fy && x < y);
                     });
    std::vector<S_TREE_LEAF> leaves(order.size());
    std::vector<Vector4> centroids(order.size());
    for (std::uint64_t i = 0; i < order.size(); ++i) {
        leaves[i] = leaves_[order[i]];
        centroids[i] = centroids_[order[i]];
    }
    std::copy(leaves.begin(), leaves.end(), leaves_.begin() + static_cast<std::ptrdiff_t>(a));
    std::copy(centroids.begin(), centroids.end(), centroids_.begin() + static_cast<std::ptrdiff_t>(a));
}

bool CCollisionTree::BuildNode(const Pending& p, bool whole, Pending children[2]) {
    Pending cur = p;
    for (;;) {
        S_TREE_NODE& node = nodes_[cur.node];
        node.parent = cur.parent;
        node.first = cur.first;
        node.last = cur.last;
        node.box.max = Vector4{-FLT_MAX, -FLT_MAX, -FLT_MAX, 0.0f};
        node.box.min = Vector4{FLT_MAX, FLT_MAX, FLT_MAX, 0.0f};
        for (std::uint64_t j = cur.first; j <= cur.last; ++j) {
            const CAABB& b = leaves_[j].box;
            node.box.max = Vector4{std::max(node.box.max.x, b.max.x), std::max(node.box.max.y, b.max.y),
                                   std::max(node.box.max.z, b.max.z), 0.0f};
            node.box.min = Vector4{std::min(node.box.min.x, b.min.x), std::min(node.box.min.y, b.min.y),
                                   std::min(node.box.min.z, b.min.z), 0.0f};
        }
        node.box.SeparateEqualBounds();
        if (cur.last - cur.first < kLeafNodeSize) {
            node.left = node.right = 0;
            node.dirty = 0;
            for (std::uint64_t j = cur.first; j <= cur.last; ++j) {
                S_TREE_LEAF& leaf = leaves_[j];
                leaf.node = cur.node;
                node.dirty |= leaf.object->IsDirty();
                indexMap_[leaf.object->GetWorldIndex()] = j;
            }
            return false;
        }
        const float ex = node.box.max.x - node.box.min.x;
        const float ey = node.box.max.y - node.box.min.y;
        const float ez = node.box.max.z - node.box.min.z;
        int axis = ey > ex ? 1 : 0;
        if (ez > (axis == 1 ? ey : ex)) axis = 2;
        const std::uint64_t c = (cur.first + cur.last) / 2;
        SelectMedian(cur.first, cur.last, c, axis);

        const std::uint64_t t = cur.depth;
        std::uint64_t left;
        if ((1ull << (t + 2)) - 1 <= nodeTotal_) {
            left = 2 * cur.node + 1;
        } else {
            const std::uint64_t q = (cur.node + 1) - (1ull << t);
            std::uint64_t cr = r_, s = 0;
            for (std::uint64_t bit = t; bit-- > 0;) {
                const std::uint64_t h = (cr + 1) / 2;
                if (q >> bit & 1u) {
                    s += h;
                    cr -= h;
                } else {
                    cr = h;
                }
            }
            left = (1ull << (t + 1)) - 1 + 2 * s;
        }
        node.left = left;
        node.right = left + 1;
        children[0] = Pending{left, cur.node, cur.first, c, t + 1};
        children[1] = Pending{left + 1, cur.node, c + 1, cur.last, t + 1};
        if (!whole) return true;
        Pending grand[2];
        BuildNode(children[0], true, grand);
        cur = children[1];
    }
}

std::uint64_t CCollisionTree::PropagateDirty(std::uint64_t index) {
    S_TREE_NODE& node = nodes_[index];
    if (node.left == 0 && node.right == 0) return node.dirty;
    node.dirty = PropagateDirty(node.left) | PropagateDirty(node.right);
    return node.dirty;
}

std::uint64_t CCollisionTree::Build(IJobDispatcher* dispatcher, const CAABB* regions, std::uint32_t count,
                                    std::uint8_t flag) {
    const std::uint64_t n = objects_->size();
    const std::uint64_t m = PartitionByRegions(n, regions, count, flag);
    if (m == 0) {
        if (!nodes_.empty()) nodes_[0].parent = nodes_[0].left = nodes_[0].right = 0;
        return 0;
    }
    nodeTotal_ = NodeCount(m, nullptr, &r_);
    Pending children[2];
    if (dispatcher && parallel_) {
        std::vector<Pending> frontier;
        if (BuildNode(Pending{0, kNone, 0, m - 1, 0}, false, children)) frontier.assign(children, children + 2);
        for (int depth = 1; depth <= 4 && !frontier.empty(); ++depth) {
            const bool whole = depth == 4;
            std::vector<BuildJob> jobs;
            jobs.reserve(frontier.size());
            dispatcher->Begin(static_cast<std::uint32_t>(frontier.size()));
            for (const Pending& p : frontier) {
                jobs.emplace_back(this, p, whole);
                dispatcher->Submit(&jobs.back());
            }
            dispatcher->Wait();
            std::vector<Pending> next;
            if (!whole)
                for (const BuildJob& job : jobs)
                    if (job.split_) next.insert(next.end(), job.children_, job.children_ + 2);
            frontier.swap(next);
        }
    } else {
        BuildNode(Pending{0, kNone, 0, m - 1, 0}, true, children);
    }
    PropagateDirty(0);
    return m;
}

void CCollisionTree::AppendPairs(const std::uint32_t* words, std::uint64_t n) {
    if (lock_) lock_->Enter();
    {
        SpinWordGuard guard(spin_);
        pairs_.insert(pairs_.end(), words, words + n);
    }
    if (lock_) lock_->Leave();
}

template <class Sink>
void CCollisionTree::PairTest(std::uint64_t i, std::uint64_t j, const CAABB* regions, std::uint32_t count,
                              Sink&& sink) const {
    const S_TREE_LEAF& li = leaves_[i];
    const S_TREE_LEAF& lj = leaves_[j];
    if (!li.object || !lj.object) return;
    if (!li.object->IsDirty() && !lj.object->IsDirty()) return;
    if ((lj.object->GetGroup() & li.object->GetMask()) || (lj.object->GetMask() & li.object->GetGroup())) return;
    if (regions && count && !OverlapsRegions(regions, count, lj.box)) return;
    if (!TreeBoxesTouch(li.box, lj.box)) return;
    const std::uint64_t a = li.object->GetWorldIndex(), b = lj.object->GetWorldIndex();
    const std::uint64_t lo = std::min(a, b), hi = std::max(a, b);
    sink(static_cast<std::uint32_t>((lo & 0xFFFF) << 16 | (hi & 0xFFFF)));
}

template <class Sink>
void CCollisionTree::SearchNode(std::uint64_t n, std::uint64_t i, const CAABB* regions, std::uint32_t count,
                                Sink&& sink) const {
    for (;;) {
        const S_TREE_NODE& node = nodes_[n];
        const S_TREE_LEAF& leaf = leaves_[i];
        if ((!leaf.object || !leaf.object->IsDirty()) && node.dirty == 0) return;
        if (!TreeBoxesTouch(node.box, leaf.box)) return;
        if (regions && count && !OverlapsRegions(regions, count, node.box)) return;
        if (node.left == 0 && node.right == 0) {
            for (std::uint64_t j = node.last + 1; j-- > node.first && j > i;) PairTest(i, j, regions, count, sink);
            return;
        }
        if (i < nodes_[node.left].first) SearchNode(node.left, i, regions, count, sink);
        if (!(i < nodes_[node.right].first)) return;
        n = node.right;
    }
}

template <class Sink>
void CCollisionTree::CollectLeafPairs(std::uint64_t i, const CAABB* regions, std::uint32_t count, Sink&& sink) const {
    std::uint64_t cur = leaves_[i].node;
    if (cur == kNone) return;
    const S_TREE_NODE& home = nodes_[cur];
    for (std::uint64_t j = home.last; j > i; --j) PairTest(i, j, regions, count, sink);
    while (nodes_[cur].parent != kNone) {
        const std::uint64_t up = nodes_[cur].parent;
        const S_TREE_NODE& a = nodes_[up];
        const S_TREE_NODE& left = nodes_[a.left];
        if (i >= left.first && i <= left.last) SearchNode(a.right, i, regions, count, sink);
        cur = up;
    }
}

void CCollisionTree::CollectPairs(IJobDispatcher* dispatcher, const CAABB* regions, std::uint32_t count) {
    if (built_ < 2) return;
    if (dispatcher && parallel_) {
        std::vector<PairJob> jobs;
        jobs.reserve(kPairJobs);
        dispatcher->Begin(kPairJobs);
        for (std::uint32_t k = 0; k < kPairJobs; ++k) {
            jobs.emplace_back(this, k, regions, count);
            dispatcher->Submit(&jobs.back());
        }
        dispatcher->Wait();
        return;
    }
    auto sink = [this](std::uint32_t word) { pairs_.push_back(word); };
    for (std::uint64_t i = 0; i < built_; ++i) {
        if (regions && count && !OverlapsRegions(regions, count, leaves_[i].box)) continue;
        CollectLeafPairs(i, regions, count, sink);
    }
}

bool CCollisionTree::Update(IJobDispatcher* dispatcher, const CAABB* regions, std::uint32_t regionCount,
                            std::uint8_t regionFlag) {
    pairs_.clear();
    const std::uint64_t n = objects_->size();
    if (capacity_ < n && !Reserve(n + growth_)) return false;
    RefreshLeaves(dispatcher);
    built_ = Build(dispatcher, regions, regionCount, regionFlag);
    CollectPairs(dispatcher, regions, regionCount);
    previousCount_ = n;
    return true;
}

}  // namespace vexa
