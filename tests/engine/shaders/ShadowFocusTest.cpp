#include <gtest/gtest.h>

#include <cmath>
#include <algorithm>
#include <cstring>
#include <vector>

#include "engine/shaders/ShadowConvexVolume.h"
#include "engine/shaders/ShadowFocus.h"
#include "engine/shaders/ShadowFocusSplit.h"

namespace {

using namespace vexa;

SOrientedBoxRows focusAxisBox(float cx, float cy, float cz, float hx, float hy, float hz) {
    SOrientedBoxRows b;
    b.axis[0] = {hx, 0, 0, 0};
    b.axis[1] = {0, hy, 0, 0};
    b.axis[2] = {0, 0, hz, 0};
    b.centre = {cx, cy, cz, 1};
    return b;
}

// A box turned by `a` about y.
SOrientedBoxRows focusTurnedBox(float cx, float cy, float cz, float h, float a) {
    SOrientedBoxRows b;
    b.axis[0] = {h * std::cos(a), 0, -h * std::sin(a), 0};
    b.axis[1] = {0, h, 0, 0};
    b.axis[2] = {h * std::sin(a), 0, h * std::cos(a), 0};
    b.centre = {cx, cy, cz, 1};
    return b;
}

// Camera at the origin looking along +z, 90 degrees vertical, square.
SShadowScene focusSceneOf() {
    SShadowScene s;
    s.camera.eye = {0, 0, 0, 1};
    s.camera.target = {0, 0, 1, 1};
    s.camera.up = {0, 1, 0, 0};
    s.camera.nearZ = 1;
    s.camera.farZ = 100;
    s.camera.fovY = 1.5707964f;
    s.camera.aspect = 1;
    s.camera.viewProjection = Matrix4::identity();
    s.light = shadowmath::Normalise3({0.3f, -1.0f, 0.2f, 0});
    return s;
}

Vector4 focusProject(const Vector4& p, const Matrix4& m) { return shadowmath::Transform({p.x, p.y, p.z, 1}, m); }

// Inside the light's clip volume: |x|, |y| <= w and 0 <= z <= w.
::testing::AssertionResult insideFocusClip(const Vector4& p, const Matrix4& vp, float tol = 1e-4f) {
    const Vector4 q = focusProject(p, vp);
    const float w = std::fabs(q.w) * (1 + tol) + tol;
    if (std::fabs(q.x) <= w && std::fabs(q.y) <= w && q.z >= -tol * w && q.z <= w) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << p.x << ", " << p.y << ", " << p.z << ") -> (" << q.x << ", " << q.y
                                         << ", " << q.z << ", " << q.w << ")";
}

Matrix4 focusSentinel() {
    Matrix4 m;
    for (int i = 0; i < 16; ++i) m.m[i / 4][i % 4] = float(i) + 0.5f;
    return m;
}

bool sameFocusMatrix(const Matrix4& a, const Matrix4& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// ---- convex volumes ----

TEST(ShadowConvexVolume, PlaneMaskDropsTheCornersAndEdgesOfOpenFaces) {
    struct Case {
        uint32_t mask, corners, edges;
    } cases[] = {{63, 255, 4095}, {31, 0x55, 0x577}, {55, 0x33, 0x3DD}, {0, 0, 0}};
    for (const Case& c : cases) {
        SConvexVolume v;
        v.SetPlaneMask(c.mask);
        EXPECT_EQ(v.cornerMask, c.corners) << c.mask;
        EXPECT_EQ(v.edgeMask, c.edges) << c.mask;
    }
}

TEST(ShadowConvexVolume, ClipByAPlaneThroughTheCentreKeepsFourCornersAndFourCrossings) {
    SConvexVolume box;
    box.SetFromBox({-1, -1, -1, 1}, {1, 1, 1, 1});
    SClipPointSet set;
    ClipBoxByPlane(&set, box.corners, {1, 0, 0, 0});
    ASSERT_EQ(set.count, 8u);
    int onPlane = 0;
    for (uint32_t i = 0; i < set.count; ++i) {
        EXPECT_GE(set.points[i].x, 0.0f);
        onPlane += set.points[i].x == 0.0f;
    }
    EXPECT_EQ(onPlane, 4);
    ClipBoxByPlane(&set, box.corners, {1, 0, 0, 5});
    EXPECT_EQ(set.count, 8u) << "wholly inside";
    ClipBoxByPlane(&set, box.corners, {1, 0, 0, -5});
    EXPECT_EQ(set.count, 0u) << "wholly outside";
}

TEST(ShadowConvexVolume, IntersectionsKeepOnlyPointsInBothVolumes) {
    SConvexVolume outer, inner, slab;
    outer.SetFromBox({-2, -2, -2, 1}, {2, 2, 2, 1});
    inner.SetFromOrientedBox(focusTurnedBox(0.2f, 0, 0, 1, 0.4f));
    SClipPointSet set;
    IntersectClosedVolumes(&set, inner, outer);
    ASSERT_EQ(set.count, 8u) << "a box inside another gives its corners";
    for (int i = 0; i < 8; ++i) EXPECT_EQ(std::memcmp(&set.points[i], &inner.corners[i], 16), 0);

    slab.SetFromBox({-3, -0.5f, -3, 1}, {3, 0.5f, 3, 1});
    for (auto fn : {&IntersectClosedVolumes, &IntersectVolumes}) {
        fn(&set, outer, slab);
        EXPECT_GT(set.count, 0u);
        EXPECT_LE(set.count, SClipPointSet::kCapacity);
        for (uint32_t i = 0; i < set.count; ++i) {
            EXPECT_LE(std::fabs(set.points[i].y), 0.5f + 1e-5f);
            EXPECT_LE(std::fabs(set.points[i].x), 2.0f + 1e-5f);
        }
    }
    SConvexVolume far;
    far.SetFromBox({10, 10, 10, 1}, {11, 11, 11, 1});
    IntersectVolumes(&set, outer, far);
    EXPECT_EQ(set.count, 0u);
}

TEST(ShadowConvexVolume, ClippedPointSetsStopAtFortyEight) {
    // Two real boxes never give more than 32 points; volumes whose six
    // planes coincide repeat every crossing six times, 56 in all.
    SConvexVolume a, b;
    a.SetFromBox({-1, -1, -1, 1}, {1, 1, 1, 1});
    b.SetFromBox({-1, -1, -1, 1}, {1, 1, 1, 1});
    for (Vector4& p : a.planes) p = {1, 0, 0, 0};
    for (Vector4& p : b.planes) p = {0, 1, 0, 0};
    SClipPointSet set;
    IntersectClosedVolumes(&set, a, b);
    EXPECT_EQ(set.count, SClipPointSet::kCapacity);
    IntersectVolumes(&set, a, b);
    EXPECT_EQ(set.count, SClipPointSet::kCapacity);
    for (uint32_t i = 0; i < set.count; ++i) EXPECT_TRUE(set.points[i].x >= 0 || set.points[i].y >= 0);
    EXPECT_FALSE(set.Add({0, 0, 0, 1})) << "a full set takes no more";
}

TEST(ShadowConvexVolume, OpenVolumesClipAlongTheirRays) {
    // A frustum with its far plane switched off reaches past its far corners.
    SConvexVolume frustum, box;
    frustum.SetFromFrustum({0, 0, 0, 1}, {0, 0, 1, 0}, {0, 1, 0, 0}, {1, 0, 0, 0}, 1, 2, 0.5f, 0.5f);
    frustum.SetPlaneMask(31);
    box.SetFromBox({-20, -20, 9, 1}, {20, 20, 11, 1});
    SClipPointSet set;
    IntersectVolumes(&set, frustum, box);
    ASSERT_EQ(set.count, 8u) << "the four side rays cross the box's near and far planes";
    for (uint32_t i = 0; i < set.count; ++i) {
        EXPECT_TRUE(set.points[i].z == 9 || set.points[i].z == 11) << set.points[i].z;
        EXPECT_NEAR(std::fabs(set.points[i].x), 0.5f * set.points[i].z, 1e-4f);
        EXPECT_NEAR(std::fabs(set.points[i].y), 0.5f * set.points[i].z, 1e-4f);
    }
    frustum.SetPlaneMask(63);
    IntersectVolumes(&set, frustum, box);
    EXPECT_EQ(set.count, 0u) << "closed, the frustum ends at 2";
}

TEST(ShadowConvexVolume, SmallTestsAndBuilders) {
    const SOrientedBoxRows b = focusAxisBox(0, 0, 0, 1, 1, 1);
    EXPECT_EQ(ClassifyOrientedBox({1, 0, 0, 0}, b), 2);
    EXPECT_EQ(ClassifyOrientedBox({1, 0, 0, -1}, b), 1) << "touching from outside is not straddling";
    EXPECT_EQ(ClassifyOrientedBox({-1, 0, 0, 1}, b), 0) << "touching from inside is not straddling";
    EXPECT_EQ(ClassifyOrientedBox({1, 0, 0, 1}, b), 0);
    EXPECT_EQ(ClassifyOrientedBox({1, 0, 0, 3}, b), 0);
    EXPECT_EQ(ClassifyOrientedBox({-1, 0, 0, -3}, b), 1);

    EXPECT_TRUE(SphereTouchesCone({0, 0, 0, 0.1f}, 0.5f, 10));
    EXPECT_TRUE(SphereTouchesCone({2, 0, 5, 0.1f}, 0.5f, 10));
    EXPECT_FALSE(SphereTouchesCone({4, 0, 5, 0.1f}, 0.5f, 10));
    EXPECT_FALSE(SphereTouchesCone({0, 0, -5, 1}, 0.5f, 10)) << "behind the apex";
    EXPECT_TRUE(SphereTouchesCone({0, 0, 10.5f, 1}, 0.5f, 10));
    EXPECT_FALSE(SphereTouchesCone({0, 0, 12, 1}, 0.5f, 10));

    Matrix4 m = focusSentinel();
    EXPECT_TRUE(SetOrthographic(&m, 2, 4, 5, 5));
    EXPECT_FLOAT_EQ(m.m[2][2], 100.0f) << "equal near and far use a depth of 0.01";
    EXPECT_FLOAT_EQ(m.m[0][0], -0.5f);
    const Matrix4 before = m;
    EXPECT_FALSE(SetOrthographic(&m, 0, 4, 0, 1));
    EXPECT_TRUE(sameFocusMatrix(m, before));

    SShadowSphere s{0, 0, 0, 0};
    const Vector4 pts[] = {{2, 0, 0, 1}, {-2, 0, 0, 1}, {0, 3, 0, 1}};
    GrowSphere(&s, pts, 3);
    for (const Vector4& p : pts) {
        const float d = std::sqrt((p.x - s.x) * (p.x - s.x) + (p.y - s.y) * (p.y - s.y) + (p.z - s.z) * (p.z - s.z));
        EXPECT_LE(d, s.r + 1e-4f);
    }
    // The view matrix undoes the basis.
    const Vector4 dir = shadowmath::Normalise3({1, -2, 0.5f, 0});
    const Matrix4 basis = MakeLookBasis(dir, {0, 1, 0, 0}, {3, 4, 5, 1});
    const Matrix4 view = MakeLightView(dir, {0, 1, 0, 0}, {3, 4, 5, 1});
    const Matrix4 id = shadowmath::Multiply(basis, view);
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) EXPECT_NEAR(id.m[i][j], i == j ? 1.0f : 0.0f, 1e-5f);
}

// ---- directional lights and cascades ----

TEST(ShadowFocus, LightUpVectorSwitchesNearVertical) {
    struct Case {
        float y;
        float upZ;
    } cases[] = {{-1, 1}, {1, 1}, {0.998f, 0}, {-0.9989f, 1}, {0, 0}};
    for (const Case& c : cases) EXPECT_EQ(ShadowLightUp({0, c.y, 0, 0}).z, c.upZ) << c.y;
}

// Plays the mapper's part: every caster that reaches the receivers grows
// the caster box in light space.
void acceptFocusCasters(SShadowFocusBounds* b, const std::vector<SOrientedBoxRows>& casters) {
    b->caster.Reset();
    for (const SOrientedBoxRows& c : casters) {
        SShadowBox box;
        SConvexVolume v;
        v.SetCornersFromOrientedBox(c);
        ExpandBoxByPoints(&box, v.corners, 8, b->lightView);
        if (box.min.z >= b->receiver.max.z) continue;
        b->caster.Grow(box);
        b->castersFound = true;
    }
}

TEST(ShadowFocus, DirectionalFitHoldsEveryCasterCornerAndCutsReceiversOutsideTheView) {
    SShadowScene scene = focusSceneOf();
    const std::vector<SOrientedBoxRows> casters = {focusAxisBox(0, 0, 10, 1, 1, 1), focusAxisBox(-3, 2, 20, 1, 2, 1),
                                                   focusTurnedBox(4, -3, 30, 1.5f, 0.7f)};
    std::vector<SOrientedBoxRows> all = casters;
    all.push_back(focusAxisBox(0, 0, -50, 2, 2, 2));  // behind the camera
    SShadowFocusBounds b;
    Matrix4 lightView;
    ASSERT_TRUE(GatherDirectional(&b, &lightView, scene, all.data(), uint32_t(all.size())));
    EXPECT_TRUE(sameFocusMatrix(lightView, b.lightView));
    acceptFocusCasters(&b, casters);
    Matrix4 vp = focusSentinel();
    float depth[8] = {9, 9, 9, 9, 9, 9, 9, 9};
    FitDirectional(&b, &vp, &b.lightView, depth, &scene);
    ASSERT_FALSE(sameFocusMatrix(vp, focusSentinel()));
    for (const SOrientedBoxRows& c : casters) {
        SConvexVolume v;
        v.SetCornersFromOrientedBox(c);
        for (const Vector4& p : v.corners) EXPECT_TRUE(insideFocusClip(p, vp));
    }
    // The box behind the camera is no receiver: its centre is cut.
    EXPECT_FALSE(insideFocusClip({0, 0, -50, 1}, vp));
    EXPECT_EQ(depth[1], 9.0f) << "the second and sixth values are left alone";
    EXPECT_EQ(depth[5], 9.0f);
    EXPECT_FLOAT_EQ(depth[7], 1.0f);
    EXPECT_FLOAT_EQ(depth[2], -b.depthRange);
}

TEST(ShadowFocus, DirectionalFallbacksAndDegenerateInput) {
    SShadowScene scene = focusSceneOf();
    scene.camera.viewProjection.m[3][3] = 7;
    SShadowFocusBounds b;
    Matrix4 lightView;
    EXPECT_FALSE(GatherDirectional(&b, &lightView, scene, nullptr, 0)) << "no casters, stable mode off";
    EXPECT_TRUE(b.receiver.IsEmpty());

    Matrix4 vp = focusSentinel();
    FitDirectional(&b, &vp, &lightView, nullptr, nullptr);
    EXPECT_TRUE(sameFocusMatrix(vp, EmptyShadowMatrix())) << "no scene";
    FitDirectional(&b, &vp, &lightView, nullptr, &scene);
    EXPECT_EQ(vp.m[3][3], 200.0f) << "no receivers: the camera's matrix with m33 = 2 far";

    // A caster box flat in depth has nothing to fit: the old matrices stay.
    const SOrientedBoxRows flat = focusAxisBox(0, 0, 10, 1, 1, 1);
    ASSERT_TRUE(GatherDirectional(&b, &lightView, scene, &flat, 1));
    b.caster.min = {-1, -1, 5, 1};
    b.caster.max = {1, 1, 5, 1};
    b.castersFound = true;
    b.receiver.max.z = 5;
    b.receiver.min.z = 5;
    vp = focusSentinel();
    FitDirectional(&b, &vp, &b.lightView, nullptr, &scene);
    EXPECT_TRUE(sameFocusMatrix(vp, focusSentinel()));
}

TEST(ShadowFocus, StableFitMovesInWholeTexels) {
    SShadowScene scene = focusSceneOf();
    scene.camera.eye = {3.3f, 0.7f, -1.9f, 1};
    scene.camera.target = {3.3f, 0.7f, 1, 1};
    const SOrientedBoxRows caster = focusAxisBox(3, 0, 20, 4, 4, 4);
    SShadowFocusBounds b;
    b.stable = true;
    b.texelWidth = 512;
    b.texelHeight = 256;
    Matrix4 vp;
    ASSERT_TRUE(GatherDirectional(&b, &b.lightView, scene, &caster, 1));
    acceptFocusCasters(&b, {caster});
    const float boxW = std::min(b.receiver.max.x, b.caster.max.x) - std::max(b.receiver.min.x, b.caster.min.x);
    FitDirectional(&b, &vp, &b.lightView, nullptr, &scene);
    // The fixed size: the camera volume's diagonal halved down to at most
    // twice the box; the translation a whole number of its texels.
    SConvexVolume cam;
    BuildCameraVolume(&cam, scene.camera);
    auto dist = [&](int a, int c) {
        const Vector4 d = shadowmath::Sub(cam.corners[a], cam.corners[c]);
        return std::sqrt(shadowmath::Dot3(d, d));
    };
    float size = std::max({dist(2, 5), dist(3, 4), dist(3, 5)});
    while (size > 2 * boxW) size *= 0.5f;
    const float column = std::sqrt(vp.m[0][0] * vp.m[0][0] + vp.m[1][0] * vp.m[1][0] + vp.m[2][0] * vp.m[2][0]);
    EXPECT_NEAR(2.0f / column, size, size * 1e-4f);
    const float texel = size / 512;
    const float steps = b.lightView.m[3][0] / texel;
    EXPECT_NEAR(steps, std::round(steps), 1e-2f);
}

TEST(ShadowFocus, CascadesSplitTheViewAndTheSelectionVectorGivesViewDepth) {
    SShadowScene scene = focusSceneOf();
    SCascadeSet set;
    set.scene = &scene;
    set.count = 3;
    set.splits[0] = 10, set.splits[1] = 30, set.splits[2] = 80, set.splits[3] = 80;
    const std::vector<SOrientedBoxRows> casters = {focusAxisBox(0, 0, 5, 1, 1, 1), focusAxisBox(0, 0, 60, 3, 3, 3)};
    EXPECT_EQ(GatherCascades(&set, casters.data(), 2), 80.0f);
    EXPECT_EQ(set.foundMask, 0b101u) << "nothing lies between 10 and 30";
    EXPECT_EQ(scene.camera.nearZ, 1.0f) << "restored";
    EXPECT_EQ(scene.camera.farZ, 100.0f);
    for (uint32_t i = 0; i < 3; ++i) acceptFocusCasters(&set.bounds[i], casters);
    Matrix4 vps[4];
    float selection[8] = {};
    FitCascades(&set, vps, selection, nullptr);
    EXPECT_FLOAT_EQ(selection[4], 20.0f);
    EXPECT_FLOAT_EQ(selection[5], 70.0f);
    EXPECT_FLOAT_EQ(selection[7], 0.0f);
    const Matrix4 t = ShadowTextureMatrix(vps[0]);
    for (const Vector4& p : {Vector4{0.5f, 0.3f, 5, 1}, Vector4{-0.2f, 0.9f, 4.5f, 1}}) {
        const Vector4 uv = focusProject(p, t);
        const float dz = uv.x * selection[0] + uv.y * selection[1] + uv.z * selection[2] + uv.w * selection[3];
        EXPECT_NEAR(dz, p.z - 10.0f, 1e-2f);
    }
    float kept[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    GetCascadeSelection(&set, kept, Matrix4{});
    EXPECT_EQ(kept[0], 1.0f) << "a singular texture matrix keeps the old vector";
    EXPECT_EQ(kept[4], 5.0f);
}

// ---- point and spot lights ----

TEST(ShadowFocus, PointLightFrustumHoldsTheVisibleCasters) {
    SShadowScene scene = focusSceneOf();
    scene.light = {0, 20, 15, 1};
    scene.rangeSq = 100 * 100;
    scene.lightKind = 2;
    const std::vector<SOrientedBoxRows> casters = {focusAxisBox(0, 0, 10, 1, 1, 1), focusAxisBox(3, -1, 20, 1, 1, 1)};
    SPointFocusBounds b;
    Matrix4 lightView, vp = focusSentinel();
    ASSERT_TRUE(GatherPoint(&b, &lightView, scene, casters.data(), 2));
    FitPerspective(&b, &vp, lightView, nullptr);
    EXPECT_TRUE(sameFocusMatrix(vp, EmptyShadowMatrix())) << "without casters";
    b.caster = b.receiver;
    b.castersFound = true;
    float depth[8] = {};
    FitPerspective(&b, &vp, lightView, depth);
    for (const SOrientedBoxRows& c : casters) {
        SConvexVolume v;
        v.SetCornersFromOrientedBox(c);
        for (const Vector4& p : v.corners) EXPECT_TRUE(insideFocusClip(p, vp, 1e-3f));
    }
    EXPECT_FLOAT_EQ(depth[7], 1.0f / std::max(b.minNear, b.receiver.nearZ));
    EXPECT_FLOAT_EQ(depth[3], -1.0f);
}

TEST(ShadowFocus, SpotIgnoresCastersBehindItsCone) {
    SShadowScene scene = focusSceneOf();
    scene.light = {0, 0, -5, 1};
    scene.spotDirection = {0, 0, 1, 0};
    scene.coneAngle = 1.0f;
    scene.rangeSq = 200 * 200;
    scene.lightKind = 3;
    const SOrientedBoxRows front = focusAxisBox(0, 0, 20, 1, 1, 1);
    SSpotFocusBounds with, alone;
    Matrix4 lv;
    ASSERT_TRUE(GatherSpot(&alone, &lv, scene, &front, 1));
    const SOrientedBoxRows both[] = {front, focusAxisBox(0, 0, -40, 2, 2, 2)};
    ASSERT_TRUE(GatherSpot(&with, &lv, scene, both, 2));
    EXPECT_EQ(std::memcmp(&with.receiver, &alone.receiver, sizeof alone.receiver), 0);
    EXPECT_LE(alone.receiver.tanY, std::tan(0.5f) + 1e-6f);
    with.caster = with.receiver;
    with.castersFound = true;
    Matrix4 vp;
    FitSpot(&with, &vp, lv, nullptr);
    SConvexVolume v;
    v.SetCornersFromOrientedBox(front);
    for (const Vector4& p : v.corners) EXPECT_TRUE(insideFocusClip(p, vp, 1e-3f));
}

// ---- splits and cube faces ----

TEST(ShadowFocusSplit, SplitBoxTestsAndPlainSplitsFit) {
    SShadowScene scene = focusSceneOf();
    scene.light = shadowmath::Normalise3({0, -1, 1, 0});
    SSplitSet set;
    set.scene = &scene;
    set.count = 2;
    set.splits[0] = 15, set.splits[1] = 60;
    set.warp.thresholds[0] = set.warp.thresholds[1] = 0.0f;  // warp off
    const std::vector<SOrientedBoxRows> casters = {focusAxisBox(0, 0, 8, 1, 1, 1), focusAxisBox(2, 0, 40, 2, 2, 2)};
    GatherSplits(&set, casters.data(), 2);
    EXPECT_FALSE(set.warp.warp);
    EXPECT_EQ(set.foundMask, 3u);
    for (uint32_t i = 0; i < 2; ++i) {
        SShadowFocusState& st = set.states[i];
        ASSERT_TRUE(st.Reset() || true);
        for (const SOrientedBoxRows& c : casters) {
            SShadowBox box;
            if (!TestSplitBox(&st, c, &box)) continue;
            st.casterBox.Grow(box);
            st.castersFound = true;
        }
    }
    Matrix4 vps[2];
    float selection[8] = {};
    FitSplits(&set, vps, selection);
    SConvexVolume v;
    v.SetCornersFromOrientedBox(casters[0]);
    for (const Vector4& p : v.corners) EXPECT_TRUE(insideFocusClip(p, vps[0]));
    v.SetCornersFromOrientedBox(casters[1]);
    for (const Vector4& p : v.corners) EXPECT_TRUE(insideFocusClip(p, vps[1]));

    // A caster whose near equals the split's far does not overlap.
    SShadowFocusState st;
    st.lightView = Matrix4::identity();
    st.receiverBox.min = {-5, -5, 0, 1};
    st.receiverBox.max = {5, 5, 10, 1};
    SShadowBox out;
    EXPECT_FALSE(TestSplitBox(&st, focusAxisBox(0, 0, 11, 1, 1, 1), &out));
    EXPECT_EQ(out.min.z, 10.0f);
    EXPECT_TRUE(TestSplitBox(&st, focusAxisBox(0, 0, 10.5f, 1, 1, 1), &out));
    EXPECT_FALSE(TestSplitBox(&st, focusAxisBox(6, 0, 5, 1, 1, 1), &out)) << "touching in x is no overlap";
}

TEST(ShadowFocusSplit, WarpDecisionFollowsTheAngleBetweenViewAndLight) {
    SShadowScene scene = focusSceneOf();
    SWarpSettings w;
    Vector4 d;
    float c;
    scene.light = {0, 0, 1, 0};
    DecideWarp(&w, scene, &d, &c);
    EXPECT_FALSE(w.warp) << "light along the view: plain fit";
    EXPECT_FLOAT_EQ(c, 1.0f);
    scene.light = {0, -1, 0, 0};
    DecideWarp(&w, scene, &d, &c);
    EXPECT_TRUE(w.warp);
    EXPECT_TRUE(w.optimalDistance);
    EXPECT_FLOAT_EQ(w.sinGamma, 1.0f);
}

TEST(ShadowFocusSplit, WarpedSplitHoldsItsCasters) {
    // Mode 1 recentres on the sums of the weighted sink, mode 2 on the
    // stored points; either way every caster corner in front of the warp
    // eye stays inside.
    for (uint32_t mode : {1u, 2u}) {
        SShadowScene scene = focusSceneOf();
        scene.light = shadowmath::Normalise3({0.2f, -1, 0.3f, 0});
        SSplitSet set;
        set.scene = &scene;
        set.count = 1;
        set.splits[0] = 60;
        set.warp.mode = mode;
        const std::vector<SOrientedBoxRows> casters = {focusAxisBox(0, -1, 8, 1, 1, 1), focusAxisBox(6, 0, 30, 2, 2, 2)};
        GatherSplits(&set, casters.data(), 2);
        ASSERT_TRUE(set.warp.warp);
        ASSERT_EQ(set.foundMask, 1u);
        SShadowFocusState& st = set.states[0];
        std::vector<Vector4> storage(2 * 48);
        st.points = storage.data();
        st.pointCapacity = uint32_t(storage.size());
        for (const SOrientedBoxRows& c : casters) {
            float nearZ = 0;
            EXPECT_TRUE(mode == 1 ? AddSplitPointsWeighted(&st, c, &nearZ) : AddSplitPoints(&st, c, &nearZ));
        }
        EXPECT_GT(st.pointCount, 0u);
        EXPECT_EQ(st.pointsLost, 0u);
        if (mode == 1) {
            EXPECT_GT(st.sums[2], 0.0f);
        }
        Matrix4 vp = focusSentinel();
        float selection[8];
        FitSplits(&set, &vp, selection);
        ASSERT_FALSE(sameFocusMatrix(vp, focusSentinel()));
        for (const SOrientedBoxRows& c : casters) {
            SConvexVolume v;
            v.SetCornersFromOrientedBox(c);
            for (const Vector4& p : v.corners) {
                if (focusProject(p, vp).w <= 0) continue;  // behind the warp eye
                EXPECT_TRUE(insideFocusClip(p, vp, 1e-3f)) << "mode " << mode;
            }
        }
    }
}

TEST(ShadowFocusCube, FaceBitsFollowTheSidesTheBoxReaches) {
    SCubeRecord r;
    r.Reset();
    r.box.min = {-5, -4, -3, 1};
    r.box.max = {-1, -1, -1, 1};
    SetCubeFaceBounds(&r, 100);
    EXPECT_EQ(r.faceMask, 0x1Au);
    EXPECT_EQ(r.farZ, 5.0f);
    r.box.min = {-500, 2, 1, 1};
    r.box.max = {1, 3, 4, 1};
    SetCubeFaceBounds(&r, 50);
    EXPECT_EQ(r.faceMask, 0b100111u);
    EXPECT_EQ(r.farZ, 50.0f) << "clamped to the range";
}

TEST(ShadowFocusCube, FacesCoverEveryDirectionAroundTheLight) {
    SCubeRecord r;
    r.Reset();
    r.position = {1, 2, 3, 1};
    r.nearZ = 0.1f;
    r.farZ = 50;
    r.faceMask = 63;
    for (int k = 0; k < 6; ++k) r.faceNear[k] = 0.1f, r.faceFar[k] = 50;
    Matrix4 vps[6];
    Matrix4 distance;
    float pos[5];
    FitCubeFaces(&r, vps, &distance, pos);
    int uncovered = 0;
    for (int i = 0; i < 200; ++i) {
        // Directions spread over the sphere, axes and diagonals included.
        const float u = std::fmod(i * 0.6180339f, 1.0f) * 2 - 1, phi = i * 2.3999632f;
        const float s = std::sqrt(1 - u * u);
        Vector4 d{s * std::cos(phi), u, s * std::sin(phi), 0};
        if (i < 6) d = kCubeFaceDirections[i];
        if (i == 6) d = shadowmath::Normalise3({1, 1, 1, 0});
        const Vector4 p{1 + 10 * d.x, 2 + 10 * d.y, 3 + 10 * d.z, 1};
        bool covered = false;
        for (const Matrix4& vp : vps) covered = covered || insideFocusClip(p, vp, 1e-4f);
        uncovered += !covered;
    }
    EXPECT_EQ(uncovered, 0);
    EXPECT_FLOAT_EQ(pos[0], -1.0f);
    EXPECT_FLOAT_EQ(pos[3], 1.0f / (std::sqrt(3.0f) * 50 - 0.1f));
    EXPECT_FLOAT_EQ(distance.m[3][1], -2 * pos[3]);
}

TEST(ShadowFocusCube, AnEmptyMaskWritesNoFaceMatrices) {
    SCubeRecord r;
    r.Reset();
    r.farZ = 10;
    Matrix4 vps[6];
    for (Matrix4& m : vps) m = focusSentinel();
    float pos[5];
    FitCubeFaces(&r, vps, nullptr, pos);
    for (const Matrix4& m : vps) EXPECT_TRUE(sameFocusMatrix(m, focusSentinel()));
    EXPECT_FLOAT_EQ(pos[3], 1.0f / (std::sqrt(3.0f) * 1.1754944e-38f - 3.4028235e38f));
}

TEST(ShadowFocusCube, GatherAndClassifyCasters) {
    SShadowScene scene = focusSceneOf();
    scene.light = {0, 0, 10, 1};
    scene.rangeSq = 30 * 30;
    scene.lightKind = 2;
    SCubeRecord r;
    r.Reset();
    const SOrientedBoxRows caster = focusAxisBox(0, -2, 15, 1, 1, 1);
    ASSERT_TRUE(GatherCubeFaces(&r, scene, &caster, 1));
    EXPECT_EQ(r.faceMask, 0b101011u) << "+X, -X, -Y and +Z sides of the light";
    SShadowBox box;
    box.min = {-1, -3, 14, 1};
    box.max = {1, -1, 16, 1};
    float nearest[6] = {};
    // The caster sink's side test is loose (only extents beyond the far
    // distance are refused); the bounds sink keeps to each face's diagonals.
    const uint32_t faces = ClassifyBoxFaces(&r, box, nearest);
    EXPECT_EQ(faces, 0b101011u);
    EXPECT_EQ(r.activeMask, faces);
    EXPECT_FLOAT_EQ(nearest[5], 4.0f);
    EXPECT_FLOAT_EQ(nearest[0], 4.0f);
    EXPECT_EQ(GetBoxFaceMask(&r, box), 1u << 5) << "the box ahead of the light is seen only by +Z";
    box.min.z = box.max.z = 60;
    EXPECT_EQ(ClassifyBoxFaces(&r, box, nearest), 0u) << "beyond the far distance";
    scene.lightKind = 1;
    EXPECT_FALSE(GatherCubeFaces(&r, scene, &caster, 1));
}

}  // namespace

TEST(ShadowFocusSplit, WarpDistanceLimitHoldsTheNearPlane) {
    SShadowScene scene = focusSceneOf();
    scene.light = shadowmath::Normalise3({0.2f, -1, 0.3f, 0});
    SWarpSettings w;
    Vector4 d;
    float c;
    DecideWarp(&w, scene, &d, &c);
    ASSERT_TRUE(w.warp);
    const SAngularBounds view{0.5f, 0.4f, 1.0f, 50.0f};
    SShadowFocusState plain, limited;
    for (SShadowFocusState* st : {&plain, &limited}) {
        st->scene = &scene;
        st->warp = &w;
        SetupWarpedLightView(st, d, c);
    }
    w.nearLimit = 0.25f;
    ComputeWarpDistance(&plain, view, false);
    ComputeWarpDistance(&limited, view, true);
    EXPECT_NE(plain.warpBounds.nearZ, 0.25f);
    EXPECT_FLOAT_EQ(limited.warpBounds.nearZ, 0.25f);
    EXPECT_GT(limited.warpBounds.farZ, limited.warpBounds.nearZ);
    // The light box's near is lowered to the limit, so the eye moves back.
    EXPECT_GE(limited.nearAdjust, plain.nearAdjust);
}
