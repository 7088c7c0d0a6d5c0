#include "game/effect/EventCharaEffectService.h"

namespace EventCharaEffects {

namespace {
IEventCharaEffects* gCharaEffects = nullptr;
}

IEventCharaEffects* setService(IEventCharaEffects* service) {
    IEventCharaEffects* previous = gCharaEffects;
    gCharaEffects = service;
    return previous;
}

IEventCharaEffects* getService() { return gCharaEffects; }

}  // namespace EventCharaEffects
