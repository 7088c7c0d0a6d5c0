#include "game/save/SystemDataOption.h"

namespace {
std::int32_t gDifficulty = SystemDataOption::kDefaultDifficulty;
}

std::int32_t SystemDataOption::getDifficulty() { return gDifficulty; }
void SystemDataOption::setDifficulty(std::int32_t difficulty) {
    if (difficulty >= 0 && difficulty < kDifficultyCount) gDifficulty = difficulty;
}
void SystemDataOption::reset() { gDifficulty = kDefaultDifficulty; }
