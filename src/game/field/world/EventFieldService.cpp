#include "game/field/world/EventFieldService.h"

namespace EventField {

namespace {
IEventFieldService* gFieldService = nullptr;
}

IEventFieldService* setService(IEventFieldService* service) {
    IEventFieldService* previous = gFieldService;
    gFieldService = service;
    return previous;
}

IEventFieldService* getService() { return gFieldService; }

}  // namespace EventField
