#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "engine/navigation/CNaviMesh.h"
#include "engine/navigation/CNaviSearch.h"
#include "framework/pathfind/QVPathFinder.h"
#include "framework/pathfind/QVPathTracker.h"
#include "support/NaviTestMeshes.h"

namespace {

void pathTrackerReleaseHandle(vexa::CNaviMeshHandle* mesh) { vexa::CNaviMeshHandle::Release(mesh); }

class PathTracker : public navitest::NaviMeshTest {
protected:
    void SetUp() override {
        NaviMeshTest::SetUp();
        if (HasFatalFailure()) return;
        ASSERT_NE(load(navitest::corridors()), nullptr);
        finder.naviMesh = handle;
        finder.releaseNaviMesh = &pathTrackerReleaseHandle;
        handle = nullptr;  // the finder releases it
    }
    void TearDown() override {
        finder.clear();
        NaviMeshTest::TearDown();
    }
    brisal::QVPathFinder finder;
};

const float kFrom[3] = {5, 0, 15};
const float kTo[3] = {35, 0, 15};

TEST_F(PathTracker, WithoutMeshThereIsNoFollower) {
    brisal::QVPathFinder empty;
    brisal::QVPathTracker tracker(&empty);
    EXPECT_EQ(tracker.follower, nullptr);
    EXPECT_FALSE(tracker.searchPath(kFrom, 0, kTo, 0, true));
    EXPECT_FALSE(tracker.startTracking(0, false));
    EXPECT_FALSE(tracker.hasPath());
    EXPECT_TRUE(tracker.isSearchFinished());
    EXPECT_EQ(tracker.getRadius(), 0.0f);
    std::vector<std::array<float, 4>> points(1);
    tracker.getPathPoints(&points);
    EXPECT_EQ(points.size(), 1u);
    float out[3] = {};
    EXPECT_EQ(tracker.track(out, 1), 0);  // reported, nothing moves
}

TEST_F(PathTracker, QueuedSearchThenTrackToTheGoal) {
    brisal::QVPathTracker tracker(&finder);
    ASSERT_NE(tracker.follower, nullptr);
    EXPECT_EQ(tracker.follower->user, &tracker.userWord);
    tracker.setRadius(0.5f);
    ASSERT_TRUE(tracker.searchPath(kFrom, 0, kTo, 0, false));
    EXPECT_FALSE(tracker.isSearchFinished());
    EXPECT_FALSE(tracker.startTracking(0, false));
    finder.updateRequests(1.0f);
    EXPECT_TRUE(tracker.isSearchFinished());
    ASSERT_TRUE(tracker.hasPath());

    ASSERT_TRUE(tracker.startTracking(0, true));
    EXPECT_EQ(tracker.position[0], 5.0f);
    float out[3] = {0, -9, 0};
    std::int32_t status = 1;
    int frames = 0;
    while (status == 1 && frames < 100) {
        status = tracker.track(out, 2.0f);
        ++frames;
        EXPECT_EQ(out[1], 0.0f);  // the ground height under the corridors
    }
    EXPECT_EQ(status, 2);
    EXPECT_FLOAT_EQ(out[0], 35.0f);
    EXPECT_FLOAT_EQ(out[2], 15.0f);
    EXPECT_GT(frames, 10);

    // Walking along (mode 1) reaches the goal too.
    ASSERT_TRUE(tracker.startTracking(1, false));
    status = 1;
    for (frames = 0; status == 1 && frames < 100; ++frames) status = tracker.track(out, 2.0f);
    EXPECT_EQ(status, 2);
    EXPECT_FLOAT_EQ(out[0], 35.0f);
}

TEST_F(PathTracker, SamePolygonAndOffMeshStarts) {
    brisal::QVPathTracker tracker(&finder);
    const float a[3] = {2, 0, 5}, b[3] = {8, 0, 25};
    ASSERT_TRUE(tracker.searchPath(a, 0, b, 0, false));
    EXPECT_TRUE(tracker.isSearchFinished());  // answered at once
    EXPECT_TRUE(tracker.hasPath());

    // A start in the hole between the corridors is moved to where the line
    // toward the goal meets the mesh.
    const float outside[3] = {15, 0, 15};
    ASSERT_TRUE(tracker.searchPath(outside, 0, kTo, 0, true));
    ASSERT_TRUE(tracker.startTracking(0, false));
    EXPECT_GE(tracker.position[0], 30.0f);
    const float lost[3] = {15, 0, 12}, away[3] = {15, 0, 18};
    EXPECT_FALSE(tracker.searchPath(lost, 0, away, 0, true));

    EXPECT_TRUE(tracker.searchPathByHeight(kFrom, kTo));
    const float sky[3] = {5, -3, 15};
    EXPECT_FALSE(tracker.searchPathByHeight(sky, kTo));  // no layer below
    finder.updateRequests(1.0f);  // a follower has one request at a time
    EXPECT_TRUE(tracker.searchPathByHeightWithPriority(kFrom, kTo, 3));
    EXPECT_FALSE(tracker.isSearchFinished());
    finder.updateRequests(1.0f);
    EXPECT_TRUE(tracker.hasPath());
    EXPECT_TRUE(tracker.isOnMesh(kFrom, 0));
    EXPECT_FALSE(tracker.isOnMesh(outside, 0));
}

TEST_F(PathTracker, StraighteningAndPathPoints) {
    brisal::QVPathTracker tracker(&finder);
    tracker.setStraightenCount(2);
    EXPECT_EQ(tracker.follower->refine, 1);
    tracker.setStraightenCount(0);
    EXPECT_EQ(tracker.follower->refine, 0);

    // Start and goal below the corridor's middle: the portal points of the
    // lower corridor lie on z = 5 until straightened.
    const float from[3] = {5, 0, 8}, to[3] = {35, 0, 8};
    ASSERT_TRUE(tracker.searchPath(from, 0, to, 0, true));
    ASSERT_TRUE(tracker.startTracking(0, false));
    EXPECT_EQ(tracker.prepared, 0);  // no passes asked

    // Straightening pulls the portal points toward the straight line.
    std::vector<std::array<float, 4>> raw;
    tracker.getPathPoints(&raw);
    ASSERT_EQ(raw.size(), 5u);
    EXPECT_EQ(raw[1][2], 5.0f);
    // The passes run from the point in hand, so a fresh search comes first.
    tracker.straightenCount = 3;
    ASSERT_TRUE(tracker.searchPath(from, 0, to, 0, true));
    tracker.getPathPoints(&raw);
    EXPECT_EQ(tracker.prepared, 1);
    ASSERT_EQ(raw.size(), 5u);
    EXPECT_EQ(raw[0][2], 8.0f);
    EXPECT_EQ(raw[0][3], 1.0f);
    EXPECT_EQ(raw[4][0], 35.0f);
    EXPECT_FLOAT_EQ(raw[1][0], 10.0f);
    EXPECT_GT(raw[1][2], 6.0f);
    EXPECT_LT(raw[1][2], 8.0f);
    EXPECT_FLOAT_EQ(raw[3][0], 30.0f);
    EXPECT_GT(raw[3][2], 6.0f);

    // getPathPoints left the follower at the last point.
    float out[3] = {};
    EXPECT_EQ(tracker.track(out, 1.0f), 2);
}

}  // namespace
