#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "engine/navigation/CLocalBitArray.h"
#include "engine/navigation/CNaviMeshData.h"
#include "support/NaviMeshWriter.h"

namespace {

using vexa::kNaviNone;
using vexa::S_NAVI_VERTEX;

// Layer 0: squares A (x 0-10), B (10-20, narrow), C (20-30) in a row over
// z 0-10 at height 2. Layer 1: one square over A at height 6.
navitest::MeshDesc corridor() {
    navitest::MeshDesc desc;
    navitest::Layer ground;
    ground.vertices = {{0, 0}, {10, 0}, {20, 0}, {30, 0}, {30, 10}, {20, 10}, {10, 10}, {0, 10}};
    ground.polygons = {{{0, 1, 6, 7}, 0, 2.0f, 1.0f}, {{1, 2, 5, 6}, -1, 2.0f, 0.5f}, {{2, 3, 4, 5}, -1, 2.0f, 1.0f}};
    navitest::Layer upper;
    upper.vertices = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};
    upper.polygons = {{{0, 1, 2, 3}, -1, 6.0f, 1.0f}};
    desc.layers = {ground, upper};
    desc.attributes = {navitest::wallAttribute(1, 2, 0, 0, 0)};
    return desc;
}

class NaviQueries : public ::testing::Test {
protected:
    void SetUp() override {
        file = navitest::writeNaviMesh(corridor());
        block = std::aligned_alloc(16, (file.size() + 15) & ~std::size_t{15});
        std::memcpy(block, file.data(), file.size());
        ASSERT_TRUE(data.Bind(block, file.size(), nullptr));
    }
    void TearDown() override { std::free(block); }

    std::vector<std::uint8_t> file;
    void* block = nullptr;
    vexa::CNaviMeshData data;
};

TEST_F(NaviQueries, SharedSidePointGoesToThePolygonTheMoveEnters) {
    EXPECT_EQ(data.FindPolygon(10, 5, 0), 0);  // lower index wins a plain lookup
    EXPECT_EQ(data.FindPolygonToward({10, 5}, {15, 5}, 0), 1);
    EXPECT_EQ(data.FindPolygonToward({10, 5}, {5, 5}, 0), 0);
    EXPECT_EQ(data.FindPolygonToward({5, 5}, {25, 5}, 0), 0);  // not on a shared side
    EXPECT_EQ(data.FindPolygonToward({50, 5}, {5, 5}, 0), kNaviNone);
    EXPECT_EQ(data.CheckPolygonToward(0, {10, 5}, {15, 5}), -1);
    EXPECT_EQ(data.CheckPolygonToward(1, {10, 5}, {15, 5}), 1);
    EXPECT_EQ(data.GetNeighbourOnSide(0, {10, 5}), 1);
    EXPECT_EQ(data.GetNeighbourOnSide(0, {5, 5}), kNaviNone);
    EXPECT_EQ(data.GetNeighbourOnSide(0, {5, 0}), kNaviNone);  // a wall line
}

TEST_F(NaviQueries, LayeredHeightSearch) {
    float h = 0;
    struct Case {
        float y, above, below;
        std::uint16_t polygon;
        float height;
    };
    const Case cases[] = {
        {4.0f, 5.0f, 5.0f, 3, 6.0f},       // equal distance: the later layer wins
        {3.0f, 5.0f, 5.0f, 0, 2.0f},       // nearer
        {5.0f, 0.5f, 5.0f, 0, 2.0f},       // the upper floor is beyond the allowance above
        {9.0f, 1.0f, 1.0f, kNaviNone, FLT_MAX},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.y);
        const float p[3] = {5, c.y, 5};
        EXPECT_EQ(data.FindPolygonAcrossLayersWithHeight(p, c.above, c.below, &h), c.polygon);
        EXPECT_EQ(h, c.height);
    }
    const float onB[3] = {15, 2, 5};
    EXPECT_EQ(data.FindPolygonAcrossLayers(onB, 1, 1), 1);
}

TEST_F(NaviQueries, RegionsAttributesAndBounds) {
    EXPECT_EQ(data.GetRegionAt(25, 5, 0), 2);
    EXPECT_EQ(data.GetAttributeIndexAt(5, 5, 0), 0);
    EXPECT_EQ(data.GetAttributeIndexAt(15, 5, 0), kNaviNone);  // region without attributes
    EXPECT_EQ(data.GetRegionAt(45, 5, 0), kNaviNone);
    S_NAVI_VERTEX lo{}, hi{};
    data.GetPolygonBounds(1, &lo, &hi);
    EXPECT_EQ(lo.x, 10);
    EXPECT_EQ(lo.z, 0);
    EXPECT_EQ(hi.x, 20);
    EXPECT_EQ(hi.z, 10);
}

TEST_F(NaviQueries, CandidateSets) {
    vexa::CLocalBitArray set;
    data.CollectAlongSegment(set, {5, 5}, {15, 5}, 0);
    EXPECT_TRUE(set.Test(0));
    EXPECT_TRUE(set.Test(1));
    EXPECT_FALSE(set.Test(2));
    data.CollectAlongSegment(set, {2, 2}, {8, 8}, 0);  // inside A only
    EXPECT_EQ(set.NextSet(0), 0);
    EXPECT_EQ(set.NextSet(1), -1);

    data.CollectInSquare(set, {10, 10}, 5, 0);
    EXPECT_EQ(set.NextSet(0), 0);
    // A square reaching outside the grid leaves the set as it was.
    set.Resize(3);
    set.Set(2);
    data.CollectInSquare(set, {10, 10}, 20, 0);
    EXPECT_EQ(set.NextSet(0), 2);
    const S_NAVI_VERTEX points[] = {{-2, -2}, {2, 2}};
    const vexa::S_NAVI_SHAPE shape{20, 20, 0, 1, 2, points};
    data.CollectInShape(set, shape, 1);
    EXPECT_EQ(set.Size(), 1);
    EXPECT_TRUE(set.Test(0));
}

TEST_F(NaviQueries, NearestCrossingFromOutsideEntersTheNearSide) {
    S_NAVI_VERTEX out{};
    EXPECT_EQ(data.FindNearestCrossing(&out, {40, 5}, 0, {15, 5}, false), 2);
    EXPECT_FLOAT_EQ(out.x, 30.0f);
    EXPECT_FLOAT_EQ(out.z, 5.0f);
    EXPECT_EQ(data.FindNearestCrossing(&out, {40, 5}, 0, {15, 5}, true), 2);
    EXPECT_EQ(data.FindNearestCrossing(&out, {40, 5}, 0, {45, 5}, false), kNaviNone);
    EXPECT_FLOAT_EQ(out.x, 40.0f);

    // Probing west from outside finds C's east side; east finds nothing.
    EXPECT_EQ(data.ProbeDirection(&out, {50, 5}, 0, static_cast<float>(M_PI), false), 2);
    EXPECT_FLOAT_EQ(out.x, 30.0f);
    EXPECT_EQ(data.ProbeDirection(&out, {50, 5}, 0, 0.0f, false), kNaviNone);
    EXPECT_EQ(data.ProbeDirection(&out, {50, 5}, 7, 0.0f, false), -1);

    float at[3] = {};
    const float from[3] = {5, 6, 15}, toward[3] = {5, 6, 5};
    // Both floors have a side at z = 10; only the upper one is within reach.
    EXPECT_EQ(data.FindNearestCrossing3D(at, from, toward, 1, 1, true), 3);
    EXPECT_FLOAT_EQ(at[1], 6.0f);
    EXPECT_FLOAT_EQ(at[2], 10.0f);
    const float low[3] = {5, 2, 15};
    EXPECT_EQ(data.FindNearestCrossing3D(at, low, toward, 1, 1, false), 0);
}

TEST_F(NaviQueries, SegmentAgainstPolygonSides) {
    EXPECT_EQ(data.ClassifySegmentWithPolygon({5, 15}, {15, 5}, 0), 1);  // through a corner
    EXPECT_EQ(data.ClassifySegmentWithPolygon({15, 5}, {10, 5}, 0), 0);  // ends on a side
    EXPECT_EQ(data.ClassifySegmentWithPolygon({15, 5}, {25, 5}, 0), -1);
    S_NAVI_VERTEX pts[2];
    EXPECT_EQ(data.IntersectPolygonSides(pts, {-5, 5}, {15, 5}, 0), 2);
    S_NAVI_VERTEX first{}, second{};
    EXPECT_EQ(data.CountCrossings({5, 5}, {15, 5}, 0, &first, &second), 1);
    EXPECT_FLOAT_EQ(first.x, 10.0f);

    S_NAVI_VERTEX a{5, 5}, b{15, 5};
    EXPECT_TRUE(data.ClipToPortalSides(&a, &b, 0));
    EXPECT_FLOAT_EQ(a.x, 5.0f);
    EXPECT_FLOAT_EQ(b.x, 10.0f);
    a = {5, 5}, b = {8, 5};
    EXPECT_FALSE(data.ClipToPortalSides(&a, &b, 0));

    S_NAVI_VERTEX u{}, v{};
    ASSERT_TRUE(data.GetSharedSide(0, 1, &u, &v));
    EXPECT_EQ(u.x, 10);
    EXPECT_EQ(u.z, 0);
    EXPECT_EQ(v.z, 10);
    EXPECT_FALSE(data.GetSharedSide(0, 2, &u, &v));

    EXPECT_TRUE(data.CrossesShrunkenPortal({5, 5}, {15, 5}, 0, 1, 4));
    EXPECT_FALSE(data.CrossesShrunkenPortal({5, 1}, {15, 1}, 0, 1, 4));   // within r of an end
    EXPECT_FALSE(data.CrossesShrunkenPortal({5, 5}, {15, 5}, 0, 1, 6));   // portal shorter than 2r
}

TEST_F(NaviQueries, ClosestSide) {
    for (bool stable : {false, true}) {
        SCOPED_TRACE(stable);
        auto closest = [&](S_NAVI_VERTEX p, bool portals, S_NAVI_VERTEX* u, S_NAVI_VERTEX* v) {
            return stable ? data.FindClosestSideStable(u, v, 0, p, portals) : data.FindClosestSide(u, v, 0, p, portals);
        };
        S_NAVI_VERTEX u{}, v{};
        ASSERT_TRUE(closest({9, 5}, false, &u, &v));
        EXPECT_EQ(u.x, 10);
        EXPECT_EQ(v.x, 10);
        ASSERT_TRUE(closest({5, 1}, false, &u, &v));
        EXPECT_EQ(u.z, 0);
        EXPECT_EQ(v.z, 0);
        ASSERT_TRUE(closest({5, 1}, true, &u, &v));  // the only portal
        EXPECT_EQ(u.x, 10);
        // On a side's line but beyond its box: that side does not count.
        ASSERT_TRUE(closest({10, 20}, false, &u, &v));
        EXPECT_FALSE(u.x == 10 && v.x == 10);
    }
}

TEST_F(NaviQueries, StraightWalks) {
    std::uint16_t end = 77;
    EXPECT_TRUE(data.WalkStraight({5, 5}, {25, 5}, 0, 0.5f, &end));
    EXPECT_EQ(end, 2);
    end = 77;
    EXPECT_FALSE(data.WalkStraight({5, 5}, {25, 5}, 0, 0.8f, &end));  // B is too narrow
    EXPECT_TRUE(data.WalkStraight({2, 2}, {8, 8}, 0, 100.0f, &end));   // one polygon, any radius
    EXPECT_EQ(end, 77);
    EXPECT_FALSE(data.WalkStraight({5, 5}, {45, 5}, 0, 0.0f, &end));
    // The narrow polygon is the end one: its clearance is not tested.
    EXPECT_TRUE(data.WalkStraight({5, 5}, {15, 5}, 0, 0.8f, &end));
    EXPECT_EQ(end, 1);

    EXPECT_TRUE(data.WalkBetweenPoints({5, 5}, {25, 5}, 0));
    EXPECT_TRUE(data.WalkBetween({5, 5}, {25, 5}, 0, 2));
    EXPECT_FALSE(data.WalkBetween({5, 5}, {5, 9}, 0, 2));  // never leaves A

    std::uint16_t start = kNaviNone, goal = kNaviNone, stop = 0;
    EXPECT_EQ(data.WalkStraightWithHints({5, 5}, {25, 5}, 0, 0.8f, &start, &goal, &stop), 0);
    EXPECT_EQ(start, 0);
    EXPECT_EQ(goal, 2);
    EXPECT_EQ(stop, 1);
    EXPECT_EQ(data.WalkStraightWithHints({5, 5}, {25, 5}, 0, 0.5f, &start, &goal, &stop), 1);
    EXPECT_EQ(stop, 2);
    // A wrong hint is replaced by the polygon the move really starts in.
    start = 2;
    EXPECT_EQ(data.WalkStraightWithHints({10, 5}, {25, 5}, 0, 0.5f, &start, &goal, &stop), 1);
    EXPECT_EQ(start, 1);
    EXPECT_EQ(data.WalkStraightWithHints({2, 2}, {8, 8}, 0, 9.0f, &start, &goal, &stop), 1);
    EXPECT_EQ(stop, kNaviNone);
    EXPECT_EQ(data.WalkStraightWithHints({2, 2}, {48, 8}, 0, 0.0f, &start, &goal, &stop), 0);
    EXPECT_EQ(goal, kNaviNone);
}

}  // namespace

namespace {

using Side = std::pair<std::pair<float, float>, std::pair<float, float>>;

struct Seen {
    std::vector<Side> sides;
    std::vector<bool> flags;
    std::vector<std::vector<float>> points;  // 3D ends
    std::vector<int> counts;
};

void plainSide(const S_NAVI_VERTEX* a, const S_NAVI_VERTEX* b, void* user) {
    static_cast<Seen*>(user)->sides.push_back({{a->x, a->z}, {b->x, b->z}});
}
void flaggedSide(const S_NAVI_VERTEX* a, const S_NAVI_VERTEX* b, bool n, void* user) {
    plainSide(a, b, user);
    static_cast<Seen*>(user)->flags.push_back(n);
}
void side3D(const float* a, const float* b, bool n, void* user) {
    auto* seen = static_cast<Seen*>(user);
    seen->points.push_back({a[0], a[1], a[2], a[3]});
    seen->points.push_back({b[0], b[1], b[2], b[3]});
    seen->flags.push_back(n);
}
std::int32_t polygon(std::int32_t count, const S_NAVI_VERTEX* v, void* user) {
    static_cast<Seen*>(user)->counts.push_back(count);
    return static_cast<std::int32_t>(v[count - 1].x);
}
void indexList(std::int32_t count, const std::int32_t*, void* user) { static_cast<Seen*>(user)->counts.push_back(count); }

// Region 0 is A and B, region 1 is C; the side B-C is a portal.
class NaviVisitors : public NaviQueries {
protected:
    void SetUp() override {
        navitest::MeshDesc desc = corridor();
        desc.layers[0].regions = {{0, 1}, {2}};
        desc.portals = true;
        file = navitest::writeNaviMesh(desc);
        block = std::aligned_alloc(16, (file.size() + 15) & ~std::size_t{15});
        std::memcpy(block, file.data(), file.size());
        ASSERT_TRUE(data.Bind(block, file.size(), nullptr));
    }
};

TEST_F(NaviVisitors, SidesInVertexOrderWithNeighbourFlags) {
    Seen seen;
    data.VisitPolygonSides(0, flaggedSide, &seen);
    const std::vector<Side> square = {{{0, 0}, {10, 0}}, {{10, 0}, {10, 10}}, {{10, 10}, {0, 10}}, {{0, 10}, {0, 0}}};
    EXPECT_EQ(seen.sides, square);
    EXPECT_EQ(seen.flags, (std::vector<bool>{false, true, false, false}));
    Seen plain;
    data.VisitPolygonPlainSides(0, plainSide, &plain);
    EXPECT_EQ(plain.sides, square);

    Seen in3d;
    data.VisitPolygonSides3D(3, side3D, &in3d);
    ASSERT_EQ(in3d.points.size(), 8u);
    EXPECT_EQ(in3d.points[0], (std::vector<float>{0, 6, 0, 1}));

    Seen layer;
    data.VisitLayerSides(0, flaggedSide, &layer);
    EXPECT_EQ(layer.sides.size(), 12u);
    Seen all;
    data.VisitAllPlainSides(plainSide, &all);
    EXPECT_EQ(all.sides.size(), 16u);
    data.VisitLayerSides(5, flaggedSide, &all);  // no such layer
    data.VisitAllSides(nullptr, &all);
    EXPECT_EQ(all.sides.size(), 16u);
}

TEST_F(NaviVisitors, PolygonsIndicesAndRegions) {
    Seen seen;
    EXPECT_EQ(data.VisitPolygon(1, polygon, &seen), 10);  // the callback's result
    EXPECT_EQ(data.VisitPolygon(9, polygon, &seen), 0);
    data.VisitLayerPolygons(1, polygon, &seen);
    data.VisitRegionPolygons(0, polygon, &seen);
    data.VisitAllIndices(indexList, &seen);
    EXPECT_EQ(seen.counts, (std::vector<int>{4, 4, 4, 4, 4, 4, 4, 4}));
    std::vector<S_NAVI_VERTEX> corners;
    data.VisitPolygonVertices(2, [](const S_NAVI_VERTEX* v, void* u) { static_cast<std::vector<S_NAVI_VERTEX>*>(u)->push_back(*v); },
                              &corners);
    ASSERT_EQ(corners.size(), 4u);
    EXPECT_EQ(corners[0].x, 20);
    EXPECT_EQ(corners[2].z, 10);
}

TEST_F(NaviVisitors, RegionBoundaryIsWallsThenPortals) {
    Seen ab;
    data.VisitRegionBoundary(0, plainSide, &ab);
    ASSERT_EQ(ab.sides.size(), 6u);  // three walls of A, two of B, the portal to C
    EXPECT_EQ(ab.sides.back(), (Side{{20, 0}, {20, 10}}));
    Seen c;
    data.VisitRegionBoundary(1, plainSide, &c);
    ASSERT_EQ(c.sides.size(), 4u);
    EXPECT_EQ(c.sides.back(), (Side{{20, 10}, {20, 0}}));
    Seen layer;
    data.VisitLayerRegionBoundaries(0, plainSide, &layer);
    EXPECT_EQ(layer.sides.size(), 10u);
}

}  // namespace
