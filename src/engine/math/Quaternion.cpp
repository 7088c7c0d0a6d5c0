#include "engine/math/Quaternion.h"

#include <cmath>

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
