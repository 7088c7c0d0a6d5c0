// The handle's life with the engine system, the search settings reached
// through it, walks to the limit and searches between points in space.
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <vector>

#include "engine/core/CSystem.h"
#include "engine/fs/CFileStreams.h"
#include "engine/navigation/CNaviMesh.h"
#include "engine/navigation/NaviMeshQuery.h"
#include "engine/navigation/NaviPath.h"
#include "support/NaviTestMeshes.h"

namespace {

namespace nq = vexa::navi;
using NaviHandle = navitest::NaviMeshTest;
using navitest::corridors;

const float kNaviHandleStart[2] = {5, 15};
const float kNaviHandleGoal[2] = {35, 15};

TEST(NaviHandleSystem, LoadWithoutSystemOrAllocatorLoadsNothing) {
    ASSERT_EQ(vexa::CSystem::Get(), nullptr);
    std::vector<std::uint8_t> file = navitest::writeNaviMesh(corridors());
    vexa::CMemoryInputStream stream;
    stream.Open(file.data(), 0, file.size());
    vexa::S_NAVI_MESH_PARAM params{2, 0, 0, 0};
    EXPECT_EQ(nq::Load(&stream, &params, nullptr, nullptr), nullptr);
    EXPECT_FALSE(nq::AcquireSystem(nullptr, nullptr));
    EXPECT_EQ(vexa::CSystem::Get(), nullptr);
}

TEST_F(NaviHandle, LoadAndReleaseCountTheEngineSystem) {
    file = navitest::writeNaviMesh(corridors());
    vexa::S_NAVI_MESH_PARAM params{2, 0, 0, 0};
    const std::int32_t before = system->GetRefCount();

    vexa::CMemoryInputStream stream;
    stream.Open(file.data(), 0, file.size());
    vexa::CNaviMeshHandle* loaded = nq::Load(&stream, &params, nullptr, nullptr);
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(system->GetRefCount(), before + 1);
    EXPECT_EQ(nq::GetPolygonCount(loaded), 6);

    // A path holds the mesh: releasing the handle keeps it alive until the
    // path goes, while the system reference goes at once.
    vexa::S_NAVI_PATH* path = loaded->GetMesh()->NewPath();
    ASSERT_NE(path, nullptr);
    nq::Release(loaded);
    EXPECT_EQ(system->GetRefCount(), before);
    EXPECT_EQ(loaded->GetMesh()->GetRefCount(), 1);
    loaded->GetMesh()->FreePath(path);

    EXPECT_TRUE(nq::AcquireSystem(nullptr, nullptr));
    EXPECT_EQ(system->GetRefCount(), before + 1);
    nq::ReleaseSystem();
    EXPECT_EQ(system->GetRefCount(), before);

    // A failed load gives its system reference back.
    std::vector<std::uint8_t> cut(file.begin(), file.begin() + static_cast<std::ptrdiff_t>(file.size() / 2));
    vexa::CMemoryInputStream shortStream;
    shortStream.Open(cut.data(), 0, cut.size());
    EXPECT_EQ(nq::Load(&shortStream, &params, nullptr, nullptr), nullptr);
    EXPECT_EQ(system->GetRefCount(), before);
}

// Records what the hooks are told and answers with set values.
struct HookLog {
    std::uint32_t passAnswer = 0;
    float spatialPenalty = 0.0f;
    int passCalls = 0;
    int planarCalls = 0;
    int regionlessCalls = 0;
    std::set<std::vector<int>> attributes;  // (previous, current, next) per planar step
    std::vector<std::vector<float>> spatialFrom;
};

std::uint32_t passHook(const vexa::S_NAVI_PASS_INFO* info, void* user) {
    auto* log = static_cast<HookLog*>(user);
    ++log->passCalls;
    EXPECT_NE(info->current, nullptr);
    return log->passAnswer;
}

float planarHook(const vexa::S_NAVI_STEP_INFO* info, void* user) {
    auto* log = static_cast<HookLog*>(user);
    ++log->planarCalls;
    if (info->currentAttribute < 0) ++log->regionlessCalls;
    log->attributes.insert({info->previousAttribute, info->currentAttribute, info->nextAttribute});
    EXPECT_EQ(info->previousRow != nullptr, info->previousAttribute >= 0);
    return 0.0f;
}

// Steps that end high up cost extra.
float spatialHook(const vexa::S_NAVI_STEP_INFO3D* info, void* user) {
    auto* log = static_cast<HookLog*>(user);
    log->spatialFrom.push_back({info->from[0], info->from[1], info->from[2], info->from[3]});
    return info->to[1] > 1.0f ? log->spatialPenalty : 0.0f;
}

TEST_F(NaviHandle, PassageHookAndClearanceModeDecideTheAgentsWidth) {
    // Polygons admit radius 1, portals are 10 wide; room B admits the agent,
    // so only the step out of room A decides.
    navitest::MeshDesc desc = corridors();
    desc.layers[0].polygons[5].clearance = 5.0f;
    ASSERT_NE(load(desc), nullptr);
    HookLog log;
    struct Case {
        const char* what;
        std::uint32_t mode;
        bool hook;
        std::uint32_t answer;
        bool found;
    };
    const Case cases[] = {
        {"polygon clearance too small", 0, false, 0, false},
        {"passage hook frees the step", 0, true, 1, true},
        {"only the low byte counts", 0, true, 0x100, false},
        {"portal widths admit the agent", 1, false, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        nq::SetClearanceMode(handle, c.mode);
        EXPECT_EQ(nq::GetClearanceMode(handle), c.mode);
        nq::SetPassageHook(handle, c.hook ? &passHook : nullptr);
        log = HookLog{};
        log.passAnswer = c.answer;
        vexa::CNaviPathFollower follower;
        follower.radius = 3.0f;
        follower.user = &log;
        EXPECT_EQ(nq::FindPath(handle, &follower, kNaviHandleStart, 0, kNaviHandleGoal, 0), c.found);
        EXPECT_EQ(log.passCalls > 0, c.hook);
    }
}

TEST_F(NaviHandle, SpatialHookSeesHeightsAndSteersTheSearch) {
    navitest::MeshDesc desc = corridors();
    // Raise the lower corridor, which wins on equal costs.
    desc.layers[0].polygons[1].height = 5.0f;
    desc.layers[0].polygons[2].height = 5.0f;
    ASSERT_NE(load(desc), nullptr);
    HookLog log;
    nq::SetStepHook3D(handle, &spatialHook);
    for (float penalty : {0.0f, 100.0f}) {
        SCOPED_TRACE(penalty);
        log = HookLog{};
        log.spatialPenalty = penalty;
        vexa::CNaviPathFollower follower;
        follower.user = &log;
        ASSERT_TRUE(nq::FindPath(handle, &follower, kNaviHandleStart, 0, kNaviHandleGoal, 0));
        ASSERT_NE(follower.GetPath(), nullptr);
        const vexa::S_NAVI_PATH_POINT* second = follower.GetPath()->first->next;
        // Edge 0 leads into the lower corridor, edge 1 into the upper.
        EXPECT_EQ(second->edge, penalty > 0 ? 1 : 0);
        ASSERT_FALSE(log.spatialFrom.empty());
        EXPECT_EQ(log.spatialFrom[0], (std::vector<float>{5, 0, 15, 1}));
    }
}

TEST_F(NaviHandle, PlanarHookSeesTheRegionsBehindAroundAndBeyond) {
    // Attributes: room A 0, lower corridor 1, upper corridor 2, room B 3.
    ASSERT_NE(load(corridors()), nullptr);
    nq::SetStepHook(handle, &planarHook);
    HookLog log;
    vexa::CNaviPathFollower follower;
    follower.user = &log;
    ASSERT_TRUE(nq::FindPath(handle, &follower, kNaviHandleStart, 0, kNaviHandleGoal, 0));
    // The last: from the lower corridor's portal across room B toward the
    // upper corridor, tried before the goal closes.
    const std::set<std::vector<int>> expected = {{-1, 0, 1}, {-1, 0, 2}, {0, 1, 3}, {0, 2, 3}, {1, 3, 2}};
    EXPECT_EQ(log.attributes, expected);
}

TEST_F(NaviHandle, StepHooksAskedOnJoinsOnlyWhenTheFlagIsSet) {
    // Edge 0 leads out of room A onto no polygon, joined to edge 1 (the two
    // share a cost record): the search carries on from edge 1 with no region.
    navitest::MeshLayout layout;
    file = navitest::writeNaviMesh(corridors(), &layout);
    const std::uint64_t farEnd = file[layout.edges] == 0 ? layout.edges + 4 : layout.edges;
    navitest::putU32(file, farEnd, 0xFFFFFFFFu);
    file[layout.edges + 8] = 1, file[layout.edges + 9] = 0;
    file[layout.edges + 32 + 8] = 0, file[layout.edges + 32 + 9] = 0;
    vexa::CMemoryInputStream stream;
    stream.Open(file.data(), 0, file.size());
    vexa::S_NAVI_MESH_PARAM params{4, 0, 0, 0};
    handle = vexa::CNaviMesh::Load(&stream, &params, system->GetAllocator());
    ASSERT_NE(handle, nullptr);
    nq::SetStepHook(handle, &planarHook);
    for (std::uint8_t flag : {0, 1}) {
        SCOPED_TRACE(static_cast<int>(flag));
        nq::SetHookOnJoins(handle, flag);
        EXPECT_EQ(nq::GetHookOnJoins(handle), flag);
        HookLog log;
        vexa::CNaviPathFollower follower;
        follower.user = &log;
        ASSERT_TRUE(nq::FindPath(handle, &follower, kNaviHandleStart, 0, kNaviHandleGoal, 0));
        EXPECT_GT(log.planarCalls, 0);
        EXPECT_EQ(log.regionlessCalls > 0, flag != 0);
    }
}

TEST_F(NaviHandle, WalkStraightToLimitStopsAtTheWall) {
    ASSERT_NE(load(corridors()), nullptr);
    struct Case {
        const char* what;
        float from[2], to[2];
        std::int32_t result;
        float out[2];
    };
    const Case cases[] = {
        {"clear walk into the corridor", {5, 5}, {15, 5}, 1, {-1, -1}},
        {"wall of room A between the corridors", {5, 8}, {25, 25}, 0, {10, 12.25f}},
        {"start off the mesh", {15, 15}, {5, 5}, 0, {15, 15}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        float out[2] = {-1, -1};
        EXPECT_EQ(nq::WalkStraightToLimit(handle, out, c.from, c.to, 0, 0.0f), c.result);
        EXPECT_NEAR(out[0], c.out[0], 1e-4);
        EXPECT_NEAR(out[1], c.out[1], 1e-4);
    }
}

TEST_F(NaviHandle, RequestPath3DFindsLayersByHeight) {
    // Ground at height 2 over two squares, a floor at 7 over the first.
    navitest::MeshDesc desc;
    navitest::Layer ground;
    ground.vertices = {{10, 10}, {20, 10}, {30, 10}, {30, 20}, {20, 20}, {10, 20}};
    ground.polygons = {{{0, 1, 4, 5}, -1, 2.0f}, {{1, 2, 3, 4}, -1, 2.0f}};
    navitest::Layer floor;
    floor.vertices = {{10, 10}, {20, 10}, {20, 20}, {10, 20}};
    floor.polygons = {{{0, 1, 2, 3}, -1, 7.0f}};
    desc.layers = {ground, floor};
    ASSERT_NE(load(desc), nullptr);
    struct Case {
        float y;
        std::uint8_t layer;
        std::uint16_t polygon;
    };
    for (const Case& c : {Case{2.5f, 0, 0}, Case{6.5f, 1, 2}}) {
        SCOPED_TRACE(c.y);
        const float start[3] = {12, c.y, 12}, goal[3] = {18, c.y, 18};
        vexa::CNaviPathFollower follower;
        ASSERT_TRUE(nq::RequestPath3D(handle, &follower, start, goal, 1.0f, 1.0f, 0));
        ASSERT_NE(follower.GetPath(), nullptr);
        const vexa::S_NAVI_PATH_POINT* first = follower.GetPath()->first;
        EXPECT_EQ(first->layer, c.layer);
        EXPECT_EQ(first->polygon, c.polygon);
        EXPECT_EQ(first->next->x, 18.0f);
    }
    // Nothing within the allowances: refused, the follower marked failed.
    const float start[3] = {12, 4.5f, 12}, goal[3] = {18, 4.5f, 18};
    vexa::CNaviPathFollower follower;
    EXPECT_FALSE(nq::RequestPath3D(handle, &follower, start, goal, 1.0f, 1.0f, 0));
    EXPECT_FALSE(follower.Succeeded());
}

TEST_F(NaviHandle, RequestPath3DQueuesAcrossPolygons) {
    ASSERT_NE(load(corridors()), nullptr);
    const float start[3] = {5, 0, 15}, goal[3] = {35, 0, 15};
    vexa::CNaviPathFollower follower;
    ASSERT_TRUE(nq::RequestPath3D(handle, &follower, start, goal, 1.0f, 1.0f, 2));
    EXPECT_EQ(nq::GetQueuedRequestCount(handle), 1u);
    for (int i = 0; i < 100 && nq::GetQueuedRequestCount(handle) > 0; ++i) nq::UpdateRequests(handle, 1.0f, 4);
    EXPECT_TRUE(follower.Succeeded());
    ASSERT_NE(follower.GetPath(), nullptr);
    EXPECT_EQ(follower.GetPath()->pointCount, 5);
}

}  // namespace
