#include "game/battle/BtlThink.h"

#include "engine/core/Random.h"
#include "game/battle/BtlChara.h"
#include "game/battle/BtlCharaActionMgr.h"
#include "game/battle/BtlCharaServices.h"
#include "game/battle/SkillUtil.h"
#include "game/data/GameDiag.h"
#include "game/data/battle/EnemyXml.h"
#include "game/data/battle/MonsterDataManager.h"

namespace {

constexpr const char* kThinkSource = "Src\\BtlThink";
constexpr std::int32_t kThinkGroupMonsters = 7;

void rebuild(std::vector<const ThinkEntry*>& rules, std::vector<std::uint32_t>& counts,
             const std::vector<ThinkEntry>* pattern) {
    if (!pattern) return;
    rules.clear();
    for (const ThinkEntry& row : *pattern) rules.push_back(&row);
    counts.assign(rules.size(), 0);
}

}  // namespace

BtlThink::BtlThink(GameModeBattle* battle, std::uint32_t monster, std::uint32_t form)
    : battle(battle), monsterIndex(monster), form(form) {}

void BtlThink::initialize(BtlChara* chara) {
    if (owner) gamediag::superAssertion(kThinkSource, __LINE__, "BtlThink::initialize", "owner replaced\n");
    owner = chara;
}

void BtlThink::setThinkData(std::uint32_t monster, std::uint32_t newForm) {
    monsterIndex = monster;
    form = newForm;
    const MonsterSkillSet* set = MonsterDataManager::getSkillSet(monster, std::int32_t(newForm));
    const EnemyXml* tables = EnemyXml::getInstance();
    if (!set || !tables) return;
    rebuild(normalRules, normalCounts, tables->getThinkPattern(set->pattern));
    rebuild(gaugeRules, gaugeCounts, tables->getThinkPattern(set->patternAdv));
}

void BtlThink::setRules(const std::vector<const ThinkEntry*>& normal,
                        const std::vector<const ThinkEntry*>& gauge) {
    normalRules = normal;
    gaugeRules = gauge;
    normalCounts.assign(normalRules.size(), 0);
    gaugeCounts.assign(gaugeRules.size(), 0);
}

BtlThinkResult BtlThink::getThinkResult(bool useGaugeRules) {
    const std::vector<const ThinkEntry*>& rules = useGaugeRules ? gaugeRules : normalRules;
    std::vector<std::uint32_t>& counts = useGaugeRules ? gaugeCounts : normalCounts;
    lastNormalRule = -1;
    for (std::size_t i = 0; i < rules.size(); ++i) {
        const ThinkEntry& row = *rules[i];
        if (!checkCondition(row)) continue;
        if (row.set != -1 && counts[i] >= std::uint32_t(row.set)) continue;
        std::int32_t r = randMod(100);
        for (std::int32_t k = 0; k < kSlotCount; ++k) {
            if (isEnableSkillSlot(k) && r < row.rate[k]) {
                ++counts[i];
                if (!useGaugeRules) lastNormalRule = std::int32_t(i);
                return BtlThinkResult{k, row.targetCond, row.targetParam};
            }
            // An unusable slot still takes its share of the roll.
            r -= row.rate[k];
        }
    }
    return BtlThinkResult{};
}

bool BtlThink::checkCondition(const ThinkEntry& row) const {
    return checkSelfCondition(row.movementCond[0][0], row.movementCond[0][1], row.heavyAttack) &&
           checkSelfCondition(row.movementCond[1][0], row.movementCond[1][1], row.heavyAttack);
}

bool BtlThink::checkSelfCondition(std::int32_t kind, std::int32_t value, bool heavyAttack) const {
    switch (kind) {
        case 0:
            return true;
        case 1:
            return checkCondPastTurn(value, heavyAttack);
        case 2:
            return owner && owner->getParam(1) <= owner->getParam(5) * value / 100;
        case 3:
            return lastExecSkill == value;
        case 5:
            return owner && owner->hasStatus(value);
        case 6:
            return owner && owner->getParam(3) <= owner->getParam(12) * value / 100;
        case 7:
            return owner && owner->getFlag(15);
        case 8:
            return owner && owner->getFlag(16);
        default:
            return false;  // kind 4 and unknown kinds never hold
    }
}

bool BtlThink::checkCondPastTurn(std::int32_t n, bool useStatusExtension) const {
    if (!owner || n <= 0) {
        gamediag::assertion(kThinkSource, __LINE__, "BtlThink::checkCondPastTurn");
        return false;
    }
    if (useStatusExtension && owner->hasStatus(6) && owner->getStatusCount(6) > 0)
        n += owner->getStatusCount(6);
    return finishedActions % std::uint32_t(n) == std::uint32_t(n - 1);
}

bool BtlThink::isChargeSlot(std::int32_t slot) const {
    return SkillUtil::getCharge(
               MonsterDataManager::getSkillTag(monsterIndex, std::int32_t(form), std::uint32_t(slot))) > 0;
}

bool BtlThink::isAnyMonsterCharging() const {
    std::vector<BtlChara*> monsters;
    BtlCharaServices::get().collectCharaList(kThinkGroupMonsters, btl::MASK_CAN_ACT, monsters);
    for (const BtlChara* m : monsters) {
        const BtlCharaActionMgr* actions = m ? m->getActionMgr() : nullptr;
        if (actions && (actions->isCharging() || actions->isChargeStarted())) return true;
    }
    return false;
}

bool BtlThink::isEnableSkillSlot(std::int32_t slot) const {
    if (!isChargeSlot(slot)) return true;
    // At most one monster charges at a time.
    return !isAnyMonsterCharging();
}

void BtlThink::onCancelCommand(std::int32_t rule) {
    if (rule < 0 || std::size_t(rule) >= normalCounts.size()) {
        gamediag::assertion(kThinkSource, __LINE__, "BtlThink::onCancelCommand");
        return;
    }
    if (normalCounts[std::size_t(rule)] != kUnlimitedCount && normalCounts[std::size_t(rule)] != 0)
        --normalCounts[std::size_t(rule)];
}

void BtlThink::onActionExecuted(std::int32_t skill) {
    ++finishedActions;
    lastExecSkill = skill;
}

std::uint32_t BtlThink::getUseCount(bool gauge, std::size_t rule) const {
    const std::vector<std::uint32_t>& counts = gauge ? gaugeCounts : normalCounts;
    return rule < counts.size() ? counts[rule] : 0;
}
