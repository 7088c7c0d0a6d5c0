// The battle character of a party member (side 0), joined to the member's
// saved party record: level, pools and parameters come from it.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "game/battle/BtlChara.h"

class Party;
class BtlCharaCoreItemMgr;
class BtlActionOrderCharaData;

class BtlCharaParty : public BtlChara {
public:
    // Member parameter of the break gauges and the first of the totals that
    // battle parameters 5..35 take.
    static constexpr std::int32_t kMemberBreakParam = 71;
    static constexpr std::int32_t kMemberTotalOffset = 59;

    BtlCharaParty(GameModeBattle* battle, std::int32_t partyIndex);
    ~BtlCharaParty() override;

    std::int32_t getBtlCharaType() const override { return 0; }
    // Once the model first attaches: the idle motion, the start stand of the
    // battle slot (the outer slots 500 further back), the front-line mark.
    bool asyncAttach() override;
    std::int32_t initParam() override;
    // From the party table's record of the party index; false and -1 above 9.
    bool isAlchemist() const override;
    std::int32_t getPartyRangeTag() const override;
    bool isActiveMember() const override { return isFrontLine(); }
    bool isFrontLine() const override { return partySlot < 3; }
    void selectDefaultTarget() override;
    void setActionTgtDeadBcTiming(BtlChara* dead) override;
    void setActionTgtDirect(BtlChara* target, bool moveCursor) override;
    // The charge bonus (A) and damage rate (B) of the member's core level of
    // the element; 1.0 without one.
    float getElementRateA(std::int32_t element) const override;
    float getElementRateB(std::int32_t element) const override;
    // The member's skill reactions from its party data.
    void setupReactions() override;
    // Pays for the skill about to be used: the fatal drive records the
    // action points it is fed with, sets the tactics level back to 1 and
    // empties the points; any other skill pays its action-point cost and its
    // HP cost.
    void setupSkillAction(std::int32_t i) override;
    // With a full core charge: the core item slot (0..3) that the target
    // fears most among those the charge pays for, a random one of equals;
    // -1 when none.
    std::int32_t thinkPartyCoreItem(BtlChara* target) override;
    // Reports the item's use on the targets to the achievements.
    void useItemOnTargets(const ItemUnit& item, const std::vector<BtlChara*>& targets) const;
    // The member's battle items are its core items (equipment slots 4..7):
    // the first with the item tag; null without a member or such an item.
    const ItemUnit* findUsableItem(std::int32_t itemTag) const;
    // The member's equipment's defence attributes, then its statuses'.
    void collectAttList(AttDataManager::ResistList& out) const override;
    // The core effect: made once on the model's root node, sized by the
    // member, played, and bound again to its live instance.
    void setupCoreEffect() override;
    void showCoreEffect() override;
    void moveCoreEffect() override;
    std::uint32_t getCoreEffectHandle() const { return coreEffectHandle_; }
    void collectAutoSkills(std::vector<std::int32_t>& out) const override;
    bool isFatalDriveUsed() const override { return fatalDriveUsed_ != 0; }
    void setFatalDriveUsed() override { fatalDriveUsed_ = 1; }
    bool isCoreDriveUsed() const override { return coreDriveUsed_ != 0; }
    void setCoreDriveUsed() override { coreDriveUsed_ = 1; }
    // The member's party slot (the slot of its saved record); -1 without
    // a member.
    std::int32_t getSavedPartySlot() const override { return member_ ? partyIndex_ : -1; }
    bool hasSavedPartySlot() const override { return std::uint32_t(getSavedPartySlot()) < 10u; }
    // The core drive record of that slot: its skill and the skill used at
    // the top tactics level; -1 without a member or record.
    std::int32_t getSpSkillTag() const override;
    std::int32_t getTacticsMaxSkill() const override;
    // Slots 0..3 only; another value is reported and changes nothing.
    void setUseItemSlot(std::int32_t slot) override;
    std::int32_t getUseItemSlot() const override { return useItemSlot_; }
    // ---- effects of the member's counted skills and equipment
    bool hasEffect(std::int32_t id) const override;
    std::int32_t getEffectValue(std::int32_t id, std::int32_t index) const override;
    void collectEffectMap(std::vector<EffectValueRange>& out, std::int32_t id) const override;
    void collectEffects(std::vector<EffectValueRange>& out, std::int32_t id) const override;
    // ---- the member's skills
    std::int32_t getSkill(std::int32_t i) const override;
    std::int32_t getSkillCount() const override;
    std::int32_t getSkillHitCheck(std::int32_t i) const override;
    std::int32_t getSkillBreak(std::int32_t i) const override;
    std::int32_t getSkillNameStrId(std::int32_t i) const override;
    std::int32_t getSkillWt(std::int32_t i) const override;
    // The side the skill aims at: 1 the monsters, 0 the party.
    std::int32_t getSkillTargetType(std::int32_t i) const override;
    std::int32_t findSkillSlot(std::int32_t skill) const override;
    // By the party table's skill records of the party index.
    bool isSkillEnabled(std::int32_t i) const override;
    std::int32_t getReplaceSkill(std::int32_t skill) const override;
    std::int32_t getMaxLevelSkillIndex(std::int32_t skill) const override;
    bool isExtraSkill(std::int32_t i) const override;
    bool isShiftSkill(std::int32_t i) const override;
    // The member's skill of the index needs no tactics level (its table row
    // starts at none); true for a skill outside the member's table.
    bool isSkillWithoutTactics(std::int32_t i) const override;
    bool hasActionOrderData(std::int32_t skill) const override;
    // Party marker statuses 57..63.
    bool hasLinkStatus() const override;
    // Status changes: the character's own, then the party panel of its
    // front-line slot shows them.
    bool addStatus(std::int32_t id, std::int32_t power, std::int32_t value, std::int32_t turns) override;
    bool removeStatusA(std::int32_t id) override;
    bool removeStatusB(std::int32_t id) override;
    bool updateStatusA(std::int32_t cureId, std::int32_t count) override;
    bool advanceStatus(float dt) override;
    bool stepStatusA() override;
    // Off the front line a living member gains 1 HP every 20 and 1 MP
    // every 100 time units.
    void regenReserve(float dt) override;
    // A fallen member may hold on with 1 HP: by its endurance (at most 75
    // percent), certainly while status 27 lasts (which it uses up).
    bool tryEndure() override;
    // The member's own turn steps its first status list once; a change lets
    // effect 492 refill the break gauge.
    void onPartyTurn() override;
    // HP and MP back into the member's record.
    void storeHpMp() override;
    // The weapon of equipment slot 0 shows while the model does; detached,
    // it hides.
    void attachWeapon() override;
    void detachWeapon() override;

    // ---- automatic thinking, costs and hit chances
    // The skill a member acting on its own uses against the target: among
    // the usable skills aimed at the monsters that the action points pay
    // for and that the slot did not use last, one of those the target takes
    // the highest attribute rate from (0 when none).
    std::int32_t thinkPartyAuto(BtlChara* target) override;
    // The action-point cost of skill i: 0 for a free skill, else the
    // table's cost lowered by the member's effects, at least 1.
    std::int32_t getSkillCost(std::int32_t i, bool flag) const override;
    // The member's reductions of a skill's cost (0 or less).
    std::int32_t getSkillCostChange(std::int32_t i, bool flag) const;
    // The added critical chance of a skill (kind 0) or item (kind 1) use.
    std::int32_t getHitChance(std::int32_t kind, std::int32_t skill) const override;
    // Effect 263 lists the races the member always hits.
    bool isSureHitRace(std::int32_t race) const override;
    // Potentials of the member's equipped items (locked slots left out).
    bool hasOpenPotentialSubTag(std::int32_t tag) const override;
    std::int32_t getEquipPotentialValue(std::int32_t param) const override;
    bool hasOpenPotentialTag(std::int32_t tag) const override;
    // The defeat and revival with their voices and the shared passives
    // rebuilt.
    void onDead(bool immediate) override;
    void execRevive() override;

    std::int32_t getPartyIndex() const { return partyIndex_; }
    Party* getMember() const { return member_; }

    // ---- core items: forwarded to the member's core item manager (none
    // without a member: the neutral answers)
    const ItemUnit* getCoreItem(std::int32_t slot) const override;
    bool hasCoreItem() const override;
    bool isSetCoreItem(std::int32_t slot) const override;
    std::int32_t getCoreItemCost(std::int32_t slot) const override;
    void getNowCoreChargeDetail(std::int32_t* whole, float* fraction) const override;
    std::int32_t getNowCoreCharge() const override;
    std::int32_t getMaxCoreCharge() const override;
    float getNowCoreChargeF() const override;
    float getMaxCoreChargeF() const override;
    std::int32_t getTotalUseCoreCharge() const override;
    bool isCoreChargeMax() const override;
    bool isEnableUseCoreItem(std::int32_t slot) const override;
    void initCoreItem() override;
    void addCoreCharge(float amount) override;
    // The skill's attributes give the element rates of the gain.
    void addCoreChargeUseSkill(float amount, std::int32_t skill) override;
    void addCoreChargeByChain(std::int32_t chainCount) override;
    void addAdditionalCoreCharge(std::int32_t slot, std::int32_t n) override;
    void decCoreCharge(float amount) override;
    void updateCoreCharge(float seconds) override;
    // Pays the slot's cost; a slot without an item is reported (false).
    bool useCoreItem(std::int32_t slot, const ItemUnit* item, const std::vector<BtlChara*>& targets) override;
    BtlCharaCoreItemMgr* getCoreItemMgr() const { return coreItemMgr_.get(); }
    // The member's action-order data (a `BtlActionOrderCharaData`).
    void* getActionOrderData() override;

private:
    std::unique_ptr<BtlCharaCoreItemMgr> coreItemMgr_;
    std::unique_ptr<BtlActionOrderCharaData> actionOrderData_;
    std::int32_t partyIndex_;
    Party* member_ = nullptr;
    std::int32_t useItemSlot_ = -1;
    float reserveHpTimer_ = 0.0f;
    float reserveMpTimer_ = 0.0f;
    std::uint8_t fatalDriveUsed_ = 0;
    bool startPlaced_ = false;
    std::uint32_t coreEffectHandle_ = 0xFFFFFFFFu;
    std::uint8_t coreDriveUsed_ = 0;
};
