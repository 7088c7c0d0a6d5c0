#include "game/battle/BtlDamageMgr.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <mutex>

#include "engine/core/Random.h"
#include "game/battle/BtlActAttr.h"
#include "game/battle/BtlCalcFunction.h"
#include "game/battle/BtlChara.h"
#include "game/battle/BtlCharaActionMgr.h"
#include "game/battle/BtlCharaServices.h"
#include "game/battle/BtlDamage.h"
#include "game/battle/BtlDamageData.h"
#include "game/battle/BtlScoreData.h"
#include "game/battle/BtlStatusEffect.h"
#include "game/battle/BtlTacticsMgr.h"
#include "game/battle/BtlTargetMgr.h"
#include "game/battle/BtlTurnMgr.h"
#include "game/battle/BtlVoice.h"
#include "game/battle/SkillUtil.h"
#include "game/data/GameDiag.h"
#include "game/data/battle/SkillXml.h"

namespace {

constexpr const char* kDamageMgrSource = "Src\\BtlDamageMgr";
constexpr std::int32_t kMaxSkillIndex = 446;
constexpr std::int32_t kLastActKind = 480;

std::atomic<BtlDamageMgr*> installedMgr{nullptr};

void mgrReport(int line, const char* function) { gamediag::assertion(kDamageMgrSource, line, function); }

std::int32_t act(const char* name) { return btl::actKind(name); }

bool mgrHolds(const BtlChara* c, const char* name) {
    const std::int32_t k = act(name);
    return c && k >= 0 && c->hasEffect(k);
}

std::int32_t value(const BtlChara* c, const char* name, std::int32_t index = 0) {
    const std::int32_t k = act(name);
    return c && k >= 0 ? c->getEffectValue(k, index) : 0;
}

bool isKind(std::int32_t kind, const char* name) { return kind >= 0 && kind == act(name); }

// Ailments are the status kinds 0..8.
std::int32_t countAilments(const BtlChara* c) {
    std::int32_t n = 0;
    for (std::int32_t s = 0; s < btl::kAilmentCount; ++s)
        if (c->hasStatus(s)) ++n;
    return n;
}

std::int32_t drawBase(const BtlDamageEffect& e) { return randRange(e.paramMin0, e.paramMax0); }

// The skill tag of a skill request's slot.
std::int32_t requestSkill(const BtlChara* attacker, const BtlDamageData& r) {
    if (r.kind == BtlDamageData::KIND_SKILL) return attacker ? attacker->getSkill(r.id) : -1;
    if (r.kind == BtlDamageData::KIND_SKILL_BY_ID) return r.id;
    if (r.kind == BtlDamageData::KIND_SKILL_INDEX) return r.skillTableIndex;
    return -1;
}

bool isHpDamageKind(std::int32_t kind) {
    static const char* const kNames[] = {
        "ACT_DAMAGE_HP",          "ACT_DAMAGE_REDUCE",           "ACT_DAMAGE_IF_BADSTATUS",
        "ACT_DAMAGE_COST_OVER",   "ACT_DAMAGE_HP_LEFT",          "ACT_DAMAGE_SPLASH",
        "ACT_DAMEGE_TIMECARD_NUM", "ACT_DAMAGE_TARGET_LEFT",     "ACT_DAMEGE_SIZE_LEFT",
        "ACT_DAMAGE_IGNORE_DEFENSE", "ACT_ASSIST_ATTACK",        "ACT_POTENTIAL_DAMAGE",
        "ACT_DAMAGE_WT_PROPOTION", "ACT_DAMAGE_SPD",             "ACT_DAMAGE_NUMBER",
        "ACT_DAMAGE_BUFF_ENEMY",  "ACT_DAMAGE_BREAK_UP",         "ACT_DAMAGE_REDUCE_MP",
        "ACT_IGNORE_RESIST_DAMEGE", "ACT_DAMAGE_FRONT",          "ACT_DAMAGE_BACK",
        "ACT_DAMAGE_AP_PLUS",     "ACT_DAMAGE_DEFAULT_TACTICS",  "ACT_DAMAGE_TACTICS_LV3_POWUP",
        "ACT_DAMAGE_TACTICS_LV5_POWUP", "ACT_TACTICS_LV_AREA_DAMAGE", "ACT_CORE_CHARGE_DAMAGE",
        "ACT_ETC_ITEM_LV_DAMAGE", "ACT_INJECTION_DAMAGE",        "ACT_DAMAGE_INVERSE_PROPORTION",
        "ACT_TOTAL_ITEM_LEVEL_DAMAGE", "ACT_DAMAGE_EXIST_STATUS", "ACT_DAMAGE_TGT_HP_RATE_INVERSE",
        "ACT_DAMAGE_HAVE_CC_VALUE", "ACT_DAMAGE_SPIRIT_LEVEL",   "ACT_SPIRIT_LV_ADDITIONAL_DAMAGE",
    };
    static const std::vector<std::int32_t> kinds = [] {
        std::vector<std::int32_t> v;
        for (const char* n : kNames)
            if (act(n) >= 0) v.push_back(act(n));
        return v;
    }();
    return std::find(kinds.begin(), kinds.end(), kind) != kinds.end();
}

std::int32_t spiritLevel(const BtlChara* c) {
    for (std::int32_t s = 56; s >= 52; --s)
        if (c->hasStatus(s)) return s - 51;
    return 0;
}

}  // namespace

// ============================================================ links

void BtlDamageLinks::findTargets(const TargetQuery& query, std::vector<BtlChara*>& out) {
    if (query.mainTarget) out.push_back(query.mainTarget);
}

void BtlDamageLinks::addActionPoints(BtlChara* chara, std::int32_t kind, std::int32_t value) {
    BtlCharaServices::get().addActionPoints(chara, value, kind);
}

bool BtlDamageLinks::isShownOnHud(BtlChara* chara) { return chara && chara->getFlag(btl::STATE_ON_FIELD); }

// ============================================================ manager

BtlDamageMgr::BtlDamageMgr(GameModeBattle* battle)
    : battle_(battle), calculator_(std::make_unique<BtlDamageCalculator>(battle, this)) {
    // The critical roll asks the effect attribute table which acts add the
    // level bonus.
    BtlCalcSetActClassTest(&btl::hasActAttrFlag);
}

BtlDamageMgr::~BtlDamageMgr() {
    BtlDamageMgr* self = this;
    if (installedMgr.compare_exchange_strong(self, nullptr)) {
        BtlDamageData::setHitExecutor(nullptr);
    }
}

void BtlDamageMgr::install(BtlDamageMgr* mgr) {
    installedMgr.store(mgr);
    BtlDamageData::setHitExecutor(mgr ? +[](BtlDamageData& record) {
        if (BtlDamageMgr* m = installedMgr.load()) m->execDamage(record);
    }
                                      : nullptr);
}

BtlDamageMgr* BtlDamageMgr::installed() { return installedMgr.load(); }

std::int32_t BtlDamageLinks::getChainCount(BtlChara* attacker) {
    BtlCharaActionMgr* actions = attacker ? attacker->getActionMgr() : nullptr;
    return actions ? actions->getChainCount() : 0;
}

BtlDamageLinks& BtlDamageMgr::links() {
    static BtlDamageLinks neutral;
    return links_ ? *links_ : neutral;
}

std::int32_t BtlDamageMgr::getTacticsLevel() const {
    return tactics_ ? tactics_->getLevel() : BtlCharaServices::get().getTacticsLevel();
}

void BtlDamageMgr::initHud() {
    // The parts themselves are reached through the character services; a
    // battle without one reports each missing part.
    const std::int32_t parts[3] = {kHudDamage, kHudSecond, kHudRecord};
    for (std::int32_t i = 0; i < 3; ++i) {
        hudLinked_[i] = links().hasHudPart(parts[i]);
        if (!hudLinked_[i]) mgrReport(__LINE__, "BtlDamageMgr::initHud");
    }
}

void BtlDamageMgr::hudNotice(std::int32_t notice, BtlChara* chara) {
    if (chara && links().isShownOnHud(chara)) BtlCharaServices::get().showNotice(chara, notice);
}

void BtlDamageMgr::hudNumber(std::int32_t value, std::int32_t kind, BtlChara* chara) {
    if (chara && links().isShownOnHud(chara)) BtlCharaServices::get().showNumber(chara, value, kind);
}

// ------------------------------------------------------------ setData

void BtlDamageMgr::setData(BtlDamageData& r) {
    BtlCharaServices& svc = BtlCharaServices::get();
    BtlChara* attacker = svc.getBC(r.attackerId);
    BtlChara* target = svc.getBC(r.targetId);
    if (!target && r.kind != BtlDamageData::KIND_SKILL_BY_ID) mgrReport(__LINE__, "BtlDamageMgr::setData");
    targetList_.clear();
    std::int32_t hitCheck = 0;
    switch (r.kind) {
        case BtlDamageData::KIND_SKILL: {
            const std::int32_t skill = requestSkill(attacker, r);
            SkillUtil::getTargetInfo(skill, &r.targetType, &r.rangeCode, &hitCheck);
            SkillUtil::getActList(skill, r.effects);
            SkillUtil::getTacticsActList(skill, r.effects, r.tacticsLevel);
            r.hitRate = 100 + SkillUtil::calcActValue(skill, act("ACT_INSTANT_HITRATE"), 0);
            break;
        }
        case BtlDamageData::KIND_ITEM:
            links().fillItemRequest(attacker, r);
            break;
        case BtlDamageData::KIND_SKILL_BY_ID:
            SkillUtil::getTargetInfo(r.id, &r.targetType, &r.rangeCode, &hitCheck);
            SkillUtil::getActList(r.id, r.effects);
            return;
        case BtlDamageData::KIND_SKILL_INDEX:
            if (r.skillTableIndex > kMaxSkillIndex) mgrReport(__LINE__, "BtlDamageMgr::setData");
            SkillUtil::getTargetInfo(r.skillTableIndex, &r.targetType, &r.rangeCode, &hitCheck);
            SkillUtil::getActList(r.skillTableIndex, r.effects);
            SkillUtil::getTacticsActList(r.skillTableIndex, r.effects, r.tacticsLevel);
            r.hitRate = 100;
            break;
        default:
            mgrReport(__LINE__, "BtlDamageMgr::setData");
            return;
    }

    // Invocations: skills the action may invoke by chance.
    std::int32_t bonus = value(attacker, "ACT_PASSIVE_ADD_PROBABLY_INVOKE");
    for (const BtlDamageEffect& e : r.effects)
        if (isKind(e.kind, "ACT_ADD_PROBABLY_INVOKE")) bonus += drawBase(e);
    if (r.kind == BtlDamageData::KIND_SKILL && attacker && attacker->isParty() &&
        mgrHolds(attacker, "ACT_PASSIVE_PROBABLY_INVOKE")) {
        std::vector<EffectValueRange> records;
        attacker->collectEffects(records, act("ACT_PASSIVE_PROBABLY_INVOKE"));
        std::sort(records.begin(), records.end(), [](const EffectValueRange& a, const EffectValueRange& b) {
            return SkillUtil::getRandomValue(a, 0) < SkillUtil::getRandomValue(b, 0);
        });
        for (const EffectValueRange& rec : records) {
            const std::int32_t skill = SkillUtil::getRandomValue(rec, 0);
            if (skill >= 0 && skill <= kMaxSkillIndex && randPercent(SkillUtil::getRandomValue(rec, 1) + bonus))
                r.invocations.push_back(skill);
        }
    }
    for (auto it = r.effects.begin(); it != r.effects.end();) {
        if (!isKind(it->kind, "ACT_PROBABLY_INVOKE")) {
            ++it;
            continue;
        }
        const std::int32_t skill = drawBase(*it);
        const std::int32_t chance = randRange(it->paramMin1, it->paramMax1);
        if (skill >= 0 && skill <= kMaxSkillIndex && randPercent(chance + bonus)) r.invocations.push_back(skill);
        it = r.effects.erase(it);
    }
}

// ------------------------------------------------------------ execDamage

void BtlDamageMgr::execDamage(BtlDamageData& r) {
    std::lock_guard<brisal::QVSpinLock> guard(lock_);
    BtlCharaServices& svc = BtlCharaServices::get();
    BtlChara* attacker = svc.getBC(r.attackerId);
    BtlChara* mainTarget = svc.getBC(r.targetId);
    setTargetList(attacker, mainTarget, r);

    if (r.isLastHit()) {
        bool added = false;
        for (std::uint32_t skill : r.invocations) {
            std::int32_t type = -1, range = 0, check = 0;
            SkillUtil::getTargetInfo(std::int32_t(skill), &type, &range, &check);
            if (type != r.targetType) continue;
            SkillUtil::getActList(std::int32_t(skill), r.effects);
            added = true;
        }
        if (added) links().showInvocation(attacker);
    }

    // Element domination adds a random elemental hit against the other side.
    if (attacker && mainTarget && attacker->hasStatus(50) && attacker->getSide() != mainTarget->getSide()) {
        const std::int32_t v = attacker->getStatusValue(50);
        if (v >= 1) {
            BtlDamageEffect e;
            e.kind = act("ACT_DAMAGE_HP");
            e.element0 = randRange(2, 5);
            e.element1 = -1;
            e.paramMin0 = e.paramMax0 = v;
            e.forceFactor = 1.0f;
            e.sideFilter = -1;
            r.effects.push_back(e);
        }
    }

    // Late entries (flag 8) run after the others, each group in its order.
    std::stable_partition(r.effects.begin(), r.effects.end(), [](const BtlDamageEffect& e) {
        return !btl::hasActAttrFlag(e.kind, btl::ACTATTR_LATE);
    });

    processed_ = 0;
    switch (r.targetMode) {
        case BtlDamageData::TARGET_ALL:
        case BtlDamageData::TARGET_ALL_POOLED: {
            const std::vector<BtlChara*> list = targetList_;
            for (BtlChara* t : list) execAct(attacker, t, r);
            break;
        }
        case BtlDamageData::TARGET_MAIN:
            if (mainTarget) execAct(attacker, mainTarget, r);
            break;
        case BtlDamageData::TARGET_RANDOM_ONE:
            // An empty list has nobody to draw: nobody is hit.
            if (targetList_.empty()) {
                mgrReport(__LINE__, "BtlDamageMgr::execDamage");
            } else {
                BtlChara* t = targetList_[std::size_t(randMod(std::int32_t(targetList_.size())))];
                execAct(attacker, t, r);
            }
            break;
        default:
            break;
    }

    links().resetHitDisplay();
    const bool skillLike = r.kind == BtlDamageData::KIND_SKILL || r.kind == BtlDamageData::KIND_ITEM ||
                           r.kind == BtlDamageData::KIND_SKILL_INDEX;
    if (skillLike && attacker && attacker->isMonster() && r.isLastHit())
        links().showSkillName(attacker, requestSkill(attacker, r));
    if (attacker && attacker->isParty() && r.kind == BtlDamageData::KIND_SKILL) {
        if (r.coreChargeShare > 0.0f) attacker->addCoreChargeUseSkill(r.coreChargeShare, requestSkill(attacker, r));
        if (r.isLastHit() && !links().isChainBlocked(attacker))
            attacker->addCoreChargeByChain(links().getChainCount(attacker));
    }
}

// ------------------------------------------------------------ targets

bool BtlDamageMgr::hitTest(BtlChara* attacker, BtlChara* chara, const BtlDamageData& r) const {
    if (r.kind == BtlDamageData::KIND_ITEM || r.kind == BtlDamageData::KIND_SKILL_INDEX) {
        for (const BtlDamageEffect& e : r.effects)
            if (e.kind != -1) return true;
        return false;
    }
    if (!attacker) return true;
    if (attacker->getSide() == chara->getSide()) return true;
    const std::int32_t skill = requestSkill(attacker, r);
    if (const_cast<BtlDamageMgr*>(this)->links().isUnavoidable(attacker, skill)) return true;
    if (r.useKind == 3 || r.useKind == 4) return true;
    return randPercent(attacker->calcHitRate() - chara->calcEvadeRate(attacker, skill) + r.hitRate);
}

void BtlDamageMgr::setTargetList(BtlChara* attacker, BtlChara* mainTarget, BtlDamageData& r) {
    targetList_.clear();
    std::int32_t rangeClass = 0;
    std::int32_t rangeData = 0;
    switch (r.kind) {
        case BtlDamageData::KIND_SKILL:
        case BtlDamageData::KIND_ITEM:
            rangeClass = BtlTargetMgr::getTgtTypeSkill(r.rangeCode);
            break;
        case BtlDamageData::KIND_SKILL_INDEX:
            if (r.skillTableIndex == -1) mgrReport(__LINE__, "BtlDamageMgr::setTargetList");
            rangeClass = BtlTargetMgr::getTgtTypeSkill(r.rangeCode);
            break;
        default:
            mgrReport(__LINE__, "BtlDamageMgr::setTargetList");
            break;
    }
    BtlDamageLinks::TargetQuery q;
    q.attacker = attacker;
    q.mainTarget = mainTarget;
    q.area = r.targetArea();
    q.rangeCode = r.rangeCode;
    q.rangeClass = rangeClass;
    q.rangeData = rangeData;
    q.selfOnly = r.selfOnly != 0;
    links().findTargets(q, targetList_);
    std::vector<BtlChara*> fresh;
    for (BtlChara* c : targetList_)
        if (!r.isTarget(c)) fresh.push_back(c);
    r.addTarget(fresh);

    BtlChara* focus = nullptr;
    if (r.rangeCode == 6 && !targetList_.empty())
        focus = targetList_[std::size_t(randMod(std::int32_t(targetList_.size())))];

    for (BtlChara* c : targetList_) {
        c->values().hitTally = 0;
        c->setFlag(btl::STATE_HIT, false);
        const bool isNew = std::find(fresh.begin(), fresh.end(), c) != fresh.end();
        if (isNew) {
            if (attacker && (r.kind == BtlDamageData::KIND_SKILL || r.kind == BtlDamageData::KIND_ITEM ||
                             r.kind == BtlDamageData::KIND_SKILL_INDEX))
                BtlCalcHitCheck(attacker, c, r.kind == BtlDamageData::KIND_ITEM ? 1 : 0, requestSkill(attacker, r));
            std::int32_t state = BtlDamageData::HIT_LANDED;
            if (r.rangeCode == 6 && c != focus)
                state = BtlDamageData::HIT_OUT_OF_REACH;
            else if (r.kind != BtlDamageData::KIND_SKILL_BY_ID)
                state = hitTest(attacker, c, r) ? BtlDamageData::HIT_LANDED : BtlDamageData::HIT_AVOIDED;
            const bool critical = c->getFlag(btl::STATE_HIT);
            r.setTargetValue(c, state, critical);
            if (critical && state == BtlDamageData::HIT_LANDED) links().reportAchievement(0);
        } else {
            for (const BtlDamageTarget& t : r.targets)
                if (t.chara == c) c->setFlag(btl::STATE_HIT, t.critical != 0);
            if (r.rangeCode == 6)
                r.setTargetValue(c, c == focus ? BtlDamageData::HIT_LANDED : BtlDamageData::HIT_OUT_OF_REACH,
                                 c->getFlag(btl::STATE_HIT));
        }
    }
    total_ = 0;
    for (BtlChara* c : targetList_)
        if (r.getTargetValue(c) != BtlDamageData::HIT_UNDECIDED) ++total_;
}

// ------------------------------------------------------------ execAct

void BtlDamageMgr::execAct(BtlChara* attacker, BtlChara* target, BtlDamageData& r) {
    if (!attacker && r.kind != BtlDamageData::KIND_SKILL_BY_ID) {
        mgrReport(__LINE__, "BtlDamageMgr::execAct");
        return;
    }
    if (!target || (target->getSide() != 0 && target->getSide() != 1)) {
        mgrReport(__LINE__, "BtlDamageMgr::execAct");
        return;
    }
    if (r.kind != BtlDamageData::KIND_SKILL_BY_ID) {
        bool revives = false;
        for (const BtlDamageEffect& e : r.effects)
            if (isKind(e.kind, "ACT_CURE_REVIVE") || isKind(e.kind, "ACT_HEAL_ALL") ||
                ((isKind(e.kind, "ACT_TACTICS_LV_REVIVE") || isKind(e.kind, "ACT_TACTICS_LV_AREA_REVIVE")) &&
                 isEnableTacticsLvRangeAct(getTacticsLevel(), e.paramMin1, e.paramMax1)))
                revives = true;
        if (!revives && !target->isAlive()) return;
    }
    if (r.getTargetValue(target) == BtlDamageData::HIT_AVOIDED) {
        hudNotice(kNoticeAvoided, target);
        if (attacker) attacker->values().missed = 1;
        target->values().avoided = 1;
        if (r.isLastHit()) {
            const std::int32_t up = value(target, "ACT_PASSIVE_AVOID_CRITICAL_UP");
            if (up > 0) {
                BtlDamageBuff buff(this, target, target, act("ACT_CHANGE_CRITICAL"), up, 0, 0);
                buff.exec();
            }
        }
        return;
    }
    ++processed_;
    calculator_->prepareHit(attacker, target, &r, r.hitShare());
    addDamage(attacker, target, r);
}

// ------------------------------------------------------------ addDamage

void BtlDamageMgr::addDamage(BtlChara* attacker, BtlChara* target, BtlDamageData& r) {
    if (!target) return;
    const bool lastHit = r.isLastHit();
    std::int32_t sound = -1;
    if (r.kind == BtlDamageData::KIND_SKILL) sound = SkillUtil::getSe(requestSkill(attacker, r));
    if (sound != -1) links().playSound(sound);

    const bool wasBroken = target->getRawParam(btl::PARAM_BREAK) < 1;
    const bool secondWasFull = target->getRawParam(btl::PARAM_BREAK_DOWN) >= 1;
    tacticsConsumed_ = 0;
    float maxMultiplier = 0.0f;
    float product = 1.0f;
    bool dealt = false;

    for (BtlDamageEffect& e : r.effects) {
        if (e.kind == -1) continue;
        const float m = calculator_->popMultiplier();
        const btl::ActAttr& a = btl::getActAttr(e.kind);
        if (a.flags[btl::ACTATTR_LAST_HIT] && !lastHit) continue;
        if (a.flags[btl::ACTATTR_LAST_TARGET] && processed_ != total_) continue;
        if (e.sideFilter != -1 && e.sideFilter != target->getSide()) continue;

        std::int32_t lo = e.finalMin0;
        std::int32_t hi = e.finalMax0;
        const std::int32_t bonus =
            static_cast<std::int32_t>(static_cast<std::int64_t>(e.bonusPercent) * e.finalMin0 / 100);
        if (a.flags[btl::ACTATTR_DAMAGE]) {
            lo = lo + static_cast<std::int32_t>(static_cast<std::int64_t>(hi - lo) * e.lowRaise / 100);
            e.finalMin0 = lo;
            lo += bonus;
            hi += bonus;
        }
        const std::int32_t v0 = randRange(lo, hi);
        const std::int32_t v1 = randRange(e.finalMin1, e.finalMax1);
        maxMultiplier = std::max(maxMultiplier, m);
        product *= m;
        if (r.getTargetValue(target) == BtlDamageData::HIT_OUT_OF_REACH && !a.flags[btl::ACTATTR_LAST_HIT] &&
            !a.flags[btl::ACTATTR_LAST_TARGET])
            continue;
        if (e.kind > kLastActKind) continue;
        if (isHpDamageKind(e.kind)) {
            hpDamage(attacker, target, r, e, v0, v1, m, sound, dealt);
        } else {
            applyEffectKind(attacker, target, r, e, v0, v1, m, dealt);
            links().applyEffect(attacker, target, r, e, v0, v1, m, dealt);
        }
    }

    // Damage total of the action on this target.
    const std::int32_t tally = target->values().hitTally;
    r.addTargetValue(target, tally);
    const std::int32_t total = r.getTargetSecond(target);
    updateTgtAlive(attacker, target, r, total);
    if (total > 0) updateScoreDamage(attacker, target, r, total);

    if (r.kind != BtlDamageData::KIND_SKILL_BY_ID && lastHit) {
        if (target->isAlive()) {
            if (r.knockback > 0) {
                const float delay = static_cast<float>(r.knockback) *
                                    static_cast<float>(100 - value(target, "ACT_RESIST_KNOCKBACK")) / 100.0f;
                if (delay > 0.0f && turn_) turn_->addTurnWait(target, delay, true);
            }
            addBreak(attacker, target, &r, maxMultiplier);
            breakFollowUps(attacker, target, r, wasBroken, secondWasFull);
            if (target->hasStatus(0) && !target->values().sleptThisHit) {
                if (dealt) target->updateStatusA(0, 1);
            } else if (target->values().sleptThisHit && turn_) {
                turn_->delayTurn(target);
            }
        }
        if (total > 0) {
            if (product > 1.0f && target->isMonster()) links().reportAchievement(2);
            const std::int32_t trait = attacker ? links().getEquipTrait(attacker, 18) : 0;
            if (trait > 0 && attacker->getParam(btl::PARAM_HP) > 0) {
                BtlDamageRecoveryHp heal(this, attacker, attacker,
                                         static_cast<std::int32_t>(static_cast<std::int64_t>(trait) * total / 100));
                heal.exec();
            }
            target->values().lastAttackerId = attacker ? attacker->getBtlId() : -1;
        }
        actionPoints(attacker, r);
        if (target->isAlive() && target->getFlag(btl::STATE_HIT)) {
            const std::int32_t ap = value(target, "ACT_PASSIVE_CRIT_DAMAGE_REDUCE_AP_PLUS", 1);
            if (ap > 0) links().addActionPoints(target, 0, ap);
        }
        if (processed_ == total_) {
            if (attacker)
                for (std::int32_t& p : attacker->values().actionPower) p = 100;
            checkLastMarkerTgtExec(attacker, target, &r);
            if (tacticsConsumed_ && tactics_) tactics_->addTacticsLevel(-(tactics_->getLevel() - 1), false);
        }
    }
    if (dealt) links().cancelEscape(target);
    if (!links().isFieldEffectActive() || r.kind == BtlDamageData::KIND_SKILL_BY_ID) links().resetDisplayFactor();
    target->values().hitTally = 0;
    target->setFlag(btl::STATE_HIT, false);
}

void BtlDamageMgr::hpDamage(BtlChara* attacker, BtlChara* target, BtlDamageData& r, BtlDamageEffect& e,
                            std::int32_t v0, std::int32_t v1, float m, std::int32_t sound, bool& dealt) {
    if (e.forceFactor == 0.0f) {
        hudNotice(kNoticeZeroForce, target);
        return;
    }
    const bool itemRequest = r.kind == BtlDamageData::KIND_ITEM;
    std::int32_t atk = attacker ? attacker->getParam(btl::PARAM_ATK) : 0;
    const std::int32_t def = isKind(e.kind, "ACT_DAMAGE_IGNORE_DEFENSE") ? 0 : target->getParam(btl::PARAM_DEF);
    if (r.kind != BtlDamageData::KIND_SKILL && r.kind != BtlDamageData::KIND_SKILL_INDEX) atk = def;

    std::int64_t p = v0;
    const std::int64_t B = v1;
    const std::int32_t targets = std::int32_t(targetList_.size());
    const std::int32_t level = getTacticsLevel();
    auto noEffect = [&]() { hudNotice(kNoticeNoEffect, attacker); };
    const std::int32_t k = e.kind;
    if (isKind(k, "ACT_DAMAGE_IF_BADSTATUS")) {
        p *= countAilments(target) + 1;
    } else if (isKind(k, "ACT_DAMAGE_COST_OVER") && attacker) {
        const std::int64_t x = std::min<std::int64_t>(
            static_cast<std::int64_t>(attacker->getParam(btl::PARAM_MAX_MP) * B / 100.0 * e.forceFactor),
            attacker->getParam(btl::PARAM_MP));
        p += static_cast<std::int64_t>(std::pow(static_cast<double>(std::max<std::int64_t>(x, 0)), 0.8));
    } else if (isKind(k, "ACT_DAMAGE_HP_LEFT")) {
        const std::int32_t hp = target->getParam(btl::PARAM_HP);
        if (hp >= 1) p += std::min<std::int64_t>(p, B * target->getParam(btl::PARAM_MAX_HP) / hp);
    } else if (isKind(k, "ACT_DAMAGE_SPLASH")) {
        if (targets > 0) p /= targets;
    } else if (isKind(k, "ACT_DAMEGE_TIMECARD_NUM")) {
        if (turn_ && attacker) p += B * turn_->countTimeCards(attacker->getSide());
    } else if (isKind(k, "ACT_DAMAGE_TARGET_LEFT")) {
        p = p * ((targets - 1) * B + 100) / 100;
    } else if (isKind(k, "ACT_DAMEGE_SIZE_LEFT")) {
        p += B * (target->isMonster() ? links().getSizeClass(target) + 1 : 1);
    } else if (isKind(k, "ACT_DAMAGE_WT_PROPOTION")) {
        p += static_cast<std::int64_t>(r.waitTime * static_cast<float>(B) / 20000.0f);
    } else if (isKind(k, "ACT_DAMAGE_SPD") && attacker) {
        p += attacker->getParam(btl::PARAM_SPD) * B / 100;
    } else if (isKind(k, "ACT_DAMAGE_NUMBER")) {
        p = p == 1 ? (targets - 1) * B / 100 : std::max<std::int64_t>(0, (4 - targets) * B) / 100;
    } else if (isKind(k, "ACT_DAMAGE_BUFF_ENEMY")) {
        for (std::int32_t s = 34; s <= 48; ++s)
            if (target->hasStatus(s)) {
                p += B;
                break;
            }
    } else if (isKind(k, "ACT_DAMAGE_BREAK_UP")) {
        if (target->getRawParam(btl::PARAM_BREAK) < 1) p += p * B / 100;
    } else if (isKind(k, "ACT_DAMAGE_DEFAULT_TACTICS")) {
        p += static_cast<std::int64_t>((level - 1) * B / 100.0 * static_cast<double>(p));
    } else if (isKind(k, "ACT_DAMAGE_TACTICS_LV3_POWUP") || isKind(k, "ACT_DAMAGE_TACTICS_LV5_POWUP")) {
        const std::int32_t need = isKind(k, "ACT_DAMAGE_TACTICS_LV3_POWUP") ? 3 : 5;
        if (level >= need) p += static_cast<std::int64_t>(B / 100.0 * static_cast<double>(p));
    } else if (isKind(k, "ACT_CORE_CHARGE_DAMAGE") && attacker) {
        if (!attacker->isParty()) mgrReport(__LINE__, "BtlDamageMgr::addDamage");
        std::int32_t whole = 0;
        float fraction = 0.0f;
        attacker->getNowCoreChargeDetail(&whole, &fraction);
        float charge = static_cast<float>(whole) + fraction;
        if (charge < 0.0f) {
            mgrReport(__LINE__, "BtlDamageMgr::addDamage");
            charge = static_cast<float>(attacker->getNowCoreCharge());
        }
        const float cap = static_cast<float>(attacker->getMaxCoreCharge());
        if (cap >= 1.0f) p = static_cast<std::int64_t>(charge / cap * static_cast<float>(p));
    } else if (isKind(k, "ACT_DAMAGE_FRONT") || isKind(k, "ACT_DAMAGE_BACK")) {
        const bool front = attacker && attacker->isFrontLine();
        if ((isKind(k, "ACT_DAMAGE_FRONT") == front) && B > 0) p += p * B / 100;
    } else if (isKind(k, "ACT_DAMAGE_AP_PLUS")) {
        const std::int32_t points = BtlCharaServices::get().getActionPoints();
        if (points > 0 && B > 0) p += p * points * B / 100;
    } else if (isKind(k, "ACT_TACTICS_LV_AREA_DAMAGE")) {
        if (level < e.finalMin1 || level > e.finalMax1) {
            noEffect();
            return;
        }
    } else if (isKind(k, "ACT_DAMAGE_INVERSE_PROPORTION") && attacker) {
        const double ratio = static_cast<double>(attacker->getParam(btl::PARAM_HP)) /
                             std::max(1, attacker->getParam(btl::PARAM_MAX_HP));
        p = std::max<std::int64_t>(0, static_cast<std::int64_t>((static_cast<double>(B) - ratio) * p));
    } else if (isKind(k, "ACT_DAMAGE_EXIST_STATUS")) {
        if (B >= 69) mgrReport(__LINE__, "BtlDamageMgr::addDamage");
        if (B >= 69 || !target->hasStatus(std::int32_t(B))) {
            noEffect();
            return;
        }
    } else if (isKind(k, "ACT_DAMAGE_TGT_HP_RATE_INVERSE")) {
        const double rate = std::clamp(1.0 - static_cast<double>(target->getParam(btl::PARAM_HP)) /
                                                 std::max(1, target->getParam(btl::PARAM_MAX_HP)),
                                       0.0, 1.0);
        p += static_cast<std::int64_t>(rate * static_cast<double>(B) * static_cast<double>(p));
    } else if (isKind(k, "ACT_DAMAGE_SPIRIT_LEVEL") && attacker) {
        const std::int32_t s = spiritLevel(attacker);
        if (s > 0) {
            p += p * s * B / 100;
            attacker->setFlag(btl::STATE_PARTY_TURN, true);
        }
    } else if (isKind(k, "ACT_SPIRIT_LV_ADDITIONAL_DAMAGE") && attacker) {
        if (spiritLevel(attacker) < B) {
            noEffect();
            return;
        }
    } else if (isKind(k, "ACT_DAMAGE_HAVE_CC_VALUE") && attacker) {
        p += p * attacker->getNowCoreCharge() * B / 100;
    } else if (isKind(k, "ACT_INJECTION_DAMAGE")) {
        mgrReport(__LINE__, "BtlDamageMgr::addDamage");
    }
    const std::int32_t power = static_cast<std::int32_t>(std::clamp<std::int64_t>(p, INT32_MIN, INT32_MAX));

    std::int32_t d = 0;
    std::int32_t itemMin = 0, itemMax = 0;
    if (itemRequest && links().getItemDamageRange(attacker, &itemMin, &itemMax))
        d = BtlCalcItemDamage(itemMin, itemMax, power);
    else
        d = BtlCalcDamage(atk, def, power);
    d = static_cast<std::int32_t>(static_cast<float>(d) * e.forceFactor);
    if (e.flatAdd != 0) d = std::max(0, d + e.flatAdd);

    // Pooling: a pooled hit stores its damage on the attacker; later hits
    // deal shares of the pool.
    if (attacker) {
        BtlCharaBattleValues& v = attacker->values();
        if (r.targetMode == BtlDamageData::TARGET_ALL_POOLED) {
            v.poolTotal += d;
            v.poolRemain += d;
            dealt = true;
            return;
        }
        if (v.poolTotal > 0) {
            const std::int32_t share = static_cast<std::int32_t>(static_cast<float>(v.poolTotal) * r.hitShare()) + 1;
            if (v.poolRemain >= share) {
                d = share;
                v.poolRemain -= share;
            } else {
                d = v.poolRemain;
                v.poolRemain = 0;
            }
        }
    }

    std::int32_t settled = 0;
    if (d < 0) {
        BtlDamageRecoveryHp heal(this, attacker, target, -d);
        heal.exec();
    } else {
        const std::int32_t before = target->getRawParam(btl::PARAM_HP);
        BtlDamageHp hit(this, attacker, target, d, sound, r.isLastHit(), e.element0, e.element1);
        settled = hit.damage;
        hit.exec();
        target->values().hitTally += std::max(0, before - target->getRawParam(btl::PARAM_HP));
        if (attacker) links().afterHit(attacker, target);
        const std::int32_t trait = attacker && attacker->isParty() && r.kind == BtlDamageData::KIND_SKILL
                                       ? links().getEquipTrait(attacker, 34)
                                       : 0;
        if (trait > 0) {
            const std::int64_t vd = static_cast<std::int64_t>(trait) * settled;
            const std::int32_t extra = vd < 200 ? 1 : static_cast<std::int32_t>(vd / 100);
            const std::int32_t hpBefore = target->getRawParam(btl::PARAM_HP);
            BtlDamageHp bonusHit(this, attacker, target, extra, -1, false, e.element0, e.element1);
            bonusHit.exec();
            target->values().hitTally += std::max(0, hpBefore - target->getRawParam(btl::PARAM_HP));
        }
    }
    if (m > 1.0f) target->values().weakHit = 1;
    if (!attacker || attacker->getParam(btl::PARAM_HP) < 1) {
        dealt = true;
        return;
    }
    if (isKind(k, "ACT_DAMAGE_REDUCE")) {
        BtlDamageRecoveryHp drain(this, attacker, attacker,
                                  std::max<std::int32_t>(1, static_cast<std::int32_t>(settled * B / 100)));
        drain.exec();
    }
    const std::int32_t convert = attacker->getParam(btl::PARAM_CORE_CONVERT);
    if (r.kind != BtlDamageData::KIND_ITEM && convert > 0) {
        BtlDamageRecoveryHp drain(this, attacker, attacker,
                                  std::max<std::int32_t>(1, static_cast<std::int32_t>(
                                                                static_cast<std::int64_t>(settled) * convert / 100)));
        drain.exec();
    }
    if (isKind(k, "ACT_DAMAGE_REDUCE_MP")) {
        BtlDamageRecoveryMp drain(this, attacker, attacker,
                                  std::max<std::int32_t>(1, static_cast<std::int32_t>(settled * B / 100)));
        drain.exec();
    }
    dealt = true;
}

// ------------------------------------------------------------ break

void BtlDamageMgr::addBreak(BtlChara* attacker, BtlChara* target, BtlDamageData* r, float rate) {
    if (!attacker || !target || !r) {
        mgrReport(__LINE__, "BtlDamageMgr::addBreak");
        return;
    }
    std::int32_t b = r->breakValue;
    if (r->kind == BtlDamageData::KIND_SKILL && r->id != 0 && attacker->getSide() != target->getSide()) {
        b += value(attacker, "ACT_PASSIVE_ADD_STUN");
        if (countAilments(target) > 0) b += value(attacker, "ACT_PASSIVE_BAD_STATUS_TGT_BREAK_UP");
    }
    float factor;
    if (std::fabs(rate) <= 1.1920929e-5f)
        factor = 0.0f;
    else if (rate < 1.0f)
        factor = 0.5f;
    else if (rate == 1.0f)
        factor = 1.0f;
    else
        factor = 2.0f;
    if (r->isTargetCounted(target)) factor = 0.0f;
    std::int32_t amount = static_cast<std::int32_t>(std::floor(static_cast<float>(b) * factor + 0.5f));
    if (amount < 0) {
        mgrReport(__LINE__, "BtlDamageMgr::addBreak");
        amount = 0;
    }
    target->damageBreak(amount);
}

void BtlDamageMgr::addBreakDirect(BtlChara* attacker, BtlChara* target, std::int32_t v, BtlDamageData* r) {
    if (!attacker || !target || !r || v < 0) return;
    if (r->kind == BtlDamageData::KIND_SKILL && r->id != 0 && attacker->getSide() != target->getSide())
        v += value(attacker, "ACT_PASSIVE_ADD_STUN");
    target->damageBreak(v);
}

void BtlDamageMgr::breakFollowUps(BtlChara* attacker, BtlChara* target, BtlDamageData& r, bool wasBroken,
                                  bool secondWasFull) {
    // Forced break.
    std::int32_t forced = 0;
    for (const BtlDamageEffect& e : r.effects)
        if (isKind(e.kind, "ACT_FORCE_BREAK")) forced = std::max(forced, drawBase(e));
    if (forced >= 1) {
        if (target->getRawParam(btl::PARAM_BREAK) >= 1) {
            if (target->getRawParam(btl::PARAM_BREAK) <= forced) target->setBreak(true);
        } else if (target->getRawParam(btl::PARAM_BREAK_DOWN) >= 1 &&
                   target->getRawParam(btl::PARAM_BREAK_DOWN) <= forced) {
            target->enterBreakDown();
        }
    }
    bool brokenNow = target->getRawParam(btl::PARAM_BREAK) < 1;
    // Break resistance.
    if (!wasBroken && brokenNow) {
        bool resisted = false;
        std::vector<EffectValueRange> records;
        if (mgrHolds(target, "ACT_PASSIVE_PERCENT_ANTI_BREAK")) {
            target->collectEffects(records, act("ACT_PASSIVE_PERCENT_ANTI_BREAK"));
            for (const EffectValueRange& rec : records)
                if (!resisted && randPercent(SkillUtil::getRandomValue(rec, 0))) resisted = true;
        }
        if (!resisted && mgrHolds(target, "ACT_PASSIVE_TACTICS_ANTI_BREAK_PERCENT")) {
            records.clear();
            target->collectEffects(records, act("ACT_PASSIVE_TACTICS_ANTI_BREAK_PERCENT"));
            for (const EffectValueRange& rec : records)
                if (!resisted && randPercent(SkillUtil::getRandomValue(rec, 0) * getTacticsLevel())) resisted = true;
        }
        if (resisted) {
            links().cancelCommand(target);
            target->setBreak(false);
            hudNotice(kNoticeBreakResisted, target);
            brokenNow = target->getRawParam(btl::PARAM_BREAK) < 1;
        }
    }
    if (!wasBroken && brokenNow) {
        target->values().brokenThisHit = 1;
        target->updateBreakState();
        if (target->isMonster()) {
            links().addActionPoints(attacker, 2, 0);
            links().reportAchievement(1);
        } else if (turn_) {
            turn_->delayBreak(target);
        }
    }
    if (secondWasFull && target->getRawParam(btl::PARAM_BREAK_DOWN) < 1) {
        if (target->isParty()) {
            BtlVoice::playBreak(target);
            if (tactics_) tactics_->addTacticsLevel(-1, false);
            links().breakPenalty(target);
            if (turn_) turn_->delayBreak(target);
        } else {
            links().addActionPoints(attacker, 3, 0);
        }
    }
}

// ------------------------------------------------------------ follow-ups

void BtlDamageMgr::updateTgtAlive(BtlChara* attacker, BtlChara* target, BtlDamageData& r, std::int32_t total) {
    if (attacker && links().isChainContinue(attacker) && !r.isLastHit()) return;
    if (target->isParty() && target->tryEndure()) {
        const float share = static_cast<float>(total) / static_cast<float>(std::max(1, target->getParam(5)));
        BtlCharaServices::get().playDamageVoice(target, share);
    }
    const bool wasAlive = target->isAlive();
    const bool alive = target->updateAlive();
    if (alive && !wasAlive) {
        if (target->isMonster()) mgrReport(__LINE__, "BtlDamageMgr::updateTgtAlive");
        target->execRevive();
        return;
    }
    if (!alive && wasAlive) {
        if (attacker && attacker->getSide() != target->getSide()) {
            if (mgrHolds(attacker, "ACT_REACTIVE_KILLHEAL")) {
                BtlDamageRecoveryHp heal(this, attacker, attacker,
                                         static_cast<std::int32_t>(static_cast<std::int64_t>(
                                                                       value(attacker, "ACT_REACTIVE_KILLHEAL")) *
                                                                   attacker->getParam(btl::PARAM_MAX_HP) / 100));
                heal.exec();
            }
            if (mgrHolds(attacker, "ACT_REACTIVE_KILLPLUS")) {
                const std::int32_t v = value(attacker, "ACT_REACTIVE_KILLPLUS");
                for (const char* n : {"ACT_PLUS_ATK", "ACT_PLUS_DEF", "ACT_PLUS_SPD"}) {
                    BtlDamageBuff buff(this, attacker, attacker, act(n), v, 0, 0);
                    buff.exec();
                }
            }
            if (attacker->isParty()) links().setLastKiller(attacker);
        }
        target->values().diedThisHit = 1;
        target->onDead(false);
        if (target->isParty()) {
            if (tactics_) tactics_->addTacticsLevel(-1, false);
            links().addActionPoints(target, -1, 0);
        } else {
            links().addActionPoints(attacker, 1, 0);
        }
    }
}

void BtlDamageMgr::updateScoreDamage(BtlChara* attacker, BtlChara* target, BtlDamageData& r, std::int32_t total) {
    if (!attacker || !attacker->isParty() || !target->isMonster() || !score_) return;
    std::int32_t skillTag = -1;
    std::int32_t itemTag = -1;
    if (r.kind == BtlDamageData::KIND_SKILL) {
        skillTag = requestSkill(attacker, r);
        if (skillTag < 0) mgrReport(__LINE__, "BtlDamageMgr::updateScoreDamage");
    } else if (r.kind == BtlDamageData::KIND_ITEM) {
        itemTag = r.itemId;
        if (itemTag < 0) mgrReport(__LINE__, "BtlDamageMgr::updateScoreDamage");
    }
    score_->updateOneActionDamage(total, attacker->getCharaIndex(), skillTag, itemTag);
}

void BtlDamageMgr::actionPoints(BtlChara* attacker, BtlDamageData& r) {
    if (!attacker || !attacker->isParty() || processed_ != total_) return;
    if (r.kind == BtlDamageData::KIND_SKILL) {
        const std::int32_t skill = requestSkill(attacker, r);
        if (r.id == 0) links().addActionPoints(attacker, 0, 0);
        if (links().isApSkill(attacker, skill)) {
            links().addActionPoints(attacker, 7, 0);
            if (attacker->isShiftSkill(r.id) && tactics_) tactics_->addTacticsPoint(5);
        }
    } else if (r.kind == BtlDamageData::KIND_ITEM) {
        const std::int32_t v = value(attacker, "ACT_PASSIVE_ITEM_AP_ADD");
        if (v != 0) links().addActionPoints(attacker, 0, v);
    }
}

void BtlDamageMgr::checkLastMarkerTgtExec(BtlChara* attacker, BtlChara* target, BtlDamageData* r) {
    if (!attacker || !target || !r) {
        mgrReport(__LINE__, "BtlDamageMgr::checkLastMarkerTgtExec");
        return;
    }
    if (target->getFlag(btl::STATE_HIT) && r->useKind == 2 && r->id != 0) {
        const std::int32_t v = value(attacker, "ACT_PASSIVE_CRIT_TIMING_HEAL_HP");
        if (v > 0) {
            BtlDamageRecoveryHp heal(this, attacker, attacker,
                                     static_cast<std::int32_t>(static_cast<std::int64_t>(v) *
                                                               attacker->getParam(btl::PARAM_MAX_HP) / 100));
            heal.exec();
        }
    }
    if (mgrHolds(attacker, "ACT_PASSIVE_TACTICS_PARAM_DRAIN")) {
        std::vector<EffectValueRange> records;
        attacker->collectEffects(records, act("ACT_PASSIVE_TACTICS_PARAM_DRAIN"));
        for (const BtlChara::GivenStatus& g : attacker->getGivenStatuses()) {
            const char* buff = nullptr;
            switch (g.kind) {
                case 9: buff = "ACT_PLUS_ATK"; break;
                case 10: buff = "ACT_PLUS_DEF"; break;
                case 11: buff = "ACT_PLUS_SPD"; break;
                case 37: buff = "ACT_PLUS_ALL"; break;
                default: break;
            }
            if (!buff) continue;
            std::int32_t best = 0;
            bool any = false;
            for (const EffectValueRange& rec : records)
                if (randPercent(SkillUtil::getRandomValue(rec, 1) * getTacticsLevel())) {
                    best = any ? std::max(best, SkillUtil::getRandomValue(rec, 0)) : SkillUtil::getRandomValue(rec, 0);
                    any = true;
                }
            if (any) {
                BtlDamageBuff b(this, attacker, attacker, act(buff), best, 5, 0);
                b.exec();
            }
        }
    }
    if (!links().isEndSkip(attacker)) links().endSpiritUse(attacker);
}

std::int32_t BtlDamageMgr::getBadStatusKind(std::int32_t effectId) {
    static constexpr std::int32_t kEffects[9] = {31, 32, 34, 268, 359, 360, 446, 450, 451};
    for (std::int32_t kind = 0; kind < 9; ++kind)
        if (kEffects[kind] == effectId) return kind;
    return -1;
}
