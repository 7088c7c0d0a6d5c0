#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <map>
#include <vector>

#include "engine/core/CSystem.h"
#include "engine/fs/CFileStreams.h"
#include "engine/navigation/CNaviMesh.h"
#include "engine/navigation/NaviPath.h"
#include "platform/Clock.h"
#include "support/NaviTestMeshes.h"
#include "support/NaviMeshWriter.h"
#include "support/SystemInBufferTest.h"

namespace {

using Points = std::vector<std::pair<float, float>>;

Points pointsOf(const vexa::S_NAVI_PATH* path) {
    Points out;
    for (auto* p = path ? path->first : nullptr; p; p = p->next) out.push_back({p->x, p->z});
    return out;
}

const Points kUpper = {{5, 15}, {10, 25}, {20, 25}, {30, 25}, {35, 15}};
const Points kLower = {{5, 15}, {10, 5}, {20, 5}, {30, 5}, {35, 15}};
const float kStart[2] = {5, 15};
const float kGoal[2] = {35, 15};

using navitest::corridors;
using NaviSearch = navitest::NaviMeshTest;

TEST_F(NaviSearch, TheCheaperOfTwoCorridorsWins) {
    struct Case {
        const char* what;
        std::map<std::pair<int, int>, float> costs;
        Points expected;
    };
    const Case cases[] = {
        {"lower corridor dearer", {{{0, 2}, 50.0f}}, kUpper},
        {"upper corridor dearer", {{{1, 3}, 50.0f}}, kLower},
        // Equal costs: the lower-numbered edge is expanded first and keeps
        // the goal.
        {"equal corridors", {}, kLower},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        navitest::MeshDesc desc = corridors();
        desc.costs = c.costs;
        vexa::CNaviMesh* mesh = load(desc);
        ASSERT_NE(mesh, nullptr);
        {
            vexa::CNaviPathFollower follower;
            ASSERT_TRUE(mesh->FindPath(&follower, kStart, 0, kGoal, 0));
            EXPECT_TRUE(follower.Succeeded());
            const vexa::S_NAVI_PATH* path = follower.GetPath();
            ASSERT_NE(path, nullptr);
            EXPECT_EQ(pointsOf(path), c.expected);
            EXPECT_EQ(path->searched, 1);
            EXPECT_NEAR(path->distance, 20 + 2 * std::sqrt(125.0f), 1e-3);
            // Start polygon on the first point, none on the goal.
            EXPECT_EQ(path->first->polygon, 0);
            const vexa::S_NAVI_PATH_POINT* last = path->first;
            while (last->next) last = last->next;
            EXPECT_EQ(last->polygon, 0xFFFF);
            EXPECT_EQ(path->first->next->edge, c.expected == kUpper ? 1 : 0);
        }
        vexa::CNaviMeshHandle::Release(handle);
        handle = nullptr;
    }
}

TEST_F(NaviSearch, ClosedAndOneWayEdgesBlock) {
    vexa::CNaviMesh* mesh = load(corridors());
    ASSERT_NE(mesh, nullptr);
    mesh->GetEdgeState(1)->closed = 1;
    // Edge 0 may only be crossed from its L1 side (side 1).
    ASSERT_TRUE(mesh->SetEdgeOneWay(0, true, 1));
    vexa::CNaviPathFollower follower;
    EXPECT_FALSE(mesh->FindPath(&follower, kStart, 0, kGoal, 0));
    EXPECT_FALSE(follower.Succeeded());
    EXPECT_EQ(follower.GetPath(), nullptr);
    // The other way round the lower corridor is open.
    ASSERT_TRUE(mesh->FindPath(&follower, kGoal, 0, kStart, 0));
    EXPECT_EQ(pointsOf(follower.GetPath()), (Points{{35, 15}, {30, 5}, {20, 5}, {10, 5}, {5, 15}}));
    follower.Clear();
    // Opened again, the upper corridor carries the search.
    mesh->GetEdgeState(1)->closed = 0;
    ASSERT_TRUE(mesh->FindPath(&follower, kStart, 0, kGoal, 0));
    EXPECT_EQ(pointsOf(follower.GetPath()), kUpper);
    follower.Clear();
    // An agent wider than the corridors finds nothing.
    follower.radius = 5;
    EXPECT_FALSE(mesh->FindPath(&follower, kStart, 0, kGoal, 0));
    // Off the mesh.
    follower.radius = 0;
    const float outside[2] = {50, 50};
    EXPECT_FALSE(mesh->FindPath(&follower, kStart, 0, outside, 0));
    EXPECT_FALSE(mesh->FindPath(&follower, kStart, 3, kGoal, 0));
    // One-way edges need regions of different attributes.
    navitest::MeshDesc same = corridors();
    for (auto& p : same.layers[0].polygons) p.attribute = 0;
    vexa::CNaviMeshHandle::Release(handle);
    mesh = load(same);
    EXPECT_FALSE(mesh->SetEdgeOneWay(0, true, 1));
}

TEST_F(NaviSearch, SamePolygonIsAnsweredAtOnce) {
    vexa::CNaviMesh* mesh = load(corridors());
    vexa::CNaviPathFollower follower;
    const float a[2] = {2, 2}, b[2] = {8, 28};
    vexa::S_NAVI_REQUEST_ID id{7, 7};
    ASSERT_TRUE(mesh->RequestPath(&follower, a, 0, b, 0, 1, &id));
    EXPECT_EQ(id.serial, 0u);
    EXPECT_EQ(id.stamp, 0u);
    EXPECT_TRUE(follower.IsFinished());
    EXPECT_TRUE(follower.Succeeded());
    EXPECT_EQ(mesh->GetQueue().GetCount(), 0u);
    const vexa::S_NAVI_PATH* path = follower.GetPath();
    ASSERT_NE(path, nullptr);
    EXPECT_EQ(pointsOf(path), (Points{{2, 2}, {8, 28}}));
    EXPECT_EQ(path->first->polygon, 0);
    EXPECT_EQ(path->first->next->polygon, 0xFFFF);  // like a searched path's goal
    EXPECT_NEAR(path->distance, std::sqrt(36.0f + 676.0f), 1e-4);
}

TEST_F(NaviSearch, QueueServesHighPriorityFirstAndLastInFirstOut) {
    vexa::CNaviRequestQueue queue;
    vexa::S_NAVI_REQUEST r[5] = {};
    const std::uint8_t priorities[5] = {1, 1, 3, 3, 0};
    for (int i = 0; i < 5; ++i) queue.Push(&r[i], priorities[i]);
    EXPECT_EQ(queue.GetCount(), 5u);
    EXPECT_EQ(queue.Find(r[1].id), &r[1]);
    EXPECT_EQ(queue.Find({r[1].id.serial, r[1].id.stamp + 1}), nullptr);
    std::vector<vexa::S_NAVI_REQUEST*> order;
    while (vexa::S_NAVI_REQUEST* f = queue.Front()) {
        order.push_back(f);
        queue.Remove(f);
    }
    EXPECT_EQ(order, (std::vector<vexa::S_NAVI_REQUEST*>{&r[3], &r[2], &r[0], &r[1], &r[4]}));
    EXPECT_EQ(queue.GetCount(), 0u);
}

TEST_F(NaviSearch, TimeSlicedSearchGivesTheSamePathAndCancelStopsAnUpdate) {
    platform::ManualClock clock;
    platform::ScopedClock scoped(clock);
    // A system made under the manual clock reads it as its counter.
    vexa::CResource::LockedRelease(system);
    vexa::S_SYSTEM_DESC sysDesc{};
    system = vexa::CSystem::CreateInBuffer(buffer, kBuffer, &sysDesc);
    ASSERT_NE(system, nullptr);
    clock.setStepPerRead(1000000);  // every read costs a millisecond

    navitest::MeshDesc desc = corridors();
    desc.costs = {{{0, 2}, 50.0f}};
    vexa::CNaviMesh* mesh = load(desc);
    ASSERT_NE(mesh, nullptr);
    vexa::CNaviPathFollower direct;
    ASSERT_TRUE(mesh->FindPath(&direct, kStart, 0, kGoal, 0));

    vexa::CNaviPathFollower sliced;
    vexa::S_NAVI_REQUEST_ID id{};
    ASSERT_TRUE(mesh->RequestPath(&sliced, kStart, 0, kGoal, 0, 1, &id));
    EXPECT_FALSE(sliced.IsFinished());
    EXPECT_FALSE(mesh->RequestPath(&sliced, kStart, 0, kGoal, 0, 1, nullptr));  // one pending per follower
    int calls = 0;
    while (!sliced.IsFinished() && calls < 100) {
        const float used = mesh->UpdateRequests(0.0005f, 1);  // one step per call
        EXPECT_GT(used, 0.0f);
        ++calls;
    }
    EXPECT_GT(calls, 4);
    EXPECT_TRUE(sliced.Succeeded());
    EXPECT_EQ(pointsOf(sliced.GetPath()), pointsOf(direct.GetPath()));
    EXPECT_EQ(mesh->GetQueue().GetCount(), 0u);

    // A cancelled request leaves on the next update, which then stops.
    vexa::CNaviPathFollower first, second;
    vexa::S_NAVI_REQUEST_ID firstId{};
    ASSERT_TRUE(mesh->RequestPath(&first, kStart, 0, kGoal, 0, 3, &firstId));
    ASSERT_TRUE(mesh->RequestPath(&second, kStart, 0, kGoal, 0, 0, nullptr));
    ASSERT_NE(mesh->CancelRequest(firstId, false), nullptr);
    mesh->UpdateRequests(1.0f, 100);
    EXPECT_TRUE(first.IsFinished());
    EXPECT_EQ(first.GetPath(), nullptr);
    EXPECT_FALSE(second.IsFinished());
    EXPECT_EQ(mesh->GetQueue().GetCount(), 1u);
    mesh->UpdateRequests(1.0f, 100);
    EXPECT_TRUE(second.IsFinished());
    EXPECT_TRUE(second.Succeeded());
    EXPECT_EQ(mesh->CancelRequest(firstId, true), nullptr);
    // A zero budget does nothing.
    ASSERT_TRUE(mesh->RequestPath(&first, kStart, 0, kGoal, 0, 0, nullptr));
    mesh->UpdateRequests(0.0f, 100);
    EXPECT_FALSE(first.IsFinished());
    mesh->UpdateRequests(1.0f, 100);
    EXPECT_TRUE(first.Succeeded());
    clock.setStepPerRead(0);
}

TEST_F(NaviSearch, BinderRefusesForgedSearchRecords) {
    navitest::MeshLayout at{};
    const std::vector<std::uint8_t> good = navitest::writeNaviMesh(corridors(), &at);
    struct Forge {
        const char* what;
        std::uint64_t offset;
        std::uint32_t value;
    };
    const Forge cases[] = {
        {"edge polygon out of range", at.edges + 4, 40},
        {"edge vertex out of range", at.edges + 16, 400},
        {"linked edge out of range", at.edges + 8, 9},
        {"cost list past the table", at.edges + 32 + 12, 99},
        {"cost lists out of order", at.edges + 12, 3},
        {"link names no edge", at.links, 4},
        {"link end not 0 or 1", at.links + 4, 2},
        {"cost names no edge", at.costs + 8, 4},
        {"region waypoints past the table", at.regions + 28 + 8, 2},
        {"region links past the table", at.regions + 20, 100},
    };
    for (const Forge& f : cases) {
        SCOPED_TRACE(f.what);
        std::vector<std::uint8_t> forged = good;
        navitest::putU32(forged, f.offset, f.value);
        vexa::CMemoryInputStream stream;
        stream.Open(forged.data(), 0, forged.size());
        EXPECT_EQ(vexa::CNaviMesh::Load(&stream, nullptr, system->GetAllocator()), nullptr);
    }
    vexa::CMemoryInputStream stream;
    stream.Open(good.data(), 0, good.size());
    vexa::CNaviMeshHandle* ok = vexa::CNaviMesh::Load(&stream, nullptr, system->GetAllocator());
    ASSERT_NE(ok, nullptr);
    vexa::CNaviMeshHandle::Release(ok);
}

}  // namespace

namespace {

// Gives out memory until told to fail.
class FailingAllocator : public vexa::IMemoryAllocator {
public:
    bool fail = false;
    int live = 0;
    void* Alloc(std::uint64_t size, const vexa::AllocInfo*) override {
        if (fail) return nullptr;
        ++live;
        return std::aligned_alloc(16, (size + 15) & ~std::uint64_t{15});
    }
    void* Align(std::uint64_t size, std::uint64_t, const vexa::AllocInfo* info) override { return Alloc(size, info); }
    void Free(void* block) override {
        if (block) --live;
        std::free(block);
    }
};

TEST_F(NaviSearch, FunnelGivesTheShortestCorridorPath) {
    struct Case {
        const char* what;
        std::map<std::pair<int, int>, float> costs;
        Points expected;
    };
    const Case cases[] = {
        {"upper corridor", {{{0, 2}, 50.0f}}, {{5, 15}, {10, 20}, {30, 20}, {35, 15}}},
        {"lower corridor", {{{1, 3}, 50.0f}}, {{5, 15}, {10, 10}, {30, 10}, {35, 15}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        navitest::MeshDesc desc = corridors();
        desc.costs = c.costs;
        vexa::CNaviMesh* mesh = load(desc);
        ASSERT_NE(mesh, nullptr);
        vexa::CNaviPathFollower follower;
        ASSERT_TRUE(mesh->FindPath(&follower, kStart, 0, kGoal, 0));
        vexa::S_NAVI_PATH* smooth = mesh->SmoothPath(follower.GetPath(), 0.0f);
        ASSERT_NE(smooth, nullptr);
        EXPECT_EQ(pointsOf(smooth), c.expected);
        EXPECT_NEAR(smooth->distance, 20 + 2 * std::sqrt(50.0f), 1e-3);
        EXPECT_EQ(smooth->cost, smooth->distance);
        EXPECT_EQ(smooth->searched, 1);
        EXPECT_EQ(follower.GetPath()->pointCount, 5);  // the input stays as it was
        mesh->FreePath(smooth);
        follower.Clear();
        vexa::CNaviMeshHandle::Release(handle);
        handle = nullptr;
    }
    // A straight run along the lower corridor keeps only its ends.
    vexa::CNaviMesh* mesh = load(corridors());
    vexa::S_NAVI_PATH* line = mesh->NewPath();
    const std::pair<float, std::uint16_t> along[] = {{5, 0}, {10, 1}, {20, 2}, {30, 5}, {35, 0xFFFF}};
    for (auto [x, polygon] : along) mesh->AppendPoint(line, x, 5, 0, polygon, 0xFFFF);
    vexa::S_NAVI_PATH* straight = mesh->SmoothPath(line, 0.0f);
    EXPECT_EQ(pointsOf(straight), (Points{{5, 5}, {35, 5}}));
    mesh->FreePath(straight);
    mesh->FreePath(line);
}

TEST_F(NaviSearch, FunnelWithoutPortalMemoryKeepsTheRun) {
    FailingAllocator alloc;
    {
        navitest::MeshDesc desc = corridors();
        desc.costs = {{{0, 2}, 50.0f}};
        file = navitest::writeNaviMesh(desc);
        vexa::CMemoryInputStream stream;
        stream.Open(file.data(), 0, file.size());
        vexa::S_NAVI_MESH_PARAM params{4, 0, 0, 0};
        vexa::CNaviMeshHandle* h = vexa::CNaviMesh::Load(&stream, &params, &alloc);
        ASSERT_NE(h, nullptr);
        vexa::CNaviMesh* mesh = h->GetMesh();
        vexa::CNaviPathFollower follower;
        ASSERT_TRUE(mesh->FindPath(&follower, kStart, 0, kGoal, 0));
        alloc.fail = true;
        vexa::S_NAVI_PATH* smooth = mesh->SmoothPath(follower.GetPath(), 0.0f);
        alloc.fail = false;
        ASSERT_NE(smooth, nullptr);
        EXPECT_EQ(pointsOf(smooth), kUpper);
        mesh->FreePath(smooth);
        follower.Clear();
        vexa::CNaviMeshHandle::Release(h);
    }
    EXPECT_EQ(alloc.live, 0);
}

}  // namespace

namespace {

TEST_F(NaviSearch, RegionDistanceByPortalsTestsSharedSideLengths) {
    vexa::CNaviMesh* mesh = load(corridors());
    ASSERT_NE(mesh, nullptr);
    const float from[2] = {15, 5}, to[2] = {25, 5};
    const float far = vexa::CNaviMesh::kUnreachable;
    struct Case {
        std::uint16_t s, e;
        float radius;
        bool goalSide;
        float expected;
    };
    const Case cases[] = {
        {1, 2, 4.0f, true, 10.0f},   // through the waypoint at (20, 5)
        {2, 1, 4.0f, false, 10.0f},  // backward over the same side
        {1, 2, 6.0f, false, far},    // side 10 long, narrower than 2r
        {1, 1, 6.0f, true, far},     // the goal polygon's nearest side is too short
        {1, 1, 6.0f, false, 10.0f},
        {0, 2, 1.0f, false, far},    // a polygon outside the region
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.s << "->" << c.e << " r " << c.radius);
        EXPECT_FLOAT_EQ(mesh->RegionDistanceByPortals(1, from, to, c.s, c.e, c.radius, c.goalSide), c.expected);
    }
}

}  // namespace

namespace {

// With a radius, each corner of the corridor wall moves r away from it along
// the bisector of the normals of the path legs before and after it: the legs
// turn by 45 degrees at each corner, so the push is r at 67.5 degrees from
// the corridor's axis, away from the block between the corridors.
TEST_F(NaviSearch, FunnelWithRadiusKeepsCornersOffTheWall) {
    const float r = 1.0f;
    const float px = r * std::cos(67.5f * 3.14159265f / 180), pz = r * std::sin(67.5f * 3.14159265f / 180);
    struct Case {
        const char* what;
        std::map<std::pair<int, int>, float> costs;
        Points expected;
    };
    const Case cases[] = {
        {"upper corridor", {{{0, 2}, 50.0f}}, {{5, 15}, {10 - px, 20 + pz}, {30 + px, 20 + pz}, {35, 15}}},
        {"lower corridor", {{{1, 3}, 50.0f}}, {{5, 15}, {10 - px, 10 - pz}, {30 + px, 10 - pz}, {35, 15}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        navitest::MeshDesc desc = corridors();
        desc.costs = c.costs;
        vexa::CNaviMesh* mesh = load(desc);
        ASSERT_NE(mesh, nullptr);
        vexa::CNaviPathFollower follower;
        ASSERT_TRUE(mesh->FindPath(&follower, kStart, 0, kGoal, 0));
        vexa::S_NAVI_PATH* smooth = mesh->SmoothPath(follower.GetPath(), r);
        ASSERT_NE(smooth, nullptr);
        const Points got = pointsOf(smooth);
        ASSERT_EQ(got.size(), c.expected.size());
        for (std::size_t i = 0; i < got.size(); ++i) {
            EXPECT_NEAR(got[i].first, c.expected[i].first, 1e-4) << i;
            EXPECT_NEAR(got[i].second, c.expected[i].second, 1e-4) << i;
        }
        // The pushed corners lie in the room and in the goal room.
        EXPECT_EQ(smooth->first->next->polygon, 0);
        EXPECT_EQ(smooth->first->next->next->polygon, 5);
        mesh->FreePath(smooth);
        // Pushed 20 away the corners would leave the mesh: they stay put.
        smooth = mesh->SmoothPath(follower.GetPath(), 20.0f);
        ASSERT_NE(smooth, nullptr);
        const float wall = c.expected[1].second > 15 ? 20.0f : 10.0f;
        EXPECT_EQ(pointsOf(smooth), (Points{{5, 15}, {10, wall}, {30, wall}, {35, 15}}));
        mesh->FreePath(smooth);
        follower.Clear();
        vexa::CNaviMeshHandle::Release(handle);
        handle = nullptr;
    }
}

}  // namespace

namespace {

// A hand-made path over the corridor mesh: room A, the lower corridor
// entered over edge 0, a joint without polygon, the corridor's far end and
// room B entered over edge 2.
vexa::S_NAVI_PATH* corridorWalk(vexa::CNaviMesh* mesh) {
    vexa::S_NAVI_PATH* path = mesh->NewPath();
    struct P {
        float x, z;
        std::uint16_t polygon, edge;
    };
    const P points[] = {{5, 15, 0, 0xFFFF}, {10, 5, 1, 0}, {20, 5, 0xFFFF, 0xFFFF}, {30, 5, 2, 0xFFFF}, {35, 15, 5, 2}};
    for (const P& p : points) mesh->AppendPoint(path, p.x, p.z, 0, p.polygon, p.edge);
    return path;
}

TEST_F(NaviSearch, FollowerAdvanceStatuses) {
    vexa::CNaviPathFollower follower;
    ASSERT_TRUE(follower.Init(0.5f, false, nullptr));
    float at[2] = {};
    std::int8_t layer = 9;
    EXPECT_EQ(follower.Advance(at, &layer), vexa::CNaviPathFollower::kNoPath);
    EXPECT_EQ(follower.GetFirstPoint()[0], 0.0f);
    EXPECT_EQ(follower.GetLastLayer(), -1);

    vexa::CNaviMesh* mesh = load(corridors());
    ASSERT_NE(mesh, nullptr);
    follower.SetPath(corridorWalk(mesh));
    EXPECT_EQ(follower.PeekPoint(at, &layer, -1), -1);
    EXPECT_EQ(follower.GetPointOffset(-1), nullptr);
    EXPECT_EQ(follower.PeekPoint(at, &layer, 2), 3);  // the joint
    EXPECT_EQ(follower.PeekPoint(at, &layer, 4), 2);
    const float start[2] = {5, 15};
    EXPECT_NEAR(follower.GetRemainingDistance(start, 0), 2 * std::sqrt(125.0f) + 10 /* the leg from the joint adds nothing */, 1e-4);
    EXPECT_EQ(follower.GetRemainingDistance(start, 1), 3.4028235e38f);

    std::uint16_t polygon = 0;
    const std::int32_t expected[] = {1, 1, 3, 2, 2};  // the point left decides 1 or 3
    for (std::int32_t status : expected) EXPECT_EQ(follower.Advance(at, &layer, &polygon), status);
    EXPECT_EQ(at[0], 35.0f);
    EXPECT_EQ(polygon, 5);

    follower.Rewind();
    const std::int32_t byPolygon[] = {1, 3, 1, 2};  // the point reached decides
    for (std::int32_t status : byPolygon) EXPECT_EQ(follower.AdvanceByPolygon(at, &polygon), status);

    // A closed edge refuses the crossing into the corridor.
    mesh->GetEdgeState(0)->closed = 1;
    follower.Rewind();
    EXPECT_EQ(follower.Advance(at, &layer), vexa::CNaviPathFollower::kEdgeRefused);
    follower.Clear();

    // Entering polygon 0 over a closed edge is refused like any other.
    vexa::S_NAVI_PATH* back = mesh->NewPath();
    mesh->AppendPoint(back, 15, 5, 0, 1, 0xFFFF);
    mesh->AppendPoint(back, 10, 5, 0, 0, 0);
    mesh->AppendPoint(back, 5, 15, 0, 0, 0xFFFF);
    follower.SetPath(back);
    EXPECT_EQ(follower.Advance(at, &layer), vexa::CNaviPathFollower::kEdgeRefused);
    mesh->GetEdgeState(0)->closed = 0;
    follower.Rewind();
    EXPECT_EQ(follower.Advance(at, &layer), vexa::CNaviPathFollower::kOnPath);
    follower.Clear();
}

TEST_F(NaviSearch, FollowerMoveToward) {
    vexa::CNaviMesh* mesh = load(corridors());
    ASSERT_NE(mesh, nullptr);
    vexa::CNaviPathFollower follower;
    follower.Init(0.5f, false, nullptr);
    vexa::S_NAVI_PATH* path = mesh->NewPath();
    mesh->AppendPoint(path, 5, 5, 0, 0, 0xFFFF);
    mesh->AppendPoint(path, 15, 5, 0, 1, 0);
    mesh->AppendPoint(path, 25, 5, 0, 2, 0xFFFF);
    follower.SetPath(path);

    float p[2] = {5, 5};
    std::int8_t layer = 1;
    EXPECT_EQ(follower.MoveToward(p, &layer, 3), vexa::CNaviPathFollower::kNoPath);  // wrong layer
    EXPECT_EQ(p[0], 5.0f);
    layer = 0;
    EXPECT_EQ(follower.MoveToward(p, &layer, 3), 1);
    EXPECT_FLOAT_EQ(p[0], 8.0f);
    mesh->GetEdgeState(0)->closed = 1;
    EXPECT_EQ(follower.MoveToward(p, &layer, 7), vexa::CNaviPathFollower::kEdgeRefused);
    EXPECT_FLOAT_EQ(p[0], 8.0f);
    EXPECT_EQ(follower.GetPoint(), path->first);
    mesh->GetEdgeState(0)->closed = 0;
    EXPECT_EQ(follower.MoveToward(p, &layer, 7), 1);  // exactly the step: arrives
    EXPECT_EQ(follower.GetPoint(), path->first->next);
    EXPECT_EQ(follower.MoveToward(p, &layer, 100), 2);
    EXPECT_EQ(p[0], 25.0f);
    EXPECT_EQ(follower.MoveToward(p, &layer, 100), 2);

    std::vector<float> xs;
    follower.ForEachSegment([](const float* a, const float*, void* u) { static_cast<std::vector<float>*>(u)->push_back(a[0]); },
                            &xs, -1);
    EXPECT_EQ(xs, (std::vector<float>{5, 15}));
    float pts[3][4];
    follower.GetPoints3D(pts, nullptr);
    EXPECT_EQ(pts[1][2], 5.0f);
    EXPECT_EQ(pts[1][3], 1.0f);
    EXPECT_EQ(follower.PeekPolygonVertexCount(0), 4);
    EXPECT_EQ(follower.PeekAttributeIndex(0), 1);  // the lower corridor's region
    follower.Clear();
}

}  // namespace

#include "engine/navigation/CNaviObstacle.h"

namespace {

TEST_F(NaviSearch, ObstaclesRegisterOnPolygonsAndBlock) {
    vexa::CNaviMesh* mesh = load(corridors());
    ASSERT_NE(mesh, nullptr);
    const std::uint32_t blocksBefore = mesh->GetPool().GetBlocksInUse();
    float nine[9][2] = {};
    EXPECT_EQ(mesh->AddPolygonObstacle(nine, 9), nullptr);  // the record holds eight corners
    EXPECT_EQ(mesh->AddPolygonObstacle(nine, 0), nullptr);

    vexa::CNaviCircleObstacle* cart = mesh->AddCircleObstacle(1.0f);
    ASSERT_NE(cart, nullptr);
    const float at[2] = {15, 5};
    EXPECT_FALSE(mesh->IsPointBlocked(at, 0, 0, nullptr));  // not placed yet
    EXPECT_FALSE(mesh->IsObstacleOnPolygon(cart, 1));
    mesh->PlaceObstacle(cart, at, 0, 0);
    EXPECT_TRUE(mesh->IsObstacleOnPolygon(cart, 1));
    EXPECT_TRUE(mesh->IsPointBlocked(at, 0, 0, nullptr));
    EXPECT_FALSE(mesh->IsPointBlocked(at, 1, 0, nullptr));
    const float from[2] = {5, 5}, to[2] = {25, 5}, above[2] = {5, 7.5f}, above2[2] = {25, 7.5f};
    EXPECT_TRUE(mesh->IsSegmentBlocked(from, to, 0, 0.5f, nullptr));
    EXPECT_FALSE(mesh->IsSegmentBlocked(above, above2, 0, 0.5f, nullptr));
    EXPECT_TRUE(mesh->IsSegmentBlocked(above, above2, 0, 2.0f, cart));

    vexa::CNaviObstacle* found[2] = {};
    EXPECT_EQ(mesh->CollectObstaclesAtPoint(at, 0, 1, found, 0), 1);
    EXPECT_EQ(found[0], cart);
    EXPECT_EQ(mesh->CollectObstaclesAtPoint(at, 0, 1, found, 2), 0);  // no shared group bit
    cart->group = 3;
    EXPECT_EQ(mesh->CollectObstaclesAtPoint(at, 0, 1, nullptr, 2), 1);

    const float square[4][2] = {{-1, -1}, {-1, 1}, {1, 1}, {1, -1}};
    vexa::CNaviPolygonObstacle* gate = mesh->AddPolygonObstacle(square, 4);
    ASSERT_NE(gate, nullptr);
    const float gateAt[2] = {25, 5}, ahead[2] = {1, 0};
    mesh->PlaceObstacleByDirection(gate, gateAt, 0, ahead);
    EXPECT_TRUE(mesh->IsObstacleOnPolygon(gate, 2));
    EXPECT_EQ(mesh->GetFirstObstacle(), cart);
    EXPECT_EQ(cart->next, gate);

    mesh->SetObstacleEnabled(cart, false);
    EXPECT_FALSE(mesh->IsPointBlocked(at, 0, 0, nullptr));
    EXPECT_TRUE(mesh->IsObstacleOnPolygon(cart, 1));  // still registered
    mesh->PlaceObstacle(cart, at, vexa::CNaviObstacle::kNoLayer, 0);
    for (int p = 0; p < 6; ++p) EXPECT_FALSE(mesh->IsObstacleOnPolygon(cart, p)) << p;

    mesh->RemoveObstacle(cart);
    mesh->RemoveObstacle(gate);
    EXPECT_EQ(mesh->GetFirstObstacle(), nullptr);
    EXPECT_EQ(mesh->GetPool().GetBlocksInUse(), blocksBefore);
}

}  // namespace

namespace {

TEST_F(NaviSearch, ObstaclesAheadOutlinesAndSegments) {
    vexa::CNaviMesh* mesh = load(corridors());
    ASSERT_NE(mesh, nullptr);
    vexa::CNaviCircleObstacle* near = mesh->AddCircleObstacle(1.0f);
    vexa::CNaviCircleObstacle* far = mesh->AddCircleObstacle(1.0f);
    ASSERT_TRUE(near && far);
    const float nearAt[2] = {12, 5}, farAt[2] = {18, 5};
    mesh->PlaceObstacle(far, farAt, 0, 0);
    mesh->PlaceObstacle(near, nearAt, 0, 0);
    const float from[2] = {5, 5}, toward[2] = {6, 5};
    EXPECT_EQ(mesh->FindObstacleAhead(from, toward, 0.5f, 20), near);
    EXPECT_EQ(mesh->FindObstacleAhead(from, toward, 0.5f, 1), nullptr);  // the probe stops short
    // A probe that only grazes the circles (distance = radius + r) finds none.
    const float grazeFrom[2] = {5, 6.5f}, grazeTo[2] = {6, 6.5f};
    EXPECT_EQ(mesh->FindObstacleAhead(grazeFrom, grazeTo, 0.5f, 20), nullptr);

    const float seg0[2] = {5, 5}, seg1[2] = {25, 5};
    vexa::CNaviObstacle* hits[2] = {};
    EXPECT_EQ(mesh->CollectObstaclesOnSegment(seg0, seg1, 0, 1, hits, 0), 2);

    std::vector<std::pair<float, float>> outline;
    mesh->ForEachObstacleEdge(near, [](const float* a, const float*, void* c) {
        static_cast<std::vector<std::pair<float, float>>*>(c)->push_back({a[0], a[1]});
    }, &outline);
    ASSERT_EQ(outline.size(), 8u);
    EXPECT_NEAR(outline[1].first, 12.0f, 1e-5);  // starts from the last corner, (0, r) is the first
    EXPECT_NEAR(outline[1].second, 6.0f, 1e-5);

    float radius = 0;
    EXPECT_EQ(mesh->GetObstacleShape(near, &radius, nullptr, nullptr), 1);
    EXPECT_EQ(radius, 1.0f);
    mesh->RemoveAllObstacles();
    EXPECT_EQ(mesh->GetFirstObstacle(), nullptr);
    EXPECT_FALSE(mesh->IsObstacleOnPolygon(near, 1));
}

}  // namespace

namespace {

// The test meshes list every polygon in every grid cell: only kept polygon
// bounds narrow an obstacle down to the polygons under it.
TEST_F(NaviSearch, KeptPolygonBoundsNarrowObstacleRegistration) {
    for (bool bounds : {false, true}) {
        SCOPED_TRACE(bounds);
        vexa::CNaviMesh* mesh = load(corridors(), 4, bounds);
        ASSERT_NE(mesh, nullptr);
        EXPECT_EQ(mesh->GetPolygonBoundsEntry(1) != nullptr, bounds);
        if (bounds) {
            const float* b = mesh->GetPolygonBoundsEntry(1);
            EXPECT_EQ(b[0], 10.0f);
            EXPECT_EQ(b[1], 20.0f);
            EXPECT_EQ(b[3], 10.0f);
        }
        vexa::CNaviCircleObstacle* cart = mesh->AddCircleObstacle(1.0f);
        const float at[2] = {15, 5};
        mesh->PlaceObstacle(cart, at, 0, 0);
        int on = 0;
        for (int p = 0; p < 6; ++p) on += mesh->IsObstacleOnPolygon(cart, p);
        EXPECT_EQ(on, bounds ? 1 : 6);
        EXPECT_TRUE(mesh->IsObstacleOnPolygon(cart, 1));
        mesh->RemoveObstacle(cart);
        vexa::CNaviMeshHandle::Release(handle);
        handle = nullptr;
    }
}

}  // namespace
