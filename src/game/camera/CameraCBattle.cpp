#include "game/camera/CameraCBattle.h"

#include <algorithm>

#include "game/app/mode/GameModeBattle.h"
#include "game/battle/BtlBoss.h"
#include "game/battle/BtlChara.h"
#include "game/battle/BtlCharaMgr.h"

namespace {
// Where the follow camera looks from, relative to the followed character.
constexpr float kCameraCBtlFollowLookAt = 130.0f;
constexpr float kCameraCBtlFollowEye[3] = {0.0f, 180.0f, -600.0f};
}  // namespace

CameraCBtlFollow::CameraCBtlFollow() : CameraC(CameraCMgr::kBtlFollow) {
    setBusyPart(0, true);
    setBusyPart(1, true);
}

void CameraCBtlFollow::setup(bool flag) {
    (void)flag;
    ++setupCount;
    BtlBoss* boss = battle ? battle->getBoss() : nullptr;
    float fixedEye[3];
    float fixedTarget[3];
    fixed = boss && boss->getTargetFix(fixedEye, fixedTarget);
    if (fixed) {
        std::copy(fixedEye, fixedEye + 3, eye);
        std::copy(fixedTarget, fixedTarget + 3, target);
        return;
    }
    if (!followed) return;
    const float* home = followed->getHomePos();
    target[0] = home[0];
    target[1] = home[1] + kCameraCBtlFollowLookAt;
    target[2] = home[2];
    for (int i = 0; i < 3; ++i) eye[i] = home[i] + kCameraCBtlFollowEye[i];
}

void CameraCBtlFollow::switchFollowTarget(bool forced, bool flag) {
    (void)flag;
    BtlChara* control = charaMgr ? charaMgr->getControlBC() : nullptr;
    if (!control || control == followed) return;
    if (forced || !followed || !charaMgr->isRegistered(followed)) followed = control;
}

void CameraCBtlFree::reset() { start(kDefaultEye, kDefaultTarget); }

void CameraCBtlFree::resetDirection(float rate) { directionRate = std::max(rate, 0.0f); }
