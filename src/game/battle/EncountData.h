// Encounter membership: whether a monster can appear in an encounter group,
// following linked groups.
#pragma once

#include <cstdint>

class EncountData {
public:
    static bool isMonsterExistInEncountGroup(std::int32_t group, std::int32_t monster);
};
