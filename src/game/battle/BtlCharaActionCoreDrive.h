// The action of a party character's core drive (command kind 4): which core
// drive, the skill that stands for it (its second skill at tactics level 5),
// the wait after it, whom it reaches and how many hits its performance has.
// The hits are counted by a `BtlEventAnalyzer` while the damage performance
// is queued.
#pragma once

#include <cstdint>

#include "game/battle/BtlCharaAction.h"

class BtlCharaActionCoreDrive : public BtlCharaAction {
public:
    static constexpr std::int32_t kActionKind = 4;
    static constexpr std::uint32_t kSkillCount = 447;
    static constexpr std::int32_t kMessageKind = 8;

    BtlCharaActionCoreDrive(BtlChara* chara, void* command, std::uint32_t actionId);

    // The core drive of the character (its party slot) and its skill.
    void initData();
    // The damage step: targets, the damage performance with its hits
    // counted, and the damage request.
    void exec() override;
    float getWait() const override;
    std::int32_t getActionType() const override { return kActionKind; }
    void getTargetType(std::int32_t* targetClass, std::int32_t* reviveKind) const override;
    std::int32_t getRange() const override;
    std::int32_t getId() const override { return std::int32_t(skill); }
    std::int32_t getBreak() const override;
    std::int32_t getKnockback() const override;

    // The use step: the action message, the targets, the present actor and
    // target of the battle, and the entry performance.
    void use();
    // The player action message of the core drive (kind 8) with its skill.
    void setMessageCoreDrive();
    // Collects the targets; with a main target the action aims at it.
    bool collectTargets();
    // The hit count of the last damage step.
    std::int32_t getHitCount() const { return hitCount_; }

    std::uint32_t coreDriveIndex = 0xFFFFFFFFu;
    std::uint32_t skill = 0xFFFFFFFFu;

private:
    std::int32_t hitCount_ = 0;
};
