#pragma once
// A cache of GPU state objects by packed key: a B-tree (18 entries, 19
// children per node, 9 entries at least outside the root) whose nodes all
// come from one block made when the cache is created, so that lookups and
// insertions never allocate. Full means emptied at once and refilled by the
// states in use.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

namespace platform {
class GpuObject;
}

namespace vexa {

class CStateCache {
public:
    static constexpr uint32_t kMaxEntries = 18;
    static constexpr uint32_t kMinEntries = 9;
    static constexpr uint32_t kBlendWords = 7;

    // Blend caches keep a copy of the seven per-target words of every key
    // whose targets differ and order such keys by those words too.
    CStateCache(uint32_t capacity, bool blend);
    ~CStateCache();
    CStateCache(const CStateCache&) = delete;
    CStateCache& operator=(const CStateCache&) = delete;

    // The object for the key, or what `create` makes for it (with its
    // reference handed to the cache); null when `create` fails, and then
    // nothing is stored. `words` is only read by blend caches.
    platform::GpuObject* findOrCreate(uint64_t key, const uint32_t* words,
                                      const std::function<platform::GpuObject*()>& create);
    platform::GpuObject* find(uint64_t key, const uint32_t* words) const;
    // Releases every object and empties the tree.
    void flush();

    uint32_t entryCount() const { return entries_; }
    uint32_t capacity() const { return capacity_; }
    uint32_t nodeCount() const { return uint32_t(nodes_.size()); }
    uint32_t freeNodeCount() const { return freeCount_; }
    // Checks order and fill limits; for tests.
    bool isWellFormed() const;

private:
    struct Entry {
        platform::GpuObject* object = nullptr;
        uint64_t key = 0;
        const uint32_t* words = nullptr;
    };
    struct Node {
        Entry entries[kMaxEntries];
        Node* children[kMaxEntries + 1] = {};
        uint32_t count = 0;
        Node* nextFree = nullptr;
        bool leaf() const { return children[0] == nullptr; }
    };
    struct Split {
        bool happened = false;
        Entry median;
        Node* right = nullptr;
    };

    int compare(uint64_t key, const uint32_t* words, const Entry& e) const;
    Split insertInto(Node* node, const Entry& e);
    Node* takeNode();
    void giveNode(Node* node);
    uint32_t height() const;
    bool checkNode(const Node* n, bool isRoot, const Entry* lo, const Entry* hi, uint32_t depth,
                   uint32_t& leafDepth) const;

    uint32_t capacity_;
    bool blend_;
    std::vector<Node> nodes_;
    Node* freeList_ = nullptr;
    uint32_t freeCount_ = 0;
    Node* root_ = nullptr;
    uint32_t entries_ = 0;
    std::vector<uint32_t> store_;  // blend description store: capacity records of seven words
    uint32_t storeNext_ = 0;
};

}  // namespace vexa
