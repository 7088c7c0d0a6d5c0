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
    // Executes one hit; installed by the damage manager (none: the hit only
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
    std::int32_t alternative = -1;
    std::vector<BtlDamageEffect> effects;
    std::vector<BtlDamageTarget> targets;
    std::int32_t targetType = -1;
    std::int32_t rangeCode = 0;
    std::vector<std::int32_t> invocations;

private:
    const BtlDamageTarget* findTarget(const BtlChara* chara) const;
};
