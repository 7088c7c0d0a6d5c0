// A monster's thinking: the rule lists of its think patterns (a normal list
// and one used while its gauge is full). The first rule whose conditions
// hold, whose use limit is not reached and whose percentage roll lands on a
// usable skill slot gives the slot and the target condition. Rolls come
// from the program's generator, so a fixed seed repeats every decision.
#pragma once

#include <cstdint>
#include <vector>

class BtlChara;
class GameModeBattle;
struct ThinkEntry;

struct BtlThinkResult {
    std::int32_t slot = 0;
    std::int32_t targetCond = 0;
    std::int32_t targetParam = 0;
};

class BtlThink {
public:
    static constexpr std::int32_t kSlotCount = 9;
    static constexpr std::uint32_t kUnlimitedCount = 0xFFFFFFFFu;

    BtlThink(GameModeBattle* battle, std::uint32_t monster, std::uint32_t form);
    virtual ~BtlThink() = default;

    void initialize(BtlChara* owner);
    BtlChara* getOwner() const { return owner; }
    // Reads the form's two patterns and restarts every use count.
    void setThinkData(std::uint32_t monster, std::uint32_t form);
    // The rule lists themselves (rows stay owned by their patterns).
    void setRules(const std::vector<const ThinkEntry*>& normal, const std::vector<const ThinkEntry*>& gauge);

    BtlThinkResult getThinkResult(bool useGaugeRules);
    bool checkCondition(const ThinkEntry& row) const;
    bool checkCondPastTurn(std::int32_t n, bool useStatusExtension) const;
    bool isEnableSkillSlot(std::int32_t slot) const;
    // A withdrawn command gives back one use of normal rule `rule`.
    void onCancelCommand(std::int32_t rule);

    // The owner finished an action with this skill id: the history the
    // every-n-th and last-skill conditions read.
    void onActionExecuted(std::int32_t skill);
    std::uint32_t getFinishedActionCount() const { return finishedActions; }
    std::int32_t getLastExecSkill() const { return lastExecSkill; }

    // The index of the normal rule the last result came from; -1 when the
    // result was the fallback or came from the gauge rules.
    std::int32_t getLastNormalRule() const { return lastNormalRule; }
    std::uint32_t getUseCount(bool gauge, std::size_t rule) const;

protected:
    // The slot's skill of the monster's form needs a charge time.
    virtual bool isChargeSlot(std::int32_t slot) const;
    // Whether a live monster on the field is charging or holds a charge.
    virtual bool isAnyMonsterCharging() const;

private:
    bool checkSelfCondition(std::int32_t kind, std::int32_t value, bool heavyAttack) const;

    GameModeBattle* battle;
    BtlChara* owner = nullptr;
    std::uint32_t monsterIndex;
    std::uint32_t form;
    std::vector<const ThinkEntry*> normalRules;
    std::vector<const ThinkEntry*> gaugeRules;
    std::vector<std::uint32_t> normalCounts;
    std::vector<std::uint32_t> gaugeCounts;
    std::uint32_t finishedActions = 0;
    std::int32_t lastExecSkill = -1;
    std::int32_t lastNormalRule = -1;
};
