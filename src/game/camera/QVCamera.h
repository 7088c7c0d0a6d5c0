#pragma once
// A scene camera owned by one screen object: sets eye, target and lens in
// one call and keeps the engine camera's matrices current.
#include <memory>

struct Vector4;
namespace vexa {
class CCamera;
}

namespace brisal {

class QVCamera {
public:
    QVCamera();
    ~QVCamera();
    QVCamera(const QVCamera&) = delete;
    QVCamera& operator=(const QVCamera&) = delete;

    void set(const Vector4& eye, const Vector4& target, const Vector4& up, float roll, float fovY,
             float nearClip, float farClip, float aspect);
    void update();
    void setOrthographic(bool on);

    vexa::CCamera& camera() { return *camera_; }
    const vexa::CCamera& camera() const { return *camera_; }

private:
    std::unique_ptr<vexa::CCamera> camera_;
};

}  // namespace brisal
