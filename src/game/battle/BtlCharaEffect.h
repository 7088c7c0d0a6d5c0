// Auxiliary battle characters without combat values: the effect actor
// (side 2), which shows an effect and is removed with the finished effects
// while its temporary flag is set, and the dummy (side 3), the anchor that
// areas, field points, events and performances place things on.
#pragma once

#include <cstdint>

#include "game/battle/BtlChara.h"

class BtlCharaEffect : public BtlChara {
public:
    BtlCharaEffect(GameModeBattle* battle, std::int32_t effectId);
    std::int32_t getBtlCharaType() const override { return 2; }
    std::int32_t getEffectIndex() const override { return effectId_; }
    bool isTemporary() const { return temporary_ != 0; }
    void setTemporary(bool on) { temporary_ = on ? 1 : 0; }

private:
    std::int32_t effectId_;
    std::uint8_t temporary_ = 1;
};

class BtlCharaDummy : public BtlCharaEffect {
public:
    static constexpr std::int32_t kEffectIndex = 510;
    explicit BtlCharaDummy(GameModeBattle* battle) : BtlCharaEffect(battle, kEffectIndex) {}
    std::int32_t getBtlCharaType() const override { return 3; }
};

// Battle-wide tests beside the dummy: the global record and the event flags
// that switch battle features on, and the two achievement hooks.
namespace BtlFlags {
// False for the enemy keys 346, 347 and 370.
bool isNormalEnemyKey(const GameModeBattle& battle);
bool isSpecialBattle(const GameModeBattle& battle);
bool hasBattleEventValue(const GameModeBattle& battle);
bool isExecFlagSet(std::int32_t flag);
void unlockDefeatTrophy(std::int32_t monsterIndex);
void recordSkillTrophy(std::int32_t skillIndex);
}  // namespace BtlFlags
