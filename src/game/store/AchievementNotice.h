// Which platform achievements still wait to be announced: one byte per
// achievement and a mirror bit each, both cleared when a save is loaded.
#pragma once

#include <cstdint>

class AchievementNotice {
public:
    static constexpr std::int32_t kCount = 49;

    static void setNotice(std::int32_t id);
    static bool hasNotice(std::int32_t id);
    static bool hasAny();
    static void clearAll();
};
