#pragma once
// Shared helpers of the geometry tests: vector builders and comparisons.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/math/Vector.h"

namespace geomtest {

inline Vector4 P(float x, float y, float z, float w = 0.0f) { return {x, y, z, w}; }

inline ::testing::AssertionResult Near3(const Vector4& a, const Vector4& b, float tol = 1e-5f) {
    if (std::fabs(a.x - b.x) <= tol && std::fabs(a.y - b.y) <= tol && std::fabs(a.z - b.z) <= tol)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << a.x << ", " << a.y << ", " << a.z << ") vs (" << b.x
                                         << ", " << b.y << ", " << b.z << ")";
}

}  // namespace geomtest
