#include "game/camera/QVCamera.h"

#include "engine/graphics/CCamera.h"
#include "engine/math/Vector.h"

namespace brisal {

QVCamera::QVCamera() : camera_(std::make_unique<vexa::CCamera>()) {}
QVCamera::~QVCamera() = default;

void QVCamera::set(const Vector4& eye, const Vector4& target, const Vector4& up, float roll, float fovY,
                   float nearClip, float farClip, float aspect) {
    camera_->Set(eye, target, up, roll, fovY, nearClip, farClip, aspect, 0.0f);
}

void QVCamera::update() { camera_->Update(true, true); }

void QVCamera::setOrthographic(bool on) { camera_->SetOrthographic(on); }

}  // namespace brisal
