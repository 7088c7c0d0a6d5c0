// The field's NPC manager: the NPC base records grouped by field map, the
// NPCs placed on the field map being shown and the NPC placements built from
// its gimmicks. One instance, created by its first user.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "game/data/field/IntKeyHashMap.h"

// A copy of a record of the NPC base table, as far as the grouping needs it.
struct FMNpcBaseRecord {
    std::int32_t npc = -1;
    std::int32_t fieldMap = -1;
};

// An NPC placement taken from a gimmick of the current field map.
struct FMNpcPlacement {
    std::int32_t npc = -1;
    float position[3] = {};
    float rotY = 0.0f;
};

class FMDataNpcManager {
public:
    static constexpr std::size_t kMapNpcReserve = 150;

    // The instance, null until created and after destroyed.
    static FMDataNpcManager* s_instance;

    // Creates the instance when none exists. False, with a report, when the
    // allocation fails: the caller must not use the instance then.
    static bool createInstance();
    static void destroyInstance();
    // Tests make allocations fail through this (null: the default heap).
    using Allocate = void* (*)(std::size_t size);
    static void setAllocatorForTest(Allocate allocate);

    FMDataNpcManager();

    IntKeyHashMap<std::vector<FMNpcBaseRecord>> m_npcByFieldMap;
    std::vector<FMNpcBaseRecord*> m_mapNpcList;
    std::vector<FMNpcPlacement> m_gimmickNpcList;
};
