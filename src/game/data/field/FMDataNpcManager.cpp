#include "game/data/field/FMDataNpcManager.h"

#include <new>

#include "game/data/GameDiag.h"

FMDataNpcManager* FMDataNpcManager::s_instance = nullptr;

namespace {
FMDataNpcManager::Allocate g_allocate = nullptr;
}

void FMDataNpcManager::setAllocatorForTest(Allocate allocate) { g_allocate = allocate; }

bool FMDataNpcManager::createInstance() {
    if (s_instance) return true;
    void* memory = g_allocate ? g_allocate(sizeof(FMDataNpcManager)) : ::operator new(sizeof(FMDataNpcManager), std::nothrow);
    if (!memory) {
        gamediag::superAssertion(__FILE__, __LINE__, "FMDataNpcManager::createInstance",
                                 "the NPC manager could not be allocated\n");
        return false;
    }
    s_instance = new (memory) FMDataNpcManager();
    return true;
}

void FMDataNpcManager::destroyInstance() {
    if (!s_instance) return;
    s_instance->~FMDataNpcManager();
    ::operator delete(s_instance);
    s_instance = nullptr;
}

FMDataNpcManager::FMDataNpcManager() {
    m_npcByFieldMap.max_load_factor(1.0f);
    m_npcByFieldMap.reset(8);
    m_mapNpcList.reserve(kMapNpcReserve);
}
