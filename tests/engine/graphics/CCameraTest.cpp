#include <gtest/gtest.h>

#include <cmath>

#include "engine/graphics/CCamera.h"
#include "engine/math/MathLibrary.h"

namespace {

constexpr float kPi = 3.14159265f;

void expectMat(const Matrix4& a, const Matrix4& b, float tol = 1e-5f) {
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) EXPECT_NEAR(a(r, c), b(r, c), tol) << "(" << r << ", " << c << ")";
}

vexa::CCamera makeCamera(float roll = 0.0f) {
    vexa::CCamera cam;
    cam.Set({0, 0, 10, 1}, {0, 0, 0, 1}, {0, 1, 0, 0}, roll, kPi / 2, 1.0f, 100.0f, 1.0f, 1.0f);
    return cam;
}

}  // namespace

TEST(CCamera, PerspectiveAndOrthographicProjections) {
    vexa::CCamera cam = makeCamera();
    EXPECT_EQ(cam.viewDirty, 0);
    EXPECT_EQ(cam.projectionDirty, 0);
    EXPECT_NEAR(cam.projection(0, 0), 1.0f, 1e-6f);
    EXPECT_NEAR(cam.projection(1, 1), 1.0f, 1e-6f);
    EXPECT_NEAR(cam.projection(2, 2), -1.010101f, 1e-5f);
    EXPECT_NEAR(cam.projection(3, 2), -1.010101f, 1e-5f);
    EXPECT_EQ(cam.projection(2, 3), -1.0f);
    EXPECT_EQ(cam.projection(3, 3), 0.0f);
    Matrix4 product;
    vexa::MatrixMultiply(&product, &cam.view, &cam.projection);
    expectMat(cam.viewProjection, product);

    // Swapping near and far exchanges them in the depth terms.
    cam.mode |= vexa::CCamera::kModeSwapNearFar;
    cam.Update(false, true);
    EXPECT_NEAR(cam.projection(2, 2), 1.0f / (100.0f - 1.0f), 1e-6f);
    cam.mode = 0;

    // Eye 10 from the target, fov 90 degrees, aspect 2: 40 x 20.
    cam.SetAspect(2.0f);
    cam.SetOrthographic(true);
    EXPECT_EQ(cam.projectionDirty, 1);
    EXPECT_NEAR(cam.projection(0, 0), 1.0f, 1e-6f);  // not rebuilt yet
    cam.Update(false, false);
    EXPECT_NEAR(cam.projection(0, 0), 0.05f, 1e-6f);
    EXPECT_NEAR(cam.projection(1, 1), 0.1f, 1e-6f);
    EXPECT_NEAR(cam.projection(2, 2), 1.0f / (1.0f - 100.0f), 1e-6f);
    EXPECT_NEAR(cam.projection(3, 2), 1.0f / (1.0f - 100.0f), 1e-6f);
    EXPECT_EQ(cam.projection(3, 3), 1.0f);
    cam.SetOrthoScale(4.0f);
    cam.Update(false, false);
    EXPECT_EQ(cam.projection(3, 3), 0.25f);
    cam.SetOrthographic(false);
    EXPECT_EQ(cam.mode, 0u);
}

TEST(CCamera, UpdateRebuildsOnlyWhatIsDirtyOrForced) {
    vexa::CCamera cam = makeCamera();
    // Poison the stored matrices: an update that rebuilds nothing keeps them.
    cam.view(0, 0) = 42.0f;
    cam.projection(0, 0) = 43.0f;
    cam.viewProjection(0, 0) = 44.0f;
    cam.Update(false, false);
    EXPECT_EQ(cam.view(0, 0), 42.0f);
    EXPECT_EQ(cam.viewProjection(0, 0), 44.0f);

    cam.Update(true, false);
    EXPECT_NEAR(cam.view(0, 0), 1.0f, 1e-6f);
    EXPECT_EQ(cam.projection(0, 0), 43.0f);
    EXPECT_NEAR(cam.viewProjection(0, 0), 43.0f, 1e-5f);

    // A setter only marks; the eye takes effect on Update.
    cam.SetEye({0, 0, 20, 1});
    EXPECT_EQ(cam.viewDirty, 1);
    EXPECT_NEAR(cam.view(3, 2), -10.0f, 1e-5f);
    cam.Update(false, false);
    EXPECT_NEAR(cam.view(3, 2), -20.0f, 1e-5f);
    EXPECT_EQ(cam.viewDirty, 0);

    // Init stores without computing; the copy constructor marks both dirty.
    vexa::CCamera copy(static_cast<const vexa::S_CAMERA&>(cam));
    EXPECT_EQ(copy.viewDirty, 1);
    EXPECT_EQ(copy.projectionDirty, 1);
}

TEST(CCamera, RollTurnsTheViewAxes) {
    const vexa::CCamera plain = makeCamera();
    const vexa::CCamera rolled = makeCamera(kPi / 2);
    for (int r = 0; r < 4; ++r) {
        EXPECT_NEAR(rolled.view(r, 0), plain.view(r, 1), 1e-6f);
        EXPECT_NEAR(rolled.view(r, 1), -plain.view(r, 0), 1e-6f);
        EXPECT_NEAR(rolled.view(r, 2), plain.view(r, 2), 1e-6f);
    }
    // The look-at matrix keeps the unrolled axes.
    expectMat(rolled.lookAt, plain.view);
}

TEST(CCamera, PanAndDolly) {
    vexa::CCamera cam = makeCamera();
    cam.Pan(2.0f, 3.0f);
    EXPECT_NEAR(cam.eye.x, 2.0f, 1e-6f);
    EXPECT_NEAR(cam.eye.y, 3.0f, 1e-6f);
    EXPECT_NEAR(cam.at.x, 2.0f, 1e-6f);
    EXPECT_NEAR(cam.at.y, 3.0f, 1e-6f);
    EXPECT_EQ(cam.viewDirty, 1);

    struct Case {
        float distance;
        float eyeZ, atZ;
    } const cases[] = {
        {4.0f, 6.0f, 0.0f},     // forward, short of the target
        {12.0f, -2.0f, -12.0f},  // beyond the target: drags it along
        {10.0f, 0.0f, -10.0f},   // exactly to the target counts as beyond
        {-30.0f, 40.0f, 0.0f},   // backward never moves the target
    };
    for (const Case& c : cases) {
        vexa::CCamera d = makeCamera();
        d.Dolly(c.distance);
        EXPECT_NEAR(d.eye.z, c.eyeZ, 1e-5f) << c.distance;
        EXPECT_NEAR(d.at.z, c.atZ, 1e-5f) << c.distance;
    }
}

TEST(CCamera, OrbitAndLookAround) {
    // Orbit by 90 degrees about the camera's up axis through the target.
    vexa::CCamera cam = makeCamera();
    cam.Orbit(0.0f, kPi / 2, false);
    EXPECT_NEAR(cam.eye.x, 10.0f, 1e-4f);
    EXPECT_NEAR(cam.eye.z, 0.0f, 1e-4f);
    EXPECT_NEAR(cam.eye.w, 1.0f, 1e-6f);
    EXPECT_EQ(cam.at.x, 0.0f);
    // Tilting about the right axis keeps the distance to the target.
    vexa::CCamera tilt = makeCamera();
    tilt.Orbit(0.3f, 0.7f, true);
    EXPECT_NEAR(std::sqrt(tilt.eye.x * tilt.eye.x + tilt.eye.y * tilt.eye.y + tilt.eye.z * tilt.eye.z), 10.0f,
                1e-4f);
    EXPECT_NEAR(tilt.eye.y, -10.0f * std::sin(0.3f), 1e-4f);

    vexa::CCamera look = makeCamera();
    look.at.w = 7.0f;
    look.LookAround(0.0f, kPi / 2);
    EXPECT_NEAR(look.at.x, -10.0f, 1e-4f);
    EXPECT_NEAR(look.at.z, 10.0f, 1e-4f);
    EXPECT_EQ(look.at.w, 7.0f);
    EXPECT_EQ(look.eye.z, 10.0f);
}

TEST(CCamera, AttachmentMatricesAndGlobals) {
    vexa::CCamera cam;
    cam.Set({1, 2, 3, 5}, {1, 2, -7, 1}, {0, 1, 0, 0}, 0.0f, 0.5235988f, 50.0f, 100000.0f, 16.0f / 9.0f, 1.0f);
    Matrix4 world;
    cam.GetWorldMatrix(&world);
    expectMat(world, Matrix4{{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {1, 2, 3, 5}}});
    Matrix4 world2;
    cam.GetWorldMatrix2(&world2);
    expectMat(world2, world, 0);
    Matrix4 view;
    cam.GetMatrix(&view);
    expectMat(view, cam.view, 0);
    Matrix4 local = Matrix4::identity();
    local(3, 0) = 4.0f;
    Matrix4 attached;
    cam.GetAttachMatrix(&attached, &local);
    EXPECT_NEAR(attached(3, 0), 5.0f, 1e-5f);
    EXPECT_NEAR(attached(3, 3), 5.0f, 1e-5f);

    EXPECT_EQ(vexa::CCamera::GetProjectionConvention(), 2);
    const Vector4 old = *vexa::CCamera::GetDefaultUp();
    EXPECT_EQ(old.y, 1.0f);
    vexa::CCamera::SetDefaultUp({0, 0, 1, 0});
    EXPECT_EQ(vexa::CCamera::GetDefaultUp()->z, 1.0f);
    vexa::CCamera::SetDefaultUp(old);
}
