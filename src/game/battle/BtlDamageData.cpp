#include "game/battle/BtlDamageData.h"

#include <algorithm>
#include <atomic>

namespace {
std::atomic<BtlDamageData::HitExecutor> hitExecutor{nullptr};
}

BtlDamageData::HitExecutor BtlDamageData::setHitExecutor(HitExecutor executor) {
    return hitExecutor.exchange(executor);
}

void BtlDamageData::init(BtlChara* o) {
    owner = o;
    kind = id = 0;
    attackerId = targetId = -1;
    totalHits = hitsDone = 0;
    factor = 1.0f;
    argA = argB = hitA = 0;
    hitValue = 0.0f;
    flag = 0;
    totalValue = valuePerHit = tacticsLevel = 0;
    minusOne[0] = minusOne[1] = -1;
    alternative = -1;
    targetType = -1;
    rangeCode = 0;
    resetActionValues();
    release();
}

void BtlDamageData::release() {
    effects.clear();
    effects.shrink_to_fit();
    targets.clear();
    targets.shrink_to_fit();
    invocations.clear();
    invocations.shrink_to_fit();
}

void BtlDamageData::set(std::int32_t k, std::int32_t i, std::int32_t attacker, std::int32_t target,
                        std::int32_t alt, std::int32_t hits, std::int32_t tactics) {
    kind = k;
    id = i;
    attackerId = attacker;
    targetId = target;
    alternative = alt;
    totalHits = hits;
    tacticsLevel = tactics;
    hitsDone = 0;
    effects.clear();
    targets.clear();
    invocations.clear();
    targetType = -1;
    rangeCode = 0;
    resetActionValues();
}

void BtlDamageData::resetActionValues() {
    hitRate = 100;
    breakValue = knockback = 0;
    targetMode = TARGET_ALL;
    itemId = -1;
    useKind = -1;
    waitTime = coreChargeShare = 0.0f;
    selfOnly = 0;
    coreItemSlot = skillTableIndex = -1;
}

void BtlDamageData::reset() {
    kind = 0;
    attackerId = targetId = -1;
    totalHits = hitsDone = 0;
    argA = argB = hitA = 0;
    hitValue = 0.0f;
    totalValue = valuePerHit = 0;
    minusOne[0] = minusOne[1] = -1;
    effects.clear();
    targetType = -1;
    rangeCode = 0;
    invocations.clear();
}

void BtlDamageData::advanceHit(std::int32_t a, std::int32_t b, float f) {
    if (totalHits < 1 || attackerId < 0 || (targetId < 0 && alternative < 0)) return;
    factor = f;
    argA = a;
    argB = b;
    updateFactor();
    valuePerHit = totalValue > 0 ? totalValue / totalHits : 0;
    if (HitExecutor exec = hitExecutor.load()) exec(*this);
    if (++hitsDone >= totalHits) {
        reset();
        alternative = -1;
    }
}

const BtlDamageTarget* BtlDamageData::findTarget(const BtlChara* chara) const {
    for (const BtlDamageTarget& t : targets)
        if (t.chara == chara) return &t;
    return nullptr;
}

void BtlDamageData::addTarget(const std::vector<BtlChara*>& charas) {
    for (BtlChara* c : charas)
        if (!findTarget(c)) targets.push_back(BtlDamageTarget{c, 0, 0, 0, 0});
}

void BtlDamageData::addTargetValue(const BtlChara* chara, std::int32_t value) {
    for (BtlDamageTarget& t : targets)
        if (t.chara == chara) t.damageTotal += value;
}

void BtlDamageData::setTargetValue(const BtlChara* chara, std::int32_t value, bool critical) {
    for (BtlDamageTarget& t : targets) {
        if (t.chara != chara) continue;
        t.hitState = value;
        t.critical = critical ? 1 : 0;
    }
}

void BtlDamageData::markCounted(const BtlChara* chara) {
    if (!chara) return;
    for (BtlDamageTarget& t : targets) {
        if (t.chara == chara) {
            t.counted = 1;
            return;
        }
    }
}

std::int32_t BtlDamageData::getTargetValue(const BtlChara* chara) const {
    const BtlDamageTarget* t = findTarget(chara);
    return t ? t->hitState : 0;
}

std::int32_t BtlDamageData::getTargetSecond(const BtlChara* chara) const {
    const BtlDamageTarget* t = findTarget(chara);
    return t ? t->damageTotal : 0;
}

bool BtlDamageData::isTarget(const BtlChara* chara) const { return findTarget(chara) != nullptr; }

bool BtlDamageData::isTargetHit(const BtlChara* chara) const {
    const BtlDamageTarget* t = findTarget(chara);
    return t && t->hitState != 0;
}

bool BtlDamageData::isTargetCounted(const BtlChara* chara) const {
    if (!chara) return false;
    const BtlDamageTarget* t = findTarget(chara);
    return t && t->counted != 0;
}

void BtlDamageData::collectTargets(std::vector<BtlChara*>& out) const {
    for (const BtlDamageTarget& t : targets) out.push_back(t.chara);
}

void BtlDamageData::updatePerHit() {
    const float share = totalHits < 1 ? 1.0f : 1.0f / static_cast<float>(totalHits);
    valuePerHit = totalValue > 0 ? static_cast<std::int32_t>(static_cast<float>(totalValue) * share) : 0;
}

void BtlDamageData::updateFactor() {
    if (flag == 0 && factor == 1.0f && totalHits > 0) factor = hitValue / static_cast<float>(totalHits);
}
