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

    // The battle's reports: a skill used (its index, a second word the
    // battle passes as 0xFFFFFFFF, whether a party member used it) and damage
    // a party member took, with the party indices of the four front places
    // (-1 for an empty place). The last report of each kind is kept with a
    // count.
    struct SkillReport {
        std::uint32_t skill = 0xFFFFFFFFu;
        std::uint32_t sub = 0xFFFFFFFFu;
        bool party = false;
    };
    void reportSkillUsed(std::uint32_t skill, std::uint32_t sub, bool party);
    void reportPartyDamaged(const std::int32_t frontParty[4]);
    // A party member (its party member index) used an item on the game
    // characters of the list (-1 for a target without one), with the four
    // front places.
    struct ItemReport {
        std::int32_t itemTag = -1;
        std::vector<std::int32_t> targets;
        std::int32_t front[4] = {-1, -1, -1, -1};
        std::int32_t user = -1;
    };
    void reportItemUsed(std::int32_t itemTag, const std::vector<std::int32_t>& targets,
                        const std::int32_t frontParty[4], std::int32_t user);
    const ItemReport& getLastItemReport() const { return m_lastItem; }
    std::int32_t getItemReportCount() const { return m_itemReports; }
    const SkillReport& getLastSkillReport() const { return m_lastSkill; }
    std::int32_t getSkillReportCount() const { return m_skillReports; }
    const std::int32_t* getLastDamagedFront() const { return m_lastFront; }
    std::int32_t getDamageReportCount() const { return m_damageReports; }
    void clearBattleReports();
    // The end of a battle: its outcome, whether the leader (character id 0)
    // ended in a pinch, the encounter id, the party indices of battle slots
    // 0..3, the tactics value and whether any field member ended in a pinch.
    struct BattleEndReport {
        std::int32_t outcome = -1;
        bool leaderPinch = false;
        std::int32_t encountId = -1;
        std::int32_t party[4] = {-1, -1, -1, -1};
        std::int32_t tactics = 0;
        bool pinch = false;
    };
    void reportBattleEnd(std::int32_t outcome, bool leaderPinch, std::int32_t encountId,
                         const std::int32_t party[4], std::int32_t tactics, bool pinch);
    const BattleEndReport& getLastBattleEndReport() const { return m_lastBattleEnd; }
    std::int32_t getBattleEndReportCount() const { return m_battleEndReports; }

private:
    AchievementManager();
    std::vector<Achievement> m_items;
    std::int32_t m_noticeCount[static_cast<int>(Notice::kCount)] = {};
    SkillReport m_lastSkill;
    std::int32_t m_skillReports = 0;
    std::int32_t m_lastFront[4] = {-1, -1, -1, -1};
    std::int32_t m_damageReports = 0;
    ItemReport m_lastItem;
    std::int32_t m_itemReports = 0;
    BattleEndReport m_lastBattleEnd;
    std::int32_t m_battleEndReports = 0;
};
