#include <gtest/gtest.h>

#include <cmath>

#include "engine/math/Matrix4.h"
#include "engine/math/ModelMatrix.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector.h"

using Flamme::ModelMatrix;

TEST(ModelMatrix, BuildMatrixScalesRotatesAndTranslates) {
    Matrix4 m;
    ModelMatrix::buildMatrix(&m, Vector4{2, 3, 4, 0}, Quaternion{0, 0, 0, 1}, Vector4{5, 6, 7, 0});
    const Matrix4 expect{{{2, 0, 0, 0}, {0, 3, 0, 0}, {0, 0, 4, 0}, {5, 6, 7, 1}}};
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) EXPECT_EQ(m(r, c), expect(r, c));

    const float h = std::sqrt(0.5f);
    ModelMatrix::buildMatrix(&m, Vector4{1, 1, 1, 0}, Quaternion{0, 0, h, h}, Vector4{0, 0, 0, 0});
    EXPECT_NEAR(m(0, 0), 0.0f, 1e-6f);
    EXPECT_NEAR(m(0, 1), 1.0f, 1e-6f);
    EXPECT_NEAR(m(1, 0), -1.0f, 1e-6f);

    // The quaternion is used as given: (0, 0, 0, 2) is not normalised away.
    ModelMatrix::buildMatrix(&m, Vector4{1, 1, 1, 0}, Quaternion{1, 0, 0, 2}, Vector4{0, 0, 0, 0});
    EXPECT_EQ(m(1, 1), 1.0f - 2.0f);
    EXPECT_EQ(m(1, 2), 2.0f * 2.0f * 1.0f);
}

TEST(ModelMatrix, MultiplyQuaternion) {
    const Quaternion id{0, 0, 0, 1};
    const Quaternion q{0.1f, -0.2f, 0.3f, 0.9f};
    Quaternion out;
    ModelMatrix::multiplyQuaternion(&out, id, q);
    EXPECT_EQ(out.x, q.x);
    EXPECT_EQ(out.w, q.w);
    ModelMatrix::multiplyQuaternion(&out, q, id);
    EXPECT_EQ(out.y, q.y);
    EXPECT_EQ(out.z, q.z);
    ModelMatrix::multiplyQuaternion(&out, Quaternion{0, 0, 1, 0}, Quaternion{0, 0, 1, 0});
    EXPECT_EQ(out.x, 0.0f);
    EXPECT_EQ(out.z, 0.0f);
    EXPECT_EQ(out.w, -1.0f);
    // i * j = k: order matters.
    ModelMatrix::multiplyQuaternion(&out, Quaternion{1, 0, 0, 0}, Quaternion{0, 1, 0, 0});
    EXPECT_EQ(out.z, 1.0f);
    Quaternion alias{1, 0, 0, 0};
    ModelMatrix::multiplyQuaternion(&alias, Quaternion{0, 1, 0, 0}, alias);
    EXPECT_EQ(alias.z, -1.0f);
}
