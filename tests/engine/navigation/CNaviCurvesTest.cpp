// Curves laid through paths (clothoid walker, B-spline) and the follower's
// curve, walker and steering operations.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/navigation/CNaviMesh.h"
#include "engine/navigation/CNaviObstacle.h"
#include "engine/navigation/CNaviSearch.h"
#include "engine/navigation/NaviClothoid.h"
#include "engine/navigation/NaviPath.h"
#include "support/NaviTestMeshes.h"

namespace {

using Follower = vexa::CNaviPathFollower;
constexpr std::uint16_t kNone = 0xFFFF;

class NaviCurves : public navitest::NaviMeshTest {
protected:
    void SetUp() override {
        NaviMeshTest::SetUp();
        if (HasFatalFailure()) return;
        mesh = load(navitest::corridors());
        ASSERT_NE(mesh, nullptr);
    }
    struct P {
        float x, z;
        std::uint16_t polygon, edge;
    };
    vexa::S_NAVI_PATH* makePath(std::initializer_list<P> points) {
        vexa::S_NAVI_PATH* path = mesh->NewPath();
        for (const P& p : points) mesh->AppendPoint(path, p.x, p.z, 0, p.polygon, p.edge);
        path->searched = 1;
        return path;
    }
    vexa::CNaviMesh* mesh = nullptr;
};

TEST_F(NaviCurves, TwoPointsGiveAStraightClothoid) {
    vexa::S_NAVI_PATH* path = makePath({{12, 5, 1, kNone}, {28, 9, 2, 0}});
    vexa::CNaviPathClothoid* curve = vexa::CreatePathClothoid(mesh, path, 0.0f);
    ASSERT_NE(curve, nullptr);
    EXPECT_EQ(curve->GetPointCount(), 2);
    const vexa::S_NAVI_CLOTHOID* s = curve->GetSegmentCurve(0);
    EXPECT_NEAR(s->b, 0.0f, 1e-6);
    EXPECT_NEAR(s->c, 0.0f, 1e-6);
    float mid[2];
    curve->EvaluateAt(mid, 0, 0.5f);
    EXPECT_NEAR(mid[0], 20.0f, 1e-3);
    EXPECT_NEAR(mid[1], 7.0f, 1e-3);
    // Walking in steps of 25 units: the segment is shorter, so step 1 is its end.
    float at[2];
    curve->Evaluate(at, 0, 1);
    EXPECT_EQ(at[0], 28.0f);
    curve->Evaluate(at, 5, 0);  // beyond the last segment: the last point
    EXPECT_EQ(at[1], 9.0f);
    vexa::FreePathClothoid(mesh, curve);
    mesh->FreePath(path);
}

TEST_F(NaviCurves, ClothoidCornersMeetTheirPointsAndStayOnTheMesh) {
    Follower follower;
    const float start[2] = {5, 15}, goal[2] = {35, 15};
    ASSERT_TRUE(mesh->FindPath(&follower, start, 0, goal, 0));
    const vexa::S_NAVI_PATH* path = follower.GetPath();
    for (float radius : {0.0f, 20.0f}) {
        SCOPED_TRACE(radius);
        vexa::CNaviPathClothoid* curve = vexa::CreatePathClothoid(mesh, path, radius);
        ASSERT_NE(curve, nullptr);
        ASSERT_NE(curve->GetCornerCurve(0), nullptr);
        const vexa::S_NAVI_PATH_POINT* p = path->first;
        for (std::int32_t seg = 0; seg + 1 < curve->GetPointCount(); ++seg, p = p->next) {
            float a[2], b[2];
            curve->EvaluateAt(a, seg, 0.0f);
            curve->EvaluateAt(b, seg, 1.0f);
            EXPECT_NEAR(a[0], p->x, 1e-3);
            EXPECT_NEAR(a[1], p->z, 1e-3);
            EXPECT_NEAR(b[0], p->next->x, 1e-3);
            EXPECT_NEAR(b[1], p->next->z, 1e-3);
            float previous[2] = {a[0], a[1]};
            for (int k = 1; k <= 100; ++k) {
                float at[2];
                curve->EvaluateAt(at, seg, k / 100.0f);
                EXPECT_TRUE(mesh->GetData().WalkBetweenPoints({previous[0], previous[1]}, {at[0], at[1]}, 0))
                    << "segment " << seg << " sample " << k;
                previous[0] = at[0], previous[1] = at[1];
            }
            if (radius > 0) {
                const vexa::S_NAVI_CORNER_CURVE* k = curve->GetCornerCurve(seg);
                if (k->entry.length > 0) {
                    EXPECT_LE(std::fabs(k->entry.b / k->entry.length), 1 / radius + 1e-4);
                }
                if (k->exit.length > 0) {
                    EXPECT_LE(std::fabs(k->exit.b / k->exit.length), 1 / radius + 1e-4);
                }
            }
        }
        vexa::FreePathClothoid(mesh, curve);
    }
    follower.Clear();
}

TEST_F(NaviCurves, FollowCurveAndSteer) {
    Follower follower;
    follower.Init(1.0f, false, nullptr);
    follower.SetPath(makePath({{12, 5, 1, kNone}, {18, 5, 1, kNone}, {28, 5, 2, kNone}}));
    float p[2] = {27.5f, 5};
    EXPECT_EQ(follower.FollowCurve(p, 1.0f), Follower::kLastPoint);  // already within r of the end
    EXPECT_EQ(p[0], 27.5f);
    p[0] = 12;
    int frames = 0;
    std::int32_t status = Follower::kOnPath;
    for (; status == Follower::kOnPath && frames < 1000; ++frames) status = follower.FollowCurve(p, 0.5f);
    EXPECT_EQ(status, Follower::kLastPoint);
    EXPECT_LE(std::hypot(p[0] - 28, p[1] - 5), 1.0f);
    std::vector<float> xs;
    follower.ForEachCurveSegment(
        [](const float* a, const float*, void* u) { static_cast<std::vector<float>*>(u)->push_back(a[0]); }, &xs);
    EXPECT_EQ(xs.size(), 100u);
    EXPECT_EQ(xs.front(), 12.0f);

    // From the first point the steering starts from rest: a tenth of the
    // desired velocity. The path runs on far enough that the second steer
    // still heads for its last point.
    follower.Init(1.0f, false, nullptr);
    follower.SetPath(makePath({{12, 5, 1, kNone}, {18, 5, 1, kNone}, {90, 5, 5, kNone}}));
    float s[2] = {12, 5};
    EXPECT_EQ(follower.Steer(s, 50.0f, false), Follower::kOnPath);
    EXPECT_FLOAT_EQ(s[0], 17.0f);
    EXPECT_FLOAT_EQ(s[1], 5.0f);

    // A circle ahead, just above the line: the swerve turns away from its centre.
    vexa::CNaviCircleObstacle* rock = mesh->AddCircleObstacle(1.0f);
    const float rockAt[2] = {16, 5.5f};
    mesh->PlaceObstacle(rock, rockAt, 0, 0);
    float plain[2] = {12, 5}, swerve[2] = {12, 5};
    follower.Steer(plain, 2.0f, false);
    follower.Steer(swerve, 2.0f, true);
    EXPECT_EQ(plain[1], 5.0f);
    EXPECT_LT(swerve[1], 5.0f);
    mesh->RemoveObstacle(rock);
    follower.Clear();
    EXPECT_EQ(follower.Steer(s, 1.0f, false), Follower::kNoPath);
}

TEST_F(NaviCurves, WalkerJumpsJointsAndSamples) {
    const std::uint32_t blocks = mesh->GetPool().GetBlocksInUse();
    Follower follower;
    follower.Init(0.5f, false, nullptr);
    follower.SetPath(makePath({{5, 5, 0, kNone}, {18, 5, 1, 0}}));
    // A smoothed path handed in with a joint (no polygon) as its second point.
    follower.smoothed = makePath({{5, 5, 0, kNone}, {9, 5, kNone, 0}, {11, 5, 1, 0}, {18, 5, 1, kNone}});
    follower.ResetWalker();
    ASSERT_TRUE(follower.EnsureCurveWalker(0.0f));
    EXPECT_FALSE(follower.EnsureCurveWalker(0.0f));
    float p[2] = {5, 5};
    std::int8_t layer = 0;
    std::vector<std::int32_t> statuses;
    for (int i = 0; i < 10 && (statuses.empty() || statuses.back() == 1); ++i)
        statuses.push_back(follower.MoveAlongWalker(p, &layer, 100.0f));
    ASSERT_FALSE(statuses.empty());
    EXPECT_EQ(statuses.back(), Follower::kOffMesh);
    EXPECT_EQ(p[0], 11.0f);
    follower.Clear();
    EXPECT_EQ(mesh->GetPool().GetBlocksInUse(), blocks);

    // Two samples per segment over three points: the ends of the first
    // segment and the end of the second.
    follower.SetPath(makePath({{12, 3, 1, kNone}, {25, 3, 2, kNone}}));
    follower.smoothed = makePath({{12, 3, 1, kNone}, {18, 7, 1, kNone}, {25, 3, 2, kNone}});
    follower.ResetWalker();
    ASSERT_TRUE(follower.EnsureCurveWalker(0.0f));
    EXPECT_EQ(follower.GetWalkerSampleCount(2), 3);
    float samples[3][2];
    std::int8_t layers[3];
    EXPECT_EQ(follower.SampleWalker(samples, layers, 2), 3);
    EXPECT_EQ(samples[0][0], 12.0f);
    EXPECT_NEAR(samples[1][0], 18.0f, 1e-4);
    EXPECT_NEAR(samples[2][0], 25.0f, 1e-4);
    float spatial[3][4];
    EXPECT_EQ(follower.SampleWalker3D(spatial, 2), 3);
    EXPECT_EQ(spatial[0][1], 0.0f);
    EXPECT_EQ(spatial[2][3], 1.0f);
    EXPECT_EQ(follower.GetSmoothedPointCount(), 3);
    float points[3][4];
    follower.GetSmoothedPoints3D(points, nullptr);
    EXPECT_EQ(points[1][0], 18.0f);
    EXPECT_EQ(points[1][3], 1.0f);
    float step3[4];
    EXPECT_EQ(follower.AdvanceSmoothed3D(step3, &layer), Follower::kOnPath);
    EXPECT_EQ(step3[2], 7.0f);
    follower.RewindSmoothed();
    float at[2];
    EXPECT_EQ(follower.AdvanceOnWalker(at, &layer), Follower::kOnPath);
    EXPECT_EQ(at[0], 12.0f);
    follower.Clear();
    EXPECT_EQ(follower.GetWalkerSampleCount(2), 0);
    EXPECT_EQ(mesh->GetPool().GetBlocksInUse(), blocks);
}

}  // namespace
