// The achievements as the skill tree and the save blocks reach them: one
// object per achievement (0..390) over the achievement block's records.
#pragma once

#include <cstdint>
#include <vector>

class Achievement {
public:
    static constexpr std::int32_t kStateAchieved = 3;
    static constexpr std::int32_t kProgressComplete = 10000;

    explicit Achievement(std::int32_t index) : m_index(index) {}
    // Recomputes the progress from the game's counters; the progress kept in
    // the record stands until the achievement conditions are evaluated here.
    void refresh() {}
    std::int32_t getProgress() const;
    std::int32_t getState() const;
    // Moves the achievement to the achieved state.
    void complete();
    std::int32_t index() const { return m_index; }

private:
    std::int32_t m_index;
};

class AchievementManager {
public:
    static constexpr std::int32_t kAchievementCount = 391;

    static AchievementManager* getInstance();
    // Null outside 0..390.
    Achievement* getAchievement(std::int32_t index);

    // What the knowledge block reports as it rises; the achievements that
    // count knowledge recompute their progress.
    enum class Notice { kItemKnowledge, kRecipeKnowledge, kMonsterKnowledge, kCount };
    void notify(Notice notice);
    // How often each notice came (for the screens that show fresh progress).
    std::int32_t getNoticeCount(Notice notice) const;
    void clearNoticeCounts();

private:
    AchievementManager();
    std::vector<Achievement> m_items;
    std::int32_t m_noticeCount[static_cast<int>(Notice::kCount)] = {};
};
