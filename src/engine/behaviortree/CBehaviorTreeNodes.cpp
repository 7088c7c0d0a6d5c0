#include "engine/behaviortree/CBehaviorTreeNodes.h"

#include <cstring>

#include "engine/behaviortree/CBehaviorTreeSystem.h"

namespace vexa {

namespace {

using Data = CBehaviorTreeDefaultData;

CBehaviorTreeNodeData* createDefault() { return BtNew<Data>(); }
CBehaviorTreeNodeData* createLoop() { return BtNew<Data>(std::uint8_t{3}); }

class CSequentialData : public CBehaviorTreeNodeData {
public:
    ~CSequentialData() override { CBehaviorTreeSystem::Get()->FixedFree(order); }
    std::uint32_t GetSize() const override { return sizeof(*this); }
    void Reset() override {
        current = next = -1;
        valid = 0;
    }
    // Room for n order entries; false keeps the old storage.
    bool Resize(std::uint32_t n) {
        if (n > capacity) {
            const std::uint32_t room = (n + 63) / 64 * 64;
            void* grown = CBehaviorTreeSystem::Get()->FixedRealloc(order, sizeof(std::uint32_t) * std::uint64_t(room));
            if (!grown) return false;
            order = static_cast<std::uint32_t*>(grown);
            capacity = room;
        }
        for (std::uint32_t i = size; i < n; ++i) order[i] = 0xFFFFFFFFu;
        size = n;
        return true;
    }
    bool Save(CBehaviorTreeStateWriter& w) const override {
        bool ok = w.Word(static_cast<std::uint32_t>(current)) && w.Word(static_cast<std::uint32_t>(next)) &&
                  w.Word(valid) && w.Word(size);
        for (std::uint32_t i = 0; ok && i < size; ++i) ok = w.Word(order[i]);
        return ok;
    }
    // The order list grows with the words that actually arrive.
    bool Load(CBehaviorTreeStateReader& r) override {
        std::uint32_t n = 0;
        if (!r.Word(&current) || !r.Word(&next) || !r.Word(&valid) || !r.Word(&n)) return false;
        size = 0;
        for (std::uint32_t i = 0; i < n; ++i) {
            std::uint32_t v;
            if (!r.Word(&v) || !Resize(i + 1)) return false;
            order[i] = v;
        }
        if (valid > size) valid = size;  // positions past the list would index past it
        return true;
    }
    std::uint32_t GetStateSize() const override { return 16 + 4 * size; }
    std::int32_t GetCurrentIndex() const override { return current; }

    std::int32_t current = -1;
    std::int32_t next = -1;
    std::uint32_t* order = nullptr;
    std::uint32_t size = 0;
    std::uint32_t capacity = 0;
    std::uint32_t valid = 0;
};

CBehaviorTreeNodeData* createSequential() { return BtNew<CSequentialData>(); }

class CParallelData : public CBehaviorTreeNodeData {
public:
    ~CParallelData() override { Finalize(); }
    std::uint32_t GetSize() const override { return sizeof(*this); }
    void Reset() override {
        current = next = -1;
        firstTick = 1;
        childCount = 0;
        FreeTraceLists();
    }
    void Finalize() override {
        CBehaviorTreeSystem::Get()->FixedFree(lists);
        lists = nullptr;
        capacity = 0;
        childCount = 0;
        FreeTraceLists();
    }
    std::int32_t GetCurrentIndex() const override { return current; }
    // Per child, the trace entries of its branch set aside between ticks.
    bool AllocTraceLists(std::uint32_t n) {
        FreeTraceLists();
        IMemoryAllocator* text = CBehaviorTreeSystem::Get()->GetTextAllocator();
        if (!text || n == 0) return false;
        static const AllocInfo info{kAllocTagBehaviorTree, 0, nullptr};
        traceLists = static_cast<TraceList*>(text->Alloc(sizeof(TraceList) * n, &info));
        if (!traceLists) return false;
        for (std::uint32_t i = 0; i < n; ++i) traceLists[i].count = 0;
        traceListCount = n;
        return true;
    }
    void FreeTraceLists() {
        if (traceLists)
            if (IMemoryAllocator* text = CBehaviorTreeSystem::Get()->GetTextAllocator()) text->Free(traceLists);
        traceLists = nullptr;
        traceListCount = 0;
    }
    struct TraceList {
        std::int32_t count;
        CBehaviorTreeNodeData* entries[CBehaviorTreeContext::kStackSize];
    };
    TraceList* traceLists = nullptr;
    std::uint32_t traceListCount = 0;
    // Room for n results and n entry marks; false keeps the old storage.
    bool Resize(std::uint32_t n) {
        if (n <= capacity) return true;
        const std::uint32_t room = (n + 63) / 64 * 64;
        auto* grown = static_cast<std::uint32_t*>(
            CBehaviorTreeSystem::Get()->FixedAlloc(sizeof(std::uint32_t) * 2 * std::uint64_t(room)));
        if (!grown) return false;
        CBehaviorTreeSystem::Get()->FixedFree(lists);
        lists = grown;
        capacity = room;
        return true;
    }
    std::uint32_t* Results() { return lists; }
    std::uint32_t* Entries() { return lists + capacity; }
    const std::uint32_t* Results() const { return lists; }
    const std::uint32_t* Entries() const { return lists + capacity; }
    bool Save(CBehaviorTreeStateWriter& w) const override {
        bool ok = w.Word(static_cast<std::uint32_t>(current)) && w.Word(static_cast<std::uint32_t>(next)) &&
                  w.Byte(firstTick) && w.Word(childCount) && w.Word(childCount);
        for (std::uint32_t i = 0; ok && i < childCount; ++i) ok = w.Word(Results()[i]) && w.Word(Entries()[i]);
        return ok;
    }
    bool Load(CBehaviorTreeStateReader& r) override {
        std::uint32_t children = 0, pairs = 0;
        if (!r.Word(&current) || !r.Word(&next) || !r.Byte(&firstTick) || !r.Word(&children) || !r.Word(&pairs))
            return false;
        childCount = 0;
        // The lists grow with the pairs that actually arrive.
        for (std::uint32_t i = 0; i < pairs; ++i) {
            std::uint32_t result, entry;
            if (!r.Word(&result) || !r.Word(&entry)) return false;
            if (i >= capacity) {
                std::uint32_t* old = lists;
                const std::uint32_t oldCapacity = capacity;
                lists = nullptr;
                capacity = 0;
                if (!Resize(i + 1)) {
                    lists = old;
                    capacity = oldCapacity;
                    return false;
                }
                for (std::uint32_t k = 0; k < i; ++k) {
                    Results()[k] = old[k];
                    Entries()[k] = old[oldCapacity + k];
                }
                CBehaviorTreeSystem::Get()->FixedFree(old);
            }
            Results()[i] = result;
            Entries()[i] = entry;
            childCount = i + 1;
        }
        return children == pairs;
    }
    std::uint32_t GetStateSize() const override { return 17 + 8 * childCount; }

    std::int32_t current = -1;
    std::int32_t next = -1;
    std::uint8_t firstTick = 1;
    std::uint32_t childCount = 0;
    std::uint32_t* lists = nullptr;
    std::uint32_t capacity = 0;
};

CBehaviorTreeNodeData* createParallel() { return BtNew<CParallelData>(); }

class CLinkData : public Data {
public:
    bool IsLinkData() const override { return true; }
};

CBehaviorTreeNodeData* createLink() { return BtNew<CLinkData>(); }

class CConditionData : public Data {
public:
    CConditionData() : Data(3) {}
    bool IsConditionData() const override { return true; }
};

CBehaviorTreeNodeData* createCondition() { return BtNew<CConditionData>(); }

Data* dataOf(CBehaviorTreeContext* context, CBehaviorTreeNode* node) {
    return static_cast<Data*>(context->GetNodeData(node));
}

// After a child ran, while tracing: the context name goes into the node's
// own trace entry (none for the root) and a leaf child's run is emitted.
void traceChild(CBehaviorTreeContext* context, CBehaviorTreeNodeData* own, CBehaviorTreeNode* child,
                void* userContext) {
    if (!context->IsTracing()) return;
    if (own) {
        context->GetTraceText(own).AppendFormat("%s", context->GetContextName().Text());
        context->GetContextName().Clear();
    }
    if (child && child->IsLeaf()) CBehaviorTreeSystem::Get()->EmitTrace(context, userContext);
}

// Enters the pending child of `d` (if any) and runs the current one; the
// child is exited when it finished. Null child: failure. With `traced`, the
// run is traced for `own` (none: the root's way).
std::int32_t runChild(CBehaviorTreeCompositeNode* self, std::int32_t& current, std::int32_t& next,
                      CBehaviorTreeContext* context, void* userContext, std::int32_t childIndex = -1,
                      bool traced = false, CBehaviorTreeNodeData* own = nullptr) {
    if (next != -1) {
        current = next;
        next = -1;
        if (CBehaviorTreeNode* child = self->GetChild(childIndex < 0 ? current : childIndex))
            child->OnEnter(context, userContext);
    }
    CBehaviorTreeNode* child = self->GetChild(childIndex < 0 ? current : childIndex);
    if (!child) return kBtFailure;
    const std::int32_t r = context->ExecuteNode(child, userContext);
    if (traced) traceChild(context, own, child, userContext);
    if (r != kBtRunning) child->OnExit(context, userContext);
    return r;
}

std::int32_t firstExecutable(const CBehaviorTreeCompositeNode* self, std::int32_t after, void* userContext) {
    for (std::int32_t i = after + 1; i < self->GetChildCount(); ++i)
        if (self->GetChild(i)->IsExecutable(userContext)) return i;
    return -1;
}

}  // namespace

bool IsEngineClass(std::uint32_t classId) {
    switch (classId) {
        case kBtClassRoot:
        case kBtClassSelector:
        case kBtClassSequential:
        case kBtClassPriority:
        case kBtClassProbability:
        case kBtClassParallel:
        case kBtClassOneSelector:
        case kBtClassStaticLink:
        case kBtClassDynamicLink:
        case kBtClassJoint:
        case kBtClassLoop:
        case kBtClassCondition:
        case kBtClassReverse: return true;
        default: return false;
    }
}

bool ValidateEngineParams(std::uint32_t classId, const std::uint32_t* params, std::int32_t count) {
    CBehaviorTreeNode* n = CreateEngineNode(classId, params, count);
    BtDelete(n);
    return n != nullptr;
}

CBehaviorTreeNode* CreateEngineNode(std::uint32_t classId, const std::uint32_t* params, std::int32_t count) {
    auto p = [&](std::int32_t i) -> std::uint32_t { return i < count ? params[i] : 0u; };
    switch (classId) {
        case kBtClassRoot: return BtNew<CBehaviorTreeRootNode>();
        case kBtClassSelector: return BtNew<CBehaviorTreeSelectorNode>();
        case kBtClassPriority: return BtNew<CBehaviorTreePriorityNode>();
        case kBtClassProbability: return BtNew<CBehaviorTreeProbabilityNode>();
        case kBtClassDynamicLink: return BtNew<CBehaviorTreeDynamicLinkNode>();
        case kBtClassJoint: return BtNew<CBehaviorTreeJointNode>();
        case kBtClassReverse: return BtNew<CBehaviorTreeReverseDecoratorNode>();
        case kBtClassSequential: {
            // Values the node does not define would index past its children
            // or never advance: such a tree is refused.
            if (p(0) > 2 || p(1) > 2) return nullptr;
            auto* n = BtNew<CBehaviorTreeSequentialNode>();
            if (n) {
                n->order = p(0);
                n->policy = p(1);
                n->continueFlag = p(2);
            }
            return n;
        }
        case kBtClassParallel: {
            if (!CBehaviorTreeSystem::Get()->IsParallelAllowed() || p(0) > 3) return nullptr;
            auto* n = BtNew<CBehaviorTreeParallelNode>();
            if (n) n->policy = p(0);
            return n;
        }
        case kBtClassOneSelector: {
            if (p(0) > 3) return nullptr;
            auto* n = BtNew<CBehaviorTreeOneSelectorNode>();
            if (n) n->mode = p(0);
            return n;
        }
        case kBtClassStaticLink: {
            auto* n = BtNew<CBehaviorTreeStaticLinkNode>();
            if (n) n->linkedTreeId = p(0);
            return n;
        }
        case kBtClassLoop: {
            if (p(1) > 2) return nullptr;
            auto* n = BtNew<CBehaviorTreeLoopDecoratorNode>();
            if (n) {
                n->loopCount = static_cast<std::int32_t>(p(0));
                n->mode = p(1);
            }
            return n;
        }
        case kBtClassCondition: {
            auto* n = BtNew<CBehaviorTreeConditionDecoratorNode>();
            if (!n) return nullptr;
            n->invert = p(0) != 0;
            n->andGroups = p(1) != 0;
            n->mode = static_cast<std::uint8_t>(p(2));
            if (count > 3 && !n->ParseTerms(params + 3, count - 3)) {
                BtDelete(n);
                return nullptr;
            }
            return n;
        }
        default: return nullptr;
    }
}

// ---------------------------------------------------------------- root

CBehaviorTreeRootNode::~CBehaviorTreeRootNode() {
    if (map) CBehaviorTreeSystem::Get()->FixedFree(map);
}

BtDataCreator CBehaviorTreeRootNode::GetDataCreator() const { return createDefault; }

bool CBehaviorTreeRootNode::BuildNodeMap(CBehaviorTreeNode** nodeArray) {
    nodes = nodeArray;
    if (map) CBehaviorTreeSystem::Get()->FixedFree(map);
    mapCount = 0;
    map = static_cast<MapEntry*>(
        CBehaviorTreeSystem::Get()->FixedAlloc(sizeof(MapEntry) * std::uint64_t(nodeCount > 0 ? nodeCount : 1)));
    if (!map) return false;
    for (std::int32_t i = 0; i < nodeCount; ++i) {
        const auto address = reinterpret_cast<std::uint64_t>(nodes[i]);
        std::int32_t lo = 0, hi = mapCount;
        while (lo < hi) {
            const std::int32_t mid = (lo + hi) / 2;
            if (map[mid].address < address) lo = mid + 1;
            else hi = mid;
        }
        if (lo < mapCount && map[lo].address == address) continue;
        std::memmove(&map[lo + 1], &map[lo], sizeof(MapEntry) * (mapCount - lo));
        map[lo] = {address, static_cast<std::uint32_t>(i)};
        ++mapCount;
    }
    return true;
}

std::int32_t CBehaviorTreeRootNode::FindNodeIndex(const CBehaviorTreeNode* node) const {
    if (!node || !map) return -1;
    const auto address = reinterpret_cast<std::uint64_t>(node);
    std::int32_t lo = 0, hi = mapCount;
    while (lo < hi) {
        const std::int32_t mid = (lo + hi) / 2;
        if (map[mid].address < address) lo = mid + 1;
        else hi = mid;
    }
    return lo < mapCount && map[lo].address == address ? static_cast<std::int32_t>(map[lo].index) : -1;
}

CBehaviorTreeContext* CBehaviorTreeRootNode::CreateContext() {
    auto* context = BtNew<CBehaviorTreeContext>();
    if (!context) return nullptr;
    if (!context->CreateNodeData(this)) {
        BtDelete(context);
        return nullptr;
    }
    if (blackboard.HasStorage()) {
        auto* copy = BtNew<CBehaviorTreeBlackboard>();
        if (!copy || !copy->CopyFrom(blackboard)) {
            BtDelete(copy);
            BtDelete(context);
            return nullptr;
        }
        context->ExchangeBlackboard(copy);
    }
    return context;
}

void CBehaviorTreeRootNode::DestroyContext(CBehaviorTreeContext* context) { BtDelete(context); }

std::int32_t CBehaviorTreeRootNode::Execute(CBehaviorTreeContext* context, void* userContext) {
    if (context->GetTreeId() != treeId || count == 0) return kBtFailure;
    Data* d = dataOf(context, this);
    if (!d) return kBtFailure;
    if (d->current == -1 && d->next == -1) d->next = 0;
    // Only the first child runs: enter it here, so that an attached
    // debugger's tick comes between entering and running it.
    if (d->next != -1) {
        d->current = d->next;
        d->next = -1;
        if (CBehaviorTreeNode* child = GetChild(d->current)) child->OnEnter(context, userContext);
    }
    if (IBehaviorTreeDebugger* debugger = CBehaviorTreeSystem::Get()->GetDebugger()) debugger->OnExecute();
    const std::int32_t r = runChild(this, d->current, d->next, context, userContext, -1, true, nullptr);
    if (r != kBtRunning) {
        d->current = d->next = -1;
    } else {
        context->PushResume(d);
    }
    return r;
}

// ---------------------------------------------------------------- selector

BtDataCreator CBehaviorTreeSelectorNode::GetDataCreator() const { return createDefault; }

void CBehaviorTreeSelectorNode::OnEnter(CBehaviorTreeContext* context, void* userContext) {
    Data* d = dataOf(context, this);
    if (!d) return;
    d->current = -1;
    d->next = firstExecutable(this, -1, userContext);
}

void CBehaviorTreeSelectorNode::OnExit(CBehaviorTreeContext* context, void*) {
    if (Data* d = dataOf(context, this)) d->current = d->next = -1;
}

std::int32_t CBehaviorTreeSelectorNode::Execute(CBehaviorTreeContext* context, void* userContext) {
    if (count == 0) return kBtFailure;
    Data* d = dataOf(context, this);
    if (!d || (d->current == -1 && d->next == -1)) return kBtFailure;
    const std::int32_t r = runChild(this, d->current, d->next, context, userContext);
    if (r != kBtFailure) return r;
    const std::int32_t following = firstExecutable(this, d->current, userContext);
    if (following < 0) return kBtFailure;
    d->next = following;
    d->current = -1;
    return kBtRunning;
}

// ---------------------------------------------------------------- priority, probability

BtDataCreator CBehaviorTreePriorityNode::GetDataCreator() const { return createDefault; }

void CBehaviorTreePriorityNode::OnEnter(CBehaviorTreeContext* context, void* userContext) {
    Data* d = dataOf(context, this);
    if (!d) return;
    d->current = -1;
    std::int32_t best = -1;
    for (std::int32_t i = 0; i < count; ++i) {
        if (!children[i]->IsExecutable(userContext)) continue;
        const std::int32_t p = children[i]->GetPriority(userContext);
        if (p > best) {
            best = p;
            d->next = i;
        }
    }
}

void CBehaviorTreePriorityNode::OnExit(CBehaviorTreeContext* context, void*) {
    if (Data* d = dataOf(context, this)) d->current = d->next = -1;
}

std::int32_t CBehaviorTreePriorityNode::Execute(CBehaviorTreeContext* context, void* userContext) {
    if (count == 0) return kBtFailure;
    Data* d = dataOf(context, this);
    if (!d || (d->current == -1 && d->next == -1)) return kBtFailure;
    return runChild(this, d->current, d->next, context, userContext);
}

void CBehaviorTreeProbabilityNode::OnEnter(CBehaviorTreeContext* context, void* userContext) {
    if (count == 0) return;
    Data* d = dataOf(context, this);
    if (!d) return;
    std::uint32_t total = 0;
    for (std::int32_t i = 0; i < count; ++i)
        if (children[i]->IsExecutable(userContext))
            total += static_cast<std::uint32_t>(children[i]->GetPriority(userContext));
    d->current = -1;
    if (total == 0) {
        d->next = 0;
        return;
    }
    const std::uint32_t target = CBehaviorTreeSystem::Get()->Random() % total;
    std::uint32_t sum = 0;
    for (std::int32_t i = 0; i < count; ++i) {
        if (!children[i]->IsExecutable(userContext)) continue;
        const std::int32_t p = children[i]->GetPriority(userContext);
        if (p <= 0) continue;
        sum += static_cast<std::uint32_t>(p);
        if (target <= sum) {
            d->next = i;
            return;
        }
    }
}

// ---------------------------------------------------------------- sequential

BtDataCreator CBehaviorTreeSequentialNode::GetDataCreator() const { return createSequential; }

void CBehaviorTreeSequentialNode::OnEnter(CBehaviorTreeContext* context, void* userContext) {
    auto* d = static_cast<CSequentialData*>(context->GetNodeData(this));
    if (!d) return;
    d->current = d->next = -1;
    const std::uint32_t n = static_cast<std::uint32_t>(count);
    if (!d->Resize(n)) return;
    for (std::uint32_t i = 0; i < n; ++i) d->order[i] = i;
    if (order == 1) {
        for (std::uint32_t i = 0; i + 1 < n; ++i)
            for (std::uint32_t j = n - 1; j > i; --j)
                if (children[d->order[j - 1]]->GetPriority(userContext) < children[d->order[j]]->GetPriority(userContext)) {
                    const std::uint32_t t = d->order[j - 1];
                    d->order[j - 1] = d->order[j];
                    d->order[j] = t;
                }
    } else if (order == 2) {
        for (std::uint32_t i = 0; i < n; ++i) {
            const std::uint32_t j = CBehaviorTreeSystem::Get()->Random() % n;
            const std::uint32_t t = d->order[i];
            d->order[i] = d->order[j];
            d->order[j] = t;
        }
    }
    d->valid = n;
    for (std::uint32_t i = 0; i < n; ++i)
        if (children[d->order[i]]->IsExecutable(userContext)) {
            d->next = static_cast<std::int32_t>(i);
            break;
        }
    context->SetOverride(d);
    context->PushTrace(d);
}

void CBehaviorTreeSequentialNode::OnExit(CBehaviorTreeContext* context, void*) {
    auto* d = static_cast<CSequentialData*>(context->GetNodeData(this));
    if (!d) return;
    d->current = d->next = -1;
    d->size = 0;
    d->valid = 0;
    context->PopTrace();
}

std::int32_t CBehaviorTreeSequentialNode::Execute(CBehaviorTreeContext* context, void* userContext) {
    if (count == 0) return kBtFailure;
    auto* d = static_cast<CSequentialData*>(context->GetNodeData(this));
    if (!d || (d->current == -1 && d->next == -1)) return kBtFailure;
    std::int32_t result;
    for (;;) {
        const std::int32_t position = d->next != -1 ? d->next : d->current;
        if (position < 0 || static_cast<std::uint32_t>(position) >= d->valid) return kBtFailure;
        const std::int32_t r = runChild(this, d->current, d->next, context, userContext,
                                        static_cast<std::int32_t>(d->order[position]), true, d);
        if (r != kBtRunning) context->ClearTraceText(d);
        bool advance = false;
        switch (policy) {
            case 0:
                if (r == kBtSuccess || r == kBtRunning) result = r;
                else advance = true;
                break;
            case 1:
                if (r == kBtFailure || r == kBtRunning) result = r;
                else advance = true;
                break;
            default:
                if (r == kBtRunning) result = r;
                else advance = true;
                break;
        }
        if (!advance) break;
        std::int32_t following = -1;
        for (std::uint32_t i = static_cast<std::uint32_t>(d->current) + 1; i < d->valid; ++i)
            if (children[d->order[i]]->IsExecutable(userContext)) {
                following = static_cast<std::int32_t>(i);
                break;
            }
        if (following < 0) {
            result = policy == 0 ? kBtFailure : kBtSuccess;
            break;
        }
        d->next = following;
        d->current = -1;
        result = kBtRunning;
        if (!continueFlag) break;
    }
    if (result == kBtRunning) context->PushResume(d);
    return result;
}

// ---------------------------------------------------------------- parallel

BtDataCreator CBehaviorTreeParallelNode::GetDataCreator() const { return createParallel; }

void CBehaviorTreeParallelNode::OnEnter(CBehaviorTreeContext* context, void* userContext) {
    auto* d = static_cast<CParallelData*>(context->GetNodeData(this));
    if (!d) return;
    d->current = d->next = -1;
    d->firstTick = 1;
    const std::uint32_t n = static_cast<std::uint32_t>(count);
    if (!d->Resize(n)) {
        d->childCount = 0;
        return;
    }
    d->childCount = n;
    for (std::uint32_t i = 0; i < n; ++i) {
        const std::uint32_t mark = children[i]->IsExecutable(userContext) ? 0u : 4u;
        d->Results()[i] = mark;
        d->Entries()[i] = mark;
    }
    if (context->IsTracing()) d->AllocTraceLists(n);
    context->SetOverride(d);
    context->PushTrace(d);
}

void CBehaviorTreeParallelNode::OnExit(CBehaviorTreeContext* context, void*) {
    auto* d = static_cast<CParallelData*>(context->GetNodeData(this));
    if (!d) return;
    d->current = -1;
    d->firstTick = 1;
    d->childCount = 0;
    d->FreeTraceLists();
    context->PopTrace();
}

std::int32_t CBehaviorTreeParallelNode::Execute(CBehaviorTreeContext* context, void* userContext) {
    if (count == 0) return kBtFailure;
    auto* d = static_cast<CParallelData*>(context->GetNodeData(this));
    if (!d) return kBtFailure;
    for (std::uint32_t i = 0; i < d->childCount; ++i) {
        d->current = static_cast<std::int32_t>(i);
        CBehaviorTreeNode* child = children[i];
        const std::uint32_t stored = d->Results()[i];
        if (!child->IsExecutable(userContext) || stored == kBtSuccess || stored == kBtFailure) continue;
        const bool tracing = context->IsTracing() && i < d->traceListCount;
        if (tracing) {
            // The branch's entries set aside at the last tick go back on top.
            CParallelData::TraceList& saved = d->traceLists[i];
            for (std::int32_t k = 0; k < saved.count; ++k) context->PushTrace(saved.entries[k]);
            saved.count = 0;
        }
        if (d->firstTick) child->OnEnter(context, userContext);
        const std::int32_t r = context->ExecuteNode(child, userContext);
        traceChild(context, d, child, userContext);
        if (tracing && r == kBtRunning) {
            CParallelData::TraceList& saved = d->traceLists[i];
            std::int32_t above = 0;
            if (context->HoldsTrace(d))
                while (context->PeekTrace() != d) saved.entries[above++] = context->PopTrace();
            // Kept bottom first.
            for (std::int32_t a = 0, b = above - 1; a < b; ++a, --b) {
                CBehaviorTreeNodeData* t = saved.entries[a];
                saved.entries[a] = saved.entries[b];
                saved.entries[b] = t;
            }
            saved.count = above;
        }
        d->Results()[i] = static_cast<std::uint32_t>(r);
        if (r != kBtRunning) child->OnExit(context, userContext);
        context->ClearTraceText(d);
    }
    d->firstTick = 0;
    std::uint32_t successes = 0, failures = 0, unfinished = 0;
    for (std::uint32_t i = 0; i < d->childCount; ++i) {
        const std::uint32_t r = d->Results()[i];
        if (r == kBtSuccess) ++successes;
        else if (r == kBtFailure) ++failures;
        else ++unfinished;
    }
    std::int32_t result = kBtRunning;
    switch (policy) {
        case 0:
            if (successes) result = kBtSuccess;
            else if (!unfinished) result = kBtFailure;
            break;
        case 1:
            if (failures) result = kBtFailure;
            else if (!unfinished) result = kBtSuccess;
            break;
        case 2:
            if (!unfinished) result = successes == d->childCount ? kBtSuccess : kBtFailure;
            break;
        case 3:
            if (!unfinished) result = failures == d->childCount ? kBtFailure : kBtSuccess;
            break;
        default: break;
    }
    if (result == kBtRunning) context->PushResume(d);
    return result;
}

// ---------------------------------------------------------------- one selector

BtDataCreator CBehaviorTreeOneSelectorNode::GetDataCreator() const { return createDefault; }

bool CBehaviorTreeOneSelectorNode::eligible(CBehaviorTreeContext* context, void* userContext, std::int32_t i) {
    CBehaviorTreeNode* child = children[i];
    if (!child->IsExecutable(userContext)) return false;
    if (child->IsDecorator() && static_cast<CBehaviorTreeDecoratorNode*>(child)->IsConditionDecorator())
        return static_cast<CBehaviorTreeConditionDecoratorNode*>(child)->EvaluateCondition(context, userContext);
    return true;
}

void CBehaviorTreeOneSelectorNode::OnEnter(CBehaviorTreeContext* context, void* userContext) {
    Data* d = dataOf(context, this);
    if (!d) return;
    d->current = d->next = -1;
    bool any = false;
    for (std::int32_t i = 0; i < count && !any; ++i) any = eligible(context, userContext, i);
    if (any) {
        CBehaviorTreeSystem* system = CBehaviorTreeSystem::Get();
        std::int32_t chosen = -1;
        std::uint32_t useMode = mode;
        if (useMode == 3) {
            std::uint32_t total = 0;
            for (std::int32_t i = 0; i < count; ++i)
                if (eligible(context, userContext, i))
                    total += static_cast<std::uint32_t>(children[i]->GetPriority(userContext));
            if (total == 0) {
                useMode = 2;
            } else {
                const std::uint32_t target = system->Random() % total;
                std::uint32_t sum = 0;
                for (std::int32_t i = 0; i < count && chosen < 0; ++i) {
                    if (!eligible(context, userContext, i)) continue;
                    const std::int32_t p = children[i]->GetPriority(userContext);
                    if (p <= 0) continue;
                    sum += static_cast<std::uint32_t>(p);
                    if (target <= sum) chosen = i;
                }
            }
        }
        if (useMode == 0 || useMode == 1) {
            std::int32_t best = useMode == 0 ? -1 : 2147483647;
            for (std::int32_t i = 0; i < count; ++i) {
                if (!eligible(context, userContext, i)) continue;
                const std::int32_t p = children[i]->GetPriority(userContext);
                if (useMode == 0 ? p > best : p < best) {
                    best = p;
                    chosen = i;
                }
            }
        } else if (useMode == 2) {
            do {
                chosen = static_cast<std::int32_t>(system->Random() % static_cast<std::uint32_t>(count));
            } while (!eligible(context, userContext, chosen));
        }
        if (chosen >= 0) d->next = chosen;
    }
    context->SetOverride(d);
    context->PushTrace(d);
}

void CBehaviorTreeOneSelectorNode::OnExit(CBehaviorTreeContext* context, void*) {
    if (Data* d = dataOf(context, this)) d->current = d->next = -1;
    context->PopTrace();
}

std::int32_t CBehaviorTreeOneSelectorNode::Execute(CBehaviorTreeContext* context, void* userContext) {
    Data* d = dataOf(context, this);
    if (!d || count == 0) return kBtFailure;
    if (d->current == -1 && d->next == -1) {
        if (context->IsTracing()) {
            context->GetContextName().Clear();
            CBehaviorTreeSystem::Get()->EmitTrace(context, userContext);
        }
        return kBtFailure;
    }
    const std::int32_t r = runChild(this, d->current, d->next, context, userContext, -1, true, d);
    if (r == kBtSuccess || r == kBtFailure) {
        context->ClearTraceText(d);
        return r;
    }
    context->PushResume(d);
    return kBtRunning;
}

// ---------------------------------------------------------------- links

BtDataCreator CBehaviorTreeStaticLinkNode::GetDataCreator() const { return createLink; }

void CBehaviorTreeStaticLinkNode::OnEnter(CBehaviorTreeContext* context, void*) {
    Data* d = dataOf(context, this);
    if (!d) return;
    d->current = -1;
    d->next = 0;
    d->word = static_cast<std::int32_t>(linkedTreeId);
    context->SetOverride(d);
    context->PushTrace(d);
}

void CBehaviorTreeStaticLinkNode::OnExit(CBehaviorTreeContext* context, void*) {
    if (Data* d = dataOf(context, this)) d->current = d->next = -1;
    context->PopTrace();
}

std::int32_t CBehaviorTreeStaticLinkNode::Execute(CBehaviorTreeContext* context, void* userContext) {
    if (count == 0) return kBtFailure;
    Data* d = dataOf(context, this);
    if (!d || (d->current == -1 && d->next == -1)) return kBtFailure;
    const std::int32_t r = runChild(this, d->current, d->next, context, userContext, -1, true, d);
    if (r != kBtRunning) {
        d->current = d->next = -1;
        context->ClearTraceText(d);
    } else {
        context->PushResume(d);
    }
    return r;
}

BtDataCreator CBehaviorTreeDynamicLinkNode::GetDataCreator() const { return createDefault; }

void CBehaviorTreeDynamicLinkNode::OnEnter(CBehaviorTreeContext* context, void*) {
    if (Data* d = dataOf(context, this)) {
        d->current = -1;
        d->next = 0;
    }
}

void CBehaviorTreeDynamicLinkNode::OnExit(CBehaviorTreeContext* context, void*) {
    if (Data* d = dataOf(context, this)) d->current = d->next = -1;
}

std::int32_t CBehaviorTreeDynamicLinkNode::Execute(CBehaviorTreeContext* context, void* userContext) {
    if (count == 0) return kBtFailure;
    Data* d = dataOf(context, this);
    if (!d || (d->current == -1 && d->next == -1)) return kBtFailure;
    const std::int32_t r = runChild(this, d->current, d->next, context, userContext);
    if (r != kBtRunning) d->current = d->next = -1;
    return r;
}

// ---------------------------------------------------------------- decorators

BtDataCreator CBehaviorTreeLoopDecoratorNode::GetDataCreator() const { return createLoop; }

void CBehaviorTreeLoopDecoratorNode::OnEnter(CBehaviorTreeContext* context, void*) {
    Data* d = dataOf(context, this);
    if (!d) return;
    d->current = -1;
    d->next = 0;
    d->word = 0;
    context->SetOverride(d);
    context->PushTrace(d);
}

void CBehaviorTreeLoopDecoratorNode::OnExit(CBehaviorTreeContext* context, void*) {
    if (Data* d = dataOf(context, this)) {
        d->current = d->next = -1;
        d->word = 0;
    }
    context->PopTrace();
}

std::int32_t CBehaviorTreeLoopDecoratorNode::Execute(CBehaviorTreeContext* context, void* userContext) {
    if (count == 0) return kBtFailure;
    Data* d = dataOf(context, this);
    if (!d || (d->current == -1 && d->next == -1)) return kBtFailure;
    const std::int32_t r = runChild(this, d->current, d->next, context, userContext, -1, true, d);
    context->ClearTraceText(d);
    std::int32_t result = r;
    if (r != kBtRunning) {
        ++d->word;
        d->current = -1;
        d->next = 0;
        const bool ends = (mode == 1 && r == kBtSuccess) || (mode == 2 && r == kBtFailure);
        if (!ends && d->word < loopCount) result = kBtRunning;
    }
    if (result == kBtRunning) context->PushResume(d);
    return result;
}

BtDataCreator CBehaviorTreeReverseDecoratorNode::GetDataCreator() const { return createLoop; }

void CBehaviorTreeReverseDecoratorNode::OnEnter(CBehaviorTreeContext* context, void*) {
    Data* d = dataOf(context, this);
    if (!d) return;
    d->current = -1;
    d->next = 0;
    context->SetOverride(d);
}

void CBehaviorTreeReverseDecoratorNode::OnExit(CBehaviorTreeContext* context, void*) {
    if (Data* d = dataOf(context, this)) d->current = d->next = -1;
}

std::int32_t CBehaviorTreeReverseDecoratorNode::Execute(CBehaviorTreeContext* context, void* userContext) {
    if (count == 0) return kBtFailure;
    Data* d = dataOf(context, this);
    if (!d || (d->current == -1 && d->next == -1)) return kBtFailure;
    const std::int32_t r = runChild(this, d->current, d->next, context, userContext);
    if (r == kBtRunning) {
        context->PushResume(d);
        return r;
    }
    d->current = -1;
    d->next = 0;
    if (r == kBtSuccess) return kBtFailure;
    if (r == kBtFailure) return kBtSuccess;
    return r;
}

CBehaviorTreeConditionTerm::~CBehaviorTreeConditionTerm() { CBehaviorTreeSystem::Get()->Free(args); }

CBehaviorTreeConditionDecoratorNode::~CBehaviorTreeConditionDecoratorNode() { freeTerms(); }

void CBehaviorTreeConditionDecoratorNode::freeTerms() {
    for (std::int32_t i = 0; terms && i < termCount; ++i) terms[i].~CBehaviorTreeConditionTerm();
    if (terms) CBehaviorTreeSystem::Get()->FixedFree(terms);
    terms = nullptr;
    termCount = 0;
}

bool CBehaviorTreeConditionDecoratorNode::ParseTerms(const std::uint32_t* words, std::int32_t n) {
    freeTerms();
    if (n < 1) return true;
    const std::int32_t t = static_cast<std::int8_t>(words[0] & 0xFF);
    if (t <= 0) return true;
    CBehaviorTreeSystem* system = CBehaviorTreeSystem::Get();
    terms = static_cast<CBehaviorTreeConditionTerm*>(system->FixedAlloc(sizeof(CBehaviorTreeConditionTerm) * t));
    if (!terms) return false;
    std::int32_t pos = 1;
    for (std::int32_t i = 0; i < t; ++i) {
        CBehaviorTreeConditionTerm* term = new (&terms[i]) CBehaviorTreeConditionTerm();
        termCount = static_cast<std::int8_t>(i + 1);
        if (pos + 5 > n) return freeTerms(), false;
        term->kind = static_cast<std::uint8_t>(words[pos]);
        term->negate = static_cast<std::uint8_t>(words[pos + 1]);
        term->callbackId = words[pos + 2];
        term->groupLength = static_cast<std::uint8_t>(words[pos + 3]);
        const std::int32_t a = static_cast<std::int8_t>(words[pos + 4] & 0xFF);
        pos += 5;
        if (a < 0 || a > kMaxArguments || pos + a > n) return freeTerms(), false;
        term->argCount = static_cast<std::int8_t>(a);
        if (a > 0) {
            term->args = static_cast<std::uint32_t*>(system->Alloc(sizeof(std::uint32_t) * a));
            if (!term->args) return freeTerms(), false;
            std::memcpy(term->args, words + pos, sizeof(std::uint32_t) * a);
        }
        pos += a;
    }
    // A group takes the terms after its header by its length alone: one that
    // reaches past the list would read past the term array.
    for (std::int32_t i = 0; i < t; ++i)
        if ((terms[i].kind == 0 || terms[i].kind == 1) && i + terms[i].groupLength >= t)
            return freeTerms(), false;
    return true;
}

bool CBehaviorTreeConditionDecoratorNode::term(CBehaviorTreeContext* context, void* userContext,
                                               const CBehaviorTreeConditionTerm& t, CBehaviorTreeNodeData* traced) {
    bool v = CBehaviorTreeSystem::Get()->CallCondition(static_cast<std::int32_t>(t.callbackId), t.negate, context,
                                                       userContext, t.args, t.argCount);
    v = t.negate ? !v : v;
    if (!context) return v;
    const bool tracing = traced && context->IsTracing();
    if (tracing) context->GetTraceText(traced).AppendFormat("%s", context->GetContextName().Text());
    context->GetContextName().Clear();
    if (tracing) {
        CBehaviorTreeString& text = context->GetTraceText(traced);
        text.AppendFormat("%s", context->GetContextName().Text());
        text.AppendFormat(v ? "^TP^" : "^FP^");
    }
    return v;
}

bool CBehaviorTreeConditionDecoratorNode::evaluate(CBehaviorTreeContext* context, void* userContext,
                                                   CBehaviorTreeNodeData* traced) {
    const bool tracing = traced && context && context->IsTracing();
    std::int32_t i = 0;
    while (i < termCount) {
        const CBehaviorTreeConditionTerm& head = terms[i];
        bool group;
        if (head.kind == 2) {
            group = term(context, userContext, head, traced);
            i += 1;
        } else if (head.kind == 0 || head.kind == 1) {
            const bool isAnd = head.kind == 0;
            group = isAnd;
            std::int32_t skipped = 0;
            for (std::int32_t k = 1; k <= head.groupLength; ++k) {
                const bool v = term(context, userContext, terms[i + k], traced);
                if (isAnd == !v) {
                    group = v;
                    skipped = head.groupLength - k;
                    break;
                }
            }
            // The terms the short cut left out; an AND group shows them only
            // when the evaluation goes on with the next group.
            const bool goesOn = andGroups ? group : !group;
            if (tracing && skipped > 0 && (!isAnd || goesOn))
                for (std::int32_t k = 0; k < skipped; ++k) context->GetTraceText(traced).AppendFormat("^SP^");
            i += 1 + head.groupLength;
        } else {
            return false;
        }
        if (andGroups && !group) return invert != 0;
        if (!andGroups && group) return invert == 0;
    }
    return andGroups ? invert == 0 : invert != 0;
}

BtDataCreator CBehaviorTreeConditionDecoratorNode::GetDataCreator() const { return createCondition; }

void CBehaviorTreeConditionDecoratorNode::OnEnter(CBehaviorTreeContext* context, void*) {
    Data* d = dataOf(context, this);
    if (!d) return;
    d->current = 0;
    d->next = 0;
    context->SetOverride(d);
    context->PushTrace(d);
}

void CBehaviorTreeConditionDecoratorNode::OnExit(CBehaviorTreeContext* context, void*) {
    if (Data* d = dataOf(context, this)) d->current = d->next = -1;
    context->PopTrace();
}

std::int32_t CBehaviorTreeConditionDecoratorNode::Execute(CBehaviorTreeContext* context, void* userContext) {
    if (count == 0) return kBtFailure;
    Data* d = dataOf(context, this);
    if (!d || (d->current == -1 && d->next == -1)) return kBtFailure;
    CBehaviorTreeNode* child = children[0];
    const bool running = d->word == kBtRunning;
    // A condition that stops the run is shown as "^N^" in the node's entry.
    auto refused = [&](std::int32_t result) {
        if (context->IsTracing()) {
            context->GetTraceText(d).AppendFormat("^N^");
            CBehaviorTreeSystem::Get()->EmitTrace(context, userContext);
        }
        return result;
    };
    std::int32_t result;
    switch (mode) {
        case 0: {
            if (!running) {
                if (!evaluate(context, userContext, d)) return refused(kBtFailure);
                child->OnEnter(context, userContext);
            }
            const std::int32_t r = context->ExecuteNode(child, userContext);
            traceChild(context, d, child, userContext);
            d->word = r;
            if (r != kBtRunning) {
                child->OnExit(context, userContext);
                d->current = d->next = -1;
            }
            context->ClearTraceText(d);
            result = r;
            break;
        }
        case 1:
        case 2: {
            if (!running) {
                const bool holds = evaluate(context, userContext, d);
                if (mode == 1 ? !holds : holds) return refused(kBtSuccess);
                child->OnEnter(context, userContext);
            }
            const std::int32_t r = context->ExecuteNode(child, userContext);
            traceChild(context, d, child, userContext);
            d->word = r;
            if (r != kBtRunning) {
                child->OnExit(context, userContext);
                d->current = 0;
            }
            context->ClearTraceText(d);
            result = kBtRunning;
            break;
        }
        default:
            if (running) child->OnExit(context, userContext);
            return kBtNone;
    }
    if (result == kBtRunning) context->PushResume(d);
    return result;
}

}  // namespace vexa
