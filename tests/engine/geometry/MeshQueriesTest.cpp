#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

#include "GeometryTestUtil.h"
#include "MeshFixture.h"
#include "engine/geometry/BoxPairs.h"
#include "engine/geometry/CConvexHull.h"
#include "engine/geometry/CFrustum.h"
#include "engine/geometry/CMprSolver.h"
#include "engine/geometry/CBvhMesh.h"
#include "engine/geometry/CapsulePairs.h"
#include "engine/geometry/Contact.h"
#include "engine/geometry/MeshQueries.h"
#include "engine/geometry/RayCast.h"
#include "engine/geometry/ShapeQueryTables.h"
#include "engine/geometry/SpherePairs.h"
#include "engine/geometry/TrianglePairs.h"
#include "engine/geometry/VectorOps.h"
#include "engine/math/Quaternion.h"
#include "support/ConvexHullWriter.h"
#include "support/TestAllocator.h"

namespace {

using namespace vexa;
using geomtest::MeshBuilder;
using geomtest::MeshOwner;
using geomtest::Near3;
using geomtest::P;

Matrix4 Placement(float angle, float x, float y, float z, float scale = 1.0f) {
    Matrix4 m = Matrix4::identity();
    m.setRotationY(angle);
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) m.m[r][c] *= scale;
    m.m[3][0] = x;
    m.m[3][1] = y;
    m.m[3][2] = z;
    m.m[3][3] = 1.0f;
    return m;
}

Vector4 Point(const Vector4& p, const Matrix4& m) {
    Vector4 r = geom::withW(p, 1.0f);
    return r.transform(r, m);
}
Vector4 Dir(const Vector4& d, const Matrix4& m) {
    Vector4 r = geom::withW(d, 0.0f);
    return r.transform(r, m);
}

CSphere Sphere(const Vector4& c, float r) { return CSphere{geom::withW(c, 0.0f), r}; }
COBB UprightBox(const Vector4& c, const Vector4& ext) {
    COBB b{};
    b.center = c;
    b.axis[0] = P(1, 0, 0);
    b.axis[1] = P(0, 1, 0);
    b.axis[2] = P(0, 0, 1);
    b.extents = ext;
    return b;
}
CCapsule Capsule(const Vector4& c, const Vector4& axis, float h, float r) { return CCapsule{c, axis, h, r}; }

class MeshQueriesTest : public ::testing::Test {
protected:
    void TearDown() override {
        for (CBvhResource* r : owner.owned) r->Release();
        owner.owned.clear();
        EXPECT_EQ(heap.live, 0);
    }
    // A 6 x 6 quad ground at y = 0 from (-3, -3): 72 triangles, as a leaf
    // root or as a tree of several levels.
    CBvhMesh Ground(bool tree, const Matrix4& m = Matrix4::identity(), bool planes = false) {
        MeshBuilder b;
        b.Ground(6, 1.0f, -3.0f, -3.0f, 0.0f);
        return owner.Make(b.Bytes(tree ? 3 : 1, tree ? 4 : 1000, planes), m);
    }
    testsupport::TestAllocator heap;
    MeshOwner owner{heap};
};

TEST_F(MeshQueriesTest, ContactSlotsKeepTheLastInSlot63AndCapacityIsNeverExceeded) {
    S_MESH_CONTACT_ARRAY a;
    a.Clear();
    EXPECT_EQ(a.count, 0u);
    for (const S_MESH_CONTACT& c : a.slots) EXPECT_EQ(c.pointOnShape.w, 0.0f);
    for (int i = 0; i < 70; ++i) {
        CTriangle t{};
        t.p[0] = P(static_cast<float>(i), 0, 0);
        a.Add(t, P(static_cast<float>(i), 1, 0, 5), P(0, 0, 0, 7));
    }
    EXPECT_EQ(a.count, 64u);
    EXPECT_EQ(a.slots[62].corners[0].x, 62.0f);
    EXPECT_EQ(a.slots[63].corners[0].x, 69.0f);
    EXPECT_EQ(a.slots[63].pointOnShape.w, 0.0f);
    EXPECT_EQ(a.slots[63].pointOnMesh.w, 0.0f);

    // A box sunk into all 72 ground triangles: the collection holds 64, a
    // caller takes at most its capacity, and capacity 0 writes nothing.
    for (bool tree : {false, true}) {
        const CBvhMesh mesh = Ground(tree, Placement(0.3f, 1, 2, 3));
        const COBB box = [&] {
            COBB b = UprightBox(P(0, -0.1f, 0), P(3.5f, 0.2f, 3.5f));
            b.center = Point(b.center, mesh.matrix);
            for (Vector4& ax : b.axis) ax = Dir(ax, mesh.matrix);
            return b;
        }();
        std::vector<S_MESH_CONTACT> out(80);
        for (S_MESH_CONTACT& c : out) c.plane = P(9, 9, 9, 9);
        EXPECT_EQ(CBvhMesh::CollectShapeContacts(mesh, out.data(), box, 0), 0u);
        EXPECT_EQ(out[0].plane.x, 9.0f);
        EXPECT_EQ(CBvhMesh::CollectShapeContacts(mesh, out.data(), box, 10), 10u);
        EXPECT_EQ(out[10].plane.x, 9.0f);
        EXPECT_EQ(CBvhMesh::CollectShapeContacts(mesh, out.data(), box, 80), 64u);
        EXPECT_EQ(out[64].plane.x, 9.0f);
        // World planes face the mesh's up.
        EXPECT_TRUE(Near3(out[0].plane, P(0, 1, 0), 1e-4f));
        EXPECT_NEAR(out[0].pointOnMesh.y, 2.0f, 1e-4f);
    }
}

TEST_F(MeshQueriesTest, AllContactsCarryAxisAlignedCornersByTheirOwnW) {
    const CBvhMesh mesh = Ground(true, Placement(0, 0, -1, 0));
    S_MESH_CONTACT out[64];
    // w 1 corners move by the inverse translation: the box at y -1.1..-0.9
    // reaches the ground placed at y = -1.
    const CAABB moved{P(0.5f, -0.9f, 0.5f, 1), P(0.2f, -1.1f, 0.2f, 1)};
    EXPECT_GT(CBvhMesh::CollectShapeContacts(mesh, out, moved, 64), 0u);
    // With w 0 the corners stay put and the box lies 1 below the ground.
    const CAABB unmoved{P(0.5f, -0.9f, 0.5f, 0), P(0.2f, -1.1f, 0.2f, 0)};
    EXPECT_EQ(CBvhMesh::CollectShapeContacts(mesh, out, unmoved, 64), 0u);
}

TEST_F(MeshQueriesTest, SphereOnGroundHandCases) {
    for (bool tree : {false, true})
        for (bool planes : {false, true}) {
            const Matrix4 m = Placement(0.7f, 10, 5, -4);
            const CBvhMesh mesh = Ground(tree, m, planes);
            const Vector4 up = Dir(P(0, 1, 0), m);
            // Sunk 0.1 into one ground triangle at local (0.3, 0.6).
            const CSphere sunk = Sphere(Point(P(0.3f, 0.1f, 0.6f), m), 0.2f);
            EXPECT_TRUE(OverlapSphereMesh(sunk, mesh));
            Vector4 a, b, n;
            ASSERT_TRUE(PenetrationSphereMesh(a, b, sunk, mesh, &n));
            EXPECT_TRUE(Near3(n, geom::neg3(up), 1e-4f));
            EXPECT_TRUE(Near3(a, Point(P(0.3f, -0.1f, 0.6f), m), 1e-4f));
            EXPECT_TRUE(Near3(b, Point(P(0.3f, 0, 0.6f), m), 1e-4f));
            EXPECT_EQ(a.w, 1.0f);
            S_CONTACT c{};
            ASSERT_EQ(ContactsSphereMesh(c, sunk, mesh), 1u);
            EXPECT_TRUE(Near3(c.normal, geom::neg3(up), 1e-3f));
            EXPECT_NEAR(geom::len3(geom::sub(c.pointA, c.pointB)), 0.1f, 1e-3f);
            EXPECT_EQ(feature::Type(c.featureB), kFeatureFace);

            // One unit above: apart, the closest points straight below.
            const CSphere above = Sphere(Point(P(0.3f, 1.2f, 0.6f), m), 0.2f);
            EXPECT_FALSE(OverlapSphereMesh(above, mesh));
            EXPECT_FALSE(PenetrationSphereMesh(a, b, above, mesh, &n));
            EXPECT_EQ(ContactsSphereMesh(c, above, mesh), 0u);
            ASSERT_TRUE(ClosestPointsSphereMesh(a, b, above, mesh));
            EXPECT_TRUE(Near3(a, Point(P(0.3f, 1.0f, 0.6f), m), 1e-4f));
            EXPECT_TRUE(Near3(b, Point(P(0.3f, 0, 0.6f), m), 1e-4f));
            EXPECT_FALSE(ClosestPointsSphereMesh(a, b, sunk, mesh));
        }
}

TEST_F(MeshQueriesTest, ShapeOutsideTheRootBoxAndUninvertibleMeshes) {
    const CBvhMesh mesh = Ground(true);
    const CSphere far = Sphere(P(20, 0, 0), 1.0f);
    Vector4 a = P(7, 7, 7), b = a, n = a;
    EXPECT_FALSE(OverlapSphereMesh(far, mesh));
    EXPECT_FALSE(PenetrationSphereMesh(a, b, far, mesh, &n));
    EXPECT_TRUE(Near3(a, P(7, 7, 7), 0.0f));
    S_CONTACT c{};
    EXPECT_EQ(ContactsSphereMesh(c, far, mesh), 0u);
    ASSERT_TRUE(ClosestPointsSphereMesh(a, b, far, mesh));
    EXPECT_NEAR(b.x, 3.0f, 1e-5f);
    EXPECT_NEAR(a.x, 19.0f, 1e-5f);

    // A mesh of zero scale has no frame to carry shapes into: no contact.
    const CBvhMesh flat = Ground(true, Placement(0, 0, 0, 0, 0.0f));
    const CSphere on = Sphere(P(0, 0, 0), 1.0f);
    a = P(7, 7, 7);
    EXPECT_FALSE(OverlapSphereMesh(on, flat));
    EXPECT_FALSE(PenetrationSphereMesh(a, b, on, flat, &n));
    EXPECT_FALSE(ClosestPointsSphereMesh(a, b, on, flat));
    EXPECT_EQ(ContactsSphereMesh(c, on, flat), 0u);
    EXPECT_TRUE(Near3(a, P(7, 7, 7), 0.0f));
    float t = 0.5f;
    EXPECT_FALSE(flat.SweepCapsule(t, n, Capsule(P(0, 0, 0), P(0, 1, 0), 1, 0.5f), P(0, -1, 0)));
    EXPECT_EQ(t, 1.0f);
}

TEST_F(MeshQueriesTest, BoxLyingOnTheGroundResolvesByDepth) {
    const Matrix4 m = Placement(-0.4f, 3, 1, 2);
    const CBvhMesh mesh = Ground(true, m);
    COBB box = UprightBox(Point(P(0.25f, 0.45f, 0.25f), m), P(0.5f, 0.5f, 0.5f));
    for (Vector4& ax : box.axis) ax = Dir(ax, m);
    Vector4 a, b, n;
    ASSERT_TRUE(PenetrationBoxMesh(a, b, box, mesh, &n));
    EXPECT_TRUE(Near3(n, Dir(P(0, -1, 0), m), 1e-4f));
    // point on A - point on B = depth x normal, depth 0.05.
    const Vector4 d = geom::sub(a, b);
    EXPECT_NEAR(geom::dot3(d, n), 0.05f, 1e-4f);
    S_CONTACT c{};
    ASSERT_EQ(ContactsBoxMesh(c, box, mesh), 1u);
    EXPECT_TRUE(Near3(c.normal, Dir(P(0, -1, 0), m), 1e-3f));
    EXPECT_NEAR(geom::len3(geom::sub(c.pointA, c.pointB)), 0.05f, 1e-3f);
}

TEST_F(MeshQueriesTest, TablesDispatchMeshPairsBothWays) {
    const CBvhMesh mesh = Ground(false);
    const CSphere s = Sphere(P(0.2f, 0.5f, 0.2f), 1.0f);
    EXPECT_TRUE(TestOverlap(kShapeBvhMesh, &mesh, kShapeSphere, &s));
    Vector4 a1, b1, n1, a2, b2, n2;
    ASSERT_TRUE(TestPenetration(a1, b1, kShapeSphere, &s, kShapeBvhMesh, &mesh, &n1));
    ASSERT_TRUE(TestPenetration(a2, b2, kShapeBvhMesh, &mesh, kShapeSphere, &s, &n2));
    EXPECT_TRUE(Near3(a1, b2, 0.0f));
    EXPECT_TRUE(Near3(n1, geom::neg3(n2), 0.0f));
    S_CONTACT_SET set{};
    EXPECT_EQ(TestContacts(set, kShapeBvhMesh, &mesh, kShapeSphere, &s), 1);
    EXPECT_EQ(set.againstMeshOrHeightMap, 1);
    EXPECT_NEAR(set.contacts[0].normal.y, 1.0f, 1e-3f);  // swapped: from the mesh toward the sphere
    for (int k = 0; k < 6; ++k) {
        const int i = FindPair(PairKey(static_cast<std::uint32_t>(k), kShapeBvhMesh));
        ASSERT_GE(i, 0);
        EXPECT_NE(kPairTable[i].overlap, nullptr);
        EXPECT_NE(kPairTable[i].penetration, nullptr);
        EXPECT_NE(kPairTable[i].closest, nullptr);
        EXPECT_NE(kPairTable[i].contacts, nullptr);
    }
}

// A bumpy mesh: a ground grid whose heights vary, several tree levels.
struct Bumpy {
    MeshBuilder b;
    Bumpy() {
        auto h = [](int i, int j) { return 0.3f * std::sin(1.3f * i) * std::cos(0.9f * j); };
        for (int i = 0; i < 6; ++i)
            for (int j = 0; j < 6; ++j) {
                const float x = -3.0f + i, z = -3.0f + j;
                const Vector4 p00{x, h(i, j), z, 0}, p10{x + 1, h(i + 1, j), z, 0},
                    p11{x + 1, h(i + 1, j + 1), z + 1, 0}, p01{x, h(i, j + 1), z + 1, 0};
                b.Triangle(p00, p11, p10);
                b.Triangle(p00, p01, p11);
            }
    }
};

TEST_F(MeshQueriesTest, AnswersAgreeWithTheTrianglesAndFollowRigidMotion) {
    const Bumpy bumpy;
    const CBvhMesh leafRoot = owner.Make(bumpy.b.Bytes(1, 1000));
    const CBvhMesh tree = owner.Make(bumpy.b.Bytes(3, 2, true));
    const Matrix4 motion = Placement(1.1f, -4, 2, 7);
    CBvhMesh moved = tree;
    moved.matrix = motion;
    std::vector<CTriangle> tris(bumpy.b.TriangleCount());
    for (std::uint32_t t = 0; t < tris.size(); ++t) leafRoot.ReadTriangle(tris[t], t);

    std::mt19937 rng(1234);
    std::uniform_real_distribution<float> pos(-3.5f, 3.5f), up(-0.8f, 1.5f), rad(0.1f, 0.9f);
    int overlapping = 0, apart = 0;
    for (int i = 0; i < 200; ++i) {
        const CSphere s = Sphere(P(pos(rng), up(rng), pos(rng)), rad(rng));
        const CCapsule k = Capsule(s.center, geom::normalize3(P(pos(rng), pos(rng), pos(rng))), rad(rng), s.radius);
        bool anyS = false, anyK = false;
        float bestS = geom::kBig, bestK = geom::kBig;
        for (const CTriangle& t : tris) {
            anyS = anyS || OverlapSphereTriangle(s, t);
            anyK = anyK || OverlapCapsuleTriangle(k, t);
            Vector4 a, b;
            if (ClosestPointsSphereTriangle(a, b, s, t)) bestS = std::fmin(bestS, geom::lenSq3(geom::sub(a, b)));
            if (ClosestPointsCapsuleTriangle(a, b, k, t)) bestK = std::fmin(bestK, geom::lenSq3(geom::sub(a, b)));
        }
        for (const CBvhMesh* mesh : {&leafRoot, &tree}) {
            EXPECT_EQ(OverlapSphereMesh(s, *mesh), anyS) << i;
            EXPECT_EQ(OverlapCapsuleMesh(k, *mesh), anyK) << i;
            Vector4 a, b;
            if (!anyS && ClosestPointsSphereMesh(a, b, s, *mesh))
                EXPECT_NEAR(geom::lenSq3(geom::sub(a, b)), bestS, 1e-4f) << i;
            if (!anyK && ClosestPointsCapsuleMesh(a, b, k, *mesh))
                EXPECT_NEAR(geom::lenSq3(geom::sub(a, b)), bestK, 1e-4f) << i;
        }
        (anyS ? overlapping : apart)++;

        // The same query after one rigid motion of both shapes.
        CSphere sm = s;
        sm.center = geom::withW(Point(s.center, motion), 0.0f);
        CCapsule km = k;
        km.center = geom::withW(Point(k.center, motion), 0.0f);
        km.axis = Dir(k.axis, motion);
        EXPECT_EQ(OverlapSphereMesh(sm, moved), anyS);
        Vector4 a0, b0, n0, a1, b1, n1;
        const bool p0 = PenetrationCapsuleMesh(a0, b0, k, tree, &n0);
        ASSERT_EQ(PenetrationCapsuleMesh(a1, b1, km, moved, &n1), p0);
        if (p0) {
            EXPECT_TRUE(Near3(a1, Point(a0, motion), 1e-3f));
            EXPECT_TRUE(Near3(b1, Point(b0, motion), 1e-3f));
            EXPECT_TRUE(Near3(n1, Dir(n0, motion), 1e-3f));
        }
        const bool c0 = ClosestPointsSphereMesh(a0, b0, s, tree);
        ASSERT_EQ(ClosestPointsSphereMesh(a1, b1, sm, moved), c0);
        if (c0) EXPECT_TRUE(Near3(b1, Point(b0, motion), 1e-3f));
        S_CONTACT x0{}, x1{};
        const std::uint64_t n = ContactsSphereMesh(x0, s, tree);
        ASSERT_EQ(ContactsSphereMesh(x1, sm, moved), n);
        if (n) EXPECT_TRUE(Near3(x1.pointA, Point(x0.pointA, motion), 1e-3f));
    }
    EXPECT_GT(overlapping, 20);
    EXPECT_GT(apart, 20);
}

TEST_F(MeshQueriesTest, EveryShapeKindAnswersAgainstTheMesh) {
    const CBvhMesh mesh = Ground(true, Placement(0.2f, 0, 1, 0));
    // Each shape sunk a little below y = 1, and the same lifted by 2.
    const COBB box = UprightBox(P(0.1f, 1.3f, 0.2f), P(0.4f, 0.4f, 0.4f));
    const CCylinder cyl{P(0.1f, 1.4f, 0.2f), P(0, 1, 0), 0.5f, 0.4f};
    const CCapsule cap = Capsule(P(0.1f, 1.8f, 0.2f), P(0, 1, 0), 0.5f, 0.4f);
    CTriangle tri{};
    tri.Set(P(0, 0.9f, 0), P(1, 1.2f, 0), P(0, 1.2f, 1), P(0, 0, 0));
    tri.CalcPlane();
    const CAABB aabb{P(0.5f, 1.2f, 0.5f), P(-0.5f, 0.9f, -0.5f)};
    const CSegment seg{P(0.1f, 0.8f, 0.1f), P(0.1f, 1.5f, 0.3f)};
    auto lift = [](auto s) {
        s.center.y += 2.0f;
        return s;
    };
    Vector4 a, b, n;
    S_CONTACT c{};
    EXPECT_TRUE(OverlapBoxMesh(box, mesh));
    EXPECT_TRUE(PenetrationBoxMesh(a, b, box, mesh, &n));
    EXPECT_EQ(ContactsBoxMesh(c, box, mesh), 1u);
    EXPECT_FALSE(OverlapBoxMesh(lift(box), mesh));
    EXPECT_TRUE(ClosestPointsBoxMesh(a, b, lift(box), mesh));
    EXPECT_NEAR(a.y - b.y, 1.9f, 1e-3f);

    EXPECT_TRUE(OverlapCylinderMesh(cyl, mesh));
    // Several triangles with tilted witness pairs fold into one push that
    // points broadly down into the ground.
    EXPECT_TRUE(PenetrationCylinderMesh(a, b, cyl, mesh, &n));
    EXPECT_LT(n.y, -0.9f);
    EXPECT_EQ(ContactsCylinderMesh(c, cyl, mesh), 1u);
    EXPECT_TRUE(ClosestPointsCylinderMesh(a, b, lift(cyl), mesh));
    EXPECT_NEAR(a.y - b.y, 1.9f, 1e-3f);

    EXPECT_TRUE(OverlapCapsuleMesh(cap, mesh));
    EXPECT_TRUE(PenetrationCapsuleMesh(a, b, cap, mesh, &n));
    EXPECT_LT(n.y, -0.9f);
    EXPECT_EQ(ContactsCapsuleMesh(c, cap, mesh), 1u);
    EXPECT_TRUE(ClosestPointsCapsuleMesh(a, b, lift(cap), mesh));
    EXPECT_NEAR(a.y - b.y, 1.9f, 1e-3f);

    EXPECT_TRUE(OverlapTriangleMesh(tri, mesh));
    EXPECT_TRUE(PenetrationTriangleMesh(a, b, tri, mesh, &n));
    EXPECT_EQ(ContactsTriangleMesh(c, tri, mesh), 1u);
    CTriangle high = tri;
    high.Translate(P(0, 2, 0));
    EXPECT_TRUE(ClosestPointsTriangleMesh(a, b, high, mesh));
    EXPECT_NEAR(a.y - b.y, 1.9f, 1e-3f);
    EXPECT_TRUE(OverlapMeshTriangle(mesh, tri));
    Vector4 a2, b2, n2;
    EXPECT_TRUE(PenetrationMeshTriangle(b2, a2, mesh, tri, &n2));

    EXPECT_TRUE(OverlapAABBMesh(aabb, mesh));
    EXPECT_TRUE(PenetrationAABBMesh(a, b, aabb, mesh, &n));
    EXPECT_NEAR(n.y, -1.0f, 1e-3f);
    CAABB highBox = aabb;
    highBox.max.y += 2;
    highBox.min.y += 2;
    EXPECT_TRUE(ClosestPointsAABBMesh(a, b, highBox, mesh));
    EXPECT_NEAR(a.y - b.y, 1.9f, 1e-3f);

    EXPECT_TRUE(OverlapSegmentMesh(seg, mesh));
    EXPECT_TRUE(PenetrationSegmentMesh(a, b, seg, mesh, &n));
    CSegment highSeg = seg;
    highSeg.p0.y += 2;
    highSeg.p1.y += 2;
    EXPECT_TRUE(ClosestPointsSegmentMesh(a, b, highSeg, mesh));
    EXPECT_NEAR(a.y - b.y, 1.8f, 1e-3f);
}

TEST_F(MeshQueriesTest, MeshTriangleFeatureIds) {
    S_MESH_FEATURE_CONTACT r{};
    r.corners[0] = P(0, 0, 0);
    r.corners[1] = P(2, 0, 0);
    r.corners[2] = P(0, 0, 2);
    r.plane = P(0, -1, 0, 0);  // (c1 - c0) x (c2 - c0) points down
    r.vertices[0] = 10;
    r.vertices[1] = 20;
    r.vertices[2] = 30;
    r.triangle = 77;
    struct Case {
        Vector4 p;
        std::uint32_t type, i0, i1;
    };
    const Case cases[] = {
        {P(2, 0, 0), kFeatureVertex, 20, 30},   // corner 1: its number, then the next corner's
        {P(0, 0, 1), kFeatureEdge, 10, 30},     // middle of edge 2-0, smaller number first
        {P(1, 0, 1), kFeatureEdge, 20, 30},     // on edge 1-2
        {P(0, 0, 3), kFeatureEdge, 10, 30},     // on the line of edge 2-0 beyond the triangle
        {P(0.5f, 0, 0.5f), kFeatureFace, 0, 0}, // inside
        {P(0.5f, 0.01f, 0.5f), kFeatureNone, 0, 0},
    };
    for (const Case& c : cases) {
        std::uint64_t id = ~0ull;
        GetMeshTriangleFeatureId(id, r, c.p);
        EXPECT_EQ(feature::Type(id), c.type) << c.p.x << " " << c.p.z;
        if (c.type == kFeatureVertex || c.type == kFeatureEdge) {
            EXPECT_EQ(feature::Index0(id), c.i0);
            EXPECT_EQ(feature::Index1(id), c.i1);
        } else {
            EXPECT_EQ(feature::FaceNumber(id), 77u);
        }
        if (c.type == kFeatureVertex) EXPECT_EQ(id >> 37, 0u);
    }
}

TEST_F(MeshQueriesTest, ChildVisitsSortStably) {
    S_BVH_CHILD_VISIT v[4] = {{2.0f, nullptr, P(1, 0, 0), {}},
                              {1.0f, nullptr, P(2, 0, 0), {}},
                              {2.0f, nullptr, P(3, 0, 0), {}},
                              {1.0f, nullptr, P(4, 0, 0), {}}};
    SortChildVisits(v, 4);
    const float order[4] = {2, 4, 1, 3};
    for (int i = 0; i < 4; ++i) EXPECT_EQ(v[i].pointOnShape.x, order[i]);
}

TEST_F(MeshQueriesTest, CapsuleContactPlanes) {
    const CBvhMesh mesh = Ground(true, Placement(0.5f, 0, 2, 0));
    Vector4 planes[16];
    // Lying along x across many triangles, sunk 0.1.
    const CCapsule lying = Capsule(Point(P(0, 0.3f, 0.3f), mesh.matrix), Dir(P(1, 0, 0), mesh.matrix), 2.0f, 0.4f);
    const std::uint64_t n = mesh.GetCapsuleContactPlanes(planes, lying);
    ASSERT_GT(n, 0u);
    EXPECT_LE(n, 15u);
    // Triangles under the middle of the capsule push straight up by the
    // full depth; those it only grazes at their edges push at a slant.
    const Vector4 up = Dir(P(0, 1, 0), mesh.matrix);
    bool straight = false;
    for (std::uint64_t i = 0; i < n; ++i) {
        EXPECT_GT(geom::dot3(planes[i], up), 0.8f);
        EXPECT_NEAR(geom::len3(planes[i]), 1.0f, 1e-4f);
        EXPECT_LT(planes[i].w, 0.0f);
        EXPECT_GE(planes[i].w, -0.1f - 1e-4f);
        straight = straight || (Near3(planes[i], up, 1e-3f) && std::fabs(planes[i].w + 0.1f) < 1e-3f);
    }
    EXPECT_TRUE(straight);
    const CCapsule above = Capsule(P(0, 4, 0), P(1, 0, 0), 2.0f, 0.4f);
    EXPECT_EQ(mesh.GetCapsuleContactPlanes(planes, above), 0u);
}

TEST_F(MeshQueriesTest, CapsuleSweeps) {
    const Matrix4 m = Placement(0.3f, 1, 1, 1);
    const CBvhMesh mesh = Ground(true, m);
    const Vector4 up = Dir(P(0, 1, 0), m);
    float t;
    Vector4 n;
    // Resting on the ground and moving down: hit at once.
    const CCapsule resting = Capsule(Point(P(0.2f, 0.9f, 0.2f), m), up, 0.5f, 0.4f);
    ASSERT_TRUE(mesh.SweepCapsule(t, n, resting, geom::mul(up, -1.0f)));
    EXPECT_EQ(t, 0.0f);
    EXPECT_TRUE(Near3(n, up, 1e-3f));
    // Moving up away from it: no hit.
    EXPECT_FALSE(mesh.SweepCapsule(t, n, resting, up));
    EXPECT_EQ(t, 1.0f);
    // 1 above the ground, moving down by 2: touches half way.
    const CCapsule high = Capsule(Point(P(0.2f, 1.9f, 0.2f), m), up, 0.5f, 0.4f);
    ASSERT_TRUE(mesh.SweepCapsule(t, n, high, geom::mul(up, -2.0f)));
    EXPECT_NEAR(t, 0.5f, 1e-3f);
    EXPECT_TRUE(Near3(n, up, 1e-3f));
    // Moving down by 0.5 only: the motion ends before the ground.
    EXPECT_FALSE(mesh.SweepCapsule(t, n, high, geom::mul(up, -0.5f)));
    EXPECT_EQ(t, 1.0f);
    // Parallel to the ground: never closes in.
    EXPECT_FALSE(mesh.SweepCapsule(t, n, high, Dir(P(2, 0, 0), m)));
    EXPECT_EQ(t, 1.0f);
    // Zero motion.
    EXPECT_FALSE(mesh.SweepCapsule(t, n, high, P(0, 0, 0)));
    EXPECT_EQ(t, 1.0f);
}

TEST_F(MeshQueriesTest, RayCastsReportTheNearestHitAndHonourCulling) {
    // Two floors in two leaves: y = 0 (first leaf) and y = 1 (second).
    MeshBuilder b;
    b.Ground(2, 1.0f, -1, -1, 0.0f);
    b.Ground(2, 1.0f, -1, -1, 1.0f);
    const Matrix4 m = Placement(0.9f, 5, 0, 0);
    const CBvhMesh mesh = owner.Make(b.Bytes(2, 8), m);
    const Vector4 up = Dir(P(0, 1, 0), m);
    Vector4 p, n;
    for (float dir : {-1.0f, 1.0f}) {
        // From above going down the upper floor is nearer; from below the lower.
        const float y0 = dir < 0 ? 3.0f : -2.0f;
        const CRay ray{Point(P(0.3f, y0, 0.2f), m), geom::mul(up, dir)};
        ASSERT_TRUE(mesh.RayCast(p, n, ray, nullptr));
        EXPECT_TRUE(Near3(p, Point(P(0.3f, dir < 0 ? 1.0f : 0.0f, 0.2f), m), 1e-4f));
        EXPECT_EQ(p.w, 1.0f);
        EXPECT_TRUE(Near3(n, up, 1e-4f));
        EXPECT_TRUE(mesh.RayTest(ray, nullptr));
        // Culling on: the floors face up, so a ray going up passes them.
        const S_RAY_OPTIONS cull{1, 0.0f};
        EXPECT_EQ(mesh.RayCast(p, n, ray, &cull), dir < 0);
        EXPECT_EQ(mesh.RayTest(ray, &cull), dir < 0);
    }
    const CRay miss{Point(P(3, 3, 3), m), geom::mul(up, -1.0f)};
    EXPECT_FALSE(mesh.RayCast(p, n, miss, nullptr));
    EXPECT_FALSE(mesh.RayTest(miss, nullptr));
}

// A unit hull box (half size 0.5) moved to `at`, turned about y.
CConvexHull PlaceHull(CConvexHullResource* data, const Vector4& at, float angle) {
    CConvexHull h{Placement(angle, at.x, at.y, at.z), {}, 1.0f, data};
    data->GetVertexBounds(h.localBounds);
    return h;
}

TEST_F(MeshQueriesTest, HullsAgainstTheMeshRaysAndTheFrustum) {
    const auto bytes = testsupport::writeConvexHull(testsupport::hullBoxPoints(0.5f, 0.5f, 0.5f), false);
    CConvexHullResource* data = CConvexHullResource::Create(bytes.data(), bytes.size(), &heap);
    const auto smallBytes = testsupport::writeConvexHull(testsupport::hullBoxPoints(0.1f, 0.1f, 0.1f), true);
    CConvexHullResource* small = CConvexHullResource::Create(smallBytes.data(), smallBytes.size(), &heap);
    ASSERT_NE(data, nullptr);
    ASSERT_NE(small, nullptr);
    {
        // A small hull box sunk 0.05 into one ground triangle.
        const CBvhMesh mesh = Ground(true, Placement(0.4f, 0, 1, 0));
        const CConvexHull sunk = PlaceHull(small, Point(P(0.3f, 0.05f, 0.6f), mesh.matrix), 0.4f);
        const CConvexHull high = PlaceHull(data, P(0.3f, 2.5f, 0.2f), 0.4f);
        Vector4 a, b, n;
        EXPECT_TRUE(OverlapHullMesh(sunk, mesh));
        ASSERT_TRUE(PenetrationHullMesh(a, b, sunk, mesh, &n));
        EXPECT_NEAR(n.y, -1.0f, 1e-3f);
        EXPECT_NEAR(geom::dot3(geom::sub(a, b), n), 0.05f, 2e-3f);
        S_CONTACT c{};
        ASSERT_EQ(ContactsHullMesh(c, sunk, mesh), 1u);
        EXPECT_NEAR(c.normal.y, -1.0f, 1e-2f);
        EXPECT_FALSE(OverlapHullMesh(high, mesh));
        ASSERT_TRUE(ClosestPointsHullMesh(a, b, high, mesh));
        EXPECT_NEAR(a.y - b.y, 1.0f, 1e-3f);

        // Rays: from outside the entry face, from inside the exit face.
        const CRay in{P(-3, 2.5f, 0.2f), P(1, 0, 0)};
        Vector4 p;
        ASSERT_TRUE(high.RayCast(p, n, in));
        EXPECT_LT(p.x, 0.3f);
        EXPECT_LT(n.x, -0.5f);
        EXPECT_EQ(p.w, 1.0f);
        const CRay out{P(0.3f, 2.5f, 0.2f), P(1, 0, 0)};
        ASSERT_TRUE(high.RayCast(p, n, out));
        EXPECT_GT(p.x, 0.3f);
        EXPECT_GT(n.x, 0.5f);
        EXPECT_TRUE(high.RayTest(out));
        EXPECT_TRUE(high.RayTest(in));
        EXPECT_FALSE(high.RayTest(CRay{P(-3, 5, 0.2f), P(1, 0, 0)}));
        EXPECT_FALSE(high.RayCast(p, n, CRay{P(-3, 2.5f, 0.2f), P(-1, 0, 0)}));

        // The frustum of a camera looking down -z from the origin.
        const Matrix4 proj{{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 10.0f / -9.0f, -1}, {0, 0, 10.0f / -9.0f, 0}}};
        CFrustum f;
        f.SetFromMatrix(proj, false, CFrustum::kDepthZeroToOne);
        const CConvexHull seen = PlaceHull(data, P(0, 0, -5), 0.3f);
        const CConvexHull behind = PlaceHull(data, P(0, 0, 5), 0.3f);
        EXPECT_TRUE(f.TestHull(seen, true));
        EXPECT_TRUE(f.TestHull(seen, false));
        EXPECT_TRUE(f.IntersectsHull(seen));
        EXPECT_FALSE(f.TestHull(behind, true));
        EXPECT_FALSE(f.IntersectsHull(behind));
        CBvhMesh inView = Ground(true, Placement(0.2f, 0, -1, -5));
        inView.bounds = {P(3, 0, 3), P(-3, 0, -3)};
        CBvhMesh outOfView = inView;
        outOfView.matrix = Placement(0.2f, 0, -1, 8);
        EXPECT_TRUE(f.TestMesh(inView, true));
        EXPECT_TRUE(f.IntersectsMesh(inView));
        EXPECT_FALSE(f.TestMesh(outOfView, true));
        EXPECT_FALSE(f.IntersectsMesh(outOfView));
    }
    data->Release();
    small->Release();
}

TEST_F(MeshQueriesTest, HullPortalFeatureRebuild) {
    const std::uint64_t base = 0xABC0000000000000ull | feature::Make(kFeatureVertex, 3);
    struct Case {
        std::int32_t a, b, c;
        std::uint64_t expected;
    };
    auto face = [&](std::uint64_t x, std::uint64_t y, std::uint64_t z) {
        return (base & ~0x00FFFFFFFFFFFFFFull) | kFeatureHullFace | (x << 8) | (y << 24) | (z << 40);
    };
    auto edge = [&](std::uint32_t x, std::uint32_t y) {
        std::uint64_t id = base;
        feature::SetType(id, kFeatureEdge);
        feature::SetIndex0(id, x);
        feature::SetIndex1(id, y);
        return id;
    };
    const Case cases[] = {
        {9, 4, 7, face(4, 7, 9)}, {2, 5, 8, face(2, 5, 8)}, {6, 8, 1, face(1, 6, 8)},
        {5, 5, 2, base},          {5, -1, 2, base},         {5, 6, 5, edge(5, 6)},
        {5, 6, -1, edge(5, 6)},
    };
    for (const Case& c : cases) {
        std::uint64_t id = base;
        SetHullPortalFeatureId(id, c.a, c.b, c.c);
        EXPECT_EQ(id, c.expected) << c.a << " " << c.b << " " << c.c;
    }
}

TEST_F(MeshQueriesTest, ThickTrianglePenetration) {
    S_THICK_TRIANGLE prism{};
    prism.triangle.Set(P(-2, 0, -2), P(0, 0, 2), P(2, 0, -2), P(0, 1, 0));
    prism.triangle.CalcPlane();
    ASSERT_GT(prism.triangle.plane.y, 0.0f);
    prism.thickness = 1.0f;
    Vector4 a, b, n;
    // Sunk 0.1 from the front: pushed back out along the face.
    const CSphere sunk{P(0, 0.4f, 0), 0.5f};
    ASSERT_EQ(PenetrationSphereThickTriangle(a, b, sunk, prism, &n), 1u);
    EXPECT_TRUE(Near3(n, P(0, -1, 0), 1e-3f));
    EXPECT_NEAR(a.y - b.y, -0.1f, 1e-3f);
    EXPECT_EQ(a.w, 1.0f);
    // Below the prism's back: apart, outputs untouched.
    a = P(7, 7, 7);
    EXPECT_EQ(PenetrationSphereThickTriangle(a, b, CSphere{P(0, -3, 0), 0.5f}, prism, &n), 0u);
    EXPECT_TRUE(Near3(a, P(7, 7, 7), 0.0f));
    COBB box{};
    box.center = P(0, 0.3f, 0);
    box.axis[0] = P(1, 0, 0);
    box.axis[1] = P(0, 1, 0);
    box.axis[2] = P(0, 0, 1);
    box.extents = P(0.2f, 0.4f, 0.2f);
    ASSERT_EQ(PenetrationBoxThickTriangle(a, b, box, prism, &n), 1u);
    EXPECT_NEAR(geom::dot3(geom::sub(a, b), n), 0.1f, 1e-3f);
    EXPECT_EQ(PenetrationCapsuleThickTriangle(a, b, Capsule(P(0, 0.8f, 0), P(0, 1, 0), 0.5f, 0.4f), prism, &n), 1u);
    EXPECT_EQ(PenetrationCylinderThickTriangle(a, b, CCylinder{P(0, 0.8f, 0), P(0, 1, 0), 0.5f, 0.4f}, prism, &n),
              0u);
}

TEST_F(MeshQueriesTest, ContactSetKeepsTheLaterOfEqualDepthsAndCutsVertexIds) {
    // The same ground triangle twice (its own vertices each time): a sphere
    // sunk into it gives two records of equal depth; the later is output.
    MeshBuilder b;
    for (int i = 0; i < 2; ++i) b.Triangle(P(-2, 0, -2), P(0, 0, 2), P(2, 0, -2));
    const CBvhMesh mesh = owner.Make(b.Bytes(1, 100));
    S_CONTACT c{};
    ASSERT_EQ(ContactsSphereMesh(c, CSphere{P(0.1f, 0.4f, 0), 0.5f}, mesh), 1u);
    EXPECT_EQ(feature::Type(c.featureB), kFeatureFace);
    EXPECT_EQ(feature::FaceNumber(c.featureB), 1u);
    EXPECT_NEAR(c.normal.y, -1.0f, 1e-4f);
    // A capsule standing on its end: a vertex id cut to 22 bits.
    ASSERT_EQ(ContactsCapsuleMesh(c, Capsule(P(0.1f, 0.9f, 0), P(0, 1, 0), 0.5f, 0.5f), mesh), 1u);
    if (feature::Type(c.featureA) == kFeatureVertex) EXPECT_EQ(c.featureA >> 22, 0u);
    EXPECT_EQ(c.featureB >> 37, 0u);
}

TEST_F(MeshQueriesTest, CapsuleSweepReportsTheTimeReachedAfterFiveSteps) {
    // A wall whose edge stands along y at x = 5, z = 0; a capsule passing it
    // 0.0001 inside its radius closes in ever more slowly: after five steps
    // it reports t = 0.49757 although it first touches at 0.4990.
    MeshBuilder b;
    b.Triangle(P(5, -5, 0), P(5, 5, 0), P(5, 0, -10));
    const CBvhMesh mesh = owner.Make(b.Bytes(1, 10));
    const CCapsule c = Capsule(P(0, 0, 0.4999f), P(0, 1, 0), 1.0f, 0.5f);
    float t = 0.0f;
    Vector4 n;
    ASSERT_TRUE(mesh.SweepCapsule(t, n, c, P(10, 0, 0)));
    EXPECT_NEAR(t, 0.49757f, 2e-4f);
    EXPECT_LT(n.x, 0.0f);
    EXPECT_GT(n.z, 0.9f);
}

}  // namespace
