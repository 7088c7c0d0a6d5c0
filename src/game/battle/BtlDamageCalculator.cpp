#include <algorithm>
#include <cmath>

#include "engine/core/Random.h"
#include "game/battle/AttDataManager.h"
#include "game/battle/BtlActAttr.h"
#include "game/battle/BtlChara.h"
#include "game/battle/BtlCharaActionMgr.h"
#include "game/battle/BtlCharaServices.h"
#include "game/battle/BtlDamageData.h"
#include "game/battle/BtlDamageMgr.h"
#include "game/battle/BtlSkillChain.h"
#include "game/battle/BtlStatusEffect.h"
#include "game/battle/BtlTurnMgr.h"
#include "game/battle/SkillUtil.h"
#include "game/data/GameDiag.h"
#include "game/data/battle/SkillXml.h"
#include "game/item/ItemUnit.h"

namespace {

std::int32_t calcAct(const char* name) { return btl::actKind(name); }

bool calcHolds(const BtlChara* c, const char* name) {
    const std::int32_t k = calcAct(name);
    return c && k >= 0 && c->hasEffect(k);
}

std::int32_t calcValue(const BtlChara* c, const char* name, std::int32_t index = 0) {
    const std::int32_t k = calcAct(name);
    return c && k >= 0 ? c->getEffectValue(k, index) : 0;
}

bool flag(std::int32_t kind, std::int32_t f) { return btl::hasActAttrFlag(kind, f); }

// The sum of the values 0 of a passive's records whose value 1 is at most
// the tactics level.
std::int32_t tacticsTable(const BtlChara* c, const char* name, std::int32_t level) {
    const std::int32_t k = calcAct(name);
    if (!c || k < 0 || !c->hasEffect(k)) return 0;
    std::vector<EffectValueRange> records;
    c->collectEffects(records, k);
    std::int32_t sum = 0;
    for (const EffectValueRange& r : records)
        if (SkillUtil::getRandomValue(r, 1) <= level) sum += SkillUtil::getRandomValue(r, 0);
    return sum;
}

// The values of a passive's records for one element (records: element,
// value).
std::int32_t elementRecord(const BtlChara* c, const char* name, std::int32_t element) {
    const std::int32_t k = calcAct(name);
    if (!c || k < 0 || !c->hasEffect(k)) return 0;
    std::vector<EffectValueRange> records;
    c->collectEffects(records, k);
    std::int32_t sum = 0;
    for (const EffectValueRange& r : records)
        if (SkillUtil::getRandomValue(r, 0) == element) sum += SkillUtil::getRandomValue(r, 1);
    return sum;
}

// The attacker's item in use for an item request; null otherwise.
const ItemUnit* calcItemInUse(const BtlChara* attacker, const BtlDamageData* request) {
    if (!attacker || !request || request->kind != BtlDamageData::KIND_ITEM) return nullptr;
    const ItemUnit* item = attacker->peekUseItem();
    return item && item->getItemTag() >= 0 ? item : nullptr;
}

std::int32_t calcPotential(const ItemUnit* item, std::int32_t n) { return item ? item->calcPotentialParam(n, false) : 0; }

// The effect total an item carries for an effect kind (its traits included).
std::int32_t calcItemEffect(const ItemUnit* item, const char* name) {
    const std::int32_t k = calcAct(name);
    return item && k >= 0 && item->hasEffAtt(k) ? item->calcEffParamTotal(k, 0) : 0;
}

// The ailment kinds an item's potential 5 strengthens.
bool calcIsPotentialAilment(std::int32_t kind) {
    static const char* const kNames[] = {
        "ACT_BAD_SLEEP",      "ACT_BAD_POISON",  "ACT_BAD_SLOW",     "ACT_BAD_CURSE",     "ACT_BAD_BLIND",
        "ACT_BAD_SEAL",       "ACT_BAD_RANDOM",  "ACT_PERCENT_DEATH", "ACT_BAD_RANDOM3",  "ACT_BAD_RANDOM5",
        "ACT_BAD_BURN",       "ACT_BAD_FROSTBITE", "ACT_BAD_PARALYSIS", "ACT_BAD_SNARE"};
    for (const char* name : kNames)
        if (kind >= 0 && calcAct(name) == kind) return true;
    return false;
}

bool hasAilment(const BtlChara* c) {
    for (std::int32_t s = 0; s < btl::kAilmentCount; ++s)
        if (c->hasStatus(s)) return true;
    return false;
}

// The chain count whose power-up an attacker's skill takes: an order skill
// joining a chain takes the order chain of the character whose command is
// being chosen, any other skill its own chain count.
std::int32_t damageCalcChainCount(BtlChara* attacker, std::int32_t own) {
    const BtlCharaActionMgr* actions = attacker ? attacker->getActionMgr() : nullptr;
    if (!actions || !actions->isExecOrderSkill()) return own;
    const BtlChara* commander = BtlSkillChainLinks::get().getCommandChara();
    const BtlCharaActionMgr* commands = commander ? commander->getActionMgr() : nullptr;
    const std::int32_t orders = commands ? commands->getSkillChain().orderChainCount : 0;
    return orders >= 1 ? orders : own;
}

}  // namespace

void BtlDamageCalculator::setData(BtlChara* a, BtlChara* t, BtlDamageData* r, float share) {
    attacker = a;
    target = t;
    request = r;
    hitShare = share;
}

void BtlDamageCalculator::prepareHit(BtlChara* a, BtlChara* t, BtlDamageData* r, float share) {
    setData(a, t, r, share);
    multipliers.clear();
    front_ = 0;
    critical = 0;
    criticalBonus = 0;
    calcAll();
    if (critical && target && request && request->getTargetValue(target) != BtlDamageData::HIT_OUT_OF_REACH &&
        owner)
        owner->hudNotice(BtlDamageMgr::kNoticeCritical, target);
}

float BtlDamageCalculator::popMultiplier() {
    if (front_ >= multipliers.size()) return 1.0f;
    return multipliers[front_++];
}

void BtlDamageCalculator::calcAll() {
    if (!request || !target) return;
    const std::int32_t attackPercent = calcAttackPercent() + 100 + calcDefencePercent();
    const std::int32_t kindPercent = calcKindPercent() + 100;
    criticalBonus = 0;
    for (const BtlDamageEffect& e : request->effects)
        if (e.kind == calcAct("ACT_INSTANT_CRITICAL_BONUS")) {
            const std::int32_t v = randRange(e.paramMin0, e.paramMax0);
            if (v > 0) criticalBonus += v;
        }
    for (BtlDamageEffect& e : request->effects) {
        if (e.kind == -1) continue;
        calcForce(e);
        calcEntryAdjust(e);
        e.flatAdd = calcFixDamageReduce(e);
        e.forceFactor = calcEntryForce(e, attackPercent, kindPercent);
    }
}

void BtlDamageCalculator::calcForce(BtlDamageEffect& e) {
    std::int32_t p = calcForcePercent(e);
    std::int32_t fixed = 0;
    const bool item = request->kind == BtlDamageData::KIND_ITEM;
    if (item) {
        const ItemUnit* unit = calcItemInUse(attacker, request);
        if (flag(e.kind, btl::ACTATTR_ITEM_POTENTIAL)) p += calcForceItemPotential(unit);
        const std::int32_t added = calcPotential(unit, 29);
        if (flag(e.kind, btl::ACTATTR_ITEM_FIXED_ADD) && added > 0) {
            // The previous hit's final maximum (0 before the first hit).
            const std::int32_t m = e.finalMax0;
            fixed = m > added ? static_cast<std::int32_t>(static_cast<std::int64_t>(added) * added / m) : added;
        }
    } else {
        p += calcForceSkillBonus(e);
        if (flag(e.kind, btl::ACTATTR_DAMAGE) && owner) {
            const std::int32_t stage = owner->links().getFatalDriveStage();
            if (attacker && attacker->isParty() && stage > 0) p += 3 * stage;
        }
    }
    p = std::min<std::int64_t>(p, btl::getActPowerCap(e.kind));
    e.finalMin0 = static_cast<std::int32_t>(static_cast<std::int64_t>(e.paramMin0) * (p + 100) / 100 + fixed);
    e.finalMax0 = static_cast<std::int32_t>(static_cast<std::int64_t>(e.paramMax0) * (p + 100) / 100 + fixed);
    e.finalMin1 = e.paramMin1;
    e.finalMax1 = e.paramMax1;
    if (item && flag(e.kind, btl::ACTATTR_DEXTERITY)) {
        const std::int32_t r = calcForceItemDexRate();
        if (r > 0) {
            e.finalMin0 = std::max(1, e.finalMin0 * (100 - r) / 100);
            e.finalMax0 = std::max(1, e.finalMax0 * (100 - r) / 100);
        }
    }
}

std::int32_t BtlDamageCalculator::calcForcePercent(const BtlDamageEffect& e) const {
    if (!flag(e.kind, btl::ACTATTR_DAMAGE)) return 0;
    std::int32_t p = calcValue(attacker, "ACT_PASSIVE_POWER_UP");
    if (attacker && request->kind == BtlDamageData::KIND_SKILL && request->id >= 0)
        p += attacker->getSkillChainPowerUpPercent(
            damageCalcChainCount(attacker, owner ? owner->links().getChainCount(attacker) : 0));
    p -= calcValue(target, "ACT_EQUIP_REDUCE_SUFFERDMG");
    if (flag(e.kind, btl::ACTATTR_ITEM_POTENTIAL))
        p += calcItemEffect(calcItemInUse(attacker, request), "ACT_ITEM_FORCE_RATE_CHANGE");
    return p;
}

std::int32_t BtlDamageCalculator::calcForceItemPotential(const ItemUnit* item) const {
    if (!item) return 0;
    auto q = [item](std::int32_t n) { return calcPotential(item, n); };
    const std::int32_t s = target && target->isMonster() && owner ? owner->links().getSizeClass(target) + 1 : 1;
    const std::int32_t n = owner ? std::max<std::int32_t>(1, std::int32_t(owner->getTargetTotal())) : 1;
    std::int64_t p = q(0) + std::int64_t(q(19)) * item->getGradeRank();
    p += std::int64_t(std::pow(double(std::max(0, item->getPotentialGradePoint())), 0.7)) * q(25);
    p += q(22) + q(28) + q(27);
    p += std::int64_t(q(23)) * s + q(24) / s;
    p += std::int64_t(q(20)) * n + q(21) / n;
    p += std::int64_t(q(30)) * item->getEquipCost();
    if (owner && owner->getTurnMgr() && attacker)
        p += std::int64_t(owner->getTurnMgr()->getTurnWait(attacker, false) * float(q(31)) / 100.0f);
    if (target && target->getRawParam(btl::PARAM_BREAK) < 1) p += q(33);
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(p, INT32_MIN, INT32_MAX));
}

std::int32_t BtlDamageCalculator::calcForceSkillBonus(const BtlDamageEffect& e) const {
    if (!attacker) return 0;
    std::int32_t p = flag(e.kind, btl::ACTATTR_DAMAGE) ? attacker->getParam(15) : 0;
    const std::int32_t skill = attacker->getSkill(request->id);
    if (skill == 32) p += calcValue(attacker, "ACT_PASSIVE_ASSIST_DEFUP") + attacker->getParam(30);
    const std::int32_t k = calcAct("ACT_FIX_SKILL_BONUS");
    if (k >= 0 && attacker->hasEffect(k)) {
        std::vector<EffectValueRange> records;
        attacker->collectEffects(records, k);
        for (const EffectValueRange& r : records)
            if (SkillUtil::getRandomValue(r, 0) == skill) p += SkillUtil::getRandomValue(r, 1);
    }
    return p;
}

std::int32_t BtlDamageCalculator::calcForceItemDexRate() const {
    if (!owner || !attacker || !owner->links().hasItemInUse(attacker)) {
        gamediag::assertion("Src\\BtlDamageCalculator", __LINE__, "BtlDamageCalculator::calcForceItemDexRate");
        return 0;
    }
    const std::int32_t d = owner->links().getItemRequiredDex(attacker) - attacker->getParam(10);
    return d > 0 ? std::clamp(10 * d, 0, 99) : 0;
}

void BtlDamageCalculator::calcEntryAdjust(BtlDamageEffect& e) const {
    if (request->kind == BtlDamageData::KIND_INVALID) return;
    if (const ItemUnit* item = calcItemInUse(attacker, request)) {
        const std::int32_t low = calcPotential(item, 4);
        if (low != 0) e.lowRaise = std::min(low, 100);
        // Onto this hit's final ends: the base ends stay as the request
        // gave them, so later hits and targets do not add it again.
        const std::int32_t ailment = calcPotential(item, 5);
        if (ailment != 0 && calcIsPotentialAilment(e.kind)) {
            e.finalMin0 += ailment;
            e.finalMax0 += ailment;
        }
    }
    const std::int32_t grow = calcValue(attacker, "ACT_PASSIVE_GROW_TABLE");
    if (grow != 0) e.bonusPercent = std::min(100, e.bonusPercent + grow);
}

std::int32_t BtlDamageCalculator::calcFixDamageReduce(const BtlDamageEffect& e) const {
    if (!flag(e.kind, btl::ACTATTR_DAMAGE) || !calcHolds(target, "ACT_PASSIVE_FIX_DAMAGE_REDUCE")) return 0;
    const float y = -static_cast<float>(calcValue(target, "ACT_PASSIVE_FIX_DAMAGE_REDUCE")) * hitShare;
    return static_cast<std::int32_t>(y > 0.0f ? std::ceil(y) : std::floor(y));
}

float BtlDamageCalculator::calcEntryForce(BtlDamageEffect& e, std::int32_t attackPercent, std::int32_t kindPercent) {
    float f = std::max(0.15f, calcDamageRate(e, attackPercent, kindPercent));
    if (!flag(e.kind, btl::ACTATTR_LAST_HIT)) f *= hitShare;
    const float m = calcElementMultiplier(e);
    multipliers.push_back(m);
    return calcElementRate(e) * m * f;
}

float BtlDamageCalculator::calcDamageRate(const BtlDamageEffect& e, std::int32_t attackPercent,
                                          std::int32_t kindPercent) {
    float r = 1.0f;
    if (request->kind != BtlDamageData::KIND_SKILL_BY_ID && request->kind != BtlDamageData::KIND_INVALID) {
        r *= calcCriticalRate(e);
    }
    if (flag(e.kind, btl::ACTATTR_GUARD)) {
        std::int32_t base = -1;
        if (target->getFlag(btl::STATE_GUARD)) {
            base = target->getFlag(btl::STATE_GUARD_WINDOW) ? 75 : 50;
            if (target->getFlag(btl::STATE_GUARD_WINDOW)) request->markCounted(target);
        } else if (target->getFlag(btl::STATE_GUARD_COPY) && attacker && attacker->isSkillPositive(request->id)) {
            base = 50;
        }
        if (base >= 0) {
            std::int32_t cut = std::min(90, base + calcValue(target, "ACT_PASSIVE_GUARD_DAMAGE_CUT_UP"));
            if (cut < 0) cut = 0;
            r *= 1.0f - static_cast<float>(cut) / 100.0f;
        }
    }
    if (flag(e.kind, btl::ACTATTR_DAMAGE) && attackPercent != 100) r = r * attackPercent / 100.0f;
    r *= calcCategoryRate(e);
    if (flag(e.kind, btl::ACTATTR_KIND_PERCENT) && kindPercent != 100) r = r * kindPercent / 100.0f;
    float power = 1.0f;
    if (attacker)
        for (std::int32_t p : attacker->values().actionPower) power *= static_cast<float>(p) / 100.0f;
    return calcItemResistRate() * power * r;
}

float BtlDamageCalculator::calcCategoryRate(const BtlDamageEffect& e) const {
    const ItemUnit* item = calcItemInUse(attacker, request);
    const std::int32_t k = calcAct("ACT_PASSIVE_CATEGORY_UP");
    if (!item || !flag(e.kind, btl::ACTATTR_CATEGORY) || k < 0 || !attacker->hasEffect(k)) return 1.0f;
    // Records as the item-category passives give them: value 0 the percent,
    // value 1 the category.
    std::vector<EffectValueRange> records;
    attacker->collectEffects(records, k);
    std::int32_t sum = 0;
    for (const EffectValueRange& r : records)
        if (item->hasCategory(SkillUtil::getRandomValue(r, 1))) sum += SkillUtil::getRandomValue(r, 0);
    return static_cast<float>(100 + sum) / 100.0f;
}

float BtlDamageCalculator::calcItemResistRate() const {
    if (!request || request->kind != BtlDamageData::KIND_ITEM || !owner || !calcHolds(target, "ACT_PASSIVE_ITEM_RESIST"))
        return 1.0f;
    const std::int32_t n = owner->links().getItemUseCount(request->itemId);
    return n < 1 ? 1.0f : 1.0f / static_cast<float>(n);
}

float BtlDamageCalculator::calcCriticalRate(const BtlDamageEffect& e) {
    if (!flag(e.kind, btl::ACTATTR_CRITICAL) || !target->getFlag(btl::STATE_HIT)) return 1.0f;
    critical = 1;
    std::int32_t c = attacker ? attacker->getParam(18) : 0;
    if (criticalBonus > 0) c += criticalBonus;
    if (attacker && request->kind == BtlDamageData::KIND_ITEM) {
        const std::int32_t v = calcValue(attacker, "ACT_PASSIVE_ITEM_CRIT_BONUS_UP");
        if (v > 0) c += v;
    }
    if (attacker && request->kind == BtlDamageData::KIND_SKILL && owner) {
        const std::int32_t v = calcValue(attacker, "ACT_PASSIVE_TACTICS_CRIT_BONUS_UP") * owner->getTacticsLevel();
        if (v > 0) c += v;
        if (attacker->getRawParam(btl::PARAM_BREAK) > 0 &&
            attacker->getParam(btl::PARAM_BREAK_MAX) == attacker->getParam(btl::PARAM_BREAK)) {
            const std::int32_t w = calcValue(attacker, "ACT_PASSIVE_CRITCAL_BONUS_UP_BREAK_MAX");
            if (w > 0) c += w;
        }
    }
    return static_cast<float>(c + 100) / 100.0f;
}

std::int32_t BtlDamageCalculator::calcAttackPercent() const {
    if (!attacker || attacker->getSide() == 3) return 0;
    const std::int32_t level = owner ? owner->getTacticsLevel() : 1;
    std::int32_t p = 0;
    const std::int32_t diff = target->getParam(btl::PARAM_LEVEL) - attacker->getParam(btl::PARAM_LEVEL);
    if (calcHolds(attacker, "ACT_PASSIVE_INNER_FIRE") && diff >= calcValue(attacker, "ACT_PASSIVE_INNER_FIRE", 1))
        p += calcValue(attacker, "ACT_PASSIVE_INNER_FIRE");
    if (target->isBoss()) p += calcValue(attacker, "ACT_PASSIVE_GREAT_BATTLE");
    const std::int32_t wtDivisor = calcValue(attacker, "ACT_PASSIVE_WT_PROPOTION");
    if (wtDivisor != 0 && owner && owner->getTurnMgr()) {
        const double r = static_cast<double>(owner->getTurnMgr()->getTurnWait(attacker, false)) / wtDivisor;
        p += static_cast<std::int32_t>(r * r);
    }
    if (target->getRawParam(btl::PARAM_BREAK) < 1) p += calcValue(attacker, "ACT_PASSIVE_BREAK_BONUS");
    p += tacticsTable(attacker, "ACT_PASSIVE_TACTICS_DAMAGE_UP", level);
    if (request->rangeCode == 4 || request->rangeCode == 5) p += calcValue(attacker, "ACT_PASSIVE_RANGE_SKILL_POWER_UP");
    if (hasAilment(target)) p += calcValue(attacker, "ACT_PASSIVE_TACTICS_BAD_STATUS_TGT_DAMAGE_UP") * level;
    const std::int32_t k = calcAct("ACT_PASSIVE_LEVEL_DIFFERENCE");
    if (k >= 0 && attacker->hasEffect(k)) {
        std::vector<EffectValueRange> records;
        attacker->collectEffects(records, k);
        for (const EffectValueRange& r : records)
            if (SkillUtil::getRandomValue(r, 1) >= std::abs(diff)) p += SkillUtil::getRandomValue(r, 0);
    }
    return p;
}

std::int32_t BtlDamageCalculator::calcDefencePercent() const {
    const std::int32_t level = owner ? owner->getTacticsLevel() : 1;
    std::int32_t p = -target->getParam(29);
    p -= target->getStatusValue(24);
    if (target->hasStatus(0)) p += 100;
    if (attacker && calcHolds(target, "ACT_PASSIVE_INNER_FIRE") &&
        attacker->getParam(btl::PARAM_LEVEL) - target->getParam(btl::PARAM_LEVEL) >=
            calcValue(target, "ACT_PASSIVE_INNER_FIRE", 1))
        p -= calcValue(target, "ACT_PASSIVE_INNER_FIRE");
    if (target->isPinch()) {
        p -= calcValue(target, "ACT_PASSIVE_PINCH_HITTER");
        p -= calcValue(target, "ACT_PASSIVE_PINCH_DAMAGE_REDUCE");
    }
    // Records of a party character (value 0) in pinch: their value 1.
    const std::int32_t pinchParty = calcAct("ACT_PASSIVE_PINCH_HITTER_PARTY");
    if (pinchParty >= 0 && target->hasEffect(pinchParty)) {
        std::vector<EffectValueRange> records;
        target->collectEffects(records, pinchParty);
        for (const EffectValueRange& r : records) {
            const BtlChara* member = BtlCharaServices::get().findByCharaIndex(SkillUtil::getRandomValue(r, 0));
            if (member && member->isParty() && member->isPinch()) p -= SkillUtil::getRandomValue(r, 1);
        }
    }
    // Records whose level condition holds (the attacker at least value 1
    // levels above the target): their value 0.
    const std::int32_t fireGuard = calcAct("ACT_PASSIVE_INNER_FIRE_GUARD");
    if (attacker && fireGuard >= 0 && target->hasEffect(fireGuard)) {
        std::vector<EffectValueRange> records;
        target->collectEffects(records, fireGuard);
        const std::int32_t above = attacker->getParam(btl::PARAM_LEVEL) - target->getParam(btl::PARAM_LEVEL);
        for (const EffectValueRange& r : records)
            if (above >= SkillUtil::getRandomValue(r, 1)) p -= SkillUtil::getRandomValue(r, 0);
    }
    p -= calcValue(target, "ACT_AUTO_DAMAGE_REDUCE");
    if (target->getRawParam(btl::PARAM_BREAK) > 0) p -= calcValue(target, "ACT_PASSIVE_SUPER_ARMOR");
    p -= tacticsTable(target, "ACT_PASSIVE_TACTICS_DAMAGE_REDUCE", level);
    if (target->getRawParam(btl::PARAM_BREAK) > 0 &&
        target->getRawParam(btl::PARAM_BREAK) >= target->getParam(btl::PARAM_BREAK_MAX))
        p -= calcValue(target, "ACT_PASSIVE_BREAK_HP_MAX_DAMAGE_REDUCE");
    if (target->isParty()) {
        const std::int32_t perCharge = calcValue(target, "ACT_PASSIVE_CORE_CHARGE_REDUCE_DAMAGE");
        const std::int32_t charge = target->getNowCoreCharge();
        if (charge > 0) p -= perCharge * charge;
    }
    if (request->rangeCode == 0) p -= calcValue(target, "ACT_PASSIVE_DAMAGE_REDUCE_SINGLE_RANGE");
    if (target->getFlag(btl::STATE_HIT)) {
        const std::int32_t v = calcValue(target, "ACT_PASSIVE_CRIT_DAMAGE_REDUCE_AP_PLUS");
        if (v > 0) p -= v;
    }
    return p;
}

std::int32_t BtlDamageCalculator::calcKindPercent() const {
    if (!attacker) return 0;
    switch (request->kind) {
        case BtlDamageData::KIND_SKILL: {
            std::int32_t p = 0;
            if (attacker->hasStatus(64)) p += attacker->getStatusValue(64);
            if (request->id >= 0) p += attacker->getStatusValue(31);
            if (attacker->getParam(btl::PARAM_HP) == attacker->getParam(btl::PARAM_MAX_HP))
                p += calcValue(attacker, "ACT_PASSIVE_HP_MAX_DAMAGE_UP");
            if (request->id >= 0 && owner) {
                const std::int32_t add = SkillUtil::calcActValue(attacker->getSkill(request->id),
                                                                 calcAct("ACT_CHAIN_DAMAGE_ADD"), 0);
                const std::int32_t chain = owner->links().getChainCount(attacker);
                if (add >= 1 && chain >= 1) p += add * chain;
            }
            return p;
        }
        case BtlDamageData::KIND_ITEM: {
            std::int32_t p = calcValue(attacker, "ACT_PASSIVE_CHANGE_ITEM_POWER") + attacker->getStatusValue(30);
            if (target->isMonster() && calcHolds(attacker, "ACT_PASSIVE_ITEM_POWER_UP_DOWN")) {
                const std::int32_t which = calcValue(attacker, "ACT_PASSIVE_ITEM_POWER_UP_DOWN", 0);
                if ((which == 1 && target->isBoss()) || (which == 0 && !target->isBoss()))
                    p += calcValue(attacker, "ACT_PASSIVE_ITEM_POWER_UP_DOWN", 1);
            }
            if (target->getRawParam(btl::PARAM_BREAK) < 1)
                p += calcItemEffect(calcItemInUse(attacker, request), "ACT_ITEM_DAMAGE_UP_BREAK");
            return p;
        }
        case BtlDamageData::KIND_SKILL_INDEX:
            return calcValue(attacker, "ACT_PASSIVE_CORE_DRIVE_POWER_UP");
        default:
            return 0;
    }
}

float BtlDamageCalculator::calcElementMultiplier(const BtlDamageEffect& e) const {
    if (!attacker || !flag(e.kind, btl::ACTATTR_ELEMENT) || e.kind == calcAct("ACT_IGNORE_RESIST_DAMEGE"))
        return 1.0f;
    std::vector<std::int32_t> elements;
    if (e.element1 != -1) elements.push_back(e.element1);
    if (e.element0 != -1) elements.push_back(e.element0);
    if (request->kind == BtlDamageData::KIND_SKILL) attacker->collectSkillAtts(request->id, elements);
    float x = target->calcAttRate(elements);
    if (calcHolds(attacker, "ACT_PASSIVE_WEAK_PLUS") && x >= 1.01f)
        x += static_cast<float>(calcValue(attacker, "ACT_PASSIVE_WEAK_PLUS")) * x / 100.0f;
    if (attacker->hasStatus(50)) x = std::max(1.0f, x);
    return x;
}

float BtlDamageCalculator::calcElementRate(const BtlDamageEffect& e) const {
    float r = 1.0f;
    if (!attacker) return r;
    if (e.element0 == -1) {
        r += calcValue(attacker, "ACT_PASSIVE_UNATTRIBUTE_DAMEGE_UP") / 100.0f;
        r -= calcValue(target, "ACT_PASSIVE_UNATTRIBUTE_DAMAGE_REDUCE") / 100.0f;
    }
    std::vector<std::int32_t> elements;
    if (e.element1 != -1) elements.push_back(e.element1);
    if (e.element0 != -1) elements.push_back(e.element0);
    for (std::int32_t el : elements) {
        if (el < 0 || el > 5) continue;
        if (el <= 1) r += calcValue(attacker, "ACT_PASSIVE_ATT_MAIN_DAMAGE_UP") / 100.0f;
        if (el >= 2) r += calcValue(attacker, "ACT_PASSIVE_ATT_SUB_DAMAGE_UP") / 100.0f;
        r += calcValue(attacker, "ACT_PASSIVE_ATT_ALL_DAMAGE_UP") / 100.0f;
        if (el == 1) r += target->getStatusValue(2) / 100.0f - attacker->getStatusValue(8) / 100.0f;
        if (el == 0) r += target->getStatusValue(4) / 100.0f - attacker->getStatusValue(7) / 100.0f;
        if (el >= 2) r += attacker->getStatusValue(33) / 100.0f;
        r += elementRecord(attacker, "ACT_PASSIVE_ATT_DAMAGE_UP", el) / 100.0f;
        r -= elementRecord(target, "ACT_PASSIVE_ATT_DAMAGE_REDUCE", el) / 100.0f;
        if (el >= 2 && request->kind == BtlDamageData::KIND_ITEM)
            r += calcValue(attacker, "ACT_PASSIVE_ITEM_SUB_DAMAGE_UP") / 100.0f;
        if (attacker->isParty()) {
            BtlCharaServices& svc = BtlCharaServices::get();
            if (el == 3 || el == 5) r += svc.getSecretBaseEffValue(4) / 100.0f;
            if (el == 2 || el == 4) r += svc.getSecretBaseEffValue(5) / 100.0f;
        }
        // An item thrown by someone strong in the element: what the power
        // exceeds 1.0 by is added.
        if (request->kind == BtlDamageData::KIND_ITEM && flag(e.kind, btl::ACTATTR_DAMAGE)) {
            const float power = attacker->getElementRateB(el);
            if (power > 1.0f) r += power - 1.0f;
        }
    }
    return r;
}
