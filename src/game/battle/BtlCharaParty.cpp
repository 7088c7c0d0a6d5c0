#include "game/battle/BtlCharaParty.h"

#include <algorithm>

#include "engine/core/Random.h"
#include "game/app/mode/GameModeBattle.h"
#include "game/battle/BtlActionOrderMgr.h"
#include "game/battle/BtlCharaCoreItemMgr.h"
#include "game/battle/SkillUtil.h"
#include "game/data/battle/SkillXml.h"
#include "game/item/ItemData.h"
#include "game/chara/Chara.h"
#include "game/chara/Party.h"
#include "game/data/GameDiag.h"
#include "game/data/party/PartyDataManager.h"
#include "game/data/party/PartyXml.h"
#include "game/save/UserDataParty.h"

namespace {
constexpr const char* kPartySource = "Src\\BtlCharaParty";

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
    if (const PartyData* d = partyDataOf(partyIndex_)) createChara(d->chara, 0);
    member_ = UserDataParty::getParty(partyIndex);
    if (!member_) return;
    initParam();
    enableEffectSlots();
    coreItemMgr_ = std::make_unique<BtlCharaCoreItemMgr>(battle, this);
    actionOrderData_ = std::make_unique<BtlActionOrderCharaData>(nullptr, this);
}

void* BtlCharaParty::getActionOrderData() { return actionOrderData_.get(); }

BtlCharaParty::~BtlCharaParty() = default;

bool BtlCharaParty::asyncAttach() {
    const bool wasAttached = isAttached();
    const bool ready = BtlChara::asyncAttach();
    if (!ready || wasAttached || !chara) return ready;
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
    if (BtlChara* best = battle->findNearestSquad(this, 1)) currentTarget = best;
}

void BtlCharaParty::setActionTgtDeadBcTiming(BtlChara* dead) {
    if (!dead) {
        gamediag::assertion(kPartySource, 0, "BtlCharaParty::setActionTgtDeadBcTiming");
        return;
    }
    if (dead == currentTarget && dead->getBtlCharaType() == 1) selectDefaultTarget();
}

void BtlCharaParty::setActionTgtDirect(BtlChara* target, bool) {
    if (!target) {
        gamediag::assertion(kPartySource, 0, "BtlCharaParty::setActionTgtDirect");
        return;
    }
    if (target->getBtlCharaType() == 1 && target != currentTarget) currentTarget = target;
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
    if (!member_ || id < 0) return;
    std::vector<ITEM_EFFECT_ACT> acts;
    member_->collectBattleActs(acts, id, 0);
    for (const ITEM_EFFECT_ACT& a : acts)
        out.push_back(EffectValueRange{std::int32_t(a.actTag), std::int32_t(a.attTag), a.min1, a.max1, a.min2, a.max2});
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
    return member_ && id >= 0 ? member_->getBattleEffect(id, index) : 0;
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
bool BtlCharaParty::useCoreItem(std::int32_t slot, BtlChara* target) {
    (void)target;
    if (!isSetCoreItem(slot)) {
        gamediag::assertion(kPartySource, 0, "BtlCharaParty::useCoreItem");
        return false;
    }
    coreItemMgr_->payCoreChargeCost(slot);
    return true;
}
