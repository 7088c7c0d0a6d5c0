#pragma once
// Conditions of the event check data: a kind word and its operands, the
// fixed kind table (length, trigger group, name), the evaluation of one
// condition and the walk over a list. Plain kinds test the game state;
// trigger kinds test the occasion a check is made on.
#include <cstdint>
#include <vector>

#include "engine/math/Vector.h"

constexpr uint32_t kEventConditionFirst = 0x70000000u;
constexpr uint32_t kEventConditionLast = 0x70000080u;
constexpr uint32_t kEventTriggerFirst = 0x7000005Bu;
constexpr uint32_t kEventArgSpecial = 0x60000001u;
constexpr uint32_t kEventArgAny = 0x60000002u;
constexpr int32_t kEventTriggerGroupCount = 30;

struct EventConditionInfo {
    uint32_t length;
    int32_t group;
    const char* name;
};

// Null for a word outside the kind range.
const EventConditionInfo* getEventConditionInfo(uint32_t kind);
const char* getEventTriggerGroupName(int32_t group);

struct EventCheckParameter {
    int32_t group = -1;
    std::vector<uint32_t> params;
    std::vector<Vector4> positions;
    int32_t day = 0;
    bool itemFlag = false;
};

// What conditions ask of the field, items, friends, quests and shops; each
// hook is optional and a missing one makes its conditions false.
struct EventConditionWorld {
    // The current field map and the player position; false without a field.
    bool (*fieldState)(int32_t* map, Vector4* playerPosition) = nullptr;
    // Area number of a field map; -1 when unknown.
    int32_t (*fieldMapArea)(int32_t map) = nullptr;
    // Items of a tag with quality in [qmin, qmax] in basket and container.
    int32_t (*countItems)(int32_t item, int32_t qmin, int32_t qmax) = nullptr;
    int32_t (*basketFreeSpace)() = nullptr;
    bool (*isPartyIn)(int32_t chara) = nullptr;
    // Friendship index of a character (-1 none) and the points of an index.
    int32_t (*friendIndex)(int32_t chara) = nullptr;
    float (*friendPoints)(int32_t index) = nullptr;
    int32_t (*clearedQuests)() = nullptr;
    int32_t (*reputationLevel)(int32_t area) = nullptr;
    int32_t (*weather)() = nullptr;
    // Whether program update record n (0..22) has been applied.
    bool (*isPatchApplied)(uint32_t n) = nullptr;
};
void setEventConditionWorld(const EventConditionWorld& world);

// Day count of a calendar date: (month + 12 * year) * 30 + day - 391, the
// year taken one higher before April.
int32_t eventDayCount(int32_t year, int32_t month, int32_t day);

bool checkEventConditionDataOne(const EventCheckParameter& param, const uint32_t* condition, int32_t length,
                                int32_t eventNo, bool relaxed);
bool checkEventCondition(const EventCheckParameter& param, const uint32_t* condition, int32_t length,
                         int32_t eventNo, bool relaxed);
bool checkEventConditionList(const EventCheckParameter& param, const std::vector<uint32_t>& list,
                             int32_t eventNo, bool relaxed = false);

// The centre of the last passing circle or sphere test.
Vector4 getEventLastHitArea();
void setEventLastHitArea(const Vector4& area);
