// The battle's damage manager and its calculator. An action fills its
// damage request (the acting character's hit record) with setData; every hit
// of its performance then runs execDamage (through BtlDamageData::advanceHit
// once the manager is installed), which lists the targets, runs execAct for
// those the target mode selects and finishes the hit. addDamage applies one
// hit to one target: formulae, HP damage, drains, pools, break, survival and
// the last-hit follow-ups.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "framework/core/QVSpinLock.h"

class BtlChara;
class ItemUnit;
class BtlDamageData;
class BtlDamageMgr;
class BtlTurnMgr;
class BtlTacticsMgr;
class BtlScoreData;
class GameModeBattle;
struct BtlDamageEffect;

// What the damage manager asks of the battle beyond the characters, the turn
// order, the tactics level and the score: target search, the action point
// and command managers, the HUD and sound. Every operation has a neutral
// default, so the manager works alone in tests.
class BtlDamageLinks {
public:
    virtual ~BtlDamageLinks() = default;

    // The battle's target search fills the characters one hit reaches.
    struct TargetQuery {
        BtlChara* attacker = nullptr;
        BtlChara* mainTarget = nullptr;
        std::int32_t area = -1;
        std::int32_t rangeCode = 0;
        std::int32_t rangeClass = 0;
        std::int32_t rangeData = 0;
        bool selfOnly = false;
    };
    // Default: the main target alone.
    virtual void findTargets(const TargetQuery& query, std::vector<BtlChara*>& out);

    // Action points of a kind for the side of the character (the action
    // point manager's rules); a negative kind is the death penalty.
    virtual void addActionPoints(BtlChara* chara, std::int32_t kind, std::int32_t value);
    // The action point manager's break penalty for a party character.
    virtual void breakPenalty(BtlChara* chara) { (void)chara; }
    // The attacker's action continues a chain (its action manager's test).
    virtual bool isChainContinue(BtlChara* attacker) {
        (void)attacker;
        return false;
    }
    // The fatal drive stage value (negative: none).
    virtual std::int32_t getFatalDriveStage() { return -1; }
    // The command manager: a pending command of the character is cancelled;
    // an escape command of the character is cancelled (true when one was).
    virtual void cancelCommand(BtlChara* chara) { (void)chara; }
    virtual bool cancelEscape(BtlChara* chara) {
        (void)chara;
        return false;
    }
    // Sound, monster skill name, invocation display.
    virtual void playSound(std::int32_t id) { (void)id; }
    virtual void showSkillName(BtlChara* attacker, std::int32_t skill) {
        (void)attacker;
        (void)skill;
    }
    virtual void showInvocation(BtlChara* attacker) { (void)attacker; }
    // The damage HUD's per-hit display state and its display factor.
    virtual void resetHitDisplay() {}
    virtual void resetDisplayFactor() {}
    // A field effect is active.
    virtual bool isFieldEffectActive() { return false; }
    // The four party slot characters are reported to the achievement
    // manager (kind: 0 critical, 1 break, 2 weak hit).
    virtual void reportAchievement(std::int32_t kind) { (void)kind; }
    // The character is shown on the HUD.
    virtual bool isShownOnHud(BtlChara* chara);
    // The battle HUD has the part (1087, 1091, 1113).
    virtual bool hasHudPart(std::int32_t part) {
        (void)part;
        return true;
    }

    // ---- items: the attacker's item in use fills an item request (effect
    // entries, target type, range code) and gives its damage range.
    virtual void fillItemRequest(BtlChara* attacker, BtlDamageData& request) {
        (void)attacker;
        (void)request;
    }
    virtual bool getItemDamageRange(BtlChara* attacker, std::int32_t* minimum, std::int32_t* maximum) {
        (void)attacker;
        (void)minimum;
        (void)maximum;
        return false;
    }
    virtual bool hasItemInUse(BtlChara* attacker) {
        (void)attacker;
        return false;
    }
    // How often an item (by item id) has been used in this battle.
    virtual std::int32_t getItemUseCount(std::int32_t itemId) {
        (void)itemId;
        return 0;
    }
    // The item's required dexterity (compared with the attacker's parameter 10).
    virtual std::int32_t getItemRequiredDex(BtlChara* attacker) {
        (void)attacker;
        return 0;
    }
    // ---- the acting character
    // The skill cannot be avoided.
    virtual bool isUnavoidable(BtlChara* attacker, std::int32_t skill) {
        (void)attacker;
        (void)skill;
        return false;
    }
    // The skill grants action points.
    virtual bool isApSkill(BtlChara* attacker, std::int32_t skill) {
        (void)attacker;
        (void)skill;
        return false;
    }
    // Chain state of the attacker's action: the chain count and whether
    // the chain forbids the core charge bonus.
    // Default: the count of the attacker's own skill chain.
    virtual std::int32_t getChainCount(BtlChara* attacker);
    virtual bool isChainBlocked(BtlChara* attacker) {
        (void)attacker;
        return true;
    }
    // The end-skip mark of the attacker's present action and its
    // spirit-use end.
    virtual bool isEndSkip(BtlChara* attacker) {
        (void)attacker;
        return false;
    }
    virtual void endSpiritUse(BtlChara* attacker) { (void)attacker; }
    // The attacker's after-hit operation; a party attacker's equipment trait.
    virtual void afterHit(BtlChara* attacker, BtlChara* target) {
        (void)attacker;
        (void)target;
    }
    virtual std::int32_t getEquipTrait(BtlChara* chara, std::int32_t trait) {
        (void)chara;
        (void)trait;
        return 0;
    }
    virtual void setLastKiller(BtlChara* attacker) { (void)attacker; }
    // A monster's size class (0 smallest).
    virtual std::int32_t getSizeClass(BtlChara* chara) {
        (void)chara;
        return 0;
    }
    // ---- what the effect kind handlers ask of the battle outside the
    // characters: action points, modes and gifts of monsters, drop and
    // avoid values, second actions, field effects, weather, bonus
    // experience, the field change, the clock, item levels and the spirit
    // bonus of the tactics level.
    virtual void changeActionPoints(std::int32_t delta) { (void)delta; }
    virtual void modeShift(BtlChara* chara, std::int32_t mode, std::int32_t kind) {
        (void)chara;
        (void)mode;
        (void)kind;
    }
    virtual std::int32_t getMode(BtlChara* chara) {
        (void)chara;
        return 0;
    }
    virtual void presentGift(BtlChara* chara, std::int32_t a, std::int32_t b) {
        (void)chara;
        (void)a;
        (void)b;
    }
    virtual void setDropRate(BtlChara* chara, std::int32_t rate) {
        (void)chara;
        (void)rate;
    }
    virtual void setInstantAvoid(BtlChara* chara, std::int32_t value) {
        (void)chara;
        (void)value;
    }
    virtual std::int32_t getDoubleActionBonus(BtlChara* chara) {
        (void)chara;
        return 0;
    }
    // The character acts once more; its double-action bonus falls by `loss`.
    virtual void grantSecondAction(BtlChara* chara, std::int32_t loss) {
        (void)chara;
        (void)loss;
    }
    virtual void startFieldEffect(BtlChara* attacker, std::int32_t effect) {
        (void)attacker;
        (void)effect;
    }
    virtual void cancelFieldEffects(BtlChara* attacker, std::int32_t value) {
        (void)attacker;
        (void)value;
    }
    virtual void setWeather(std::int32_t weather) { (void)weather; }
    virtual void setBonusExp(std::int32_t value) { (void)value; }
    virtual void changeField(std::int32_t field, bool byItem) {
        (void)field;
        (void)byItem;
    }
    // The hour of the game clock, 0..23.
    virtual std::int32_t getClockHour() { return 12; }
    virtual std::int32_t getItemLevel(BtlChara* attacker) {
        (void)attacker;
        return 0;
    }
    virtual std::int32_t getSpiritBonus(BtlChara* chara, std::int32_t tacticsLevel) {
        (void)chara;
        (void)tacticsLevel;
        return 0;
    }
    // Told of every effect entry outside the HP damage group after its
    // handler ran.
    virtual void applyEffect(BtlChara* attacker, BtlChara* target, BtlDamageData& request,
                             BtlDamageEffect& entry, std::int32_t value0, std::int32_t value1, float multiplier,
                             bool& dealt) {
        (void)attacker;
        (void)target;
        (void)request;
        (void)entry;
        (void)value0;
        (void)value1;
        (void)multiplier;
        (void)dealt;
    }
};

// Prepares one hit of a request against one target: final value ranges,
// flat reduction, force factor and the element multipliers queued in entry
// order.
class BtlDamageCalculator {
public:
    BtlDamageCalculator(GameModeBattle* battle, BtlDamageMgr* owner) : battle(battle), owner(owner) {}
    virtual ~BtlDamageCalculator() = default;

    void prepareHit(BtlChara* attacker, BtlChara* target, BtlDamageData* request, float hitShare);
    void setData(BtlChara* attacker, BtlChara* target, BtlDamageData* request, float hitShare);
    // Removes and returns the front of the queue (1.0 when empty).
    float popMultiplier();
    bool isCritical() const { return critical != 0; }

    void calcAll();
    void calcForce(BtlDamageEffect& entry);
    std::int32_t calcForcePercent(const BtlDamageEffect& entry) const;
    std::int32_t calcForceSkillBonus(const BtlDamageEffect& entry) const;
    std::int32_t calcForceItemDexRate() const;
    // The force percent an item's potentials give (0 without an item).
    std::int32_t calcForceItemPotential(const ItemUnit* item) const;
    void calcEntryAdjust(BtlDamageEffect& entry) const;
    std::int32_t calcFixDamageReduce(const BtlDamageEffect& entry) const;
    float calcEntryForce(BtlDamageEffect& entry, std::int32_t attackPercent, std::int32_t kindPercent);
    float calcDamageRate(const BtlDamageEffect& entry, std::int32_t attackPercent, std::int32_t kindPercent);
    float calcCriticalRate(const BtlDamageEffect& entry);
    std::int32_t calcAttackPercent() const;
    std::int32_t calcDefencePercent() const;
    std::int32_t calcKindPercent() const;
    float calcCategoryRate(const BtlDamageEffect& entry) const;
    float calcItemResistRate() const;
    float calcElementMultiplier(const BtlDamageEffect& entry) const;
    float calcElementRate(const BtlDamageEffect& entry) const;

    GameModeBattle* battle = nullptr;
    BtlDamageMgr* owner = nullptr;
    BtlChara* attacker = nullptr;
    BtlChara* target = nullptr;
    BtlDamageData* request = nullptr;
    float hitShare = 1.0f;
    std::vector<float> multipliers;
    std::uint8_t critical = 0;
    std::int32_t criticalBonus = 0;

private:
    std::size_t front_ = 0;
};

class BtlDamageMgr {
public:
    // HUD parts the manager links.
    static constexpr std::int32_t kHudDamage = 1087;
    static constexpr std::int32_t kHudSecond = 1091;
    static constexpr std::int32_t kHudRecord = 1113;
    // Notices on the damage HUD.
    static constexpr std::int32_t kNoticeBreakResisted = 0;
    static constexpr std::int32_t kNoticeNoEffect = 52;
    static constexpr std::int32_t kNoticeAvoided = 52;
    static constexpr std::int32_t kNoticeCritical = 54;
    static constexpr std::int32_t kNoticeZeroForce = 82;
    // Damage number kinds.
    enum NumberKind : std::int32_t { NUMBER_HP_DAMAGE = 0, NUMBER_MP_DAMAGE = 1, NUMBER_HP_HEAL = 2, NUMBER_MP_HEAL = 3 };

    explicit BtlDamageMgr(GameModeBattle* battle);
    virtual ~BtlDamageMgr();
    BtlDamageMgr(const BtlDamageMgr&) = delete;
    BtlDamageMgr& operator=(const BtlDamageMgr&) = delete;

    // Routes every hit record's hits to this manager (null: hits only count).
    static void install(BtlDamageMgr* mgr);
    static BtlDamageMgr* installed();
    // The bad status kind 0..8 an effect id inflicts; -1 for any other id.
    static std::int32_t getBadStatusKind(std::int32_t effectId);

    // The battle's parts the manager works with (any may be null).
    void setLinks(BtlDamageLinks* links) { links_ = links; }
    void setTurnMgr(BtlTurnMgr* turn) { turn_ = turn; }
    void setTacticsMgr(BtlTacticsMgr* tactics) { tactics_ = tactics; }
    void setScore(BtlScoreData* score) { score_ = score; }
    BtlDamageLinks& links();
    BtlTurnMgr* getTurnMgr() const { return turn_; }
    BtlTacticsMgr* getTacticsMgr() const { return tactics_; }
    std::int32_t getTacticsLevel() const;

    // Fills a request from its skill or item.
    void setData(BtlDamageData& request);
    // Executes the request's hit in progress.
    void execDamage(BtlDamageData& request);
    void execAct(BtlChara* attacker, BtlChara* target, BtlDamageData& request);
    void setTargetList(BtlChara* attacker, BtlChara* mainTarget, BtlDamageData& request);
    void addDamage(BtlChara* attacker, BtlChara* target, BtlDamageData& request);
    // The handler of an effect kind outside the HP damage group; kinds
    // without one do nothing.
    void applyEffectKind(BtlChara* attacker, BtlChara* target, BtlDamageData& request, BtlDamageEffect& entry,
                         std::int32_t value0, std::int32_t value1, float multiplier, bool& dealt);
    static bool isEffectKindHandled(std::int32_t kind);
    // The add rate of an ailment or death entry: the target's rate for
    // element 6 when the entry's kind takes elements and names it, else 1.
    float calcAddRate(BtlChara* attacker, BtlChara* target, const BtlDamageData& request,
                      const BtlDamageEffect& entry) const;
    void addBreak(BtlChara* attacker, BtlChara* target, BtlDamageData* request, float rate);
    void addBreakDirect(BtlChara* attacker, BtlChara* target, std::int32_t value, BtlDamageData* request);
    void updateTgtAlive(BtlChara* attacker, BtlChara* target, BtlDamageData& request, std::int32_t damageTotal);
    void updateScoreDamage(BtlChara* attacker, BtlChara* target, BtlDamageData& request, std::int32_t damageTotal);
    void checkLastMarkerTgtExec(BtlChara* attacker, BtlChara* target, BtlDamageData* request);

    void initHud();
    void hudNotice(std::int32_t notice, BtlChara* chara);
    void hudNumber(std::int32_t value, std::int32_t kind, BtlChara* chara);

    BtlDamageCalculator& calculator() { return *calculator_; }
    const std::vector<BtlChara*>& getTargetList() const { return targetList_; }
    std::uint32_t getProcessedCount() const { return processed_; }
    std::uint32_t getTargetTotal() const { return total_; }
    bool isLastTarget() const { return processed_ == total_; }

private:
    void hpDamage(BtlChara* attacker, BtlChara* target, BtlDamageData& request, BtlDamageEffect& entry,
                  std::int32_t value0, std::int32_t value1, float multiplier, std::int32_t sound, bool& dealt);
    void breakFollowUps(BtlChara* attacker, BtlChara* target, BtlDamageData& request, bool wasBroken,
                        bool secondWasFull);
    void actionPoints(BtlChara* attacker, BtlDamageData& request);
    bool hitTest(BtlChara* attacker, BtlChara* chara, const BtlDamageData& request) const;

    GameModeBattle* battle_ = nullptr;
    std::unique_ptr<BtlDamageCalculator> calculator_;
    BtlDamageLinks* links_ = nullptr;
    BtlTurnMgr* turn_ = nullptr;
    BtlTacticsMgr* tactics_ = nullptr;
    BtlScoreData* score_ = nullptr;
    bool hudLinked_[3] = {false, false, false};
    std::vector<BtlChara*> targetList_;
    std::uint32_t processed_ = 0;
    std::uint32_t total_ = 0;
    std::uint8_t tacticsConsumed_ = 0;
    brisal::QVSpinLock lock_{-1, 0};
};
