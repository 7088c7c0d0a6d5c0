#pragma once
// The engine's light record, copied whole by value, and the axis rotation
// the particle code spins orientations with.
#include <cstdint>

namespace vexa {

struct S_LIGHT {
    float vector[4];
    uint32_t kind;  // 0 no light; 4 two colours
    float a;
    float b;
    float c;
    float color0[4];
    float color1[4];
    float further0[2];
    float further1[4];

    static constexpr uint32_t kKindTwoColor = 4;

    // Writes the vector, kind, a and b; everything else stays.
    static S_LIGHT* Set(S_LIGHT* light, uint32_t kind, float a, float b, const float* vector);
    // Writes a, b, c, kind 4 and both colour rows; each row's fourth lane is
    // the separate value, not the pointer's.
    static S_LIGHT* SetTwoColor(S_LIGHT* light, float a, float b, const float* second,
                                const float* first, float secondW, float firstW, float c);
};

// Turns the (x, y, z) of three rows of four floats by the angle atan(|v|)
// about v = angular * scale; fourth lanes stay. A zero or NaN vector leaves
// the rows as they are.
void RotateAxesByAngularVector(float (*rows)[4], const float* angular, float scale);

}  // namespace vexa
