#include "game/battle/BtlCharaCoreItemMgr.h"

#include <algorithm>
#include <cmath>

#include "game/app/mode/GameModeBattle.h"
#include "game/battle/BtlChara.h"
#include "game/battle/BtlCharaMgr.h"
#include "game/battle/BtlCharaServices.h"
#include "game/battle/SkillUtil.h"
#include "game/chara/Party.h"
#include "game/data/GameDiag.h"
#include "game/data/battle/SkillXml.h"
#include "game/data/party/PartyDataManager.h"
#include "game/item/ItemData.h"
#include "game/item/ItemUnit.h"
#include "game/item/ItemXml.h"
#include "game/save/UserDataParty.h"

namespace {

constexpr const char* kCoreItemSource = "BtlCharaCoreItemMgr";

struct CoreItemChainGain {
    std::int32_t chain;
    float amount;
};
constexpr CoreItemChainGain kCoreItemChainGains[4] = {{2, 1.0f}, {4, 2.0f}, {6, 3.0f}, {9, 5.0f}};

// The attributes an item's cost reduction of passive 532 looks at.
void coreItemAttributes(const ItemUnit& item, std::vector<std::int32_t>& out) {
    out.clear();
    if (item.hasPotentialSubTag(35)) {
        out.push_back(7);
        return;
    }
    auto keep = [&out](std::uint32_t att) {
        if (att < 8 && std::find(out.begin(), out.end(), std::int32_t(att)) == out.end())
            out.push_back(std::int32_t(att));
    };
    for (std::uint32_t i = 0; i < 4; ++i) {
        const ITEM_EFFECT_DATA* eff = ItemXml::getEffectData(item.getEff(i));
        if (!eff) continue;
        keep(eff->baseAttTag);
        keep(eff->act[0].attTag);
        keep(eff->act[1].attTag);
    }
}

}  // namespace

BtlCharaCoreItemMgr::BtlCharaCoreItemMgr(GameModeBattle* battle, BtlChara* owner) : battle_(battle), owner_(owner) {
    if (!owner_ || owner_->getBtlCharaType() != 0)
        gamediag::assertion(kCoreItemSource, 0, "BtlCharaCoreItemMgr::BtlCharaCoreItemMgr");
    initCoreItem();
    initCoreCharge();
    initCoreChargeUpRate();
}

std::int32_t BtlCharaCoreItemMgr::getOwnerPartyTag() const {
    const std::int32_t tag = owner_ && owner_->getBtlCharaType() == 0 ? owner_->getCharaIndex() : -1;
    if (tag < 0 || tag > 9) {
        gamediag::assertion(kCoreItemSource, 0, "BtlCharaCoreItemMgr::getOwnerPartyTag");
        return -1;
    }
    return tag;
}

void BtlCharaCoreItemMgr::initCoreItem() {
    std::fill(std::begin(slots_), std::end(slots_), nullptr);
    std::fill(std::begin(additional_), std::end(additional_), 0);
    hasCoreItem_ = false;
    const BtlCoreItemMgr* items = BtlCharaServices::get().getCoreItemMgr();
    enabled_ = items && items->isEnabled();
    if (!enabled_) return;
    Party* member = UserDataParty::getParty(getOwnerPartyTag());
    if (!member) {
        gamediag::assertion(kCoreItemSource, 0, "BtlCharaCoreItemMgr::initCoreItem");
        return;
    }
    for (std::int32_t i = 0; i < kSlotCount; ++i) {
        const ItemUnit& item = member->equip[kFirstEquipSlot + i];
        if (item.getItemTag() != -1) slots_[i] = &item;
    }
    hasCoreItem_ = std::any_of(std::begin(slots_), std::end(slots_), [](const ItemUnit* u) { return u != nullptr; });
}

void BtlCharaCoreItemMgr::initCoreCharge() {
    if (!enabled_) return;
    const std::int32_t tag = getOwnerPartyTag();
    const Party* member = UserDataParty::getParty(tag);
    if (!member) {
        gamediag::assertion(kCoreItemSource, 0, "BtlCharaCoreItemMgr::initCoreCharge");
        return;
    }
    charge_ = float(PartyDataManager::getCoreChargeInit(tag, member->coreChargeLevel));
    maxCharge_ = float(PartyDataManager::getCoreChargeMax(tag, member->coreChargeLevel));
    if (maxCharge_ < 0.0f) {
        gamediag::assertion(kCoreItemSource, 0, "BtlCharaCoreItemMgr::initCoreCharge");
        maxCharge_ = 10.0f;
    }
    charge_ = std::clamp(charge_, 0.0f, maxCharge_);
}

void BtlCharaCoreItemMgr::initCoreChargeUpRate() {
    passives_.clear();
    if (owner_ && owner_->hasEffect(kPassiveChargeUp)) {
        PassiveRate r;
        r.present = r.initial = owner_->getEffectValue(kPassiveChargeUp, 0);
        r.decrement = owner_->getEffectValue(kPassiveChargeUp, 1);
        r.lastCount = 0;
        passives_[kPassiveChargeUp] = r;
    }
}

const ItemUnit* BtlCharaCoreItemMgr::getCoreItem(std::int32_t slot) const {
    return isValidSlot(slot) ? slots_[slot] : nullptr;
}

std::int32_t BtlCharaCoreItemMgr::getCoreItemCost(std::int32_t slot) const {
    const ItemUnit* item = getCoreItem(slot);
    if (!item) return -1;
    const std::int32_t base = item->getCCCost();
    const std::int32_t extra = additional_[slot];
    std::int32_t cost = base;
    if (extra != 0) cost = base + extra;
    if (owner_ && owner_->hasEffect(kPassiveCostDown))
        cost = base + extra - owner_->getEffectValue(kPassiveCostDown, 0);
    if (owner_ && owner_->hasEffect(kPassiveAttCostDown)) {
        std::vector<std::int32_t> atts;
        coreItemAttributes(*item, atts);
        std::vector<EffectValueRange> entries;
        owner_->collectEffects(entries, kPassiveAttCostDown);
        for (const EffectValueRange& e : entries) {
            const std::int32_t att = SkillUtil::getRandomValue(e, 1);
            if (att < 0 || att >= 8 || std::find(atts.begin(), atts.end(), att) == atts.end()) continue;
            const std::int32_t down = SkillUtil::getRandomValue(e, 0);
            if (down > 0) cost -= down;
        }
    }
    return std::max(cost, 1);
}

bool BtlCharaCoreItemMgr::isEnableUseCoreItem(std::int32_t slot) const {
    if (!isSetCoreItem(slot)) return false;
    const std::int32_t cost = getCoreItemCost(slot);
    return cost >= 0 && getNowCoreCharge() >= cost;
}

std::int32_t BtlCharaCoreItemMgr::getNowCoreCharge() const { return std::int32_t(std::floor(charge_)); }

std::int32_t BtlCharaCoreItemMgr::getMaxCoreCharge() const { return std::int32_t(std::floor(maxCharge_ + 0.5f)); }

void BtlCharaCoreItemMgr::getNowCoreChargeDetail(std::int32_t* whole, float* fraction) const {
    const std::int32_t w = getNowCoreCharge();
    if (whole) *whole = w;
    if (fraction) *fraction = charge_ - float(w);
}

bool BtlCharaCoreItemMgr::isCoreChargeMax() const { return std::fabs(charge_ - maxCharge_) < kFullEpsilon; }

std::int32_t BtlCharaCoreItemMgr::getCoreChargeUpRate() {
    auto it = passives_.find(kPassiveChargeUp);
    if (it == passives_.end()) return 0;
    PassiveRate& r = it->second;
    const std::int32_t count = owner_ ? owner_->getTurnCount() : 0;
    if (r.present > 0 && count != r.lastCount) {
        r.present = std::max(r.initial - r.decrement * count, 0);
        r.lastCount = count;
    }
    return r.present;
}

void BtlCharaCoreItemMgr::addCoreCharge(float amount) {
    if (!enabled_ || amount <= 0.0f || isCoreChargeMax()) return;
    const std::int32_t rate = getCoreChargeUpRate();
    if (rate >= 1) amount += amount * float(rate) / 100.0f;
    charge_ = std::min(charge_ + amount, maxCharge_);
    if (isCoreChargeMax()) BtlCharaServices::get().playSE(kFullSound);
}

void BtlCharaCoreItemMgr::addCoreChargeUseSkill(float amount, const std::vector<std::int32_t>& elements) {
    if (amount <= 0.0f) return;
    float m = 1.0f;
    if (owner_) {
        for (std::int32_t e : elements) {
            const float rate = owner_->getElementRateA(e);
            if (rate < 1.0f) gamediag::assertion(kCoreItemSource, 0, "BtlCharaCoreItemMgr::addCoreChargeUseSkill");
            m *= rate;
        }
        if (owner_->hasStatus(kStatusChargeUp)) {
            const float power = float(owner_->getStatusValue(kStatusChargeUp));
            if (power <= 1.0f) gamediag::assertion(kCoreItemSource, 0, "BtlCharaCoreItemMgr::addCoreChargeUseSkill");
            m *= power;
        }
    }
    const std::int32_t tactics = BtlCharaServices::get().getTacticsLevel();
    if (owner_ && owner_->hasEffect(kPassiveTacticsChargeUp)) {
        const float f = float(owner_->getEffectValue(kPassiveTacticsChargeUp, 0) * tactics + 100) / 100.0f;
        if (f <= 1.0f) gamediag::assertion(kCoreItemSource, 0, "BtlCharaCoreItemMgr::addCoreChargeUseSkill");
        m *= f;
    }
    if (tactics >= 3) m *= float(20 + 100) / 100.0f;
    addCoreCharge(amount * m);
}

float BtlCharaCoreItemMgr::getChainGain(std::int32_t chainCount) {
    for (const CoreItemChainGain& g : kCoreItemChainGains)
        if (g.chain == chainCount) return g.amount;
    return 0.0f;
}

void BtlCharaCoreItemMgr::addCoreChargeByChain(std::int32_t chainCount) { addCoreCharge(getChainGain(chainCount)); }

void BtlCharaCoreItemMgr::updateCoreCharge(float seconds) {
    if (isCoreChargeMax() || !owner_ || !owner_->isAlive()) return;
    addCoreCharge(kRegenPerSecond * seconds);
}

void BtlCharaCoreItemMgr::decCoreCharge(float amount) {
    if (!enabled_ || amount <= 0.0f) return;
    charge_ = std::max(charge_ - amount, 0.0f);
}

void BtlCharaCoreItemMgr::addAdditionalCoreCharge(std::int32_t slot, std::int32_t n) {
    if (!isSetCoreItem(slot)) {
        gamediag::assertion(kCoreItemSource, 0, "BtlCharaCoreItemMgr::addAdditionalCoreCharge");
        return;
    }
    additional_[slot] = std::clamp(additional_[slot] + n, 0, kAdditionalMax);
}

void BtlCharaCoreItemMgr::payCoreChargeCost(std::int32_t slot) {
    if (!isSetCoreItem(slot)) {
        gamediag::assertion(kCoreItemSource, 0, "BtlCharaCoreItemMgr::payCoreChargeCost");
        return;
    }
    const std::int32_t cost = getCoreItemCost(slot);
    if (enabled_ && cost > 0) charge_ = std::max(charge_ - float(cost), 0.0f);
    if (cost >= 1) totalUsed_ = std::min(totalUsed_ + cost, kTotalMax);
}

void BtlCharaCoreItemMgr::addTotalUseCoreCharge(std::int32_t n) {
    if (n > 0) totalUsed_ = std::min(totalUsed_ + n, kTotalMax);
}

void BtlCharaCoreItemMgr::clearAdditionalCoreCharge() { std::fill(std::begin(additional_), std::end(additional_), 0); }

void BtlCharaCoreItemMgr::clearCoreItem() {
    std::fill(std::begin(slots_), std::end(slots_), nullptr);
    hasCoreItem_ = false;
}

// ------------------------------------------------------------ battle list

void BtlCoreItemMgr::initCharaList() {
    charas_.clear();
    std::vector<BtlChara*> all;
    if (BtlCharaMgr* mgr = battle_ ? battle_->getCharaMgr() : nullptr)
        mgr->collectCharaList(all, 25, 0);
    else
        BtlCharaServices::get().collectCharaList(25, 0, all);
    for (BtlChara* c : all)
        if (c && c->getBtlCharaType() == 0) charas_.push_back(c);
}

void BtlCoreItemMgr::forgetChara(const BtlChara* chara) {
    charas_.erase(std::remove(charas_.begin(), charas_.end(), chara), charas_.end());
}

void BtlCoreItemMgr::addCoreChargeByTime(float seconds) {
    if (!enabled_) return;
    for (BtlChara* c : charas_) c->updateCoreCharge(seconds);
}

std::int32_t BtlCoreItemMgr::getTotalNowCoreCharge() const {
    std::int32_t total = 0;
    for (const BtlChara* c : charas_) total += c->getNowCoreCharge();
    return std::max(total, 0);
}

std::int32_t BtlCoreItemMgr::getTotalUseCoreCharge() const {
    std::int32_t total = 0;
    for (const BtlChara* c : charas_) total += c->getTotalUseCoreCharge();
    return std::max(total, 0);
}
