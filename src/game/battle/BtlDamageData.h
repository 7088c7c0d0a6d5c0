// The damage request and hit record of an acting battle character: what its
// action is (kind, id, attacker, target), how many hits it has and how far
// it is, the share of each hit, the effect entries to apply and the targets
// with their results. The action raises each hit through advanceHit; the
// damage manager executes it with this record.
#pragma once

#include <cstdint>
#include <vector>

#include "game/battle/BtlDamageEffect.h"

class BtlChara;

struct BtlDamageTarget {
    BtlChara* chara = nullptr;
    std::int32_t hitState = 0;
    std::int32_t damageTotal = 0;
    std::uint8_t critical = 0;
    std::uint8_t counted = 0;  // break-exempt
};

class BtlDamageData {
public:
    // Request kinds.
    enum Kind : std::int32_t {
        KIND_SKILL = 0,
        KIND_ITEM = 1,
        KIND_SKILL_BY_ID = 2,  // no attacker skill list, no last-hit follow-ups
        KIND_INVALID = 3,
        KIND_SKILL_INDEX = 4,  // skill-table index, at most 446
    };
    // Which listed targets a hit reaches.
    enum TargetMode : std::int32_t {
        TARGET_ALL = 0,
        TARGET_MAIN = 1,
        TARGET_ALL_POOLED = 2,  // damage is pooled on the attacker, dealt by later hits
        TARGET_RANDOM_ONE = 3,
    };
    // Target entry hit states.
    enum HitState : std::int32_t { HIT_UNDECIDED = 0, HIT_LANDED = 1, HIT_AVOIDED = 2, HIT_OUT_OF_REACH = 3 };

    // Executes one hit; installed by the damage manager (BtlDamageMgr::
    // install routes it to BtlDamageMgr::execDamage; none: the hit only
    // counts).
    using HitExecutor = void (*)(BtlDamageData& record);
    static HitExecutor setHitExecutor(HitExecutor executor);

    BtlDamageData() { init(nullptr); }

    void init(BtlChara* owner);
    void release();
    void set(std::int32_t kind, std::int32_t id, std::int32_t attackerId, std::int32_t targetId,
             std::int32_t alternative, std::int32_t totalHits, std::int32_t tacticsLevel);
    void reset();
    void advanceHit(std::int32_t a, std::int32_t b, float factor);

    void addTarget(const std::vector<BtlChara*>& charas);
    void addTargetValue(const BtlChara* chara, std::int32_t value);
    void setTargetValue(const BtlChara* chara, std::int32_t value, bool critical);
    void markCounted(const BtlChara* chara);
    std::int32_t getTargetValue(const BtlChara* chara) const;
    std::int32_t getTargetSecond(const BtlChara* chara) const;
    bool isTarget(const BtlChara* chara) const;
    bool isTargetHit(const BtlChara* chara) const;
    bool isTargetCounted(const BtlChara* chara) const;
    void collectTargets(std::vector<BtlChara*>& out) const;
    void clearTargets() { targets.clear(); }

    bool isFirstHit() const { return hitsDone == 0; }
    bool isLastHit() const { return hitsDone == totalHits - 1; }
    void setHitValues(std::int32_t a, float hit) {
        hitA = a;
        hitValue = hit;
    }
    void updatePerHit();
    void updateFactor();

    BtlChara* owner = nullptr;
    std::int32_t kind = 0;
    std::int32_t id = 0;
    std::int32_t attackerId = -1;
    std::int32_t targetId = -1;
    std::int32_t totalHits = 0;
    std::int32_t hitsDone = 0;
    float factor = 1.0f;
    std::int32_t argA = 0;
    std::int32_t argB = 0;
    std::int32_t hitA = 0;
    float hitValue = 0.0f;
    std::uint8_t flag = 0;
    std::int32_t totalValue = 0;
    std::int32_t valuePerHit = 0;
    std::int32_t tacticsLevel = 0;
    std::int32_t minusOne[2] = {-1, -1};
    std::int32_t alternative = -1;  // the target area handed to the target search

    // Per-action values the action fills after set() and the damage manager
    // reads. The hit share is `factor`, the hit index `hitsDone`.
    std::int32_t hitRate = 100;      // base of the hit roll
    std::int32_t breakValue = 0;     // break given on the last hit
    std::int32_t knockback = 0;      // turn delay given on the last hit
    std::int32_t targetMode = 0;     // a TargetMode
    std::int32_t itemId = -1;        // the item of an item request
    std::int32_t useKind = -1;       // 1 item used as such; 3 and 4 always hit
    float waitTime = 0.0f;
    float coreChargeShare = 0.0f;    // share of the hit given to a party attacker's core charge
    std::uint8_t selfOnly = 0;
    std::int32_t coreItemSlot = -1;  // 0..3 for a core item action
    std::int32_t skillTableIndex = -1;  // the skill of a kind-4 request

    std::int32_t targetArea() const { return alternative; }
    float hitShare() const { return factor; }
    std::int32_t hitIndex() const { return hitsDone; }

    std::vector<BtlDamageEffect> effects;
    std::vector<BtlDamageTarget> targets;
    std::int32_t targetType = -1;
    std::int32_t rangeCode = 0;
    std::vector<std::int32_t> invocations;

private:
    void resetActionValues();
    const BtlDamageTarget* findTarget(const BtlChara* chara) const;
};
