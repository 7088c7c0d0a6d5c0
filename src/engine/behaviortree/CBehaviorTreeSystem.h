#pragma once
// The process-wide behaviour-tree object: the application's callbacks,
// allocators, the load lock, the switches and the pools every tree object is
// made from.
#include <cstdint>

#include "engine/behaviortree/CFixedSizeAllocator.h"

namespace vexa {

class CBehaviorTreeContext;
class CBehaviorTreeSystem;
class CCriticalSection;
class IInputStream;

// Names of the nodes of one tree: the blob as read, and its entries sorted
// by node id.
struct S_BT_NODE_NAME_TABLE {
    struct Entry {
        std::uint32_t nodeId;
        const char* name;
    };
    std::uint32_t treeId;
    std::uint8_t* blob;
    Entry* entries;
    std::int32_t count;
};

// Hook a debugger may install; the system only calls it.
class IBehaviorTreeDebugger {
public:
    virtual ~IBehaviorTreeDebugger() = default;
    virtual bool OnAttach() { return true; }
    virtual std::int32_t OnDetach() { return 0; }
    virtual bool IsActive() const { return false; }
    virtual bool ShouldBreak(std::uint32_t /*nodeId*/) { return false; }
    virtual void OnTrace(const char* /*text*/) {}
    virtual void OnExecute() {}
};

using BtRandomCallback = std::uint32_t (*)(CBehaviorTreeSystem* system);
using BtConditionCallback = bool (*)(std::int32_t id, std::uint8_t negate, CBehaviorTreeContext* context,
                                     void* userContext, const std::uint32_t* args, std::int32_t count);
using BtTraceCallback = void (*)(void* userContext, const char* text);

struct S_BEHAVIOR_TREE_SYSTEM_DESC {
    BtRandomCallback random;
    BtConditionCallback condition;
    BtTraceCallback trace;
    IMemoryAllocator* mainAllocator;
    IMemoryAllocator* secondAllocator;
    IMemoryAllocator* textAllocator;
    CCriticalSection* lock;
    std::uint8_t parallelAllowed;
    std::uint8_t traceFlag;
    S_FIXED_SIZE_POOL_DESC pools[32];
    std::int32_t poolCount;  // below 1: the default pools
    std::uint8_t fallBack;
};

class CBehaviorTreeSystem {
public:
    static CBehaviorTreeSystem* Get();

    bool Initialize(const S_BEHAVIOR_TREE_SYSTEM_DESC* desc);
    void Terminate();
    static bool IsInitialized();

    void SetLocking(bool on);
    bool IsParallelAllowed() const { return parallelAllowed != 0; }
    void SetParallelAllowed(bool on) { parallelAllowed = on ? 1 : 0; }
    void SetTraceEnabled(bool on) { traceFlag = on ? 1 : 0; }
    // Trace flag, trace callback and text allocator all present.
    bool CanTrace() const { return traceFlag && trace && textAllocator; }
    // Builds the context's trace path and hands it to the trace callback
    // (and an active debugger).
    void EmitTrace(CBehaviorTreeContext* context, void* userContext);
    // Two scratch buffers of n / 2 bytes from the text allocator (0 frees
    // them); true when there are buffers.
    bool SetScratchSize(std::int32_t n);
    char* GetScratchBuffer(std::int32_t index, std::int32_t* size) const;
    // False when one is attached already or the debugger's OnAttach refuses.
    bool AttachDebugger(IBehaviorTreeDebugger* hook);
    // The detached debugger's OnDetach answer, 0 when none was attached.
    std::int32_t DetachDebugger();
    bool IsDebuggerActive() const { return debugger && debugger->IsActive(); }
    bool ShouldBreakAt(std::uint32_t nodeId) const { return IsDebuggerActive() && debugger->ShouldBreak(nodeId); }
    IBehaviorTreeDebugger* GetDebugger() const { return debugger; }
    void SetLock(CCriticalSection* shared);
    CCriticalSection* GetLock() const { return lock; }

    std::uint32_t Random();
    bool CallCondition(std::int32_t id, std::uint8_t negate, CBehaviorTreeContext* context, void* userContext,
                       const std::uint32_t* args, std::int32_t count);

    IMemoryAllocator* GetMainAllocator() const { return mainAllocator; }
    IMemoryAllocator* GetSecondAllocator() const { return secondAllocator; }
    IMemoryAllocator* GetTextAllocator() const { return textAllocator; }
    CFixedSizeAllocator* GetFixedAllocator() { return &fixed; }

    // Allocation shortcuts (tag 4302); they hold the lock when locking is on.
    void* Alloc(std::uint64_t size);
    void* AllocZero(std::uint64_t size);
    void* Realloc(void* block, std::uint64_t size);
    void Free(void* block);
    void* SecondAlloc(std::uint64_t size);
    void SecondFree(void* block);
    void* FixedAlloc(std::uint64_t size);
    void* FixedAllocZero(std::uint64_t size);
    void* FixedRealloc(void* block, std::uint64_t size);
    void FixedFree(void* block);
    void FixedDump() { fixed.Dump(); }

    // Node names, kept only with a text allocator. The blob: a word, an
    // entry count, then per entry a node id, a length L and L bytes ending
    // in a zero byte. False for a blob that does not hold what it says; true
    // at once when the tree already has a table.
    bool AddNodeNameTable(std::uint32_t treeId, IInputStream* stream, std::uint32_t size);
    bool RemoveNodeNameTable(std::uint32_t treeId);
    void RemoveAllNodeNameTables();
    // "" when the tree or the node has no name.
    const char* GetNodeName(std::uint32_t treeId, std::uint32_t nodeId) const;

    // The default pools: block size x count, alignment 16 each.
    static const S_FIXED_SIZE_POOL_DESC kDefaultPools[7];

private:
    CBehaviorTreeSystem() = default;
    void enter();
    void leave();

    BtRandomCallback random = nullptr;
    BtConditionCallback condition = nullptr;
    BtTraceCallback trace = nullptr;
    IMemoryAllocator* mainAllocator = nullptr;
    IMemoryAllocator* secondAllocator = nullptr;
    IMemoryAllocator* textAllocator = nullptr;
    CFixedSizeAllocator fixed;
    std::uint8_t locking = 0;
    CCriticalSection* lock = nullptr;
    std::uint8_t parallelAllowed = 0;
    std::uint8_t traceFlag = 0;
    char* scratch[2] = {nullptr, nullptr};
    std::int32_t scratchSize = 0;
    IBehaviorTreeDebugger* debugger = nullptr;
    S_BT_NODE_NAME_TABLE* nameTables = nullptr;  // sorted by tree id
    std::int32_t nameTableCount = 0;
};

// Objects of the behaviour-tree classes live in the system's fixed-size
// allocator; these make and unmake them there.
template <class T, class... Args>
T* BtNew(Args&&... args) {
    void* memory = CBehaviorTreeSystem::Get()->FixedAlloc(sizeof(T));
    return memory ? new (memory) T(static_cast<Args&&>(args)...) : nullptr;
}

template <class T>
void BtDelete(T* object) {
    if (!object) return;
    object->~T();
    CBehaviorTreeSystem::Get()->FixedFree(object);
}

}  // namespace vexa
