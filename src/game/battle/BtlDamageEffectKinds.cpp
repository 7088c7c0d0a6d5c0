// The handlers of the effect kinds outside the HP damage group: which
// damage objects each kind builds and executes at once, which character
// operations it calls and which notice it shows.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "engine/core/Random.h"
#include "game/battle/BtlActAttr.h"
#include "game/battle/BtlCalcFunction.h"
#include "game/battle/BtlChara.h"
#include "game/battle/BtlDamage.h"
#include "game/battle/BtlDamageData.h"
#include "game/battle/BtlDamageEffect.h"
#include "game/battle/BtlDamageMgr.h"
#include "game/battle/BtlStatus.h"
#include "game/battle/BtlStatusEffect.h"
#include "game/battle/BtlTacticsMgr.h"
#include "game/battle/BtlTurnMgr.h"
#include "game/chara/Chara.h"
#include "game/data/GameDiag.h"

namespace {

constexpr const char* kEffectKindSource = "Src\\BtlDamageMgr";
constexpr std::int32_t kEffectKindSpiritMember = 6;
// The attacker's state flag that consumes its spirit at the action's end.
constexpr std::int32_t kEffectKindSpiritUsedFlag = 23;
constexpr std::int32_t kEffectKindOverHeatStatus = 49;

void effectKindReport(int line) { gamediag::assertion(kEffectKindSource, line, "BtlDamageMgr::addDamage"); }

std::int32_t effectKindAct(const char* name) { return btl::actKind(name); }

std::int32_t effectKindTrunc(double v) {
    return static_cast<std::int32_t>(std::clamp(std::trunc(v), -2147483648.0, 2147483647.0));
}

std::int32_t effectKindSpiritLevel(const BtlChara* c) {
    for (std::int32_t s = 56; s >= 52; --s)
        if (c->hasStatus(s)) return s - 51;
    return 0;
}

// The handlers, one per row of kinds that share one.
enum class EffectKindHandler {
    DamageFix,
    DamagePercent,
    DamagePercentMp,
    DamageMp,
    DamageTurn,
    HealHp,
    HealMp,
    HealHpByAtk,
    HealHpCompare,
    HealHpInvProportion,
    HealHpUnite,
    HealStun,
    Ailment,
    AilmentRandom1,
    AilmentRandom3,
    AilmentRandom5,
    Cure,
    PlusParam,
    MinusParam,
    BuffSame,
    DownMaxHp,
    AddEvade,
    AssistGuard,
    PercentDeath,
    DeathPercent,
    AbsoluteDeath,
    CureRevive,
    CallMonster,
    ModeShift,
    ModeAdd,
    Runaway,
    ChangeDropRate,
    EscapeBattle,
    SuicideSelf,
    DropItem,
    ReturnWt,
    AccelerateWt,
    AreaSplitBreak,
    PercentDoubleAction,
    InstantAvoid,
    FieldEffAdd,
    FieldRaceStrength,
    PlusParamProportion,
    DispelTimeCard,
    TimeCardIncrease,
    CharaFullRecovery,
    HealTimeProportion,
    ChangeWeather,
    BreakSelf,
    HealAll,
    FieldInvalid,
    BonusExp,
    ChangeBattleMap,
    ResistRank,
    UpResistRankAll,
    BreakHeal,
    SometimesBreak,
    ChargeActionPoint,
    HealFront,
    HealBack,
    ApHeal,
    ApDamage,
    TacticsHeal,
    TacticsLvHeal,
    TacticsLvRevive,
    TacticsLvCure,
    TacticsLvAreaHeal,
    TacticsLvAreaRevive,
    TacticsLvPlus,
    TacticsLvMinus,
    CoreChargeHeal,
    MinusParamRandom,
    AddPlusEffectTime,
    AddMinusEffectTime,
    ItemLvRecover,
    PositiveHeal,
    InjectionHeal,
    ChangeUserHp,
    HealCcPayHp,
    RandomSubResistUp,
    MinusAtkTargetNum,
    MinusAllParamHitNum,
    SelfRefresh,
    CoreChargeSteal,
    ReduceWtTargetAmount,
    UpResistRankMain,
    DownResistRankSub,
    DownResistRankOnBadStatus,
    DepthUpOnBadStatus,
    SealAilment,
    AddModeAttract,
    AddModeOverHeat,
    BadStatusDepthUp,
    ItemCcIncrease,
    AllStatusUpDelay,
    AllStatusUpTacticsDown,
    AddStatusSpirit,
    PlusAtkSpiritLevel,
    ReduceDamageSpiritLevel,
    RegenerateSpiritLevel,
    SpiritLevelUp,
};

struct EffectKindRow {
    const char* name;
    EffectKindHandler handler;
};

using H = EffectKindHandler;
const EffectKindRow kEffectKindRows[] = {
    {"ACT_DAMAGE_FIX", H::DamageFix},
    {"ACT_DAMAGE_PERCENT", H::DamagePercent},
    {"ACT_DAMAGE_PERCENT_MP", H::DamagePercentMp},
    {"ACT_DAMAGE_MP", H::DamageMp},
    {"ACT_DAMAGE_TURN", H::DamageTurn},
    {"ACT_HEAL_HP", H::HealHp},
    {"ACT_HEAL_MP", H::HealMp},
    {"ACT_HEAL_HP_BY_ATK", H::HealHpByAtk},
    {"ACT_HEAL_HP_COMPARE", H::HealHpCompare},
    {"ACT_HEAL_HP_INV_PROPOTION", H::HealHpInvProportion},
    {"ACT_HEAL_HP_UNITE", H::HealHpUnite},
    {"ACT_HEAL_STUN", H::HealStun},
    {"ACT_BAD_SLEEP", H::Ailment},
    {"ACT_BAD_POISON", H::Ailment},
    {"ACT_BAD_SLOW", H::Ailment},
    {"ACT_BAD_CURSE", H::Ailment},
    {"ACT_BAD_BLIND", H::Ailment},
    {"ACT_BAD_SEAL", H::Ailment},
    {"ACT_BAD_BURN", H::Ailment},
    {"ACT_BAD_FROSTBITE", H::Ailment},
    {"ACT_BAD_PARALYSIS", H::Ailment},
    {"ACT_BAD_SNARE", H::Ailment},
    {"ACT_BAD_RANDOM", H::AilmentRandom1},
    {"ACT_BAD_RANDOM3", H::AilmentRandom3},
    {"ACT_BAD_RANDOM5", H::AilmentRandom5},
    {"ACT_CURE_SLEEP", H::Cure},
    {"ACT_CURE_POISON", H::Cure},
    {"ACT_CURE_SLOW", H::Cure},
    {"ACT_CURE_CURSE", H::Cure},
    {"ACT_CURE_BLIND", H::Cure},
    {"ACT_CURE_SEAL", H::Cure},
    {"ACT_CURE_COUNT", H::Cure},
    {"ACT_CURE_ALL", H::Cure},
    {"ACT_CANCEL_PLUS", H::Cure},
    {"ACT_CANCEL_MINUS", H::Cure},
    {"ACT_CURE_BURN", H::Cure},
    {"ACT_REFRESH", H::Cure},
    {"ACT_DEMOLISH_BUFF_ALL", H::Cure},
    {"ACT_CURE_FROSTBITE", H::Cure},
    {"ACT_CURE_PARALYSIS", H::Cure},
    {"ACT_CURE_SNARE", H::Cure},
    {"ACT_PLUS_ATK", H::PlusParam},
    {"ACT_PLUS_DEF", H::PlusParam},
    {"ACT_PLUS_SPD", H::PlusParam},
    {"ACT_PLUS_ALL", H::PlusParam},
    {"ACT_MINUS_ATK", H::MinusParam},
    {"ACT_MINUS_DEF", H::MinusParam},
    {"ACT_MINUS_SPD", H::MinusParam},
    {"ACT_MINUS_ALL", H::MinusParam},
    {"ACT_ADD_GOOD_TURN_HP_HEAL", H::BuffSame},
    {"ACT_ADD_GOOD_REDUCE_DAMAGE", H::BuffSame},
    {"ACT_MITIGATE_BADSTATUS", H::BuffSame},
    {"ACT_ADD_ACCELERATION", H::BuffSame},
    {"ACT_ADD_PROTECT_BAD_STATUS_NUM", H::BuffSame},
    {"ACT_ADD_GOOD_GUTS", H::BuffSame},
    {"ACT_ADD_GOOD_PLUS_AP", H::BuffSame},
    {"ACT_ADD_GOOD_PLUS_ITEM_DAMAGE", H::BuffSame},
    {"ACT_ADD_GOOD_PLUS_SKILL_DAMAGE", H::BuffSame},
    {"ACT_ADD_GOOD_REDUCE_BREAK", H::BuffSame},
    {"ACT_ADD_GOOD_PLUS_CC", H::BuffSame},
    {"ACT_ADD_GOOD_SUB_ATTA_UP", H::BuffSame},
    {"ACT_ADD_MODE_DOMINATION_ELEMENT", H::BuffSame},
    {"ACT_CHANGE_CRITICAL", H::BuffSame},
    {"ACT_ADD_HITRATE", H::BuffSame},
    {"ACT_ADD_MAXHP", H::BuffSame},
    {"ACT_MINUS_BAD_STATUS_RESIST", H::BuffSame},
    {"ACT_ADD_BREAK_PARAM_UP", H::BuffSame},
    {"ACT_DOWN_MAXHP", H::DownMaxHp},
    {"ACT_ADD_EVADE", H::AddEvade},
    {"ACT_ASSIST_GUARD", H::AssistGuard},
    {"ACT_PERCENT_DEATH", H::PercentDeath},
    {"ACT_DEATH_PERCENT", H::DeathPercent},
    {"ACT_ABSOLUTE_DEATH", H::AbsoluteDeath},
    {"ACT_CURE_REVIVE", H::CureRevive},
    {"ACT_CALL_MONSTER", H::CallMonster},
    {"ACT_MODE_SHIFT", H::ModeShift},
    {"ACT_MODE_ADD", H::ModeAdd},
    {"ACT_RUNAWAY", H::Runaway},
    {"ACT_CHANGE_DROPRATE", H::ChangeDropRate},
    {"ACT_ESCAPE_BATTLE", H::EscapeBattle},
    {"ACT_SUICIDE_SELF", H::SuicideSelf},
    {"ACT_DROP_ITEM", H::DropItem},
    {"ACT_RETURN_WT", H::ReturnWt},
    {"ACT_ACCELARATE_WT", H::AccelerateWt},
    {"ACT_AREA_SPLIT_BREAK", H::AreaSplitBreak},
    {"ACT_PERCENT_DOUBLE_ACTION", H::PercentDoubleAction},
    {"ACT_INSTANT_AVOID", H::InstantAvoid},
    {"ACT_FIELD_EFF_ADD", H::FieldEffAdd},
    {"ACT_FIELD_RACE_STRENGTH", H::FieldRaceStrength},
    {"ACT_PLUS_PARAM_PROPOTION", H::PlusParamProportion},
    {"ACT_DISPELL_TIME_CARD", H::DispelTimeCard},
    {"ACT_TIMECARD_INCREASE", H::TimeCardIncrease},
    {"ACT_CHARA_FULL_RECOVERRY", H::CharaFullRecovery},
    {"ACT_HEAL_TIME_PROPOTION", H::HealTimeProportion},
    {"ACT_CHANGE_WEATHER", H::ChangeWeather},
    {"ACT_BREAK_SELF", H::BreakSelf},
    {"ACT_HEAL_ALL", H::HealAll},
    {"ACT_FIELD_INVALID", H::FieldInvalid},
    {"ACT_BONUS_EXP", H::BonusExp},
    {"ACT_CHANGE_BATTLEMAP", H::ChangeBattleMap},
    {"ACT_UP_RESIST_RANK", H::ResistRank},
    {"ACT_DOWN_RESIST_RANK", H::ResistRank},
    {"ACT_UP_RESIST_RANK_ALL", H::UpResistRankAll},
    {"ACT_BREAK_HEAL", H::BreakHeal},
    {"ACT_SOMETIMES_BREAK", H::SometimesBreak},
    {"ACT_CHARGE_ACTION_POINT", H::ChargeActionPoint},
    {"ACT_HEAL_FRONT", H::HealFront},
    {"ACT_HEAL_BACK", H::HealBack},
    {"ACT_AP_HEAL", H::ApHeal},
    {"ACT_AP_DAMAGE", H::ApDamage},
    {"ACT_TACTICS_HEAL", H::TacticsHeal},
    {"ACT_TACTICS_LV_HEAL", H::TacticsLvHeal},
    {"ACT_TACTICS_LV_REVIVE", H::TacticsLvRevive},
    {"ACT_TACTICS_LV_CURE", H::TacticsLvCure},
    {"ACT_TACTICS_LV_AREA_HEAL", H::TacticsLvAreaHeal},
    {"ACT_TACTICS_LV_AREA_REVIVE", H::TacticsLvAreaRevive},
    {"ACT_TACTICS_LV_PLUS", H::TacticsLvPlus},
    {"ACT_TACTICS_LV_MINUS", H::TacticsLvMinus},
    {"ACT_CORE_CHARGE_HEAL", H::CoreChargeHeal},
    {"ACT_MINUS_PRM_RANDOM", H::MinusParamRandom},
    {"ACT_ADD_PLUS_EFFECT_TIME", H::AddPlusEffectTime},
    {"ACT_ADD_MINUS_EFFECT_TIME", H::AddMinusEffectTime},
    {"ACT_ADD_ITEM_LV_RECOVER", H::ItemLvRecover},
    {"ACT_POSITIVE_HEAL", H::PositiveHeal},
    {"ACT_INJECTION_HEAL", H::InjectionHeal},
    {"ACT_CHANGE_USER_HP", H::ChangeUserHp},
    {"ACT_HEAL_CC_PAY_HP", H::HealCcPayHp},
    {"ACT_RAMDOM_SUB_RESIST_UP", H::RandomSubResistUp},
    {"ACT_MINUS_ATK_TGT_NUM", H::MinusAtkTargetNum},
    {"ACT_MINUS_ALL_PARAM_HIT_NUM", H::MinusAllParamHitNum},
    {"ACT_SELF_REFRESH", H::SelfRefresh},
    {"ACT_CORE_CHARGE_STEAL", H::CoreChargeSteal},
    {"ACT_REDUCE_WT_TARGET_AMOUNT", H::ReduceWtTargetAmount},
    {"ACT_UP_RESIST_RANK_MAIN_ATTRIBUTE", H::UpResistRankMain},
    {"ACT_DOWN_RESIST_RANK_SUB_ATTRIBUTE", H::DownResistRankSub},
    {"ACT_DOWN_RESIST_RANK_ON_BAD_STATUS", H::DownResistRankOnBadStatus},
    {"ACT_DEPTH_UP_ON_BAD_STATUS", H::DepthUpOnBadStatus},
    {"ACT_BAD_PHYSICS_SEAL", H::SealAilment},
    {"ACT_BAD_MAGIC_SEAL", H::SealAilment},
    {"ACT_ADD_MODE_ATTRACT", H::AddModeAttract},
    {"ACT_ADD_MODE_OVER_HEAT", H::AddModeOverHeat},
    {"ACT_BAD_STATUS_DEPTH_UP", H::BadStatusDepthUp},
    {"ACT_ITEM_CC_INCREASE", H::ItemCcIncrease},
    {"ACT_ADD_ALL_STATUS_UP_DELAY", H::AllStatusUpDelay},
    {"ACT_ADD_ALL_STATUS_UP_TLV_DOWN_RATE", H::AllStatusUpTacticsDown},
    {"ACT_ADD_STATUS_SPIRIT", H::AddStatusSpirit},
    {"ACT_PLUS_ATK_SPIRIT_LEVEL", H::PlusAtkSpiritLevel},
    {"ACT_ADD_GOOD_REDUCE_DMG_SPIRIT_LEVEL", H::ReduceDamageSpiritLevel},
    {"ACT_ADD_GOOD_REGENERATE_SPIRIT_LEVEL", H::RegenerateSpiritLevel},
    {"ACT_SPIRIT_LEVEL_UP", H::SpiritLevelUp},
};

// Kind number -> handler, built once from the names.
bool effectKindFind(std::int32_t kind, EffectKindHandler& out) {
    static const std::unordered_map<std::int32_t, EffectKindHandler> table = [] {
        std::unordered_map<std::int32_t, EffectKindHandler> t;
        for (const EffectKindRow& row : kEffectKindRows) {
            const std::int32_t k = effectKindAct(row.name);
            if (k >= 0) t.emplace(k, row.handler);
        }
        return t;
    }();
    const auto it = table.find(kind);
    if (it == table.end()) return false;
    out = it->second;
    return true;
}

// The value-1 range test of the tactics-level area kinds.
bool effectKindInRange(std::int32_t level, const BtlDamageEffect& e) {
    return level >= e.finalMin1 && level <= e.finalMax1;
}

}  // namespace

bool BtlDamageMgr::isEffectKindHandled(std::int32_t kind) {
    EffectKindHandler h;
    return effectKindFind(kind, h);
}

float BtlDamageMgr::calcAddRate(BtlChara* attacker, BtlChara* target, const BtlDamageData& r,
                                const BtlDamageEffect& e) const {
    if (!attacker || !target || !btl::getActAttr(e.kind).flags[btl::ACTATTR_ELEMENT]) return 1.0f;
    std::vector<std::int32_t> elements;
    if (e.element0 != -1) elements.push_back(e.element0);
    if (e.element1 != -1) elements.push_back(e.element1);
    if (r.kind == BtlDamageData::KIND_SKILL) attacker->collectSkillAtts(r.id, elements);
    if (std::find(elements.begin(), elements.end(), 6) == elements.end()) return 1.0f;
    return target->calcAttRate({6});
}

void BtlDamageMgr::applyEffectKind(BtlChara* attacker, BtlChara* target, BtlDamageData& r, BtlDamageEffect& e,
                                   std::int32_t A, std::int32_t B, float m, bool& dealt) {
    EffectKindHandler handler;
    if (!target || !effectKindFind(e.kind, handler)) return;
    const float f = e.forceFactor;
    double rate = 1.0;
    if (attacker)
        for (std::int32_t p : attacker->values().actionPower) rate *= static_cast<double>(p) / 100.0;
    const std::int32_t rA = effectKindTrunc(rate * A);
    const std::int32_t level = getTacticsLevel();
    const std::int32_t maxHp = std::max(target->getParam(btl::PARAM_MAX_HP), 0);
    const std::int32_t maxMp = std::max(target->getParam(btl::PARAM_MAX_MP), 0);
    const std::int32_t listed = static_cast<std::int32_t>(targetList_.size());

    auto recover = [&](std::int32_t amount, BtlChara* receiver) {
        BtlDamageRecoveryHpWithEff o(this, attacker, receiver, amount);
        o.exec();
    };
    auto recoverMp = [&](std::int32_t amount, BtlChara* receiver) {
        BtlDamageRecoveryMp o(this, attacker, receiver, amount);
        o.exec();
    };
    auto buff = [&](std::int32_t kind, std::int32_t value, std::int32_t turns, std::int32_t time, BtlChara* giver,
                    BtlChara* receiver) {
        BtlDamageBuff o(this, giver, receiver, kind, value, turns, time);
        o.exec();
    };
    auto buffOn = [&](std::int32_t kind, std::int32_t value, std::int32_t turns = 0) {
        buff(kind, value, turns, 0, attacker, target);
    };
    auto cure = [&](std::int32_t kind, std::int32_t value, BtlChara* who) {
        BtlDamageCureWithEff o(this, attacker, who, kind, value);
        o.exec();
    };
    auto hp = [&](std::int32_t amount) {
        BtlDamageHp o(this, attacker, target, amount, -1, r.isLastHit(), e.element0, e.element1);
        o.exec();
        dealt = true;
    };
    auto mp = [&](std::int32_t amount) {
        BtlDamageMp o(this, attacker, target, amount);
        o.exec();
    };
    auto revive = [&](std::int32_t percent) {
        BtlDamageReviveWithEff o(this, target, percent);
        o.exec();
    };
    auto death = [&](std::int32_t chance, bool forced) {
        BtlDamageDeath o(this, target, chance, forced);
        o.exec();
    };
    auto ailment = [&](std::int32_t kind, std::int32_t power, std::int32_t depth, std::int32_t extra) {
        BtlDamageStatus o(this, attacker, target, kind, power, depth, extra, m);
        o.exec();
    };
    auto noticeOnAttacker = [&](std::int32_t notice) { hudNotice(notice, attacker); };
    auto spiritMember = [&]() {
        if (attacker && attacker->isParty() && attacker->getCharaIndex() == kEffectKindSpiritMember) return true;
        effectKindReport(__LINE__);
        return false;
    };
    const std::int32_t k = e.kind;

    switch (handler) {
        case H::DamageFix:
            hp(effectKindTrunc(static_cast<double>(A) * f));
            break;
        case H::DamagePercent:
            hp(effectKindTrunc(static_cast<double>(static_cast<std::int64_t>(maxHp) * A / 100) * f));
            break;
        case H::DamagePercentMp:
            mp(effectKindTrunc(static_cast<double>(static_cast<std::int64_t>(maxMp) * A / 100) * f));
            break;
        case H::DamageMp:
            mp(effectKindTrunc(static_cast<double>(A) * f));
            break;
        case H::DamageTurn: {
            const std::int32_t turns = attacker ? attacker->getTurnCount() : 0;
            hp(effectKindTrunc(static_cast<double>(static_cast<std::int64_t>(A) * (turns * B + 100) / 100) * f));
            break;
        }
        case H::HealHp:
            recover(effectKindTrunc(static_cast<double>(A) * f), target);
            break;
        case H::HealMp:
            recoverMp(std::max(1, effectKindTrunc(static_cast<double>(A) * f)), target);
            break;
        case H::HealHpByAtk: {
            const std::int32_t atk = attacker ? attacker->getParam(btl::PARAM_ATK) : 0;
            recover(effectKindTrunc(static_cast<double>(static_cast<std::int64_t>(atk) * A / 100) * f), target);
            break;
        }
        case H::HealHpCompare: {
            const std::int64_t share = static_cast<std::int64_t>(maxHp) * A / 100;
            recover(effectKindTrunc(static_cast<double>(std::max<std::int64_t>(share, B)) * f), target);
            break;
        }
        case H::HealHpInvProportion: {
            const double lost = 1.0 - static_cast<double>(target->getParam(btl::PARAM_HP)) / std::max(maxHp, 1);
            recover(effectKindTrunc(std::trunc(lost * B + A) * f), target);
            break;
        }
        case H::HealHpUnite: {
            std::int32_t highest = target->getParam(btl::PARAM_HP);
            for (BtlChara* c : targetList_)
                if (c) highest = std::max(highest, c->getParam(btl::PARAM_HP));
            recover(highest - target->getParam(btl::PARAM_HP), target);
            break;
        }
        case H::HealStun:
            if (target->addBreakGauge(A)) hudNotice(kNoticeBreakResisted, target);
            break;
        case H::Ailment:
            ailment(k, effectKindTrunc(A * calcAddRate(attacker, target, r, e)), B, -1);
            break;
        case H::AilmentRandom1:
        case H::AilmentRandom3:
        case H::AilmentRandom5: {
            const std::int32_t n = handler == H::AilmentRandom1 ? 1 : handler == H::AilmentRandom3 ? 3 : 5;
            for (std::int32_t kind : btl::drawRandomAilments(n)) {
                BtlDamageEffect drawn = e;
                drawn.kind = kind;
                ailment(kind, effectKindTrunc(A * calcAddRate(attacker, target, r, drawn)), B, -1);
            }
            break;
        }
        case H::Cure:
            cure(k, A, target);
            break;
        case H::PlusParam:
            buffOn(k, rA, B);
            break;
        case H::MinusParam:
            buffOn(k, effectKindTrunc(rate * -A), -B);
            break;
        case H::BuffSame:
            buffOn(k, rA);
            break;
        case H::DownMaxHp:
            buffOn(k, effectKindTrunc(rate * -A));
            break;
        case H::AddEvade:
            buff(k, rA, 0, B, attacker, target);
            break;
        case H::AssistGuard:
            if (attacker) {
                BtlDamageAssistGuard o(this, attacker, A);
                o.exec();
            }
            break;
        case H::PercentDeath: {
            const std::int32_t diff = attacker ? attacker->getParam(btl::PARAM_LEVEL) - target->getParam(btl::PARAM_LEVEL) : 0;
            death(effectKindTrunc((rA + diff * 5) * calcAddRate(attacker, target, r, e)), false);
            break;
        }
        case H::DeathPercent: {
            const std::int64_t percent = static_cast<std::int64_t>(target->getParam(btl::PARAM_HP)) * 100 / std::max(maxHp, 1);
            if (percent <= (target->isBoss() ? B : A)) death(100, false);
            break;
        }
        case H::AbsoluteDeath:
            death(100, true);
            break;
        case H::CureRevive:
            if (target->isParty()) revive(A);
            break;
        case H::CallMonster: {
            BtlDamageCall o(this);
            o.exec();
            break;
        }
        case H::ModeShift:
            if (attacker) links().modeShift(attacker, A, 79);
            break;
        case H::ModeAdd:
            if (attacker) links().modeShift(attacker, links().getMode(attacker) + A, 80);
            break;
        case H::Runaway:
            if (attacker) {
                BtlDamageEscape o(this, attacker);
                o.exec();
            }
            break;
        case H::ChangeDropRate:
            links().setDropRate(target, A);
            break;
        case H::EscapeBattle:
            if (attacker) {
                attacker->setFlag(btl::STATE_LEFT, B != 0);
                links().modeShift(attacker, A, 83);
            }
            break;
        case H::SuicideSelf:
            if (attacker && attacker->isAlive()) {
                attacker->clearHp();
                attacker->updateAlive();
                attacker->onDead(true);
                hudNotice(38, target);
            }
            break;
        case H::DropItem:
            if (attacker) links().presentGift(attacker, A, B);
            break;
        case H::ReturnWt:
            if (target->isAlive() && A > 0 && turn_) {
                const float delay = static_cast<float>(A) *
                                    static_cast<float>(100 - target->getEffectValue(effectKindAct("ACT_RESIST_KNOCKBACK"), 0)) /
                                    100.0f;
                if (delay > 0.0f) turn_->addTurnWait(target, delay, true);
            }
            break;
        case H::AccelerateWt:
            if (turn_) turn_->advanceTurnWait(target, static_cast<float>(A), true);
            hudNotice(44, target);
            break;
        case H::AreaSplitBreak:
            addBreakDirect(attacker, target, listed > 0 ? A / listed : A, &r);
            break;
        case H::PercentDoubleAction:
            if (attacker && randPercent(links().getDoubleActionBonus(attacker) + A)) {
                links().grantSecondAction(attacker, B);
                if (turn_) turn_->clearTurnWait(attacker);
            }
            break;
        case H::InstantAvoid:
            links().setInstantAvoid(target, rA);
            break;
        case H::FieldEffAdd:
            if (attacker) links().startFieldEffect(attacker, A);
            break;
        case H::FieldRaceStrength:
            if (A < 0 || A == target->getRace()) buffOn(k, B);
            break;
        case H::PlusParamProportion: {
            static const char* const kParamBuffs[3] = {"ACT_PLUS_ATK", "ACT_PLUS_DEF", "ACT_PLUS_SPD"};
            if (A < 7 || A > 9) break;
            const std::int32_t v = static_cast<std::int32_t>(
                static_cast<std::int64_t>(target->getParam(A)) * effectKindTrunc(rate * B) / 100);
            buffOn(effectKindAct(kParamBuffs[A - 7]), v);
            break;
        }
        case H::DispelTimeCard:
            if (turn_) turn_->removeTimeCards(target->getSide());
            break;
        case H::TimeCardIncrease:
            if (turn_) turn_->addTimeCardUse(A, B);
            break;
        case H::CharaFullRecovery: {
            const Chara* model = target->getChara();
            const std::int32_t number = model ? model->getCharaId() : -1;
            if (number == A || number == B) {
                recover(999, target);
                recoverMp(999, target);
                cure(effectKindAct("ACT_CURE_ALL"), A, target);
                cure(effectKindAct("ACT_CANCEL_MINUS"), A, target);
            } else {
                hudNotice(kNoticeNoEffect, target);
            }
            break;
        }
        case H::HealTimeProportion: {
            std::int32_t d = std::abs(((links().getClockHour() - B) % 24 + 24) % 24);
            if (d > 12) d = 24 - d;
            const std::int32_t x = A + (12 - d) * A / 12;
            recover(effectKindTrunc(static_cast<double>(x) * f), target);
            break;
        }
        case H::ChangeWeather:
            links().setWeather(A);
            break;
        case H::BreakSelf:
            if (attacker && attacker->getRawParam(btl::PARAM_BREAK) >= 1) attacker->setBreak(true);
            break;
        case H::HealAll:
            if (target->isParty()) revive(100);
            cure(effectKindAct("ACT_CURE_ALL"), A, target);
            recover(maxHp, target);
            recoverMp(maxMp, target);
            break;
        case H::FieldInvalid:
            links().cancelFieldEffects(attacker, A);
            break;
        case H::BonusExp:
            links().setBonusExp(A);
            break;
        case H::ChangeBattleMap:
            links().changeField(A, r.kind == BtlDamageData::KIND_ITEM);
            break;
        case H::ResistRank:
            buffOn(k, A, B);
            break;
        case H::UpResistRankAll:
            for (std::int32_t element = A == 1 ? 0 : 2; element <= 5; ++element)
                buffOn(effectKindAct("ACT_UP_RESIST_RANK"), element, B);
            break;
        case H::BreakHeal:
            if (target->getRawParam(btl::PARAM_BREAK) < 1 || target->getRawParam(btl::PARAM_BREAK_DOWN) < 1) {
                target->setBreak(false);
                hudNotice(kNoticeBreakResisted, target);
            } else {
                hudNotice(kNoticeNoEffect, target);
            }
            break;
        case H::SometimesBreak:
            if (target->getRawParam(btl::PARAM_BREAK) >= 1 && randPercent(A)) target->setBreak(true);
            break;
        case H::ChargeActionPoint:
            effectKindReport(__LINE__);
            break;
        case H::HealFront:
        case H::HealBack: {
            const bool front = attacker && attacker->isFrontLine();
            const bool raised = (handler == H::HealFront) == front;
            const std::int64_t amount = raised ? A + static_cast<std::int64_t>(A) * B / 100 : A;
            recover(effectKindTrunc(static_cast<double>(amount) * f), target);
            break;
        }
        case H::ApHeal:
            links().changeActionPoints(A);
            break;
        case H::ApDamage:
            links().changeActionPoints(-A);
            break;
        case H::TacticsHeal:
            recover(effectKindTrunc((A + std::trunc((level - 1) * B / 100.0 * A)) * f), target);
            break;
        case H::TacticsLvHeal:
            if (level >= B) recover(effectKindTrunc(static_cast<double>(A) * f), target);
            break;
        case H::TacticsLvRevive:
            if (target->isParty() && level >= B) revive(A);
            break;
        case H::TacticsLvCure:
            if (level >= A) {
                cure(effectKindAct("ACT_CURE_ALL"), A, target);
                cure(effectKindAct("ACT_CANCEL_MINUS"), A, target);
            }
            break;
        case H::TacticsLvAreaHeal:
            if (effectKindInRange(level, e))
                recover(effectKindTrunc(static_cast<double>(A) * f), target);
            else
                noticeOnAttacker(kNoticeNoEffect);
            break;
        case H::TacticsLvAreaRevive:
            if (!effectKindInRange(level, e))
                noticeOnAttacker(kNoticeNoEffect);
            else if (target->isParty())
                revive(A);
            break;
        case H::TacticsLvPlus:
        case H::TacticsLvMinus: {
            BtlChara* shown = attacker && attacker->isParty() ? attacker : target;
            const bool plus = handler == H::TacticsLvPlus;
            if (A < 1 || (plus ? level > 4 : level < 2) || !tactics_) {
                hudNotice(kNoticeNoEffect, shown);
                break;
            }
            tactics_->addTacticsLevel(plus ? A : -A, true);
            hudNotice(plus ? 86 : 87, shown);
            break;
        }
        case H::CoreChargeHeal: {
            std::int32_t amount = A;
            if (attacker) {
                if (!attacker->isParty()) effectKindReport(__LINE__);
                std::int32_t whole = 0;
                float fraction = 0.0f;
                attacker->getNowCoreChargeDetail(&whole, &fraction);
                float charge = static_cast<float>(whole) + fraction;
                if (charge < 0.0f) {
                    effectKindReport(__LINE__);
                    charge = static_cast<float>(attacker->getNowCoreCharge());
                }
                const float cap = static_cast<float>(attacker->getMaxCoreCharge());
                if (cap >= 1.0f) amount = effectKindTrunc(charge / cap * static_cast<float>(A));
            }
            recover(effectKindTrunc(static_cast<double>(amount) * f), target);
            break;
        }
        case H::MinusParamRandom:
            buffOn(btl::drawRandomParamDown(), effectKindTrunc(rate * -A), -B);
            break;
        case H::AddPlusEffectTime:
            hudNotice(target->getStatusA().extend(true, A) ? 60 : kNoticeNoEffect, target);
            break;
        case H::AddMinusEffectTime:
            hudNotice(randPercent(A) && target->getStatusA().extend(false, B) ? 61 : kNoticeNoEffect, target);
            break;
        case H::ItemLvRecover:
            if (r.useKind == 1 && attacker && links().hasItemInUse(attacker)) {
                const std::int32_t itemLevel = links().getItemLevel(attacker);
                recover(effectKindTrunc((A + std::trunc(itemLevel / 100.0 * B)) * f), target);
            }
            break;
        case H::PositiveHeal: {
            const std::int32_t g = attacker ? attacker->getStatusA().countClass22() : 0;
            const std::int64_t bonus = g < 0 || B < 0 ? 0 : static_cast<std::int64_t>(A) * g * B / 100;
            recover(effectKindTrunc(static_cast<double>(A + bonus) * f), target);
            break;
        }
        case H::InjectionHeal:
            effectKindReport(__LINE__);
            recover(A, target);
            break;
        case H::ChangeUserHp:
            if (attacker) attacker->setHpParam(A);
            break;
        case H::HealCcPayHp: {
            if (!target->isParty()) effectKindReport(__LINE__);
            if (!target->isAlive()) break;
            const std::int32_t pay = static_cast<std::int32_t>(static_cast<std::int64_t>(maxHp) * A / 100);
            const std::int32_t gain = BtlCalcPayHpCCHealNum(pay, target->getParam(btl::PARAM_HP), B);
            target->damageHpNonLethal(pay, -1, false);
            target->addCoreCharge(static_cast<float>(gain));
            break;
        }
        case H::RandomSubResistUp: {
            const std::int32_t element = 2 + randMod(4);
            if (rA > 0)
                buffOn(effectKindAct("ACT_UP_RESIST_RANK"), element, rA);
            else if (rA < 0)
                buffOn(effectKindAct("ACT_DOWN_RESIST_RANK"), element, rA);
            break;
        }
        case H::MinusAtkTargetNum: {
            const std::int64_t v = listed > 0 ? static_cast<std::int64_t>(A) * listed : A;
            buffOn(effectKindAct("ACT_MINUS_ATK"), effectKindTrunc(rate * static_cast<double>(-v)), -B);
            break;
        }
        case H::MinusAllParamHitNum: {
            if (r.rangeCode != 6 || !attacker) break;
            std::vector<BtlChara*> history;
            attacker->copyHitHistory(history);
            std::vector<BtlChara*> done;
            for (BtlChara* c : history) {
                if (!c || std::find(done.begin(), done.end(), c) != done.end()) continue;
                done.push_back(c);
                const std::int64_t hits = std::count(history.begin(), history.end(), c);
                if (hits <= 0 || !c->isAlive()) continue;
                const std::int32_t v = static_cast<std::int32_t>(std::clamp<std::int64_t>(hits * A, 1, 100));
                buff(effectKindAct("ACT_MINUS_ALL"), -v, -B, 0, attacker, c);
            }
            break;
        }
        case H::SelfRefresh:
            if (attacker) cure(k, A, attacker);
            break;
        case H::CoreChargeSteal:
            if (!attacker || !attacker->isMonster() || !target->isParty()) {
                effectKindReport(__LINE__);
                break;
            }
            if (A > 0) target->decCoreCharge(std::min(static_cast<float>(A), target->getNowCoreChargeF()));
            break;
        case H::ReduceWtTargetAmount:
            if (r.isFirstHit() && attacker && turn_) turn_->advanceTurnWait(attacker, static_cast<float>(A), true);
            break;
        case H::UpResistRankMain:
            for (std::int32_t element : {0, 1}) buffOn(effectKindAct("ACT_UP_RESIST_RANK"), element, A);
            break;
        case H::DownResistRankSub:
            for (std::int32_t element = 2; element <= 5; ++element)
                buffOn(effectKindAct("ACT_DOWN_RESIST_RANK"), element, A);
            break;
        case H::DownResistRankOnBadStatus:
            if (B >= 3 && B <= 6 && target->hasStatus(B)) buffOn(effectKindAct("ACT_DOWN_RESIST_RANK"), B - 1, A);
            break;
        case H::DepthUpOnBadStatus:
            hudNotice(B >= 0 && target->hasStatus(B) && target->getStatusA().raiseLevel(B, A) ? 89 : kNoticeNoEffect,
                      target);
            break;
        case H::SealAilment:
            ailment(k, 100, A, B);
            if (target->hasStatus(7) && target->hasStatus(8)) {
                BtlDamageHp o(this, attacker, target,
                              static_cast<std::int32_t>(static_cast<std::int64_t>(maxHp) * B / 100), -1, false,
                              e.element0, e.element1);
                o.exec();
                dealt = true;
            }
            break;
        case H::AddModeAttract:
            if (!attacker || !attacker->isParty() || !target->isMonster()) {
                effectKindReport(__LINE__);
                break;
            }
            buffOn(k, A, attacker->getBtlId());
            break;
        case H::AddModeOverHeat: {
            const std::int32_t stack =
                target->hasStatus(kEffectKindOverHeatStatus) ? target->getStatusCount(kEffectKindOverHeatStatus) : 0;
            buffOn(k, A, std::min(stack + 1, 5));
            break;
        }
        case H::BadStatusDepthUp:
            hudNotice(target->getStatusA().raiseBadStatusLevels(A) ? 89 : kNoticeNoEffect, target);
            break;
        case H::ItemCcIncrease:
            if (!attacker || !attacker->isParty()) {
                effectKindReport(__LINE__);
                break;
            }
            attacker->addAdditionalCoreCharge(r.coreItemSlot, A);
            break;
        case H::AllStatusUpDelay: {
            BtlDamageBuffDelay o(this, attacker, target, effectKindAct("ACT_PLUS_ALL"), rA, B, 0, 30);
            o.exec();
            break;
        }
        case H::AllStatusUpTacticsDown:
            if (level > 1) {
                const std::int32_t v = effectKindTrunc(rate * (level - 1) * A);
                for (const char* name : {"ACT_PLUS_ATK", "ACT_PLUS_DEF", "ACT_PLUS_SPD"})
                    buffOn(effectKindAct(name), v, B);
                tacticsConsumed_ = 1;
            } else {
                noticeOnAttacker(kNoticeNoEffect);
            }
            break;
        case H::AddStatusSpirit: {
            if (!spiritMember()) break;
            if (A < 1 || A > 5) effectKindReport(__LINE__);
            const std::int32_t bonus = links().getSpiritBonus(attacker, level);
            const std::int32_t s = std::clamp(A + std::max(bonus, 0), 1, 5);
            if (effectKindSpiritLevel(attacker) >= s)
                noticeOnAttacker(kNoticeNoEffect);
            else
                buff(k, s, 0, 0, attacker, attacker);
            break;
        }
        case H::PlusAtkSpiritLevel: {
            const std::int32_t spirit = attacker ? effectKindSpiritLevel(attacker) : 0;
            std::int32_t x = A;
            if (spirit > 0) {
                x = A + spirit * B;
                attacker->setFlag(kEffectKindSpiritUsedFlag, true);
            }
            buffOn(effectKindAct("ACT_PLUS_DEF"), x);
            break;
        }
        case H::ReduceDamageSpiritLevel:
        case H::RegenerateSpiritLevel: {
            const std::int32_t spirit = attacker ? effectKindSpiritLevel(attacker) : 0;
            const std::int32_t v = spirit < 2 ? 1 : spirit < 4 ? 2 : 3;
            buffOn(effectKindAct(handler == H::ReduceDamageSpiritLevel ? "ACT_ADD_GOOD_REDUCE_DAMAGE"
                                                                       : "ACT_ADD_GOOD_TURN_HP_HEAL"),
                   v);
            if (attacker) attacker->setFlag(kEffectKindSpiritUsedFlag, true);
            break;
        }
        case H::SpiritLevelUp: {
            if (!spiritMember()) break;
            if (!randPercent(B)) {
                noticeOnAttacker(kNoticeNoEffect);
                break;
            }
            const std::int32_t bonus = links().getSpiritBonus(attacker, level);
            const std::int32_t s =
                std::clamp(A + std::max(effectKindSpiritLevel(attacker), 0) + std::max(bonus, 0), 1, 5);
            buff(effectKindAct("ACT_ADD_STATUS_SPIRIT"), s, 0, 0, attacker, attacker);
            break;
        }
    }
}
