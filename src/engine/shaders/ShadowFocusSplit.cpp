#include "engine/shaders/ShadowFocusSplit.h"

#include <algorithm>
#include <cmath>

#include "engine/math/MathLibrary.h"

namespace vexa {

using namespace shadowmath;

const Vector4 kCubeFaceDirections[6] = {{1, 0, 0, 0}, {-1, 0, 0, 0}, {0, 1, 0, 0},
                                        {0, -1, 0, 0}, {0, 0, -1, 0}, {0, 0, 1, 0}};
const Vector4 kCubeFaceUps[6] = {{0, 1, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, -1, 0}, {0, 1, 0, 0}, {0, 1, 0, 0}};

namespace {

// (x, y, z, w) -> (-x, z - 0.5 w, w - y, w): the warp axis becomes the map's
// y and depth runs along the light.
Matrix4 fsWarpBasis() {
    Matrix4 m = Zero();
    m.m[0][0] = -1;
    m.m[1][2] = -1;
    m.m[2][1] = 1;
    m.m[3][1] = -0.5f, m.m[3][2] = 1, m.m[3][3] = 1;
    return m;
}

constexpr float kWarpAngleLimit = 0.03141593f;

Matrix4 fsTranspose(const Matrix4& a) {
    Matrix4 t;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) t.m[i][j] = a.m[j][i];
    return t;
}

// The full map from world space into the warped space of the state.
Matrix4 fsWarpedSpace(const SShadowFocusState* s) {
    return Multiply(Multiply(s->lightView, s->warpProjection), fsWarpBasis());
}

bool fsWarping(const SShadowFocusState* s) { return s->warp && s->warp->warp; }

}  // namespace

bool SShadowFocusState::Reset() {
    if (!scene || !warp) return false;
    receiverBox.Reset();
    casterBox.Reset();
    pointCount = 0;
    pointsLost = 0;
    sums[0] = sums[1] = sums[2] = 0.0f;
    receiversFound = castersFound = false;
    minNear = kShadowFloatMax;
    return true;
}

void SCubeRecord::Reset() {
    faceMask = 0;
    spare = 0;
    box.Reset();
    for (int k = 0; k < 6; ++k) faceNear[k] = kShadowFloatMax, faceFar[k] = kShadowFloatMin;
    activeMask = 0;
}

// ---- warp decision and light views ----

void DecideWarp(SWarpSettings* w, const SShadowScene& scene, Vector4* cameraDirection, float* cosGamma) {
    const Vector4 d = Normalise3(Sub(scene.camera.target, scene.camera.eye));
    const float c = std::fabs(Dot3(d, Normalise3(scene.light)));
    w->warp = w->thresholds[0] > c;
    w->optimalDistance = w->thresholds[1] > c;
    if (w->warp) w->sinGamma = std::sqrt(std::max(0.0f, 1.0f - c * c));
    if (cameraDirection) *cameraDirection = d;
    if (cosGamma) *cosGamma = c;
}

void MakeLookBasisAndView(Matrix4* basis, Matrix4* view, const Vector4& direction, const Vector4& up,
                          const Vector4& position) {
    *basis = MakeLookBasis(direction, up, position);
    *view = MakeLightView(direction, up, position);
}

namespace {

void fsCameraBasis(SShadowFocusState* s, const Vector4& camDir) {
    if (!s->scene || !s->warp) return;
    MakeLookBasisAndView(&s->warp->cameraBasis, &s->warp->cameraView, camDir, s->scene->camera.up,
                         s->scene->camera.eye);
}

}  // namespace

void SetupPlainLightView(SShadowFocusState* s, const Vector4& camDir) {
    if (!s->scene) return;
    fsCameraBasis(s, camDir);
    const Vector4 l = s->scene->light;
    const Vector4 up = ShadowLightUp(l);
    MakeLookBasisAndView(&s->inverseLightView, &s->lightView, l, up, s->scene->camera.eye);
    s->warpProjection = Matrix4::identity();
}

void SetupWarpedLightView(SShadowFocusState* s, const Vector4& camDir, float cosGamma) {
    if (!s->scene) return;
    fsCameraBasis(s, camDir);
    const Vector4 l = Normalise3(s->scene->light);
    const Vector4 along = Sub(camDir, Scale(l, cosGamma));
    // A view along the light has no warp axis: keep the last light view.
    if (Dot3(along, along) <= kShadowEpsilon * kShadowEpsilon) return;
    MakeLookBasisAndView(&s->inverseLightView, &s->lightView, Normalise3(along), Scale(l, -1.0f),
                         s->scene->camera.eye);
}

// ---- gathers ----

bool GatherPlain(SShadowFocusState* s, const SOrientedBoxRows* casters, uint32_t casterCount) {
    s->receiverBox.Reset();
    s->receiversFound = false;
    if (!s->scene) return false;
    SConvexVolume camera, box;
    BuildCameraVolume(&camera, s->scene->camera);
    s->splitNear = s->scene->camera.nearZ;
    s->splitFar = s->scene->camera.farZ;
    if (s->warp && s->warp->cameraOnly) {
        ExpandBoxByPoints(&s->receiverBox, camera.corners, 8, s->lightView);
        s->receiversFound = true;
        return true;
    }
    SClipPointSet points;
    for (uint32_t i = 0; casters && i < casterCount; ++i) {
        box.SetFromOrientedBox(casters[i]);
        IntersectClosedVolumes(&points, box, camera);
        if (points.count == 0) continue;
        ExpandBoxByPoints(&s->receiverBox, points.points, points.count, s->lightView);
        s->receiversFound = true;
    }
    return s->receiversFound;
}

void ComputeWarpDistance(SShadowFocusState* s, const SAngularBounds& view, bool limit) {
    // The view bounds in light space, and the warp eye placed behind them.
    SConvexVolume corners;
    corners.SetCornersFromViewBounds(view);
    const Matrix4 toLight = Multiply(s->warp->cameraBasis, s->lightView);
    SShadowBox lightBox;
    ExpandBoxByPoints(&lightBox, corners.corners, 8, toLight);
    if (limit) lightBox.min.z = std::min(lightBox.min.z, s->warp->nearLimit);
    float n = s->warpDistance;
    if (s->warp->newDistance) {
        const float sinG = std::max(s->warp->sinGamma, kShadowEpsilon);
        n = s->warp->optimalDistance ? (view.nearZ + std::sqrt(std::max(0.0f, view.nearZ * view.farZ))) / sinG
                                     : (lightBox.max.z - lightBox.min.z) * sinG + view.nearZ;
    }
    s->warpDistance = n;
    s->nearAdjust = std::max(s->warp->minimumDistance, n) - lightBox.min.z;
    // The warp eye sits below the deepest receiver along the light, centred
    // across the view, so the frustum's lower plane keeps every receiver and
    // its open upper side every caster towards the light.
    Translate(&s->lightView, -(lightBox.min.x + lightBox.max.x) * 0.5f, -lightBox.min.y, s->nearAdjust);
    SAngularBounds warp{0, 0, kShadowEmptyBox, -kShadowEmptyBox};
    ExpandAngularBoundsTransformed(&warp, corners.corners, 8, Multiply(s->warp->cameraBasis, s->lightView));
    if (limit && warp.farZ >= warp.nearZ) {
        // A fixed near plane keeps the depth range the bounds span.
        warp.farZ += s->warp->nearLimit - warp.nearZ;
        warp.nearZ = s->warp->nearLimit;
    }
    s->warpBounds = warp;
}

bool GatherWarped(SShadowFocusState* s, const Vector4& camDir, float, const SOrientedBoxRows* casters,
                  uint32_t casterCount) {
    s->receiversFound = false;
    if (!s->scene || !s->warp) return false;
    const SShadowCamera& cam = s->scene->camera;
    s->splitNear = cam.nearZ;
    s->splitFar = cam.farZ;
    SConvexVolume camera, box;
    BuildCameraVolume(&camera, cam);
    const float tanY = std::tan(cam.fovY * 0.5f);
    SAngularBounds view{tanY * cam.aspect, tanY, cam.nearZ, cam.farZ};
    SClipPointSet points;
    SAngularBounds met{0, 0, kShadowEmptyBox, -kShadowEmptyBox};
    bool any = false;
    for (uint32_t i = 0; casters && i < casterCount; ++i) {
        box.SetFromOrientedBox(casters[i]);
        IntersectVolumes(&points, box, camera);
        if (points.count == 0) continue;
        any = true;
        ExpandAngularBoundsTransformed(&met, points.points, points.count, s->warp->cameraView);
    }
    if (s->warp->mode == 1 && any) {
        view.tanX = std::min(view.tanX, met.tanX);
        view.tanY = std::min(view.tanY, met.tanY);
        view.nearZ = std::max(view.nearZ, met.nearZ);
        view.farZ = std::min(view.farZ, met.farZ);
    }
    ComputeWarpDistance(s, view, s->warp->limitNear);
    SAngularBounds warp = s->warpBounds;
    warp.tanY = std::min(warp.tanY, std::tan(kWarpAngleLimit));
    s->warpBounds = warp;
    if (!(warp.farZ > warp.nearZ) || !(warp.nearZ > 0.0f) || !(warp.tanY > kShadowEpsilon)) return false;
    SetPerspectiveFromBounds(&s->warpProjection, warp, 1.0f);
    s->warpedViewProjection = fsWarpedSpace(s);
    // The clip volume: the warp frustum in world space, open towards the
    // light (plane 3) so casters above the receivers stay in.
    const Matrix4 vp = Multiply(s->lightView, s->warpProjection);
    Matrix4 inverse;
    if (MatrixInverse(&inverse, nullptr, &vp)) {
        s->clipProjection = vp;
        s->clipVolume.SetFromBoxTransformed({-1, -1, 0, 1}, {1, 1, 1, 1}, inverse, fsTranspose(vp));
        s->clipVolume.SetPlaneMask(55);
    }
    s->receiverBox.Reset();
    s->receiverBox.min = {-1.0f, -0.5f, -kShadowEmptyBox, 1};
    s->receiverBox.max = {1.0f, 0.5f, kShadowEmptyBox, 1};
    s->receiversFound = any;
    return any;
}

// ---- fits ----

void FitOrthographicToBox(SShadowFocusState* s, const SShadowBox& box, Matrix4* vp) {
    const float cx = -(box.min.x + box.max.x) * 0.5f, cy = -(box.min.y + box.max.y) * 0.5f;
    const float hw = (box.max.x - box.min.x) * 0.5f, hh = (box.max.y - box.min.y) * 0.5f;
    if (!(hw > 0.0f && hh > 0.0f && box.max.z > box.min.z)) return;
    Matrix4 ortho;
    if (!SetOrthographic(&ortho, hw, hh, box.min.z, box.max.z)) return;
    Matrix4 base = fsWarping(s) ? s->warpedViewProjection : s->lightView;
    Translate(&base, cx, cy, 0.0f);
    *vp = Multiply(base, ortho);
}

void FitPlainOrthographic(SShadowFocusState* s, Matrix4* vp, int32_t texelWidth, int32_t texelHeight) {
    if (!s->castersFound) {
        if (s->scene) *vp = CameraFallbackMatrix(s->scene->camera);
        return;
    }
    const bool cameraOnly = s->warp && s->warp->cameraOnly;
    Vector4 lo, hi;
    if (cameraOnly) {
        lo = s->receiverBox.min;
        hi = s->receiverBox.max;
        lo.z = s->minNear;
    } else {
        lo = {std::max(s->receiverBox.min.x, s->casterBox.min.x), std::max(s->receiverBox.min.y, s->casterBox.min.y),
              s->casterBox.min.z, 1};
        hi = {std::min(s->receiverBox.max.x, s->casterBox.max.x), std::min(s->receiverBox.max.y, s->casterBox.max.y),
              std::min(s->receiverBox.max.z, s->casterBox.max.z), 1};
    }
    hi.x = std::max(hi.x, lo.x), hi.y = std::max(hi.y, lo.y), hi.z = std::max(hi.z, lo.z);
    Matrix4 view = s->lightView;
    Translate(&view, -(lo.x + hi.x) * 0.5f, -(lo.y + hi.y) * 0.5f, 0.0f);
    const float w = hi.x - lo.x, h = hi.y - lo.y;
    // Whole-texel steps need the map's size; without it the fit is not snapped.
    if (cameraOnly && texelWidth > 0 && texelHeight > 0) {
        const float sx = w / float(texelWidth + 2), sy = h / float(texelHeight + 2);
        if (sx > 0.0f) view.m[3][0] -= std::fmod(view.m[3][0], sx);
        if (sy > 0.0f) view.m[3][1] -= std::fmod(view.m[3][1], sy);
    }
    Matrix4 ortho;
    if (w * 0.5f > 0.0f && h * 0.5f > 0.0f && hi.z - lo.z > 0.0f &&
        SetOrthographic(&ortho, w * 0.5f, h * 0.5f, lo.z, hi.z))
        *vp = Multiply(view, ortho);
    s->minNear = kShadowFloatMax;
}

namespace {

// How large a texel of the box is against the warp's depth terms: the
// smaller, the finer the map.
float fsTexelMeasure(const SShadowBox& b, const Matrix4& projection) {
    const float scale = projection.m[2][2], offset = projection.m[3][2];
    const float den = b.min.z * scale + 0.5f * scale + offset;
    if (std::fabs(den) <= kShadowEpsilon) return kShadowFloatMax;
    const float ex = (b.max.x - b.min.x) / den, ey = (b.max.y - b.min.y) / den;
    return ex * ex + ey * ey;
}

// Moves the warp eye across by (cx, cy) of warp light space when the
// casters' texels get smaller that way; the light view, the warped matrix
// and the caster box stay as they were otherwise.
void fsTryRecentre(SShadowFocusState* s, float cx, float cy) {
    if (!s->points || s->pointCount == 0 || s->pointsLost) return;
    SShadowBox before, after;
    ExpandBoxByProjectedPoints(&before, s->points, s->pointCount, s->warpedViewProjection);
    const Matrix4 savedView = s->lightView, savedWarped = s->warpedViewProjection;
    Translate(&s->lightView, -cx, -cy, 0.0f);
    s->warpedViewProjection = fsWarpedSpace(s);
    ExpandBoxByProjectedPoints(&after, s->points, s->pointCount, s->warpedViewProjection);
    if (fsTexelMeasure(before, s->warpProjection) > fsTexelMeasure(after, s->warpProjection)) {
        s->casterBox = after;
        return;
    }
    s->lightView = savedView;
    s->warpedViewProjection = savedWarped;
}

}  // namespace

void FitWarpedRecentred(SShadowFocusState* s, Matrix4* vp) {
    if (!s->castersFound) {
        if (s->scene) *vp = CameraFallbackMatrix(s->scene->camera);
        return;
    }
    if (s->sums[2] > 0.0f) fsTryRecentre(s, s->sums[0] / s->sums[2], s->sums[1] / s->sums[2]);
    FitOrthographicToBox(s, s->casterBox, vp);
}

void FitWarpedCompared(SShadowFocusState* s, Matrix4* vp) {
    if (!s->castersFound) {
        if (s->scene) *vp = CameraFallbackMatrix(s->scene->camera);
        return;
    }
    if (s->points && s->pointCount > 0) {
        float sx = 0, sy = 0, sw = 0;
        for (uint32_t i = 0; i < s->pointCount; ++i) {
            const Vector4 q = Transform({s->points[i].x, s->points[i].y, s->points[i].z, 1}, s->lightView);
            const float z2 = q.z * q.z;
            if (!(z2 > 0.0f)) continue;
            sx += q.x / z2, sy += q.y / z2, sw += 1.0f / z2;
        }
        if (sw > 0.0f) fsTryRecentre(s, sx / sw, sy / sw);
    }
    FitOrthographicToBox(s, s->casterBox, vp);
}

void FitFocusedShadow(SShadowFocusState* s, Matrix4* vp) {
    if (!fsWarping(s)) {
        FitPlainOrthographic(s, vp);
        return;
    }
    if (s->warp->mode >= 2)
        FitWarpedCompared(s, vp);
    else
        FitWarpedRecentred(s, vp);
}

// ---- splits ----

void GatherSplits(SSplitSet* set, const SOrientedBoxRows* casters, uint32_t casterCount) {
    set->foundMask = 0;
    if (!set->scene) return;
    Vector4 camDir;
    float cosG = 1.0f;
    DecideWarp(&set->warp, *set->scene, &camDir, &cosG);
    SShadowCamera& cam = set->scene->camera;
    const float savedNear = cam.nearZ, savedFar = cam.farZ;
    float previous = savedNear;
    const uint32_t n = std::min(set->count, SSplitSet::kMaxSplits);
    for (uint32_t i = 0; i < n; ++i) {
        SShadowFocusState& st = set->states[i];
        st.scene = set->scene;
        st.warp = &set->warp;
        cam.nearZ = previous;
        cam.farZ = set->splits[i];
        bool found = false;
        if (set->warp.warp) {
            SetupWarpedLightView(&st, camDir, cosG);
            if (cam.farZ > cam.nearZ) found = GatherWarped(&st, camDir, cosG, casters, casterCount);
        } else {
            SetupPlainLightView(&st, camDir);
            found = GatherPlain(&st, casters, casterCount);
        }
        if (found) set->foundMask |= 1u << i;
        previous = set->splits[i];
    }
    cam.nearZ = savedNear;
    cam.farZ = savedFar;
}

void FitSplits(SSplitSet* set, Matrix4* vps, float selection[8]) {
    const uint32_t n = std::min(set->count, SSplitSet::kMaxSplits);
    for (uint32_t i = 0; i < n; ++i) {
        FitFocusedShadow(&set->states[i], &set->viewProjection[i]);
        if (vps) vps[i] = set->viewProjection[i];
    }
    if (n > 0) GetSplitSelection(set, selection);
}

void GetSplitSelection(const SSplitSet* set, float selection[8]) {
    if (!set->scene || !selection) return;
    GetSelectionVector(set->scene->camera, set->splits, set->viewProjection[0], selection);
}

// ---- per-split caster handling ----

namespace {

bool fsOverlapsSplit(const SShadowFocusState* s, const SShadowBox& b) {
    if (b.min.z >= s->receiverBox.max.z) return false;
    if (!(std::max(b.min.x, s->receiverBox.min.x) < std::min(b.max.x, s->receiverBox.max.x))) return false;
    return std::max(b.min.y, s->receiverBox.min.y) < std::min(b.max.y, s->receiverBox.max.y);
}

}  // namespace

bool TestSplitBox(const SShadowFocusState* s, const SOrientedBoxRows& caster, SShadowBox* out) {
    const Matrix4& m = s->lightView;
    const Vector4 axes[3] = {{m.m[0][0], m.m[1][0], m.m[2][0], 0},
                             {m.m[0][1], m.m[1][1], m.m[2][1], 0},
                             {m.m[0][2], m.m[1][2], m.m[2][2], 0}};
    const SShadowBox b = GetBoxOfPlacedBox(caster, m, axes);
    if (out) *out = b;
    return fsOverlapsSplit(s, b);
}

bool ClipSplitCasters(const SShadowFocusState* s, SClipPointSet* points, SShadowBox* out,
                      const SOrientedBoxRows& caster) {
    SConvexVolume box;
    box.SetFromOrientedBox(caster);
    IntersectVolumes(points, box, s->clipVolume);
    SShadowBox b;
    ExpandBoxByProjectedPoints(&b, points->points, points->count, s->warpedViewProjection);
    if (out) *out = b;
    if (points->count == 0) return false;
    return fsOverlapsSplit(s, b);
}

namespace {

bool fsAddPoints(SShadowFocusState* s, const SOrientedBoxRows& caster, float* nearOut, bool weighted) {
    SClipPointSet points;
    SShadowBox b;
    if (!ClipSplitCasters(s, &points, &b, caster)) return false;
    const Matrix4& m = s->lightView;
    for (uint32_t i = 0; i < points.count; ++i) {
        if (s->points && s->pointCount < s->pointCapacity)
            s->points[s->pointCount++] = points.points[i];
        else
            ++s->pointsLost;
        if (weighted) {
            // Weighted in warp light space, where the eye can be moved.
            const Vector4 q = Transform({points.points[i].x, points.points[i].y, points.points[i].z, 1}, m);
            const float z2 = q.z * q.z;
            if (!(z2 > 0.0f)) continue;
            s->sums[0] += q.x / z2, s->sums[1] += q.y / z2, s->sums[2] += 1.0f / z2;
        }
    }
    s->casterBox.Grow(b);
    if (nearOut) *nearOut = b.min.z;
    s->castersFound = true;
    return true;
}

}  // namespace

bool AddSplitPoints(SShadowFocusState* s, const SOrientedBoxRows& caster, float* nearOut) {
    return fsAddPoints(s, caster, nearOut, false);
}

bool AddSplitPointsWeighted(SShadowFocusState* s, const SOrientedBoxRows& caster, float* nearOut) {
    return fsAddPoints(s, caster, nearOut, true);
}

// ---- supporting operations ----

void ExpandBoxByProjectedPoints(SShadowBox* box, const Vector4* points, uint32_t count, const Matrix4& m) {
    for (uint32_t i = 0; i < count; ++i) {
        Vector4 q = Transform({points[i].x, points[i].y, points[i].z, 1}, m);
        if (std::fabs(q.w) > kShadowEpsilon) q = Scale(q, 1.0f / q.w);
        box->Grow(q.x, q.y, q.z);
    }
}

Matrix4 MakeBoxMatrix(const Vector4& lo, const Vector4& hi, const Matrix4& m) {
    Matrix4 r;
    const float h[3] = {(hi.x - lo.x) * 0.5f, (hi.y - lo.y) * 0.5f, (hi.z - lo.z) * 0.5f};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 4; ++j) r.m[i][j] = h[i] * m.m[i][j];
    const Vector4 c = Transform({(lo.x + hi.x) * 0.5f, (lo.y + hi.y) * 0.5f, (lo.z + hi.z) * 0.5f, 1}, m);
    r.m[3][0] = c.x, r.m[3][1] = c.y, r.m[3][2] = c.z, r.m[3][3] = 1.0f;
    return r;
}

// ---- cube faces ----

namespace {

// Face k's axis (0 x, 1 y, 2 z), its sign and its two side axes.
struct FsFaceAxes {
    int axis;
    float sign;
    int side0, side1;
};
constexpr FsFaceAxes kFsFaces[6] = {{0, 1, 1, 2}, {0, -1, 1, 2}, {1, 1, 0, 2}, {1, -1, 0, 2}, {2, -1, 0, 1}, {2, 1, 0, 1}};

float fsComponent(const Vector4& v, int axis) { return axis == 0 ? v.x : axis == 1 ? v.y : v.z; }

// The box's near and far along face k's axis.
void fsAlongFace(const SShadowBox& b, int k, float* nearOut, float* farOut) {
    const FsFaceAxes& f = kFsFaces[k];
    const float lo = fsComponent(b.min, f.axis), hi = fsComponent(b.max, f.axis);
    if (f.sign > 0)
        *nearOut = lo, *farOut = hi;
    else
        *nearOut = -hi, *farOut = -lo;
}

SShadowBox fsRelative(const SCubeRecord* r, const SShadowBox& b) {
    SShadowBox rel;
    rel.min = {b.min.x - r->position.x, b.min.y - r->position.y, b.min.z - r->position.z, 1};
    rel.max = {b.max.x - r->position.x, b.max.y - r->position.y, b.max.z - r->position.z, 1};
    return rel;
}

}  // namespace

void SetCubeFaceBounds(SCubeRecord* r, float range) {
    SShadowBox& b = r->box;
    if (b.IsEmpty()) return;
    b.min = {std::clamp(b.min.x, -range, range), std::clamp(b.min.y, -range, range), std::clamp(b.min.z, -range, range), 1};
    b.max = {std::clamp(b.max.x, -range, range), std::clamp(b.max.y, -range, range), std::clamp(b.max.z, -range, range), 1};
    uint32_t mask = 0;
    float reach = 0.0f;
    const float ends[6] = {b.max.x, -b.min.x, b.max.y, -b.min.y, -b.min.z, b.max.z};
    for (int k = 0; k < 6; ++k)
        if (ends[k] > 0.0f) {
            mask |= 1u << k;
            reach = std::max(reach, ends[k]);
        }
    r->faceMask = mask;
    r->farZ = std::min(reach, range);
}

uint32_t TestFaceBox(SCubeRecord* r, const float side0[2], const float side1[2], float boxNear, float boxFar,
                     uint32_t face, float* nearestOut) {
    if (face >= 6 || !(r->faceMask >> face & 1) || !(boxFar > 0.0f)) return 0;
    const float far = r->farZ;
    for (const float* s : {side0, side1})
        if (s[0] >= far || s[1] <= -far) return 0;
    float nearest = boxNear;
    for (const float* s : {side0, side1}) {
        const bool straddles = s[0] < 0.0f && s[1] > 0.0f;
        if (!straddles) nearest = std::max(nearest, std::min(std::fabs(s[0]), std::fabs(s[1])));
    }
    nearest = std::max(nearest, r->nearZ);
    r->faceNear[face] = std::min(r->faceNear[face], nearest);
    r->faceFar[face] = std::max(r->faceFar[face], boxFar);
    r->activeMask |= 1u << face;
    if (nearestOut) *nearestOut = nearest;
    return 1u << face;
}

bool IsBoxInCubeRange(const SCubeRecord* r, const SShadowBox& box) {
    const SShadowBox rel = fsRelative(r, box);
    for (int k = 0; k < 6; ++k) {
        if (!(r->faceMask >> k & 1)) continue;
        float n, f;
        fsAlongFace(rel, k, &n, &f);
        if (n >= r->farZ) return false;
    }
    return true;
}

namespace {

uint32_t fsTestOneFace(SCubeRecord* r, const SShadowBox& rel, uint32_t k, float* nearest) {
    const FsFaceAxes& f = kFsFaces[k];
    const float s0[2] = {fsComponent(rel.min, f.side0), fsComponent(rel.max, f.side0)};
    const float s1[2] = {fsComponent(rel.min, f.side1), fsComponent(rel.max, f.side1)};
    float n, fa;
    fsAlongFace(rel, int(k), &n, &fa);
    return TestFaceBox(r, s0, s1, n, fa, k, nearest);
}

}  // namespace

uint32_t ClassifyBoxFaces(SCubeRecord* r, const SShadowBox& box, float nearest[6]) {
    if (!IsBoxInCubeRange(r, box)) return 0;
    const SShadowBox rel = fsRelative(r, box);
    uint32_t mask = 0;
    for (uint32_t k = 0; k < 6; ++k) mask |= fsTestOneFace(r, rel, k, nearest ? &nearest[k] : nullptr);
    return mask;
}

uint32_t TestBoxFace(SCubeRecord* r, const SShadowBox& box, uint32_t face) {
    if (face >= 6 || !IsBoxInCubeRange(r, box)) return 0;
    return fsTestOneFace(r, fsRelative(r, box), face, nullptr);
}

bool TestFaceRange(const SCubeRecord* r, const SShadowBox& box, uint32_t k) {
    if (k >= 6 || !(r->faceMask >> k & 1)) return false;
    const SShadowBox rel = fsRelative(r, box);
    const FsFaceAxes& f = kFsFaces[k];
    float n, fa;
    fsAlongFace(rel, int(k), &n, &fa);
    if (!(fa > r->nearZ)) return false;
    // Within the face's two diagonals: |side| <= distance along the axis.
    for (int side : {f.side0, f.side1})
        if (fsComponent(rel.min, side) > fa || fsComponent(rel.max, side) < -fa) return false;
    return true;
}

uint32_t GetBoxFaceMask(const SCubeRecord* r, const SShadowBox& box) {
    uint32_t mask = 0;
    for (uint32_t k = 0; k < 6; ++k)
        if (TestFaceRange(r, box, k)) mask |= 1u << k;
    return mask;
}

void ExpandBoxByPointList(SCubeRecord* r, const Vector4* points, uint32_t count) {
    for (uint32_t i = 0; i < count; ++i)
        r->box.Grow(points[i].x - r->position.x, points[i].y - r->position.y, points[i].z - r->position.z);
}

bool GatherCubeFaces(SCubeRecord* r, const SShadowScene& scene, const SOrientedBoxRows* casters,
                     uint32_t casterCount) {
    if (scene.lightKind != 2 && scene.lightKind != 3) return false;
    r->position = {scene.light.x, scene.light.y, scene.light.z, 1};
    const float range = std::sqrt(std::max(scene.rangeSq, 0.0f));
    SConvexVolume camera, box;
    BuildCameraVolume(&camera, scene.camera);
    SClipPointSet points;
    for (uint32_t i = 0; casters && i < casterCount; ++i) {
        box.SetFromOrientedBox(casters[i]);
        IntersectVolumes(&points, box, camera);
        ExpandBoxByPointList(r, points.points, points.count);
    }
    SetCubeFaceBounds(r, range);
    return r->faceMask != 0;
}

void FitCubeFaces(const SCubeRecord* r, Matrix4 vps[6], Matrix4* distance, float position5[5]) {
    float largestFar = kShadowFloatMin, smallestNear = kShadowFloatMax;
    for (int k = 0; k < 6; ++k) {
        if (!(r->faceMask >> k & 1)) continue;
        const float n = std::max(r->nearZ, r->faceNear[k]), f = std::min(r->farZ, r->faceFar[k]);
        largestFar = std::max(largestFar, r->faceFar[k]);
        smallestNear = std::min(smallestNear, r->faceNear[k]);
        // An empty face range would divide by zero: that face keeps its matrix.
        if (!(f > n)) continue;
        Matrix4 proj = Zero();
        proj.m[0][0] = -1, proj.m[1][1] = 1, proj.m[2][2] = f / (f - n), proj.m[2][3] = 1, proj.m[3][2] = n * f / (n - f);
        const Matrix4 view = MakeLightView(kCubeFaceDirections[k], kCubeFaceUps[k], r->position);
        vps[k] = Multiply(view, proj);
    }
    const float s = 1.0f / (std::sqrt(3.0f) * std::min(r->farZ, largestFar) - smallestNear);
    const Vector4& p = r->position;
    if (distance) {
        *distance = Zero();
        distance->m[0][0] = distance->m[1][1] = distance->m[2][2] = s;
        distance->m[3][0] = -s * p.x, distance->m[3][1] = -s * p.y, distance->m[3][2] = -s * p.z;
        distance->m[3][3] = -s * r->nearZ;
    }
    if (position5) {
        position5[0] = -p.x, position5[1] = -p.y, position5[2] = -p.z, position5[3] = s, position5[4] = -s * r->nearZ;
    }
}

}  // namespace vexa
