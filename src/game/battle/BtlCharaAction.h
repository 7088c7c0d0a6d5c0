// The actions of a battle character: what it has been commanded to do
// (skill, item, guard, move, escape, wait). An action knows its wait on the
// timeline, what it targets and how far it reaches; executed, it resolves
// its targets, fills the character's damage request and hands it to the
// damage side, and starts its performance. The character's action list owns
// them, newest first.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "game/event/EventManager.h"

class BtlChara;
class ItemUnit;
class BtlTargetMgr;
struct EffectValueRange;
class GameModeBattle;

namespace btl {

constexpr float kWaitMin = 50.0f;
constexpr float kWaitMax = 750.0f;
constexpr std::int32_t kReductionMax = 75;

}  // namespace btl

// Counts the hits of a performance while its sequences are queued: a hit
// marker command whose third word has no bit but bit 2 set is one hit. The
// event manager owns it once installed.
class BtlEventAnalyzer : public EventCommandObserver {
public:
    static constexpr std::uint32_t kHitMarker = 0x730000AAu;

    explicit BtlEventAnalyzer(GameModeBattle* battle) : battle_(battle) {}
    void observe(const EventCommand& command) override;
    // The game character of a battle reference below 10003; null otherwise.
    void* getCharaByRef(std::int32_t ref) const;
    std::int32_t getCount() const { return count_; }

private:
    GameModeBattle* battle_;
    std::int32_t count_ = 0;
};

class BtlCharaAction {
public:
    BtlCharaAction(BtlChara* chara, std::int32_t kind, void* command, std::uint32_t actionId);
    virtual ~BtlCharaAction() = default;
    BtlCharaAction(const BtlCharaAction&) = delete;
    BtlCharaAction& operator=(const BtlCharaAction&) = delete;

    virtual void exec() {}
    virtual float getWait() const { return 0.0f; }
    virtual std::int32_t getActionType() const = 0;
    virtual void getTargetType(std::int32_t* targetClass, std::int32_t* reviveKind) const {
        if (targetClass) *targetClass = 2;
        if (reviveKind) *reviveKind = 0;
    }
    virtual std::int32_t getRange() const { return 0; }
    virtual std::int32_t getId() const { return 0; }
    virtual void getAttList(std::vector<std::int32_t>& out) const { (void)out; }
    virtual std::int32_t getBreak() const { return 0; }
    virtual std::int32_t getKnockback() const { return 0; }
    virtual float getAddCc() const { return 0.0f; }
    virtual bool isSelfOnly() const { return false; }

    // Answers 0; a range above 6 is reported.
    std::int32_t getAttackStyle() const;
    // The characters the last target resolution reached.
    const std::vector<BtlChara*>& getTargets() const { return targets_; }
    void collectTargets(std::vector<BtlChara*>& out) const { out.insert(out.end(), targets_.begin(), targets_.end()); }

    BtlChara* chara;
    GameModeBattle* battle;
    std::int32_t targetId = -1;
    std::int32_t kind;
    void* command;
    std::uint32_t actionId;
    std::int32_t delay = 0;
    // The area argument of the target resolution; the damage request takes
    // it as its alternative target.
    std::int32_t targetArea = -1;
    std::int32_t tacticsLevel = 1;
    // A value the battle writes into a queued action.
    std::int32_t value = 0;
    // The set-up's fixed performance file (the plain attack's step), if any.
    const char* fixMacroFile = nullptr;
    bool timeCard = false;

    // ---- shared rules
    // The speed bonus of a character from its statuses and passives.
    static std::int32_t speedBonus(const BtlChara* c);
    static std::int32_t skillWaitReduction(const BtlChara* c, std::int32_t skill, std::int32_t tacticsLevel);
    static std::int32_t itemWaitReduction(const BtlChara* c, const ItemUnit* item, std::int32_t tacticsLevel);
    static float clampWait(float wait);
    static std::int32_t targetClassOf(std::int32_t targetType);

protected:
    // Resolves the targets through the battle's target manager: the first
    // becomes the target and reference 10001. False when none was found.
    bool resolveTargets(bool selfOnly);
    // Installs a hit counter on the active event manager; null without one.
    BtlEventAnalyzer* registerAnalyzer();
    BtlTargetMgr* targetMgr() const;

    std::vector<BtlChara*> targets_;
};

class BtlCharaActionSkill : public BtlCharaAction {
public:
    BtlCharaActionSkill(BtlChara* chara, std::int32_t kind, std::int32_t slot, void* command, std::uint32_t actionId);
    void exec() override;
    float getWait() const override;
    std::int32_t getActionType() const override { return 2; }
    void getTargetType(std::int32_t* targetClass, std::int32_t* reviveKind) const override;
    std::int32_t getRange() const override;
    std::int32_t getId() const override { return activeSkillSlot; }
    void getAttList(std::vector<std::int32_t>& out) const override;
    std::int32_t getBreak() const override;
    std::int32_t getKnockback() const override;
    float getAddCc() const override;
    bool isSelfOnly() const override;
    // Starts the performance (not waited for).
    void execMacro();
    // The use half of a common skill (its effect half is `exec`): message,
    // voice, targets, the turn towards the first target and the use
    // performance; no damage request.
    void execCommonUse();
    // The follow-up time cards of the skill enter the turn order.
    void addFollowUps();
    // The skill message: kind 6 the fatal drive, 9 a charged skill, 7 an
    // order skill, 1 any other skill, 0 the plain attack.
    void setMessageSkill();
    // The plain attack of a party member whose chain table has an entry for
    // its chain step shows that entry's message; false otherwise (then the
    // skill message is the one to show).
    bool setMessageChainSkill();
    // The enemy alert and the use voice.
    void setEnemyAlert();
    void playUseVoice();
    // The ids a multi-time-card act draws.
    static std::vector<std::int32_t> getMultiTime(const EffectValueRange& act);

    std::int32_t skillSlot;
    std::int32_t skillId;
    std::int32_t activeSkillSlot;
    std::int32_t activeSkillId;
    // After a random change: the drawn skill's performance file, the data
    // the skill is performed with.
    const char* macroData = nullptr;
};

class BtlCharaActionItem : public BtlCharaAction {
public:
    BtlCharaActionItem(BtlChara* chara, std::int32_t slot, void* command, std::uint32_t actionId);
    ~BtlCharaActionItem() override;
    void exec() override;
    float getWait() const override;
    std::int32_t getActionType() const override { return 1; }
    void getTargetType(std::int32_t* targetClass, std::int32_t* reviveKind) const override;
    std::int32_t getRange() const override;
    std::int32_t getId() const override { return std::int32_t(itemSlot); }
    std::int32_t getBreak() const override;
    bool isSelfOnly() const override;

    // The item's own copy (the action's item record), created with the action.
    ItemUnit& getItemCopy() { return *itemCopy; }
    const ItemUnit& getItemCopy() const { return *itemCopy; }
    // Takes the item record: the copy and the item tag in use.
    void setItem(const ItemUnit& item);
    // The range of an item: its use-data range, replaced by the values of
    // its range-change effect (0..6); -1 without an item.
    static std::int32_t getRangeDirect(const ItemUnit* item);
    // 0..3 selects a core item slot; anything else is refused.
    void setCoreItemSlot(std::uint32_t slot);
    // The use performance: the ordinary use (not waited for) and the
    // item-rush use, whose performance plays for the lead entry only.
    void execItemUseMacro();
    void execItemRushUseMacro(bool lead);
    // The item message (core items name the skill of their slot).
    void setMessage();
    // What using the item costs the actor (HP, action points).
    void applyUseEffects();
    // The item's follow-up time cards.
    void addItemTimeCards();

    std::uint32_t itemSlot;
    std::uint32_t itemId = 0;  // the item tag in use
    std::int32_t coreIndex = -1;
    std::uint32_t coreSlotSelect = 0xFFFFFFFFu;
    std::uint8_t itemRush = 0;

private:
    void startUse(bool rush, bool lead);

public:
    // The action's own copy of the item it uses (filled by the command side).
    std::unique_ptr<ItemUnit> itemCopy;
};

class BtlCharaActionGuard : public BtlCharaAction {
public:
    BtlCharaActionGuard(BtlChara* chara, void* command, std::uint32_t actionId)
        : BtlCharaAction(chara, 5, command, actionId) {}
    void exec() override;
    float getWait() const override { return 250.0f; }
    std::int32_t getActionType() const override { return 5; }
};

class BtlCharaActionMove : public BtlCharaAction {
public:
    BtlCharaActionMove(BtlChara* chara, std::int32_t point, void* command, std::uint32_t actionId)
        : BtlCharaAction(chara, 7, command, actionId), destinationPoint(point) {}
    // The actor trades field points with whoever stands on the destination;
    // both play the change-in/out performance unless the other is busy with
    // an action of its own (then it only gets the actor's old point).
    void exec() override;
    float getWait() const override { return 300.0f; }
    std::int32_t getActionType() const override { return 7; }
    std::int32_t destinationPoint;
};

class BtlCharaActionEscape : public BtlCharaAction {
public:
    BtlCharaActionEscape(BtlChara* chara, std::int32_t mode, void* command, std::uint32_t actionId)
        : BtlCharaAction(chara, 8, command, actionId), escapeMode(mode) {}
    void exec() override;
    float getWait() const override { return 200.0f; }
    std::int32_t getActionType() const override { return 8; }
    std::int32_t getId() const override { return escapeMode; }
    std::int32_t escapeMode;
};

class BtlCharaActionWait : public BtlCharaAction {
public:
    BtlCharaActionWait(BtlChara* chara, bool doPose, void* command, std::uint32_t actionId)
        : BtlCharaAction(chara, 9, command, actionId), doPose(doPose ? 1 : 0) {}
    void exec() override;
    float getWait() const override { return wait; }
    std::int32_t getActionType() const override { return 9; }
    void getTargetType(std::int32_t* targetClass, std::int32_t* reviveKind) const override {
        if (targetClass) *targetClass = 2;
        if (reviveKind) *reviveKind = 2;
    }
    float wait = 250.0f;
    std::uint8_t doPose;
};

class BtlCharaActionList {
public:
    BtlCharaActionList() = default;
    ~BtlCharaActionList();
    BtlCharaActionList(const BtlCharaActionList&) = delete;
    BtlCharaActionList& operator=(const BtlCharaActionList&) = delete;

    void initialize(BtlChara* owner);
    BtlCharaAction* createAction(std::int32_t kind, std::int32_t argument, void* command, std::uint32_t actionId);
    BtlCharaAction* add(std::int32_t kind, std::int32_t argument, std::int32_t delay, void* command,
                        std::uint32_t actionId);
    // Puts an action its caller built in front (the list owns it).
    BtlCharaAction* insertFront(BtlCharaAction* action, std::int32_t delay);
    BtlCharaAction* find(std::uint32_t actionId) const;
    BtlCharaAction* findReady(std::int32_t kind) const;
    // The first action of the kind, whatever its delay.
    BtlCharaAction* findKind(std::int32_t kind) const;
    BtlCharaAction* front() const { return actions_.empty() ? nullptr : actions_.front(); }
    // Takes the first action out (the caller deletes it).
    BtlCharaAction* takeFront() { return takeAt(0); }
    BtlCharaAction* takeAt(std::size_t index);
    void popFront();
    void remove(BtlCharaAction* action);
    void clear();
    bool empty() const { return actions_.empty(); }
    std::size_t size() const { return actions_.size(); }

private:
    BtlChara* owner_ = nullptr;
    std::vector<BtlCharaAction*> actions_;
};
