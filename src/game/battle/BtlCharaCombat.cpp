// The combat pools of a battle character: HP, MP, break, statuses, the
// effects of turn starts and ends, revival and death, hit and evasion rates
// and the attribute rate of an attack.
#include <algorithm>
#include <cmath>

#include "engine/core/Random.h"
#include "game/battle/AttDataManager.h"
#include "game/battle/BtlChara.h"
#include "game/battle/BtlCharaAction.h"
#include "game/battle/BtlCharaFieldPointMove.h"
#include "game/battle/BtlCharaServices.h"
#include "game/battle/BtlCharaShared.h"
#include "game/battle/BtlDamage.h"
#include "game/battle/SkillUtil.h"
#include "game/chara/Chara.h"
#include "game/data/GameDiag.h"
#include "game/data/battle/SkillXml.h"

using btlshared::clampI;
using btlshared::services;

namespace {

std::int32_t sumRolled(const BtlChara& c, std::int32_t effect, std::int32_t weight = 1) {
    std::vector<EffectValueRange> entries;
    c.collectEffects(entries, effect);
    std::int32_t sum = 0;
    for (const EffectValueRange& e : entries) {
        const std::int32_t value = SkillUtil::getRandomValue(e, 0);
        if (randPercent(SkillUtil::getRandomValue(e, 1))) sum += value * weight;
    }
    return sum;
}

float listRate(const AttDataManager::ResistList& list, std::int32_t attribute) {
    return AttDataManager::getListRate(attribute, list);
}

}  // namespace

// ============================================================ HP and MP

void BtlChara::damageHp(std::int32_t& amount, bool showReaction, std::int32_t seId, bool playSe) {
    if (hasEffect(423)) {
        turnRecord[45] += amount;
        return;
    }
    if (hasEffect(155)) {
        const std::int32_t part =
            static_cast<std::int32_t>(static_cast<std::int64_t>(amount) * getEffectValue(155, 0) / 100);
        switch (getEffectValue(155, 1)) {
            case 0:
                consumeMp(part);
                services().showNumber(this, part, 1);
                break;
            case 1:
                services().addTurnWait(this, static_cast<float>(part), true);
                break;
            case 2:
                damageBreak(part);
                break;
            default:
                break;
        }
        amount = std::max(amount - part, 0);
    }
    param[1] -= amount;
    turnRecord[45] += amount;
    if (playSe && seId < 20002) services().playSE(seId);
    if (param[1] < 0) param[1] = 0;
    hudChangeMask |= 1;
    if (amount > 0 && param[1] >= 1) {
        if (getBtlCharaType() == 0 && showReaction)
            services().playDamageVoice(
                this, static_cast<float>(amount) / static_cast<float>(std::max(param[5], 1)));
        if (hasEffect(151)) {
            const std::int32_t mp =
                static_cast<std::int32_t>(static_cast<std::int64_t>(amount) * getEffectValue(151, 0) / 100);
            if (mp != 0) {
                addMp(mp);
                services().showNumber(this, mp, 3);
            }
        }
    }
    if (getBtlCharaType() == 0) services().refreshPartyPanel(partySlot);
}

void BtlChara::damageHpNonLethal(std::int32_t amount, std::int32_t seId, bool playSe) {
    amount = std::min(amount, getParam(1) - 1);
    if (amount < 1) return;
    damageHp(amount, false, seId, playSe);
}

void BtlChara::subHp(std::int32_t amount) { param[1] = std::max(param[1] - amount, 0); }

void BtlChara::clearHp() { param[1] = 0; }

void BtlChara::consumeMp(std::int32_t amount) {
    param[2] = std::max(param[2] - amount, 0);
    if (amount != 0 && hasEffect(151)) {
        const std::int32_t hp =
            static_cast<std::int32_t>(static_cast<std::int64_t>(amount) * getEffectValue(151, 0) / 100);
        if (hp > 0) {
            addHp(hp);
            services().showNumber(this, hp, 2);
        }
    }
}

void BtlChara::addHp(std::int32_t amount) {
    if (amount == 0) return;
    if (amount < 0) {
        damageHpNonLethal(-amount, -1, false);
        return;
    }
    const std::int64_t hp = std::int64_t(param[1]) + amount;
    param[1] = static_cast<std::int32_t>(std::max<std::int64_t>(std::min<std::int64_t>(hp, param[5]), 0));
    state[btl::STATE_HP_ONE] = 0;
    hudChangeMask |= 1;
}

void BtlChara::addMp(std::int32_t amount) {
    if (amount == 0) return;
    const std::int64_t mp = std::int64_t(param[2]) + amount;
    param[2] = static_cast<std::int32_t>(std::max<std::int64_t>(std::min<std::int64_t>(mp, param[6]), 0));
    hudChangeMask |= 2;
}

// ============================================================ statuses

bool BtlChara::hasStatus(std::int32_t id) const { return statusA.has(id) || statusB.has(id); }

std::int32_t BtlChara::getStatusValue(std::int32_t id) const {
    return statusB.getPower(id) + statusA.getPower(id);
}

std::int32_t BtlChara::getStatusLevel(std::int32_t id) const {
    return statusB.getLevel(id) + statusA.getLevel(id);
}

std::int32_t BtlChara::getStatusCount(std::int32_t id) const {
    return statusB.getValue(id) + statusA.getValue(id);
}

bool BtlChara::hasStatusIcon(std::int32_t icon) const {
    return statusA.hasIcon(icon) || statusB.hasIcon(icon);
}

bool BtlChara::takeStatusTrigger(std::int32_t id) {
    if (statusA.has(id)) return statusA.takeTick(id);
    if (statusB.has(id)) return statusB.takeTick(id);
    return false;
}

void BtlChara::applyStatusList(const BtlStatus& source) { statusA.merge(source); }

bool BtlChara::addStatus(std::int32_t id, std::int32_t power, std::int32_t value, std::int32_t turns) {
    const bool couldAct = canAct();
    bool added;
    if (services().isFieldActRunning()) {
        added = statusB.add(id, power, value, turns);
        services().addFieldActStatus(this, id);
    } else {
        added = statusA.add(id, power, value, turns);
        const std::int32_t se = BtlStatus::getStatusSe(id);
        if (se < 20002) services().playSE(se);
    }
    if (couldAct && !canAct()) cancelActions(0);
    return added;
}

bool BtlChara::removeStatusA(std::int32_t id) { return statusA.remove(id); }

bool BtlChara::removeStatusB(std::int32_t id) { return statusB.remove(id); }

bool BtlChara::updateStatusA(std::int32_t cureId, std::int32_t count) {
    return statusA.removeByCure(cureId, count);
}

void BtlChara::setStatusValueA(std::int32_t id, std::int32_t power) {
    statusA.setPower(id, power);
    refreshParam();
}

void BtlChara::clearStatusA() {
    statusA.clear();
    refreshParam();
}

bool BtlChara::advanceStatus(float dt) {
    if (partySlot == 3) return false;
    return statusA.advance(50.0f * dt);
}

void BtlChara::execStatusCount() {
    const std::int32_t v = getStatusValue(0);
    if (v > 1)
        setStatusValueA(0, v - 1);
    else
        updateStatusA(39, 0);
}

void BtlChara::onStatusChanged() { refreshParam(); }

bool BtlChara::isStatusGuarded(std::int32_t statusId) const {
    std::int32_t guard = -1;
    switch (statusId) {
        case 31:
            guard = 120;
            break;
        case 32:
            guard = 119;
            break;
        case 33:
            guard = 275;
            break;
        case 34:
            guard = 121;
            break;
        case 35:
            guard = hasEffect(122) ? 122 : 126;
            break;
        case 37:
            guard = 124;
            break;
        case 74:
            guard = 123;
            break;
        case 268:
            guard = 274;
            break;
        case 359:
            guard = 363;
            break;
        case 360:
            guard = 364;
            break;
        case 446:
            guard = 448;
            break;
        default:
            break;
    }
    bool guarded = guard >= 0 && (hasEffect(guard) || hasEffect(126));
    if (hasEffect(281) && randPercent(getEffectValue(281, 0))) guarded = true;
    return guarded;
}

void BtlChara::clearLinkedStatus(const BtlChara* other) {
    if (other && hasStatus(51) && getStatusCount(51) == other->btlId) statusA.remove(51);
}

// ============================================================ turn effects

void BtlChara::execPoisonStatus() {
    if (partySlot == 3 || !state[btl::STATE_ALIVE]) return;
    execTurnStart();
    for (std::int32_t id : {1, 3}) {
        if (!hasStatus(id)) continue;
        const std::int32_t byPercent = std::max(
            static_cast<std::int32_t>(static_cast<std::int64_t>(param[5]) * getStatusValue(id) / 100), 1);
        const std::int32_t loss = std::min(byPercent, getStatusCount(id));
        state[btl::STATE_HIT] = 0;
        BtlDamageHpPoison poison(nullptr, nullptr, this, loss, BtlStatus::getStatusSe(id), false);
        poison.exec();
    }
}

bool BtlChara::execTurnStart() {
    const bool regen = execRegenStatus();
    const bool hook = hook126();
    return regen || hook;
}

bool BtlChara::execRegenStatus() {
    if (!hasStatus(22)) return false;
    const std::int32_t maxHp = getParam(5);
    const std::int32_t heal =
        std::max(1, static_cast<std::int32_t>(static_cast<std::int64_t>(maxHp) * getStatusValue(22) / 100));
    const std::uint8_t hit = state[btl::STATE_HIT];
    state[btl::STATE_HIT] = 0;
    BtlDamageRecoveryHp recovery(nullptr, this, this, heal);
    recovery.exec();
    state[btl::STATE_HIT] = hit;
    return true;
}

bool BtlChara::execTurnEnd() {
    if (!isFighter() || !state[btl::STATE_ALIVE]) return false;
    const bool a = execHpTurnChange();
    const bool b = execActionPointGain();
    const bool c = execBreakGaugeRecovery();
    return a || b || c;
}

bool BtlChara::execHpTurnChange() {
    std::int32_t v = clampI(getParam(24), 0, 999) + sumRolled(*this, 502);
    if (param[3] >= param[12] && param[3] >= 1 && hasEffect(513))
        v += static_cast<std::int32_t>(static_cast<std::int64_t>(param[5]) * getEffectValue(513, 0) / 100);
    if (v == 0) return false;
    const std::uint8_t hit = state[btl::STATE_HIT];
    state[btl::STATE_HIT] = 0;
    if (v < 0) {
        BtlDamageHpPoison poison(nullptr, nullptr, this, -v, 20002, false);
        poison.exec();
    } else {
        BtlDamageRecoveryHp recovery(nullptr, this, this, v);
        recovery.exec();
    }
    state[btl::STATE_HIT] = hit;
    return true;
}

bool BtlChara::execActionPointGain() {
    if (!hasEffect(503)) return false;
    const std::int32_t sum = sumRolled(*this, 503);
    if (sum < 1) return false;
    services().addActionPoints(this, sum, 0);
    return true;
}

bool BtlChara::execBreakGaugeRecovery() {
    if (param[3] < 1 || param[4] < 1) return false;
    const std::int32_t sum =
        sumRolled(*this, 504) + sumRolled(*this, 516, services().getTacticsLevel() == 5 ? 2 : 1);
    if (sum < 1) return false;
    addBreakGauge(sum);
    return true;
}

void BtlChara::applyBattleStartEffects() {
    if (hasEffect(191)) {
        BtlDamageRecoveryHp heal(nullptr, this, this, getEffectValue(191, 0), true);
        heal.exec();
    }
    const std::int32_t v = getEffectValue(192, 0);
    if (hasEffect(192) && v >= 1) {
        // Buff kinds 50, 51 and 52 are the second family of parameter rises.
        for (std::int32_t kind : {50, 51, 52}) {
            BtlDamageBuff buff(nullptr, this, this,
                               BtlDamageBuff::StatusKind{static_cast<std::uint32_t>(kind)}, v, 0, 0);
            buff.exec();
        }
    }
}

bool BtlChara::tryAutoRevive() {
    if ((state[btl::STATE_ALIVE] && param[1] >= 1) || turnRecord[38] == 1) return false;
    turnRecord[38] = 1;
    std::int32_t percent = clampI(getParam(28), 0, 100);
    std::int32_t chance = 0;
    if (hasEffect(102)) {
        percent = getEffectValue(102, 0);
        chance = getEffectValue(102, 1);
    }
    if (percent < 1 || !randPercent(chance)) return false;
    BtlDamageRevive revive(nullptr, this, percent);
    revive.exec();
    state[btl::STATE_ALIVE] = 1;
    turnRecord[24] = 0;
    services().startAutoRevive(this);
    return true;
}

void BtlChara::execRevive() {
    turnRecord[24] = 0;
    playIdleFace();
    services().startRevive(this);
    if (state[btl::STATE_ON_FIELD]) {
        services().returnToTurnOrder(this);
        selectDefaultTarget();
    }
}

void BtlChara::onDead(bool immediate) {
    clearStatusA();
    if (actionList) actionList->clear();
    setBreak(false);
    if (getBtlCharaType() == 0) {
        cancelActions(1);
    } else {
        clearActions();
        clearEventQueues();
        stopAllEventEffects();
    }
    services().resetCharaTurn(this);
    if (!state[btl::STATE_LEFT]) {
        if (fieldPointMove) fieldPointMove->stopMove();
        services().notifyDefeat(this);
        if (immediate && chara) {
            // No performance: the model lies as it is, facing its resting way.
            chara->stopRotCurve();
            chara->setRotation(Vector4{defaultRotation[0], defaultRotation[1], defaultRotation[2], 0.0f});
            chara->clearMotionQueue();
            chara->motionPlaying = false;
            chara->settle();
        }
    }
    services().startDefeat(this, immediate);
}

// ============================================================ break

void BtlChara::damageBreak(std::int32_t amount) {
    if (hasStatus(5)) {
        const double factor = (100.0 + getStatusValue(5)) / 100.0;
        amount = factor < 0.0 ? 0 : static_cast<std::int32_t>(std::floor(amount * factor + 0.5));
    }
    if (hasStatus(32)) amount = static_cast<std::int32_t>(std::floor(amount * 0.5 + 0.5));
    if (hasEffect(505)) {
        const std::int32_t s = std::min(sumRolled(*this, 505), 100);
        amount -= amount * s / 100;
    }
    if (param[3] >= 1) {
        const std::int32_t overflow = amount - param[3];
        param[3] = clampI(param[3] - amount, 0, param[12]);
        services().setCardBreak(this,
                                static_cast<float>(param[3]) / static_cast<float>(std::max(param[12], 1)));
        if (param[3] > 0) return;
        ++turnRecord[4];
        setBreak(true);
        if (overflow < 1) return;
        amount = overflow;
    }
    if (param[4] >= 1) {
        param[4] -= amount;
        param[3] = clampI(param[3], 0, param[12]);
        if (param[4] < 1) {
            param[4] = 0;
            enterBreakDown();
        }
    }
}

bool BtlChara::addBreakGauge(std::int32_t amount) {
    if (amount < 1 || param[3] < 1 || param[4] < 1) return false;
    param[3] = clampI(param[3] + amount, 0, param[12]);
    return true;
}

bool BtlChara::endBreakIfEmpty() {
    if (param[3] >= 1 && param[4] >= 1) return false;
    setBreak(false);
    return true;
}

void BtlChara::setBreak(bool on) {
    if (!isFighter()) return;
    const bool party = getBtlCharaType() == 0;
    if (on) {
        param[3] = 0;
        showStatusDisplay(party ? 0 : 2);
        services().playSE(988);
        cancelActions(1);
        services().setCardBreak(this, 0.0f);
        services().addTurnWait(this, 150.0f, true);
        services().showHudTag(this, 56, party ? 5 : 2);
        services().calcParamAll(-1);
        return;
    }
    const std::int32_t m =
        clampI(param[12] + getParamRevise(12, param[12]), 0, getBtlCharaType() == 1 ? 9999 : 999);
    param[3] = m;
    param[4] = m;
    breakTimer = 0.0f;
    services().setCardBreak(this, 1.0f);
    services().setCardTimedBreak(this, false);
    hideStatusDisplay(party ? 0 : 2);
    hideStatusDisplay(party ? 1 : 3);
    breakRegenTimer = 500.0f;
    if (getBtlCharaType() == 1) state[btl::STATE_BREAK_ENDED] = 1;
    if (hasEffect(526)) {
        std::vector<EffectValueRange> entries;
        collectEffects(entries, 526);
        const EffectValueRange* taken = nullptr;
        for (const EffectValueRange& e : entries)
            if (e.max0 > 0 && (!taken || e.max0 > taken->max0)) taken = &e;
        if (taken) {
            BtlDamageBuff buff(nullptr, this, this, BtlDamageBuff::StatusKind{53},
                               SkillUtil::getRandomValue(*taken, 0), SkillUtil::getRandomValue(*taken, 1), 0);
            buff.exec();
        } else {
            gamediag::assertion("Src\\BtlChara", 4458, "BtlChara::setBreak");
        }
    }
    services().calcParamAll(-1);
}

void BtlChara::enterBreakDown() {
    if (!isFighter()) return;
    const bool party = getBtlCharaType() == 0;
    param[3] = 0;
    param[4] = 0;
    breakTimer = 300.0f;
    showStatusDisplay(party ? 1 : 3);
    services().playSE(988);
    cancelActions(1);
    services().setCardTimedBreak(this, true);
    services().addTurnWait(this, 300.0f, true);
    services().showHudTag(this, 84, party ? 5 : 2);
    services().calcParamAll(-1);
}

void BtlChara::updateBreak(float dt) {
    if (!isFighter()) return;
    if (param[4] < 1) {
        breakTimer = std::max(0.0f, breakTimer - dt);
        if (breakTimer <= 0.0f) setBreak(false);
        return;
    }
    if (param[3] <= 0) return;
    breakRegenTimer -= dt;
    if (breakRegenTimer >= 0.0f) return;
    const std::int32_t amount =
        static_cast<std::int32_t>(static_cast<std::int64_t>(param[13]) * param[12] / 100);
    if (amount > 0) param[3] += amount;
    param[3] = std::min(param[3], param[12]);
    services().setCardBreak(this, static_cast<float>(param[3]) / static_cast<float>(std::max(param[12], 1)));
    breakRegenTimer = 500.0f;
}

// ============================================================ rates

std::int32_t BtlChara::calcHitRate() const {
    std::int32_t rate = clampI(getParam(20), 0, 999);
    if (isPinch()) rate += clampI(getParam(26), 0, 999) + getEffectValue(104, 0);
    if (hasEffect(152)) {
        std::vector<EffectValueRange> entries;
        collectEffectMap(entries, 152);
        for (const EffectValueRange& e : entries) {
            const BtlChara* c = services().findByCharaIndex(e.min0);
            if (c && c->isPinch()) rate += e.min1;
        }
    }
    if (hasEffect(114)) rate += getEffectValue(114, 0);
    if (hasStatus(40)) rate += getStatusValue(40);
    return rate;
}

std::int32_t BtlChara::calcEvadeRate(const BtlChara* attacker, std::int32_t skill) const {
    std::int32_t rate = clampI(getParam(21), 0, 999);
    if (isPinch()) rate += clampI(getParam(26), 0, 999) + getEffectValue(104, 0);
    if (hasEffect(152)) {
        std::vector<EffectValueRange> entries;
        collectEffectMap(entries, 152);
        for (const EffectValueRange& e : entries) {
            const BtlChara* c = services().findByCharaIndex(e.min0);
            if (c && c->isPinch()) rate += e.min1;
        }
    }
    rate += turnRecord[14];
    if (attacker && hasEffect(384)) {
        // Entries: value 0 the bonus, value 1 a level difference range.
        std::vector<EffectValueRange> entries;
        collectEffects(entries, 384);
        const std::int32_t own = clampI(param[0], 1, getParamLimit(0));
        const std::int32_t other = clampI(attacker->param[0], 1, attacker->getParamLimit(0));
        const std::int32_t diff = other - own;
        for (const EffectValueRange& e : entries)
            if (std::min(e.min1, e.max1) <= diff && diff <= std::max(e.min1, e.max1)) rate += e.min0;
    }
    if (attacker && skill >= 0 && hasEffect(280)) {
        std::vector<std::int32_t> atts;
        attacker->collectSkillAtts(skill, atts);
        std::vector<EffectValueRange> entries;
        collectEffectMap(entries, 280);
        for (const EffectValueRange& e : entries)
            if (std::find(atts.begin(), atts.end(), e.min0) != atts.end()) rate += e.min1;
    }
    return std::min(rate, 75);
}

void BtlChara::collectAttList(AttDataManager::ResistList& out) const {
    for (std::int32_t id = 16; id <= 21; ++id)
        if (hasStatus(id))
            AttDataManager::changeResistRank(out, getStatusValue(id), getStatusCount(id), false);
    for (std::int32_t id = 42; id <= 47; ++id)
        if (hasStatus(id))
            AttDataManager::changeResistRank(out, getStatusValue(id), getStatusCount(id), true);
    for (std::int32_t id = 3; id <= 6; ++id)
        if (hasStatus(id))
            AttDataManager::changeResistRank(out, id - 1, clampI(getStatusLevel(id), 0, 2), false);
}

float BtlChara::calcAttRate(const std::vector<std::int32_t>& attackAttributes) const {
    AttDataManager::ResistList list;
    collectAttList(list);
    float physical = 1.0f;
    float element = 1.0f;
    bool found = false;
    for (std::int32_t a : attackAttributes) {
        if (a == 6) continue;
        if (a == 0 || a == 1) {
            physical *= listRate(list, a);
            if (!found && !AttDataManager::isEqual(physical, 1.0f)) found = true;
        } else if (a >= 2 && a <= 5) {
            if (!found) element *= listRate(list, a);
        }
    }
    return found ? physical : element;
}
