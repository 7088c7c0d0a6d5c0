#pragma once
// The layout system's cameras: each record holds a projection kind (0
// perspective, 1 orthographic in layout pixels), an engine camera, a
// snapshot of it for the drawing, and the view size it projects.
#include <cstdint>

#include "engine/graphics/CCamera.h"
#include "engine/math/Quaternion.h"

namespace vexa::scl {

struct SCameraSnapshot {
    CCamera* camera = nullptr;
    std::uint32_t width = 1280, height = 720;
    float scale = 1.0f;
    std::uint32_t orthographic = 0;
    Vector4 direction{0, 0, 0, 0};  // eye minus target
    Vector4 eye{0, 0, 0, 0}, at{0, 0, 0, 0};
    Matrix4 view{}, projection{}, viewProjection{};
};

struct SLayoutCamera {
    std::uint32_t projectionKind = 1;
    std::uint32_t viewWidth = 1920;
    std::uint32_t viewHeight = 1080;
    CCamera camera;
    SCameraSnapshot snapshot;
};

enum LayoutProjection : std::uint32_t { kLayoutPerspective = 0, kLayoutOrthographic = 1 };

// Eye (0, 0, 100) on the origin, a quarter-circle lens, the widest depth
// range, orthographic.
void ResetLayoutCamera(CCamera& camera);
// Perspective: the eye at the distance where `height` units fill the view.
// Orthographic: `width` x `height` units seen from (0, 0, 1000).
void ApplyProjectionKind(CCamera& camera, std::uint32_t kind, std::uint32_t width, std::uint32_t height);

void InitSnapshot(SCameraSnapshot& snapshot);
void SetSnapshotSize(SCameraSnapshot& snapshot, std::uint32_t width, std::uint32_t height);
void CaptureCamera(SCameraSnapshot& snapshot, CCamera* camera);
// Orthographic: the camera's scale; else the scale follows the eye's
// distance (1.0 right after an orthographic phase).
void UpdateSnapshotScale(SCameraSnapshot& snapshot, bool copyMatrices);
// Puts the captured eye, target and matrices back; scale 1.0.
void RestoreCamera(SCameraSnapshot& snapshot);
// Turns the view direction about the view-plane axis across (dx, dy) by
// their length in radians; nothing for a length below the change tolerance.
void OrbitCamera(SCameraSnapshot& snapshot, float dx, float dy);
void SetCameraSize(SLayoutCamera& record, std::uint32_t width, std::uint32_t height);
void SetCameraKind(SLayoutCamera& record, std::uint32_t kind);
// Exchanges the two 16-byte halves of a 32-byte record.
void SwapHalves(void* record);

// Where a camera looks from: the eye, the lens, a rotation and the distance
// to the point looked at along the rotated forward axis (0, 0, 1).
struct SCameraLookDescription {
    Vector4 eye{0, 0, 0, 1};
    float fovY = 0.0f;
    float aspect = 0.0f;
    Quaternion rotation{0, 0, 0, 1};
    float distance = 1.0f;
};
// The lens of the camera: vertical field of view and aspect; recomputed.
void SetCameraAspect(CCamera& camera, float fovY, float aspect);
// Eye, lens, target and up from the description; recomputed.
void LookFrom(CCamera& camera, const SCameraLookDescription& description);
// Zeroes the 32 bytes after the record's first 8-byte word.
void ClearRecord40(void* record);
void ClearByte(std::uint8_t* byte);

}  // namespace vexa::scl
