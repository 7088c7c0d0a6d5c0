#pragma once
// The field's table of per-map values, one signed word per map number.
#include <cstdint>

class FieldMapStateTable {
public:
    static constexpr std::int32_t kMapCount = 353;
    // 0 for a map number outside the table.
    static std::int32_t get(std::int32_t map);
    static void set(std::int32_t map, std::int32_t value);
    static void clear();
};
