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

void AchievementManager::notify(Notice notice) {
    const int k = static_cast<int>(notice);
    if (k < 0 || k >= static_cast<int>(Notice::kCount)) return;
    ++m_noticeCount[k];
    for (Achievement& a : m_items) a.refresh();
}

std::int32_t AchievementManager::getNoticeCount(Notice notice) const {
    const int k = static_cast<int>(notice);
    return k >= 0 && k < static_cast<int>(Notice::kCount) ? m_noticeCount[k] : 0;
}

void AchievementManager::clearNoticeCounts() {
    for (std::int32_t& n : m_noticeCount) n = 0;
}

void AchievementManager::reportSkillUsed(std::uint32_t skill, std::uint32_t sub, bool party) {
    m_lastSkill = {skill, sub, party};
    ++m_skillReports;
}

void AchievementManager::reportPartyDamaged(const std::int32_t frontParty[4]) {
    for (int i = 0; i < 4; ++i) m_lastFront[i] = frontParty ? frontParty[i] : -1;
    ++m_damageReports;
}

void AchievementManager::reportItemUsed(std::int32_t itemTag, const std::vector<std::int32_t>& targets,
                                        const std::int32_t frontParty[4], std::int32_t user) {
    m_lastItem.itemTag = itemTag;
    m_lastItem.targets = targets;
    for (int i = 0; i < 4; ++i) m_lastItem.front[i] = frontParty ? frontParty[i] : -1;
    m_lastItem.user = user;
    ++m_itemReports;
}

void AchievementManager::clearBattleReports() {
    m_lastSkill = {};
    m_skillReports = 0;
    for (std::int32_t& f : m_lastFront) f = -1;
    m_damageReports = 0;
    m_lastItem = {};
    m_itemReports = 0;
    m_lastBattleEnd = {};
    m_battleEndReports = 0;
}

void AchievementManager::reportBattleEnd(std::int32_t outcome, bool leaderPinch, std::int32_t encountId,
                                         const std::int32_t party[4], std::int32_t tactics, bool pinch) {
    m_lastBattleEnd.outcome = outcome;
    m_lastBattleEnd.leaderPinch = leaderPinch;
    m_lastBattleEnd.encountId = encountId;
    for (int i = 0; i < 4; ++i) m_lastBattleEnd.party[i] = party ? party[i] : -1;
    m_lastBattleEnd.tactics = tactics;
    m_lastBattleEnd.pinch = pinch;
    ++m_battleEndReports;
}
