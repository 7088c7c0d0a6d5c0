#include "engine/collision/CCollisionSystem.h"

#include <new>
#include <thread>
#include <vector>

#include "engine/collision/CBvhResource.h"
#include "engine/collision/CCollisionData.h"
#include "engine/core/CSystem.h"
#include "engine/core/IMemoryAllocator.h"
#include "engine/geometry/CConvexHull.h"

namespace vexa {

namespace {

constexpr std::uint16_t kAllocTagCollisionObject = 17;

std::atomic<CCollisionSystem*> g_instance{nullptr};
// Guards creating and tearing down the singleton.
std::atomic<std::uint32_t> g_createLock{0};

void TakeSpin(std::atomic<std::uint32_t>& word) {
    std::uint32_t expected = 0;
    while (!word.compare_exchange_weak(expected, 1, std::memory_order_acquire)) {
        expected = 0;
        std::this_thread::yield();
    }
}

void DropSpin(std::atomic<std::uint32_t>& word) { word.store(0, std::memory_order_release); }

}  // namespace

CCollisionSystem* CCollisionSystem::Create(IMemoryAllocator* allocator, std::uint32_t blocksPerPage,
                                           bool parallel, IMemoryAllocator* fileAllocator) {
    if (!allocator && CSystem::Get()) allocator = CSystem::Get()->GetAllocator();
    if (!allocator) return nullptr;
    TakeSpin(g_createLock);
    CCollisionSystem* system = nullptr;
    if (!g_instance.load()) {
        const AllocInfo info{kAllocTagCollisionObject, 0, nullptr};
        if (void* memory = allocator->Align(sizeof(CCollisionSystem), 16, &info)) {
            system = new (memory) CCollisionSystem(allocator, fileAllocator ? fileAllocator : allocator);
            if (system->pool_.Init(allocator, kObjectBlockSize, blocksPerPage)) {
                system->parallel_ = parallel;
                g_instance.store(system);
            } else {
                system->~CCollisionSystem();
                allocator->Free(memory);
                system = nullptr;
            }
        }
    }
    DropSpin(g_createLock);
    return system;
}

CCollisionSystem* CCollisionSystem::GetInstance() { return g_instance.load(); }

CCollisionSystem::~CCollisionSystem() { pool_.Release(); }

void CCollisionSystem::Destroy() {
    TakeSpin(g_createLock);
    IMemoryAllocator* allocator = allocator_;
    if (g_instance.load() == this) g_instance.store(nullptr);
    this->~CCollisionSystem();
    allocator->Free(this);
    DropSpin(g_createLock);
}

void CCollisionSystem::Lock() { TakeSpin(lock_); }
void CCollisionSystem::Unlock() { DropSpin(lock_); }

void* CCollisionSystem::AllocObjectBlock() {
    const bool locked = threadSafe_;
    if (locked) Lock();
    void* block = pool_.Alloc();
    if (locked) Unlock();
    return block;
}

void CCollisionSystem::FreeObject(CResource* object) {
    if (!object) return;
    object->~CResource();
    const bool locked = threadSafe_;
    if (locked) Lock();
    pool_.Free(object);
    if (locked) Unlock();
}

CBvhResource* CCollisionSystem::LoadBvh(IInputStream& stream) {
    const std::vector<std::uint8_t> block =
        CCollisionData::ReadBlock(stream, kBvhMagic, kBvhVersion, sizeof(S_BVH_HEADER), 0xFFFFFFFFu);
    if (block.empty()) return nullptr;
    return CCollisionData::CreateBvhFromMemory(block.data(), block.size(), allocator_, computePlanes_);
}

CConvexHullResource* CCollisionSystem::LoadConvexHull(IInputStream& stream) {
    const std::vector<std::uint8_t> block =
        CCollisionData::ReadBlock(stream, CConvexHullResource::kMagic, CConvexHullResource::kVersion,
                                  CConvexHullResource::kHeaderSize, CConvexHullResource::kMaxBlockSize);
    if (block.empty()) return nullptr;
    return CConvexHullResource::Create(block.data(), block.size(), allocator_);
}

std::uint32_t CCollisionSystem::NextId() {
    Lock();
    std::uint32_t id = kNoId;
    if (idCounter_ < kLastId) id = static_cast<std::uint32_t>(++idCounter_);
    Unlock();
    return id;
}

void CCollisionSystem::ResetIds() {
    Lock();
    idCounter_ = kFirstId;
    Unlock();
}

}  // namespace vexa
