#pragma once
// The list kind of the layout containers: a doubly linked list whose nodes
// come from a pool the list owns, so adding and removing after the first
// reservation allocates nothing. Nodes sit in one block reserved at once or
// are made one by one as the list grows; removed nodes go back to the free
// list (pushed at its head, and Add always takes the head).
#include <cstdint>
#include <cstring>

#include "engine/core/IMemoryAllocator.h"
#include "engine/screenlayout/Containers.h"

namespace vexa::scl {

template <class T>
class CPooledList : public IContainer {
    static_assert(std::is_trivially_copyable_v<T>, "pooled-list payloads are plain records");

public:
    enum Flags : std::uint32_t { kFixed = 1, kGrowable = 2, kBlockFromHeap = 4, kBlockFromFallback = 8 };
    enum Origin : std::uint32_t { kInBlock = 0, kFromHeap = 1, kFromFallback = 2 };
    struct Node {
        Node* prev;
        Node* next;
        T payload;
        CPooledList* owner;
        std::uint32_t origin;
    };

    CPooledList() {
        Head()->next = Tail();
        Tail()->prev = Head();
    }
    CPooledList(const CPooledList&) = delete;
    CPooledList& operator=(const CPooledList&) = delete;
    ~CPooledList() override {
        Release();
        if (heap_) heap_->Release();
        heap_ = nullptr;
    }

    void SetHeap(CHeap* heap) {
        if (heap) heap->AddRef();
        if (heap_) heap_->Release();
        heap_ = heap;
    }
    CHeap* heap() const { return heap_; }
    // Nodes in a block the caller owns: the list is fixed and never
    // allocates or frees a node itself; capacity = bytes / node size.
    void UseStorage(void* block, std::uint64_t bytes) {
        Release();
        flags_ = kFixed;
        if (!block) return;
        std::uint64_t n = bytes / sizeof(Node);
        if (n > 0xFFFF) n = 0xFFFF;
        auto* nodes = static_cast<Node*>(block);
        std::memset(static_cast<void*>(nodes), 0, n * sizeof(Node));
        for (std::uint64_t k = n; k-- > 0;) {
            nodes[k].origin = kFromHeap;
            nodes[k].owner = this;
            PushFree(nodes + k);
        }
        capacity_ = std::uint16_t(n);
    }
    // Detaches the chain (at least two nodes), hands its first node to
    // `sort` (links through `next`, null-terminated) and attaches the chain
    // it returns again, rebuilding the back links.
    template <class Sort>
    void SortNodes(Sort sort) {
        if (count_ < 2) return;
        Node* const head = Head();
        Node* const tail = Tail();
        tail->prev->next = nullptr;
        Node* first = sort(head->next);
        Node* before = head;
        for (Node* n = first; n; n = n->next) {
            n->prev = before;
            before = n;
        }
        before->next = tail;
        tail->prev = before;
        head->next = first;
    }
    // A list that never adds a node (its nodes are given by the caller).
    void SetFixed() { flags_ |= kFixed; }
    void SetDefault(const T& value) { Head()->payload = value; }
    std::uint32_t flags() const { return flags_; }

    void* ElementAt(std::uint32_t i) override { return &NodeAt(i)->payload; }
    const void* ElementAt(std::uint32_t i) const override {
        return &const_cast<CPooledList*>(this)->NodeAt(i)->payload;
    }
    T& At(std::uint32_t i) { return NodeAt(i)->payload; }
    std::uint32_t GetCount() const override { return count_; }
    std::uint64_t GetCapacity() const override { return capacity_; }
    std::uint32_t GetKind() const override { return kKindPooledList; }
    bool IsEmpty() const override { return count_ == 0; }
    std::uint64_t GetCapacityBytes() const override { return GetCapacity() * sizeof(Node); }

    void Clear() override {
        // Every element node leaves through the one unlink and goes back to
        // the free list holding the default element.
        while (count_ > 0 && Head()->next != Tail()) {
            Node* n = Head()->next;
            Unlink(n);
            n->payload = Head()->payload;
            PushFree(n);
            --count_;
        }
        count_ = 0;
    }
    void Release() override {
        auto drain = [&](Node* n) {
            if (!(flags_ & kGrowable)) return;
            if (n->origin == kFromHeap)
                FreeIn(heap_, n);
            else if (n->origin == kFromFallback)
                FreeIn(GetFallbackHeap(), n);
        };
        for (Node* n = Head()->next; n && n != Tail();) {
            Node* next = n->next;
            drain(n);
            n = next;
        }
        for (Node* n = FreeAnchor()->next; n;) {
            Node* next = n->next;
            drain(n);
            n = next;
        }
        Head()->next = Tail();
        Tail()->prev = Head();
        FreeAnchor()->next = nullptr;
        if (block_) FreeIn((flags_ & kBlockFromHeap) ? heap_ : GetFallbackHeap(), block_);
        block_ = nullptr;
        capacity_ = count_ = 0;
        flags_ = 0;
    }
    void Add(const T& value) {
        if (flags_ & kGrowable) {
            if (count_ >= capacity_) ReserveMore(10);
        } else if (!(flags_ & kFixed)) {
            return;
        }
        Node* n = FreeAnchor()->next;
        if (!n) return;
        FreeAnchor()->next = n->next;
        n->payload = value;
        n->owner = this;
        LinkBefore(n, Tail());
        ++count_;
    }
    void Swap(std::uint32_t i, std::uint32_t j) override {
        if (i >= count_ || j >= count_ || i == j) return;
        Node* a = NodeAt(i);
        Node* b = NodeAt(j);
        Node* afterA = a->next;
        if (afterA == b) {  // neighbours: b moves in front of a
            Unlink(b);
            LinkBefore(b, a);
            return;
        }
        Node* afterB = b->next;
        if (afterB == a) {
            Unlink(a);
            LinkBefore(a, b);
            return;
        }
        Unlink(a);
        Unlink(b);
        LinkBefore(a, afterB);
        LinkBefore(b, afterA);
    }
    void ReserveMore(std::uint64_t n) override {
        if (flags_ & kFixed) return;
        for (std::uint64_t k = 0; k < n && capacity_ < 0xFFFF; ++k) {
            std::uint32_t origin = kFromHeap;
            Node* node = static_cast<Node*>(AllocIn(heap_, sizeof(Node)));
            if (!node) {
                origin = kFromFallback;
                node = static_cast<Node*>(AllocIn(GetFallbackHeap(), sizeof(Node)));
            }
            if (!node) break;
            std::memset(static_cast<void*>(node), 0, sizeof(Node));
            node->origin = origin;
            node->owner = this;
            PushFree(node);
            ++capacity_;
        }
        flags_ |= kGrowable;
    }
    void Reserve(std::uint64_t n) override {
        if (flags_ & kFixed) return;
        if (n > 0xFFFF) n = 0xFFFF;
        if (flags_ == 0) {
            if (n == 0) return;
            std::uint32_t from = kBlockFromHeap;
            auto* nodes = static_cast<Node*>(AllocIn(heap_, n * sizeof(Node)));
            if (!nodes) {
                from = kBlockFromFallback;
                nodes = static_cast<Node*>(AllocIn(GetFallbackHeap(), n * sizeof(Node)));
            }
            if (!nodes) return;
            std::memset(static_cast<void*>(nodes), 0, n * sizeof(Node));
            for (std::uint64_t k = n; k-- > 0;) {
                nodes[k].origin = kInBlock;
                nodes[k].owner = this;
                PushFree(nodes + k);
            }
            block_ = nodes;
            flags_ |= from | kGrowable;
            capacity_ = std::uint16_t(n);
            return;
        }
        if (n > capacity_) ReserveMore(n - capacity_);
        capacity_ = std::uint16_t(n);
        flags_ |= kGrowable;
    }
    // The last element (the default element when empty; nothing changes).
    T PopBack() {
        if (count_ == 0) return Head()->payload;
        Node* n = Tail()->prev;
        T value = n->payload;
        Unlink(n);
        std::memset(static_cast<void*>(&n->payload), 0, sizeof(T));
        PushFree(n);
        --count_;
        return value;
    }
    void Insert(std::uint32_t index, const T& value) {
        const std::uint32_t before = count_;
        Add(value);
        if (count_ > before) Move(before, index);
    }
    // 0xFFFF when element i went, else the count.
    std::uint32_t RemoveAt(std::uint32_t i) {
        if (i >= count_) return count_;
        Node* n = NodeAt(i);
        Unlink(n);
        std::memset(static_cast<void*>(&n->payload), 0, sizeof(T));
        PushFree(n);
        --count_;
        return 0xFFFF;
    }
    void Move(std::uint32_t from, std::uint32_t to) {
        if (from >= count_) return;
        if (to >= count_) to = count_ - 1;
        if (from == to) return;
        Node* moving = NodeAt(from);
        Node* anchor = NodeAt(to);
        Unlink(moving);
        LinkBefore(moving, to < from ? anchor : anchor->next);
    }
    // Free nodes, for checks.
    std::uint32_t FreeCount() const {
        std::uint32_t k = 0;
        for (const Node* n = FreeAnchor()->next; n; n = n->next) ++k;
        return k;
    }

private:
    // The sentinels are reached only through these, so every link of the
    // list, sentinel or node, is read and written as a field of a node
    // through a node pointer. GCC 12 at -O2 otherwise treats a sentinel's
    // link, read as a member of the list, as independent of the same link
    // written through a node's neighbour pointer, and keeps a stale copy of
    // it across an unlink (loop-invariant motion on type-based alias
    // analysis).
    Node* Head() { return OpaqueNode(&head_); }
    Node* Tail() { return OpaqueNode(&tail_); }
    Node* FreeAnchor() { return OpaqueNode(&free_); }
    const Node* FreeAnchor() const { return OpaqueNode(const_cast<Node*>(&free_)); }
    static Node* OpaqueNode(Node* p) {
#if defined(__GNUC__)
        asm("" : "+r"(p));
#endif
        return p;
    }
    Node* NodeAt(std::uint32_t i) {
        if (i >= count_) return Head();
        Node* n = Head()->next;
        while (i--) n = n->next;
        return n;
    }
    // The one way a node leaves the list: its neighbours are joined and its
    // own links cleared, so a stale link can never be followed.
    static void Unlink(Node* n) {
        Node* before = n->prev;
        Node* after = n->next;
        before->next = after;
        after->prev = before;
        n->prev = nullptr;
        n->next = nullptr;
    }
    static void LinkBefore(Node* n, Node* at) {
        n->prev = at->prev;
        n->next = at;
        at->prev->next = n;
        at->prev = n;
    }
    void PushFree(Node* n) {
        n->prev = nullptr;
        n->next = FreeAnchor()->next;
        FreeAnchor()->next = n;
    }
    static void* AllocIn(CHeap* heap, std::uint64_t bytes) {
        static constexpr AllocInfo info{kLayoutAllocTag, 0, nullptr};
        return heap && heap->allocator() ? heap->allocator()->Alloc(bytes, &info) : nullptr;
    }
    static void FreeIn(CHeap* heap, void* p) {
        if (heap && heap->allocator()) heap->allocator()->Free(p);
    }

    Node head_{};
    Node tail_{};
    Node free_{};
    std::uint16_t capacity_ = 0;
    std::uint16_t count_ = 0;
    CHeap* heap_ = nullptr;
    std::uint32_t flags_ = 0;
    Node* block_ = nullptr;
};

}  // namespace vexa::scl
