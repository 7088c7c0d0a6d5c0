#include "engine/math/Matrix4.h"

#include <algorithm>
#include <cmath>

#include "engine/math/MathUtil.h"
#include "engine/math/Quaternion.h"

namespace {

constexpr float kMatrix4HalfPi = 1.5707964f;
constexpr float kNearZero = 1.1920929e-5f;
constexpr float kGimbalLow = 0.9999881f;
constexpr float kGimbalHigh = 1.0000119f;
constexpr float kSmallXArguments = 0.0011920929f;

// atan2 that answers +-pi/2 by the sign of y when x is near 0.
float atan2NearZero(float y, float x) {
    if (std::fabs(x) <= kNearZero) return y < 0.0f ? -kMatrix4HalfPi : kMatrix4HalfPi;
    return std::atan2(y, x);
}

}  // namespace

Matrix4 Matrix4::identity() { return Matrix4{{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}}; }

Matrix4& Matrix4::setRotationY(float a) {
    float s, c;
    sinCos(a, &s, &c);
    *this = Matrix4{{{c, 0, -s, 0}, {0, 1, 0, 0}, {s, 0, c, 0}, {0, 0, 0, 1}}};
    return *this;
}

Matrix4& Matrix4::setRotateZ(float a) {
    float s, c;
    sinCos(a, &s, &c);
    *this = Matrix4{{{c, s, 0, 0}, {-s, c, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}};
    return *this;
}

Matrix4& Matrix4::setRotateAxisSinCos(const Vector4& axis, float s, float c) {
    const float x = axis.x, y = axis.y, z = axis.z, t = 1.0f - c;
    *this = Matrix4{{
        {x * x * t + c, x * y * t + z * s, x * z * t - y * s, 0},
        {x * y * t - z * s, y * y * t + c, y * z * t + x * s, 0},
        {x * z * t + y * s, y * z * t - x * s, z * z * t + c, 0},
        {0, 0, 0, 1},
    }};
    return *this;
}

Matrix4& Matrix4::setRotationXYZ(float x, float y, float z) {
    float sx, cx, sy, cy, sz, cz;
    sinCos(x, &sx, &cx);
    sinCos(y, &sy, &cy);
    sinCos(z, &sz, &cz);
    *this = Matrix4{{
        {cy * cz, cy * sz, -sy, 0},
        {sx * sy * cz - cx * sz, sx * sy * sz + cx * cz, sx * cy, 0},
        {cx * sy * cz + sx * sz, cx * sy * sz - sx * cz, cx * cy, 0},
        {0, 0, 0, 1},
    }};
    return *this;
}

Vector3 Matrix4::getEulerXYZ(const Matrix4& m) {
    const float sy = std::clamp(-m.m[0][2], -1.0f, 1.0f);
    Vector3 r;
    const float asy = std::fabs(sy);
    if (asy >= kGimbalLow && asy <= kGimbalHigh) {
        r.y = sy >= 0.0f ? kMatrix4HalfPi : -kMatrix4HalfPi;
        r.z = 0.0f;
        r.x = atan2NearZero(-m.m[2][1], m.m[1][1]);
        return r;
    }
    r.y = std::asin(sy);
    r.z = atan2NearZero(m.m[0][1], m.m[0][0]);
    const float m12 = m.m[1][2];
    const float m22 = m.m[2][2];
    if (std::fabs(m22) > kNearZero && m12 * m12 + m22 * m22 <= kSmallXArguments) {
        // Close to gimbal lock rows 1 and 2 carry too little of x; rebuild its
        // sine and cosine (times a positive factor) from z and column 0.
        float s, c;
        sinCos(r.z, &s, &c);
        r.x = atan2NearZero(m.m[1][0] * c * sy + m.m[2][0] * s, m.m[2][0] * c * sy - m.m[1][0] * s);
    } else {
        r.x = atan2NearZero(m12, m22);
    }
    return r;
}

Vector4* Matrix4::getRotateXYZ(Vector4* out, const Matrix4& m) {
    const Vector3 e = getEulerXYZ(m);
    out->x = e.x;
    out->y = e.y;
    out->z = e.z;
    return out;
}

Matrix4* Matrix4::mulAffine(Matrix4* out, const Matrix4& a, const Matrix4& b) {
    Matrix4 r;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            r.m[i][j] = a.m[i][0] * b.m[0][j] + a.m[i][1] * b.m[1][j] + a.m[i][2] * b.m[2][j] + a.m[i][3] * b.m[3][j];
    r.m[0][3] = r.m[1][3] = r.m[2][3] = 0.0f;
    r.m[3][3] = 1.0f;
    *out = r;
    return out;
}

Matrix4& Matrix4::setRotateQuaternion(const Quaternion& q) {
    const float x = q.x, y = q.y, z = q.z, w = q.w;
    *this = Matrix4{{
        {1 - 2 * y * y - 2 * z * z, 2 * x * y + 2 * w * z, 2 * x * z - 2 * w * y, 0},
        {2 * x * y - 2 * w * z, 1 - 2 * x * x - 2 * z * z, 2 * y * z + 2 * w * x, 0},
        {2 * x * z + 2 * w * y, 2 * y * z - 2 * w * x, 1 - 2 * x * x - 2 * y * y, 0},
        {0, 0, 0, 1},
    }};
    return *this;
}

Matrix4& Matrix4::mulTranslation(const Matrix4& src, const Vector3& t) {
    const float tv[3] = {t.x, t.y, t.z};
    for (int i = 0; i < 4; ++i) {
        const float w = src.m[i][3];
        for (int j = 0; j < 3; ++j) m[i][j] = src.m[i][j] + w * tv[j];
        m[i][3] = w;
    }
    return *this;
}

Matrix4& Matrix4::setRotateQuaternionTranslate(const Quaternion& q, const Vector4& t) {
    setRotateQuaternion(q);
    m[0][3] = m[1][3] = m[2][3] = 0.0f;
    m[3][0] = t.x;
    m[3][1] = t.y;
    m[3][2] = t.z;
    m[3][3] = 1.0f;
    return *this;
}

Matrix4& Matrix4::setInverseAffine(const Matrix4& src) {
    const float(&a)[4][4] = src.m;
    const float c00 = a[1][1] * a[2][2] - a[1][2] * a[2][1];
    const float c01 = a[1][2] * a[2][0] - a[1][0] * a[2][2];
    const float c02 = a[1][0] * a[2][1] - a[1][1] * a[2][0];
    const float det = a[0][0] * c00 + a[0][1] * c01 + a[0][2] * c02;
    if (det == 0.0f) return *this;
    const float r = 1.0f / det;
    Matrix4 o;
    o.m[0][0] = c00 * r;
    o.m[1][0] = c01 * r;
    o.m[2][0] = c02 * r;
    o.m[0][1] = (a[0][2] * a[2][1] - a[0][1] * a[2][2]) * r;
    o.m[1][1] = (a[0][0] * a[2][2] - a[0][2] * a[2][0]) * r;
    o.m[2][1] = (a[0][1] * a[2][0] - a[0][0] * a[2][1]) * r;
    o.m[0][2] = (a[0][1] * a[1][2] - a[0][2] * a[1][1]) * r;
    o.m[1][2] = (a[0][2] * a[1][0] - a[0][0] * a[1][2]) * r;
    o.m[2][2] = (a[0][0] * a[1][1] - a[0][1] * a[1][0]) * r;
    for (int j = 0; j < 3; ++j)
        o.m[3][j] = -(a[3][0] * o.m[0][j] + a[3][1] * o.m[1][j] + a[3][2] * o.m[2][j]);
    o.m[0][3] = o.m[1][3] = o.m[2][3] = 0.0f;
    o.m[3][3] = 1.0f;
    *this = o;
    return *this;
}

Matrix4& Matrix4::scaleColumns(const Matrix4& src, const Vector4& s) {
    for (int i = 0; i < 4; ++i) {
        m[i][0] = src.m[i][0] * s.x;
        m[i][1] = src.m[i][1] * s.y;
        m[i][2] = src.m[i][2] * s.z;
        m[i][3] = src.m[i][3];
    }
    return *this;
}
