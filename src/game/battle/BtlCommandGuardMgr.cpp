#include "game/battle/BtlCommandGuardMgr.h"

#include "game/battle/BtlChara.h"
#include "game/battle/BtlCommandInput.h"
#include "game/battle/BtlTutorialMgr.h"
#include "game/data/GameDiag.h"

namespace {
constexpr int kGuardButton = 3;
constexpr int kGuardTag = 67;
constexpr int kGuardKeyTag = 87;

void setGuardStates(BtlChara* c, bool on) {
    if (!c) return;
    c->setFlag(btl::STATE_GUARD, on);
    c->setFlag(btl::STATE_GUARD_WINDOW, on);
}
}  // namespace

void BtlCommandGuardMgr::setupChangeControlCharaTiming(BtlChara* previous, BtlChara* controlled) {
    setGuardStates(previous, false);
    chara_ = controlled;
    if (!chara_) gamediag::assertion("BtlCommandGuardMgr", __LINE__, "BtlCommandGuardMgr::setupChangeControlCharaTiming");
    canGuard_ = chara_ && chara_->isMatchStateMask(btl::MASK_CAN_ACT) ? 1 : 0;
    guarding_ = 0;
    windowTime_ = kWindowTime;
    setGuardStates(chara_, false);
    coolDown_ = 0;
    coolDownTime_ = 0.0f;
}

void BtlCommandGuardMgr::refreshCanGuard() { canGuard_ = chara_ && chara_->isMatchStateMask(btl::MASK_CAN_ACT) ? 1 : 0; }

void BtlCommandGuardMgr::startGuard() {
    guarding_ = 1;
    windowTime_ = kWindowTime;
    if (chara_) {
        setGuardStates(chara_, true);
        chara_->setFlag(btl::STATE_GUARD_STARTED, true);
    }
}

void BtlCommandGuardMgr::resetGuard() {
    refreshCanGuard();
    guarding_ = 0;
    windowTime_ = kWindowTime;
    setGuardStates(chara_, false);
}

bool BtlCommandGuardMgr::updateWindow(float dt) {
    if (guarding_ && windowTime_ > 0.0f) {
        windowTime_ -= dt;
        if (windowTime_ <= 0.0f && chara_) chara_->setFlag(btl::STATE_GUARD_WINDOW, false);
    }
    return true;
}

void BtlCommandGuardMgr::updateCoolDown(float dt) {
    if (!coolDown_) return;
    coolDownTime_ -= dt;
    if (coolDownTime_ < 0.0f) {
        coolDownTime_ = 0.0f;
        coolDown_ = 0;
    }
}

bool BtlCommandGuardMgr::checkHold() {
    if (!canGuard_) return false;
    if (!guarding_) return true;
    // A tutorial ends the hold at once.
    if (input_ && !BtlTutorialMgr::isRestriction(5) &&
        (input_->isButton(kGuardButton, BtlCommandInput::HELD, kGuardTag) ||
         input_->isKeyAssign(kGuardKeyTag, BtlCommandInput::HELD)))
        return true;
    resetGuard();
    coolDown_ = 1;
    coolDownTime_ = kCoolDownTime;
    return true;
}
