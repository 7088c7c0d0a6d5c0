// The platform achievements (49): unlocked once each, kept in the record
// block of the user data and reported to the store platform.
#pragma once

#include <cstdint>
#include <vector>

class Trophy {
public:
    static constexpr std::int32_t kTrophyCount = 49;

    static bool isUnlocked(std::int32_t id);
    // Marks the achievement unlocked and reports it, once; ids outside
    // 0..48 are ignored.
    static void unlock(std::int32_t id);

    // The item achievements (27, 28, 29, 38), checked when an item becomes
    // known: each not yet unlocked is unlocked once every item it asks for
    // is known (level 3).
    static void checkItemAchievements();
    // Lets the knowledge block run the check above.
    static void listenToItemKnowledge();

    // The ids reported to the platform so far, in order (the store layer
    // takes them when it sends them on).
    static std::vector<std::int32_t> takeReported();
};
