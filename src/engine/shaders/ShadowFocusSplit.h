#pragma once
// The focusing family of the focused, omni and cascade mappers: per-map (or
// per-split) focus states that can warp the map with a perspective in light
// space, splits of the view depth with a selection vector for the
// receivers, and the six cube faces of point and spot lights.
#include <cstdint>

#include "engine/shaders/ShadowFocus.h"

namespace vexa {

struct SWarpSettings {
    float thresholds[2] = {0.99f, 0.99f};
    bool warp = false;
    bool optimalDistance = false;
    float sinGamma = 0.0f;
    uint32_t mode = 0;
    bool cameraOnly = false;
    bool newDistance = true;
    float minimumDistance = 0.0f;
    // With limitNear the warp's near plane is held at nearLimit.
    bool limitNear = false;
    float nearLimit = 1.0f;
    Matrix4 cameraBasis = Matrix4::identity();
    Matrix4 cameraView = Matrix4::identity();
};

struct SShadowFocusState {
    // Both attached by the owning mapper; a state without them is not reset.
    SShadowScene* scene = nullptr;
    SWarpSettings* warp = nullptr;
    Matrix4 lightView = Matrix4::identity();
    Matrix4 inverseLightView = Matrix4::identity();
    Matrix4 warpProjection = Matrix4::identity();
    Matrix4 warpedViewProjection = Matrix4::identity();
    SShadowBox receiverBox;
    SShadowBox casterBox;
    SConvexVolume clipVolume;
    Matrix4 clipProjection = Matrix4::identity();
    // Caster points of the point sinks, on storage the mapper reserves.
    Vector4* points = nullptr;
    uint32_t pointCount = 0, pointCapacity = 0;
    uint32_t pointsLost = 0;  // points beyond the capacity: no recentring then
    float sums[3] = {};  // sum x/z^2, y/z^2, 1/z^2 in warp light space
    bool receiversFound = false;
    bool castersFound = false;
    SAngularBounds warpBounds;
    float warpDistance = 0.0f;
    float nearAdjust = 0.0f;
    float minNear = kShadowFloatMax;
    float splitNear = 0.0f, splitFar = 0.0f;  // the camera range of the last gather

    // Boxes, points, sums and both flags cleared; false without scene and
    // warp records attached.
    bool Reset();
};

struct SSplitSet {
    static constexpr uint32_t kMaxSplits = 4;
    uint32_t count = 1;
    float splits[kMaxSplits] = {};
    uint32_t foundMask = 0;
    uint32_t casterMask = 0;
    SShadowScene* scene = nullptr;
    SWarpSettings warp;
    SShadowFocusState states[kMaxSplits];
    Matrix4 viewProjection[kMaxSplits] = {};
};

struct SCubeRecord {
    Vector4 position{0, 0, 0, 1};
    float nearZ = 0.0001f, farZ = 0.0f;
    uint32_t faceMask = 0;
    uint32_t spare = 0;
    SShadowBox box;  // what the casters cover, relative to the light
    float faceNear[6] = {}, faceFar[6] = {};
    uint32_t activeMask = 0;  // faces that took casters
    void Reset();
};

// Face directions +X, -X, +Y, -Y, -Z, +Z and their up vectors.
extern const Vector4 kCubeFaceDirections[6];
extern const Vector4 kCubeFaceUps[6];

// ---- warp decision and light views ----
// Sets warp, optimal distance and sin gamma from the camera direction.
void DecideWarp(SWarpSettings* warp, const SShadowScene& scene, Vector4* cameraDirection, float* cosGamma);
void SetupPlainLightView(SShadowFocusState* state, const Vector4& cameraDirection);
void SetupWarpedLightView(SShadowFocusState* state, const Vector4& cameraDirection, float cosGamma);

// ---- gathers and fits ----
bool GatherPlain(SShadowFocusState* state, const SOrientedBoxRows* casters, uint32_t casterCount);
bool GatherWarped(SShadowFocusState* state, const Vector4& cameraDirection, float cosGamma,
                  const SOrientedBoxRows* casters, uint32_t casterCount);
// Warp distance and the warp bounds of the view bounds `view`; with `limit`
// the near plane is held at the settings' nearLimit.
void ComputeWarpDistance(SShadowFocusState* state, const SAngularBounds& view, bool limit);
void FitFocusedShadow(SShadowFocusState* state, Matrix4* viewProjection);
// Snapping needs texel counts; 0 skips it.
void FitPlainOrthographic(SShadowFocusState* state, Matrix4* viewProjection, int32_t texelWidth = 0,
                          int32_t texelHeight = 0);
void FitWarpedRecentred(SShadowFocusState* state, Matrix4* viewProjection);
void FitWarpedCompared(SShadowFocusState* state, Matrix4* viewProjection);
void FitOrthographicToBox(SShadowFocusState* state, const SShadowBox& box, Matrix4* viewProjection);

void GatherSplits(SSplitSet* set, const SOrientedBoxRows* casters, uint32_t casterCount);
void FitSplits(SSplitSet* set, Matrix4* viewProjections, float selection[8]);
void GetSplitSelection(const SSplitSet* set, float selection[8]);

// ---- per-split caster handling ----
// The caster's light-space box; false when it starts at or beyond the
// split's far or misses the split's box in x or y.
bool TestSplitBox(const SShadowFocusState* state, const SOrientedBoxRows& caster, SShadowBox* out);
bool ClipSplitCasters(const SShadowFocusState* state, SClipPointSet* points, SShadowBox* out,
                      const SOrientedBoxRows& caster);
// The point sinks: clip, append the points (up to the reserved capacity),
// grow the caster box; `nearOut` gets the caster's near.
bool AddSplitPoints(SShadowFocusState* state, const SOrientedBoxRows& caster, float* nearOut);
bool AddSplitPointsWeighted(SShadowFocusState* state, const SOrientedBoxRows& caster, float* nearOut);

// ---- supporting operations ----
void MakeLookBasisAndView(Matrix4* basis, Matrix4* view, const Vector4& direction, const Vector4& up,
                          const Vector4& position);
void ExpandBoxByProjectedPoints(SShadowBox* box, const Vector4* points, uint32_t count, const Matrix4& m);
Matrix4 MakeBoxMatrix(const Vector4& min, const Vector4& max, const Matrix4& m);

// ---- cube faces ----
void SetCubeFaceBounds(SCubeRecord* record, float range);
uint32_t TestFaceBox(SCubeRecord* record, const float side0[2], const float side1[2], float boxNear, float boxFar,
                     uint32_t face, float* nearestOut);
bool IsBoxInCubeRange(const SCubeRecord* record, const SShadowBox& box);
uint32_t ClassifyBoxFaces(SCubeRecord* record, const SShadowBox& box, float nearest[6]);
uint32_t TestBoxFace(SCubeRecord* record, const SShadowBox& box, uint32_t face);
bool TestFaceRange(const SCubeRecord* record, const SShadowBox& box, uint32_t face);
uint32_t GetBoxFaceMask(const SCubeRecord* record, const SShadowBox& box);
// Grows the record's box by points taken relative to the light.
void ExpandBoxByPointList(SCubeRecord* record, const Vector4* points, uint32_t count);
bool GatherCubeFaces(SCubeRecord* record, const SShadowScene& scene, const SOrientedBoxRows* casters,
                     uint32_t casterCount);
// position5 = (-x, -y, -z, s, -s * near) with s the distance scale.
void FitCubeFaces(const SCubeRecord* record, Matrix4 viewProjections[6], Matrix4* distance, float position5[5]);

}  // namespace vexa
