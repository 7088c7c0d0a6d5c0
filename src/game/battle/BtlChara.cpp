#include "game/battle/BtlChara.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "engine/core/Random.h"
#include "game/battle/BtlActAttr.h"
#include "game/battle/BtlCharaAction.h"
#include "game/battle/BtlCharaActionMgr.h"
#include "game/battle/BtlCharaFacialMgr.h"
#include "game/battle/BtlCharaFieldPointMove.h"
#include "game/battle/BtlCharaPositionCoordinator.h"
#include "game/battle/BtlCharaReaction.h"
#include "game/battle/BtlCharaServices.h"
#include "game/battle/BtlCharaShared.h"
#include "game/battle/BtlDamage.h"
#include "game/battle/BtlDamageData.h"
#include "game/battle/EventExecBtlChara.h"
#include "game/battle/SkillUtil.h"
#include "game/app/mode/GameModeBattle.h"
#include "game/chara/Chara.h"
#include "game/chara/CharaCreator.h"
#include "game/chara/CharaModelLoader.h"
#include "game/chara/EventExecChara.h"
#include "game/item/ItemUnit.h"
#include "game/data/GameDiag.h"
#include "game/data/battle/SkillXml.h"

using btlshared::clampI;
using btlshared::services;

namespace {

std::int32_t percentOf(std::int32_t base, std::int32_t percent) {
    return static_cast<std::int32_t>(static_cast<std::int64_t>(base) * percent / 100);
}

}  // namespace

bool btl::isPinch(std::int32_t hp, std::int32_t maxHp) {
    if (maxHp < 1) maxHp = 1;
    return static_cast<std::int64_t>(hp) * 100 / maxHp < 26;
}

// ============================================================ lifecycle

BtlChara::BtlChara(GameModeBattle* battle) : battle(battle), statusA(this), statusB(this) {
    resetStateFlags();
    resetTurnRecord();
    std::fill(std::begin(residentEffects), std::end(residentEffects), 0xFFFFFFFFu);
    for (auto& row : skillNodeEffectIds) std::fill(std::begin(row), std::end(row), -1);
    std::fill(std::begin(eventEffectIds), std::end(eventEffectIds), 0xFFFFFFFFu);
    damageData = std::make_unique<BtlDamageData>();
    damageData->init(this);
    createEventExec();
    actionMgr = new BtlCharaActionMgr(battle, this);
    facial = new BtlCharaFacialMgr(battle, this);
    reactions = std::make_unique<BtlCharaReactionMgr>();
    reactions->initialize(this);
}

BtlChara::~BtlChara() {
    // Children leave with their parent; the manager deletes them.
    for (BtlChara*& child : children) {
        if (!child) continue;
        child->parent = nullptr;
        services().removeChara(child);
        child = nullptr;
    }
    detachFromOwner();
    // The game character's executors forget ours before they go.
    unhookExecutors();
    for (EventExecBtlChara*& exec : eventExec) {
        delete exec;
        exec = nullptr;
    }
    usedCounts.clear();
    damageData->release();
    delete actionMgr;
    actionMgr = nullptr;
    delete facial;
    facial = nullptr;
    delete fieldPointMove;
    fieldPointMove = nullptr;
    actionList.reset();
    destroyAccessory();
    releaseChara();
}

void BtlChara::createChara(std::int32_t modelIndex, std::int32_t variant, bool background) {
    const CharaData* record = CharaCreator::getCharaData(modelIndex);
    const bool altCostume = battle && battle->isAltCostume();
    modelScale = record ? record->scale : 0.5f;
    modelScaleExtra = 0.0f;
    // The table's variant, replaced by its alternative-costume one.
    modelVariant = record ? record->variant : variant;
    if (record && altCostume && record->altVariant != -1) modelVariant = record->altVariant;
    releaseChara();
    ownedChara = std::make_unique<Chara>();
    ownedChara->setCharaId(modelIndex);
    chara = ownedChara.get();
    if (background && battle && battle->isAsyncLoad()) {
        // Finished by asyncAttach once the loader is done with it.
        attached = 0;
        CharaModelLoader::request(*chara);
    } else {
        CharaModelLoader::loadNow(*chara);
        applyModelDefaults();
        attached = 1;
    }
    // Commands addressed to the game character go on to the battle's
    // executors.
    for (std::int32_t i = 0; i < 2; ++i) chara->getEventExecAt(i).setTarget(eventExec[i]);
    chara->setVisible(true, 0);
    chara->setCostumeFade(altCostume ? 1.0f : 0.0f);
    nameStrId = record ? record->nameStrId : -1;
}

void BtlChara::applyModelDefaults() {
    if (!chara) return;
    chara->setRotation(Vector4{defaultRotation[0], defaultRotation[1], defaultRotation[2], 0.0f});
    chara->setScale(Vector4{1.0f, 1.0f, 1.0f, 0.0f});
    chara->transformChanged = true;
}

void BtlChara::unhookExecutors() {
    for (Chara* model : {chara, ownedChara.get()}) {
        if (!model) continue;
        for (std::int32_t i = 0; i < 2; ++i)
            if (model->getEventExecAt(i).getTarget() == eventExec[i]) model->getEventExecAt(i).setTarget(nullptr);
    }
}

void BtlChara::releaseChara() {
    unhookExecutors();
    chara = nullptr;
    ownedChara.reset();
}

void BtlChara::setFieldPointMove(BtlCharaFieldPointMove* move) {
    if (move == fieldPointMove) return;
    delete fieldPointMove;
    fieldPointMove = move;
}

void BtlChara::createEventExec() {
    for (EventExecBtlChara*& exec : eventExec)
        if (!exec) exec = new EventExecBtlChara(this);
}

// ============================================================ update

bool BtlChara::update(float dt) {
    if (!attached || !state[btl::STATE_UPDATED]) return true;
    frameFlag = 0;
    motionTimer += dt;
    if (motionTimer > 60.0f) motionTimer = 0.0f;
    if (chara) {
        // The model's own step (curves and the present move); a move it made
        // is kept clear of the other fighters.
        const Vector3 before = chara->getWorldPosition();
        chara->updateCurves(dt);
        const Vector3 after = chara->getWorldPosition();
        if (after.x != before.x || after.y != before.y || after.z != before.z) {
            const Vector4 from{before.x, before.y, before.z, 0.0f};
            Vector4 to{after.x, after.y, after.z, 0.0f};
            BtlCharaPositionCoordinator::integrate(battle, this, from, to);
            chara->setWorldPosition(Vector3{to.x, to.y, to.z});
        }
    }
    if (state[btl::STATE_ACTION_MGR] && actionMgr) actionMgr->update(dt);
    BtlCharaServices& s = services();
    if (fieldPointMove)
        fieldPointMove->update(dt);
    else
        s.updateCharaFieldPointMove(this, dt);
    // Queued event commands keep the present motion.
    EventExecBtlChara* exec = getEventExec();
    if ((!exec || exec->getQueue().isEmpty()) && isIdleDue()) playIdleMotion(true);
    if (facial) facial->update(dt);
    s.updateCharaFace(this, dt);
    isDispTimerRunning(dt);
    updateBreak(dt);
    advanceStatus(dt);
    return true;
}

bool BtlChara::isIdleDue() const {
    if (!chara) return false;
    const std::int32_t motion = chara->playingMotion;
    const bool party = isParty();
    const bool monster = isMonster();
    const bool noStatus0 = !statusA.has(0) && !statusB.has(0);
    // One-off motions end in the idle once nothing else is queued.
    if ((monster && motion == 1010) || (party && (motion == 1020 || motion == 1100 || motion == 1072)))
        return chara->motionQueue.empty() || chara->motionEnded;
    // The weak stances last while their cause does.
    if (party && motion == 1011) return param[btl::PARAM_BREAK] > 0 && !isPinch() && noStatus0;
    if (monster && motion == 1021) return param[btl::PARAM_BREAK] >= 1 && noStatus0;
    return false;
}

bool BtlChara::asyncAttach() {
    if (!chara) return attached != 0;
    const bool loaded = chara->isModelLoaded();
    if (!loaded) return false;
    if (!attached) {
        applyModelDefaults();
        attached = 1;
    }
    // The resident effects are set up once the model is there to carry them.
    if (!residentSetUp) {
        residentSetUp = 1;
        setupResidentEffects();
    }
    return true;
}

void BtlChara::updateBattleTimers(float dt) {
    if (!state[btl::STATE_ON_FIELD] && waitTimer > 0.0f) waitTimer = std::max(0.0f, waitTimer - dt);
}

void BtlChara::setWaitTime(float t) {
    waitTime = std::max(t, 0.0f);
    waitTimer = waitTime;
}

bool BtlChara::isDispTimerRunning(float dt) {
    if (state[btl::STATE_ON_FIELD]) return false;
    if (dispTimer[0] > 0.0f) dispTimer[0] -= dt;
    return true;
}

void BtlChara::setDispTimer(float t) { dispTimer[0] = dispTimer[1] = std::max(t, 0.0f); }

std::int32_t BtlChara::getCharaId() const { return chara ? chara->getCharaId() : -1; }

// ============================================================ parameters

std::int32_t BtlChara::getParamLimit(std::int32_t index) const {
    const bool monster = getBtlCharaType() == 1;
    switch (index) {
        case 0:
            return monster ? 200 : 100;
        case 1:
        case 5:
            return monster ? 99999999 : 9999;
        case 2:
        case 6:
            return monster ? 99999999 : 999;
        case 3:
        case 4:
        case 12:
            return monster ? 9999 : 999;
        case 7:
        case 8:
        case 9:
            return 9999;
        case 17:
        case 19:
        case 23:
        case 28:
        case 30:
        case 31:
        case 32:
        case 33:
        case 35:
            return 100;
        default:
            break;
    }
    if (index >= 10 && index < btl::kParamCount) return 999;
    gamediag::assertion("Src\\BtlChara", 2852, "BtlChara::getParamLimit");
    return 0;
}

std::int32_t BtlChara::getParamMin(std::int32_t index) const {
    if (index == 0 || index == 5 || index == 6) return 1;
    if (index == 17) return -getParamLimit(17);
    return 0;
}

std::int32_t BtlChara::getParam(std::int32_t index) const {
    if (index < 0 || index >= btl::kParamCount) {
        getParamLimit(index);
        return 0;
    }
    std::int64_t v = static_cast<std::int64_t>(param[index]) + getParamRevise(index, param[index]);
    v = std::min<std::int64_t>(v, getParamLimit(index));
    v = std::max<std::int64_t>(v, getParamMin(index));
    return static_cast<std::int32_t>(v);
}

std::int32_t BtlChara::getParamRevise(std::int32_t p, std::int32_t base) const {
    auto value = [this](std::int32_t effect) { return getEffectValue(effect, 0); };
    if (p == 31) {
        const std::int32_t n = getNowCoreCharge();
        return hasEffect(519) && n >= 1 ? value(519) * n : 0;
    }
    if (p != 7 && p != 8 && p != 9) return 0;

    const std::int32_t turns = turnCount;
    const std::int32_t hp = param[1];
    const std::int32_t maxHp = std::max(param[5], 1);
    const bool pinch = isPinch();
    std::int32_t sum = 0;
    std::vector<EffectValueRange> entries;
    auto sumAndMax = [&](std::int32_t effect, std::int32_t& s, std::int32_t& c) {
        entries.clear();
        collectEffects(entries, effect);
        s = 0;
        c = 0;
        for (const EffectValueRange& e : entries) {
            s += SkillUtil::getRandomValue(e, 0);
            c = std::max(c, SkillUtil::getRandomValue(e, 1));
        }
    };
    auto overEntries = [&](std::int32_t effect) {
        entries.clear();
        collectEffects(entries, effect);
        std::int32_t add = 0;
        for (const EffectValueRange& e : entries)
            add += std::max(base * SkillUtil::getRandomValue(e, 0) / 100, SkillUtil::getRandomValue(e, 1));
        return add;
    };

    if (hasEffect(129)) {
        std::int32_t s, c;
        sumAndMax(129, s, c);
        sum += std::min(base * s * turns / 100, c);
    }
    if (hasEffect(130)) sum += (value(130) / std::max(turns, 1)) * base / 100;
    if (p == 9 && hasEffect(387)) {
        std::int32_t s, c;
        sumAndMax(387, s, c);
        sum += std::min(s * turns, c) * base / 100;
    }
    if (pinch && hasEffect(382)) sum += value(382) * base / 100;
    if (hasEffect(485)) {
        std::vector<BtlChara*> side;
        services().collectCharaList(getBtlCharaType() == 0 ? 6 : 7, btl::MASK_ALIVE, side);
        for (BtlChara* other : side) {
            if (other && other != this && other->isPinch()) {
                sum += value(485) * base / 100;
                break;
            }
        }
    }
    if (p == 7 && hp <= maxHp / 2 && hasEffect(284)) sum += value(284) * base / 100;
    if (p == 7 && hasEffect(489)) {
        const std::int32_t v = value(489);
        if (v >= 1)
            sum += static_cast<std::int32_t>(std::ceil(static_cast<float>(hp) / static_cast<float>(maxHp) *
                                                       static_cast<float>(v) * static_cast<float>(base) /
                                                       100.0f));
    }
    if (p == 7 && hasStatus(36) && hasEffect(491)) {
        const std::int32_t v = value(491);
        if (v >= 1) sum += v * statusA.getRevise(36, 9) / 100;
    }
    if (const std::int32_t level = statusA.getLevelStatus(); level > 0 && hasEffect(493)) {
        const std::int32_t v = value(493);
        if (v >= 1) sum += v * level * base / 100;
    }
    if (p == 7 && pinch && hasEffect(508)) sum += overEntries(508);
    if (p == 7 && param[3] >= 1 && param[3] >= param[12] && hasEffect(511)) sum += overEntries(511);
    if (p == 7 && hasEffect(517)) {
        const std::int32_t n = getNowCoreCharge();
        if (n > 0) sum += std::max(value(517) * n * base / 100, 0);
    }
    if (hp <= maxHp / 2 && hasEffect(537)) sum += overEntries(537);
    return sum;
}

void BtlChara::normalizeParams(std::int32_t row[btl::kParamCount]) const {
    for (std::int32_t i = 5; i < btl::kParamCount; ++i)
        row[i] = clampI(row[i], getParamMin(i), getParamLimit(i));
    row[1] = clampI(row[1], 0, row[5]);
    row[2] = clampI(row[2], 0, row[6]);
    row[3] = clampI(row[3], 0, row[12]);
    row[4] = clampI(row[4], 0, row[12]);
    row[0] = std::min(row[0], getParamLimit(0));
    row[0] = std::max(row[0], 1);
}

std::int32_t BtlChara::getRawParam(std::int32_t index) const {
    if (index < 0 || index >= btl::kParamCount) return 0;
    return param[index];
}

void BtlChara::setRawParam(std::int32_t index, std::int32_t value) {
    if (index >= 0 && index < btl::kParamCount) param[index] = value;
}

std::int32_t BtlChara::getBaseParam(std::int32_t index) const {
    if (index < 0 || index >= btl::kParamCount) return 0;
    return baseParam[index];
}

void BtlChara::setBaseParam(std::int32_t index, std::int32_t value) {
    if (index >= 0 && index < btl::kParamCount) baseParam[index] = value;
}

void BtlChara::clampParam(std::int32_t index) {
    switch (index) {
        case 1:
            param[1] = clampI(param[1], 0, param[5]);
            return;
        case 2:
            param[2] = clampI(param[2], 0, param[6]);
            return;
        case 3:
        case 4:
            param[index] = clampI(param[index], 0, param[12]);
            return;
        default:
            break;
    }
    if (index < 0 || index >= btl::kParamCount) return;
    param[index] = clampI(param[index], getParamMin(index), getParamLimit(index));
}

void BtlChara::setHpParam(std::int32_t hp) {
    if (hp < 1) gamediag::assertion("Src\\BtlChara", 2934, "BtlChara::setHpParam");
    if (!state[btl::STATE_ALIVE]) return;
    param[1] = clampI(hp, 1, std::max(param[5], 1));
    state[btl::STATE_HP_ONE] = param[1] == 1 ? 1 : 0;
    refreshParam();
}

void BtlChara::addParamByEffect(std::int32_t effectId, std::int32_t index, std::int32_t percent) {
    if (index < 0 || index >= btl::kParamCount) return;
    param[index] += static_cast<std::int32_t>(static_cast<std::int64_t>(baseParam[index]) *
                                              getEffectValue(effectId, 0) * percent / 100);
}

void BtlChara::addParamFromAllies(std::int32_t effectId, std::int32_t index) {
    if (index < 0 || index >= btl::kParamCount) return;
    std::vector<BtlChara*> allies;
    services().collectCharaList(6, btl::MASK_ALIVE | btl::MASK_ON_FIELD, allies);
    std::int32_t sum = 0;
    for (BtlChara* c : allies)
        if (c) sum += c->getEffectValue(effectId, 0);
    param[index] += sum;
}

std::int32_t BtlChara::sumEffectUpToTactics(std::int32_t effectId) const {
    std::vector<EffectValueRange> entries;
    collectEffects(entries, effectId);
    const std::int32_t level = services().getTacticsLevel();
    std::int32_t sum = 0;
    for (const EffectValueRange& e : entries)
        if (SkillUtil::getRandomValue(e, 1) <= level) sum += SkillUtil::getRandomValue(e, 0);
    return sum;
}

void BtlChara::addParamByTactics(std::int32_t effectId, std::int32_t index) {
    if (index < 0 || index >= btl::kParamCount) return;
    std::vector<EffectValueRange> entries;
    collectEffects(entries, effectId);
    const std::int32_t level = services().getTacticsLevel();
    for (const EffectValueRange& e : entries)
        if (std::min(e.min1, e.max1) <= level && level <= std::max(e.min1, e.max1))
            param[index] += SkillUtil::getRandomValue(e, 0);
}

void BtlChara::refreshParam() {
    const std::int32_t type = getBtlCharaType();
    if (type != 0 && type != 1) return;
    const std::int32_t hp = param[1], mp = param[2], brk = param[3], brkDown = param[4];
    std::copy(std::begin(baseParam), std::end(baseParam), std::begin(param));
    statusA.applyRevise(param);
    statusB.applyRevise(param);
    param[1] = hp;
    param[2] = mp;
    const std::int32_t hpPercent = getStatusValue(38) + getStatusValue(14);
    param[5] += percentOf(param[5], hpPercent);
    param[3] = brk;
    param[4] = brkDown;

    // Entries keyed by the time of day and by the weather change one
    // parameter by a percent of its base: key, parameter index, percent.
    auto applyKeyed = [this](std::int32_t effect, std::int32_t key) {
        if (!hasEffect(effect)) return;
        std::vector<EffectValueRange> entries;
        collectEffectMap(entries, effect);
        for (const EffectValueRange& e : entries) {
            if (e.att != key) continue;
            const std::int32_t index = e.min0;
            if (index < 0 || index >= btl::kParamCount) continue;
            param[index] += percentOf(baseParam[index], e.min1);
        }
    };
    applyKeyed(199, services().getTimeIndex());
    applyKeyed(243, services().getWeather());

    addParamByTactics(350, 5);
    addParamByTactics(351, 7);
    addParamByTactics(352, 8);

    for (std::int32_t i = 0; i < 3; ++i) {
        if (type == 0 && hasEffect(406 + i)) {
            std::vector<BtlChara*> party;
            services().collectCharaList(6, 0, party);
            std::vector<EffectValueRange> entries;
            collectEffects(entries, 406 + i);
            std::int32_t s = 0;
            for (const EffectValueRange& e : entries) {
                const std::int32_t who = SkillUtil::getRandomValue(e, 0);
                for (BtlChara* c : party) {
                    if (c && c->getCharaIndex() == who) {
                        s += SkillUtil::getRandomValue(e, 1);
                        break;
                    }
                }
            }
            param[7 + i] += percentOf(baseParam[7 + i], s);
        }
        if (hasEffect(244 + i)) addParamFromAllies(244 + i, 7 + i);
        if (hasEffect(247)) addParamFromAllies(247, 7 + i);
    }
    // Passives shared between party members attacking the same enemy.
    if (type == 0) services().addSharedPassiveParams(this, param);

    if (hasEffect(279) && statusA.count() >= 1) {
        const std::int32_t v = getEffectValue(279, 0);
        for (std::int32_t i = 7; i <= 9; ++i) param[i] += percentOf(baseParam[i], v);
    }
    if (type == 1 && getThinkValue()) {
        for (std::int32_t i = 7; i <= 9; ++i)
            param[i] += static_cast<std::int32_t>(static_cast<std::int64_t>(baseParam[i]) *
                                                  getEffectValue(443 + (i - 7), 0) * supportCount / 100);
    }
    if (hasEffect(386) && services().hasBoss()) {
        const std::int32_t v = getEffectValue(386, 0);
        for (std::int32_t i = 7; i <= 9; ++i) param[i] += percentOf(baseParam[i], v);
    }
    if (type == 0) {
        std::int32_t n = 0;
        const std::int32_t time = services().getTimeIndex();
        if (time == 1)
            n = services().getSecretBaseEffValue(0);
        else if (time == 3 || time == 4)
            n = services().getSecretBaseEffValue(1);
        const std::int32_t weather = services().getWeather();
        if (weather == 0)
            n += services().getSecretBaseEffValue(6);
        else if (weather == 2 || weather == 3)
            n += services().getSecretBaseEffValue(7);
        if (n > 0) {
            for (std::int32_t i = 7; i <= 9; ++i) {
                const std::int64_t product = static_cast<std::int64_t>(baseParam[i]) * n;
                param[i] += product >= 200 ? static_cast<std::int32_t>(product / 100) : 1;
            }
        }
    }
    // Pools are clamped last, against the maxima they depend on.
    for (std::int32_t i = 0; i < btl::kParamCount; ++i)
        if (i != 1 && i != 2 && i != 3 && i != 4) clampParam(i);
    clampParam(1);
    clampParam(2);
    clampParam(3);
    clampParam(4);
    if (param[1] >= 2) state[btl::STATE_HP_ONE] = 0;
    updateStatusDisplays();
}

// ============================================================ state

bool BtlChara::getFlag(std::int32_t index) const {
    if (index == btl::STATE_PINCH) return isPinch();
    if (index < 0 || index >= btl::kStateCount) return false;
    return state[index] != 0;
}

void BtlChara::setFlag(std::int32_t index, bool on) {
    if (index >= 0 && index < btl::kStateCount) state[index] = on ? 1 : 0;
}

bool BtlChara::isPinch() const { return btl::isPinch(param[1], param[5]); }

bool BtlChara::updateAlive() {
    const std::int64_t hp =
        std::min<std::int64_t>(getParamLimit(1), std::int64_t(param[1]) + getParamRevise(1, param[1]));
    state[btl::STATE_ALIVE] = hp > 0 ? 1 : 0;
    return state[btl::STATE_ALIVE] != 0;
}

bool BtlChara::isMatchStateMask(std::uint32_t mask) const {
    const bool alive = state[btl::STATE_ALIVE] != 0;
    const bool left = state[btl::STATE_LEFT] != 0;
    const bool s6 = state[btl::STATE_6] != 0;
    const bool status0 = hasStatus(0);
    const bool field = state[btl::STATE_ON_FIELD] != 0;
    if ((mask & btl::MASK_ALIVE) && !alive) return false;
    if ((mask & btl::MASK_DEAD) && alive) return false;
    if ((mask & btl::MASK_LEFT) && !left) return false;
    if ((mask & btl::MASK_NOT_LEFT) && left) return false;
    if ((mask & btl::MASK_STATE6) && !s6) return false;
    if ((mask & btl::MASK_NOT_STATE6) && s6) return false;
    if ((mask & btl::MASK_STATUS0) && !status0) return false;
    if ((mask & btl::MASK_NO_STATUS0) && status0) return false;
    if ((mask & btl::MASK_BROKEN) && param[3] > 0) return false;
    if ((mask & btl::MASK_NOT_BROKEN) && param[3] < 1) return false;
    if ((mask & btl::MASK_ON_FIELD) && !field) return false;
    if ((mask & btl::MASK_OFF_FIELD) && field) return false;
    return true;
}

void BtlChara::resetStateFlags() {
    std::fill(std::begin(state), std::end(state), std::uint8_t{0});
    state[1] = state[3] = state[12] = state[19] = 1;
}

std::int32_t BtlChara::getIdleMotion() const {
    const bool downed = param[3] < 1 || hasStatus(0);
    if (getBtlCharaType() == 0) {
        if (!state[btl::STATE_ALIVE]) return 1031;
        if (state[btl::STATE_GUARD]) return 1091;
        if (downed || isPinch()) return 1011;
        return 1000;
    }
    return downed ? 1021 : 1000;
}

std::int32_t BtlChara::getTurnRecord(std::int32_t index) const {
    if (index < 0 || index >= btl::kTurnRecordCount) return 0;
    return turnRecord[index];
}

void BtlChara::setTurnRecord(std::int32_t index, std::int32_t value) {
    if (index >= 0 && index < btl::kTurnRecordCount) turnRecord[index] = value;
}

void BtlChara::resetTurnRecord() {
    std::fill(std::begin(turnRecord), std::end(turnRecord), 0);
    for (std::int32_t i : {3, 15, 16, 17, 18, 37, 42, 43, 44, 46, 47}) turnRecord[i] = -1;
    for (std::int32_t i : {39, 40, 41}) turnRecord[i] = 100;
}

bool BtlChara::hasMoreActions() const {
    return actionsLeft >= 1 && state[btl::STATE_ALIVE] && actionsLeft < actionsPerTurn;
}

std::int32_t BtlChara::endTurnActions() {
    actionsLeft = actionsPerTurn;
    return actionsLeft;
}

bool BtlChara::resetTurnFlags() {
    turnRecord[6] = 0;
    turnRecord[10] = 0;
    return true;
}

void BtlChara::execNextAction(bool flag) {
    BtlCharaAction* action = actionList ? actionList->takeFront() : nullptr;
    if (!action) return;
    execAction(action, flag);
    delete action;
}

// ============================================================ skills

bool BtlChara::canUseSkill(std::int32_t i) const {
    if (getSkill(i) == -1) return false;
    if (isSkillAutoTarget(i)) return false;
    if (!isSkillEnabled(i)) return false;
    const std::int32_t only = services().getSingleSkillRestriction();
    return only == -1 || only == i;
}

namespace {

const SkillXml::SkillData* charaSkillRecord(std::int32_t skill) {
    return skill >= 0 ? SkillXml::getInstance()->getSkillData(skill) : nullptr;
}

}  // namespace

bool BtlChara::isSkillNear(std::int32_t i) const {
    const SkillXml::SkillData* s = charaSkillRecord(getSkill(i));
    return s && s->distance == 0;
}

float BtlChara::getSkillValueF(std::int32_t i) const {
    const SkillXml::SkillData* s = charaSkillRecord(getSkill(i));
    if (!s || s->acts[0].act < 0) return 0.0f;
    return static_cast<float>(SkillUtil::getRandomValue(s->acts[0], 0));
}

bool BtlChara::isOtherSideEffect(std::int32_t side, std::int32_t entry) const {
    if (side == getBtlCharaType() || entry < 0) return false;
    return btl::hasActAttrFlag(entry, btl::ACTATTR_ELEMENT);
}

bool BtlChara::isOtherSideSkill(std::int32_t side, std::int32_t skill) const {
    if (side == getBtlCharaType()) return false;
    return SkillUtil::hasActFlag12(skill);
}

bool BtlChara::isSkillTargetOtherSide(std::int32_t i) const {
    if (getSkillTargetType(i) == getBtlCharaType()) return false;
    return SkillUtil::hasActFlag12(getSkill(i));
}

bool BtlChara::canPayCost(std::int32_t skill) const {
    return getSkillCost(skill, false) <= services().getActionPoints();
}

bool BtlChara::isActionCountAtLeast(std::int32_t id, std::int32_t n) {
    const BtlChara* c = services().getBC(id);
    return !c || c->actionsLeft >= n;
}

bool BtlChara::isSameCharaAlive() const { return services().isCharaAlive(getCharaId()); }

std::int32_t BtlChara::getSkillChainPowerUpPercent(std::int32_t level) const {
    static constexpr std::int32_t kTable[20] = {5,  10, 15, 20, 25,  30,  35,  40,  45,  50,
                                                60, 70, 80, 90, 100, 110, 120, 130, 140, 150};
    if (level < 1) return 0;
    return kTable[std::min(level, 20) - 1];
}

void BtlChara::setActionRecord(std::int32_t kind, std::int32_t id, std::int32_t targetId,
                               std::int32_t alternative, std::int32_t totalHits, std::int32_t tacticsLevel) {
    damageData->set(kind, id, btlId, targetId, alternative, totalHits, tacticsLevel);
    givenStatuses.clear();
    healRecords.clear();
}

void BtlChara::onStatusGiven(BtlChara* receiver, std::int32_t kind) {
    if (kind >= 0 && kind < 69) givenStatuses.push_back({receiver, kind});
}

void BtlChara::copyGivenStatusKinds(std::vector<std::int32_t>& out) const {
    for (const GivenStatus& g : givenStatuses) out.push_back(g.kind);
}

void BtlChara::addHealRecord(BtlChara* receiver, std::int32_t kind) {
    healRecords.push_back({receiver, kind});
}

// ============================================================ children, displays, links

std::int32_t BtlChara::addChild(BtlChara* child) {
    for (std::int32_t i = 0; i < btl::kChildCount; ++i)
        if (!children[i]) return addChildAt(child, i);
    return -1;
}

std::int32_t BtlChara::addChildAt(BtlChara* child, std::int32_t index) {
    if (!child || index < 0 || index >= btl::kChildCount || children[index]) return -1;
    children[index] = child;
    child->parent = this;
    return index;
}

BtlChara* BtlChara::spawnChild(std::int32_t effectIndex, bool keepPosition, std::int32_t index, bool dummy) {
    BtlCharaServices& s = services();
    const std::int32_t id = dummy ? s.addDummyChara() : s.addEffectChara(effectIndex);
    BtlChara* child = s.getBC(id);
    if (!child) return nullptr;
    if (!keepPosition && chara && child->chara) {
        const Vector3& here = chara->getWorldPosition();
        const float p[3] = {here.x, here.y, here.z};
        child->setPos(0, p, true);
    }
    if (child->chara && battle) child->chara->setLightGroup(battle->getLightGroup());
    const std::int32_t slot = index == -1 ? addChild(child) : addChildAt(child, index);
    if (slot < 0) {
        // Removed again: the caller must not keep it.
        s.removeChara(child);
        return nullptr;
    }
    return child;
}

BtlChara* BtlChara::getChild(std::int32_t index) const {
    if (index < 0 || index >= btl::kChildCount) return nullptr;
    return children[index];
}

void BtlChara::detachFromOwner() {
    if (!parent) return;
    for (BtlChara*& c : parent->children)
        if (c == this) c = nullptr;
    parent = nullptr;
}

void BtlChara::removeChildren() {
    for (BtlChara*& c : children) {
        if (!c) continue;
        BtlChara* child = c;
        c = nullptr;
        child->parent = nullptr;
        services().requestRemove(child);
    }
}

void BtlChara::removeSelfAndChildren() {
    services().requestRemove(this);
    removeChildren();
}

void BtlChara::showStatusDisplay(std::int32_t slot) {
    if (slot < 0 || slot >= 18 || residentEffects[slot] == 0xFFFFFFFFu) return;
    residentPlayed[slot] = 1;
}

void BtlChara::hideStatusDisplay(std::int32_t slot) {
    if (slot < 0 || slot >= 18 || residentEffects[slot] == 0xFFFFFFFFu) return;
    residentPlayed[slot] = 0;
}

bool BtlChara::isStatusDisplayShown(std::int32_t slot) const {
    return slot >= 0 && slot < 18 && residentPlayed[slot] != 0;
}

void BtlChara::setBattleEffectHandle(std::int32_t index, std::uint32_t handle) {
    if (index >= 0 && index < 30) eventEffectIds[index] = handle;
}

std::uint32_t BtlChara::getBattleEffectHandle(std::int32_t index) const {
    return index >= 0 && index < 30 ? eventEffectIds[index] : 0xFFFFFFFFu;
}

void BtlChara::clearBattleEffectHandles() {
    std::fill(std::begin(eventEffectIds), std::end(eventEffectIds), 0xFFFFFFFFu);
}

void BtlChara::clearEffectSlots() {
    for (auto& row : skillNodeActive) std::fill(std::begin(row), std::end(row), std::uint8_t{0});
    for (auto& row : skillNodeEffectIds) std::fill(std::begin(row), std::end(row), -1);
}

bool BtlChara::isEffectRowActive(std::int32_t row) const {
    if (!skillNodeEffOn || row < 0 || row > 2) return false;
    for (std::uint8_t a : skillNodeActive[row])
        if (a) return true;
    return false;
}

void BtlChara::setEffectSlotActive(std::int32_t row, std::int32_t column, bool on) {
    if (row >= 0 && row < 3 && column >= 0 && column < 7) skillNodeActive[row][column] = on ? 1 : 0;
}

void BtlChara::resetForTurn() {
    state[btl::STATE_GUARD] = 0;
    state[btl::STATE_GUARD_WINDOW] = 0;
    frameFlag = 0;
    hudChangeMask = 0;
}

void BtlChara::clearActFlags() {
    state[btl::STATE_GUARD] = 0;
    state[btl::STATE_GUARD_WINDOW] = 0;
}

void BtlChara::addEffectLink(void* object, std::int32_t index) {
    if (!object || index >= 69) return;
    effectLinks.emplace_back(object, index);
}

void BtlChara::addEffectOwner(void* object, std::uint8_t tag) {
    const std::pair<void*, std::uint8_t> entry{object, tag};
    if (std::find(effectOwners.begin(), effectOwners.end(), entry) == effectOwners.end())
        effectOwners.push_back(entry);
}

void BtlChara::collectEffectLinkIndices(std::vector<std::int32_t>& out) const {
    for (const auto& link : effectLinks) out.push_back(link.second);
}

void BtlChara::countUse(std::uint64_t key) {
    if (key != 0) ++usedCounts[key];
}

std::int32_t BtlChara::getUseCount(std::uint64_t key) const {
    const auto it = usedCounts.find(key);
    return it == usedCounts.end() ? 0 : it->second;
}
