#include "game/sound/EventSoundService.h"

namespace EventSound {

namespace {
IEventSoundService* gService = nullptr;
}

IEventSoundService* setService(IEventSoundService* service) {
    IEventSoundService* previous = gService;
    gService = service;
    return previous;
}

IEventSoundService* getService() { return gService; }

}  // namespace EventSound
