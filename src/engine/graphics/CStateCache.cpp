#include "engine/graphics/CStateCache.h"

#include <algorithm>

#include "engine/graphics/RenderStateKeys.h"
#include "platform/GraphicsDeviceObjects.h"

namespace vexa {

CStateCache::CStateCache(uint32_t capacity, bool blend)
    : capacity_(capacity), blend_(blend), nodes_((capacity + 8) / 9 + 4) {
    for (Node& n : nodes_) giveNode(&n);
    root_ = takeNode();
    if (blend_) store_.assign(size_t(std::max<uint32_t>(capacity_, 1)) * kBlendWords, 0);
}

CStateCache::~CStateCache() { flush(); }

CStateCache::Node* CStateCache::takeNode() {
    Node* n = freeList_;
    freeList_ = n->nextFree;
    --freeCount_;
    *n = Node{};
    return n;
}

void CStateCache::giveNode(Node* node) {
    node->nextFree = freeList_;
    freeList_ = node;
    ++freeCount_;
}

uint32_t CStateCache::height() const {
    uint32_t h = 1;
    for (const Node* n = root_; !n->leaf(); n = n->children[0]) ++h;
    return h;
}

int CStateCache::compare(uint64_t key, const uint32_t* words, const Entry& e) const {
    if (key != e.key) return key < e.key ? -1 : 1;
    // Equal keys have equal flag words; only differing targets bring the
    // seven words into play.
    if (!blend_ || !((key >> 32) & kBlendTargetsDiffer) || !words || !e.words) return 0;
    for (uint32_t i = 0; i < kBlendWords; ++i)
        if (words[i] != e.words[i]) return words[i] < e.words[i] ? -1 : 1;
    return 0;
}

platform::GpuObject* CStateCache::find(uint64_t key, const uint32_t* words) const {
    const Node* n = root_;
    while (n) {
        uint32_t i = 0;
        for (; i < n->count; ++i) {
            const int c = compare(key, words, n->entries[i]);
            if (c == 0) return n->entries[i].object;
            if (c < 0) break;
        }
        n = n->children[i];
    }
    return nullptr;
}

platform::GpuObject* CStateCache::findOrCreate(uint64_t key, const uint32_t* words,
                                              const std::function<platform::GpuObject*()>& create) {
    if (platform::GpuObject* found = find(key, words)) return found;
    // A split per level and a new root is the most one insertion can take.
    if (entries_ >= capacity_ || freeCount_ < height() + 1) flush();
    platform::GpuObject* object = create();
    if (!object) return nullptr;
    Entry e{object, key, nullptr};
    if (blend_ && words) {
        uint32_t* record = &store_[size_t(storeNext_++) * kBlendWords];
        std::copy(words, words + kBlendWords, record);
        e.words = record;
    }
    const Split s = insertInto(root_, e);
    if (s.happened) {
        Node* top = takeNode();
        top->entries[0] = s.median;
        top->children[0] = root_;
        top->children[1] = s.right;
        top->count = 1;
        root_ = top;
    }
    ++entries_;
    return object;
}

CStateCache::Split CStateCache::insertInto(Node* node, const Entry& e) {
    uint32_t i = 0;
    while (i < node->count && compare(e.key, e.words, node->entries[i]) > 0) ++i;
    Entry up = e;
    Node* upRight = nullptr;
    if (!node->leaf()) {
        const Split below = insertInto(node->children[i], e);
        if (!below.happened) return {};
        up = below.median;
        upRight = below.right;
    }
    if (node->count < kMaxEntries) {
        std::copy_backward(node->entries + i, node->entries + node->count, node->entries + node->count + 1);
        std::copy_backward(node->children + i + 1, node->children + node->count + 1,
                           node->children + node->count + 2);
        node->entries[i] = up;
        node->children[i + 1] = upRight;
        ++node->count;
        return {};
    }
    // 19 entries: 9 stay, the median goes up, 9 move to a new node.
    Entry all[kMaxEntries + 1];
    Node* kids[kMaxEntries + 2];
    std::copy(node->entries, node->entries + i, all);
    all[i] = up;
    std::copy(node->entries + i, node->entries + kMaxEntries, all + i + 1);
    std::copy(node->children, node->children + i + 1, kids);
    kids[i + 1] = upRight;
    std::copy(node->children + i + 1, node->children + kMaxEntries + 1, kids + i + 2);

    Node* right = takeNode();
    *node = Node{};
    std::copy(all, all + kMinEntries, node->entries);
    std::copy(kids, kids + kMinEntries + 1, node->children);
    node->count = kMinEntries;
    std::copy(all + kMinEntries + 1, all + kMaxEntries + 1, right->entries);
    std::copy(kids + kMinEntries + 1, kids + kMaxEntries + 2, right->children);
    right->count = kMinEntries;
    Split s;
    s.happened = true;
    s.median = all[kMinEntries];
    s.right = right;
    return s;
}

void CStateCache::flush() {
    std::vector<Node*> stack{root_};
    while (!stack.empty()) {
        Node* n = stack.back();
        stack.pop_back();
        for (uint32_t i = 0; i < n->count; ++i)
            if (n->entries[i].object) n->entries[i].object->release();
        if (!n->leaf())
            for (uint32_t i = 0; i <= n->count; ++i) stack.push_back(n->children[i]);
        giveNode(n);
    }
    root_ = takeNode();
    entries_ = 0;
    storeNext_ = 0;
}

bool CStateCache::checkNode(const Node* n, bool isRoot, const Entry* lo, const Entry* hi, uint32_t depth,
                            uint32_t& leafDepth) const {
    if (n->count > kMaxEntries || (!isRoot && n->count < kMinEntries)) return false;
    for (uint32_t i = 0; i < n->count; ++i) {
        const Entry& e = n->entries[i];
        if (i > 0 && compare(e.key, e.words, n->entries[i - 1]) <= 0) return false;
        if (lo && compare(e.key, e.words, *lo) <= 0) return false;
        if (hi && compare(e.key, e.words, *hi) >= 0) return false;
    }
    if (n->leaf()) {
        if (leafDepth == 0) leafDepth = depth;
        return leafDepth == depth;
    }
    for (uint32_t i = 0; i <= n->count; ++i) {
        if (!n->children[i]) return false;
        const Entry* l = i == 0 ? lo : &n->entries[i - 1];
        const Entry* h = i == n->count ? hi : &n->entries[i];
        if (!checkNode(n->children[i], false, l, h, depth + 1, leafDepth)) return false;
    }
    return true;
}

bool CStateCache::isWellFormed() const {
    uint32_t leafDepth = 0;
    return checkNode(root_, true, nullptr, nullptr, 1, leafDepth);
}

}  // namespace vexa
