#include "engine/math/Vector.h"

#include <cmath>
#include <cstdint>
#include <cstring>

#include "engine/math/MathUtil.h"
#include "engine/math/Matrix4.h"

namespace {
constexpr float kVectorPi = 3.1415927f;
constexpr float kVectorHalfPi = 1.5707964f;
constexpr float kDotLimit = 0.999999f;
}  // namespace

float Vector3::dotClamp(const Vector3& a, const Vector3& b) {
    const float d = a.x * b.x + a.y * b.y + a.z * b.z;
    if (d < -kDotLimit) return -1.0f;
    if (d > kDotLimit) return 1.0f;
    return d;
}

float Vector3::calcAngleY(const Vector3& a, const Vector3& b, float fallback) {
    const float dx = b.x - a.x;
    const float dz = b.z - a.z;
    if (dx == 0.0f && dz == 0.0f) return fallback;
    if (dx == 0.0f) return dz > 0.0f ? -kVectorHalfPi : kVectorHalfPi;
    if (dz == 0.0f) return dx > 0.0f ? 0.0f : kVectorPi;
    return std::atan2(-dz, dx);
}

Vector4& Vector4::transform(const Vector4& v, const Matrix4& m) {
    const Vector4 in = v;
    x = in.x * m.m[0][0] + in.y * m.m[1][0] + in.z * m.m[2][0] + in.w * m.m[3][0];
    y = in.x * m.m[0][1] + in.y * m.m[1][1] + in.z * m.m[2][1] + in.w * m.m[3][1];
    z = in.x * m.m[0][2] + in.y * m.m[1][2] + in.z * m.m[2][2] + in.w * m.m[3][2];
    w = in.x * m.m[0][3] + in.y * m.m[1][3] + in.z * m.m[2][3] + in.w * m.m[3][3];
    return *this;
}

Vector4& Vector4::rotateY(const Vector4& v, float a) {
    float s, c;
    sinCos(a, &s, &c);
    const Vector4 in = v;
    x = in.x * c + in.z * s;
    y = in.y;
    z = in.z * c - in.x * s;
    w = in.w;
    return *this;
}

bool Vector4::isNaN(const Vector4& v) {
    const float parts[4] = {v.x, v.y, v.z, v.w};
    for (float f : parts) {
        uint32_t bits;
        std::memcpy(&bits, &f, sizeof bits);
        if ((bits & 0x7FFFFFFFu) > 0x7F800000u) return true;
    }
    return false;
}
