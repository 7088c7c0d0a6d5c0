#include "engine/screenlayout/LayoutCamera.h"

#include <cmath>
#include <cstring>

namespace vexa::scl {

namespace {
constexpr float kLayoutCameraPi = 3.14159265358979f;
constexpr float kLayoutCameraTolerance = 0.0011920929f;

float layoutCameraLength(const Vector4& v) { return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z); }
Vector4 layoutCameraDirection(const CCamera& c) {
    return Vector4{c.eye.x - c.at.x, c.eye.y - c.at.y, c.eye.z - c.at.z, 0};
}
}  // namespace

void ResetLayoutCamera(CCamera& camera) {
    camera.mode &= ~CCamera::kModeOrthographic;
    camera.Set(Vector4{0, 0, 100, 1}, Vector4{0, 0, 0, 1}, Vector4{0, 1, 0, 0}, 0.0f, kLayoutCameraPi / 4.0f,
               0.0001f, 100000.0f, 16.0f / 9.0f, 1.0f);
    camera.SetOrthographic(true);
    camera.Update(true, true);
}

void ApplyProjectionKind(CCamera& camera, std::uint32_t kind, std::uint32_t width, std::uint32_t height) {
    const float w = float(width ? width : 1), h = float(height ? height : 1);
    const float aspect = w / h;
    if (kind == kLayoutPerspective) {
        const float fov = kLayoutCameraPi / 4.0f;
        const float f = aspect >= 1.0f ? fov : fov * aspect;
        const float d = (h * 0.5f) / std::tan(f * 0.5f);
        camera.SetOrthographic(false);
        camera.Set(Vector4{0, 0, d, 1}, Vector4{0, 0, 0, 1}, Vector4{0, 1, 0, 0}, 0.0f, fov, 0.1f, 20000.0f,
                   aspect, camera.extra);
        return;
    }
    // The lens that makes `height` units fill the view from 1000 away.
    const float fov = 2.0f * std::atan(h / 2000.0f);
    camera.SetOrthographic(true);
    camera.Set(Vector4{0, 0, 1000, 1}, Vector4{0, 0, 0, 1}, Vector4{0, 1, 0, 0}, 0.0f, fov, 0.001f, 10000.0f,
               aspect, camera.extra);
}

void InitSnapshot(SCameraSnapshot& snapshot) { snapshot = SCameraSnapshot{}; }

void SetSnapshotSize(SCameraSnapshot& snapshot, std::uint32_t width, std::uint32_t height) {
    snapshot.width = width;
    snapshot.height = height;
}

void CaptureCamera(SCameraSnapshot& snapshot, CCamera* camera) {
    snapshot.camera = camera;
    if (!camera) return;
    camera->Update(false, false);
    snapshot.direction = layoutCameraDirection(*camera);
    snapshot.eye = camera->eye;
    snapshot.at = camera->at;
    snapshot.orthographic = (camera->mode & CCamera::kModeOrthographic) ? 1 : 0;
    snapshot.view = camera->view;
    snapshot.projection = camera->projection;
    snapshot.viewProjection = camera->viewProjection;
}

void UpdateSnapshotScale(SCameraSnapshot& snapshot, bool copyMatrices) {
    CCamera* camera = snapshot.camera;
    if (!camera) return;
    camera->Update(false, false);
    const Vector4 now = layoutCameraDirection(*camera);
    if (camera->mode & CCamera::kModeOrthographic) {
        snapshot.scale = camera->orthoScale;
        snapshot.orthographic = 1;
    } else {
        const float before = layoutCameraLength(snapshot.direction);
        if (snapshot.orthographic)
            snapshot.scale = 1.0f;
        else if (before > 0.0f)
            snapshot.scale *= layoutCameraLength(now) / before;
        snapshot.orthographic = 0;
    }
    snapshot.direction = now;
    if (copyMatrices) {
        snapshot.view = camera->view;
        snapshot.projection = camera->projection;
        snapshot.viewProjection = camera->viewProjection;
    }
}

void RestoreCamera(SCameraSnapshot& snapshot) {
    CCamera* camera = snapshot.camera;
    if (!camera) return;
    camera->SetView(snapshot.eye, snapshot.at, camera->up, camera->roll);
    camera->view = snapshot.view;
    camera->projection = snapshot.projection;
    camera->viewProjection = snapshot.viewProjection;
    snapshot.direction = layoutCameraDirection(*camera);
    snapshot.scale = 1.0f;
    camera->SetOrthoScale(1.0f);
    camera->Update(true, true);
}

void OrbitCamera(SCameraSnapshot& snapshot, float dx, float dy) {
    CCamera* camera = snapshot.camera;
    const float angle = std::sqrt(dx * dx + dy * dy);
    if (!camera || angle < kLayoutCameraTolerance) return;
    camera->Update(false, false);
    // Camera right and up in world space are the view matrix's first two
    // columns; the axis lies in the view plane across the movement.
    const Vector4 right{camera->view.m[0][0], camera->view.m[1][0], camera->view.m[2][0], 0};
    const Vector4 up{camera->view.m[0][1], camera->view.m[1][1], camera->view.m[2][1], 0};
    Vector4 axis{-dy * right.x + dx * up.x, -dy * right.y + dx * up.y, -dy * right.z + dx * up.z, 0};
    const float len = layoutCameraLength(axis);
    if (len <= 0.0f) return;
    axis.x /= len, axis.y /= len, axis.z /= len;
    const Vector4 d = snapshot.direction;
    const float c = std::cos(angle), s = std::sin(angle);
    const float dot = axis.x * d.x + axis.y * d.y + axis.z * d.z;
    const Vector4 cross{axis.y * d.z - axis.z * d.y, axis.z * d.x - axis.x * d.z, axis.x * d.y - axis.y * d.x,
                        0};
    // Rodrigues' rotation.
    const Vector4 turned{d.x * c + cross.x * s + axis.x * dot * (1 - c),
                         d.y * c + cross.y * s + axis.y * dot * (1 - c),
                         d.z * c + cross.z * s + axis.z * dot * (1 - c), 0};
    snapshot.direction = turned;
    camera->SetEye(Vector4{camera->at.x + turned.x, camera->at.y + turned.y, camera->at.z + turned.z, 1});
    camera->Update(true, true);
}

void SetCameraSize(SLayoutCamera& record, std::uint32_t width, std::uint32_t height) {
    ApplyProjectionKind(record.camera, record.projectionKind, width, height);
    UpdateSnapshotScale(record.snapshot, true);
    record.viewWidth = width;
    record.viewHeight = height;
}

void SetCameraKind(SLayoutCamera& record, std::uint32_t kind) {
    ApplyProjectionKind(record.camera, kind, record.viewWidth, record.viewHeight);
    UpdateSnapshotScale(record.snapshot, true);
    record.projectionKind = kind;
}

void SwapHalves(void* record) {
    auto* bytes = static_cast<std::uint8_t*>(record);
    std::uint8_t t[16];
    std::memcpy(t, bytes, 16);
    std::memcpy(bytes, bytes + 16, 16);
    std::memcpy(bytes + 16, t, 16);
}

void SetCameraAspect(CCamera& camera, float fovY, float aspect) {
    camera.SetFov(fovY);
    camera.SetAspect(aspect);
    camera.Update(false, true);
}

void LookFrom(CCamera& camera, const SCameraLookDescription& d) {
    const Vector4 forward = Quaternion::rotate(d.rotation, Vector4{0, 0, 1, 0});
    const Vector4 up = Quaternion::rotate(d.rotation, Vector4{0, 1, 0, 0});
    const Vector4 eye{d.eye.x, d.eye.y, d.eye.z, 1};
    const Vector4 at{eye.x + forward.x * d.distance, eye.y + forward.y * d.distance, eye.z + forward.z * d.distance, 1};
    camera.SetFov(d.fovY);
    camera.SetAspect(d.aspect);
    camera.SetView(eye, at, Vector4{up.x, up.y, up.z, 0}, camera.roll);
    camera.Update(true, true);
}

void ClearRecord40(void* record) { std::memset(static_cast<std::uint8_t*>(record) + 8, 0, 32); }
void ClearByte(std::uint8_t* byte) {
    if (byte) *byte = 0;
}

}  // namespace vexa::scl
