#pragma once
// Shadow-map focusing: each frame a gathering step clips the camera's view
// volume against the caster boxes and collects bounds in light space, and a
// fitting step turns them into the light's view-projection and the depth
// parameters the receivers read. Directional lights get an orthographic fit
// (optionally of fixed size and moved in whole texels) and cascades; point
// lights a perspective frustum aimed at the bounding sphere of what is
// visible; spot lights a frustum inside their cone.
#include <cstdint>

#include "engine/shaders/ShadowConvexVolume.h"

namespace vexa {

struct SShadowCamera {
    Vector4 eye{0, 0, 0, 1}, target{0, 0, 1, 1}, up{0, 1, 0, 0};
    float nearZ = 1.0f, farZ = 1000.0f, fovY = 1.0f, aspect = 1.0f;
    Matrix4 viewProjection = Matrix4::identity();  // the fallback result
};

// What a mapper hands the focusing; read only here.
struct SShadowScene {
    SShadowCamera camera;
    // Directional: the direction the light travels; point and spot: the
    // light's position (w 1).
    Vector4 light{0, -1, 0, 0};
    float rangeSq = 0.0f;
    Vector4 spotDirection{0, 0, 1, 0};
    float coneAngle = 0.0f;  // full angle, radians
    uint32_t lightKind = 1;  // 1 directional, 2 point, 3 spot
};

struct SShadowFocusBounds {
    SShadowBox receiver;
    SShadowBox caster;  // grown by the mapper from the casters it accepts
    bool receiversFound = false;
    bool castersFound = false;  // set by the mapper
    bool stable = false;
    int32_t texelWidth = 0, texelHeight = 0;
    Matrix4 lightView = Matrix4::identity();
    float depthRange = 0.0f;
};

struct SPointFocusBounds {
    SAngularBounds receiver;
    SAngularBounds caster;  // set by the mapper
    Vector4 position{0, 0, 0, 0};
    float minNear = 0.0001f;
    bool receiversFound = false;
    bool castersFound = false;
    float depthRange = 0.0f;
};

struct SSpotFocusBounds {
    SAngularBounds receiver;
    SAngularBounds caster;
    float minNear = 0.0001f;
    float coneTangent = 0.0f;
    bool receiversFound = false;
    bool castersFound = false;
    float depthRange = 0.0f;
};

struct SCascadeSet {
    static constexpr uint32_t kMaxCascades = 4;
    uint32_t count = 1;
    float splits[kMaxCascades] = {};  // split i is the far distance of cascade i
    uint32_t foundMask = 0;
    SShadowScene* scene = nullptr;
    SShadowFocusBounds bounds[kMaxCascades];
    Matrix4 viewProjection[kMaxCascades] = {};
};

// (0, 1, 0), or (0, 0, 1) for a direction nearly along y.
Vector4 ShadowLightUp(const Vector4& direction);
// The camera's view volume (all masks full); `basis` gets MakeLookBasis of
// the camera when given.
void BuildCameraVolume(SConvexVolume* volume, const SShadowCamera& camera, Matrix4* basis = nullptr);
// The map from world space to shadow-texture coordinates of a light's
// view-projection: x' = 0.5 x + 0.5 w, y' = -0.5 y + 0.5 w.
Matrix4 ShadowTextureMatrix(const Matrix4& viewProjection);
// The camera's view-projection with m33 replaced by 2 * far: what a map that
// found nothing to cover answers.
Matrix4 CameraFallbackMatrix(const SShadowCamera& camera);
// All zero with m33 = 1.
Matrix4 EmptyShadowMatrix();

bool GatherDirectional(SShadowFocusBounds* bounds, Matrix4* lightView, const SShadowScene& scene,
                       const SOrientedBoxRows* casters, uint32_t casterCount);
void FitDirectional(SShadowFocusBounds* bounds, Matrix4* viewProjection, Matrix4* lightView, float depth[8],
                    const SShadowScene* scene);

bool GatherPoint(SPointFocusBounds* bounds, Matrix4* lightView, const SShadowScene& scene,
                 const SOrientedBoxRows* casters, uint32_t casterCount);
void FitPerspective(SPointFocusBounds* bounds, Matrix4* viewProjection, const Matrix4& lightView, float depth[8]);
bool GatherSpot(SSpotFocusBounds* bounds, Matrix4* lightView, const SShadowScene& scene,
                const SOrientedBoxRows* casters, uint32_t casterCount);
void FitSpot(SSpotFocusBounds* bounds, Matrix4* viewProjection, const Matrix4& lightView, float depth[8]);

// Returns the last split distance used.
float GatherCascades(SCascadeSet* set, const SOrientedBoxRows* casters, uint32_t casterCount);
void FitCascade(SCascadeSet* set, Matrix4* viewProjection, uint32_t index, float depth[8]);
void FitCascades(SCascadeSet* set, Matrix4* viewProjections, float selection[8], float depth[8]);
// The eight-float vector that gives a receiver its cascade: values 0-3 turn
// cascade 0's texture coordinates into the view depth minus split 0, values
// 4-6 are the split deltas. A singular texture matrix leaves `selection` as
// it was.
void GetCascadeSelection(const SCascadeSet* set, float selection[8], const Matrix4& firstViewProjection);
void GetSelectionVector(const SShadowCamera& camera, const float splits[4], const Matrix4& firstViewProjection,
                        float selection[8]);

}  // namespace vexa
