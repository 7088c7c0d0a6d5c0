// The options kept with the system data, as far as the data tables read them.
#pragma once

#include <cstdint>

class SystemDataOption {
public:
    static constexpr std::int32_t kDifficultyCount = 5;
    static constexpr std::int32_t kDefaultDifficulty = 1;

    // Options item 11 "difficulty", 0..4.
    static std::int32_t getDifficulty();
    // Values outside 0..4 are ignored.
    static void setDifficulty(std::int32_t difficulty);
    // The options reset: difficulty back to 1.
    static void reset();
};
