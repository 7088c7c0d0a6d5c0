// The battle character of an enemy monster (side 1): its values come from
// the monster data of its monster index and level index, scaled by the
// difficulty; it targets party characters only and keeps a charge gauge.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "game/battle/BtlChara.h"

class BtlThink;

class BtlCharaMonster : public BtlChara {
public:
    static constexpr std::int32_t kSuffixTextBase = 20447334;
    // The status display of a monster backed by allies of its area.
    static constexpr std::int32_t kAllySupportDisplay = 17;
    static constexpr std::int32_t kDefeatSe = 989;
    static constexpr std::int32_t kKnowledgeDefeated = 10;

    BtlCharaMonster(GameModeBattle* battle, std::int32_t monsterIndex, std::int32_t levelIndex);
    ~BtlCharaMonster() override;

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
    // The next action: the slot the monster's thinking chooses (0 with no
    // target condition when that slot has no usable skill); -1 while the
    // monster cannot act.
    std::int32_t thinkMonster(std::int32_t* a, std::int32_t* b) override;  // thinkAction
    // Whether other unbroken monsters of its area back it up (a living,
    // unbroken monster only); the count of them.
    std::int32_t thinkMonsterSupport() override;                   // updateAllySupport
    bool getThinkValue() const override { return allySupport_; }  // hasAllySupport
    // On its first ready answer the monster stands at its home point, faces
    // its default way and takes up its idle motion.
    bool asyncAttach() override;
    // The monster's death: the defeat sound, the other monsters' notice and
    // the knowledge of it, its field point freed, then the common death.
    void onDead(bool immediate) override;  // execDead
    // The chance 0..100 of the special drop.
    std::int32_t getDropQuery() const override;  // getSpecialDropRate
    // The monster data's resistances, then those of the statuses.
    void collectAttList(AttDataManager::ResistList& out) const override;  // collectAttributes
    // The special drop's condition, its three bonus flags and the attribute
    // numbers whose weakness earns it.
    void setSpecialDropCondition(std::int32_t condition, bool firstBonus, bool secondBonus,
                                 const std::vector<std::uint32_t>& attributes, bool thirdBonus);
    void setSpecialDropFlag(std::uint8_t value) { specialDropFlag_ = value; }
    std::uint8_t getSpecialDropFlag() const { return specialDropFlag_; }
    std::int32_t getSpecialDropCondition() const { return specialDropCondition_; }
    BtlThink& getThink() { return *think_; }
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
    std::unique_ptr<BtlThink> think_;
    bool allySupport_ = false;
    bool startPlaced_ = false;
    std::int32_t specialDropCondition_ = -1;
    bool specialDropBonus_[3] = {false, false, false};
    std::vector<std::uint32_t> specialDropAttributes_;
    std::uint8_t specialDropFlag_ = 0;
};
