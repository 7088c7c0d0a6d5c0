#pragma once
// The engine camera: eye, target, up, roll and lens values, from which it
// keeps view, projection and their product. Setters only mark what changed;
// Update rebuilds it. Right-handed, row vectors, depth 0..1.
#include <cstdint>

#include "engine/graphics/IModelAttachment.h"
#include "engine/math/Matrix4.h"

namespace vexa {

struct S_CAMERA {
    Vector4 eye{};
    Vector4 at{};
    Vector4 up{};
    Matrix4 lookAt{};
    Matrix4 view{};
    Matrix4 projection{};
    Matrix4 viewProjection{};
    float nearClip = 0.0f;
    float farClip = 0.0f;
    float fovY = 0.0f;
    float aspect = 0.0f;
    float roll = 0.0f;
    float orthoScale = 1.0f;
    uint32_t mode = 0;  // bit 0 orthographic; bit 1 near and far exchanged
    float extra = 0.0f;
    uint8_t viewDirty = 0;
    uint8_t projectionDirty = 0;
};

class CCamera : public S_CAMERA, public IModelAttachment {
public:
    static constexpr uint32_t kModeOrthographic = 1u;
    static constexpr uint32_t kModeSwapNearFar = 2u;

    CCamera() = default;
    explicit CCamera(const S_CAMERA& record);

    void Set(const Vector4& eye, const Vector4& at, const Vector4& up, float roll, float fovY,
             float nearClip, float farClip, float aspect, float extra);
    void Init(const Vector4& eye, const Vector4& at, const Vector4& up, float roll, float fovY,
              float nearClip, float farClip, float aspect);
    void SetView(const Vector4& eye, const Vector4& at, const Vector4& up, float roll);

    void SetEye(const Vector4& v);
    void SetAt(const Vector4& v);
    void SetUp(const Vector4& v);
    void SetRoll(float roll);
    void SetFov(float fovY);
    void SetAspect(float aspect);
    void SetNearFar(float nearClip, float farClip);
    void SetOrthoScale(float scale);
    void SetOrthographic(bool on);

    void Update(bool forceView, bool forceProjection);

    void Pan(float dx, float dy);
    void Dolly(float distance);
    void Orbit(float a, float b, bool separate);
    void LookAround(float a, float b);

    void GetWorldMatrix(Matrix4* out) const override;
    void GetMatrix(Matrix4* out) const override;
    void GetAttachMatrix(Matrix4* out, const Matrix4* local) const override;
    void GetWorldMatrix2(Matrix4* out) const override { GetWorldMatrix(out); }

    static int GetProjectionConvention();
    static const Vector4* GetDefaultUp();
    static void SetDefaultUp(const Vector4& up);

private:
    void BuildView();
    void BuildProjection();
};

}  // namespace vexa
