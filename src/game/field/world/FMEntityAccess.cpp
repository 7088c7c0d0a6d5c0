#include "game/field/world/FMEntityAccess.h"

#include "engine/core/Assert.h"

namespace {
FMCore* gCore = nullptr;
FMICharacter* gPlayer = nullptr;
FMCharacterCore* gCharacterCore = nullptr;
FMStateCore* gStateCore = nullptr;
FMAdvertiseCore* gAdvertiseCore = nullptr;
FMCharaIDMaster* gCharaIDMaster = nullptr;
FMWorld* gFieldWorld = nullptr;
}  // namespace

FMCore* FMEntityAccess::getCore() { return gCore; }
FMICharacter* FMEntityAccess::getPlayer() { return gPlayer; }
FMCharacterCore* FMEntityAccess::getCharacterCore() { return gCharacterCore; }
FMStateCore* FMEntityAccess::getStateCoreRef() {
    VEXA_ASSERT(gStateCore);
    return gStateCore;
}
FMStateCore* FMEntityAccess::getStateCore() { return gStateCore; }
FMAdvertiseCore* FMEntityAccess::getAdvertiseCore() { return gAdvertiseCore; }
FMCharaIDMaster* FMEntityAccess::getCharaIDMaster() { return gCharaIDMaster; }
FMWorld* FMEntityAccess::getWorld() { return gFieldWorld; }

void FMEntityAccess::setCore(FMCore* core) { gCore = core; }
void FMEntityAccess::setPlayer(FMICharacter* player) { gPlayer = player; }
void FMEntityAccess::setCharacterCore(FMCharacterCore* core) { gCharacterCore = core; }
void FMEntityAccess::setStateCore(FMStateCore* core) { gStateCore = core; }
void FMEntityAccess::setAdvertiseCore(FMAdvertiseCore* core) { gAdvertiseCore = core; }
void FMEntityAccess::setCharaIDMaster(FMCharaIDMaster* master) { gCharaIDMaster = master; }
void FMEntityAccess::setWorld(FMWorld* world) { gFieldWorld = world; }

void FMEntityAccess::clear() {
    gCore = nullptr;
    gPlayer = nullptr;
    gCharacterCore = nullptr;
    gStateCore = nullptr;
    gAdvertiseCore = nullptr;
    gCharaIDMaster = nullptr;
    gFieldWorld = nullptr;
}
