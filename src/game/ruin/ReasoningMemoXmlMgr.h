// The ruin memo data as far as the skill tree reads it: per ruin 0..5, how
// many memories exist and how many the player has collected. The memo tables
// and the ruins screens fill the counts.
#pragma once

#include <cstdint>

class ReasoningMemoXmlMgr {
public:
    static constexpr int kRuinCount = 6;

    static ReasoningMemoXmlMgr* createInstance();  // created on first use
    static ReasoningMemoXmlMgr* getInstance() { return createInstance(); }

    // 0 for a ruin outside 0..5.
    std::int32_t countMemories(int ruin) const;
    std::int32_t countCollectedMemories(int ruin) const;
    // Collected counts are capped by the memories of the ruin; negative
    // counts read as 0. A ruin outside 0..5 is ignored.
    void setMemoryCounts(int ruin, std::int32_t memories, std::int32_t collected);
    void clear();

private:
    std::int32_t m_memories[kRuinCount] = {};
    std::int32_t m_collected[kRuinCount] = {};
};
