#include "engine/math/Quaternion.h"

#include <algorithm>
#include <cmath>

#include "engine/math/MathUtil.h"

namespace {

constexpr float kQuaternionNearZero = 1.1920929e-5f;
constexpr float kOppositeLimit = -0.9988079f;

bool nearZero(float v) { return v >= -kQuaternionNearZero && v <= kQuaternionNearZero; }

Vector3 crossOf(const Vector3& a, const Vector3& b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

}  // namespace

Quaternion& Quaternion::setShortestArc(const Vector3& a, const Vector3& b) {
    const float d = a.x * b.x + a.y * b.y + a.z * b.z;
    const Vector3 n = crossOf(a, b);
    const bool parallel = nearZero(n.x) && nearZero(n.y) && nearZero(n.z);
    if (d > 1.0f || (parallel && d >= 0.0f)) {
        *this = {0, 0, 0, 1};
        return *this;
    }
    if (!parallel && d >= kOppositeLimit) {
        const float s = std::sqrt((d + 1.0f) * 0.5f);
        const float s2 = 2.0f * s;
        *this = {n.x / s2, n.y / s2, n.z / s2, s};
        return *this;
    }
    // Opposite vectors: any axis perpendicular to a will do; take the one
    // built from the basis axis of a's smallest component.
    const float ax = std::fabs(a.x), ay = std::fabs(a.y), az = std::fabs(a.z);
    Vector3 e;
    if (ay > ax) {
        e = az > ax ? Vector3{1, 0, 0} : Vector3{0, 0, 1};
    } else {
        e = az > ay ? Vector3{0, 1, 0} : Vector3{0, 0, 1};
    }
    Vector3 axis = crossOf(e, a);
    const float len = std::sqrt(axis.x * axis.x + axis.y * axis.y + axis.z * axis.z);
    if (len > 0.0f) axis = {axis.x / len, axis.y / len, axis.z / len};
    *this = {axis.x, axis.y, axis.z, 0};
    return *this;
}

Vector4 Quaternion::rotate(const Quaternion& q, const Vector4& v) {
    const Vector3 qv{q.x, q.y, q.z};
    const Vector3 vv{v.x, v.y, v.z};
    const float d = qv.x * vv.x + qv.y * vv.y + qv.z * vv.z;
    const Vector3 c1 = crossOf(qv, vv);
    const Vector3 t{q.w * vv.x + c1.x, q.w * vv.y + c1.y, q.w * vv.z + c1.z};
    const Vector3 c2 = crossOf(qv, t);
    return {q.w * t.x + c2.x + d * qv.x, q.w * t.y + c2.y + d * qv.y, q.w * t.z + c2.z + d * qv.z, v.w};
}

Quaternion* Quaternion::setRotateArc(Quaternion* out, const Vector4& a, const Vector4& b) {
    out->setShortestArc(Vector3{a.x, a.y, a.z}, Vector3{b.x, b.y, b.z});
    return out;
}

Quaternion* Quaternion::slerp(Quaternion* out, const Quaternion& a, const Quaternion& b, float t) {
    const float c = a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
    float wa, wb;
    if (c > -0.9f && c < 0.9f) {
        const float c2 = c * c;
        float theta =
            1.5707964f - c * (1.0f + c2 * (0.16666667f + c2 * (0.075f + c2 * (0.04464286f + c2 * 0.041791946f))));
        if (theta >= 1.5707964f) theta = 3.1415927f - theta;
        const float tt = theta * theta;
        const float u = ((1.0f - t) * theta) * ((1.0f - t) * theta);
        const float v = (t * theta) * (t * theta);
        const float k = 1.0f / ((tt - 20.0f) * tt + 120.0f);
        wa = ((u - 20.0f) * u + 120.0f) * (1.0f - t) * k;
        wb = ((v - 20.0f) * v + 120.0f) * t * k;
    } else {
        wa = 1.0f - t;
        wb = t;
    }
    if (c < 0.0f) wb = -wb;
    *out = Quaternion{wa * a.x + wb * b.x, wa * a.y + wb * b.y, wa * a.z + wb * b.z, wa * a.w + wb * b.w};
    return out;
}

Vector4* Quaternion::toAxisAngle(Vector4* out, const Quaternion& q) {
    const float n = 1.0f / std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w);
    const float x = q.x * n, y = q.y * n, z = q.z * n;
    float w = q.w * n;
    w = w >= 1.0f ? 1.0f : std::max(-1.0f, w);
    const float h = std::acos(w);
    const float s = MathUtil::fastSin(h);
    if (s >= -0.0011920929f && s <= 0.0011920929f) {
        *out = Vector4{0.0f, 0.0f, 1.0f, 0.0f};
    } else {
        *out = Vector4{x / s, y / s, z / s, 2.0f * h};
    }
    return out;
}
