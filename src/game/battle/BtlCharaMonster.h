// The battle character of an enemy monster (side 1): its values come from
// the monster data of its monster index and level index, scaled by the
// difficulty; it targets party characters only and keeps a charge gauge.
#pragma once

#include <cstdint>

#include "game/battle/BtlChara.h"

class BtlCharaMonster : public BtlChara {
public:
    static constexpr std::int32_t kSuffixTextBase = 20447334;

    BtlCharaMonster(GameModeBattle* battle, std::int32_t monsterIndex, std::int32_t levelIndex);

    std::int32_t getBtlCharaType() const override { return 1; }
    void setSameKindIndex(std::int32_t index) override { suffix_ = index; }
    std::int32_t getSameKindIndex() const override { return suffix_; }
    std::int32_t getSameKindSuffixStrId() const override;
    bool isBoss() const override;
    std::int32_t initParam() override;
    void selectDefaultTarget() override;
    void setActionTgtDeadBcTiming(BtlChara* dead) override;
    void setActionTgtDirect(BtlChara* target, bool moveCursor) override;
    bool hasEffect(std::int32_t id) const override;
    std::int32_t getEffectValue(std::int32_t id, std::int32_t index) const override;
    std::int32_t getMonsterCategory(std::int32_t attribute) const override;  // getAttrValue
    std::int32_t getMonsterTableValue() const override;                      // getAttrValueDefault
    std::int32_t getSkill(std::int32_t i) const override;
    std::int32_t getSkillCount() const override;
    std::int32_t getSkillTargetType(std::int32_t i) const override;
    std::int32_t getHitChance(std::int32_t flag, std::int32_t skillIndex) const override;  // getCriticalBonus
    void execRevive() override;
    // A drop of the slot: only once event 17 has run, by the slot's rate
    // raised by the drop bonuses and the difficulty. The treasure code
    // creates the drop itself.
    bool tryDropItem(std::int32_t slot) override;
    std::int32_t getRace() const override;
    std::int32_t getRaceValue() const override;
    void changeMonster(std::int32_t levelIndex) override;  // setLevel
    bool onMonsterCounter() override;                      // consumeFullGauge
    bool isMonsterGaugeFull() const override { return gauge_ >= gaugeMax_; }
    std::int32_t getBaseDropExp() const override;
    std::int32_t getBaseDropMoney() const override;
    std::int32_t getDropRandom(bool raised) const override;
    std::int32_t addMonsterCounter(std::int32_t amount) override;          // addGauge
    std::int32_t getMonsterIndex() const override { return levelIndex_; }  // the level index

    std::int32_t getKind() const { return monsterIndex_; }
    std::int32_t getLevelIndex() const { return levelIndex_; }
    std::int32_t getGauge() const { return gauge_; }
    std::int32_t getGaugeMax() const { return gaugeMax_; }
    std::int32_t getGaugeStep() const { return gaugeStep_; }

private:
    std::int32_t monsterIndex_;
    std::int32_t levelIndex_;
    std::int32_t gauge_ = 0;
    std::int32_t gaugeStep_ = 0;
    std::int32_t gaugeMax_ = 100;
    std::int32_t suffix_ = -1;
};
