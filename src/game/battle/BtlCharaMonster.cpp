#include "game/battle/BtlCharaMonster.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Random.h"
#include "game/app/mode/GameModeBattle.h"
#include "game/battle/BtlCharaFieldPointMove.h"
#include "game/battle/BtlTreasure.h"
#include "game/chara/Chara.h"
#include "game/battle/AttDataManager.h"
#include "game/battle/BtlCharaMgr.h"
#include "game/battle/BtlCharaServices.h"
#include "game/battle/BtlFieldPointMgr.h"
#include "game/battle/BtlThink.h"
#include "game/battle/SkillUtil.h"
#include "game/data/GameDiag.h"
#include "game/data/battle/MonsterDataManager.h"
#include "game/save/MonsterKnowledge.h"
#include "game/save/SystemDataOption.h"
#include "game/save/UserDataEvent.h"

namespace {

constexpr const char* kMonsterSource = "Src\\BtlCharaMonster";

// Effect kinds the monster's battle values are read from.
enum : std::int32_t {
    kActAutoDodge = 96,
    kActAutoHpTurn = 98,
    kActEquipAddCritBonus = 105,
    kActEquipAddCritical = 106,
    kActEquipAddDmgConvert = 109,
    kActEquipAddPower = 110,
    kActEquipAddPercent = 111,
    kActEquipGutsPower = 115,
    kActAutoReduceBadStatus = 125,
    kActPassiveReduceWtSkill = 153,
    kActAddAlwaysGuts = 171,
    kActAutoMpTurn = 197,
};

constexpr std::int32_t kActInstantCritical = 116;
constexpr std::int32_t kDropEvent = 17;

// Attribute number -> class of the monster data's attribute values.
std::int32_t attributeClass(std::int32_t attribute) {
    switch (attribute) {
        case 0:
            return 2;
        case 1:
            return 0;
        case 2:
            return 3;
        case 3:
            return 1;
        case 4:
            return 4;
        case 5:
            return 5;
        case 6:
            return 6;
        case 9:
        case 10:
        case 11:
        case 12:
        case 14:
            return 8;
        default:
            return attribute >= 16 && attribute <= 21 ? 7 : -1;
    }
}

std::int32_t scaledByRate(std::int32_t value, float factor) { return std::int32_t(float(value) * factor); }

}  // namespace

BtlCharaMonster::BtlCharaMonster(GameModeBattle* battle, std::int32_t monsterIndex, std::int32_t levelIndex)
    : BtlChara(battle),
      monsterIndex_(monsterIndex),
      levelIndex_(levelIndex),
      think_(std::make_unique<BtlThink>(battle, std::uint32_t(monsterIndex), 0u)) {
    think_->initialize(this);
    setCharaIndex(monsterIndex);
    setFieldPointMove(new BtlCharaFieldPointMoveMonster(battle, this));
    createChara(MonsterDataManager::getCharaIndex(std::uint32_t(monsterIndex)), 0);
    nameStrId = MonsterDataManager::isValidMonster(std::uint32_t(monsterIndex))
                    ? std::int32_t(MonsterDataManager::getNameStrID(std::uint32_t(monsterIndex)))
                    : -1;
    if (!MonsterDataManager::isValidStatus(std::uint32_t(monsterIndex), levelIndex))
        gamediag::assertion(kMonsterSource, 81, "BtlCharaMonster::BtlCharaMonster");
    changeMonster(levelIndex);
    // Enter with full HP.
    const std::int32_t hp = baseParam[btl::PARAM_HP];
    baseParam[btl::PARAM_MAX_HP] = hp;
    param[btl::PARAM_HP] = hp;
    param[btl::PARAM_MAX_HP] = hp;
    updateAlive();
    // Meeting a monster in battle makes it known.
    if (monsterIndex < 0 || monsterIndex > 139 || MonsterKnowledge::getMonsterKnowledge(monsterIndex) < 3)
        MonsterKnowledge::setMonsterKnowledge(monsterIndex, 3);
    enableEffectSlots();
}

std::int32_t BtlCharaMonster::getSameKindSuffixStrId() const {
    return suffix_ >= 0 && suffix_ <= 3 ? kSuffixTextBase + suffix_ : -1;
}

BtlCharaMonster::~BtlCharaMonster() = default;

bool BtlCharaMonster::isBoss() const {
    return MonsterDataManager::getDivision(std::uint32_t(monsterIndex_)) != 0;
}

void BtlCharaMonster::changeMonster(std::int32_t levelIndex) {
    if (!MonsterDataManager::isValidStatus(std::uint32_t(monsterIndex_), levelIndex)) return;
    turnCount = 0;
    statusA.clear();
    levelIndex_ = levelIndex;
    initParam();
    think_->setThinkData(std::uint32_t(monsterIndex_), std::uint32_t(levelIndex));
}

std::int32_t BtlCharaMonster::initParam() {
    const std::uint32_t m = std::uint32_t(monsterIndex_);
    const std::int32_t v = levelIndex_;
    std::int32_t level = MonsterDataManager::getLv(m, v);
    if (!isBoss() && battle) level += battle->getMonsterLevelBonus();
    level = std::clamp(level, 1, 200);
    baseParam[btl::PARAM_LEVEL] = level;
    baseParam[btl::PARAM_HP] = baseParam[btl::PARAM_MAX_HP] = MonsterDataManager::getHp(m, v, level);
    baseParam[btl::PARAM_MP] = baseParam[btl::PARAM_MAX_MP] = 0;
    const std::int32_t stun = MonsterDataManager::getStun(m, v, level);
    baseParam[btl::PARAM_BREAK] = baseParam[btl::PARAM_BREAK_DOWN] = baseParam[btl::PARAM_BREAK_MAX] = stun;
    baseParam[btl::PARAM_ATK] = MonsterDataManager::getAtk(m, v, level);
    baseParam[btl::PARAM_DEF] = MonsterDataManager::getDef(m, v, level);
    baseParam[btl::PARAM_SPD] = MonsterDataManager::getSpd(m, v, level);

    BtlCharaBattleValues& b = battleValues;
    b = BtlCharaBattleValues{};
    b.power = getEffectValue(kActEquipAddPower, 0);
    b.critical = 5 + getEffectValue(kActEquipAddCritical, 0);
    b.criticalBonus = 25 + getEffectValue(kActEquipAddCritBonus, 0);
    b.wtReduce = getEffectValue(kActPassiveReduceWtSkill, 0);
    b.dodge = getEffectValue(kActAutoDodge, 0);
    b.badStatusReduce = getEffectValue(kActAutoReduceBadStatus, 0);
    b.hpTurn = getEffectValue(kActAutoHpTurn, 0);
    b.mpTurn = getEffectValue(kActAutoMpTurn, 0);
    b.guts = getEffectValue(kActAddAlwaysGuts, 0) + getEffectValue(kActEquipGutsPower, 0);
    b.dmgConvert = getEffectValue(kActEquipAddDmgConvert, 0);
    b.addPercent = getEffectValue(kActEquipAddPercent, 0);

    actionsPerTurn = MonsterDataManager::getAtkNum(m, v);
    gaugeStep_ = MonsterDataManager::getBurstUp(m, v);
    gaugeMax_ = MonsterDataManager::getBurstMax(m, v);

    if (!(battle && battle->isDifficultyExcluded())) {
        const std::uint32_t d = std::uint32_t(SystemDataOption::getDifficulty());
        const bool known = d < MonsterDataManager::kDifficultyCount;
        const float hp = known ? MonsterDataManager::getDifficultyHpRate(d) : 1.0f;
        baseParam[btl::PARAM_HP] = scaledByRate(baseParam[btl::PARAM_HP], hp);
        baseParam[btl::PARAM_MAX_HP] = scaledByRate(baseParam[btl::PARAM_MAX_HP], hp);
        baseParam[btl::PARAM_ATK] = scaledByRate(baseParam[btl::PARAM_ATK],
                                                 known ? MonsterDataManager::getDifficultyAtkRate(d) : 1.0f);
        baseParam[btl::PARAM_DEF] = scaledByRate(baseParam[btl::PARAM_DEF],
                                                 known ? MonsterDataManager::getDifficultyDefRate(d) : 1.0f);
        baseParam[btl::PARAM_SPD] = scaledByRate(baseParam[btl::PARAM_SPD],
                                                 known ? MonsterDataManager::getDifficultySpdRate(d) : 1.0f);
        if (known) actionsPerTurn += MonsterDataManager::getDifficultyAddAtkNum(d);
    }
    normalizeParams(baseParam);
    param[btl::PARAM_BREAK] = baseParam[btl::PARAM_BREAK];
    param[btl::PARAM_BREAK_DOWN] = baseParam[btl::PARAM_BREAK_DOWN];
    refreshParam();
    return 0;
}

std::int32_t BtlCharaMonster::addMonsterCounter(std::int32_t amount) {
    const std::int32_t n = gauge_ + amount;
    if (n >= gaugeMax_) {
        gauge_ = gaugeMax_;
        return gaugeMax_;
    }
    gauge_ = std::max(n, 0);
    return 0;
}

bool BtlCharaMonster::onMonsterCounter() {
    if (!isMonsterGaugeFull()) return false;
    gauge_ = 0;
    return true;
}

bool BtlCharaMonster::hasEffect(std::int32_t id) const {
    return MonsterDataManager::hasSkillAct(std::uint32_t(monsterIndex_), levelIndex_, id);
}

std::int32_t BtlCharaMonster::getEffectValue(std::int32_t id, std::int32_t index) const {
    return MonsterDataManager::sumSkillActValue(std::uint32_t(monsterIndex_), id, index, levelIndex_);
}

std::int32_t BtlCharaMonster::getRace() const {
    return MonsterDataManager::getRace(std::uint32_t(monsterIndex_));
}

std::int32_t BtlCharaMonster::getRaceValue() const {
    const MonsterRaceData* race = MonsterDataManager::getRaceData(std::uint32_t(getRace()));
    return race ? race->imageNo : 0;
}

void BtlCharaMonster::selectDefaultTarget() {
    if (!battle) return;
    // The nearest party character standing on a field point.
    if (BtlChara* best = battle->findNearestSquad(this, 0)) currentTarget = best;
}

void BtlCharaMonster::setActionTgtDeadBcTiming(BtlChara* dead) {
    if (!dead) {
        gamediag::assertion(kMonsterSource, 292, "BtlCharaMonster::setActionTgtDeadBcTiming");
        return;
    }
    if (dead == currentTarget && dead->getBtlCharaType() == 0) selectDefaultTarget();
}

void BtlCharaMonster::setActionTgtDirect(BtlChara* target, bool) {
    if (!target) {
        gamediag::assertion(kMonsterSource, 307, "BtlCharaMonster::setActionTgtDirect");
        return;
    }
    if (target->getBtlCharaType() == 0 && target != currentTarget) currentTarget = target;
}

std::int32_t BtlCharaMonster::getBaseDropExp() const {
    if (monsterIndex_ < 0 || monsterIndex_ >= 140) {
        gamediag::assertion(kMonsterSource, 1121, "BtlCharaMonster::getBaseDropExp");
        return 0;
    }
    return MonsterDataManager::getExp(std::uint32_t(monsterIndex_), levelIndex_);
}

std::int32_t BtlCharaMonster::getBaseDropMoney() const {
    if (monsterIndex_ < 0 || monsterIndex_ >= 140) {
        gamediag::assertion(kMonsterSource, 1138, "BtlCharaMonster::getBaseDropMoney");
        return 0;
    }
    return MonsterDataManager::getMoney(std::uint32_t(monsterIndex_), levelIndex_);
}

std::int32_t BtlCharaMonster::getDropRandom(bool raised) const {
    const std::int32_t m = std::max(2 * getParam(btl::PARAM_LEVEL), 20);
    const std::int32_t lo = std::int32_t(0.6 * m) + (raised ? 20 : 0);
    return randRange(lo, m + (raised ? 20 : 0));
}

std::int32_t BtlCharaMonster::getMonsterCategory(std::int32_t attribute) const {
    const std::int32_t cls = attributeClass(attribute);
    if (cls < 0) return 0;
    return MonsterDataManager::getBadResist(std::uint32_t(monsterIndex_), levelIndex_, std::uint32_t(cls));
}

std::int32_t BtlCharaMonster::getMonsterTableValue() const {
    return MonsterDataManager::getBadResist(std::uint32_t(monsterIndex_), levelIndex_, 9);
}

std::int32_t BtlCharaMonster::getSkill(std::int32_t i) const {
    return MonsterDataManager::getSkillTag(std::uint32_t(monsterIndex_), levelIndex_, std::uint32_t(i));
}

std::int32_t BtlCharaMonster::getSkillCount() const {
    return MonsterDataManager::getSkillNum(std::uint32_t(monsterIndex_), levelIndex_);
}

std::int32_t BtlCharaMonster::getSkillTargetType(std::int32_t i) const {
    const std::int32_t type = SkillUtil::getTargetType(getSkill(i));
    if (type == 0 || type == 5) return 0;
    if (type >= 1 && type <= 4) return 1;
    gamediag::assertion(kMonsterSource, 844, "BtlCharaMonster::getSkillTargetType");
    return -1;
}

std::int32_t BtlCharaMonster::getHitChance(std::int32_t flag, std::int32_t skillIndex) const {
    if (flag) return 0;
    const std::int32_t skill = getSkill(skillIndex);
    std::int32_t bonus = SkillUtil::sumActValue(skill, kActInstantCritical, 0);
    if (SkillUtil::hasAct(skill, kActInstantCritical)) bonus += getParam(btl::PARAM_HIT_BONUS);
    return bonus;
}

void BtlCharaMonster::execRevive() {
    gamediag::assertion("BtlCharaMonster.h", 52, "BtlCharaMonster::execRevive");
}

bool BtlCharaMonster::tryDropItem(std::int32_t slot) {
    if (!UserDataEvent::getExecFlag(kDropEvent)) return false;
    const std::int32_t rate =
        MonsterDataManager::getDropItemRate(std::uint32_t(monsterIndex_), levelIndex_, std::uint32_t(slot));
    const std::int32_t partyBonus =
        battle && battle->getCharaMgr() ? battle->getCharaMgr()->getPartyDropBonus() : 0;
    const std::uint32_t d = std::uint32_t(SystemDataOption::getDifficulty());
    const std::int32_t difficultyBonus =
        d < MonsterDataManager::kDifficultyCount ? MonsterDataManager::getDifficultyDropRateAdd(d) : 0;
    const std::int32_t chance =
        (getParam(btl::PARAM_DROP_BONUS) + partyBonus) * rate / 100 + rate + difficultyBonus;
    return randPercent(chance);
}

std::int32_t BtlCharaMonster::thinkMonster(std::int32_t* a, std::int32_t* b) {
    std::int32_t chosen = -1;
    if (isMatchStateMask(btl::MASK_CAN_ACT)) {
        const BtlThinkResult r = think_->getThinkResult(isMonsterGaugeFull());
        chosen = r.slot;
        std::int32_t condition = r.targetCond;
        std::int32_t parameter = r.targetParam;
        // -1 and -2: the slot has no skill the monster can use.
        if (getSkill(r.slot) < 0) {
            chosen = 0;
            condition = parameter = 0;
        }
        if (a) *a = condition;
        if (b) *b = parameter;
    }
    setFlag(btl::STATE_BREAK_ENDED, false);
    return chosen;
}

std::int32_t BtlCharaMonster::thinkMonsterSupport() {
    auto setSupport = [this](bool on) {
        if (on == allySupport_) return;
        allySupport_ = on;
        if (on)
            showStatusDisplay(kAllySupportDisplay);
        else
            hideStatusDisplay(kAllySupportDisplay);
    };
    if (getParam(btl::PARAM_BREAK) > 0 && isAlive()) {
        std::int32_t count = 0;
        if (const BtlFieldPointMgr* points = battle ? battle->getFieldPointMgr() : nullptr) {
            std::vector<BtlChara*> area;
            points->getAreaSquad(this, area);
            for (const BtlChara* c : area)
                if (c != this && c->getParam(btl::PARAM_BREAK) > 0) ++count;
        }
        setSupport(count > 0);
        return count;
    }
    setSupport(false);
    return 0;
}

void BtlCharaMonster::onDead(bool immediate) {
    BtlCharaServices& svc = BtlCharaServices::get();
    if (!getFlag(btl::STATE_LEFT)) {
        svc.playSE(kDefeatSe);
        // The other monsters on the field learn of the defeat.
        std::vector<BtlChara*> others;
        svc.collectCharaList(7, btl::MASK_ALIVE, others);
        for (BtlChara* c : others)
            if (c != this) c->setFlag(btl::STATE_MONSTER_DEAD, true);
    }
    // What the defeat yields (nothing for a monster that left the fight).
    if (battle && battle->getTreasure() && !getFlag(btl::STATE_LEFT))
        battle->getTreasure()->addMonsterTreasure(this);
    if (monsterIndex_ < 0 || monsterIndex_ > 139 ||
        MonsterKnowledge::getMonsterKnowledge(monsterIndex_) < kKnowledgeDefeated)
        MonsterKnowledge::setMonsterKnowledge(monsterIndex_, kKnowledgeDefeated);
    if (battle) {
        const std::int32_t point = battle->findSquadPoint(this);
        if (point >= 0) battle->setSquad(point, nullptr);
    }
    BtlChara::onDead(immediate);
    svc.refreshMonsterHud(this);
    svc.calcParamAll(1);
}

void BtlCharaMonster::setSpecialDropCondition(std::int32_t condition, bool firstBonus, bool secondBonus,
                                              const std::vector<std::uint32_t>& attributes, bool thirdBonus) {
    specialDropCondition_ = condition;
    specialDropBonus_[0] = firstBonus;
    specialDropBonus_[1] = secondBonus;
    specialDropBonus_[2] = thirdBonus;
    specialDropAttributes_ = attributes;
}

void BtlCharaMonster::collectAttList(AttDataManager::ResistList& out) const {
    std::vector<std::int32_t> own;
    MonsterDataManager::getAttList(std::uint32_t(monsterIndex_), levelIndex_, own);
    for (const std::int32_t id : own)
        if (id >= 0) AttDataManager::addAttD(std::uint32_t(id), out);
    BtlChara::collectAttList(out);
}

std::int32_t BtlCharaMonster::getDropQuery() const {
    AttDataManager::ResistList resist;
    collectAttList(resist);
    std::int32_t rate = 0;
    for (const std::uint32_t attribute : specialDropAttributes_) {
        const std::int32_t a = std::int32_t(attribute);
        if (a == -1 || a == -2 || a == 6) continue;
        float value = 1.0f;
        for (const std::uint32_t id : resist) value *= AttDataManager::getRate(a, id);
        if (value > 1.0f) {
            rate = 20;
            break;
        }
    }
    if (specialDropBonus_[0]) rate += 30;
    const std::int32_t turns = battle ? battle->getTurnCounter() : 0;
    if (turns < 31)
        rate += 30;
    else if (turns < 61)
        rate += 20;
    if (specialDropBonus_[1]) rate += 30;
    if (specialDropBonus_[2]) rate += 20;
    return std::clamp(rate, 0, 100);
}

bool BtlCharaMonster::asyncAttach() {
    const bool ready = BtlChara::asyncAttach();
    if (!ready || startPlaced_ || !chara) return ready;
    startPlaced_ = true;
    const float home[3] = {homePos[0], homePos[1], homePos[2]};
    setPos(0, home, true);
    applyDefaultRot();
    chara->playMotion(1000, -1, 0.0f);
    chara->transformChanged = true;
    return ready;
}
