#pragma once
// The event check table ("ROOT:Event/eventCheck/EventCheckDataAll.ecd"), its
// index of condition lists by trigger group and priority, and the trigger
// checks that pick the event an occasion starts.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "game/event/Event.h"
#include "game/event/EventCondition.h"

struct EventCheckData {
    uint32_t id = 0;
    int32_t priority = 0;
    uint32_t repeatable = 0;
    uint32_t fieldFlag = 0;
    uint32_t needsFlag1 = 0;
    uint32_t spare[3] = {0, 0, 0};
    int32_t startDay = -1;
    int32_t endDay = -1;
    std::vector<std::vector<uint32_t>> lists;
};

namespace EventCheck {

constexpr const char* kFileName = "ROOT:Event/eventCheck/EventCheckDataAll.ecd";

void createTables();
// Reads the file and builds the index; false when it is missing or damaged
// (a damaged table keeps the records read before the fault).
bool loadTables();
bool parseTables(const uint8_t* data, size_t size);
void destroyTables();

const EventCheckData* getEventCheckData(int32_t eventNo);
const std::vector<EventStartOption>* getGroupEntries(int32_t group);
int32_t getTriggerGroupOfList(const std::vector<uint32_t>& list);
uint8_t getEventMark(uint32_t eventNo);

// The chosen event, or event number -1 (list 1) when none qualifies.
EventStartOption checkParameter(const EventCheckParameter& param, bool skipWhileEventRuns);
// Builds the occasion of a group, checks it and, when `push` is set and an
// event was chosen, hands it to the active event manager with mode 1.
EventStartOption checkGroup(int32_t group, const std::vector<uint32_t>& params, bool push,
                            bool skipWhileEventRuns = true);
EventStartOption checkGroupAt(int32_t group, const std::vector<uint32_t>& params, const Vector4& position,
                              bool itemFlag, bool push);
EventStartOption checkGroupDay(int32_t group, int32_t day, bool push);
bool precheckEvent(uint32_t eventNo);

void setCheckDisabled(bool disabled);
bool isCheckDisabled();

}  // namespace EventCheck
