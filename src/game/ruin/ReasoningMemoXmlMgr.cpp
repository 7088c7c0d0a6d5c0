#include "game/ruin/ReasoningMemoXmlMgr.h"

#include <algorithm>
#include <iterator>

ReasoningMemoXmlMgr* ReasoningMemoXmlMgr::createInstance() {
    static ReasoningMemoXmlMgr instance;
    return &instance;
}

std::int32_t ReasoningMemoXmlMgr::countMemories(int ruin) const {
    return static_cast<unsigned>(ruin) < kRuinCount ? m_memories[ruin] : 0;
}

std::int32_t ReasoningMemoXmlMgr::countCollectedMemories(int ruin) const {
    return static_cast<unsigned>(ruin) < kRuinCount ? m_collected[ruin] : 0;
}

void ReasoningMemoXmlMgr::setMemoryCounts(int ruin, std::int32_t memories, std::int32_t collected) {
    if (static_cast<unsigned>(ruin) >= kRuinCount) return;
    m_memories[ruin] = std::max(memories, 0);
    m_collected[ruin] = std::clamp(collected, 0, m_memories[ruin]);
}

void ReasoningMemoXmlMgr::clear() {
    std::fill(std::begin(m_memories), std::end(m_memories), 0);
    std::fill(std::begin(m_collected), std::end(m_collected), 0);
}
