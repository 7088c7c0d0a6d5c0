// Which characters an action can reach: target lists by target type and
// life filter, the main target and the characters a scope covers, targets
// chosen for monsters by condition with weighted chance, forced targets
// (provocation, target-drawing passives), and the target cursor with the
// six area markers. One per battle.
#pragma once

#include <cstdint>
#include <vector>

class BtlChara;
class ItemUnit;
class BtlCharaMgr;
class GameModeBattle;

class BtlTargetMgr {
public:
    static constexpr std::int32_t kAreaCount = 6;
    static constexpr std::int32_t kCursorEffect = 1652;
    static constexpr std::int32_t kAreaEffect = 1653;
    static constexpr float kTimerCursorSeconds = 2.0f;

    explicit BtlTargetMgr(GameModeBattle* battle);
    virtual ~BtlTargetMgr();
    BtlTargetMgr(const BtlTargetMgr&) = delete;
    BtlTargetMgr& operator=(const BtlTargetMgr&) = delete;

    // ---- lists
    void getTargetCharaList(std::vector<BtlChara*>& out, const BtlChara* chooser, std::int32_t type,
                            std::int32_t life) const;
    BtlChara* getTargetCharaListByScope(std::vector<BtlChara*>& out, const BtlChara* chooser, std::int32_t targetId,
                                        std::int32_t scope, std::int32_t type, std::int32_t life,
                                        bool keepFallen) const;
    static std::int32_t getTgtTypeSkill(std::int32_t targetKind);
    static std::int32_t getTgtTypeItem(std::int32_t targetKind) { return getTgtTypeSkill(targetKind); }
    static bool isMatchLife(const BtlChara* chara, std::int32_t life);
    // Life filter of an action: 2 when one of its effects reaches fallen
    // characters at the tactics level, else 0.
    static std::int32_t getTgtLifeSkill(std::int32_t skill, std::int32_t tacticsLevel);
    // The life filter of an item: 2 when one of its active effects reaches
    // fallen characters at the tactics level, else 0.
    static std::int32_t getTgtLifeItem(const ItemUnit* item, std::int32_t tacticsLevel);
    std::int32_t getTgtLifeBC(const BtlChara* chara, std::int32_t skillIndex, std::int32_t tacticsLevel) const;

    // ---- choosing
    BtlChara* chooseTargetByCondition(BtlChara* chooser, std::int32_t skillIndex, std::int32_t condition,
                                      std::int32_t parameter, std::int32_t tacticsLevel) const;
    BtlChara* chooseTgtBC(BtlChara* chooser, std::int32_t skillIndex, std::int32_t type, std::int32_t life,
                          std::int32_t condition, std::int32_t parameter) const;
    BtlChara* getForceTgtBC(BtlChara* chooser, std::int32_t skillIndex, const std::vector<BtlChara*>& candidates) const;
    bool isMatchTgtBC(const BtlChara* chooser, const BtlChara* candidate, std::int32_t condition,
                      std::int32_t parameter) const;
    std::int32_t getTgtWeight(const BtlChara* chooser, const BtlChara* candidate, std::int32_t condition,
                              std::int32_t parameter) const {
        return isMatchTgtBC(chooser, candidate, condition, parameter) ? 4 : 1;
    }
    static BtlChara* getTgtRandomHate(const std::vector<BtlChara*>& list);

    // ---- battle-wide memories (battle ids; -1 none)
    std::int32_t lastPartyActor = -1;
    std::int32_t lastMonsterSkillTarget = -1;
    std::int32_t lastPartyItemUser = -1;
    void resetMemories() { lastPartyActor = lastMonsterSkillTarget = lastPartyItemUser = -1; }

    // ---- cursor and area markers
    static void getFloorType(std::vector<std::int32_t>& out, std::int32_t area, std::int32_t kind);
    static bool isFloorKindPair(std::int32_t kind) { return kind == 5; }
    static bool isFloorKindAllOrOne(std::int32_t kind) { return kind == 0 || kind == 4; }
    static bool isFloorKindFree(std::int32_t kind) { return kind < 1 || kind > 4; }
    void appearCursor();
    void appearCursorPos(const float pos[3]);
    void appearFloorCursor(std::int32_t area, std::int32_t kind);
    void appearTimerCursor(const float pos[3]);
    void moveTargetCursor(const float pos[3]);
    void moveTargetCursorOnTimer(const float pos[3]);
    bool calcCursorTimer(float seconds);
    void eraseCursor();
    void releaseFloorEff();
    void releaseAll();
    void addFloorEff(const std::vector<std::int32_t>& areas);
    bool isAppearCursor() const { return cursor_ != 0xFFFFFFFFu; }
    float getCursorTime() const { return cursorTime_; }
    std::uint32_t getAreaMarker(std::int32_t area) const {
        return area >= 0 && area < kAreaCount ? markers_[area] : 0xFFFFFFFFu;
    }

private:
    BtlCharaMgr* charaMgr() const;
    void stopCursor();

    GameModeBattle* battle_;
    std::uint32_t cursor_ = 0xFFFFFFFFu;
    std::uint32_t markers_[kAreaCount];
    float cursorTime_ = 0.0f;
};
