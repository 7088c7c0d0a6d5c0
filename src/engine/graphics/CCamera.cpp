#include "engine/graphics/CCamera.h"

#include <cmath>
#include <utility>

#include "engine/math/MathLibrary.h"

namespace vexa {
namespace {

// Direct3D depth range 0..1.
constexpr int kProjectionConvention = 2;
Vector4 g_defaultUp{0.0f, 1.0f, 0.0f, 0.0f};

Vector3 xyzOf(const Vector4& v) { return Vector3{v.x, v.y, v.z}; }

// Upper 3x3 of m in a matrix with no translation and corner 1.
Matrix4 upper(const Matrix4& m) {
    Matrix4 r = Matrix4::identity();
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) r.m[i][j] = m.m[i][j];
    return r;
}

Matrix4 transposedUpper(const Matrix4& m) {
    Matrix4 r = Matrix4::identity();
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) r.m[i][j] = m.m[j][i];
    return r;
}

Matrix4 rotX(float t) {
    const float c = std::cos(t), s = std::sin(t);
    return Matrix4{{{1, 0, 0, 0}, {0, c, s, 0}, {0, -s, c, 0}, {0, 0, 0, 1}}};
}

Matrix4 rotY(float t) {
    const float c = std::cos(t), s = std::sin(t);
    return Matrix4{{{c, 0, -s, 0}, {0, 1, 0, 0}, {s, 0, c, 0}, {0, 0, 0, 1}}};
}

Matrix4 mul(const Matrix4& a, const Matrix4& b) {
    Matrix4 r;
    MatrixMultiply(&r, &a, &b);
    return r;
}

}  // namespace

CCamera::CCamera(const S_CAMERA& record) : S_CAMERA(record) {
    viewDirty = 1;
    projectionDirty = 1;
}

void CCamera::Set(const Vector4& e, const Vector4& a, const Vector4& u, float r, float fov, float n,
                  float f, float asp, float ex) {
    Init(e, a, u, r, fov, n, f, asp);
    extra = ex;
    orthoScale = 1.0f;
    Update(true, true);
}

void CCamera::Init(const Vector4& e, const Vector4& a, const Vector4& u, float r, float fov, float n,
                   float f, float asp) {
    SetView(e, a, u, r);
    fovY = fov;
    nearClip = n;
    farClip = f;
    aspect = asp;
    projectionDirty = 1;
}

void CCamera::SetView(const Vector4& e, const Vector4& a, const Vector4& u, float r) {
    eye = e;
    at = a;
    up = u;
    roll = r;
    viewDirty = 1;
}

void CCamera::SetEye(const Vector4& v) { eye = v, viewDirty = 1; }
void CCamera::SetAt(const Vector4& v) { at = v, viewDirty = 1; }
void CCamera::SetUp(const Vector4& v) { up = v, viewDirty = 1; }
void CCamera::SetRoll(float r) { roll = r, viewDirty = 1; }
void CCamera::SetFov(float f) { fovY = f, projectionDirty = 1; }
void CCamera::SetAspect(float a) { aspect = a, projectionDirty = 1; }
void CCamera::SetNearFar(float n, float f) {
    nearClip = n;
    farClip = f;
    projectionDirty = 1;
}
void CCamera::SetOrthoScale(float s) { orthoScale = s, projectionDirty = 1; }
void CCamera::SetOrthographic(bool on) {
    mode = on ? (mode | kModeOrthographic) : (mode & ~kModeOrthographic);
    projectionDirty = 1;
}

void CCamera::BuildView() {
    const Vector3 e = xyzOf(eye), a = xyzOf(at), u = xyzOf(up);
    MatrixLookAtRH(&lookAt, &e, &a, &u);
    view = lookAt;
    if (roll != 0.0f) {
        const float t = -roll;
        const float c = std::cos(t), s = std::sin(t);
        for (int i = 0; i < 4; ++i) {
            const float c0 = lookAt.m[i][0], c1 = lookAt.m[i][1];
            view.m[i][0] = c0 * c - c1 * s;
            view.m[i][1] = c0 * s + c1 * c;
        }
    }
}

void CCamera::BuildProjection() {
    float n = nearClip, f = farClip;
    if (mode & kModeSwapNearFar) std::swap(n, f);
    projection = Matrix4{};
    if (mode & kModeOrthographic) {
        const float dx = at.x - eye.x, dy = at.y - eye.y, dz = at.z - eye.z;
        const float d = std::sqrt(dx * dx + dy * dy + dz * dz);
        const float height = 2.0f * d * std::tan(fovY * 0.5f);
        const float width = height * aspect;
        projection.m[0][0] = 2.0f / width;
        projection.m[1][1] = 2.0f / height;
        projection.m[2][2] = 1.0f / (n - f);
        projection.m[3][2] = n / (n - f);
        projection.m[3][3] = 1.0f / orthoScale;
    } else {
        const float y = 1.0f / std::tan(fovY * 0.5f);
        projection.m[0][0] = y / aspect;
        projection.m[1][1] = y;
        projection.m[2][2] = f / (n - f);
        projection.m[2][3] = -1.0f;
        projection.m[3][2] = n * f / (n - f);
    }
}

void CCamera::Update(bool forceView, bool forceProjection) {
    const bool v = viewDirty || forceView;
    const bool p = projectionDirty || forceProjection;
    if (v) BuildView();
    if (p) BuildProjection();
    viewDirty = 0;
    projectionDirty = 0;
    if (v || p) MatrixMultiply(&viewProjection, &view, &projection);
}

void CCamera::Pan(float dx, float dy) {
    Update(false, false);
    const float mx = dx * view.m[0][0] + dy * view.m[0][1];
    const float my = dx * view.m[1][0] + dy * view.m[1][1];
    const float mz = dx * view.m[2][0] + dy * view.m[2][1];
    eye.x += mx, eye.y += my, eye.z += mz;
    at.x += mx, at.y += my, at.z += mz;
    viewDirty = 1;
}

void CCamera::Dolly(float distance) {
    Update(false, false);
    const float sx = -distance * view.m[0][2];
    const float sy = -distance * view.m[1][2];
    const float sz = -distance * view.m[2][2];
    const float ex = at.x - eye.x, ey = at.y - eye.y, ez = at.z - eye.z;
    const bool drag = distance > 0.0f && distance * distance >= ex * ex + ey * ey + ez * ez;
    eye.x += sx, eye.y += sy, eye.z += sz;
    if (drag) at.x += sx, at.y += sy, at.z += sz;
    viewDirty = 1;
}

void CCamera::Orbit(float a, float b, bool separate) {
    Update(false, false);
    Matrix4 B = upper(lookAt);
    Vector4 t{at.x, at.y, at.z, 1.0f};
    t.transform(t, B);
    B.m[3][0] = -t.x, B.m[3][1] = -t.y, B.m[3][2] = -t.z;
    Matrix4 A = transposedUpper(lookAt);
    Matrix4 M = mul(B, rotX(a));
    if (separate) {
        A = mul(A, rotY(b));
    } else {
        M = mul(M, rotY(b));
    }
    A.m[3][0] = at.x, A.m[3][1] = at.y, A.m[3][2] = at.z, A.m[3][3] = 1.0f;
    M = mul(M, A);
    eye.transform(eye, M);
    viewDirty = 1;
}

void CCamera::LookAround(float a, float b) {
    Update(false, false);
    const Matrix4 M = mul(mul(mul(transposedUpper(lookAt), rotX(a)), rotY(b)), upper(lookAt));
    Vector4 d{at.x - eye.x, at.y - eye.y, at.z - eye.z, 0.0f};
    d.transform(d, M);
    at.x = eye.x + d.x, at.y = eye.y + d.y, at.z = eye.z + d.z;
    viewDirty = 1;
}

void CCamera::GetWorldMatrix(Matrix4* out) const {
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 3; ++c) out->m[r][c] = view.m[c][r];
        out->m[r][3] = 0.0f;
    }
    out->m[3][0] = eye.x, out->m[3][1] = eye.y, out->m[3][2] = eye.z, out->m[3][3] = eye.w;
}

void CCamera::GetMatrix(Matrix4* out) const { *out = view; }

void CCamera::GetAttachMatrix(Matrix4* out, const Matrix4* local) const {
    Matrix4 world;
    GetWorldMatrix(&world);
    MatrixMultiply(out, local, &world);
}

int CCamera::GetProjectionConvention() { return kProjectionConvention; }
const Vector4* CCamera::GetDefaultUp() { return &g_defaultUp; }
void CCamera::SetDefaultUp(const Vector4& u) { g_defaultUp = u; }

}  // namespace vexa
