#include "engine/graphics/Light.h"

#include <cmath>

#include "engine/math/Matrix4.h"

namespace vexa {

S_LIGHT* S_LIGHT::Set(S_LIGHT* light, uint32_t kind, float a, float b, const float* vector) {
    for (int i = 0; i < 4; ++i) light->vector[i] = vector[i];
    light->kind = kind;
    light->a = a;
    light->b = b;
    return light;
}

S_LIGHT* S_LIGHT::SetTwoColor(S_LIGHT* light, float a, float b, const float* second,
                              const float* first, float secondW, float firstW, float c) {
    light->a = a;
    light->b = b;
    light->c = c;
    light->kind = kKindTwoColor;
    for (int i = 0; i < 4; ++i) light->color0[i] = first[i];
    light->color0[3] = firstW;
    for (int i = 0; i < 4; ++i) light->color1[i] = second[i];
    light->color1[3] = secondW;
    return light;
}

void RotateAxesByAngularVector(float (*rows)[4], const float* angular, float scale) {
    const float ax = angular[0] * scale, ay = angular[1] * scale, az = angular[2] * scale;
    const float l2 = ax * ax + ay * ay + az * az;
    if (!(l2 > 0.0f)) return;
    const float inv = 1.0f / std::sqrt(l2);
    const float c = 1.0f / std::sqrt(l2 + 1.0f);
    const float s = inv * l2 * c;
    Matrix4 m;
    m.setRotateAxisSinCos(Vector4{ax * inv, ay * inv, az * inv, 0.0f}, s, c);
    for (int r = 0; r < 3; ++r) {
        const float x = rows[r][0], y = rows[r][1], z = rows[r][2];
        for (int j = 0; j < 3; ++j) rows[r][j] = x * m.m[0][j] + y * m.m[1][j] + z * m.m[2][j];
    }
}

}  // namespace vexa
