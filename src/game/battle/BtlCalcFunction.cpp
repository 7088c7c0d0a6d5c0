#include "game/battle/BtlCalcFunction.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/core/Random.h"
#include "game/battle/BtlChara.h"
#include "game/battle/BtlDamageEffect.h"
#include "game/battle/SkillUtil.h"
#include "game/data/GameDiag.h"
#include "game/data/battle/SkillXml.h"

namespace {
constexpr std::int32_t kMaxWait = 750;
constexpr std::int32_t kEscapeWait = 200;
constexpr std::int32_t kGuardWait = 250;
constexpr std::int32_t kSkillActClass = 12;  // an act of this class adds the level bonus
BtlActClassTest actClassTest = nullptr;
}  // namespace

BtlActClassTest BtlCalcSetActClassTest(BtlActClassTest test) {
    std::swap(actClassTest, test);
    return test;
}

std::int32_t BtlCalcPercent(std::int32_t value, std::int32_t percent) {
    return static_cast<std::int32_t>(static_cast<std::int64_t>(value) * percent / 100);
}

bool BtlCalcIsPinch(std::int32_t hp, std::int32_t maxHp) { return btl::isPinch(hp, maxHp); }

std::int32_t BtlCalcLevelDiffBonus(std::int32_t base, std::int32_t targetLevel, std::int32_t attackerLevel) {
    return base + (targetLevel - attackerLevel) * 5;
}

std::int32_t BtlCalcPayHpCCHealNum(std::int32_t cost, std::int32_t hp, std::int32_t amount) {
    if (cost < 1 || hp < 1 || amount < 1) {
        gamediag::assertion("BtlCalcFunction", __LINE__, "BtlCalcPayHpCCHealNum");
        return 0;
    }
    if (static_cast<float>(hp) / static_cast<float>(cost) < 1.0f)
        amount = static_cast<std::int32_t>(std::floor(static_cast<double>(amount) * hp / cost));
    return std::max(amount, 1);
}

std::int32_t BtlCalcPowBonus(std::int32_t factor, std::int32_t value) {
    if (value < 1) return 0;
    return static_cast<std::int32_t>(std::trunc(std::pow(static_cast<double>(value), 0.7))) * factor;
}

std::int32_t BtlCalcProduct(std::int32_t a, std::int32_t b) { return a * b; }

std::int32_t BtlCalcSquaredRatio(float a, std::uint32_t b) {
    const float r = a / static_cast<float>(b);
    return static_cast<std::int32_t>(r * r);
}

std::int32_t BtlCalcRandomWaitA(std::int32_t value) {
    const float r = randRangeF(1.0f, 1.5f);
    const std::int32_t k = randRange(0, 100);
    return std::clamp(static_cast<std::int32_t>(static_cast<float>(value) * r) + k, 0, 999);
}

float BtlCalcRandomWaitB(std::int32_t value) {
    const std::int32_t k = randRange(20, 60);
    return static_cast<float>(k) + static_cast<float>(value) * 100.0f;
}

float BtlCalcWaitFromValue(std::int32_t value) { return static_cast<float>(value) * 50.0f + 1.0f; }

std::int32_t BtlCalcWaitReductionOfParam(std::int32_t value) {
    if (value < 1) return 0;
    return std::min(value / 5, 50);
}

float BtlCalcTimeCardWait(std::uint32_t a, std::uint32_t b) {
    return static_cast<float>(b + 1) * 750.0f / static_cast<float>(a + 1);
}

float BtlCalcMaxWait() { return static_cast<float>(kMaxWait); }
float BtlCalcEscapeWait() { return static_cast<float>(kEscapeWait); }
float BtlCalcGuardWait() { return static_cast<float>(kGuardWait); }
float BtlCalcWaitWait() { return static_cast<float>(kGuardWait); }
float BtlCalcHundred() { return 100.0f; }

void BtlCalcAddParamPercent(std::int32_t record[3], const std::int32_t params[36], std::int32_t percent) {
    for (std::int32_t i = 0; i < 3; ++i) record[i] += BtlCalcPercent(params[7 + i], percent);
}

std::int32_t BtlCalcTraitChanceSum(const BtlChara* chara, std::int32_t scale) {
    if (!chara || scale < 1 || !chara->hasEffect(500)) return 0;
    std::vector<EffectValueRange> entries;
    chara->collectEffects(entries, 500);
    std::int32_t sum = 0;
    for (const EffectValueRange& e : entries) {
        const std::int32_t chance = SkillUtil::getRandomValue(e, 0) * scale;
        const std::int32_t value = SkillUtil::getRandomValue(e, 1);
        if (randPercent(chance)) sum += value;
    }
    return sum;
}

void BtlCalcHitCheck(BtlChara* attacker, BtlChara* target, std::int32_t kind, std::int32_t skill,
                     std::int32_t itemBonus) {
    if (kind == 2 || kind == 3 || !attacker || !target) return;
    std::int32_t chance = attacker->getHitChance(kind, skill);
    if (kind == 0) {
        std::vector<BtlDamageEffect> acts;
        SkillUtil::getActList(skill, acts);
        bool classAct = false;
        for (const BtlDamageEffect& e : acts)
            if (actClassTest && actClassTest(e.kind, kSkillActClass)) classAct = true;
        if (classAct) {
            const std::int32_t bonus =
                ((attacker->getParam(0) - target->getParam(0)) * 10 + attacker->getParam(9)) / 10;
            chance += std::min(bonus, 50);
        }
    } else if (kind == 1) {
        chance += 10 + itemBonus;
    }
    bool hit = randPercent(std::max(chance, 0));
    if (kind == 0 && attacker->isSureHitRace(target->getRace())) hit = true;
    if (target->getRawParam(btl::PARAM_BREAK) < 1) hit = true;
    target->setFlag(btl::STATE_HIT, hit);
    if (hit) attacker->setTurnRecord(22, 1);
}

void BtlCalcHitCheck(BtlChara* attacker, const std::vector<BtlChara*>& targets, std::int32_t kind,
                     std::int32_t skill, std::int32_t itemBonus) {
    for (BtlChara* t : targets) BtlCalcHitCheck(attacker, t, kind, skill, itemBonus);
}

bool isEnableTacticsLvRangeAct(std::int32_t level, std::int32_t low, std::int32_t high) {
    if (low > high) {
        gamediag::assertion("BtlCalcFunction", __LINE__, "isEnableTacticsLvRangeAct");
        std::swap(low, high);
    }
    return low <= level && level <= high;
}

std::int32_t BtlCalcDamage(std::int32_t attack, std::int32_t defence, std::int32_t power) {
    const float r = randRangeF(0.75f, 0.9f);
    std::int32_t a = static_cast<std::int32_t>(static_cast<double>(r) * attack * power / 100.0 - defence / 10.0);
    if (a < 2) a = 1;
    const double cut = defence + 500 != 0 ? 1.0 - static_cast<double>(defence) / (defence + 500.0) : 1.0;
    return std::max(1, static_cast<std::int32_t>(cut * a));
}

std::int32_t BtlCalcItemDamage(std::int32_t minimum, std::int32_t maximum, std::int32_t power) {
    const std::int64_t d = static_cast<std::int64_t>(randRange(minimum, maximum)) * power / 100;
    return d < 2 ? 1 : static_cast<std::int32_t>(std::min<std::int64_t>(d, INT32_MAX));
}
