#include "game/battle/BtlCameraMgr.h"

#include "game/app/mode/GameModeBattle.h"
#include "game/battle/BtlCamera.h"
#include "game/battle/BtlCharaMgr.h"
#include "game/battle/BtlExecMacro.h"
#include "game/camera/CameraCBattle.h"

BtlCameraMgr::~BtlCameraMgr() = default;

std::int32_t BtlCameraMgr::resetCamera() {
    BtlCamera* camera = battle_ ? battle_->getBtlCamera() : nullptr;
    if (!camera) return -1;
    camera->clearCommandQueue();
    if (CameraCBtlFollow* follow = getBtlFollowCameraC()) follow->followFlag[1] = false;
    return camera->getCameraCType();
}

CameraCBtlFollow* BtlCameraMgr::getBtlFollowCameraC() const {
    BtlCamera* camera = battle_ ? battle_->getBtlCamera() : nullptr;
    CameraC* c = camera ? camera->getCameraC() : nullptr;
    return c && c->getType() == CameraCMgr::kBtlFollow ? static_cast<CameraCBtlFollow*>(c) : nullptr;
}

CameraCBtlFree* BtlCameraMgr::getBtlFreeCameraC() const {
    BtlCamera* camera = battle_ ? battle_->getBtlCamera() : nullptr;
    CameraC* c = camera ? camera->getCameraC() : nullptr;
    return c && c->getType() == CameraCMgr::kBtlFree ? static_cast<CameraCBtlFree*>(c) : nullptr;
}

void BtlCameraMgr::startTimeStopCamera() {
    if (!battle_ || !battle_->getBtlCamera()) return;
    battle_->setTimeStopCamera();
    resetCamera();
    BtlCharaMgr* charas = battle_->getCharaMgr();
    BtlExecMacro::cameraFrontMacro(charas ? charas->getControlBC() : nullptr, true);
    BtlExecMacro::quakeMacro();
}

void BtlCameraMgr::returnCameraFront(bool reset) {
    if (reset) resetCamera();
    BtlCharaMgr* charas = battle_ ? battle_->getCharaMgr() : nullptr;
    BtlExecMacro::cameraFrontMacro(charas ? charas->getControlBC() : nullptr, true);
}

void BtlCameraMgr::followControlledChara() {
    if (CameraCBtlFollow* follow = getBtlFollowCameraC()) follow->switchFollowTarget(true, false);
    resetCamera();
    BtlCharaMgr* charas = battle_ ? battle_->getCharaMgr() : nullptr;
    BtlExecMacro::cameraFrontMacro(charas ? charas->getControlBC() : nullptr, true);
}

void BtlCameraMgr::setFollowFlag(bool flag) {
    if (CameraCBtlFollow* follow = getBtlFollowCameraC()) follow->followFlag[0] = flag;
}
