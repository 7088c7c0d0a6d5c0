#pragma once
// Small inline helpers on Vector4 for the shape code: four-lane arithmetic
// and the x, y, z dot and cross products every shape test is written in.
#include <cmath>

#include "engine/math/Vector.h"

namespace vexa::geom {

constexpr float kEps = 0.0011920929f;      // coincidence, parallel, flat
constexpr float kFineEps = 1.1920929e-5f;  // fine direction tests
constexpr float kBig = 3.4028235e38f;
constexpr float kThird = 0.33333334f;

inline Vector4 V(float x, float y, float z, float w = 0.0f) { return {x, y, z, w}; }
inline Vector4 add(const Vector4& a, const Vector4& b) {
    return {a.x + b.x, a.y + b.y, a.z + b.z, a.w + b.w};
}
inline Vector4 sub(const Vector4& a, const Vector4& b) {
    return {a.x - b.x, a.y - b.y, a.z - b.z, a.w - b.w};
}
inline Vector4 mul(const Vector4& a, float s) { return {a.x * s, a.y * s, a.z * s, a.w * s}; }
// a + s * b on all four lanes.
inline Vector4 madd(const Vector4& a, const Vector4& b, float s) {
    return {a.x + b.x * s, a.y + b.y * s, a.z + b.z * s, a.w + b.w * s};
}
inline Vector4 neg3(const Vector4& a) { return {-a.x, -a.y, -a.z, a.w}; }
inline Vector4 withW(Vector4 a, float w) {
    a.w = w;
    return a;
}
inline float dot3(const Vector4& a, const Vector4& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
inline Vector4 cross3(const Vector4& a, const Vector4& b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x, 0.0f};
}
inline float len3(const Vector4& a) { return std::sqrt(dot3(a, a)); }
inline float lenSq3(const Vector4& a) { return dot3(a, a); }
// x, y, z times 1 / |xyz| (no guard: a zero vector gives NaN); w kept.
inline Vector4 normalize3(const Vector4& a) {
    const float s = 1.0f / std::sqrt(dot3(a, a));
    return {a.x * s, a.y * s, a.z * s, a.w};
}
// Plane value a x + b y + c z + d of a point.
inline float planeDist(const Vector4& plane, const Vector4& p) { return dot3(plane, p) + plane.w; }
// Every lane x, y, z strictly inside (-e, e).
inline bool nearZero3(const Vector4& a, float e) {
    return a.x > -e && a.x < e && a.y > -e && a.y < e && a.z > -e && a.z < e;
}
// |a - b| <= e in each of x, y, z.
inline bool close3(const Vector4& a, const Vector4& b, float e) {
    return std::fabs(a.x - b.x) <= e && std::fabs(a.y - b.y) <= e && std::fabs(a.z - b.z) <= e;
}
inline float comp(const Vector4& v, int i) { return i == 0 ? v.x : (i == 1 ? v.y : v.z); }
inline void setComp(Vector4& v, int i, float f) { (i == 0 ? v.x : (i == 1 ? v.y : v.z)) = f; }

}  // namespace vexa::geom
