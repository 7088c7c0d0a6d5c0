#include "framework/collision/QVCollisionSystemStartup.h"

#include "engine/collision/CCollisionSystem.h"
#include "framework/core/QVHeapMgr.h"

namespace brisal {

bool initCollisionSystem() {
    QVHeapMgr* heaps = QVHeapMgr::getInstance();
    vexa::IMemoryAllocator* heap = heaps ? heaps->getAllocator(kCollisionHeap) : nullptr;
    if (!heap) return false;
    return vexa::CCollisionSystem::Create(heap, kCollisionPoolBlocks, false) != nullptr;
}

void termCollisionSystem() {
    if (vexa::CCollisionSystem* system = vexa::CCollisionSystem::GetInstance()) system->Destroy();
}

}  // namespace brisal
