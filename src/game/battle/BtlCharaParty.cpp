#include "game/battle/BtlCharaParty.h"

#include <algorithm>

#include "engine/core/Random.h"
#include "game/app/mode/GameModeBattle.h"
#include "game/battle/BtlCharaFieldPointMove.h"
#include "game/battle/BtlStatusEffect.h"
#include "game/battle/BtlTacticsMgr.h"
#include "game/battle/BtlActionPointMgr.h"
#include "game/battle/BtlActionServices.h"
#include "game/battle/BtlCharaActionMgr.h"
#include "game/battle/BtlCharaServices.h"
#include "game/battle/BtlCommandMgr.h"
#include "game/battle/BtlDirectionMgr.h"
#include "game/battle/BtlSharePassiveMgr.h"
#include "game/battle/BtlActionOrderMgr.h"
#include "game/battle/BtlCharaCoreItemMgr.h"
#include "game/battle/BtlCharaReaction.h"
#include "game/battle/SkillUtil.h"
#include "game/data/battle/SkillXml.h"
#include "game/item/ItemData.h"
#include "game/item/ItemUnit.h"
#include "game/item/ItemXml.h"
#include "game/battle/BtlTargetMgr.h"
#include "game/chara/Chara.h"
#include "game/chara/Party.h"
#include "game/data/GameDiag.h"
#include "game/data/party/PartyDataManager.h"
#include "game/data/party/PartyXml.h"
#include "game/save/UserDataParty.h"
#include "game/battle/BtlActionPointMgr.h"
#include "game/battle/BtlCharaMgr.h"
#include "game/battle/BtlFatalDriveMgr.h"
#include "game/battle/BtlTacticsMgr.h"
#include "game/store/AchievementManager.h"

namespace {
constexpr const char* kPartySource = "Src\\BtlCharaParty";

// Effects of the member's thinking, costs and hit chances.
enum : std::int32_t {
    kPartyActCritInPinch = 104,
    kPartyActInstantCritical = 116,
    kPartyActCritWithPinchAlly = 152,
    kPartyActSureHitRace = 263,
    kPartyActItemCritical = 377,
    kPartyActChainCritical = 430,
    kPartyCoreEffect = 1187,
    kPartyRecordHpCostRate = 39,
    kPartyRecordCoreChargeAtSetup = 42,
    kPartyActCostDown = 530,
    kPartyActCostDownByAtt = 531,
    kPartyActCostDownAtHalfHp = 539,
};
constexpr std::int32_t kPartyParamPinchCritical = 26;

// The shared passives of the battle the member fights in (none without it).
const BtlSharePassiveMgr* partyPassives(const GameModeBattle* battle) {
    return battle ? battle->getSharePassiveMgr() : nullptr;
}
void partyRebuildPassives(GameModeBattle* battle) {
    if (BtlSharePassiveMgr* passives = battle ? battle->getSharePassiveMgr() : nullptr) passives->updatePassive();
}

const PartyData* partyDataOf(std::int32_t partyIndex) {
    if (partyIndex < 0 || partyIndex > 9) return nullptr;
    const PartyXml* xml = PartyXml::peekInstance();
    return xml ? xml->getPartyData(partyIndex) : nullptr;
}
}  // namespace

bool BtlCharaParty::isAlchemist() const {
    const PartyData* d = partyDataOf(partyIndex_);
    return d && d->alchemist;
}

std::int32_t BtlCharaParty::getPartyRangeTag() const {
    const PartyData* d = partyDataOf(partyIndex_);
    return d ? d->partyRange : -1;
}

BtlCharaParty::BtlCharaParty(GameModeBattle* battle, std::int32_t partyIndex)
    : BtlChara(battle), partyIndex_(partyIndex) {
    setCharaIndex(partyIndex);
    setFieldPointMove(new BtlCharaFieldPointMoveParty(battle, this));
    if (const PartyData* d = partyDataOf(partyIndex_)) createChara(d->chara, 0);
    member_ = UserDataParty::getParty(partyIndex);
    if (!member_) return;
    initParam();
    setupReactions();
    enableEffectSlots();
    coreItemMgr_ = std::make_unique<BtlCharaCoreItemMgr>(battle, this);
    actionOrderData_ = std::make_unique<BtlActionOrderCharaData>(nullptr, this);
}

void* BtlCharaParty::getActionOrderData() { return actionOrderData_.get(); }

BtlCharaParty::~BtlCharaParty() {
    if (coreEffectHandle_ != 0xFFFFFFFFu) BtlActionServices::get().stopEffect(coreEffectHandle_);
}

bool BtlCharaParty::asyncAttach() {
    const bool ready = BtlChara::asyncAttach();
    // The start placement follows the first success only.
    if (!ready || startPlaced_ || !chara) return ready;
    startPlaced_ = true;
    chara->playMotion(1000, -1, 0.0f);
    const std::int32_t point = battle ? battle->getInitSettingPoint(partySlot, 0) : -1;
    float p[3];
    if (partySlot == 0 || partySlot == 2) {
        if (GameModeBattle::getFieldPointPos(point, p)) {
            p[2] += 500.0f;
            setPos(0, p, false);
        }
        chara->setRotation(Vector4{defaultRotation[0], defaultRotation[1], defaultRotation[2], 0.0f});
        chara->setScale(Vector4{1.0f, 1.0f, 1.0f, 0.0f});
    } else if (partySlot == 1) {
        if (GameModeBattle::getFieldPointPos(point, p)) setPos(0, p, false);
    } else {
        gamediag::assertion(kPartySource, 0, "BtlCharaParty::asyncAttach");
    }
    state[btl::STATE_ON_FIELD] = partySlot < 3 ? 1 : 0;
    if (partySlot >= 3 || partySlot < 0) chara->motionPlaying = false;
    return ready;
}

std::int32_t BtlCharaParty::initParam() {
    if (!member_) return 0;
    member_->calcParam();
    baseParam[btl::PARAM_LEVEL] = member_->level;
    baseParam[btl::PARAM_HP] = member_->param[Party::kParamHp];
    baseParam[btl::PARAM_MP] = member_->param[Party::kParamMp];
    baseParam[btl::PARAM_BREAK] = baseParam[btl::PARAM_BREAK_DOWN] = member_->param[kMemberBreakParam];
    for (std::int32_t i = 5; i < btl::kParamCount; ++i) baseParam[i] = member_->param[i + kMemberTotalOffset];
    for (std::int32_t i = 0; i < btl::kParamCount; ++i)
        baseParam[i] = std::min(baseParam[i], getParamLimit(i));
    std::copy(baseParam, baseParam + btl::kParamCount, param);
    param[btl::PARAM_MAX_HP] = baseParam[btl::PARAM_MAX_HP];
    param[btl::PARAM_MAX_MP] = baseParam[btl::PARAM_MAX_MP];
    param[btl::PARAM_HP] = std::max(baseParam[btl::PARAM_HP], 1);
    param[btl::PARAM_MP] = baseParam[btl::PARAM_MP];
    param[btl::PARAM_BREAK] = param[btl::PARAM_BREAK_DOWN] = baseParam[btl::PARAM_BREAK];
    refreshParam();
    updateAlive();
    return 0;
}

void BtlCharaParty::selectDefaultTarget() {
    if (!battle) return;
    if (BtlChara* best = battle->findNearestSquad(this, 1)) {
        currentTarget = best;
        partyRebuildPassives(battle);
    }
}

void BtlCharaParty::setActionTgtDeadBcTiming(BtlChara* dead) {
    if (!dead) {
        gamediag::assertion(kPartySource, 0, "BtlCharaParty::setActionTgtDeadBcTiming");
        return;
    }
    if (dead == currentTarget && dead->getBtlCharaType() == 1) selectDefaultTarget();
}

void BtlCharaParty::setActionTgtDirect(BtlChara* target, bool moveCursor) {
    if (!target) {
        gamediag::assertion(kPartySource, 0, "BtlCharaParty::setActionTgtDirect");
        return;
    }
    if (target->getBtlCharaType() == 1 && target != currentTarget) {
        currentTarget = target;
        partyRebuildPassives(battle);
        if (moveCursor && battle)
            if (BtlCommandMgr* commands = battle->getCommandMgr()) commands->moveTargetCursorFor(this, target);
    }
}

void BtlCharaParty::setUseItemSlot(std::int32_t slot) {
    if (slot < 0 || slot > 3) {
        gamediag::assertion(kPartySource, 0, "BtlCharaParty::setUseItemSlot");
        return;
    }
    useItemSlot_ = slot;
}

std::int32_t BtlCharaParty::getSkill(std::int32_t i) const { return member_ ? member_->getSkill(i) : -1; }

std::int32_t BtlCharaParty::getSkillCount() const { return member_ ? member_->getSkillCount() : 0; }

std::int32_t BtlCharaParty::getSkillHitCheck(std::int32_t i) const { return SkillUtil::getHitCheck(getSkill(i)); }

std::int32_t BtlCharaParty::getSkillBreak(std::int32_t i) const { return SkillUtil::getBreak(getSkill(i)); }

std::int32_t BtlCharaParty::getSkillNameStrId(std::int32_t i) const {
    return SkillUtil::getNameStrID(getSkill(i));
}

std::int32_t BtlCharaParty::getSkillWt(std::int32_t i) const {
    if (!member_ || i < 0 || i >= member_->getSkillCount()) return 0;
    return SkillUtil::getWt(member_->getSkill(i));
}

std::int32_t BtlCharaParty::getSkillTargetType(std::int32_t i) const {
    switch (SkillUtil::getTargetType(getSkill(i))) {
        case 0:  // the enemy
        case 5:  // everyone
            return 1;
        case 1:  // self
        case 2:  // the party
        case 3:  // automatic
        case 4:  // the party but self
            return 0;
        default:
            gamediag::assertion(kPartySource, 0, "BtlCharaParty::getSkillTargetType");
            return -1;
    }
}

std::int32_t BtlCharaParty::findSkillSlot(std::int32_t skill) const {
    if (!member_) return -1;
    for (std::int32_t i = 0; i < member_->getSkillCount(); ++i)
        if (member_->getSkill(i) == skill) return i;
    return -1;
}

bool BtlCharaParty::addStatus(std::int32_t id, std::int32_t power, std::int32_t value, std::int32_t turns) {
    const bool result = BtlChara::addStatus(id, power, value, turns);
    BtlCharaServices::get().refreshPartyPanel(partySlot);
    return result;
}

bool BtlCharaParty::removeStatusA(std::int32_t id) {
    const bool result = BtlChara::removeStatusA(id);
    BtlCharaServices::get().refreshPartyPanel(partySlot);
    return result;
}

bool BtlCharaParty::removeStatusB(std::int32_t id) {
    const bool result = BtlChara::removeStatusB(id);
    BtlCharaServices::get().refreshPartyPanel(partySlot);
    return result;
}

bool BtlCharaParty::updateStatusA(std::int32_t cureId, std::int32_t count) {
    const bool result = BtlChara::updateStatusA(cureId, count);
    BtlCharaServices::get().refreshPartyPanel(partySlot);
    return result;
}

bool BtlCharaParty::advanceStatus(float dt) {
    const bool result = BtlChara::advanceStatus(dt);
    BtlCharaServices::get().refreshPartyPanel(partySlot);
    return result;
}

bool BtlCharaParty::stepStatusA() {
    const bool result = BtlChara::stepStatusA();
    BtlCharaServices::get().refreshPartyPanel(partySlot);
    return result;
}

const ItemUnit* BtlCharaParty::findUsableItem(std::int32_t itemTag) const {
    if (!member_ || itemTag < 0) return nullptr;
    for (std::int32_t i = 0; i < BtlCharaCoreItemMgr::kSlotCount; ++i) {
        const ItemUnit& item = member_->equip[BtlCharaCoreItemMgr::kFirstEquipSlot + i];
        if (item.getItemTag() == itemTag) return &item;
    }
    return nullptr;
}

bool BtlCharaParty::hasLinkStatus() const {
    for (std::int32_t id = 57; id <= 63; ++id)
        if (statusA.has(id)) return true;
    return false;
}

void BtlCharaParty::regenReserve(float dt) {
    if (state[btl::STATE_ON_FIELD] || !isAlive()) return;
    reserveHpTimer_ += dt;
    reserveMpTimer_ += dt;
    const std::int32_t hp = std::int32_t(reserveHpTimer_ / 20.0f);
    const std::int32_t mp = std::int32_t(reserveMpTimer_ / 100.0f);
    reserveHpTimer_ -= float(hp) * 20.0f;
    reserveMpTimer_ -= float(mp) * 100.0f;
    param[btl::PARAM_HP] = std::clamp(param[btl::PARAM_HP] + hp, 0, std::max(param[btl::PARAM_MAX_HP], 0));
    param[btl::PARAM_MP] = std::clamp(param[btl::PARAM_MP] + mp, 0, std::max(param[btl::PARAM_MAX_MP], 0));
}

void BtlCharaParty::storeHpMp() {
    if (!member_) return;
    member_->param[0] = param[btl::PARAM_HP];
    member_->param[1] = param[btl::PARAM_MP];
}

bool BtlCharaParty::isSkillEnabled(std::int32_t i) const {
    if (i == 0) return true;
    return member_ && PartyDataManager::checkSkillEnable(partyIndex_, i, member_->level);
}

std::int32_t BtlCharaParty::getReplaceSkill(std::int32_t skill) const {
    return PartyDataManager::getReplaceSkill(partyIndex_, skill);
}

std::int32_t BtlCharaParty::getMaxLevelSkillIndex(std::int32_t skill) const {
    return PartyDataManager::getMaxLevelSkillIndex(partyIndex_, skill);
}

bool BtlCharaParty::isExtraSkill(std::int32_t i) const { return PartyDataManager::isExtraSkill(partyIndex_, i); }

bool BtlCharaParty::isShiftSkill(std::int32_t i) const { return PartyDataManager::isShiftSkill(partyIndex_, i); }

bool BtlCharaParty::isSkillWithoutTactics(std::int32_t i) const {
    // A start level not given (-1) counts as none.
    const PartySkillData* row = PartyDataManager::getSkillData(partyIndex_, i);
    return !row || row->tacticsStart <= 0;
}

bool BtlCharaParty::hasActionOrderData(std::int32_t skill) const {
    if (skill < 0 || partyIndex_ < 0 || partyIndex_ > 9) return false;
    const PartyXml* xml = PartyXml::peekInstance();
    const std::vector<PartyActionOrderData>* orders = xml ? xml->getPartyActionOrderData(partyIndex_) : nullptr;
    if (!orders) return false;
    for (const PartyActionOrderData& o : *orders)
        if (o.skillNo == skill) return true;
    return false;
}

void BtlCharaParty::collectEffects(std::vector<EffectValueRange>& out, std::int32_t id) const {
    if (id < 0) return;
    if (member_) {
        std::vector<ITEM_EFFECT_ACT> acts;
        member_->collectBattleActs(acts, id, 0);
        for (const ITEM_EFFECT_ACT& a : acts)
            out.push_back(
                EffectValueRange{std::int32_t(a.actTag), std::int32_t(a.attTag), a.min1, a.max1, a.min2, a.max2});
    }
    if (const BtlSharePassiveMgr* passives = partyPassives(battle)) passives->collectPassiveRange(out, this, id);
}

void BtlCharaParty::collectEffectMap(std::vector<EffectValueRange>& out, std::int32_t id) const {
    collectEffects(out, id);
}

bool BtlCharaParty::hasEffect(std::int32_t id) const {
    std::vector<EffectValueRange> acts;
    collectEffects(acts, id);
    return !acts.empty();
}

std::int32_t BtlCharaParty::getEffectValue(std::int32_t id, std::int32_t index) const {
    if (id < 0) return 0;
    std::int32_t value = member_ ? member_->getBattleEffect(id, index) : 0;
    if (const BtlSharePassiveMgr* passives = partyPassives(battle)) value += passives->getPassiveValue(this, id, index);
    return value;
}

bool BtlCharaParty::tryEndure() {
    if (param[btl::PARAM_HP] > 0 || state[btl::STATE_HP_ONE]) return false;
    std::int32_t chance = std::min(getParam(btl::PARAM_ENDURE), 75);
    constexpr std::int32_t kEndureStatus = 27;
    if (statusA.has(kEndureStatus) || statusB.has(kEndureStatus)) {
        chance = 100;
        removeStatusA(kEndureStatus);
        removeStatusB(kEndureStatus);
    }
    if (!randPercent(chance)) return false;
    state[btl::STATE_HP_ONE] = 1;
    param[btl::PARAM_HP] = 1;
    return true;
}

void BtlCharaParty::onPartyTurn() {
    if (!state[btl::STATE_PARTY_TURN]) return;
    const bool changed = stepStatusA();
    state[btl::STATE_PARTY_TURN] = 0;
    constexpr std::int32_t kBreakRefillEffect = 492;
    if (changed && param[btl::PARAM_BREAK] >= 1 && hasEffect(kBreakRefillEffect))
        addBreakGauge(getEffectValue(kBreakRefillEffect, 0));
}

// ============================================================ thinking and costs

std::int32_t BtlCharaParty::thinkPartyAuto(BtlChara* target) {
    const BtlDirectionMgr* direction = battle ? battle->getDirectionMgr() : nullptr;
    const std::int32_t lastUsed = direction ? direction->getSkillMemory(partySlot) : -1;
    const std::int32_t points = BtlCharaServices::get().getActionPoints();
    std::vector<std::int32_t> best;
    float bestRate = 0.0f;
    for (std::int32_t i = 0; i < getSkillCount(); ++i) {
        if (!canUseSkill(i) || getSkillCost(i, true) > points || i == lastUsed || getSkillTargetType(i) != 1)
            continue;
        float rate = 1.0f;
        if (target) {
            std::vector<std::int32_t> atts;
            collectSkillAtts(i, atts);
            rate = target->calcAttRate(atts);
        }
        if (rate <= 0.0f) continue;
        if (best.empty() || rate > bestRate) {
            best.clear();
            bestRate = rate;
        }
        if (rate == bestRate) best.push_back(i);
    }
    if (best.empty()) return 0;
    return best[std::size_t(randRange(0, std::int32_t(best.size()) - 1))];
}

std::int32_t BtlCharaParty::getSkillCostChange(std::int32_t i, bool flag) const {
    (void)flag;
    std::int32_t change = 0;
    const std::int32_t down = getEffectValue(kPartyActCostDown, 0);
    if (down > 0) change -= down;
    if (hasEffect(kPartyActCostDownByAtt)) {
        std::vector<std::int32_t> atts;
        collectSkillAtts(i, atts);
        std::vector<EffectValueRange> entries;
        collectEffects(entries, kPartyActCostDownByAtt);
        for (const EffectValueRange& e : entries)
            if (e.min1 >= 0 && e.min1 <= 7 && e.min0 > 0 && std::find(atts.begin(), atts.end(), e.min1) != atts.end())
                change -= e.min0;
    }
    if (param[btl::PARAM_HP] * 2 <= param[btl::PARAM_MAX_HP]) {
        const std::int32_t halfHp = getEffectValue(kPartyActCostDownAtHalfHp, 0);
        if (halfHp >= 1) change -= halfHp;
    }
    return std::min(change, 0);
}

std::int32_t BtlCharaParty::getSkillCost(std::int32_t i, bool flag) const {
    const std::int32_t cost = SkillUtil::getCost(getSkill(i));
    if (cost < 1) return 0;
    return std::max(cost + getSkillCostChange(i, flag), 1);
}

std::int32_t BtlCharaParty::getHitChance(std::int32_t kind, std::int32_t skill) const {
    std::int32_t chance = 0;
    if (isPinch())
        chance = getParam(kPartyParamPinchCritical) + getEffectValue(kPartyActCritInPinch, 0);
    if (hasEffect(kPartyActCritWithPinchAlly)) {
        std::vector<BtlChara*> all;
        BtlCharaServices::get().collectCharaList(6, 0, all);
        std::vector<EffectValueRange> entries;
        collectEffects(entries, kPartyActCritWithPinchAlly);
        for (const EffectValueRange& e : entries)
            for (const BtlChara* c : all)
                if (c->getCharaIndex() == e.min0 && c->isPinch()) {
                    chance += e.min1;
                    break;
                }
    }
    if (kind == 0) {
        const std::int32_t id = getSkill(skill);
        if (SkillUtil::hasAct(id, kPartyActInstantCritical)) chance += getParam(btl::PARAM_HIT_BONUS);
        chance += SkillUtil::sumActValue(id, kPartyActInstantCritical, 0);
        const std::int32_t perChain = SkillUtil::sumActValue(id, kPartyActChainCritical, 0);
        const std::int32_t chain = getActionMgr() ? getActionMgr()->getChainCount() : 0;
        if (perChain >= 1 && chain >= 1) chance += perChain * chain;
    } else if (kind == 1) {
        const std::int32_t item = getEffectValue(kPartyActItemCritical, 0);
        if (item >= 1) chance += item;
    }
    return chance;
}

bool BtlCharaParty::isSureHitRace(std::int32_t race) const {
    std::vector<EffectValueRange> entries;
    collectEffects(entries, kPartyActSureHitRace);
    for (const EffectValueRange& e : entries)
        if (race >= e.min0 && race <= e.max0) return true;
    return false;
}

bool BtlCharaParty::hasOpenPotentialSubTag(std::int32_t tag) const {
    if (!member_) return false;
    for (const ItemUnit& item : member_->equip)
        if (item.getItemTag() >= 0 && item.hasPotentialSubTag(tag)) return true;
    return false;
}

std::int32_t BtlCharaParty::getEquipPotentialValue(std::int32_t param) const {
    return member_ ? member_->getPotentialTotal(param) : 0;
}

bool BtlCharaParty::hasOpenPotentialTag(std::int32_t tag) const {
    if (!member_) return false;
    for (const ItemUnit& item : member_->equip)
        if (item.getItemTag() >= 0 && item.hasPotential(tag, true)) return true;
    return false;
}

void BtlCharaParty::onDead(bool immediate) {
    BtlCharaServices& svc = BtlCharaServices::get();
    // The defeat performance after an annihilation starts on the one who
    // fell last.
    if (battle) battle->global().lastFallenParty = getBtlId();
    svc.playDefeatVoice(this);
    BtlChara::onDead(immediate);
    svc.refreshPartyPanel(partySlot);
    partyRebuildPassives(battle);
    svc.calcParamAll(0);
}

void BtlCharaParty::execRevive() {
    BtlCharaServices& svc = BtlCharaServices::get();
    if (getFlag(btl::STATE_ON_FIELD)) svc.playReviveVoice(this);
    BtlChara::execRevive();
    partyRebuildPassives(battle);
    svc.calcParamAll(0);
}

std::int32_t BtlCharaParty::getSpSkillTag() const {
    return hasSavedPartySlot() ? PartyDataManager::getSpSkillTag(getSavedPartySlot()) : -1;
}

std::int32_t BtlCharaParty::getTacticsMaxSkill() const {
    return hasSavedPartySlot() ? PartyDataManager::getTacticsMaxSkillTag(getSavedPartySlot()) : -1;
}

// ------------------------------------------------------------ core items

const ItemUnit* BtlCharaParty::getCoreItem(std::int32_t slot) const {
    return coreItemMgr_ ? coreItemMgr_->getCoreItem(slot) : nullptr;
}
bool BtlCharaParty::hasCoreItem() const { return coreItemMgr_ && coreItemMgr_->hasCoreItem(); }
bool BtlCharaParty::isSetCoreItem(std::int32_t slot) const {
    return coreItemMgr_ && coreItemMgr_->isSetCoreItem(slot);
}
std::int32_t BtlCharaParty::getCoreItemCost(std::int32_t slot) const {
    return coreItemMgr_ ? coreItemMgr_->getCoreItemCost(slot) : 0;
}
void BtlCharaParty::getNowCoreChargeDetail(std::int32_t* whole, float* fraction) const {
    if (coreItemMgr_)
        coreItemMgr_->getNowCoreChargeDetail(whole, fraction);
    else
        BtlChara::getNowCoreChargeDetail(whole, fraction);
}
std::int32_t BtlCharaParty::getNowCoreCharge() const { return coreItemMgr_ ? coreItemMgr_->getNowCoreCharge() : 0; }
std::int32_t BtlCharaParty::getMaxCoreCharge() const { return coreItemMgr_ ? coreItemMgr_->getMaxCoreCharge() : 0; }
float BtlCharaParty::getNowCoreChargeF() const { return coreItemMgr_ ? coreItemMgr_->getNowCoreChargeF() : 0.0f; }
float BtlCharaParty::getMaxCoreChargeF() const { return coreItemMgr_ ? coreItemMgr_->getMaxCoreChargeF() : 0.0f; }
std::int32_t BtlCharaParty::getTotalUseCoreCharge() const {
    return coreItemMgr_ ? coreItemMgr_->getTotalUseCoreCharge() : 0;
}
bool BtlCharaParty::isCoreChargeMax() const { return coreItemMgr_ && coreItemMgr_->isCoreChargeMax(); }
bool BtlCharaParty::isEnableUseCoreItem(std::int32_t slot) const {
    return coreItemMgr_ && coreItemMgr_->isEnableUseCoreItem(slot);
}
void BtlCharaParty::initCoreItem() {
    if (coreItemMgr_) coreItemMgr_->initCoreItem();
}
void BtlCharaParty::addCoreCharge(float amount) {
    if (coreItemMgr_) coreItemMgr_->addCoreCharge(amount);
}
void BtlCharaParty::addCoreChargeUseSkill(float amount, std::int32_t skill) {
    if (!coreItemMgr_) return;
    std::vector<std::int32_t> elements;
    SkillUtil::getAttList(skill, elements);
    coreItemMgr_->addCoreChargeUseSkill(amount, elements);
}
void BtlCharaParty::addCoreChargeByChain(std::int32_t chainCount) {
    if (coreItemMgr_) coreItemMgr_->addCoreChargeByChain(chainCount);
}
void BtlCharaParty::addAdditionalCoreCharge(std::int32_t slot, std::int32_t n) {
    if (coreItemMgr_) coreItemMgr_->addAdditionalCoreCharge(slot, n);
}
void BtlCharaParty::decCoreCharge(float amount) {
    if (coreItemMgr_) coreItemMgr_->decCoreCharge(amount);
}
void BtlCharaParty::updateCoreCharge(float seconds) {
    if (coreItemMgr_) coreItemMgr_->updateCoreCharge(seconds);
}
bool BtlCharaParty::useCoreItem(std::int32_t slot, const ItemUnit* item,
                                const std::vector<BtlChara*>& targets) {
    if (!isSetCoreItem(slot)) {
        gamediag::assertion(kPartySource, 0, "BtlCharaParty::useCoreItem");
        return false;
    }
    coreItemMgr_->payCoreChargeCost(slot);
    if (item) useItemOnTargets(*item, targets);
    return true;
}

void BtlCharaParty::useItemOnTargets(const ItemUnit& item, const std::vector<BtlChara*>& targets) const {
    std::vector<std::int32_t> ids;
    for (const BtlChara* t : targets) ids.push_back(t ? t->getCharaId() : -1);
    std::int32_t front[4] = {-1, -1, -1, -1};
    if (BtlCharaMgr* mgr = battle ? battle->getCharaMgr() : nullptr)
        for (std::int32_t i = 0; i < 4; ++i) front[i] = mgr->getPartyMemberAtPosition(i);
    if (AchievementManager* achievements = AchievementManager::getInstance())
        achievements->reportItemUsed(item.getItemTag(), ids, front, charaIndex);
}

float BtlCharaParty::getElementRateA(std::int32_t element) const {
    const CoreLevelData* d = member_ ? member_->getCoreElementLevelData(element) : nullptr;
    return d ? d->ccBonus : 1.0f;
}

float BtlCharaParty::getElementRateB(std::int32_t element) const {
    const CoreLevelData* d = member_ ? member_->getCoreElementLevelData(element) : nullptr;
    return d ? d->damageRate : 1.0f;
}

void BtlCharaParty::setupReactions() {
    const PartyReactionData* list = PartyDataManager::getReactionList(partyIndex_);
    for (; list && list->value[0] != -1; ++list) {
        const std::uint32_t record[4] = {std::uint32_t(list->value[0]), std::uint32_t(list->value[1]),
                                         std::uint32_t(list->value[2]), std::uint32_t(list->value[3])};
        getReactions().addSkillReactionUnlimited(record);
    }
}

void BtlCharaParty::attachWeapon() {
    if (!member_ || !chara || member_->equip[0].getItemTag() < 0) return;
    chara->setWeaponVisible(chara->visible, false);
}

void BtlCharaParty::detachWeapon() {
    if (chara) chara->setWeaponVisible(false, false);
}

void BtlCharaParty::setupSkillAction(std::int32_t i) {
    turnRecord[kPartyRecordCoreChargeAtSetup] = getNowCoreCharge();
    if (isExtraSkill(i)) {
        // The fatal drive keeps the party's action points it was started
        // with, then the tactics level and the points start over.
        BtlActionPointMgr* points = battle ? battle->getActionPointMgr() : nullptr;
        if (BtlFatalDriveMgr* fatal = battle ? battle->getFatalDriveMgr() : nullptr)
            fatal->setActionPoint(points && points->isEnabled() ? points->getPoint() : 0);
        if (BtlTacticsMgr* tactics = battle ? battle->getTacticsMgr() : nullptr)
            tactics->addTacticsLevel(1 - tactics->getLevel(), false);
        if (points) points->resetPoint();
        setFatalDriveUsed();
        return;
    }
    BtlActionServices::get().spendActionPoints(getSkillCost(i, true));
    // The HP cost in percent of maximum HP is the skill's consume act (the
    // one items pay HP with).
    static const std::int32_t hpCostAct = btl::actKind("ACT_CONSUME_HP");
    const std::int32_t percent = SkillUtil::sumActValue(getSkill(i), hpCostAct, 0);
    if (percent < 1) return;
    const std::int32_t cost = std::int32_t(std::int64_t(param[btl::PARAM_MAX_HP]) * percent / 100);
    if (cost < 1) return;
    turnRecord[kPartyRecordHpCostRate] =
        std::min<std::int32_t>(std::int32_t(std::int64_t(param[btl::PARAM_HP]) * 100 / cost), 100);
    damageHpNonLethal(cost, -1, false);
}

void BtlCharaParty::collectAutoSkills(std::vector<std::int32_t>& out) const {
    out.clear();
    for (std::int32_t i = 0; i < getSkillCount(); ++i)
        if (isSkillAutoTarget(i)) out.push_back(i);
}

void BtlCharaParty::collectAttList(AttDataManager::ResistList& out) const {
    if (member_) {
        std::vector<std::uint32_t> ids;
        for (const ItemUnit& item : member_->equip)
            if (item.getItemTag() >= 0) item.getAttDList(ids);
        for (const std::uint32_t id : ids) AttDataManager::addAttD(id, out);
    }
    BtlChara::collectAttList(out);
}

void BtlCharaParty::setupCoreEffect() {
    if (getCoreEffect()) return;
    ResidentEffect* effect = createCoreEffect();
    // The root node; the game character keeps no node table, so node 0.
    effect->node = 0;
    float factor = 1.0f;
    if (charaIndex == 0 || charaIndex == 1 || (charaIndex >= 3 && charaIndex <= 6))
        factor = 1.2f;
    else if (charaIndex == 2)
        factor = 1.5f;
    const float axes[3] = {chara ? chara->scale.x : 1.0f, chara ? chara->scale.y : 1.0f,
                           chara ? chara->scale.z : 1.0f};
    for (int a = 0; a < 3; ++a) effect->scale[a] = axes[a] != 0.0f ? factor / axes[a] : factor;
    effect->effect = kPartyCoreEffect;
    effect->value = 0.5f;
}

void BtlCharaParty::showCoreEffect() {
    const ResidentEffect* effect = getCoreEffect();
    if (!effect) return;
    BtlActionServices& services = BtlActionServices::get();
    if (coreEffectHandle_ != 0xFFFFFFFFu) services.stopEffect(coreEffectHandle_);
    float pos[3] = {homePos[0], homePos[1], homePos[2]};
    if (chara) {
        const Vector4 at = chara->getPosOffset(effect->node);
        pos[0] = at.x;
        pos[1] = at.y;
        pos[2] = at.z;
    }
    coreEffectHandle_ = services.playEffect(effect->effect, pos, defaultRotation);
    createCoreEffect()->bound = true;
}

void BtlCharaParty::moveCoreEffect() {
    if (!getCoreEffect()) return;
    createCoreEffect()->bound =
        coreEffectHandle_ != 0xFFFFFFFFu && BtlActionServices::get().isEffectAlive(coreEffectHandle_);
}

std::int32_t BtlCharaParty::thinkPartyCoreItem(BtlChara* target) {
    if (!isCoreChargeMax() || !hasCoreItem()) return -1;
    const std::int32_t charge = getNowCoreCharge();
    std::vector<std::int32_t> best;
    float bestRate = 0.0f;
    for (std::int32_t slot = 0; slot < 4; ++slot) {
        const ItemUnit* item = getCoreItem(slot);
        if (!item || item->getItemTag() < 0) continue;
        const std::int32_t cost = getCoreItemCost(slot);
        if (cost < 0 || cost > charge) continue;
        // Items thrown at an area are left to the player.
        const ITEM_USE_DATA* use = ItemXml::getUseData(item->getItemTag());
        if (!use || !BtlTargetMgr::isFloorKindFree(std::int32_t(use->TargetType))) continue;
        float rate = 1.0f;
        if (target) {
            std::vector<std::int32_t> atts;
            item->getAttAList(atts);
            rate = target->calcAttRate(atts);
        }
        if (rate <= 0.0f) continue;
        if (rate > bestRate) {
            best.clear();
            bestRate = rate;
        }
        if (rate == bestRate) best.push_back(slot);
    }
    if (best.empty()) return -1;
    return best[std::size_t(randMod(std::int32_t(best.size())))];
}
