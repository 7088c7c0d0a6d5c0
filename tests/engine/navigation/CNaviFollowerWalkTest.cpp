// Walking a path by distance around obstacles, and straightening it.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/navigation/CNaviMesh.h"
#include "engine/navigation/CNaviObstacle.h"
#include "engine/navigation/CNaviSearch.h"
#include "engine/navigation/NaviPath.h"
#include "support/NaviTestMeshes.h"

namespace {

using NaviFollowerWalkFollower = vexa::CNaviPathFollower;

class NaviWalk : public navitest::NaviMeshTest {
protected:
    void SetUp() override {
        NaviMeshTest::SetUp();
        if (HasFatalFailure()) return;
        mesh = load(navitest::corridors(), 16);
        ASSERT_NE(mesh, nullptr);
    }
    struct P {
        float x, z;
        std::uint16_t polygon, edge;
    };
    vexa::S_NAVI_PATH* makePath(std::initializer_list<P> points, bool searched = true) {
        vexa::S_NAVI_PATH* path = mesh->NewPath();
        for (const P& p : points) mesh->AppendPoint(path, p.x, p.z, 0, p.polygon, p.edge);
        path->searched = searched ? 1 : 0;
        return path;
    }
    vexa::S_NAVI_MOVE_STEP stepRecord(const float* agent, vexa::S_NAVI_PATH_POINT* current, float step,
                                      bool detour) {
        vexa::S_NAVI_MOVE_STEP s{};
        s.agent = agent;
        s.current = current;
        s.step = step;
        s.radius = 0.5f;
        s.planDetours = detour ? 1 : 0;
        s.searched = 1;
        return s;
    }
    vexa::CNaviMesh* mesh = nullptr;
};

constexpr std::uint16_t kNaviFollowerWalkNone = 0xFFFF;

TEST_F(NaviWalk, StepWithAvoidanceResults) {
    vexa::S_NAVI_PATH* path = makePath({{12, 5, 1, kNaviFollowerWalkNone}, {18, 5, 1, kNaviFollowerWalkNone}, {25, 5, 2, kNaviFollowerWalkNone}});
    const float agent[2] = {12, 5};
    vexa::S_NAVI_MOVE_STEP s = stepRecord(agent, path->first, 0, false);
    mesh->StepWithAvoidance(&s);
    EXPECT_EQ(s.result, 1);
    EXPECT_EQ(s.position[0], 12.0f);

    vexa::S_NAVI_PATH_POINT* last = path->first->next->next;
    s = stepRecord(agent, last, 5, false);
    mesh->StepWithAvoidance(&s);
    EXPECT_EQ(s.result, 2);

    // A target within the step is reached exactly and becomes current.
    s = stepRecord(agent, path->first, 10, false);
    mesh->StepWithAvoidance(&s);
    EXPECT_EQ(s.result, 4);
    EXPECT_EQ(s.position[0], 18.0f);
    EXPECT_EQ(s.position[1], 5.0f);
    EXPECT_EQ(s.reached, path->first->next);

    // A circle on the way: sliding reports a move around it, a detour on
    // side 0 bends toward -z and leaves the circle clear.
    vexa::CNaviCircleObstacle* cart = mesh->AddCircleObstacle(1.0f);
    ASSERT_NE(cart, nullptr);
    const float cartAt[2] = {15, 5};
    mesh->PlaceObstacle(cart, cartAt, 0, 0);
    s = stepRecord(agent, path->first, 2.5f, false);
    mesh->StepWithAvoidance(&s);
    EXPECT_EQ(s.result, 5);
    s = stepRecord(agent, path->first, 2.0f, true);
    mesh->StepWithAvoidance(&s);
    EXPECT_EQ(s.result, 5);
    EXPECT_LT(s.position[1], 5.0f);
    EXPECT_FALSE(cart->ContainsPoint(s.position, 0.5f));
    EXPECT_EQ(s.reached, path->first);
    s = stepRecord(agent, path->first, 100.0f, true);
    mesh->StepWithAvoidance(&s);
    EXPECT_EQ(s.result, 5);
    EXPECT_EQ(s.reached, path->first->next);  // the whole detour walked
    EXPECT_EQ(s.position[0], 18.0f);

    // A circle filling the corridor: both detours leave the mesh.
    vexa::CNaviCircleObstacle* wall = cart;
    wall->radius = 4.9f;
    mesh->PlaceObstacle(wall, cartAt, 0, 0);
    s = stepRecord(agent, path->first, 2.0f, true);
    mesh->StepWithAvoidance(&s);
    EXPECT_EQ(s.result, -2);
    EXPECT_EQ(s.position[0], 12.0f);
    EXPECT_EQ(s.position[1], 5.0f);

    float out[2];
    const float zero[2] = {0, 0}, down[2] = {0, -1}, inside[2] = {15, 5};
    EXPECT_FALSE(mesh->PushOutAlong(out, inside, zero, 0, 0.5f, 1, 0));
    EXPECT_FALSE(mesh->PushOutAlong(out, inside, down, 0, 0.5f, 1, 0));  // pushed off the mesh
    mesh->RemoveObstacle(wall);
    mesh->FreePath(path);
}

TEST_F(NaviWalk, MoveAlongStatuses) {
    NaviFollowerWalkFollower follower;
    follower.Init(0.5f, false, nullptr);
    float p[2] = {5, 5};
    std::int8_t layer = 0;
    EXPECT_EQ(follower.MoveAlong(p, &layer, 3, false), NaviFollowerWalkFollower::kNoPath);

    follower.SetPath(makePath({{5, 5, 0, kNaviFollowerWalkNone}, {15, 5, 1, 0}, {25, 5, 2, kNaviFollowerWalkNone}}));
    std::int8_t other = 1;
    EXPECT_EQ(follower.MoveAlong(p, &other, 3, false), NaviFollowerWalkFollower::kNoPath);
    EXPECT_EQ(follower.MoveAlong(p, &layer, 3, false), NaviFollowerWalkFollower::kOnPath);
    EXPECT_FLOAT_EQ(p[0], 8.0f);
    mesh->GetEdgeState(0)->closed = 1;
    EXPECT_EQ(follower.MoveAlong(p, &layer, 7, false), NaviFollowerWalkFollower::kEdgeRefused);
    EXPECT_FLOAT_EQ(p[0], 8.0f);
    mesh->GetEdgeState(0)->closed = 0;
    EXPECT_EQ(follower.MoveAlong(p, &layer, 7, false), NaviFollowerWalkFollower::kOnPath);
    EXPECT_EQ(follower.GetPoint(), follower.GetPath()->first->next);
    EXPECT_EQ(follower.MoveAlong(p, &layer, 100, false), NaviFollowerWalkFollower::kLastPoint);
    EXPECT_EQ(p[0], 25.0f);

    // A searched path jumps over a point without polygon.
    follower.SetPath(makePath({{5, 5, kNaviFollowerWalkNone, kNaviFollowerWalkNone}, {15, 5, 1, 0}, {25, 5, 2, kNaviFollowerWalkNone}}));
    p[0] = 5, p[1] = 5;
    EXPECT_EQ(follower.MoveAlong(p, &layer, 1, false), NaviFollowerWalkFollower::kOffMesh);
    EXPECT_EQ(p[0], 15.0f);

    // The obstacle peek looks at the polygon of the point at the offset.
    vexa::CNaviCircleObstacle* cart = mesh->AddCircleObstacle(1.0f);
    const float at[2] = {25, 5};
    mesh->PlaceObstacle(cart, at, 0, 0);
    EXPECT_TRUE(follower.PeekObstacle(cart, 1));
    EXPECT_FALSE(follower.PeekObstacle(cart, -1));
    mesh->RemoveObstacle(cart);
    EXPECT_FALSE(follower.PeekObstacle(cart, 1));
    follower.Clear();
}

TEST_F(NaviWalk, RefineAndStraighten) {
    NaviFollowerWalkFollower follower;
    follower.Init(0.5f, false, nullptr);
    // From room A through the lower corridor: the line from the agent to the
    // point after the next crosses the portal at x = 10.
    follower.SetPath(makePath({{5, 8, 0, kNaviFollowerWalkNone}, {10, 2, 1, 0}, {25, 8, 2, kNaviFollowerWalkNone}}));
    const float onPoint[2] = {5, 8};
    EXPECT_EQ(follower.RefineNext(onPoint), 1);
    vexa::S_NAVI_PATH_POINT* n = follower.GetPath()->first->next;
    EXPECT_FLOAT_EQ(n->x, 10.0f);
    // Standing on the point, the agent was nudged 0.1 toward (10, 2) first.
    const float nudgedZ = 8.0f - 0.1f * 6.0f / std::sqrt(61.0f);
    const float nudgedX = 5.0f + 0.1f * 5.0f / std::sqrt(61.0f);
    EXPECT_NEAR(n->z, nudgedZ + (8.0f - nudgedZ) * (10.0f - nudgedX) / (25.0f - nudgedX), 1e-4);
    EXPECT_EQ(n->polygon, 1);

    // Straighten: the same pull for every point of the rest.
    follower.SetPath(makePath({{5, 8, 0, kNaviFollowerWalkNone}, {10, 2, 1, 0}, {25, 8, 2, kNaviFollowerWalkNone}}));
    follower.Straighten(1);
    EXPECT_FLOAT_EQ(follower.GetPath()->first->next->x, 10.0f);
    EXPECT_GT(follower.GetPath()->first->next->z, 7.5f);
    EXPECT_EQ(follower.GetPoint(), follower.GetPath()->first);

    // Points in one polygon have no portal between them: nothing moves.
    follower.SetPath(makePath({{12, 2, 1, kNaviFollowerWalkNone}, {15, 8, 1, kNaviFollowerWalkNone}, {18, 2, 1, kNaviFollowerWalkNone}}));
    follower.Straighten(2);
    EXPECT_EQ(follower.GetPath()->first->next->z, 8.0f);

    // Rounding needs a portal of at least twice the radius.
    follower.Init(6.0f, false, nullptr);
    follower.smoothBeforeStraighten = 1;
    follower.SetPath(makePath({{5, 28, 0, kNaviFollowerWalkNone}, {10, 2, 1, 0}, {25, 8, 2, kNaviFollowerWalkNone}}));
    follower.StraightenRounded(1);
    EXPECT_EQ(follower.GetPath()->first->next->z, 2.0f);
    follower.Init(0.5f, false, nullptr);
    follower.smoothBeforeStraighten = 1;
    follower.SetPath(makePath({{5, 28, 0, kNaviFollowerWalkNone}, {10, 2, 1, 0}, {25, 8, 2, kNaviFollowerWalkNone}}));
    follower.StraightenRounded(1);
    EXPECT_FLOAT_EQ(follower.GetPath()->first->next->z, 9.5f);  // the upper end pulled in by r
    follower.Clear();
}

TEST_F(NaviWalk, SmoothPullsCornersAndKeepsThePathWithoutPool) {
    NaviFollowerWalkFollower follower;
    follower.Init(0.5f, false, nullptr);
    follower.SetPath(makePath({{5, 28, 0, kNaviFollowerWalkNone}, {10, 2, 1, 0}, {25, 8, 2, kNaviFollowerWalkNone}}));
    ASSERT_TRUE(follower.Smooth(1.0f));
    // The corner of the portal nearest the line from (5, 28) to (25, 8) is
    // (10, 10); the point is pulled to within 1 of it.
    const vexa::S_NAVI_PATH_POINT* n = follower.GetPath()->first->next;
    EXPECT_NEAR(std::hypot(n->x - 10, n->z - 10), 1.0f, 1e-4);
    EXPECT_EQ(follower.GetPath()->searched, 1);

    std::vector<vexa::S_NAVI_PATH*> hoard;
    while (vexa::S_NAVI_PATH* p = mesh->NewPath()) hoard.push_back(p);
    vexa::S_NAVI_PATH* before = follower.GetPath();
    EXPECT_FALSE(follower.Smooth(1.0f));
    EXPECT_EQ(follower.GetPath(), before);
    for (vexa::S_NAVI_PATH* p : hoard) mesh->FreePath(p);
    follower.Clear();
}

TEST_F(NaviWalk, AlignJoinedEdges) {
    NaviFollowerWalkFollower follower;
    follower.Init(0.5f, false, nullptr);
    auto joined = [&] {
        return makePath({{5, 2, 0, kNaviFollowerWalkNone}, {9, 5, kNaviFollowerWalkNone, 0}, {11, 5, 1, 0}, {18, 8, 1, kNaviFollowerWalkNone}});
    };
    follower.SetPath(joined());
    int calls = 0;
    static int* s_calls = nullptr;
    s_calls = &calls;
    follower.AlignJoinedEdges([](const vexa::S_NAVI_JOIN_INFO* info, void*, std::int32_t attribute) {
        ++*s_calls;
        EXPECT_EQ(info->takeOffRecord != nullptr, true);
        EXPECT_EQ(attribute, 0);  // edge 0's first polygon is room A
        return true;
    });
    EXPECT_EQ(calls, 2);
    const vexa::S_NAVI_PATH_POINT* x = follower.GetPath()->first->next;
    EXPECT_EQ(x->x, 9.0f);
    EXPECT_EQ(x->next->x, 11.0f);

    follower.SetPath(joined());
    follower.AlignJoinedEdges(nullptr);
    x = follower.GetPath()->first->next;
    // Both land where the line from (5, 2) to (18, 8) crosses x = 10.
    const float z = 2.0f + 6.0f * 5.0f / 13.0f;
    EXPECT_FLOAT_EQ(x->x, 10.0f);
    EXPECT_NEAR(x->z, z, 1e-4);
    EXPECT_FLOAT_EQ(x->next->x, 10.0f);
    EXPECT_NEAR(x->next->z, z, 1e-4);
    follower.Clear();
}

TEST_F(NaviWalk, ResynchroniseTakesTheFirstPointSeenAcrossASide) {
    NaviFollowerWalkFollower follower;
    follower.Init(0.5f, false, nullptr);
    float position[2] = {5, 5};
    EXPECT_FALSE(follower.Resynchronise(position, 0));  // no path
    struct Case {
        const char* what;
        std::vector<P> points;
        int inHand;
        float from[2];
        int expected;
        float moved[2];
    };
    const Case cases[] = {
        // (5, 8) lies in the agent's own polygon: no side between them.
        {"ahead, skipping a point in the same polygon", {{5, 8, 0, kNaviFollowerWalkNone}, {10, 2, 1, 0}, {25, 8, 2, kNaviFollowerWalkNone}}, 0,
         {5, 5}, 1, {10, 2}},
        {"off the mesh, back onto the lower corridor", {{5, 8, 0, kNaviFollowerWalkNone}, {10, 2, 1, 0}, {25, 8, 2, kNaviFollowerWalkNone}}, 1,
         {15, 15}, 1, {15.0f - 5.0f * 5.0f / 13.0f, 10}},
        {"nothing ahead: the first point from the start", {{15, 5, 1, kNaviFollowerWalkNone}, {3, 3, 0, kNaviFollowerWalkNone}}, 1, {5, 5}, 0,
         {10, 5}},
        {"nothing at all: the point in hand stays", {{3, 3, 0, kNaviFollowerWalkNone}, {6, 6, 0, kNaviFollowerWalkNone}, {2, 8, 0, kNaviFollowerWalkNone}}, 1,
         {5, 5}, 1, {5, 5}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        vexa::S_NAVI_PATH* path = mesh->NewPath();
        for (const P& p : c.points) mesh->AppendPoint(path, p.x, p.z, 0, p.polygon, p.edge);
        path->searched = 1;
        follower.SetPath(path);
        vexa::S_NAVI_PATH_POINT* pt = path->first;
        for (int k = 0; k < c.inHand; ++k) pt = pt->next;
        follower.point = pt;
        float at[2] = {c.from[0], c.from[1]};
        EXPECT_TRUE(follower.Resynchronise(at, 0));
        vexa::S_NAVI_PATH_POINT* expected = path->first;
        for (int k = 0; k < c.expected; ++k) expected = expected->next;
        EXPECT_EQ(follower.GetPoint(), expected);
        EXPECT_NEAR(at[0], c.moved[0], 1e-4);
        EXPECT_NEAR(at[1], c.moved[1], 1e-4);
    }
    follower.Clear();
}

TEST_F(NaviWalk, HeightBetweenFollowsTheWalk) {
    // Room A at 0, the lower corridor's first polygon at 4, the upper
    // corridor's second at 6.
    vexa::CNaviMeshHandle::Release(handle);
    navitest::MeshDesc desc = navitest::corridors();
    desc.layers[0].polygons[1].height = 4.0f;
    desc.layers[0].polygons[4].height = 6.0f;
    mesh = load(desc, 16);
    ASSERT_NE(mesh, nullptr);
    NaviFollowerWalkFollower follower;
    follower.Init(0.5f, false, nullptr);
    std::uint16_t polygon = 0;
    const float a[2] = {5, 5}, intoCorridor[2] = {15, 5};
    EXPECT_EQ(follower.HeightBetween(a, &polygon, intoCorridor, 1), 0.0f);  // no smoothed path
    follower.SetPath(makePath({{5, 5, 0, kNaviFollowerWalkNone}, {10, 5, 1, 0}, {25, 5, 2, kNaviFollowerWalkNone}}));
    follower.EnsureSmoothedPath(0.5f);
    struct Case {
        const char* what;
        float b[2];
        std::uint16_t from, to;
        float height;
        std::uint16_t after;
    };
    const Case cases[] = {
        {"walk reaches the next polygon: the mean", {15, 5}, 0, 1, 2.0f, 1},
        {"wall between: the height on the own plane", {25, 25}, 0, 4, 0.0f, 0},
        {"no polygon ahead: the own plane", {15, 15}, 0, kNaviFollowerWalkNone, 0.0f, 0},
        {"no own polygon", {15, 5}, kNaviFollowerWalkNone, 1, vexa::CNaviMesh::kUnreachable, kNaviFollowerWalkNone},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        polygon = c.from;
        EXPECT_EQ(follower.HeightBetween(a, &polygon, c.b, c.to), c.height);
        EXPECT_EQ(polygon, c.after);
    }
    follower.Clear();
}

}  // namespace
