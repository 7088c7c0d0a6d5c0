#include "game/battle/BtlDamage.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/core/Random.h"
#include "game/battle/BtlChara.h"
#include "game/battle/BtlCharaServices.h"
#include "game/battle/BtlCharaShared.h"
#include "game/battle/BtlDamageData.h"
#include "game/battle/BtlStatusEffect.h"
#include "game/battle/SkillUtil.h"
#include "game/data/GameDiag.h"
#include "game/data/battle/SkillXml.h"
#include "game/item/ItemData.h"
#include "game/item/ItemUnit.h"
#include "game/item/ItemXml.h"

using btlshared::services;

namespace {

std::int32_t clampDamage(std::int32_t damage) { return std::clamp(damage, 1, BtlDamage::kMaxDamage); }

// The guard percent of the target cuts the damage before the clamp.
std::int32_t guardAndClamp(BtlChara* target, std::int32_t damage) {
    if (target) {
        const std::int32_t g = target->values().guardPercent;
        if (g > 0) damage = static_cast<std::int32_t>(static_cast<std::int64_t>(100 - g) * damage / 100);
    }
    damage = clampDamage(damage);
    if (target && target->values().counterPower >= 1) target->values().counterTotal += damage;
    return damage;
}

bool holds(const BtlChara* c, const char* act) {
    const std::int32_t k = btl::actKind(act);
    return c && k >= 0 && c->hasEffect(k);
}

std::int32_t valueOf(const BtlChara* c, const char* act, std::int32_t index = 0) {
    const std::int32_t k = btl::actKind(act);
    return c && k >= 0 ? c->getEffectValue(k, index) : 0;
}

// A buff of ACT_PLUS_ATK, ACT_PLUS_DEF or ACT_PLUS_SPD on the character for
// every record of the passive whose first value names attack, defence or
// speed.
void buffByParamRecords(BtlChara* chara, const char* passive) {
    const std::int32_t k = btl::actKind(passive);
    if (!chara || k < 0 || !chara->hasEffect(k)) return;
    std::vector<EffectValueRange> records;
    chara->collectEffects(records, k);
    static const char* const kPlus[3] = {"ACT_PLUS_ATK", "ACT_PLUS_DEF", "ACT_PLUS_SPD"};
    for (const EffectValueRange& r : records) {
        const std::int32_t param = SkillUtil::getRandomValue(r, 0);
        if (param < 7 || param > 9) continue;
        BtlDamageBuff buff(nullptr, chara, chara, btl::actKind(kPlus[param - 7]),
                           SkillUtil::getRandomValue(r, 1), 0, 5);
        buff.exec();
    }
}

// The time the giver's skill in use sets for a status kind (0 when the
// giver is not using a skill or the skill sets none).
std::int32_t skillStatusTime(BtlChara& giver, std::int32_t statusKind) {
    const BtlDamageData& record = giver.getDamageData();
    if (record.kind != 0 || record.id < 0) return 0;
    const SkillXml::SkillStatusTimeData* times = SkillXml::getInstance()->getSkillStatusTimeData(record.id);
    if (!times) return 0;
    for (std::int32_t i = 0; i < 3; ++i)
        if (times->status[i] == statusKind) return times->time[i];
    return 0;
}

}  // namespace

void BtlDamage::exec() {
    if (pre) setPre();
    setData();
    if (disp) setDisp();
    if (post) setPost();
}

// ============================================================ assists

void BtlDamageAssistGuard::setData() {
    gamediag::print("\t\tBtlDamageAssistGuard:: pow = %d, id = %d\n", power, chara ? chara->getBtlId() : -1);
    if (chara) chara->values().guardPercent = power;
}

void BtlDamageAssistCounter::setData() {
    gamediag::print("\t\tBtlDamageAssistCounter:: pow = %d, id = %d\n", power,
                    chara ? chara->getBtlId() : -1);
    if (chara) chara->values().counterPower = power;
}

// ============================================================ HP and MP damage

BtlDamageHp::BtlDamageHp(BtlDamageMgr* mgr, BtlChara* attacker, BtlChara* target, std::int32_t damage,
                         std::int32_t sound, bool lastHit, std::int32_t element1, std::int32_t element2)
    : BtlDamage(mgr),
      attacker(attacker),
      target(target),
      damage(guardAndClamp(target, damage)),
      sound(sound),
      element1(element1),
      element2(element2),
      lastHit(lastHit ? 1 : 0) {}

void BtlDamageHp::setData() {
    if (!target) return;
    std::int32_t amount = damage;
    target->damageHp(amount, true, sound, false);
    target->setFlag(btl::STATE_HIT, true);
    target->reactToDamage();
}

namespace {

// The number, the damage HUD's record and the achievement report of a hit.
void showHpDamage(BtlChara* attacker, BtlChara* target, std::int32_t damage, bool poison) {
    if (!target || damage == 0) return;
    services().showNumber(target, damage, 0);
    if (!attacker) return;
    services().recordDamage(attacker, target, damage, poison);
    if (target->isFighter()) services().reportDamage(damage, attacker->getSide());
}

}  // namespace

void BtlDamageHp::setDisp() { showHpDamage(attacker, target, damage, false); }

void BtlDamageHp::setPost() {
    if (!target) return;
    // (The action managers' hold mark and chain test gate this once the
    // character actions exist; until then every hit takes its after-effects.)
    if (target->getFlag(btl::STATE_GUARD_WINDOW)) {
        target->updateBreakState();
        if (target->getFlag(btl::STATE_GUARD_STARTED)) {
            services().addActionPoints(target, 0, 6);
            target->setFlag(btl::STATE_GUARD_STARTED, false);
        }
    }
    target->updateAfterHit();
}

BtlDamageHpPoison::BtlDamageHpPoison(BtlDamageMgr* mgr, BtlChara* attacker, BtlChara* target,
                                     std::int32_t damage, std::int32_t sound, bool loss)
    : BtlDamageHp(mgr, attacker, target, damage, sound, false, -1, -1), loss(loss ? 1 : 0) {}

void BtlDamageHpPoison::setData() {
    if (!target) return;
    std::int32_t amount = damage;
    target->damageHp(amount, false, sound, true);
}

void BtlDamageHpPoison::setDisp() { showHpDamage(attacker, target, damage, true); }

BtlDamageMp::BtlDamageMp(BtlDamageMgr* mgr, BtlChara* attacker, BtlChara* target, std::int32_t value)
    : BtlDamageHp(mgr, attacker, target, value, -1, false, -1, -1) {}

void BtlDamageMp::setData() {
    if (!target) return;
    target->consumeMp(damage);
    target->reactToDamage();
}

void BtlDamageMp::setDisp() {
    if (target) services().showNumber(target, damage, 1);
}

// ============================================================ recovery

BtlDamageRecovery::BtlDamageRecovery(BtlDamageMgr* mgr, BtlChara* giver, BtlChara* receiver,
                                     std::int32_t amount, bool noRecord)
    : BtlDamage(mgr),
      giver(giver),
      receiver(receiver),
      amount(std::max(1, amount)),
      noRecord(noRecord ? 1 : 0) {
    // A curse turns healing into damage by its count in percent.
    if (receiver && receiver->hasStatus(2)) {
        const std::int32_t s = receiver->getStatusCount(2);
        this->amount = s < 1 ? 0 : -static_cast<std::int32_t>(std::floor(s / 100.0 * this->amount + 0.5));
    }
}

BtlDamageRecoveryHp::BtlDamageRecoveryHp(BtlDamageMgr* mgr, BtlChara* giver, BtlChara* receiver,
                                         std::int32_t amount, bool noRecord)
    : BtlDamageRecovery(mgr, giver, receiver, amount, noRecord) {
    std::int32_t bonus = valueOf(giver, "ACT_PASSIVE_HEAL_UP");
    if (giver && !giver->getFlag(btl::STATE_ON_FIELD)) bonus += valueOf(giver, "ACT_PASSIVE_FOLLOW_HEAL_UP");
    // The receiver's passive opens the bonus; the giver's value sizes it.
    if (receiver && receiver->isPinch() && holds(receiver, "ACT_PASSIVE_PINCH_HP_HEAL_UP"))
        bonus += valueOf(giver, "ACT_PASSIVE_PINCH_HP_HEAL_UP");
    this->amount = static_cast<std::int32_t>(static_cast<std::int64_t>(bonus + 100) * this->amount / 100);
}

void BtlDamageRecoveryHp::setData() {
    if (!receiver) return;
    receiver->addHp(amount);
    if (giver && amount >= 1 && !noRecord) giver->addHealRecord(receiver, BtlChara::HEAL_HP);
}

void BtlDamageRecoveryHp::setDisp() {
    if (!receiver || amount == 0) return;
    services().showNumber(receiver, amount, 2);
    if (giver && giver->isParty() && receiver->isParty() && !noRecord) services().reportHeal(amount, 0);
}

BtlDamageRecoveryHpWithEff::BtlDamageRecoveryHpWithEff(BtlDamageMgr* mgr, BtlChara* giver, BtlChara* receiver,
                                                       std::int32_t amount, bool noRecord)
    : BtlDamageRecoveryHp(mgr, giver, receiver, amount, noRecord) {
    if (!receiver) return;
    if (holds(receiver, "ACT_REACTIVE_HEALCURE")) {
        BtlDamageCure cure(mgr, receiver, btl::actKind("ACT_CURE_COUNT"),
                           valueOf(receiver, "ACT_REACTIVE_HEALCURE"));
        cure.exec();
    }
    if (holds(receiver, "ACT_REACTIVE_HEALHEAL")) {
        BtlDamageRecoveryHp extra(mgr, giver, receiver, valueOf(receiver, "ACT_REACTIVE_HEALHEAL"));
        extra.exec();
    }
    if (receiver->getRawParam(3) >= 1 && receiver->getRawParam(4) >= 1 &&
        holds(receiver, "ACT_PASSIVE_HP_HEAL_TIMING_BREAK_HEAL"))
        receiver->addBreakGauge(valueOf(receiver, "ACT_PASSIVE_HP_HEAL_TIMING_BREAK_HEAL"));
    if (holds(receiver, "ACT_PASSIVE_HP_HEAL_TIMING_AP_HEAL"))
        services().addActionPoints(receiver, valueOf(receiver, "ACT_PASSIVE_HP_HEAL_TIMING_AP_HEAL"), 0);
    wasPinch = receiver->isPinch() ? 1 : 0;
}

void BtlDamageRecoveryHpWithEff::setPost() {
    if (receiver && wasPinch && !receiver->isPinch()) receiver->onPinchEnd();
}

void BtlDamageRecoveryMp::setData() {
    if (!receiver) return;
    receiver->addMp(amount);
    if (giver && amount >= 1 && !noRecord) giver->addHealRecord(receiver, BtlChara::HEAL_MP);
}

void BtlDamageRecoveryMp::setDisp() {
    if (!receiver || amount == 0) return;
    services().showNumber(receiver, amount, 3);
    if (giver && giver->isParty() && receiver->isParty() && !noRecord) services().reportHeal(0, amount);
}

// ============================================================ revival

BtlDamageRevive::BtlDamageRevive(BtlDamageMgr* mgr, BtlChara* chara, std::int32_t percent)
    : BtlDamage(mgr), chara(chara), amount(0), wasAlive(0) {
    if (!chara) return;
    amount = static_cast<std::int32_t>(static_cast<std::int64_t>(chara->getRawParam(5)) * percent / 100);
    if (chara->hasStatus(2)) amount = chara->getStatusLevel(2) >= 1 && amount > 0 ? -amount : 0;
    wasAlive = chara->isAlive() ? 1 : 0;
}

void BtlDamageRevive::setData() {
    if (!chara || wasAlive) return;
    chara->addHp(amount);
    if (!chara->isAlive() && chara->getRawParam(1) > 0) chara->values().revived = 1;
}

void BtlDamageRevive::setDisp() {
    if (!chara || amount == 0) return;
    if (wasAlive) {
        services().showNotice(chara, 52);
        return;
    }
    services().showNotice(chara, 39);
    services().showNumber(chara, amount, 2);
    services().reportHeal(amount, 0);
}

void BtlDamageReviveWithEff::setData() {
    BtlDamageRevive::setData();
    if (chara && chara->values().revived) buffByParamRecords(chara, "ACT_PASSIVE_RESURRECT_STATUS_UP");
}

// ============================================================ buffs

BtlDamageBuff::BtlDamageBuff(BtlDamageMgr* mgr, BtlChara* giver, BtlChara* receiver, std::int32_t effectKind,
                             std::int32_t value, std::int32_t turns, std::int32_t time)
    : BtlDamage(mgr),
      giver(giver),
      receiver(receiver),
      statusKind(btl::getStatusKindOfAct(effectKind, value)),
      value(value),
      turns(turns),
      time(time),
      effectKind(effectKind) {
    setup();
}

BtlDamageBuff::BtlDamageBuff(BtlDamageMgr* mgr, BtlChara* giver, BtlChara* receiver, StatusKind kind,
                             std::int32_t value, std::int32_t turns, std::int32_t time)
    : BtlDamage(mgr),
      giver(giver),
      receiver(receiver),
      statusKind(kind.kind),
      value(value),
      turns(turns),
      time(time),
      effectKind(-1) {
    setup();
}

void BtlDamageBuff::setup() {
    if (giver) {
        auto scale = [](std::int32_t x, std::int32_t v) {
            return static_cast<std::int32_t>(std::trunc((x + 100) * v / 100.0));
        };
        if (statusKind >= 34 && statusKind <= 37 && holds(giver, "ACT_PASSIVE_BUFFER_PLUS")) {
            const std::int32_t x = valueOf(giver, "ACT_PASSIVE_BUFFER_PLUS");
            if (this->value > 0) this->value = scale(x, this->value);
            if (this->turns > 0) this->turns = scale(x, this->turns);
        } else if (statusKind >= 9 && statusKind <= 12 && holds(giver, "ACT_PASSIVE_BUFFER_MINUS")) {
            const std::int32_t x = valueOf(giver, "ACT_PASSIVE_BUFFER_MINUS");
            if (this->value < 0) this->value = scale(x, this->value);
            if (this->turns < 0) this->turns = scale(x, this->turns);
        }
    }
    if (statusKind > 68) {
        gamediag::assertion("Src\\BtlDamage", 0, "BtlDamageBuff::BtlDamageBuff");
        return;
    }
    if (time < 1 && giver) {
        const std::int32_t fromSkill = skillStatusTime(*giver, statusKind);
        if (fromSkill > 0) time = fromSkill;
    }
    checkItemStatusTime();
    if (giver && statusKind >= 34 && statusKind <= 38) {
        const std::uint32_t bit = 1u << (statusKind - 34);
        giver->values().givenBuffMask |= bit;
        if (receiver) receiver->values().receivedBuffMask |= bit;
    }
    // The success test.
    if (statusKind >= 9 && statusKind <= 21) {
        std::int32_t chance = 100;
        if (statusKind <= 12 && receiver) {
            const std::int32_t k = btl::actKind("ACT_PASSIVE_REDUCE_DEBUFF_STATUS_RATE");
            if (k >= 0 && receiver->hasEffect(k)) {
                std::vector<EffectValueRange> records;
                receiver->collectEffects(records, k);
                for (const EffectValueRange& r : records) {
                    if (SkillUtil::getRandomValue(r, 0) != static_cast<std::int32_t>(statusKind)) continue;
                    chance = 100 - std::min(SkillUtil::getRandomValue(r, 1), 100);
                    break;
                }
            }
        }
        if (receiver && receiver->isMonster()) {
            const std::int32_t r = receiver->getMonsterCategory(static_cast<std::int32_t>(statusKind));
            if (r >= 100) {
                immune = 1;
                return;
            }
            chance -= chance * r / 100;
        }
        success = randPercent(std::clamp(chance, 0, 100)) ? 1 : 0;
    } else if (statusKind >= 52 && statusKind <= 56) {
        success = receiver && this->value > receiver->getStatusA().getLevelStatus() ? 1 : 0;
    } else {
        success = 1;
    }
}

void BtlDamageBuff::checkItemStatusTime() {
    if (time >= 1 || !giver || statusKind >= 69) return;
    const std::int32_t slot = giver->getUseItemSlot();
    if (slot < 0) return;  // not using an item
    const ItemUnit* item = giver->getCoreItem(slot);
    if (!item) {
        gamediag::assertion("Src\\BtlDamage", __LINE__, "BtlDamageBuff::checkItemStatusTime");
        return;
    }
    const std::int32_t tag = item->getItemTag();
    const bool listed =
        ((tag == 271 || tag == 276) && statusKind == 16) || ((tag == 272 || tag == 277) && statusKind == 17);
    if (!listed) return;
    const std::int32_t downRank = btl::actKind("ACT_DOWN_RESIST_RANK");
    for (std::uint32_t i = 0; i < 4; ++i) {
        const ITEM_EFFECT_DATA* data = ItemXml::getEffectData(item->getEff(i));
        if (!data) continue;
        for (const ITEM_EFFECT_ACT& act : data->act) {
            if (downRank < 0 || static_cast<std::int32_t>(act.actTag) != downRank) continue;
            if (btl::getStatusKindOfAct(downRank, act.min1) == statusKind) {
                time = 10;
                return;
            }
        }
    }
}

void BtlDamageBuff::setData() {
    if (!receiver || immune || !success || statusKind > 68) return;
    receiver->addStatus(static_cast<std::int32_t>(statusKind), value, turns, time);
    if (giver) {
        if (receiver->getSide() != giver->getSide()) receiver->values().debuffedByEnemy = 1;
        giver->onStatusGiven(receiver, static_cast<std::int32_t>(statusKind));
    }
    if (statusKind == 38 && value > 0 && receiver->isAlive())
        receiver->addHp(
            static_cast<std::int32_t>(static_cast<std::int64_t>(receiver->getBaseParam(5)) * value / 100));
    if (statusKind == 48) receiver->addBreakGauge(value);
}

void BtlDamageBuff::setDisp() {
    if (!receiver) return;
    if (immune) {
        services().showNotice(receiver, 53);
    } else if (success) {
        const std::int32_t notice = btl::getBuffNotice(statusKind);
        if (notice >= 0) services().showNotice(receiver, notice);
    } else {
        services().showNotice(receiver, 52);
    }
}

void BtlDamageBuffDelay::setData() {
    if (!receiver || immune || !success || statusKind > 68) return;
    receiver->getStatusA().addPending(static_cast<std::int32_t>(statusKind), value, turns, time,
                                      static_cast<float>(delay));
}

void BtlDamageBuffDelay::setDisp() {
    if (!receiver) return;
    if (immune)
        services().showNotice(receiver, 53);
    else if (!success)
        services().showNotice(receiver, 52);
}

// ============================================================ cures

void BtlDamageCure::setData() {
    if (chara) cured = chara->updateStatusA(effectKind, value) ? 1 : 0;
}

void BtlDamageCure::setDisp() {
    if (!chara || !cured) return;
    auto is = [this](const char* name) {
        const std::int32_t k = btl::actKind(name);
        return k >= 0 && k == effectKind;
    };
    std::int32_t notice = 10;
    if (is("ACT_CANCEL_PLUS") || is("ACT_DEMOLISH_BUFF_ALL"))
        notice = 11;
    else if (is("ACT_CANCEL_MINUS") || is("ACT_SELF_REFRESH"))
        notice = 12;
    services().showNotice(chara, notice);
}

void BtlDamageCureWithEff::setData() {
    BtlDamageCure::setData();
    if (cured) buffByParamRecords(curer, "ACT_PASSIVE_CURE_STATUS_UP");
}

// ============================================================ death and escape

BtlDamageDeath::BtlDamageDeath(BtlDamageMgr* mgr, BtlChara* chara, std::int32_t chance, bool forced)
    : BtlDamage(mgr), chara(chara) {
    if (!chara) return;
    if (forced) {
        dies = 1;
        return;
    }
    const std::int32_t deathAct = btl::actKind("ACT_PERCENT_DEATH");
    if (deathAct >= 0 && chara->isStatusGuarded(deathAct)) {
        immune = 1;
        return;
    }
    if (chara->isMonster()) {
        const std::int32_t r = chara->getMonsterTableValue();
        if (r >= 100) {
            immune = 1;
            return;
        }
        chance = (100 - r) * chance / 100;
    }
    if (holds(chara, "ACT_PASSIVE_PERCENT_DEATH_RESIST") &&
        randPercent(valueOf(chara, "ACT_PASSIVE_PERCENT_DEATH_RESIST")))
        return;
    dies = randPercent(chance) ? 1 : 0;
}

void BtlDamageDeath::setData() {
    if (!chara || !dies) return;
    chara->clearHp();
    chara->updateAlive();
}

void BtlDamageDeath::setDisp() {
    if (!chara) return;
    services().showNotice(chara, immune ? 53 : (dies ? 38 : 52));
}

void BtlDamageEscape::setData() {
    if (!chara) return;
    chara->setFlag(btl::STATE_LEFT, true);
    if (!chara->isParty() && !chara->getFlag(btl::STATE_6) && !holds(chara, "ACT_PASSIVE_DAMAGE_SCORE")) {
        chara->clearHp();
        chara->updateAlive();
        chara->onDead(true);
    }
}

void BtlDamageEscape::setDisp() {
    if (chara) services().showNotice(chara, 41);
}

// ============================================================ ailments

BtlDamageStatus::BtlDamageStatus(BtlDamageMgr* mgr, BtlChara* attacker, BtlChara* target,
                                 std::int32_t effectKind, std::int32_t power, std::int32_t depth,
                                 std::int32_t extra, float multiplier)
    : BtlDamage(mgr), attacker(attacker), target(target) {
    if (!target) return;
    const std::int32_t ailmentOfKind = btl::getAilmentOfAct(effectKind);
    const std::uint32_t mask = btl::getAilmentBit(ailmentOfKind);

    std::int32_t resistance =
        target->getParam(btl::PARAM_BAD_STATUS_RESIST) + valueOf(target, "ACT_EQUIP_REDUCE_CHECKRATE");
    if (holds(target, "ACT_PASSIVE_HP_RATE_BAD_STATUS_REDUCE")) {
        const double share =
            static_cast<double>(target->getRawParam(1)) / std::max(target->getRawParam(5), 1);
        const std::int32_t v = static_cast<std::int32_t>(
            std::floor(valueOf(target, "ACT_PASSIVE_HP_RATE_BAD_STATUS_REDUCE") * share + 0.5));
        if (v > 0) resistance += v;
    }
    if (holds(target, "ACT_PASSIVE_ADD_STATUS_PROTECT_TIME_INVERSE")) {
        const std::int32_t v = std::min(
            valueOf(target, "ACT_PASSIVE_ADD_STATUS_PROTECT_TIME_INVERSE", 0) -
                valueOf(target, "ACT_PASSIVE_ADD_STATUS_PROTECT_TIME_INVERSE", 1) * target->getTurnCount(),
            100);
        if (v > 0) resistance += v;
    }
    if (target->getRawParam(1) <= target->getRawParam(5) / 2 &&
        holds(target, "ACT_PASSIVE_HP_HALF_BAD_STATUS_REDUCE")) {
        const std::int32_t v = valueOf(target, "ACT_PASSIVE_HP_HALF_BAD_STATUS_REDUCE");
        if (v >= 1) resistance += std::clamp(v, 0, 100);
    }
    std::int32_t bonus = target->getStatusValue(13);
    if (attacker)
        bonus += attacker->getParam(btl::PARAM_BAD_STATUS_BONUS) +
                 valueOf(attacker, "ACT_PASSIVE_BAD_STATUS_RATE_UP");
    const std::int32_t rate = power - resistance + bonus;

    if (multiplier <= 0.0f || std::fabs(multiplier) <= 1.1920929e-5f) noEffect = 1;

    if (attacker && holds(attacker, "ACT_PASSIVE_ADD_BAD_STATUS_DEPTH_UP")) {
        std::vector<EffectValueRange> records;
        attacker->collectEffects(records, btl::actKind("ACT_PASSIVE_ADD_BAD_STATUS_DEPTH_UP"));
        for (const EffectValueRange& r : records) {
            const std::int32_t add = SkillUtil::getRandomValue(r, 0);
            if (randPercent(SkillUtil::getRandomValue(r, 1))) depth += add;
        }
    }
    depth = std::clamp(depth, 0, 3);

    for (std::int32_t ailment = 0; ailment < btl::kAilmentCount; ++ailment) {
        if (!(mask & btl::getAilmentBit(ailment)) || noEffect) continue;
        const std::int32_t act = btl::getAilmentAct(ailment);
        bool blocked = act >= 0 && target->isStatusGuarded(act);
        if (!blocked && target->hasStatus(28)) {
            const std::int32_t n = target->getStatusValue(28);
            if (n - 1 < 1)
                target->removeStatusA(28);
            else
                target->setStatusValueA(28, n - 1);
            blocked = true;
        } else if (!blocked && target->isMonster() && target->getMonsterCategory(ailment) >= 100) {
            blocked = true;
        }
        if (blocked) {
            resisted = 1;
            continue;
        }
        const std::int32_t r = calcFinalAddStatusRate(rate, ailment);
        if (!randPercent(r)) continue;
        const bool seal = ailment == 7 || ailment == 8;
        added.push_back(
            Added{static_cast<std::uint32_t>(ailment), static_cast<std::uint32_t>(depth), seal ? extra : -1});
        if (ailment == 0) target->values().sleptThisHit = 1;
    }
}

std::int32_t BtlDamageStatus::calcFinalAddStatusRate(std::int32_t rate, std::int32_t ailment) const {
    const std::int32_t reduce = btl::getAilmentReducePassive(ailment);
    if (target && reduce >= 0 && target->hasEffect(reduce)) {
        std::int32_t v = target->getEffectValue(reduce, 0);
        if (v < 1) {
            gamediag::assertion("Src\\BtlDamageStatus", 0, "BtlDamageStatus::calcFinalAddStatusRate");
            v = 0;
        }
        rate -= v;
    }
    rate = reduceBadStatusResist(rate, ailment);
    return std::clamp(rate, 0, 100);
}

std::int32_t BtlDamageStatus::reduceBadStatusResist(std::int32_t rate, std::int32_t ailment) const {
    if (!target || !target->isMonster() || rate < 0) return rate;
    std::int32_t r = target->getMonsterCategory(ailment);
    if (r < 0 || r > 100) {
        gamediag::assertion("Src\\BtlDamageStatus", 0, "BtlDamageStatus::reduceBadStatusResist");
        r = std::clamp(r, 0, 100);
    }
    return (100 - r) * rate / 100;
}

void BtlDamageStatus::setData() {
    if (!target) return;
    for (const Added& a : added) {
        target->addStatus(static_cast<std::int32_t>(a.ailment), static_cast<std::int32_t>(a.depth), a.extra,
                          0);
        if (!attacker || attacker->getSide() != target->getSide())
            target->values().receivedAilments |= btl::getAilmentBit(static_cast<std::int32_t>(a.ailment));
    }
}

void BtlDamageStatus::setDisp() {
    if (!target) return;
    for (const Added& a : added) services().showNotice(target, static_cast<std::int32_t>(a.ailment) + 1);
    if (added.empty()) {
        if (resisted)
            services().showNotice(target, 53);
        else if (!noEffect)
            services().showNotice(target, 52);
    }
}
