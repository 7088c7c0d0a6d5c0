#include "game/store/AchievementManager.h"

#include "game/save/UserDataAchievement.h"

std::int32_t Achievement::getProgress() const { return UserDataAchievement::getProgress(m_index); }
std::int32_t Achievement::getState() const { return UserDataAchievement::getState(m_index); }
void Achievement::complete() { UserDataAchievement::setState(m_index, kStateAchieved); }

AchievementManager::AchievementManager() {
    m_items.reserve(kAchievementCount);
    for (std::int32_t i = 0; i < kAchievementCount; ++i) m_items.emplace_back(i);
}

AchievementManager* AchievementManager::getInstance() {
    static AchievementManager instance;
    return &instance;
}

Achievement* AchievementManager::getAchievement(std::int32_t index) {
    if (index < 0 || index >= kAchievementCount) return nullptr;
    return &m_items[std::size_t(index)];
}
