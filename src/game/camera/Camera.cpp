#include "game/camera/Camera.h"

#include "game/camera/CameraCBattle.h"
#include "game/data/GameDiag.h"

CameraC::CameraC(std::int32_t type) : type_(type) {}

CameraC::~CameraC() = default;

void CameraC::start(const float fromEye[3], const float fromTarget[3]) {
    for (int i = 0; i < 3; ++i) {
        eye[i] = fromEye[i];
        target[i] = fromTarget[i];
    }
}

void CameraC::setBusyPart(std::int32_t i, bool present) {
    if (i < 0 || i >= 2) return;
    if (present && !parts_[i])
        parts_[i] = std::make_unique<BusyPart>();
    else if (!present)
        parts_[i].reset();
}

namespace CameraCMgr {

CameraC* createCameraC(std::int32_t type) {
    switch (type) {
        case kManual: {
            auto* c = new CameraC(type);
            c->setBusyPart(0, true);
            c->setBusyPart(1, true);
            return c;
        }
        case kPreset:
            return new CameraCPreset();
        case kBtlFollow:
            return new CameraCBtlFollow();
        case kBtlFree:
            return new CameraCBtlFree();
        case kDebug:
        case kFollow:
        case kFollowDir:
        case kFieldMap2:
        case kCostume:
            return new CameraC(type);
        default:
            gamediag::assertion("Src\\CameraCMgr", __LINE__, "CameraCMgr::createCameraC");
            return nullptr;
    }
}

}  // namespace CameraCMgr

Camera::Camera() = default;

Camera::~Camera() = default;

CameraC* Camera::changeCameraC(std::int32_t type) {
    if (active_ && active_->getType() == type) return active_.get();
    float eye[3] = {0.0f, 0.0f, 0.0f};
    float target[3] = {0.0f, 0.0f, 0.0f};
    if (active_) {
        for (int i = 0; i < 3; ++i) {
            eye[i] = active_->eye[i];
            target[i] = active_->target[i];
        }
        active_.reset();
    }
    active_.reset(CameraCMgr::createCameraC(type));
    if (active_) active_->start(eye, target);
    return active_.get();
}

void Camera::update(float dt) {
    if (active_) active_->update(dt);
}
