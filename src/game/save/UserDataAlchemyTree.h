// The skill tree's player data: skill points, the state word of every node,
// the skill bonus totals derived from acquired nodes and the node the screen
// focused last. One set for the one player, reached through static members.
#pragma once

#include <cstdint>

#include "game/save/UserDataBase.h"

// The block's chunk holds "ver", "SkillPoint", "SkillState" and "FocusNode";
// saves of format versions 0 to 3 are converted to the present state words.
class UserDataAlchemyTree : public UserDataBase {
public:
    static constexpr std::uint16_t kVersion = 4;
    static constexpr const char* kChunkName = "AlchemyTree";
    const char* getChunkName() const override { return kChunkName; }

    bool save(SaveStream& stream) override;
    // Missing fields keep their values; always true.
    bool load(SaveStream& stream) override;

    static constexpr std::uint32_t kSkillPointMax = 99999;
    static constexpr int kNodeCount = 134;
    static constexpr int kBonusCount = 11;
    // Bonus 2, the rebuild level, starts from 30.
    static constexpr int kRebuildLevelBonus = 2;
    static constexpr std::int32_t kRebuildLevelBase = 30;

    static std::uint32_t getSkillPoint();
    static std::uint32_t getSkillPointMax() { return kSkillPointMax; }
    // The points actually added (less than n at the cap); nothing below 1.
    static std::uint32_t addSkillPoint(std::int32_t n);
    // Spending more than is held is the caller's fault: it is reported and
    // the points stop at 0 instead of wrapping.
    static void subSkillPoint(std::int32_t n);
    static void setSkillPoint(std::uint32_t value);

    static std::int32_t getSkillBonus(int type);
    static void addSkillBonus(int type, std::int32_t amount);
    // Null for tags outside 0..133.
    static std::uint16_t* getSkillState(int tag);
    static std::int32_t getFocusNode();
    static void setFocusNode(int tag);

    // Recomputes every bonus total from the acquired nodes on the grid.
    static void updateSkillBonus();

    // Points, bonus totals and state words back to zero, no focus node.
    static void resetData();
    // A new game's tree: the reset, the base bonuses, then the node states
    // and starting points from the tree's rules.
    static void clear();
};
