// The actor of a battle. Every combatant and every auxiliary object of a
// battle is one: party members (kind 0), monsters (1), effect actors (2) and
// dummies (3, derived from the effect actor). It owns the combat values, the
// two status lists, the state flags, the per-turn record, the hit record of
// its action, its children and the link to the game character that shows
// it. The character manager creates, registers, updates and destroys them.
//
// The virtual operations keep one order for all subclasses; names used for
// the same operation elsewhere are given beside it (and as inline aliases
// where callers use both).
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <utility>
#include <vector>

#include "game/battle/AttDataManager.h"
#include "game/battle/BtlStatus.h"

class Chara;
class GameModeBattle;
class EventExecBtlChara;
class BtlCharaActionMgr;
class BtlCharaAction;
class BtlCharaActionList;
class BtlCharaFacialMgr;
class BtlCharaReactionMgr;
class BtlCharaFieldPointMove;
class BtlDamageData;
class ItemUnit;
struct EffectValueRange;
struct EventMacroResult;
struct NodeEffectRequest;

namespace btl {

constexpr std::int32_t kParamCount = 36;
constexpr std::int32_t kStateCount = 25;
constexpr std::int32_t kTurnRecordCount = 48;
constexpr std::int32_t kChildCount = 22;

// Parameter indices with a fixed meaning.
enum Param : std::int32_t {
    PARAM_LEVEL = 0,
    PARAM_HP = 1,
    PARAM_MP = 2,
    PARAM_BREAK = 3,
    PARAM_BREAK_DOWN = 4,
    PARAM_MAX_HP = 5,
    PARAM_MAX_MP = 6,
    PARAM_ATK = 7,
    PARAM_DEF = 8,
    PARAM_SPD = 9,
    PARAM_BREAK_MAX = 12,
    PARAM_BREAK_REGEN = 13,
    PARAM_HIT_BONUS = 17,
    PARAM_ACCURACY = 20,
    PARAM_EVASION = 21,
    PARAM_BAD_STATUS_TIME = 22,
    PARAM_BAD_STATUS_RESIST = 23,
    PARAM_HP_TURN = 24,
    PARAM_PINCH_BONUS = 26,
    PARAM_ENDURE = 27,
    PARAM_AUTO_REVIVE = 28,
    PARAM_CORE_CONVERT = 31,
    PARAM_BAD_STATUS_BONUS = 32,
    PARAM_EXP_BONUS = 33,
    PARAM_DROP_BONUS = 35,
};

// State flag indices with a fixed meaning (5 is the computed pinch test).
enum State : std::int32_t {
    STATE_ON_FIELD = 1,
    STATE_LEFT = 2,
    STATE_ALIVE = 3,
    STATE_GUARD = 4,
    STATE_PINCH = 5,
    STATE_6 = 6,
    STATE_HIT = 7,
    STATE_FIRST = 9,
    STATE_TURN = 10,
    STATE_HP_ONE = 11,
    STATE_ACTION_MGR = 12,
    STATE_BREAK_MARK = 13,
    STATE_BREAK_DOWN_MARK = 14,
    STATE_BREAK_ENDED = 15,
    STATE_MONSTER_DEAD = 16,
    STATE_HUD_WAIT = 17,
    STATE_HUD_MESSAGE = 18,
    STATE_UPDATED = 19,
    STATE_HELD_BACK = 20,
    STATE_GUARD_WINDOW = 21,
    STATE_GUARD_STARTED = 22,
    STATE_PARTY_TURN = 23,
    STATE_GUARD_COPY = 24,
};

// State mask bits of isMatchStateMask.
enum StateMask : std::uint32_t {
    MASK_ALIVE = 0x1,
    MASK_DEAD = 0x2,
    MASK_LEFT = 0x4,
    MASK_NOT_LEFT = 0x8,
    MASK_STATE6 = 0x10,
    MASK_NOT_STATE6 = 0x20,
    MASK_STATUS0 = 0x40,
    MASK_NO_STATUS0 = 0x80,
    MASK_BROKEN = 0x100,
    MASK_NOT_BROKEN = 0x200,
    MASK_ON_FIELD = 0x400,
    MASK_OFF_FIELD = 0x800,
    MASK_CAN_ACT = 649,  // alive, not left, no status 0, not broken
};

// The pinch test: HP x 100 / maximum HP below 26, in integers.
bool isPinch(std::int32_t hp, std::int32_t maxHp);

}  // namespace btl

// Values the equipment and effects give a fighter for the damage code.
struct BtlCharaBattleValues {
    std::int32_t power = 0;
    std::int32_t critical = 5;
    std::int32_t criticalBonus = 25;
    std::int32_t wtReduce = 0;
    std::int32_t dodge = 0;
    std::int32_t badStatusReduce = 0;
    std::int32_t hpTurn = 0;
    std::int32_t mpTurn = 0;
    std::int32_t guts = 0;
    std::int32_t dmgConvert = 0;
    std::int32_t addPercent = 0;
    std::int32_t guardPercent = 0;  // damage taken is cut by this percent
    std::int32_t counterPower = 0;  // at 1 or more the damage taken is summed
    std::int32_t counterTotal = 0;
    std::uint32_t givenBuffMask = 0;
    std::uint32_t receivedBuffMask = 0;
    std::uint32_t receivedAilments = 0;
    std::uint8_t debuffedByEnemy = 0;
    std::uint8_t revived = 0;
    std::uint8_t sleptThisHit = 0;
    // What the damage manager keeps on a character across the hits of an
    // action: the damage pool (total and remainder), HP damage taken in the
    // present hit, the three action power percents, the weak-hit flag and
    // who hit it last.
    std::int32_t poolTotal = 0;
    std::int32_t poolRemain = 0;
    std::int32_t hitTally = 0;
    std::int32_t actionPower[3] = {100, 100, 100};
    std::uint8_t weakHit = 0;
    std::uint8_t missed = 0;
    std::uint8_t avoided = 0;
    std::uint8_t diedThisHit = 0;
    std::uint8_t brokenThisHit = 0;
    std::int32_t lastAttackerId = -1;
};

class BtlChara {
public:
    explicit BtlChara(GameModeBattle* battle);
    virtual ~BtlChara();
    BtlChara(const BtlChara&) = delete;
    BtlChara& operator=(const BtlChara&) = delete;

    // ================= virtual operations, in their fixed order =================
    virtual bool update(float dt);
    virtual bool asyncAttach();  // isReady
    virtual std::int32_t getEffectIndex() const { return 0; }
    virtual void attachWeapon() {}  // setupModel
    virtual void detachWeapon() {}
    virtual std::int32_t getBtlCharaType() const { return 0; }  // the side
    virtual std::int32_t getCharaIndex() const { return charaIndex; }
    virtual void setSameKindIndex(std::int32_t index) { (void)index; }  // setSuffix
    virtual std::int32_t getSameKindIndex() const { return -1; }
    virtual std::int32_t getSameKindSuffixStrId() const { return -1; }
    virtual bool isBoss() const { return false; }  // isFixedLevel
    virtual std::int32_t initParam() { return 0; }
    virtual bool isAlchemist() const { return false; }
    virtual std::int32_t getPartyRangeTag() const { return -1; }
    virtual std::int32_t getMonsterCategory(std::int32_t kind) const {  // getAttrValue
        (void)kind;
        return 0;
    }
    virtual std::int32_t getMonsterTableValue() const { return 0; }  // getAttrValueDefault
    virtual bool isActiveMember() const { return false; }
    virtual bool isFrontLine() const { return false; }
    virtual void createEventExec();
    virtual bool resetTurnFlags();  // resetActionFlags
    virtual void execNextAction(bool flag);
    virtual std::int32_t thinkPartyAuto(BtlChara* target) {
        (void)target;
        return -1;
    }
    virtual std::int32_t thinkMonster(std::int32_t* a, std::int32_t* b) {  // thinkAction
        (void)a;
        (void)b;
        return -1;
    }
    virtual std::int32_t thinkPartyCoreItem(BtlChara* target) {
        (void)target;
        return -1;
    }
    virtual void hook25() {}
    virtual std::int32_t thinkMonsterSupport() { return 0; }  // updateAllySupport
    virtual bool getThinkValue() const { return false; }      // hasAllySupport
    virtual void selectDefaultTarget() {}                     // setActionTgtDefault
    virtual void setActionTgtDeadBcTiming(BtlChara* dead) { (void)dead; }
    virtual void setActionTgtDirect(BtlChara* target, bool moveCursor) {
        (void)target;
        (void)moveCursor;
    }
    virtual void onTargetChanged(BtlChara* attacker, std::int32_t skill) {  // reactToAttacker
        (void)attacker;
        (void)skill;
    }
    // core items (party only)
    virtual const ItemUnit* getCoreItem(std::int32_t slot) const {
        (void)slot;
        return nullptr;
    }
    virtual bool hasCoreItem() const { return false; }
    virtual bool isSetCoreItem(std::int32_t slot) const {
        (void)slot;
        return false;
    }
    virtual std::int32_t getCoreItemCost(std::int32_t slot) const {
        (void)slot;
        return 0;
    }
    virtual void getNowCoreChargeDetail(std::int32_t* whole, float* fraction) const {
        if (whole) *whole = 0;
        if (fraction) *fraction = 0.0f;
    }
    virtual std::int32_t getNowCoreCharge() const { return 0; }
    virtual std::int32_t getMaxCoreCharge() const { return 0; }
    virtual float getNowCoreChargeF() const { return 0.0f; }
    virtual float getMaxCoreChargeF() const { return 0.0f; }
    virtual std::int32_t getTotalUseCoreCharge() const { return 0; }
    virtual bool isCoreChargeMax() const { return false; }
    virtual bool isEnableUseCoreItem(std::int32_t slot) const {
        (void)slot;
        return false;
    }
    virtual void initCoreItem() {}
    virtual void addCoreCharge(float amount) { (void)amount; }
    virtual void addCoreChargeUseSkill(float amount, std::int32_t source) {
        (void)amount;
        (void)source;
    }
    virtual void addCoreChargeByChain(std::int32_t chainCount) { (void)chainCount; }
    virtual void addAdditionalCoreCharge(std::int32_t slot, std::int32_t n) {
        (void)slot;
        (void)n;
    }
    virtual void decCoreCharge(float amount) { (void)amount; }
    virtual void updateCoreCharge(float seconds) { (void)seconds; }
    // Pays a core item's cost and uses the item on the targets.
    virtual bool useCoreItem(std::int32_t slot, const ItemUnit* item, const std::vector<BtlChara*>& targets) {
        (void)slot;
        (void)item;
        (void)targets;
        return false;
    }
    // action orders, drives, party slot
    virtual bool hasActionOrderData(std::int32_t skill) const {
        (void)skill;
        return false;
    }
    virtual void* getActionOrderData() { return nullptr; }
    virtual void updateActionOrderData() {}
    virtual bool isFatalDriveUsed() const { return false; }
    virtual void setFatalDriveUsed() {}
    virtual std::int32_t getSavedPartySlot() const { return -1; }
    virtual std::int32_t getSpSkillTag() const { return -1; }
    virtual std::int32_t getTacticsMaxSkill() const { return -1; }
    virtual bool hasSavedPartySlot() const { return false; }
    virtual bool isCoreDriveUsed() const { return false; }
    virtual void setCoreDriveUsed() {}
    virtual float getElementRateA(std::int32_t element) const {
        (void)element;
        return 1.0f;
    }
    virtual float getElementRateB(std::int32_t element) const {
        (void)element;
        return 1.0f;
    }
    // effects (passives, equipment, traits): hasAct / getActValue /
    // collectActValues / collectAct
    virtual bool hasEffect(std::int32_t id) const {
        (void)id;
        return false;
    }
    virtual std::int32_t getEffectValue(std::int32_t id, std::int32_t index) const {
        (void)id;
        (void)index;
        return 0;
    }
    virtual void collectEffectMap(std::vector<EffectValueRange>& out, std::int32_t id) const {
        (void)out;
        (void)id;
    }
    virtual void collectEffects(std::vector<EffectValueRange>& out, std::int32_t id) const {
        (void)out;
        (void)id;
    }
    virtual bool hasOpenPotentialSubTag(std::int32_t tag) const {
        (void)tag;
        return false;
    }
    virtual std::int32_t getEquipPotentialValue(std::int32_t param) const {
        (void)param;
        return 0;
    }
    virtual bool hasOpenPotentialTag(std::int32_t tag) const {
        (void)tag;
        return false;
    }
    // skills
    virtual std::int32_t getSkillList(std::int32_t i, std::vector<std::int32_t>& out) const {  // getSkillData
        (void)i;
        (void)out;
        return 0;
    }
    virtual std::int32_t getSkillListB(std::int32_t i,
                                       std::vector<std::int32_t>& out) const {  // getSkillRecord
        (void)i;
        (void)out;
        return 0;
    }
    virtual std::int32_t getSkill(std::int32_t i) const {  // getSkillTag
        (void)i;
        return 0;
    }
    virtual std::int32_t getReplaceSkill(std::int32_t skill) const { return skill; }
    virtual std::int32_t getSkillVariant(std::int32_t skill) const { return skill; }
    virtual std::int32_t getMaxLevelSkillIndex(std::int32_t skill) const { return skill; }
    virtual std::int32_t getSkillHitCheck(std::int32_t i) const {
        (void)i;
        return 0;
    }
    virtual std::int32_t getSkillBreak(std::int32_t i) const {
        (void)i;
        return 0;
    }
    virtual std::int32_t getSkillCount() const { return 0; }
    virtual std::int32_t getSkillNameStrId(std::int32_t i) const {
        (void)i;
        return -1;
    }
    virtual bool isSkillEnabled(std::int32_t i) const {
        (void)i;
        return true;
    }
    virtual std::int32_t getSkillCost(std::int32_t i, bool flag) const {
        (void)i;
        (void)flag;
        return 0;
    }
    virtual std::int32_t getSkillWt(std::int32_t i) const {
        (void)i;
        return 0;
    }
    virtual std::int32_t getSkillTargetType(std::int32_t i) const {
        (void)i;
        return -1;
    }
    virtual bool isSkillAutoTarget(std::int32_t i) const {  // isSkillBlocked
        (void)i;
        return false;
    }
    virtual std::int32_t countUsableSkills() const { return 0; }
    virtual bool canUseSkill(std::int32_t i) const;
    virtual bool isSkillWithoutTactics(std::int32_t i) const {
        (void)i;
        return true;
    }
    // The skill of the index is a close-range one (distance tag 0); false
    // for a skill outside the table.
    virtual bool isSkillNear(std::int32_t i) const;
    bool isSkillOpen(std::int32_t i) const { return isSkillNear(i); }
    virtual bool isSkillCommon(std::int32_t i) const {  // isSkillFlagged
        (void)i;
        return false;
    }
    virtual bool isExtraSkill(std::int32_t i) const {
        (void)i;
        return false;
    }
    virtual bool isShiftSkill(std::int32_t i) const {
        (void)i;
        return false;
    }
    virtual void collectAutoSkills(std::vector<std::int32_t>& out) const { (void)out; }
    virtual void setupSkillAction(std::int32_t i) { (void)i; }
    // The character's resistance list from its statuses (subclasses put the
    // member's or monster's entries first).
    virtual void collectAttList(AttDataManager::ResistList& out) const;  // collectAttributes
    virtual void collectSkillAtts(std::int32_t i,
                                  std::vector<std::int32_t>& out) const {  // collectSkillAttributes
        (void)i;
        (void)out;
    }
    virtual void hook98() {}
    // Damage rate of a list of attack attributes against the character.
    virtual float calcAttRate(const std::vector<std::int32_t>& attackAttributes) const;
    virtual std::int32_t findSkillSlot(std::int32_t skill) const {  // getSkillLevelValue
        (void)skill;
        return -1;
    }
    virtual std::int32_t getAssignedSkillIndex(std::int32_t slot) const {
        (void)slot;
        return -1;
    }
    virtual std::int32_t getRace() const { return -1; }
    virtual std::int32_t getRaceValue() const { return 0; }
    // HP, MP
    virtual void damageHp(std::int32_t& amount, bool showReaction, std::int32_t seId, bool playSe);
    virtual void consumeMp(std::int32_t amount);
    virtual void hook106() {}
    virtual void damageHpNonLethal(std::int32_t amount, std::int32_t seId, bool playSe);
    virtual void subHp(std::int32_t amount);
    virtual void addHp(std::int32_t amount);
    virtual void addMp(std::int32_t amount);
    virtual void clearHp();  // the kill operation sets HP 0
    // statuses
    virtual void applyStatusList(const BtlStatus& source);
    virtual bool addStatus(std::int32_t id, std::int32_t power, std::int32_t value, std::int32_t turns);
    virtual bool removeStatusA(std::int32_t id);
    virtual bool removeStatusB(std::int32_t id);
    virtual bool updateStatusA(std::int32_t cureId, std::int32_t count);  // a cure on the first list
    virtual void setStatusValueA(std::int32_t id, std::int32_t power);
    virtual void clearStatusA();           // clearStatus
    virtual bool advanceStatus(float dt);  // updateStatus
    virtual bool stepStatusA() { return false; }
    virtual void onPartyTurn() {}
    virtual bool hasLinkStatus() const { return false; }
    virtual bool tryAutoRevive();
    // turn effects
    virtual bool execTurnStart();
    virtual bool execRegenStatus();
    virtual bool hook126() { return false; }
    virtual bool execTurnEnd();
    virtual bool execHpTurnChange();
    virtual bool execActionPointGain();
    virtual bool execBreakGaugeRecovery();
    virtual void execStatusCount();                    // decStatusZero
    virtual void applyBattleStartEffects();            // execTurnStartEffects
    virtual void regenReserve(float dt) { (void)dt; }  // the manager's after-update call
    virtual void onDead(bool immediate);               // execDead
    virtual void execRevive();
    // break
    virtual void damageBreak(std::int32_t amount);
    virtual bool addBreakGauge(std::int32_t amount);  // addBreakValue
    virtual bool endBreakIfEmpty();
    virtual void updateBreak(float dt);  // updateBreakTimers
    virtual void setBreak(bool on);
    virtual void enterBreakDown();  // setTimedBreak
    // party hooks
    virtual void setupCoreEffect() {}
    virtual void showCoreEffect() {}
    virtual void moveCoreEffect() {}
    // monster hooks
    virtual void changeMonster(std::int32_t index) { (void)index; }  // setLevel
    virtual bool onMonsterCounter() { return false; }                // consumeFullGauge
    virtual void updateMonsterGauge() {}                             // showGauge
    virtual bool isMonsterGaugeFull() const { return false; }
    virtual std::int32_t getHitChance(std::int32_t kind, std::int32_t skill) const {  // getCriticalBonus
        (void)kind;
        (void)skill;
        return 0;
    }
    virtual bool isSureHitRace(std::int32_t race) const {
        (void)race;
        return false;
    }
    virtual bool tryDropItem(std::int32_t slot) {
        (void)slot;
        return false;
    }
    virtual bool trySpecialDrop() { return false; }
    virtual std::int32_t getDropQuery() const { return 0; }  // getSpecialDropRate
    virtual std::int32_t getBaseDropExp() const { return 0; }
    virtual std::int32_t getBaseDropMoney() const { return 0; }
    virtual std::int32_t getDropRandom(bool raised) const {  // rollDropValue
        (void)raised;
        return -1;
    }
    virtual void hook157() {}
    virtual void setupReactions() {}
    virtual std::int32_t hook159() const { return 0; }
    virtual bool tryEndure() { return false; }
    virtual void storeHpMp() {}
    virtual void setUseItemSlot(std::int32_t slot) { (void)slot; }
    virtual std::int32_t getUseItemSlot() const { return -1; }
    virtual std::int32_t addMonsterCounter(std::int32_t n) {  // addGauge
        (void)n;
        return 0;
    }
    virtual std::int32_t hook165() const { return 0; }
    virtual std::int32_t getMonsterIndex() const { return -1; }  // getLevelIndex

    // ================= identity =================
    std::int32_t getSide() const { return getBtlCharaType(); }
    bool isParty() const { return getBtlCharaType() == 0; }
    bool isMonster() const { return getBtlCharaType() == 1; }
    bool isFighter() const { return getBtlCharaType() == 0 || getBtlCharaType() == 1; }
    GameModeBattle* getBattle() const { return battle; }
    std::int32_t getBtlId() const { return btlId; }
    void setBtlId(std::int32_t id) { btlId = id; }
    std::int32_t getPartySlot() const { return partySlot; }  // position number
    void setPartySlot(std::int32_t slot) { partySlot = slot; }
    void setCharaIndex(std::int32_t index) { charaIndex = index; }
    std::int32_t getNameStrId() const { return nameStrId; }
    void setNameStrId(std::int32_t id) { nameStrId = id; }
    // The game character's id (-1 without one).
    std::int32_t getCharaId() const;
    Chara* getChara() const { return chara; }
    // Shows the actor through a game character it does not own.
    void setChara(Chara* c) { chara = c; }
    // Creates the game character of a character tag, owned by the actor;
    // it counts as loading until asyncAttach has seen it loaded.
    // A battle that loads asynchronously queues the model on the loader and
    // asyncAttach finishes it; otherwise (or when `background` is off) it
    // loads at once.
    void createChara(std::int32_t modelIndex, std::int32_t variant, bool background = true);
    float getModelScale() const { return modelScale; }
    std::int32_t getModelVariant() const { return modelVariant; }
    bool isAttached() const { return attached != 0; }
    void setAttached(bool on) { attached = on ? 1 : 0; }

    // ================= actions
    // The action list (created on first use) and the action manager.
    BtlCharaActionList& getActionList();
    BtlCharaActionMgr* getActionMgr() const { return actionMgr; }
    // The character's reaction rules.
    BtlCharaReactionMgr& getReactions() { return *reactions; }
    // The field-point movement controller (owned; null until the character's
    // class creates one).
    BtlCharaFieldPointMove* getFieldPointMove() const { return fieldPointMove; }
    BtlCharaFacialMgr* getFacialMgr() const { return facial; }
    void setFieldPointMove(BtlCharaFieldPointMove* move);
    std::uint32_t getActionSerial() { return ++actionSerial; }
    // Executes an action: references, turn record, the action itself, the
    // actions left in the turn and the characters it reached.
    void execAction(BtlCharaAction* action, bool flag);
    bool execActionAt(std::int32_t index);
    void execActionById(std::uint32_t id);
    BtlCharaAction* getNextAction() const;
    // The first action's target (null), id (-1) and skill or item index (-1).
    BtlChara* getNextActionTarget() const;
    std::int32_t getNextActionId() const;
    std::int32_t getNextActionIndex() const;
    void popAction();
    // A new action of the kind with its creation argument (skill or item
    // slot, ...) goes into the action list with its delay in turns and the
    // command data; null for an unknown kind.
    BtlCharaAction* pushAction(std::int32_t kind, std::int32_t argument, std::int32_t delay, void* command);
    // An item action hands its use over: at once (delay below 1) the item's
    // effect performance starts; with a delay the use waits in the action
    // list as an item action of the slot for that many turns, carrying the
    // item, its item id and the rush flag.
    BtlCharaAction* registerItemUse(const ItemUnit* item, std::int32_t delay, std::uint32_t itemId, void* command,
                                    bool itemRush, std::int32_t slot);
    // Runs the command runners of the character's executors for the frame
    // (while state 19 is set), with the manager's present actor and target
    // set to this character's action (or its parent's) and restored after.
    void updateEventMacro(float dt);
    // Stops the field-point walk, when the character has a controller.
    void stopFieldPointMove();
    // Entry operations on the children: clear entry 0..21; clear the entry
    // that holds the child and answer its index (-1 absent); the index of a
    // child (-1 absent); empty one child's command queues, remove it from
    // the battle and clear its entry.
    void clearChildEntry(std::int32_t index);
    std::int32_t forgetChild(const BtlChara* child);
    std::int32_t indexOfChild(const BtlChara* child) const;
    void removeChild(std::int32_t index);
    // removeChild for every entry.
    void removeAllChildren();
    // The two per-action hit counters (turn record positions 6 and 10), set
    // back when a skill starts.
    void clearHitCounters();
    std::int32_t getChangeTargetId() const { return changeTargetId; }
    // Set by a failed escape of the character.
    bool isEscapeFailed() const { return escapeFailed != 0; }
    void setEscapeFailed(bool on) { escapeFailed = on ? 1 : 0; }
    void setChangeTargetId(std::int32_t id) { changeTargetId = id; }
    // Event commands: the present executor first, then the game character's
    // command host; true when either takes it.
    bool checkEventMacro(const std::vector<std::uint32_t>& command, bool& done);
    bool eventMacroQuery(const std::vector<std::uint32_t>& command, EventMacroResult& result);
    bool pushEventMacro(const std::vector<std::uint32_t>& command);
    bool execEventMacro(float dt, const std::vector<std::uint32_t>& command);
    // Empties the action list, resets the action manager's charge and the
    // actions left.
    void clearActions();
    // Empties the command queues of the character's executors and removes
    // its children.
    void clearEventQueues();
    // Action-manager forwards.
    void execAttackChain();
    void execSkillChain(std::uint32_t kind, std::uint32_t skill, BtlChara* target, std::int32_t cost,
                        BtlChara* partner);
    std::int32_t getControlMode() const;
    bool hasPendingCommand() const;
    std::uint32_t getFirstQueuedSkill() const;
    // The action manager holds a started charge: a monster in this state
    // waits in its special stance.
    virtual bool isActionSpecial() const;
    // The action manager has an action queued or running.
    bool isActionBusy() const;
    // The two states that keep a fighter from walking between field points:
    // its action's performance is under way (the performance moves the
    // model itself), or it holds the guard stance.
    bool isActionPerforming() const;
    bool isGuardStance() const;
    // Carries out the first queued action of the kind and removes it;
    // false when the character has none.
    bool execReservedAction(std::int32_t kind);
    // Cancels the character's actions (list, charge, actions left, guard
    // flags); the battle then empties its command queues and returns the
    // camera (the flag as the battle takes it).
    void cancelActions(std::int32_t flag);
    // The yaw from the model to the present target's model (or to the
    // battle's reference point), in the y component; zero for effect
    // actors, dummies and coinciding positions.
    void getDirectionToTarget(float out[3]) const;
    // Of the entries of the effect, the one with the largest power of the
    // kind (0 or 1) as {act, attribute, min0, max0, min1, max1}; the first
    // of equal maxima wins. {-1, -1, 0, 0, 0, 0} when there is none.
    void calcRandAllActParamMax(std::int32_t out[6], std::int32_t effectId, std::int32_t which) const;

    // ================= parameters =================
    // The effective value: stored value plus its passive addition, clamped.
    std::int32_t getParam(std::int32_t index) const;
    std::int32_t getParamLimit(std::int32_t index) const;
    std::int32_t getParamMin(std::int32_t index) const;
    std::int32_t getParamRevise(std::int32_t index, std::int32_t base) const;
    void normalizeParams(std::int32_t row[btl::kParamCount]) const;
    // Raw rows.
    std::int32_t getRawParam(std::int32_t index) const;
    void setRawParam(std::int32_t index, std::int32_t value);
    std::int32_t getBaseParam(std::int32_t index) const;
    void setBaseParam(std::int32_t index, std::int32_t value);
    std::int32_t* paramRow() { return param; }
    std::int32_t* baseParamRow() { return baseParam; }
    void clampParam(std::int32_t index);
    void setHpParam(std::int32_t hp);
    // Rebuilds the present row from the base row, statuses and effects.
    void refreshParam();
    void addParamByEffect(std::int32_t effectId, std::int32_t index, std::int32_t percent);
    void addParamFromAllies(std::int32_t effectId, std::int32_t index);
    std::int32_t sumEffectUpToTactics(std::int32_t effectId) const;
    void addParamByTactics(std::int32_t effectId, std::int32_t index);
    std::int32_t getTurnCount() const { return turnCount; }
    void setTurnCount(std::int32_t n) { turnCount = n; }
    std::uint32_t getHudChangeMask() const { return hudChangeMask; }
    void clearHudChangeMask() { hudChangeMask = 0; }

    // ================= state =================
    bool getFlag(std::int32_t index) const;
    bool getState(std::int32_t index) const { return getFlag(index); }
    void setFlag(std::int32_t index, bool on);
    bool isPinch() const;
    bool isAlive() const { return getFlag(btl::STATE_ALIVE); }
    bool updateAlive();
    bool isMatchStateMask(std::uint32_t mask) const;
    void resetStateFlags();
    std::int32_t getIdleMotion() const;
    std::int32_t getIdleMotionId() const { return getIdleMotion(); }
    std::int32_t getTurnRecord(std::int32_t index) const;
    void setTurnRecord(std::int32_t index, std::int32_t value);
    void resetTurnRecord();
    // Can the character act: alive, not left, no status 0, break gauge above 0.
    bool canAct() const { return isMatchStateMask(btl::MASK_CAN_ACT); }

    // ================= statuses =================
    BtlStatus& getStatusA() { return statusA; }
    BtlStatus& getStatusB() { return statusB; }
    const BtlStatus& getStatusA() const { return statusA; }
    const BtlStatus& getStatusB() const { return statusB; }
    bool hasStatus(std::int32_t id) const;
    std::int32_t getStatusValue(std::int32_t id) const;  // power, both lists
    std::int32_t getStatusLevel(std::int32_t id) const;
    std::int32_t getStatusCount(std::int32_t id) const;  // value, both lists
    bool hasStatusIcon(std::int32_t icon) const;
    bool takeStatusTrigger(std::int32_t id);
    bool isStatusGuarded(std::int32_t statusId) const;
    void clearLinkedStatus(const BtlChara* other);
    void execPoisonStatus();
    // Called by the status list after it changed entries.
    void onStatusChanged();

    // ================= combat helpers =================
    std::int32_t calcHitRate() const;
    std::int32_t calcEvadeRate(const BtlChara* attacker, std::int32_t skill) const;
    std::int32_t getSkillChainPowerUpPercent(std::int32_t chainLevel) const;
    BtlCharaBattleValues& values() { return battleValues; }
    const BtlCharaBattleValues& values() const { return battleValues; }
    BtlDamageData& getDamageData() { return *damageData; }
    void setActionRecord(std::int32_t kind, std::int32_t id, std::int32_t targetId, std::int32_t alternative,
                         std::int32_t totalHits, std::int32_t tacticsLevel);
    // What the character's present action did to others, kept for the
    // action's after-effects (a new action record starts them afresh).
    struct GivenStatus {
        BtlChara* receiver;
        std::int32_t kind;
    };
    enum HealKind : std::int32_t { HEAL_HP = 0, HEAL_MP = 1 };
    struct HealRecord {
        BtlChara* receiver;
        std::int32_t kind;
    };
    // A status this character gave (kinds above 68 are not kept).
    void onStatusGiven(BtlChara* receiver, std::int32_t kind);
    const std::vector<GivenStatus>& getGivenStatuses() const { return givenStatuses; }
    void copyGivenStatusKinds(std::vector<std::int32_t>& out) const;
    void addHealRecord(BtlChara* receiver, std::int32_t kind);
    const std::vector<HealRecord>& getHealRecords() const { return healRecords; }
    // After a hit and after a break-relevant hit: the character's HUD and
    // status displays follow its values.
    void updateAfterHit();
    void updateBreakState();
    // A heal lifted the character out of its pinch.
    void onPinchEnd();
    BtlChara* getCurrentTarget() const { return currentTarget; }
    void setCurrentTarget(BtlChara* target) { currentTarget = target; }
    // The party's action points pay the skill's cost.
    bool canPayCost(std::int32_t skill) const;
    // Aimed at the other side: never for the character's own side, else by
    // the element flag of the effect kind, or of any act of the skill.
    bool isOtherSideEffect(std::int32_t side, std::int32_t entry) const;
    bool isOtherSideSkill(std::int32_t side, std::int32_t skill) const;
    bool isSkillTargetOtherSide(std::int32_t i) const;
    // The first value of the skill of the index (value 0 of its first act,
    // drawn from its range); 0 without a skill or an act.
    float getSkillValueF(std::int32_t i) const;
    bool isSkillPositive(std::int32_t i) const { return getSkillValueF(i) > 0.0f; }
    // The character with the manager id has acted n times in this turn
    // (true when there is none).
    static bool isActionCountAtLeast(std::int32_t btlId, std::int32_t n);
    bool isSameCharaAlive() const;
    // Consecutive actions within a turn.
    std::int32_t getActionsPerTurn() const { return actionsPerTurn; }
    void setActionsPerTurn(std::int32_t n) { actionsPerTurn = n; }
    std::int32_t getActionsLeft() const { return actionsLeft; }
    void setActionsLeft(std::int32_t n) { actionsLeft = n; }
    bool isLastActionOfTurn() const { return actionsLeft + 1 >= actionsPerTurn; }
    // Alive and between the actions of its turn.
    bool hasActionLeft() const { return isAlive() && actionsLeft >= 1 && actionsLeft < actionsPerTurn; }
    bool hasMoreActions() const;
    std::int32_t endTurnActions();
    void setLastAction() { actionsLeft = actionsPerTurn - 1; }

    // ================= break and timers =================
    float getBreakTimer() const { return breakTimer; }
    float getBreakRegenTimer() const { return breakRegenTimer; }
    bool isDispTimerRunning(float dt);
    void setDispTimer(float t);
    float getDispTimer() const { return dispTimer[0]; }
    void updateBattleTimers(float dt);
    float getWaitTimer() const { return waitTimer; }
    void setWaitTime(float t);

    // ================= presentation and children =================
    std::int32_t addChild(BtlChara* child);
    std::int32_t addChildAt(BtlChara* child, std::int32_t index);
    BtlChara* spawnChild(std::int32_t effectIndex, bool keepPosition, std::int32_t index, bool dummy);
    BtlChara* getChild(std::int32_t index) const;
    BtlChara* getParent() const { return parent; }
    void detachFromOwner();
    void removeChildren();
    void removeSelfAndChildren();
    void hideStatusDisplay(std::int32_t slot);
    bool isStatusDisplayShown(std::int32_t slot) const;
    void showStatusDisplay(std::int32_t slot);
    void setBattleEffectHandle(std::int32_t index, std::uint32_t handle);
    std::uint32_t getBattleEffectHandle(std::int32_t index) const;
    void clearBattleEffectHandles();
    void clearEffectSlots();
    void enableEffectSlots() { skillNodeEffOn = 1; }
    bool isEffectRowActive(std::int32_t row) const;
    void setEffectSlotActive(std::int32_t row, std::int32_t column, bool on);
    void resetForTurn();
    void clearActFlags();
    void addEffectLink(void* object, std::int32_t index);
    void addEffectOwner(void* object, std::uint8_t tag);
    void collectEffectLinkIndices(std::vector<std::int32_t>& out) const;
    void countUse(std::uint64_t key);
    std::int32_t getUseCount(std::uint64_t key) const;
    // ---- position, facing and display
    void setPos(std::int32_t index, const float position[3], bool placement);
    void setHomePos(const float position[3]);
    // A party member or monster on a field point takes the point's position
    // as its place and home; false for every other character.
    bool placeAtFieldPoint();
    const float* getHomePos() const { return homePos; }
    // Back on the stand: the stand position on the ground, scale 1.
    void placeOnStand();
    // Empties the command queues of the character's event executors.
    void stopEventCommands();
    void setDefaultRotation(const float rotation[3]);
    const float* getDefaultRotation() const { return defaultRotation; }
    void applyDefaultRot();
    void turnToDefault(float time, std::int32_t mode);
    void setRot(std::int32_t index, const float rotation[3]);
    void setDisp(bool show);
    // ---- motions and faces
    // The update's idle check: the present motion has run its course.
    bool isIdleDue() const;
    // The faces go to the character's facial controller (a face state, or
    // the idle motion number for the idle face).
    enum Face : std::int32_t { FACE_GUARD = 2, FACE_DAMAGE = 3, FACE_HIT = 4 };
    void playIdleMotion(bool blend);
    void presentFace(std::int32_t face);
    void playIdleFace();
    void playHitFace();
    void playDamageFace();
    void playGuardFace();
    void playDownFace();
    void playRecoverFace();
    void playLeaveMotion();
    // Party members strike their victory pose.
    void playPartyPose();
    // A monster charging a special action waits in its special stance.
    void playSpecialWait();
    // ---- status displays
    void setStatusDisplayHandle(std::int32_t slot, std::uint32_t handle);
    void updateStatusDisplays();
    void enableStatusDisplays(bool on);
    bool areStatusDisplaysEnabled() const { return effectsShown != 0; }
    // ---- resets
    void reset(bool withColour);
    void stopAction(bool withControl);
    void stopActionWithSe();
    void clearActFlag21() { state[btl::STATE_GUARD_WINDOW] = 0; }
    void clearHitFlags();
    void clearLinks();
    // ---- the first queued action (none: nothing happens)
    // Retargets it to the first of c, b, a on the side its kind wants (the
    // other side for kind 0, the own side for kinds 1, 3 and 4), to the
    // character itself for kind 2, else to the target manager's choice.
    void retargetQueuedAction(BtlChara* a, BtlChara* b, BtlChara* c);
    // Its target becomes the target manager's first candidate, if any.
    void chooseQueuedTarget();
    void setQueuedValue(std::int32_t value);
    void setQueuedTarget(std::int32_t targetId, std::int32_t alternative);

    // ---- links and lookups
    std::uint32_t findKeyedValue(std::uint64_t key) const;
    void playStatusSe(std::int32_t statusKind);
    void collectLinkedValues(const void* chara, std::vector<std::int32_t>& out) const;
    void copyHitHistory(std::vector<BtlChara*>& out) const;
    bool hasLink(const void* chara, std::uint8_t flag) const;
    void addHitHistory(BtlChara* chara) { actionCharas.push_back(chara); }

    // Drops every pointer this character keeps to another one that is
    // being removed: target, parent, children, links, hit history and the
    // targets of its hit record. The manager calls it on every character.
    void forgetChara(const BtlChara* gone);

    // ---- event commands addressed to the character
    // Character commands forwarded by the executor (word 1 names the
    // character; arguments from argumentIndex). True.
    bool setMacroExecSet(const std::vector<std::uint32_t>& command, std::int32_t argumentIndex);
    // Camera-quake commands 0x730000ab..0x730000b6. True.
    bool setCameraQuakeMacroExecSet(const std::vector<std::uint32_t>& command, std::int32_t argumentIndex);
    // The system command a forwarded character command becomes (end marker
    // for any other word).
    static std::uint32_t translateForwardedWord(std::uint32_t word);
    // Which commands the character's executors take: for execution, for
    // waiting, and whether a command has finished.
    static bool isAcceptedCommandWord(std::uint32_t word);
    bool acceptsCommand(const std::vector<std::uint32_t>& command) const;
    bool acceptsWaitCommand(const std::vector<std::uint32_t>& command) const;
    bool isCommandFinished(const std::vector<std::uint32_t>& command) const;
    // Puts the nearest character with an event reference (this one or its
    // owners) into reference slot 10000 and its target into 10001.
    void setReferenceActor(BtlChara** previousActor, BtlChara** previousTarget);
    static void restoreReference(BtlChara* actor, BtlChara* target);
    std::uint8_t getEventMotion() const { return eventMotion; }
    void setEventMotion(bool on) { eventMotion = on ? 1 : 0; }

    std::int32_t getSupportCount() const { return supportCount; }
    void setSupportCount(std::int32_t n) { supportCount = n; }
    std::uint8_t getEventHold() const { return eventHold; }
    // The current one of the character's two event executors.
    EventExecBtlChara* getEventExec() const { return eventExec[eventExecSecond ? 1 : 0]; }
    void setEventHold(std::uint8_t on) { eventHold = on; }

    // ================= skill-node effect groups, resident effects, accessory
    // Groups 0..2 of up to 7 nodes: each node holds a member of the present
    // action's target record and the dummy that carries the effect on it.
    // A child forwards to its parent; the owner needs its groups switched on.
    static constexpr std::int32_t kNodeGroupCount = 3;
    static constexpr std::int32_t kNodeCount = 7;
    static constexpr std::int32_t kResidentCount = 18;
    static constexpr std::int32_t kAccessoryTag = 567;
    static constexpr std::int32_t kAccessoryEffect = 3027;
    void addSkillNodeEffGroup(std::int32_t group, std::int32_t node, const NodeEffectRequest* effect);
    void deleteSkillNodeEffGroup(std::int32_t group, std::int32_t node);
    void deleteSkillNodeEffGroupAll(std::int32_t group);
    void deleteAllSkillNodeEffGroups();
    void removeSkillNodeEffMember(const BtlChara* member);
    BtlChara* getSkillNodeMember(std::int32_t group, std::int32_t node) const;
    BtlChara* getSkillNodeDummy(std::int32_t group, std::int32_t node) const;
    bool isSkillNodePresent(std::int32_t group, std::int32_t node) const;
    // Starts the effect at the node of every shown member of the present
    // action's target record (at most 7); the handles are kept per group.
    void spawnNodeEffects(std::int32_t group, std::int32_t effect, std::int32_t node, const float offset[3],
                          float scale, const float rotation[3], const float scaleVector[3], const float colour[3],
                          float alpha);
    void releaseNodeEffects(std::int32_t group);
    std::int32_t getNodeEffectHandle(std::int32_t group, std::int32_t member) const;
    // The effects that live as long as the character, from the resident
    // effect tables (effect per index, scale per model).
    struct ResidentEffect {
        std::int32_t effect = -1;
        std::int32_t node = 0;
        float scale[3] = {1.0f, 1.0f, 1.0f};
        float colour[4] = {1.0f, 1.0f, 1.0f, 1.0f};
        float offset[3] = {0.0f, 0.0f, 0.0f};
        float value = 0.0f;
        bool bound = false;
    };
    void setupResidentEffects();
    const ResidentEffect* getResidentEffect(std::int32_t index) const;
    void playResidentEffect(std::int32_t index);
    void rebindResidentEffect(std::int32_t index);
    bool isResidentEffectPlayed(std::int32_t index) const { return isStatusDisplayShown(index); }
    void destroyResidentEffects();
    // The party's core effect (made by its set-up hook).
    ResidentEffect* createCoreEffect();
    const ResidentEffect* getCoreEffect() const { return coreEffect.get(); }
    void destroyCoreEffect();
    // Event effects: every live handle stopped (children too) and the node
    // groups deleted; or only those whose effect has ended.
    void stopAllEventEffects();
    void releaseEndedEventEffects();
    // A party member that took damage: the impact, sound 80 and the front
    // line's achievement report.
    void reactToDamage();
    // The player's accessory on a new party member of the player's battle.
    void attachPlayerAccessory();
    Chara* getAccessory() const { return accessoryChara.get(); }
    void destroyAccessory();
    // The skill performance under program control, else the numbered one.
    void startSkillPerformance(std::int32_t skill, std::int32_t a, const char* path);
    void startItemEffectPerformance(const ItemUnit* item, const char* path, bool wait, bool itemRush);
    // The item the character is using (created empty on first use).
    ItemUnit& getUseItem();
    const ItemUnit* peekUseItem() const { return useItem.get(); }
    // The numbered performance the item actions leave for the item effect
    // performance to play first (-1 none).
    std::int32_t getPendingMacro() const { return pendingMacro; }
    void setPendingMacro(std::int32_t number) { pendingMacro = number; }
    // The skill a random skill of the present action turned into (-1 none);
    // a new item action clears it.
    std::int32_t getPresentSkillId() const { return presentSkillId; }
    void setPresentSkillId(std::int32_t skill) { presentSkillId = skill; }

protected:
    // The model's resting rotation and scale 1.
    void applyModelDefaults();
    // Unhooks and drops the owned game character.
    void releaseChara();
    // The game characters' executors stop passing commands on to ours.
    void unhookExecutors();

    GameModeBattle* battle = nullptr;
    Chara* chara = nullptr;
    BtlChara* children[btl::kChildCount] = {};
    BtlChara* parent = nullptr;
    std::uint8_t eventHold = 0;
    EventExecBtlChara* eventExec[2] = {nullptr, nullptr};  // owned
    std::uint8_t eventExecSecond = 0;
    std::int32_t nameStrId = -1;
    std::int32_t btlId = -1;
    std::int32_t partySlot = -1;
    std::int32_t charaIndex = 0;
    std::uint8_t frameFlag = 0;
    std::int32_t actionsPerTurn = 1;
    std::int32_t actionsLeft = 0;
    std::int32_t param[btl::kParamCount] = {};
    std::int32_t baseParam[btl::kParamCount] = {};
    BtlStatus statusA;
    BtlStatus statusB;
    std::uint8_t state[btl::kStateCount] = {};
    std::int32_t turnRecord[btl::kTurnRecordCount] = {};
    std::uint32_t hudChangeMask = 0;
    std::int32_t turnCount = 0;
    float defaultRotation[4] = {0, 0, 0, 0};
    float modelScale = 0.5f;
    float modelScaleExtra = 0.0f;
    std::int32_t modelVariant = 0;
    float motionTimer = 0.0f;
    std::uint8_t attached = 1;
    std::uint8_t residentSetUp = 0;
    // Action manager, facial controller and field-point movement: created
    // by the classes that own them; null until then and skipped by update.
    BtlCharaActionMgr* actionMgr = nullptr;
    BtlCharaFacialMgr* facial = nullptr;
    BtlCharaFieldPointMove* fieldPointMove = nullptr;
    std::unique_ptr<BtlCharaActionList> actionList;
    std::unique_ptr<BtlCharaReactionMgr> reactions;
    std::uint32_t actionSerial = 0;
    // The battle id an action of range 6 (a change of places) was aimed at;
    // -1 after any other action.
    std::int32_t changeTargetId = -1;
    std::uint8_t escapeFailed = 0;
    BtlChara* currentTarget = nullptr;
    // Status displays: 18 effect handles (-1 none), shown bytes, enabled byte.
    std::uint32_t residentEffects[18];
    std::uint8_t residentPlayed[18] = {};
    std::uint8_t effectsShown = 1;
    std::int32_t skillNodeEffectIds[3][7];
    std::uint8_t skillNodeActive[3][7] = {};
    std::uint8_t skillNodeEffOn = 0;
    std::uint32_t eventEffectIds[30];
    float breakTimer = 0.0f;
    float breakRegenTimer = 500.0f;
    float dispTimer[2] = {0.0f, 0.0f};
    float waitTimer = 0.0f;
    float waitTime = 0.0f;
    std::vector<BtlChara*> actionCharas;
    std::vector<GivenStatus> givenStatuses;
    std::vector<HealRecord> healRecords;
    std::vector<std::pair<void*, std::int32_t>> effectLinks;
    std::vector<std::pair<void*, std::uint8_t>> effectOwners;
    std::map<std::uint64_t, std::int32_t> usedCounts;
    BtlCharaBattleValues battleValues;
    std::unique_ptr<BtlDamageData> damageData;
    std::uint8_t eventMotion = 0;
    std::unique_ptr<Chara> ownedChara;
    float homePos[3] = {0, 0, 0};
    float hitValue = 0.0f;
    // Monsters: allies standing by in the same area (ally support).
    std::int32_t supportCount = 0;
    // Skill-node effect groups: {member, dummy} per node.
    struct SkillNodePair {
        BtlChara* member = nullptr;
        BtlChara* dummy = nullptr;
    };
    SkillNodePair skillNodeEff[3][7];
    std::unique_ptr<ResidentEffect> residentObjects[18];
    std::unique_ptr<ResidentEffect> coreEffect;
    std::unique_ptr<Chara> accessoryChara;
    std::unique_ptr<ItemUnit> useItem;
    std::int32_t pendingMacro = -1;
    std::int32_t presentSkillId = -1;
};
