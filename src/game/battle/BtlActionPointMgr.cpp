#include "game/battle/BtlActionPointMgr.h"

#include <algorithm>
#include <vector>

#include "engine/core/Random.h"
#include "game/battle/BtlChara.h"
#include "game/battle/BtlCharaServices.h"
#include "game/battle/SkillUtil.h"
#include "game/data/GameDiag.h"
#include "game/data/battle/SkillXml.h"

namespace {

constexpr std::int32_t kGains[BtlActionPointMgr::kKindCount] = {1, 1, 5, 10, 2, 10, 2, 2};
constexpr std::int32_t kMaxByLevel[5] = {10, 15, 20, 25, 30};

// Each record: with the chance of its first value (percent), its second.
std::int32_t chanceBonus(const BtlChara& chara, std::int32_t effect, std::int32_t chanceScale) {
    std::vector<EffectValueRange> records;
    chara.collectEffects(records, effect);
    std::int32_t sum = 0;
    for (const EffectValueRange& r : records) {
        const std::int32_t chance = SkillUtil::getRandomValue(r, 0) * chanceScale;
        if (randPercent(chance)) sum += SkillUtil::getRandomValue(r, 1);
    }
    return sum;
}

}  // namespace

std::int32_t BtlActionPointMgr::getBaseGain(std::int32_t kind) {
    return kind >= 0 && kind < kKindCount ? kGains[kind] : 0;
}

std::int32_t BtlActionPointMgr::getMaxOfLevel(std::int32_t level) {
    return kMaxByLevel[std::clamp(level, 1, 5) - 1];
}

std::int32_t BtlActionPointMgr::getBonus(std::int32_t kind, const BtlChara* chara) {
    if (!chara) return 0;
    switch (kind) {
        case 0: {
            std::int32_t bonus = 0;
            if (chara->isParty() && chara->hasStatus(25))
                bonus += (chara->getStatusValue(25) - 1) * kGains[0];
            if (chara->hasEffect(391)) bonus += chanceBonus(*chara, 391, 1);
            if (chara->hasEffect(495))
                bonus += chanceBonus(*chara, 495, BtlCharaServices::get().getTacticsLevel());
            return bonus;
        }
        case 4:
            return chara->hasEffect(380) ? chara->getEffectValue(380, 0) : 0;
        case 7:
            return chara->hasEffect(545) ? chara->getEffectValue(545, 0) : 0;
        default:
            return 0;
    }
}

void BtlActionPointMgr::init(std::int32_t kind, BtlActionPointHud* hudParts) {
    enabled = 1;
    point = 0;
    hud = hudParts;
    if (hud) hud->initActionPointHud(point, pointMax);
    if (kind != -1) addActionPoint(kind, nullptr);
}

void BtlActionPointMgr::addActionPoint(std::int32_t kind, const BtlChara* chara) {
    if (!enabled) return;
    if (kind < 0 || kind >= kKindCount) {
        gamediag::assertion("Src\\BtlActionPointMgr", 74, "BtlActionPointMgr::addActionPoint");
        return;
    }
    const std::int32_t amount = kGains[kind] + getBonus(kind, chara);
    if (hud) hud->showGain(kind, amount);
    addPoint(amount);
}

std::int32_t BtlActionPointMgr::clamp(std::int32_t value) const {
    return std::clamp(value, 0, std::max(pointMax, 0));
}

void BtlActionPointMgr::refresh() {
    if (hud) hud->setActionPoint(point, pointMax);
}

void BtlActionPointMgr::addPoint(std::int32_t amount) {
    if (!enabled) return;
    const std::int32_t before = point;
    point = clamp(point + amount);
    refresh();
    if (before < pointMax && point == pointMax) BtlCharaServices::get().playSE(kFullSound);
}

void BtlActionPointMgr::subPoint(std::int32_t amount) {
    if (!enabled) return;
    point = clamp(point - amount);
    refresh();
}

void BtlActionPointMgr::spendPoint(std::int32_t amount) {
    if (!enabled) return;
    subPoint(amount);
    if (hud) hud->addTacticsPoint(amount);
}

void BtlActionPointMgr::resetPoint() {
    if (!enabled) return;
    point = pointMax < 0 ? pointMax : 0;
    refresh();
}

void BtlActionPointMgr::setMaxByLevel(std::int32_t level) {
    if (!enabled) return;
    pointMax = getMaxOfLevel(level);
    point = clamp(point);
    refresh();
}
