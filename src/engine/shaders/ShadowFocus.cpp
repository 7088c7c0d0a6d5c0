#include "engine/shaders/ShadowFocus.h"

#include <algorithm>
#include <cmath>

#include "engine/math/MathLibrary.h"

namespace vexa {

using namespace shadowmath;

Vector4 ShadowLightUp(const Vector4& d) {
    const float ay = std::fabs(d.y);
    if (ay >= 0.9988079f && ay <= 1.0011921f) return {0, 0, 1, 0};
    return {0, 1, 0, 0};
}

void BuildCameraVolume(SConvexVolume* v, const SShadowCamera& c, Matrix4* basisOut) {
    const Vector4 dir = Normalise3(Sub(c.target, c.eye));
    const Matrix4 basis = MakeLookBasis(dir, c.up, c.eye);
    const Vector4 right{basis.m[0][0], basis.m[0][1], basis.m[0][2], 0};
    const Vector4 up{basis.m[1][0], basis.m[1][1], basis.m[1][2], 0};
    const float tanY = std::tan(c.fovY * 0.5f);
    Vector4 eye = c.eye;
    eye.w = 1.0f;
    v->SetFromFrustum(eye, dir, up, right, c.nearZ, c.farZ, tanY * c.aspect, tanY);
    v->MakeClosed();
    if (basisOut) *basisOut = basis;
}

Matrix4 ShadowTextureMatrix(const Matrix4& vp) {
    Matrix4 t = vp;
    for (int i = 0; i < 4; ++i) {
        t.m[i][0] = 0.5f * vp.m[i][0] + 0.5f * vp.m[i][3];
        t.m[i][1] = -0.5f * vp.m[i][1] + 0.5f * vp.m[i][3];
    }
    return t;
}

Matrix4 CameraFallbackMatrix(const SShadowCamera& c) {
    Matrix4 m = c.viewProjection;
    m.m[3][3] = 2.0f * c.farZ;
    return m;
}

Matrix4 EmptyShadowMatrix() {
    Matrix4 m = Zero();
    m.m[3][3] = 1.0f;
    return m;
}

// ---- directional lights ----

bool GatherDirectional(SShadowFocusBounds* b, Matrix4* lightView, const SShadowScene& scene,
                       const SOrientedBoxRows* casters, uint32_t casterCount) {
    b->receiver.Reset();
    b->receiversFound = false;
    if ((!casters || casterCount == 0) && !b->stable) return false;
    const Vector4 dir = scene.light;
    *lightView = MakeLightView(dir, ShadowLightUp(dir), scene.camera.eye);
    b->lightView = *lightView;
    SConvexVolume camera, box;
    BuildCameraVolume(&camera, scene.camera);
    SClipPointSet points;
    for (uint32_t i = 0; casters && i < casterCount; ++i) {
        box.SetFromOrientedBox(casters[i]);
        IntersectClosedVolumes(&points, box, camera);
        if (points.count == 0) continue;
        ExpandBoxByPoints(&b->receiver, points.points, points.count, *lightView);
        b->receiversFound = true;
    }
    b->receiver.max.x = std::max(b->receiver.max.x, b->receiver.min.x);
    b->receiver.max.y = std::max(b->receiver.max.y, b->receiver.min.y);
    b->receiver.max.z = std::max(b->receiver.max.z, b->receiver.min.z);
    return b->receiversFound;
}

namespace {

void sfWriteOrthoDepth(float* depth, float n, float f) {
    if (!depth) return;
    depth[0] = 0, depth[2] = n - f, depth[3] = -n, depth[4] = 0, depth[6] = 0, depth[7] = 1;
}

void sfWritePerspectiveDepth(float* depth, float n, float f) {
    if (!depth) return;
    depth[0] = 0, depth[2] = 0, depth[3] = -1, depth[4] = 0, depth[6] = (n - f) / (n * f), depth[7] = 1.0f / n;
}

float sfDistance(const Vector4& a, const Vector4& b) {
    const Vector4 d = Sub(a, b);
    return std::sqrt(Dot3(d, d));
}

}  // namespace

void FitDirectional(SShadowFocusBounds* b, Matrix4* vp, Matrix4* lightView, float depth[8],
                    const SShadowScene* scene) {
    if (!b->castersFound) {
        if (!scene) {
            *vp = EmptyShadowMatrix();
            return;
        }
        if (!b->receiversFound) {
            *vp = CameraFallbackMatrix(scene->camera);
            return;
        }
    }
    Vector4 lo, hi;
    if (b->castersFound) {
        lo = {std::max(b->receiver.min.x, b->caster.min.x), std::max(b->receiver.min.y, b->caster.min.y),
              b->caster.min.z, 1};
        hi = {std::min(b->receiver.max.x, b->caster.max.x), std::min(b->receiver.max.y, b->caster.max.y),
              std::min(b->receiver.max.z, b->caster.max.z), 1};
    } else {
        lo = b->receiver.min;
        hi = b->receiver.max;
    }
    hi.x = std::max(hi.x, lo.x), hi.y = std::max(hi.y, lo.y), hi.z = std::max(hi.z, lo.z);
    float width = hi.x - lo.x, height = hi.y - lo.y;
    const float nearZ = lo.z;
    float farZ = hi.z;
    if (b->stable && scene && b->castersFound) {
        SConvexVolume camera;
        BuildCameraVolume(&camera, scene->camera);
        const Vector4* c = camera.corners;
        float size = std::max({sfDistance(c[2], c[5]), sfDistance(c[3], c[4]), sfDistance(c[3], c[5])});
        float w = size, h = size;
        while (w > 2.0f * width && w > 0.0f && width > 0.0f) w *= 0.5f;
        while (h > 2.0f * height && h > 0.0f && height > 0.0f) h *= 0.5f;
        width = w, height = h;
        farZ = -kShadowFloatMax;
        for (const Vector4& corner : camera.corners) farZ = std::max(farZ, Transform(corner, *lightView).z);
        farZ = std::max(farZ, nearZ);
    }
    Translate(lightView, -(lo.x + hi.x) * 0.5f, -(lo.y + hi.y) * 0.5f, 0.0f);
    if (b->stable && b->texelWidth > 0 && b->texelHeight > 0) {
        const float sx = width / float(b->texelWidth), sy = height / float(b->texelHeight);
        if (sx > 0.0f) lightView->m[3][0] -= std::fmod(lightView->m[3][0], sx);
        if (sy > 0.0f) lightView->m[3][1] -= std::fmod(lightView->m[3][1], sy);
    }
    Matrix4 projection;
    if (width * 0.5f > 0.0f && height * 0.5f > 0.0f && farZ - nearZ > 0.0f &&
        SetOrthographic(&projection, width * 0.5f, height * 0.5f, nearZ, farZ)) {
        *vp = Multiply(*lightView, projection);
        b->depthRange = farZ - nearZ;
        sfWriteOrthoDepth(depth, nearZ, farZ);
    }
}

// ---- point and spot lights ----

bool GatherPoint(SPointFocusBounds* b, Matrix4* lightView, const SShadowScene& scene,
                 const SOrientedBoxRows* casters, uint32_t casterCount) {
    SConvexVolume camera, box;
    BuildCameraVolume(&camera, scene.camera);
    SShadowSphere sphere;
    SClipPointSet points;
    for (uint32_t i = 0; casters && i < casterCount; ++i) {
        box.SetFromOrientedBox(casters[i]);
        IntersectVolumes(&points, box, camera);
        GrowSphere(&sphere, points.points, points.count);
    }
    Vector4 pos = scene.light;
    pos.w = 1.0f;
    b->position = {pos.x, pos.y, pos.z, 0.0f};
    const Vector4 toCentre{sphere.x - pos.x, sphere.y - pos.y, sphere.z - pos.z, 0};
    b->receiversFound = false;
    // A light at the sphere's centre has no direction to look in: the last
    // light view stays.
    if (Dot3(toCentre, toCentre) <= kShadowEpsilon * kShadowEpsilon) return false;
    const Vector4 dir = Normalise3(toCentre);
    *lightView = MakeLightView(dir, ShadowLightUp(dir), pos);
    const float range = std::sqrt(std::max(scene.rangeSq, 0.0f));
    b->receiver = SAngularBounds{0, 0, kShadowEmptyBox, -kShadowEmptyBox};
    bool found = false;
    for (uint32_t i = 0; casters && i < casterCount; ++i) {
        box.SetFromOrientedBox(casters[i]);
        IntersectVolumes(&points, box, camera);
        SAngularBounds one{0, 0, kShadowEmptyBox, -kShadowEmptyBox};
        ExpandAngularBoundsTransformed(&one, points.points, points.count, *lightView);
        if (!(one.nearZ < range)) continue;
        b->receiver.tanX = std::max(b->receiver.tanX, one.tanX);
        b->receiver.tanY = std::max(b->receiver.tanY, one.tanY);
        b->receiver.nearZ = std::min(b->receiver.nearZ, one.nearZ);
        b->receiver.farZ = std::max(b->receiver.farZ, one.farZ);
        found = true;
    }
    b->receiver.nearZ = std::max(b->minNear, b->receiver.nearZ);
    b->receiver.farZ = std::min(range, b->receiver.farZ);
    b->receiversFound = found;
    return found;
}

namespace {

void sfFitPerspective(float* depthRange, Matrix4* vp, const Matrix4& lightView, float depth[8], float nearZ,
                      const SAngularBounds& r, const SAngularBounds& c) {
    SAngularBounds fit;
    fit.nearZ = nearZ;
    fit.tanX = std::min(r.tanX, c.tanX);
    fit.tanY = std::min(r.tanY, c.tanY);
    fit.farZ = std::min(r.farZ, c.farZ);
    // Degenerate bounds would give a projection of infinities: keep the last.
    if (!(fit.farZ > fit.nearZ) || !(fit.nearZ > 0.0f) || !(fit.tanY > kShadowEpsilon)) return;
    Matrix4 projection;
    SetPerspectiveFromBounds(&projection, fit, 1.0f);
    *vp = Multiply(lightView, projection);
    *depthRange = fit.farZ - fit.nearZ;
    sfWritePerspectiveDepth(depth, fit.nearZ, fit.farZ);
}

}  // namespace

void FitPerspective(SPointFocusBounds* b, Matrix4* vp, const Matrix4& lightView, float depth[8]) {
    if (!b->castersFound) {
        *vp = EmptyShadowMatrix();
        return;
    }
    sfFitPerspective(&b->depthRange, vp, lightView, depth, std::max(b->minNear, b->receiver.nearZ), b->receiver,
                     b->caster);
}

bool GatherSpot(SSpotFocusBounds* b, Matrix4* lightView, const SShadowScene& scene,
                const SOrientedBoxRows* casters, uint32_t casterCount) {
    Vector4 pos = scene.light;
    pos.w = 1.0f;
    const Vector4 dir = Normalise3(scene.spotDirection);
    const Vector4 up = ShadowLightUp(dir);
    *lightView = MakeLightView(dir, up, pos);
    const Matrix4 basis = MakeLookBasis(dir, up, pos);
    const float range = std::sqrt(std::max(scene.rangeSq, 0.0f));
    const float coneTan = std::tan(scene.coneAngle * 0.5f);
    b->coneTangent = coneTan;
    SAngularBounds g{0, 0, kShadowEmptyBox, -kShadowEmptyBox};
    SShadowBox world;
    SConvexVolume box;
    for (uint32_t i = 0; casters && i < casterCount; ++i) {
        SOrientedBoxRows local;
        for (int k = 0; k < 3; ++k) local.axis[k] = Transform({casters[i].axis[k].x, casters[i].axis[k].y, casters[i].axis[k].z, 0}, *lightView);
        local.centre = Transform({casters[i].centre.x, casters[i].centre.y, casters[i].centre.z, 1}, *lightView);
        const Vector4 sum = Add(Add(local.axis[0], local.axis[1]), local.axis[2]);
        const SShadowSphere sphere{local.centre.x, local.centre.y, local.centre.z, std::sqrt(Dot3(sum, sum))};
        if (!SphereTouchesCone(sphere, coneTan, range)) continue;
        box.SetCornersFromOrientedBox(local);
        ExpandAngularBounds(&g, box.corners, 8);
        ExpandBoxByOrientedBox(&world, casters[i]);
    }
    g.farZ = std::min(range, g.farZ);
    g.tanY = std::min(g.tanY, coneTan);
    g.tanX = std::min(g.tanX, coneTan);
    g.nearZ = std::min(std::max(b->minNear, g.nearZ), g.farZ);
    b->receiver = g;
    b->receiversFound = false;
    if (!world.IsEmpty() && g.farZ > g.nearZ) {
        SConvexVolume casterVolume, frustum;
        casterVolume.SetFromBox(world.min, world.max);
        const Vector4 right{basis.m[0][0], basis.m[0][1], basis.m[0][2], 0};
        const Vector4 upRow{basis.m[1][0], basis.m[1][1], basis.m[1][2], 0};
        frustum.SetFromFrustum(pos, dir, upRow, right, g.nearZ, g.farZ, g.tanX, g.tanY);
        SClipPointSet points;
        IntersectVolumes(&points, casterVolume, frustum);
        SAngularBounds clipped{0, 0, kShadowEmptyBox, -kShadowEmptyBox};
        ExpandAngularBoundsTransformed(&clipped, points.points, points.count, *lightView);
        b->receiver.tanX = std::min(g.tanX, clipped.tanX);
        b->receiver.tanY = std::min(g.tanY, clipped.tanY);
        b->receiver.nearZ = std::max(g.nearZ, clipped.nearZ);
        b->receiver.farZ = std::min(g.farZ, clipped.farZ);
    }
    const SAngularBounds& r = b->receiver;
    b->receiversFound = r.farZ > r.nearZ && r.tanX > 0.0f && r.tanY > 0.0f;
    b->coneTangent = std::tan(std::min(2.0f * std::atan(r.tanY), scene.coneAngle));
    return b->receiversFound;
}

void FitSpot(SSpotFocusBounds* b, Matrix4* vp, const Matrix4& lightView, float depth[8]) {
    if (!b->castersFound) {
        *vp = EmptyShadowMatrix();
        return;
    }
    sfFitPerspective(&b->depthRange, vp, lightView, depth, std::max(b->minNear, b->caster.nearZ), b->receiver,
                     b->caster);
}

// ---- cascades ----

float GatherCascades(SCascadeSet* set, const SOrientedBoxRows* casters, uint32_t casterCount) {
    set->foundMask = 0;
    if (!set->scene) return 0.0f;
    SShadowCamera& cam = set->scene->camera;
    const float savedNear = cam.nearZ, savedFar = cam.farZ;
    float previous = savedNear, last = savedNear;
    const uint32_t n = std::min(set->count, SCascadeSet::kMaxCascades);
    for (uint32_t i = 0; i < n; ++i) {
        const float farZ = set->splits[i];
        if (farZ > previous) {
            cam.nearZ = previous;
            cam.farZ = farZ;
            Matrix4 lightView;
            if (GatherDirectional(&set->bounds[i], &lightView, *set->scene, casters, casterCount))
                set->foundMask |= 1u << i;
            last = farZ;
        }
        previous = farZ;
    }
    cam.nearZ = savedNear;
    cam.farZ = savedFar;
    return last;
}

void FitCascade(SCascadeSet* set, Matrix4* vp, uint32_t index, float depth[8]) {
    if (index >= SCascadeSet::kMaxCascades) return;
    SShadowFocusBounds& b = set->bounds[index];
    FitDirectional(&b, vp, &b.lightView, depth, set->scene);
}

void FitCascades(SCascadeSet* set, Matrix4* vps, float selection[8], float depth[8]) {
    const uint32_t n = std::min(set->count, SCascadeSet::kMaxCascades);
    for (uint32_t i = 0; i < n; ++i) {
        FitCascade(set, &vps[i], i, depth ? depth + 8 * i : nullptr);
        set->viewProjection[i] = vps[i];
    }
    if (n > 0) GetCascadeSelection(set, selection, vps[0]);
}

void GetSelectionVector(const SShadowCamera& camera, const float splits[4], const Matrix4& firstVp,
                        float selection[8]) {
    const Matrix4 t = ShadowTextureMatrix(firstVp);
    Matrix4 inv;
    if (!MatrixInverse(&inv, nullptr, &t)) return;
    const Vector4 dir = Normalise3(Sub(camera.target, camera.eye));
    const Matrix4 view = MakeLightView(dir, camera.up, camera.eye);
    const float col[4] = {view.m[0][2], view.m[1][2], view.m[2][2], view.m[3][2] - splits[0]};
    for (int i = 0; i < 4; ++i)
        selection[i] = inv.m[i][0] * col[0] + inv.m[i][1] * col[1] + inv.m[i][2] * col[2] + inv.m[i][3] * col[3];
    selection[4] = splits[1] - splits[0];
    selection[5] = splits[2] - splits[0];
    selection[6] = splits[3] - splits[0];
    selection[7] = 0.0f;
}

void GetCascadeSelection(const SCascadeSet* set, float selection[8], const Matrix4& firstVp) {
    if (!set->scene) return;
    GetSelectionVector(set->scene->camera, set->splits, firstVp, selection);
}

}  // namespace vexa
