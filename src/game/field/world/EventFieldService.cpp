#include "game/field/world/EventFieldService.h"

namespace EventField {

namespace {
IEventFieldService* gService = nullptr;
}

IEventFieldService* setService(IEventFieldService* service) {
    IEventFieldService* previous = gService;
    gService = service;
    return previous;
}

IEventFieldService* getService() { return gService; }

}  // namespace EventField
