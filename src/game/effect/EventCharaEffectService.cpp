#include "game/effect/EventCharaEffectService.h"

namespace EventCharaEffects {

namespace {
IEventCharaEffects* gService = nullptr;
}

IEventCharaEffects* setService(IEventCharaEffects* service) {
    IEventCharaEffects* previous = gService;
    gService = service;
    return previous;
}

IEventCharaEffects* getService() { return gService; }

}  // namespace EventCharaEffects
