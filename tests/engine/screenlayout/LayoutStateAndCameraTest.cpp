#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>

#include "engine/graphics/CDisplayList.h"
#include "engine/graphics/CGraphicsDevice.h"
#include "engine/screenlayout/LayoutCamera.h"
#include "engine/screenlayout/LayoutDeviceState.h"
#include "engine/screenlayout/LayoutHeap.h"
#include "engine/screenlayout/LayoutUtil.h"
#include "platform/Display.h"
#include "platform/GraphicsDevice.h"
#include "support/TestAllocator.h"

namespace {

using namespace vexa::scl;

class LayoutDeviceStateTest : public ::testing::Test {
protected:
    void SetUp() override {
        platform::resetGpuControls();
        platform::resetDisplay();
        vexa::S_DEVICE_DESC desc;
        desc.threadedDispatch = false;
        device = vexa::CGraphicsDevice::CreateDevice(&desc);
        vexa::S_DISPLAY_SETTING d;
        d.width = 32;
        d.height = 16;
        ASSERT_TRUE(device->Setup(d, nullptr));
        list = device->DisplayList();
        ASSERT_NE(list, nullptr);
    }
    void TearDown() override { device->Release(); }
    std::size_t words() const { return list->openSegmentWords().size(); }
    vexa::CGraphicsDevice* device = nullptr;
    vexa::CDisplayList* list = nullptr;
};

TEST_F(LayoutDeviceStateTest, MasksAreWrittenAndTestedThroughTheStencilAndTheStateComesBack) {
    list->SetBlend(0, 0x1234);
    SDeviceStateBlock saved;
    CaptureStateBlock(&saved, *list);
    EXPECT_EQ(saved.blend, 0x1234u);

    BeginMaskWrite(*list, 3);
    vexa::CRenderContext::SFixedStates s = list->fixedStates();
    EXPECT_FALSE(s.depthEnable);
    EXPECT_FALSE(s.depthWrite);
    EXPECT_TRUE(s.stencilEnable);
    EXPECT_EQ(s.stencilFunc, 7u);  // always
    EXPECT_EQ(s.stencilRef, 8u);
    EXPECT_EQ(s.stencilWriteMask, 8u);
    EXPECT_EQ(s.stencilPass, 2u);  // replace
    EXPECT_EQ(s.stencilFail, 0u);
    EXPECT_EQ(s.colorWrite[0], 0u);
    EXPECT_FALSE(s.alphaWrite[0]);
    EXPECT_TRUE(s.blendEnable[0]);
    EXPECT_TRUE(s.alphaTestEnable);
    EXPECT_EQ(s.alphaFunc, 4u);  // greater than 0
    EXPECT_EQ(s.alphaRef, 0u);

    // Inside and outside a mask: equal and not equal on the mask's bit.
    SetMaskTest(*list, 1, true);
    s = list->fixedStates();
    EXPECT_EQ(s.stencilFunc, 2u);
    EXPECT_EQ(s.stencilRef, 2u);
    EXPECT_EQ(s.stencilReadMask, 2u);
    EXPECT_EQ(s.stencilPass, 0u);
    SetMaskTest(*list, 1, false);
    EXPECT_EQ(list->fixedStates().stencilFunc, 5u);

    ApplyStateBlock(*list, saved);
    SDeviceStateBlock back;
    CaptureStateBlock(&back, *list);
    EXPECT_EQ(std::memcmp(&back, &saved, sizeof back), 0);
    // Putting back what the device already holds records nothing.
    const std::size_t before = words();
    ApplyStateBlock(*list, saved);
    EXPECT_EQ(words(), before);
}

TEST(LayoutCameraTest, ProjectionKindsFrameTheViewSize) {
    SLayoutCamera record;
    ResetLayoutCamera(record.camera);
    // Orthographic: a point at the view's right edge lands on clip x = 1.
    ApplyProjectionKind(record.camera, kLayoutOrthographic, 1920, 1080);
    ::Vector4 edge{960, 540, 0, 1}, clip{};
    clip.transform(edge, record.camera.viewProjection);
    EXPECT_NEAR(clip.x / clip.w, 1.0f, 1e-4f);
    EXPECT_NEAR(clip.y / clip.w, 1.0f, 1e-4f);
    // Perspective: the eye is where the view height fills the lens, so a
    // point on the z = 0 plane at half the height lands on the top edge.
    ApplyProjectionKind(record.camera, kLayoutPerspective, 1280, 720);
    EXPECT_NEAR(record.camera.eye.z, 360.0f / std::tan(3.14159265f / 8.0f), 1e-2f);
    ::Vector4 top{0, 360, 0, 1};
    clip.transform(top, record.camera.viewProjection);
    EXPECT_NEAR(clip.y / clip.w, 1.0f, 1e-4f);
    // A view taller than wide narrows the lens by the aspect.
    ApplyProjectionKind(record.camera, kLayoutPerspective, 500, 1000);
    EXPECT_NEAR(record.camera.eye.z, 500.0f / std::tan(3.14159265f / 16.0f), 1e-1f);
}

TEST(LayoutCameraTest, SnapshotsFollowRestoreAndOrbitTheCamera) {
    SLayoutCamera record;
    InitSnapshot(record.snapshot);
    EXPECT_EQ(record.snapshot.width, 1280u);
    EXPECT_EQ(record.snapshot.height, 720u);
    ResetLayoutCamera(record.camera);
    ApplyProjectionKind(record.camera, kLayoutPerspective, 1280, 720);
    CaptureCamera(record.snapshot, &record.camera);
    const float d0 = record.camera.eye.z;
    EXPECT_NEAR(record.snapshot.direction.z, d0, 1e-3f);
    // Moving the eye twice as far doubles the scale.
    record.camera.SetEye(::Vector4{0, 0, 2 * d0, 1});
    UpdateSnapshotScale(record.snapshot, true);
    EXPECT_NEAR(record.snapshot.scale, 2.0f, 1e-4f);
    // Restoring puts the captured eye back with scale 1.
    RestoreCamera(record.snapshot);
    EXPECT_NEAR(record.camera.eye.z, d0, 1e-3f);
    EXPECT_EQ(record.snapshot.scale, 1.0f);
    // Orbiting sideways by a quarter turn swings the eye onto the x axis at
    // the same distance; below the tolerance nothing moves.
    OrbitCamera(record.snapshot, 0.0005f, 0.0f);
    EXPECT_NEAR(record.camera.eye.z, d0, 1e-3f);
    OrbitCamera(record.snapshot, 3.14159265f / 2.0f, 0.0f);
    EXPECT_NEAR(std::fabs(record.camera.eye.x), d0, 1e-2f);
    EXPECT_NEAR(record.camera.eye.z, 0.0f, 1e-2f);
    // An orthographic phase takes the camera's scale, then starts again at 1.
    SetCameraKind(record, kLayoutOrthographic);
    EXPECT_EQ(record.projectionKind, 1u);
    EXPECT_EQ(record.snapshot.orthographic, 1u);
    SetCameraKind(record, kLayoutPerspective);
    EXPECT_EQ(record.snapshot.scale, 1.0f);
    SetCameraSize(record, 800, 600);
    EXPECT_EQ(record.viewWidth, 800u);

    std::uint8_t halves[32];
    for (int i = 0; i < 32; ++i) halves[i] = std::uint8_t(i);
    SwapHalves(halves);
    EXPECT_EQ(halves[0], 16);
    EXPECT_EQ(halves[31], 15);
}

TEST(LayoutCameraTest, LookFromPlacesTheTargetAlongTheRotatedForwardAxis) {
    SLayoutCamera record;
    ResetLayoutCamera(record.camera);
    ApplyProjectionKind(record.camera, kLayoutPerspective, 1280, 720);
    // A quarter turn about y sends forward (0, 0, 1) to (1, 0, 0); up stays.
    const float h = std::sqrt(0.5f);
    SCameraLookDescription d;
    d.eye = ::Vector4{10, 20, 30, 1};
    d.fovY = 0.5f;
    d.aspect = 2.0f;
    d.rotation = Quaternion{0, h, 0, h};
    d.distance = 5.0f;
    LookFrom(record.camera, d);
    EXPECT_NEAR(record.camera.at.x, 15.0f, 1e-4f);
    EXPECT_NEAR(record.camera.at.y, 20.0f, 1e-4f);
    EXPECT_NEAR(record.camera.at.z, 30.0f, 1e-4f);
    EXPECT_NEAR(record.camera.up.y, 1.0f, 1e-5f);
    // The target projects onto the view's centre.
    ::Vector4 clip{};
    clip.transform(record.camera.at, record.camera.viewProjection);
    EXPECT_NEAR(clip.x / clip.w, 0.0f, 1e-4f);
    EXPECT_NEAR(clip.y / clip.w, 0.0f, 1e-4f);
    // A narrower lens doubles the projection's vertical factor of a small
    // angle roughly; the aspect divides the horizontal one.
    const float yBefore = record.camera.projection.m[1][1];
    SetCameraAspect(record.camera, 0.25f, 4.0f);
    EXPECT_EQ(record.camera.fovY, 0.25f);
    EXPECT_GT(record.camera.projection.m[1][1], yBefore);
    EXPECT_NEAR(record.camera.projection.m[0][0], record.camera.projection.m[1][1] / 4.0f, 1e-4f);

    std::uint8_t forty[40];
    std::memset(forty, 0xAB, sizeof forty);
    ClearRecord40(forty);
    EXPECT_EQ(forty[7], 0xAB);
    for (int i = 8; i < 40; ++i) EXPECT_EQ(forty[i], 0) << i;
    ClearByte(&forty[0]);
    EXPECT_EQ(forty[0], 0);
}

TEST(LayoutUtilExtraTest, AnchoredQuadsAndHeapsWithRoom) {
    const float size[2] = {100, 40}, at[3] = {200, 100, 5};
    struct Case {
        std::uint8_t anchor;
        float left, top;
    };
    const Case cases[] = {
        {0x00, 200, 100}, {0x11, 150, 80}, {0x22, 100, 60}, {0x02, 100, 100}, {0x20, 200, 60}};
    for (const Case& c : cases) {
        float out[4][3];
        ComputeAnchoredQuad(out, size, at, c.anchor, nullptr);
        EXPECT_EQ(out[0][0], c.left) << int(c.anchor);
        EXPECT_EQ(out[0][1], c.top) << int(c.anchor);
        EXPECT_EQ(out[3][0], c.left + 100);
        EXPECT_EQ(out[3][1], c.top + 40);
        EXPECT_EQ(out[2][2], 5.0f);
    }
    // Through a matrix: a translation by (10, 20, 30).
    const float move[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 10, 20, 30, 1};
    float out[4][3];
    ComputeAnchoredQuad(out, size, at, 0x00, move);
    EXPECT_EQ(out[1][0], 310.0f);
    EXPECT_EQ(out[1][1], 120.0f);
    EXPECT_EQ(out[1][2], 35.0f);

    testsupport::TestAllocator owner;
    CHeap* small = CHeap::CreateWithBuffer(&owner, 1024);
    CHeap* large = CHeap::CreateWithBuffer(&owner, 64 * 1024);
    EXPECT_EQ(PickHeapWithRoom(small, large, 100), small);
    EXPECT_EQ(PickHeapWithRoom(small, large, 4000), large);
    EXPECT_EQ(PickHeapWithRoom(small, large, 1 << 20), nullptr);
    EXPECT_EQ(PickHeapWithRoom(nullptr, large, 100), large);
    small->Release();
    large->Release();
    EXPECT_EQ(owner.live, 0);
}

}  // namespace
