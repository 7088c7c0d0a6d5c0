// One character's chain state: a party character's normal attacks chain up
// to a limit set by the tactics level, other members join with order
// skills, and every chained step raises a count whose power-up the damage
// formulae apply and the HUD's chain part shows.
#pragma once

#include <cstdint>
#include <vector>

class BtlChara;
class GameModeBattle;

// The battle HUD's chain part: shows a count (capped at 99) and a damage
// rate of 100 + percent (capped at 999), or nothing.
class BtlHudChain {
public:
    virtual ~BtlHudChain() = default;
    virtual void setChain(std::int32_t count, std::int32_t percent) {
        (void)count;
        (void)percent;
    }
    virtual void reset() {}
};

// What a chain asks of the battle: the tactics level, the character whose
// command is being chosen, reserved follow-ups and running chain skills,
// and the HUD's chain part (null: none).
class BtlSkillChainLinks {
public:
    virtual ~BtlSkillChainLinks() = default;
    virtual std::int32_t getTacticsLevel() { return 1; }
    virtual BtlChara* getCommandChara() { return nullptr; }
    virtual bool isAnyReservedAction() { return false; }
    virtual bool isAnyChainSkillAction() { return false; }
    virtual BtlHudChain* getHudChain() { return nullptr; }
    static BtlSkillChainLinks& get();
    static BtlSkillChainLinks* install(BtlSkillChainLinks* links);
};

class BtlSkillChain {
public:
    // Normal-attack chain limits by tactics level 1..5.
    static constexpr std::int32_t kNormalAttackLimit[5] = {2, 2, 3, 3, 4};

    BtlSkillChain(GameModeBattle* battle, BtlChara* owner) : battle_(battle), owner_(owner) {}
    virtual ~BtlSkillChain() = default;

    void entryChain(BtlChara* target, std::int32_t skillIndex, bool isSkill);
    void setChainOther(BtlChara* target);
    void execChain();
    void cancelChain();
    void clearWaitChain();
    void setupNormalAttackChain(std::int32_t n);
    void addNormalAttackChainNum();
    void addSkillChainNum();
    bool isNormalAttackChain() const { return chainCount > 0; }
    bool checkNormalAttackChainNum() const;
    bool isOkNormalAttackChain(std::int32_t commandKind, std::int32_t skillIndex) const;
    bool isOkSkillChain(std::int32_t commandKind, std::int32_t skillIndex) const;
    bool isTargetAlive() const;
    bool isUsedSkill(std::int32_t skillIndex) const;
    bool checkKeepChain() const;
    void resetChain();
    void resetSkillChain();
    void setSkillChainHud();
    void resetSkillChainHud();
    // The power-up percent of a chain count: the owner's own table (0 for
    // 0 or less; the last value repeats).
    std::int32_t getChainPowerUpPercent(std::int32_t chainCount) const;

    BtlChara* chainTarget = nullptr;
    bool waiting = false;
    bool active = false;
    bool executing = false;
    bool startedByOther = false;
    bool followUp = false;
    std::int32_t chainCount = 0;
    std::int32_t chainValue = 0;
    std::int32_t chainedSkill = 0;
    std::int32_t orderChainCount = 0;
    std::int32_t lastSkill = -1;
    std::vector<std::uint32_t> usedSkills;
    // The action points the chained skill queued last cost; given back when
    // the chain breaks before it runs.
    std::int32_t chainCost = 0;

private:
    bool isCommandOwner() const;

    GameModeBattle* battle_;
    BtlChara* owner_;
    BtlHudChain* hud_ = nullptr;
};
