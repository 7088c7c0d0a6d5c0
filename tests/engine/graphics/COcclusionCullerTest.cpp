#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <cstring>
#include <functional>
#include <initializer_list>
#include <thread>
#include <vector>

#include "engine/fs/CFileStreams.h"
#include "engine/geometry/CConvexHull.h"
#include "engine/graphics/CCamera.h"
#include "engine/graphics/COcclusionCuller.h"
#include "support/ConvexHullWriter.h"
#include "support/OccluderFileWriter.h"
#include "support/TestAllocator.h"

namespace {

testsupport::OccluderQuad quadAt(float z) {
    return testsupport::OccluderQuad{{{-1, -1, z, 7}, {1, -1, z, 7}, {1, 1, z, 7}, {-1, 1, z, 7}}};
}

std::int32_t load(vexa::COcclusionCuller& culler, const std::vector<std::uint8_t>& bytes) {
    vexa::CMemoryInputStream stream;
    stream.Open(bytes.data(), 0, bytes.size());
    return culler.LoadOccluderFile(&stream);
}

std::vector<std::uint32_t> usedIds(const vexa::COcclusionCuller& culler) {
    std::vector<std::uint32_t> ids;
    for (const vexa::S_OCCLUDER* r = culler.usedHead(); r; r = vexa::COcclusionCuller::Next(r)) ids.push_back(r->id);
    return ids;
}

}  // namespace

TEST(COcclusionCuller, FileGroupsAndSingleOccludersShareTheRecords) {
    vexa::COcclusionCuller culler(8);
    const testsupport::OccluderQuad q = quadAt(5);
    const std::uint32_t single = culler.AddOccluder(&q.points[0][0]);
    EXPECT_EQ(single, 0u);

    testsupport::OccluderFile file;
    file.quads = {quadAt(1), quadAt(2), quadAt(3)};
    const std::int32_t group = load(culler, testsupport::writeOccluderFile(file));
    EXPECT_EQ(group, 3);  // index of the record taken last
    EXPECT_EQ(culler.activeCount(), 4u);
    EXPECT_EQ(usedIds(culler), (std::vector<std::uint32_t>{3, 3, 3, 0}));
    // Stored w values become 1; single occluders keep theirs.
    const vexa::S_OCCLUDER* head = culler.usedHead();
    EXPECT_EQ(head->points[2][3], 1.0f);
    EXPECT_EQ(head->points[0][2], 3.0f);
    EXPECT_EQ(head->fromFile, 1);
    EXPECT_EQ(culler.GetEditableOccluder(3), nullptr);
    ASSERT_NE(culler.GetEditableOccluder(0), nullptr);
    EXPECT_EQ(culler.GetEditableOccluder(0)->points[1][3], 7.0f);

    // A second file makes a distinct group; removing one leaves the other.
    file.quads = {quadAt(9), quadAt(10)};
    const std::int32_t second = load(culler, testsupport::writeOccluderFile(file));
    EXPECT_EQ(second, 5);
    EXPECT_TRUE(culler.RemoveOccluder(3));
    EXPECT_EQ(usedIds(culler), (std::vector<std::uint32_t>{5, 5, 0}));
    EXPECT_EQ(culler.activeCount(), 3u);
    EXPECT_FALSE(culler.RemoveOccluder(3));
    EXPECT_FALSE(culler.RemoveOccluder(4));   // in a group, but not its id
    EXPECT_FALSE(culler.RemoveOccluder(99));  // beyond the capacity
    EXPECT_TRUE(culler.RemoveOccluder(0));
    EXPECT_EQ(usedIds(culler), (std::vector<std::uint32_t>{5, 5}));

    // Freed records are reused; the culler fills up to its capacity.
    std::vector<std::uint32_t> added;
    for (int i = 0; i < 7; ++i) added.push_back(culler.AddOccluder(&q.points[0][0]));
    EXPECT_NE(added[5], vexa::COcclusionCuller::kNoId);
    EXPECT_EQ(added[6], vexa::COcclusionCuller::kNoId);
    EXPECT_EQ(culler.activeCount(), 8u);
    culler.Reset();
    EXPECT_EQ(culler.activeCount(), 0u);
    EXPECT_EQ(culler.usedHead(), nullptr);
}

TEST(COcclusionCuller, MalformedFilesFailAndLeaveTheCullerAsItWas) {
    testsupport::OccluderFile good;
    good.quads = {quadAt(1), quadAt(2)};
    const std::vector<std::uint8_t> valid = testsupport::writeOccluderFile(good);

    struct Case {
        const char* name;
        std::vector<std::uint8_t> bytes;
    };
    std::vector<Case> cases;
    cases.push_back({"empty", {}});
    cases.push_back({"short header", std::vector<std::uint8_t>(valid.begin(), valid.begin() + 15)});
    std::vector<std::uint8_t> magic = valid;
    magic[0] = 'X';
    cases.push_back({"magic", magic});
    testsupport::OccluderFile f = good;
    f.version[3] = '1';
    cases.push_back({"version", testsupport::writeOccluderFile(f)});
    f = good;
    f.forgeSize = true;
    f.forgedSize = 16 + 64;
    cases.push_back({"size disagrees with count", testsupport::writeOccluderFile(f)});
    f = testsupport::OccluderFile{};
    cases.push_back({"count 0 with size 16", testsupport::writeOccluderFile(f)});
    f = good;
    f.forgeCount = true;
    f.forgedCount = 0x04000000u;  // count * 64 wraps to 0 in 32 bits
    f.forgeSize = true;
    f.forgedSize = 16;
    cases.push_back({"count that wraps", testsupport::writeOccluderFile(f)});
    f = good;
    f.quads.assign(5, quadAt(3));
    cases.push_back({"more quads than free records", testsupport::writeOccluderFile(f)});
    cases.push_back({"truncated in the last quad", std::vector<std::uint8_t>(valid.begin(), valid.end() - 1)});

    for (const Case& c : cases) {
        vexa::COcclusionCuller culler(4);
        const testsupport::OccluderQuad q = quadAt(4);
        culler.AddOccluder(&q.points[0][0]);
        EXPECT_EQ(load(culler, c.bytes), -1) << c.name;
        EXPECT_EQ(culler.activeCount(), 1u) << c.name;
        EXPECT_EQ(usedIds(culler), (std::vector<std::uint32_t>{0})) << c.name;
        // The freed records are usable again.
        EXPECT_EQ(load(culler, valid), 2) << c.name;
    }
    vexa::COcclusionCuller culler(4);
    EXPECT_EQ(culler.LoadOccluderFile(nullptr), -1);
}

TEST(COcclusionCuller, EnableAndEditKeepValidOnlyWithoutChange) {
    vexa::COcclusionCuller culler(4);
    testsupport::OccluderQuad q = quadAt(1);
    const std::uint32_t id = culler.AddOccluder(&q.points[0][0]);
    EXPECT_TRUE(culler.SetOccluderEnabled(id, 0));
    EXPECT_EQ(culler.GetEditableOccluder(id)->enabled, 0);
    EXPECT_FALSE(culler.SetOccluderEnabled(2, 1));
    q.points[0][0] = -2;
    EXPECT_TRUE(culler.SetOccluderQuad(id, &q.points[0][0]));
    EXPECT_EQ(culler.GetEditableOccluder(id)->points[0][0], -2.0f);
    EXPECT_FALSE(culler.SetOccluderQuad(3, &q.points[0][0]));

    const testsupport::OccluderQuad flat = quadAt(1);
    EXPECT_TRUE(vexa::IsQuadPlanar(&flat.points[0][0]));
    testsupport::OccluderQuad bent = quadAt(1);
    bent.points[3][2] = 2.0f;  // 45 degrees out of the plane
    EXPECT_FALSE(vexa::IsQuadPlanar(&bent.points[0][0]));
    bent.points[3][2] = 1.1f;  // about 3 degrees
    EXPECT_TRUE(vexa::IsQuadPlanar(&bent.points[0][0]));
}

// ---- Update and the visibility queries --------------------------------------

namespace {



struct Quad {
    float p[16];
};

// Corners in the order given, w 1.
Quad quad(std::initializer_list<std::array<float, 3>> corners) {
    Quad q{};
    int i = 0;
    for (const auto& c : corners) {
        q.p[i * 4 + 0] = c[0], q.p[i * 4 + 1] = c[1], q.p[i * 4 + 2] = c[2], q.p[i * 4 + 3] = 1.0f;
        ++i;
    }
    return q;
}

// A square in the plane z, half size h, counter-clockwise as the camera sees
// it, or clockwise.
Quad square(float z, float h, bool clockwise = false, float cx = 0.0f) {
    if (clockwise) return quad({{cx - h, -h, z}, {cx - h, h, z}, {cx + h, h, z}, {cx + h, -h, z}});
    return quad({{cx - h, -h, z}, {cx + h, -h, z}, {cx + h, h, z}, {cx - h, h, z}});
}

// Eye on +z looking at the origin, 45 degrees, square view.
vexa::CCamera camera(float eyeZ = 10.0f) {
    vexa::CCamera cam;
    cam.Set({0, 0, eyeZ, 1}, {0, 0, 0, 1}, {0, 1, 0, 0}, 0.0f, 0.7853982f, 0.1f, 1000.0f, 1.0f, 1.0f);
    return cam;
}

struct ShapeCase {
    const char* name;
    std::function<bool(const vexa::COcclusionCuller&)> query;
    bool occluded;
};

vexa::CAABB box(Vector4 lo, Vector4 hi) { return vexa::CAABB{hi, lo}; }

// Against the square of half size 2 in the plane z = 0, seen from z = 10:
// its shadow at z = -5 reaches 3 from the axis.
std::vector<ShapeCase> shapeCases(vexa::CConvexHull hull) {
    using C = vexa::COcclusionCuller;
    const float k = 0.70710678f;
    vexa::COBB turned{{0, 0, -5, 1}, {{k, k, 0, 0}, {-k, k, 0, 0}, {0, 0, 1, 0}}, {1, 1, 1, 0}};
    vexa::COBB wideTurned = turned;
    wideTurned.extents = {4, 1, 1, 0};
    const Vector4 inside[3] = {{-1, -1, -5, 1}, {1, -1, -6, 1}, {0, 1, -4, 1}};
    const Vector4 oneOut[3] = {{-1, -1, -5, 1}, {3.5f, -1, -6, 1}, {0, 1, -4, 1}};
    vexa::CConvexHull farHull = hull;
    farHull.matrix.m[3][0] = 4.0f;
    return {
        {"sphere behind", [](const C& c) { return c.IsSphereOccluded({{0, 0, -5, 1}, 1.0f}); }, true},
        {"sphere in front", [](const C& c) { return c.IsSphereOccluded({{0, 0, 5, 1}, 1.0f}); }, false},
        {"sphere beside the shadow", [](const C& c) { return c.IsSphereOccluded({{4, 0, -5, 1}, 0.5f}); }, false},
        {"sphere through the occluder", [](const C& c) { return c.IsSphereOccluded({{0, 0, -0.2f, 1}, 0.5f}); },
         false},
        {"sphere over a shadow edge", [](const C& c) { return c.IsSphereOccluded({{2.8f, 0, -5, 1}, 0.5f}); },
         false},
        {"box behind", [](const C& c) { return c.IsBoxOccluded(box({-1, -1, -6, 0}, {1, 1, -4, 0})); }, true},
        {"box half out", [](const C& c) { return c.IsBoxOccluded(box({-1, -1, -6, 0}, {5, 1, -4, 0})); }, false},
        {"turned box behind", [=](const C& c) { return c.IsOrientedBoxOccluded(turned); }, true},
        {"turned box too long", [=](const C& c) { return c.IsOrientedBoxOccluded(wideTurned); }, false},
        {"capsule behind",
         [](const C& c) { return c.IsCapsuleOccluded({{0, 0, -5, 1}, {1, 0, 0, 0}, 1.0f, 0.5f}); }, true},
        {"capsule reaching out",
         [](const C& c) { return c.IsCapsuleOccluded({{0, 0, -5, 1}, {1, 0, 0, 0}, 3.0f, 0.5f}); }, false},
        {"cylinder behind",
         [](const C& c) { return c.IsCylinderOccluded({{0, 0, -5, 1}, {0, 1, 0, 0}, 1.0f, 1.0f}); }, true},
        {"wide cylinder",
         [](const C& c) { return c.IsCylinderOccluded({{0, 0, -5, 1}, {0, 1, 0, 0}, 0.5f, 3.2f}); }, false},
        // The flat caps come within 0.98 of the top and bottom planes: a
        // capsule of the same radius reaches through, the cylinder does not.
        {"tall cylinder",
         [](const C& c) { return c.IsCylinderOccluded({{0, 0, -5, 1}, {0, 1, 0, 0}, 2.0f, 1.0f}); }, true},
        {"tall capsule",
         [](const C& c) { return c.IsCapsuleOccluded({{0, 0, -5, 1}, {0, 1, 0, 0}, 2.0f, 1.0f}); }, false},
        {"triangle behind",
         [=](const C& c) {
             vexa::CTriangle t{{inside[0], inside[1], inside[2]}, {}};
             t.CalcPlane();
             return c.IsTriangleOccluded(t);
         },
         true},
        {"triangle with a corner out",
         [=](const C& c) {
             vexa::CTriangle t{{oneOut[0], oneOut[1], oneOut[2]}, {}};
             t.CalcPlane();
             return c.IsTriangleOccluded(t);
         },
         false},
        {"points behind", [=](const C& c) { return c.ArePointsOccluded(inside, 3, 0.5f); }, true},
        {"points with a radius too big", [=](const C& c) { return c.ArePointsOccluded(inside, 3, 2.0f); }, false},
        {"hull behind", [=](const C& c) { return c.IsHullOccluded(hull); }, true},
        {"hull beside", [=](const C& c) { return c.IsHullOccluded(farHull); }, false},
    };
}

class OcclusionQueryTest : public ::testing::Test {
protected:
    void SetUp() override {
        const auto bytes = testsupport::writeConvexHull(testsupport::hullBoxPoints(1, 1, 1), false);
        hullData = vexa::CConvexHullResource::Create(bytes.data(), bytes.size(), &heap);
        ASSERT_NE(hullData, nullptr);
        hull.matrix = Matrix4::identity();
        hull.matrix.m[3][2] = -5.0f;
        hull.scale = 1.0f;
        hull.data = hullData;
        hullData->GetVertexBounds(hull.localBounds);
    }
    void TearDown() override {
        if (hullData) hullData->Release();
        EXPECT_EQ(heap.live, 0);
    }

    void expectTable(const vexa::COcclusionCuller& culler) {
        for (const ShapeCase& c : shapeCases(hull)) EXPECT_EQ(c.query(culler), c.occluded) << c.name;
    }

    testsupport::TestAllocator heap;
    vexa::CConvexHullResource* hullData = nullptr;
    vexa::CConvexHull hull{};
};

}  // namespace

TEST_F(OcclusionQueryTest, ShapesAgainstOneOccluderFromEitherSide) {
    for (bool clockwise : {false, true}) {
        SCOPED_TRACE(clockwise ? "clockwise" : "counter-clockwise");
        vexa::COcclusionCuller culler(8);
        const Quad q = square(0, 2, clockwise);
        culler.AddOccluder(q.p);
        // An occluder beside the screen makes no volume.
        const Quad aside = square(-2, 1, false, 9.0f);
        culler.AddOccluder(aside.p);
        EXPECT_FALSE(culler.IsSphereOccluded({{0, 0, -5, 1}, 1.0f}));  // before any Update
        ASSERT_TRUE(culler.Update(camera()));
        ASSERT_EQ(culler.volumeCount(), 1u);
        // The occluder's own plane always faces away from the eye.
        EXPECT_NEAR(culler.volumes()[0].plane.z, -1.0f, 1e-6f);
        // Measured from the near plane, 0.1 in front of the eye.
        EXPECT_NEAR(culler.volumes()[0].depth, 9.9f, 1e-3f);
        expectTable(culler);
    }
}

TEST_F(OcclusionQueryTest, ChangesSilenceTheQueriesUntilTheNextUpdate) {
    vexa::COcclusionCuller culler(8);
    const Quad q = square(0, 2);
    const std::uint32_t id = culler.AddOccluder(q.p);
    culler.Update(camera());
    ASSERT_TRUE(culler.IsSphereOccluded({{0, 0, -5, 1}, 1.0f}));

    EXPECT_TRUE(culler.SetOccluderEnabled(id, 0));
    EXPECT_FALSE(culler.IsSphereOccluded({{0, 0, -5, 1}, 1.0f}));
    culler.Update(camera());
    EXPECT_EQ(culler.volumeCount(), 0u);
    EXPECT_FALSE(culler.IsSphereOccluded({{0, 0, -5, 1}, 1.0f}));
    EXPECT_TRUE(culler.SetOccluderEnabled(id, 1));
    culler.Update(camera());
    EXPECT_TRUE(culler.IsSphereOccluded({{0, 0, -5, 1}, 1.0f}));

    // An unchanged camera with nothing changed keeps the volumes as they are:
    // a direct edit of the record (which the culler cannot see) is ignored,
    // and so is enabling what is enabled already.
    const float depth = culler.volumes()[0].depth;
    culler.GetEditableOccluder(id)->points[0][2] = 3.0f;
    EXPECT_TRUE(culler.SetOccluderEnabled(id, 1));
    culler.Update(camera());
    EXPECT_EQ(culler.volumes()[0].depth, depth);
    // A moved camera rebuilds from the edited record.
    culler.Update(camera(12.0f));
    EXPECT_NEAR(culler.volumes()[0].depth, 8.9f, 1e-3f);

    const Quad moved = square(0, 0.5f);
    EXPECT_TRUE(culler.SetOccluderQuad(id, moved.p));
    EXPECT_FALSE(culler.IsSphereOccluded({{0, 0, -5, 1}, 1.0f}));
    culler.Update(camera(12.0f));
    EXPECT_FALSE(culler.IsSphereOccluded({{0, 0, -5, 1}, 1.0f}));
    EXPECT_TRUE(culler.IsSphereOccluded({{0, 0, -5, 1}, 0.2f}));
}

TEST_F(OcclusionQueryTest, HiddenOccludersAreDroppedAndTheRestSortedByDepth) {
    vexa::COcclusionCuller culler(8);
    const Quad front = square(0, 2);
    const Quad behind = square(-3, 1);   // wholly inside the shadow of the front one
    const Quad copy = square(0, 2);      // on the front one's planes: not strictly inside
    const Quad nearer = square(5, 0.2f, false, 0.0f);
    culler.AddOccluder(behind.p);
    culler.AddOccluder(front.p);
    culler.AddOccluder(copy.p);
    culler.AddOccluder(nearer.p);
    culler.Update(camera());
    ASSERT_EQ(culler.volumeCount(), 3u);
    EXPECT_NEAR(culler.volumes()[0].depth, 4.9f, 1e-3f);
    EXPECT_NEAR(culler.volumes()[1].depth, 9.9f, 1e-3f);
    EXPECT_NEAR(culler.volumes()[2].depth, 9.9f, 1e-3f);
    for (std::uint32_t i = 0; i < 3; ++i) EXPECT_NE(culler.volumes()[i].source->points[0][2], -3.0f);
    // The small near occluder comes first but does not hold a big sphere;
    // the search goes on to the big one.
    EXPECT_TRUE(culler.IsSphereOccluded({{0, 0, -5, 1}, 1.0f}));
    // Behind the small one only; in front of every occluder.
    EXPECT_FALSE(culler.IsSphereOccluded({{0, 0, 7, 1}, 0.01f}));
    EXPECT_TRUE(culler.IsSphereOccluded({{0, 0, 4, 1}, 0.01f}));
}

TEST_F(OcclusionQueryTest, EdgesBeyondBothSidesOfTheScreenAreDropped) {
    vexa::COcclusionCuller culler(4);
    // Far wider than the view, one unit high.
    const Quad wide = quad({{-100, -1, 0}, {-100, 1, 0}, {100, 1, 0}, {100, -1, 0}});
    culler.AddOccluder(wide.p);
    culler.Update(camera());
    ASSERT_EQ(culler.volumeCount(), 1u);
    const vexa::S_OCCLUDER_VOLUME& v = culler.volumes()[0];
    for (int k : {0, 1}) {
        EXPECT_EQ(v.edges[k].x, 0.0f);
        EXPECT_EQ(v.edges[k].y, 0.0f);
        EXPECT_EQ(v.edges[k].z, 0.0f);
        EXPECT_EQ(v.edges[k].w, 3.402823466e38f);
    }
    // Top and bottom edges stay: the shadow is a horizontal band.
    EXPECT_NE(v.edges[2].y, 0.0f);
    EXPECT_NE(v.edges[3].y, 0.0f);
    EXPECT_TRUE(culler.IsSphereOccluded({{5, 0, -5, 1}, 0.5f}));
    EXPECT_FALSE(culler.IsSphereOccluded({{0, 3, -5, 1}, 0.5f}));
}

TEST_F(OcclusionQueryTest, QueriesFromSeveralThreadsAfterOneUpdate) {
    vexa::COcclusionCuller culler(8);
    const Quad q = square(0, 2);
    culler.AddOccluder(q.p);
    const Quad nearer = square(5, 0.2f);
    culler.AddOccluder(nearer.p);
    culler.Update(camera());
    const std::vector<ShapeCase> cases = shapeCases(hull);
    std::atomic<int> wrong{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&, t] {
            for (int round = 0; round < 200; ++round)
                for (std::size_t i = 0; i < cases.size(); ++i) {
                    const ShapeCase& c = cases[(i + t) % cases.size()];
                    if (c.query(culler) != c.occluded) ++wrong;
                }
        });
    for (std::thread& th : threads) th.join();
    EXPECT_EQ(wrong.load(), 0);
}
