#include "game/battle/BtlSkillChain.h"

#include <algorithm>
#include <atomic>

#include "game/battle/BtlChara.h"
#include "game/data/GameDiag.h"

namespace {

constexpr const char* kChainSource = "Src\\BtlSkillChain";
std::atomic<BtlSkillChainLinks*> installedLinks{nullptr};

}  // namespace

BtlSkillChainLinks& BtlSkillChainLinks::get() {
    static BtlSkillChainLinks neutral;
    BtlSkillChainLinks* l = installedLinks.load();
    return l ? *l : neutral;
}

BtlSkillChainLinks* BtlSkillChainLinks::install(BtlSkillChainLinks* links) { return installedLinks.exchange(links); }

std::int32_t BtlSkillChain::getChainPowerUpPercent(std::int32_t n) const {
    return owner_ ? owner_->getSkillChainPowerUpPercent(n) : 0;
}

void BtlSkillChain::entryChain(BtlChara* target, std::int32_t skillIndex, bool isSkill) {
    if (!chainTarget) {
        chainTarget = target;
        chainValue = 0;
    }
    active = true;
    executing = false;
    lastSkill = skillIndex;
    waiting = !isSkill;
    startedByOther = skillIndex == 0;
    if (skillIndex != 0) usedSkills.push_back(static_cast<std::uint32_t>(skillIndex));
}

void BtlSkillChain::setChainOther(BtlChara* target) {
    if (!chainTarget) chainTarget = target;
    chainValue = 0;
    waiting = active = executing = false;
    startedByOther = true;
}

void BtlSkillChain::execChain() {
    waiting = active = false;
    executing = true;
}

void BtlSkillChain::cancelChain() { waiting = active = executing = false; }

void BtlSkillChain::clearWaitChain() { waiting = active = false; }

void BtlSkillChain::setupNormalAttackChain(std::int32_t n) {
    waiting = active = false;
    executing = true;
    followUp = true;
    chainCount = n;
    chainValue = 0;
    lastSkill = -1;
    usedSkills.clear();
}

void BtlSkillChain::addNormalAttackChainNum() {
    ++chainCount;
    setSkillChainHud();
}

void BtlSkillChain::addSkillChainNum() {
    ++orderChainCount;
    setSkillChainHud();
}

bool BtlSkillChain::checkNormalAttackChainNum() const {
    std::int32_t level = BtlSkillChainLinks::get().getTacticsLevel();
    if (level < 1 || level > 5) {
        gamediag::assertion(kChainSource, __LINE__, "BtlSkillChain::checkNormalAttackChainNum");
        level = std::clamp(level, 1, 5);
    }
    std::int32_t limit = kNormalAttackLimit[level - 1];
    if (owner_ && owner_->hasStatus(6)) limit -= owner_->getStatusValue(6);
    return chainCount < limit;
}

bool BtlSkillChain::isOkNormalAttackChain(std::int32_t kind, std::int32_t skillIndex) const {
    return kind == 2 && skillIndex == 0 && owner_ && owner_->isParty() && checkNormalAttackChainNum();
}

bool BtlSkillChain::isOkSkillChain(std::int32_t kind, std::int32_t skillIndex) const {
    if (kind != 2 || !owner_ || !owner_->isParty()) return false;
    if (owner_->hasStatus(6)) return false;
    if (isCommandOwner() && skillIndex == 0) return true;
    return owner_->isSkillWithoutTactics(skillIndex) || owner_->isShiftSkill(skillIndex);
}

bool BtlSkillChain::isTargetAlive() const { return chainTarget && chainTarget->isAlive(); }

bool BtlSkillChain::isUsedSkill(std::int32_t skillIndex) const {
    return std::find(usedSkills.begin(), usedSkills.end(), static_cast<std::uint32_t>(skillIndex)) !=
           usedSkills.end();
}

bool BtlSkillChain::isCommandOwner() const {
    return owner_ && BtlSkillChainLinks::get().getCommandChara() == owner_;
}

bool BtlSkillChain::checkKeepChain() const {
    BtlSkillChainLinks& l = BtlSkillChainLinks::get();
    return isCommandOwner() && owner_->isMatchStateMask(btl::MASK_CAN_ACT) &&
           (l.isAnyReservedAction() || l.isAnyChainSkillAction());
}

void BtlSkillChain::resetChain() {
    chainTarget = nullptr;
    waiting = active = executing = followUp = false;
    chainValue = chainedSkill = chainCost = 0;
    lastSkill = -1;
    usedSkills.clear();
    if (checkKeepChain()) {
        if (orderChainCount < 1) orderChainCount = chainCount;
        chainCount = 0;
        return;
    }
    chainCount = 0;
    orderChainCount = 0;
    resetSkillChainHud();
}

void BtlSkillChain::resetSkillChain() {
    orderChainCount = 0;
    resetSkillChainHud();
}

void BtlSkillChain::setSkillChainHud() {
    if (!isCommandOwner() || startedByOther) return;
    if (!hud_) hud_ = BtlSkillChainLinks::get().getHudChain();
    if (!hud_) {
        gamediag::assertion(kChainSource, __LINE__, "BtlSkillChain::setSkillChainHud");
        return;
    }
    const std::int32_t count = orderChainCount < 1 ? chainCount : orderChainCount;
    const std::int32_t percent = orderChainCount < 1 ? owner_->getSkillChainPowerUpPercent(chainCount)
                                                     : getChainPowerUpPercent(orderChainCount);
    hud_->setChain(std::min(count, 99), std::min(100 + percent, 999));
}

void BtlSkillChain::resetSkillChainHud() {
    if (!isCommandOwner()) return;
    if (!hud_) hud_ = BtlSkillChainLinks::get().getHudChain();
    if (!hud_) {
        gamediag::assertion(kChainSource, __LINE__, "BtlSkillChain::resetSkillChainHud");
        return;
    }
    hud_->reset();
}
