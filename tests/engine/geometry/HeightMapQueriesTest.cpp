#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "GeometryTestUtil.h"
#include "MeshFixture.h"
#include "engine/geometry/CConvexHull.h"
#include "engine/geometry/CHeightMap.h"
#include "engine/geometry/Contact.h"
#include "engine/geometry/HeightMapQueries.h"
#include "engine/geometry/RayCast.h"
#include "engine/geometry/ShapeQueryTables.h"
#include "engine/geometry/VectorOps.h"
#include "support/ConvexHullWriter.h"
#include "support/HeightMapWriter.h"
#include "support/TestAllocator.h"

namespace {

using namespace vexa;
using geomtest::Near3;
using geomtest::P;
using testsupport::HeightMapImage;

struct ReleaseGroundMap {
    void operator()(CHeightMapResource* r) const { r->Release(); }
};
using GroundMapPtr = std::unique_ptr<CHeightMapResource, ReleaseGroundMap>;

COBB GroundBox(const Vector4& c, const Vector4& ext) {
    COBB b{};
    b.center = c;
    b.axis[0] = P(1, 0, 0);
    b.axis[1] = P(0, 1, 0);
    b.axis[2] = P(0, 0, 1);
    b.extents = ext;
    return b;
}

class HeightMapQueriesTest : public ::testing::Test {
protected:
    // 8 x 8 cells of size 1; flat at 5, or rising by `slope` per unit of x.
    GroundMapPtr Load(float slope = 0.0f) {
        HeightMapImage image;
        image.width = image.height = 8;
        image.minimum = 0.0f;
        image.maximum = 10.0f;
        for (int z = 0; z <= 8; ++z)
            for (int x = 0; x <= 8; ++x) image.heights.push_back(2.0f + slope * static_cast<float>(x));
        const auto bytes = testsupport::writeHeightMap(image);
        return GroundMapPtr(CHeightMapResource::CreateFromMemory(bytes.data(), bytes.size(), &heap));
    }
    void TearDown() override { EXPECT_EQ(heap.live, 0); }
    testsupport::TestAllocator heap;
};

TEST_F(HeightMapQueriesTest, SphereAboveAndInFlatGround) {
    GroundMapPtr res = Load();
    ASSERT_TRUE(res);
    const CHeightMap map(res.get());
    const float h = res->GetHeight(3.3f, 4.6f);
    // Lowest point 1 above the ground.
    const CSphere above{P(3.3f, h + 1.5f, 4.6f), 0.5f};
    Vector4 a, b, n;
    ASSERT_TRUE(ClosestPointsSphereHeightMap(a, b, above, map));
    EXPECT_TRUE(Near3(a, P(3.3f, h + 1, 4.6f), 1e-4f));
    EXPECT_TRUE(Near3(b, P(3.3f, h, 4.6f), 1e-4f));
    EXPECT_EQ(a.w, 1.0f);
    EXPECT_FALSE(OverlapSphereHeightMap(above, map));
    EXPECT_FALSE(PenetrationSphereHeightMap(a, b, above, map, &n));
    S_CONTACT c[4] = {};
    EXPECT_EQ(ContactsSphereHeightMap(c[0], above, map), 0u);

    // Sunk 0.5: the probe's answer, normal out of the ground.
    const CSphere sunk{P(3.3f, h + 0.5f, 4.6f), 1.0f};
    EXPECT_TRUE(OverlapSphereHeightMap(sunk, map));
    a = b = P(9, 9, 9);
    EXPECT_FALSE(ClosestPointsSphereHeightMap(a, b, sunk, map));
    EXPECT_TRUE(Near3(a, P(9, 9, 9), 0.0f));
    ASSERT_TRUE(PenetrationSphereHeightMap(a, b, sunk, map, &n));
    EXPECT_TRUE(Near3(a, P(3.3f, h - 0.5f, 4.6f), 1e-4f));
    EXPECT_TRUE(Near3(b, P(3.3f, h, 4.6f), 1e-4f));
    EXPECT_TRUE(Near3(n, P(0, 1, 0), 1e-5f));
    ASSERT_EQ(ContactsSphereHeightMap(c[0], sunk, map), 1u);
    EXPECT_TRUE(Near3(c[0].normal, P(0, -1, 0), 1e-5f));
    EXPECT_NEAR(geom::len3(geom::sub(c[0].pointA, c[0].pointB)), 0.5f, 1e-4f);
    EXPECT_EQ(feature::Type(c[0].featureB), kFeatureCellTriangle);
    EXPECT_EQ((c[0].featureB >> 8) & 0x1FFFFFF, 4u * 8u + 3u);  // row 4, column 3

    // Through the table: height map second, its own normal sense kept.
    Vector4 a2, b2, n2;
    ASSERT_TRUE(TestPenetration(a2, b2, kShapeHeightMap, &map, kShapeSphere, &sunk, &n2));
    EXPECT_TRUE(Near3(b2, a, 0.0f));
    EXPECT_TRUE(Near3(n2, P(0, -1, 0), 1e-5f));
    for (int k = 0; k < 7; ++k) {
        const int i = FindPair(PairKey(static_cast<std::uint32_t>(k), kShapeHeightMap));
        ASSERT_GE(i, 0);
        EXPECT_NE(kPairTable[i].overlap, nullptr);
        EXPECT_NE(kPairTable[i].penetration, nullptr);
        EXPECT_NE(kPairTable[i].closest, nullptr);
        EXPECT_NE(kPairTable[i].contacts, nullptr);
    }
}

TEST_F(HeightMapQueriesTest, BoxesOnFlatGround) {
    GroundMapPtr res = Load();
    const CHeightMap map(res.get());
    const float h = res->GetHeight(4.2f, 4.2f);
    // Lying 0.1 deep: four corners probed, one record kept.
    const COBB deep = GroundBox(P(4.2f, h + 0.4f, 4.2f), P(0.5f, 0.5f, 0.5f));
    S_CONTACT c[4] = {};
    ASSERT_EQ(ContactsBoxHeightMap(c[0], deep, map), 1u);
    EXPECT_TRUE(Near3(c[0].normal, P(0, -1, 0), 1e-5f));
    EXPECT_NEAR(c[0].pointA.y, h - 0.1f, 1e-4f);
    EXPECT_NEAR(geom::len3(geom::sub(c[0].pointA, c[0].pointB)), 0.1f, 1e-4f);
    EXPECT_EQ(feature::Type(c[0].featureA), kFeatureVertex);
    EXPECT_EQ(c[0].featureA >> 22, 0u);
    Vector4 a, b, n;
    ASSERT_TRUE(PenetrationBoxHeightMap(a, b, deep, map, &n));
    EXPECT_NEAR(n.y, 1.0f, 1e-4f);
    EXPECT_NEAR(b.y - a.y, 0.1f, 1e-4f);
    EXPECT_TRUE(OverlapBoxHeightMap(deep, map));

    // Bottom face exactly at the ground: nothing strictly below.
    const COBB resting = GroundBox(P(4.2f, h + 0.5f, 4.2f), P(0.5f, 0.5f, 0.5f));
    EXPECT_EQ(ContactsBoxHeightMap(c[0], resting, map), 0u);
    EXPECT_FALSE(PenetrationBoxHeightMap(a, b, resting, map, &n));

    // Axis-aligned box and segment forms.
    const CAABB aabb{P(4.5f, h + 0.2f, 4.5f), P(4.0f, h - 0.3f, 4.0f)};
    EXPECT_TRUE(OverlapAABBHeightMap(aabb, map));
    ASSERT_TRUE(PenetrationAABBHeightMap(a, b, aabb, map, &n));
    EXPECT_NEAR(b.y - a.y, 0.3f, 1e-4f);
    const CSegment seg{P(2.5f, h + 2, 2.5f), P(2.5f, h + 1, 2.7f)};
    ASSERT_TRUE(ClosestPointsSegmentHeightMap(a, b, seg, map));
    EXPECT_NEAR(a.y - b.y, 1.0f, 1e-4f);
}

TEST_F(HeightMapQueriesTest, SlopedGroundProbeUsesThePerpendicularFoot) {
    GroundMapPtr res = Load(0.5f);
    const CHeightMap map(res.get());
    const float h = res->GetHeight(4.3f, 4.3f);
    const CSphere sunk{P(4.3f, h + 0.3f, 4.3f), 0.5f};
    Vector4 a, b, n;
    ASSERT_TRUE(PenetrationSphereHeightMap(a, b, sunk, map, &n));
    Vector4 ground;
    res->GetNormal(ground, 4.3f, 4.3f);
    // The depth was 0.2 straight down; the push is its perpendicular part,
    // or the exact test's larger vertical push.
    EXPECT_GE(b.y - a.y, 0.2f - 1e-4f);
    // Contact records: pointA on the line through the centre along n.
    S_CONTACT c[4] = {};
    ASSERT_EQ(ContactsSphereHeightMap(c[0], sunk, map), 1u);
    const Vector4 d = geom::sub(c[0].pointB, c[0].pointA);
    const float depth = geom::len3(d);
    EXPECT_NEAR(depth, ground.y * 0.2f, 1e-3f);
    EXPECT_TRUE(Near3(c[0].normal, geom::neg3(ground), 1e-3f));

    // A box corner probe: |pointB - pointA| = vertical depth x n.y.
    const COBB box = GroundBox(P(4.3f, h + 0.4f, 4.3f), P(0.1f, 0.5f, 0.1f));
    ASSERT_EQ(ContactsBoxHeightMap(c[0], box, map), 1u);
    const float hc = res->GetHeight(c[0].pointA.x, c[0].pointA.z);
    EXPECT_NEAR(geom::len3(geom::sub(c[0].pointB, c[0].pointA)), (hc - c[0].pointA.y) * ground.y, 1e-3f);
}

TEST_F(HeightMapQueriesTest, CapsuleAndTriangleRecords) {
    GroundMapPtr res = Load();
    const CHeightMap map(res.get());
    const float h = res->GetHeight(4, 4);
    S_CONTACT c[4] = {};
    // Tilted so that only one end sphere dips below the ground.
    for (float sign : {1.0f, -1.0f}) {
        const Vector4 axis = geom::normalize3(P(1, sign * 1.0f, 0));
        const CCapsule cap{P(4, h + 0.6f, 4), axis, 1.0f, 0.3f};
        ASSERT_EQ(ContactsCapsuleHeightMap(c[0], cap, map), 1u);
        EXPECT_EQ(feature::Index0(c[0].featureA), sign > 0 ? 0u : 1u);
        EXPECT_EQ(feature::Type(c[0].featureA), kFeatureVertex);
    }
    CTriangle tri{};
    tri.Set(P(3, h - 0.1f, 3), P(4, h - 0.3f, 3), P(3, h - 0.2f, 4), P(0, 0, 0));
    tri.CalcPlane();
    ASSERT_EQ(ContactsTriangleHeightMap(c[0], tri, map), 1u);
    EXPECT_EQ(c[0].featureA, feature::Make(kFeatureVertex, 0));
    EXPECT_NEAR(c[0].pointA.y, h - 0.3f, 1e-4f);  // the deepest corner

    // Feature points of a horizontal capsule: the bottom line's two ends.
    S_FEATURE_POINTS f{};
    const CCapsule lying{P(4, h + 0.2f, 4), P(1, 0, 0), 2.5f, 0.3f};
    lying.GetFeatureInDirection(f, P(0, -1, 0));
    ASSERT_EQ(f.count, 2u);
    Vector4 a, b, n;
    ASSERT_TRUE(PenetrationCapsuleHeightMap(a, b, lying, map, &n));
    EXPECT_NEAR(b.y - a.y, 0.1f, 1e-4f);
    EXPECT_TRUE(OverlapCapsuleHeightMap(lying, map));
}

TEST_F(HeightMapQueriesTest, ShapesBeyondTheEdgeMeetTheBorderCells) {
    GroundMapPtr res = Load();
    const CHeightMap map(res.get());
    const float h = res->GetHeight(0.5f, 4);
    // Lower than the border ground, two units beyond x = 0.
    const CSphere outside{P(-2, h - 1, 4), 0.5f};
    Vector4 a, b, n;
    ASSERT_TRUE(ClosestPointsSphereHeightMap(a, b, outside, map));
    EXPECT_NEAR(b.x, 0.0f, 1e-4f);
    EXPECT_GT(b.y, a.y);
    // Reaching over the edge: the border triangles are met.
    const CSphere overEdge{P(-0.3f, h, 4), 0.5f};
    EXPECT_TRUE(OverlapSphereHeightMap(overEdge, map));
    // Probing needs the grid: beyond it there is no penetration or record.
    EXPECT_FALSE(PenetrationSphereHeightMap(a, b, outside, map, &n));
    S_CONTACT c[4] = {};
    EXPECT_EQ(ContactsSphereHeightMap(c[0], outside, map), 0u);
}

TEST_F(HeightMapQueriesTest, CapsuleSweeps) {
    GroundMapPtr res = Load();
    const CHeightMap map(res.get());
    const float h = res->GetHeight(4.3f, 4.4f);
    float t = 0.0f;
    Vector4 n;
    // Resting on the ground, moving down: contact at once.
    const CCapsule resting{P(4.3f, h + 0.8f, 4.4f), P(0, 1, 0), 0.5f, 0.3f};
    ASSERT_TRUE(map.SweepCapsule(t, n, resting, P(0, -1, 0)));
    EXPECT_EQ(t, 0.0f);
    EXPECT_TRUE(Near3(n, P(0, 1, 0), 1e-4f));
    // Moving up while touching: no hit.
    EXPECT_FALSE(map.SweepCapsule(t, n, resting, P(0, 1, 0)));
    EXPECT_EQ(t, 1.0f);
    // Parallel to flat ground: every triangle skipped.
    EXPECT_FALSE(map.SweepCapsule(t, n, resting, P(1, 0, 0)));
    EXPECT_EQ(t, 1.0f);
    // One unit above, moving down by 2: contact half way.
    const CCapsule high{P(4.3f, h + 1.8f, 4.4f), P(0, 1, 0), 0.5f, 0.3f};
    ASSERT_TRUE(map.SweepCapsule(t, n, high, P(0, -2, 0)));
    EXPECT_NEAR(t, 0.5f, 1e-3f);
    // Closing in at 3 % of the motion's length: below the 4 % floor.
    EXPECT_FALSE(map.SweepCapsule(t, n, high, P(1, -0.03f, 0)));
    EXPECT_EQ(t, 1.0f);
    // Falling short of the ground.
    EXPECT_FALSE(map.SweepCapsule(t, n, high, P(0, -0.5f, 0)));
    EXPECT_EQ(t, 1.0f);
}

TEST_F(HeightMapQueriesTest, RayCasts) {
    GroundMapPtr res = Load(0.25f);
    const CHeightMap map(res.get());
    const float h = res->GetHeight(3.4f, 2.2f);
    Vector4 p, n;
    const CRay down{P(3.4f, 9, 2.2f), P(0, -1, 0)};
    ASSERT_TRUE(map.RayCast(p, n, down, nullptr));
    EXPECT_TRUE(Near3(p, P(3.4f, h, 2.2f), 1e-4f));
    EXPECT_EQ(p.w, 1.0f);
    EXPECT_GT(n.y, 0.9f);
    EXPECT_LT(n.x, 0.0f);
    EXPECT_TRUE(map.RayTest(down, nullptr));
    // Slanted, from outside the map's bounds.
    const CRay slant{P(-3, 9, 2.2f), geom::normalize3(P(1, -1, 0))};
    ASSERT_TRUE(map.RayCast(p, n, slant, nullptr));
    EXPECT_NEAR(p.y, res->GetHeight(p.x, p.z), 1e-3f);
    EXPECT_TRUE(map.RayTest(slant, nullptr));
    // A length limit that ends above the grown bounds misses at once.
    const S_RAY_OPTIONS shortRay{0, 1.0f};
    const CRay high{P(3.4f, 40, 2.2f), P(0, -1, 0)};
    EXPECT_FALSE(map.RayCast(p, n, high, &shortRay));
    EXPECT_FALSE(map.RayTest(high, &shortRay));
    // Shorter than one cell and ending above the ground: no hit.
    const S_RAY_OPTIONS tiny{0, 0.5f};
    const CRay near{P(3.4f, h + 1, 2.2f), P(0, -1, 0)};
    EXPECT_FALSE(map.RayCast(p, n, near, &tiny));
    const S_RAY_OPTIONS enough{0, 1.5f};
    EXPECT_TRUE(map.RayCast(p, n, near, &enough));
    // Pointing up from above the ground.
    EXPECT_FALSE(map.RayCast(p, n, CRay{P(3.4f, h + 1, 2.2f), P(0, 1, 0)}, nullptr));
}

TEST_F(HeightMapQueriesTest, MeshAgainstTheHeightMap) {
    GroundMapPtr res = Load();
    const CHeightMap map(res.get());
    const float h = res->GetHeight(4.2f, 4.3f);
    // A sloping sheet that cuts the ground when placed at its height.
    geomtest::MeshBuilder b;
    const Vector4 q0 = P(-0.5f, -0.2f, -0.5f), q1 = P(0.5f, -0.2f, -0.5f), q2 = P(0.5f, 0.2f, 0.5f),
                  q3 = P(-0.5f, 0.2f, 0.5f);
    b.Triangle(q0, q2, q1);
    b.Triangle(q0, q3, q2);
    geomtest::MeshOwner owner(heap);
    CBvhMesh mesh = owner.Make(b.Bytes(2, 2));
    Matrix4 m = Matrix4::identity();
    m.setRotationY(0.3f);
    m.m[3][0] = 4.2f;
    m.m[3][1] = h;
    m.m[3][2] = 4.3f;
    mesh.matrix = m;
    Vector4 a, c, n;
    EXPECT_TRUE(OverlapMeshHeightMap(mesh, map));
    EXPECT_FALSE(ClosestPointsMeshHeightMap(a, c, mesh, map));
    ASSERT_TRUE(PenetrationMeshHeightMap(a, c, mesh, map, &n));
    EXPECT_GE(c.y - a.y, 0.2f - 1e-4f);  // the low edge lies 0.2 under the ground
    EXPECT_GT(n.y, 0.0f);
    S_CONTACT records[4] = {};
    EXPECT_EQ(ContactsMeshHeightMap(records[0], mesh, map), 0u);
    S_CONTACT_SET set{};
    EXPECT_EQ(TestContacts(set, kShapeBvhMesh, &mesh, kShapeHeightMap, &map), 0);
    EXPECT_TRUE(TestOverlap(kShapeHeightMap, &map, kShapeBvhMesh, &mesh));

    mesh.matrix.m[3][1] = h + 1.0f;
    EXPECT_FALSE(OverlapMeshHeightMap(mesh, map));
    ASSERT_TRUE(ClosestPointsMeshHeightMap(a, c, mesh, map));
    EXPECT_NEAR(a.y - c.y, 0.8f, 1e-4f);
    EXPECT_FALSE(PenetrationMeshHeightMap(a, c, mesh, map, &n));
    for (CBvhResource* r : owner.owned) r->Release();
    owner.owned.clear();
}

TEST_F(HeightMapQueriesTest, AMovedMapAnswersInWorldCoordinates) {
    GroundMapPtr res = Load(0.25f);
    CHeightMap map(res.get());
    map.SetPosition(P(100, 20, -50));  // the map's middle (4, 5, 4) goes there
    S_HEIGHTMAP_PROBE probe{};
    probe.x = 97.3f;
    probe.z = -48.6f;
    ASSERT_TRUE(res->Probe(probe));
    const float h = probe.height;
    EXPECT_GT(h, 10.0f);
    Vector4 a, b, n;
    const CSphere sunk{P(97.3f, h + 0.5f, -48.6f), 1.0f};
    ASSERT_TRUE(PenetrationSphereHeightMap(a, b, sunk, map, &n));
    EXPECT_NEAR(a.y, h - 0.5f, 1e-3f);
    EXPECT_TRUE(OverlapSphereHeightMap(sunk, map));
    const CSphere above{P(97.3f, h + 2.0f, -48.6f), 0.5f};
    ASSERT_TRUE(ClosestPointsSphereHeightMap(a, b, above, map));
    EXPECT_NEAR(b.x, 97.3f, 0.5f);
    EXPECT_GT(a.y - b.y, 1.0f);
    EXPECT_LT(a.y - b.y, 1.5f);
    S_CONTACT c[4] = {};
    ASSERT_EQ(ContactsSphereHeightMap(c[0], sunk, map), 1u);
    ASSERT_TRUE(map.RayCast(a, n, CRay{P(97.3f, h + 5, -48.6f), P(0, -1, 0)}, nullptr));
    EXPECT_NEAR(a.y, h, 1e-3f);
    float t;
    ASSERT_TRUE(map.SweepCapsule(t, n, CCapsule{P(97.3f, h + 1.8f, -48.6f), P(0, 1, 0), 0.5f, 0.3f}, P(0, -2, 0)));
    EXPECT_NEAR(t, 0.5f, 0.02f);
}

// Every convex kind against a ground mesh and a height map through the
// tables: sunk into the ground they overlap, penetrate, have no closest
// points and one contact; lifted far above, the reverse.
TEST_F(HeightMapQueriesTest, ConvexKindsAgainstGroundThroughTheTables) {
    GroundMapPtr res = Load();
    const CHeightMap map(res.get());
    const float h = res->GetHeight(4, 4);
    geomtest::MeshBuilder mb;
    mb.Ground(8, 1.0f, 0.0f, 0.0f, h);
    geomtest::MeshOwner owner(heap);
    const CBvhMesh mesh = owner.Make(mb.Bytes(4, 4));
    const auto hullBytes = testsupport::writeConvexHull(testsupport::hullBoxPoints(0.5f, 0.5f, 0.5f), false);
    CConvexHullResource* data = CConvexHullResource::Create(hullBytes.data(), hullBytes.size(), &heap);
    ASSERT_NE(data, nullptr);
    struct Shapes {
        COBB box{};
        CSphere sphere{};
        CCylinder cyl{};
        CCapsule cap{};
        CTriangle tri{};
        CConvexHull hull{};
        const void* at(std::uint32_t k) const {
            const void* all[6] = {&box, &sphere, &cyl, &cap, &tri, &hull};
            return all[k];
        }
    };
    const auto make = [&](float dy) {
        Shapes s;
        // Each sunk about 0.1.
        s.box = GroundBox(P(4, h + 0.4f + dy, 4, 1), P(0.5f, 0.5f, 0.5f));
        s.sphere = {P(4.1f, h + 0.4f + dy, 4, 1), 0.5f};
        s.cyl = {P(4, h + 0.4f + dy, 4.1f, 1), P(0, 1, 0), 0.5f, 0.4f};
        s.cap = {P(4.1f, h + 0.2f + dy, 4, 1), P(1, 0, 0), 0.5f, 0.3f};
        s.tri.p[0] = P(3.5f, h - 0.1f + dy, 3.5f);
        s.tri.p[1] = P(3.5f, h + 0.2f + dy, 4.5f);
        s.tri.p[2] = P(4.5f, h + 0.1f + dy, 4.0f);
        s.tri.CalcPlane();
        Matrix4 m = Matrix4::identity();
        m.m[3][0] = 4.1f;
        m.m[3][1] = h + 0.4f + dy;
        m.m[3][2] = 4.0f;
        s.hull = {m, {}, 1.0f, data};
        data->GetVertexBounds(s.hull.localBounds);
        return s;
    };
    const Shapes sunk = make(0.0f), lifted = make(10.0f);
    const void* grounds[2] = {&mesh, &map};
    for (std::uint32_t g = 0; g < 2; ++g)
        for (std::uint32_t k = 0; k < 6; ++k) {
            const std::uint32_t kg = g == 0 ? kShapeBvhMesh : kShapeHeightMap;
            SCOPED_TRACE(testing::Message() << k << " against " << kg);
            Vector4 pa, pb, n;
            S_CONTACT_SET set{};
            EXPECT_TRUE(TestOverlap(k, sunk.at(k), kg, grounds[g]));
            ASSERT_TRUE(TestPenetration(pa, pb, k, sunk.at(k), kg, grounds[g], &n));
            EXPECT_NEAR(geom::len3(n), 1.0f, 1e-4f);
            EXPECT_LT(pa.y, pb.y + 1e-4f);  // the shape's point lies under the ground's
            EXPECT_FALSE(TestClosestPoints(pa, pb, k, sunk.at(k), kg, grounds[g]));
            // Two crossing triangles leave their witness points on or above
            // the mesh's face, which the mesh contact set skips: no contact.
            const bool crossing = k == kShapeTriangle && g == 0;
            EXPECT_EQ(TestContacts(set, k, sunk.at(k), kg, grounds[g]), crossing ? 0 : 1);
            if (!crossing) EXPECT_LT(set.contacts[0].normal.y, -0.5f);  // from the shape into the ground

            EXPECT_FALSE(TestOverlap(k, lifted.at(k), kg, grounds[g]));
            EXPECT_FALSE(TestPenetration(pa, pb, k, lifted.at(k), kg, grounds[g], &n));
            ASSERT_TRUE(TestClosestPoints(pa, pb, k, lifted.at(k), kg, grounds[g]));
            EXPECT_GT(pa.y - pb.y, 9.0f);
            EXPECT_EQ(pa.w, 1.0f);
            EXPECT_EQ(TestContacts(set, k, lifted.at(k), kg, grounds[g]), 0);
        }
    data->Release();
    for (CBvhResource* r : owner.owned) r->Release();
    owner.owned.clear();
}

}  // namespace
