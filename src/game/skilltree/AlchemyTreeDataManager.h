// The skill tree's rules: keeps the node state words of the save block
// consistent with the tables, the grid and the game's progress, acquires
// nodes and releases their children. Static operations only.
//
// State word of a node (bits from the lowest): 0-2 open state (0 hidden,
// 1 revealed not shown, 2 revealed, 3 release pending, 4 released, 5 released
// by an old save's conversion), 3-5 force-open state (0, 1 not shown, 2),
// 6-8 condition state (0 unmet, 1 met not shown, 2 met or none), 9 gate
// passed, 10 linked, 11 acquired, 12 on map.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace AlchemyTreeNodeState {
constexpr std::uint16_t kOpenMask = 0x0007;
constexpr int kForceShift = 3;
constexpr int kConditionShift = 6;
constexpr std::uint16_t kGatePassed = 1u << 9;
constexpr std::uint16_t kLinked = 1u << 10;
constexpr std::uint16_t kAcquired = 1u << 11;
constexpr std::uint16_t kOnMap = 1u << 12;

inline int open(std::uint16_t w) { return w & kOpenMask; }
inline int force(std::uint16_t w) { return w >> kForceShift & 7; }
inline int condition(std::uint16_t w) { return w >> kConditionShift & 7; }
inline void setOpen(std::uint16_t& w, int v) { w = std::uint16_t((w & ~kOpenMask) | (v & 7)); }
inline void setForce(std::uint16_t& w, int v) {
    w = std::uint16_t((w & ~(7u << kForceShift)) | (v & 7) << kForceShift);
}
inline void setCondition(std::uint16_t& w, int v) {
    w = std::uint16_t((w & ~(7u << kConditionShift)) | (v & 7) << kConditionShift);
}
inline bool isShown(std::uint16_t w) { return open(w) >= 1 || force(w) >= 1; }
inline bool isReleasedOrForced(std::uint16_t w) { return open(w) >= 4 || force(w) >= 2; }
}  // namespace AlchemyTreeNodeState

class AlchemyTreeDataManager {
public:
    static constexpr std::int32_t kNewGameSkillPoints = 500;
    static constexpr std::int32_t kCompleteAchievement = 39;  // "TROPHY_SYSTEM_015"

    // ---- set-up and updates
    static void initialize();
    static void resetNodeStates();
    static void updateNodeStates(bool skipAchievement, bool skipAchievementSp, bool skipRuinMemory);
    static void updateRevealedNodes();
    // Acquires the node; the cost (also when free), 0 when nothing was done.
    static std::int32_t openSkill(std::int32_t tag, bool free);
    static bool prepareReleaseChildNode(std::int32_t tag);
    static void markMapNodes();
    static void setRevealedShown(std::int32_t tag);
    static void setReleasedShown(std::int32_t tag);
    static void setAllReleasedShown();
    static void setForceOpenShown(std::int32_t row, std::int32_t column, bool force);
    static void setConditionShown(std::int32_t row, std::int32_t column);
    static void setLinkedAround(std::int32_t row, std::int32_t column);
    static void getForceOpenNodeList(std::vector<std::int32_t>& list);
    static void checkCompleteAchievement();

    // ---- queries
    static void getReleasePendingList(std::vector<std::int32_t>& list);
    static void getForceOpenPendingList(std::vector<std::int32_t>& list);
    static void getConditionPendingList(std::vector<std::int32_t>& list);
    static bool isLinked(std::int32_t row, std::int32_t column, std::int32_t dRow, std::int32_t dColumn);
    static std::int32_t getReleasedNeighbourTag(std::int32_t row, std::int32_t column, std::int32_t dRow,
                                                std::int32_t dColumn);
    static std::int32_t getRevealedNeighbourTag(std::int32_t row, std::int32_t column, std::int32_t dRow,
                                                std::int32_t dColumn);
    static bool isVisibleNeighbour(std::int32_t row, std::int32_t column, std::int32_t dRow,
                                   std::int32_t dColumn);
    static bool hasOpenedNeighbour(std::int32_t row, std::int32_t column);
    static bool hasEnoughSkillPoint(std::int32_t tag);
    static bool canUnlock(std::int32_t tag);
    static bool isAcquired(std::int32_t tag);
    static bool isLinkedNode(std::int32_t tag);
    static bool isGatePassed(std::int32_t tag);
    static bool isConditionUnmet(std::int32_t tag);
    static std::int32_t getOpenState(std::int32_t tag);
    static std::int32_t getConditionState(std::int32_t tag);
    static std::int32_t getSkillCost(std::int32_t tag);
    static bool isValidPos(std::uint32_t row, std::uint32_t column) { return row <= 20 && column <= 20; }
    static std::int32_t getSkillIconNo(std::int32_t nodeType);

    // Notice hooks that no flow uses: each warns and does nothing.
    static std::string createMarqueeMessage();
    static bool isWaitFieldNotice();
    static void setFieldNotice();

    // ---- pending flags the screen reads when it starts
    static bool isPendingUnlock();
    static bool isPendingOpen();
    static void clearPendingFlags();
    // Grid cells with a non-DLC node record (set by resetNodeStates).
    static std::int32_t getCompleteTarget();
};
