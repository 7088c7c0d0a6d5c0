#include "engine/behaviortree/CBehaviorTreeSystem.h"

#include <atomic>
#include <cstdlib>
#include <cstring>

#include "engine/behaviortree/CBehaviorTreeNode.h"
#include "engine/core/CCriticalSection.h"
#include "engine/core/CSystem.h"
#include "engine/fs/IInputStream.h"

namespace vexa {

namespace {

const AllocInfo kBehaviorTreeSystemBtInfo{kAllocTagBehaviorTree, 0, nullptr};
std::atomic<bool> g_initialized{false};

}  // namespace

const S_FIXED_SIZE_POOL_DESC CBehaviorTreeSystem::kDefaultPools[7] = {
    {32, 1024, 4}, {64, 1536, 4}, {128, 512, 4}, {256, 256, 4}, {512, 128, 4}, {1024, 64, 4}, {4096, 32, 4},
};

CBehaviorTreeSystem* CBehaviorTreeSystem::Get() {
    static CBehaviorTreeSystem system;
    return &system;
}

bool CBehaviorTreeSystem::IsInitialized() { return g_initialized.load(); }

bool CBehaviorTreeSystem::Initialize(const S_BEHAVIOR_TREE_SYSTEM_DESC* desc) {
    S_BEHAVIOR_TREE_SYSTEM_DESC empty{};
    if (!desc) desc = &empty;
    IMemoryAllocator* main = desc->mainAllocator;
    CSystem* engine = CSystem::Get();
    if (!main && engine) main = engine->GetAllocator();
    if (!main) return false;
    CCriticalSection* newLock = nullptr;
    if (desc->lock) {
        newLock = desc->lock;
        CResource::LockedAddRef(newLock);
    } else {
        newLock = engine ? engine->CreateCriticalSection() : nullptr;
    }
    if (!newLock) return false;
    if (lock) CResource::LockedRelease(lock);
    lock = newLock;
    mainAllocator = main;
    secondAllocator = desc->secondAllocator ? desc->secondAllocator : main;
    textAllocator = desc->textAllocator;
    random = desc->random;
    condition = desc->condition;
    trace = desc->trace;
    bool ok;
    if (desc->poolCount < 1)
        ok = fixed.Initialize(kDefaultPools, 7, main, true);
    else
        ok = fixed.Initialize(desc->pools, desc->poolCount > 32 ? 32 : desc->poolCount, main, desc->fallBack != 0);
    locking = 0;
    parallelAllowed = desc->parallelAllowed;
    traceFlag = desc->traceFlag;
    scratch[0] = scratch[1] = nullptr;
    scratchSize = 0;
    g_initialized = ok;
    return ok;
}

void CBehaviorTreeSystem::Terminate() {
    // Nothing can reach the tables once their allocator is forgotten.
    RemoveAllNodeNameTables();
    SetScratchSize(0);
    if (lock) CResource::LockedRelease(lock);
    lock = nullptr;
    fixed.Terminate();
    locking = 0;
    mainAllocator = secondAllocator = textAllocator = nullptr;
    parallelAllowed = 0;
    g_initialized = false;
}

bool CBehaviorTreeSystem::SetScratchSize(std::int32_t n) {
    if (!textAllocator) return false;
    for (char*& buffer : scratch) {
        if (buffer) textAllocator->Free(buffer);
        buffer = nullptr;
    }
    scratchSize = 0;
    if (n / 2 <= 0) return false;
    for (char*& buffer : scratch) buffer = static_cast<char*>(textAllocator->Alloc(std::uint64_t(n / 2), &kBehaviorTreeSystemBtInfo));
    if (!scratch[0] || !scratch[1]) {
        for (char*& buffer : scratch) {
            if (buffer) textAllocator->Free(buffer);
            buffer = nullptr;
        }
        return false;
    }
    scratchSize = n / 2;
    return true;
}

char* CBehaviorTreeSystem::GetScratchBuffer(std::int32_t index, std::int32_t* size) const {
    if (index < 0 || index > 1) return nullptr;
    if (size) *size = scratch[index] ? scratchSize : 0;
    return scratch[index];
}

void CBehaviorTreeSystem::EmitTrace(CBehaviorTreeContext* context, void* userContext) {
    if (!trace || !context) return;
    const char* text = context->BuildTraceText();
    trace(userContext, text);
    if (debugger && debugger->IsActive()) debugger->OnTrace(text);
}

void CBehaviorTreeSystem::SetLocking(bool on) {
    locking = on ? 1 : 0;
    fixed.SetLocking(on);
}

void CBehaviorTreeSystem::SetLock(CCriticalSection* shared) {
    if (shared) CResource::LockedAddRef(shared);
    if (lock) CResource::LockedRelease(lock);
    lock = shared;
}

std::uint32_t CBehaviorTreeSystem::Random() {
    return random ? random(this) : static_cast<std::uint32_t>(std::rand());
}

bool CBehaviorTreeSystem::CallCondition(std::int32_t id, std::uint8_t negate, CBehaviorTreeContext* context,
                                        void* userContext, const std::uint32_t* args, std::int32_t count) {
    return condition ? condition(id, negate, context, userContext, args, count) : false;
}

void CBehaviorTreeSystem::enter() {
    if (locking && lock) lock->Enter();
}

void CBehaviorTreeSystem::leave() {
    if (locking && lock) lock->Leave();
}

void* CBehaviorTreeSystem::Alloc(std::uint64_t size) {
    enter();
    void* p = mainAllocator ? mainAllocator->Alloc(size, &kBehaviorTreeSystemBtInfo) : nullptr;
    leave();
    return p;
}

void* CBehaviorTreeSystem::AllocZero(std::uint64_t size) {
    void* p = Alloc(size);
    if (p) std::memset(p, 0, size);
    return p;
}

void* CBehaviorTreeSystem::Realloc(void* block, std::uint64_t size) {
    enter();
    void* p = mainAllocator ? mainAllocator->Realloc(block, size, &kBehaviorTreeSystemBtInfo) : nullptr;
    leave();
    return p;
}

void CBehaviorTreeSystem::Free(void* block) {
    if (!block) return;
    enter();
    if (mainAllocator) mainAllocator->Free(block);
    leave();
}

void* CBehaviorTreeSystem::SecondAlloc(std::uint64_t size) {
    enter();
    void* p = secondAllocator ? secondAllocator->Alloc(size, &kBehaviorTreeSystemBtInfo) : nullptr;
    leave();
    return p;
}

void CBehaviorTreeSystem::SecondFree(void* block) {
    if (!block) return;
    enter();
    if (secondAllocator) secondAllocator->Free(block);
    leave();
}

void* CBehaviorTreeSystem::FixedAlloc(std::uint64_t size) { return fixed.Alloc(size, &kBehaviorTreeSystemBtInfo); }

void* CBehaviorTreeSystem::FixedAllocZero(std::uint64_t size) {
    void* p = fixed.Alloc(size, &kBehaviorTreeSystemBtInfo);
    if (p) std::memset(p, 0, size);
    return p;
}

void* CBehaviorTreeSystem::FixedRealloc(void* block, std::uint64_t size) {
    return fixed.Realloc(block, size, &kBehaviorTreeSystemBtInfo);
}

void CBehaviorTreeSystem::FixedFree(void* block) { fixed.Free(block); }

namespace {

std::uint32_t systemLe32(const std::uint8_t* p) {
    return p[0] | (p[1] << 8) | (p[2] << 16) | (std::uint32_t(p[3]) << 24);
}

}  // namespace

const char* CBehaviorTreeSystem::GetNodeName(std::uint32_t treeId, std::uint32_t nodeId) const {
    for (std::int32_t t = 0; t < nameTableCount; ++t) {
        if (nameTables[t].treeId != treeId) continue;
        const S_BT_NODE_NAME_TABLE& table = nameTables[t];
        std::int32_t lo = 0, hi = table.count;
        while (lo < hi) {
            const std::int32_t mid = (lo + hi) / 2;
            if (table.entries[mid].nodeId < nodeId) lo = mid + 1;
            else hi = mid;
        }
        return lo < table.count && table.entries[lo].nodeId == nodeId ? table.entries[lo].name : "";
    }
    return "";
}

bool CBehaviorTreeSystem::AddNodeNameTable(std::uint32_t treeId, IInputStream* stream, std::uint32_t size) {
    if (!textAllocator || !stream) return false;
    std::int32_t at = 0;
    while (at < nameTableCount && nameTables[at].treeId < treeId) ++at;
    if (at < nameTableCount && nameTables[at].treeId == treeId) return true;
    const AllocInfo info{kAllocTagBehaviorTree, 0, nullptr};
    auto* blob = static_cast<std::uint8_t*>(textAllocator->Alloc(size ? size : 1, &info));
    if (!blob) return false;
    std::uint64_t done = 0;
    while (done < size) {
        const std::uint64_t got = stream->Read(blob, done, size - done);
        if (got == 0) break;
        done += got;
    }
    // Every entry must lie inside the blob and end in a zero byte.
    std::int64_t count = size >= 8 ? static_cast<std::int32_t>(systemLe32(blob + 4)) : -1;
    std::uint64_t offset = 8;
    for (std::int64_t i = 0; done == size && count >= 0 && i < count; ++i) {
        if (offset + 8 > size) count = -1;
        else {
            const std::uint64_t length = systemLe32(blob + offset + 4);
            if (length == 0 || length > size - offset - 8 || blob[offset + 8 + length - 1] != 0) count = -1;
            else offset += 8 + length;
        }
    }
    auto* entries = count > 0 ? static_cast<S_BT_NODE_NAME_TABLE::Entry*>(
                                    textAllocator->Alloc(sizeof(S_BT_NODE_NAME_TABLE::Entry) * count, &info))
                              : nullptr;
    auto* tables = done == size && count >= 0 && (count == 0 || entries)
                       ? static_cast<S_BT_NODE_NAME_TABLE*>(
                             textAllocator->Alloc(sizeof(S_BT_NODE_NAME_TABLE) * (nameTableCount + 1), &info))
                       : nullptr;
    if (!tables) {
        if (entries) textAllocator->Free(entries);
        textAllocator->Free(blob);
        return false;
    }
    // Sorted by node id; an id seen again keeps its first name.
    std::int32_t kept = 0;
    offset = 8;
    for (std::int64_t i = 0; i < count; ++i) {
        const std::uint32_t id = systemLe32(blob + offset);
        const std::uint32_t length = systemLe32(blob + offset + 4);
        std::int32_t pos = 0;
        while (pos < kept && entries[pos].nodeId < id) ++pos;
        if (pos == kept || entries[pos].nodeId != id) {
            for (std::int32_t k = kept; k > pos; --k) entries[k] = entries[k - 1];
            entries[pos] = {id, reinterpret_cast<const char*>(blob + offset + 8)};
            ++kept;
        }
        offset += 8 + length;
    }
    for (std::int32_t t = 0; t < at; ++t) tables[t] = nameTables[t];
    tables[at] = {treeId, blob, entries, kept};
    for (std::int32_t t = at; t < nameTableCount; ++t) tables[t + 1] = nameTables[t];
    if (nameTables) textAllocator->Free(nameTables);
    nameTables = tables;
    ++nameTableCount;
    return true;
}

bool CBehaviorTreeSystem::RemoveNodeNameTable(std::uint32_t treeId) {
    if (!textAllocator) return false;
    for (std::int32_t t = 0; t < nameTableCount; ++t) {
        if (nameTables[t].treeId != treeId) continue;
        textAllocator->Free(nameTables[t].blob);
        if (nameTables[t].entries) textAllocator->Free(nameTables[t].entries);
        for (std::int32_t k = t + 1; k < nameTableCount; ++k) nameTables[k - 1] = nameTables[k];
        --nameTableCount;
        break;
    }
    return true;
}

void CBehaviorTreeSystem::RemoveAllNodeNameTables() {
    while (nameTableCount > 0 && RemoveNodeNameTable(nameTables[0].treeId)) {
    }
    if (nameTables && textAllocator) textAllocator->Free(nameTables);
    nameTables = nullptr;
    nameTableCount = 0;
}

bool CBehaviorTreeSystem::AttachDebugger(IBehaviorTreeDebugger* hook) {
    if (!hook || debugger || !hook->OnAttach()) return false;
    debugger = hook;
    return true;
}

std::int32_t CBehaviorTreeSystem::DetachDebugger() {
    IBehaviorTreeDebugger* hook = debugger;
    if (!hook) return 0;
    debugger = nullptr;
    return hook->OnDetach();
}

}  // namespace vexa
