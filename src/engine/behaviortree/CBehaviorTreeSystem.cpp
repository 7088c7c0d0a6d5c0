#include "engine/behaviortree/CBehaviorTreeSystem.h"

#include <atomic>
#include <cstdlib>
#include <cstring>

#include "engine/core/CCriticalSection.h"
#include "engine/core/CSystem.h"

namespace vexa {

namespace {

const AllocInfo kBtInfo{kAllocTagBehaviorTree, 0, nullptr};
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
    g_initialized = ok;
    return ok;
}

void CBehaviorTreeSystem::Terminate() {
    if (lock) CResource::LockedRelease(lock);
    lock = nullptr;
    fixed.Terminate();
    locking = 0;
    mainAllocator = secondAllocator = textAllocator = nullptr;
    parallelAllowed = 0;
    g_initialized = false;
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
    void* p = mainAllocator ? mainAllocator->Alloc(size, &kBtInfo) : nullptr;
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
    void* p = mainAllocator ? mainAllocator->Realloc(block, size, &kBtInfo) : nullptr;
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
    void* p = secondAllocator ? secondAllocator->Alloc(size, &kBtInfo) : nullptr;
    leave();
    return p;
}

void CBehaviorTreeSystem::SecondFree(void* block) {
    if (!block) return;
    enter();
    if (secondAllocator) secondAllocator->Free(block);
    leave();
}

void* CBehaviorTreeSystem::FixedAlloc(std::uint64_t size) { return fixed.Alloc(size, &kBtInfo); }

void* CBehaviorTreeSystem::FixedAllocZero(std::uint64_t size) {
    void* p = fixed.Alloc(size, &kBtInfo);
    if (p) std::memset(p, 0, size);
    return p;
}

void* CBehaviorTreeSystem::FixedRealloc(void* block, std::uint64_t size) {
    return fixed.Realloc(block, size, &kBtInfo);
}

void CBehaviorTreeSystem::FixedFree(void* block) { fixed.Free(block); }

}  // namespace vexa
