#include <gtest/gtest.h>

#include <cmath>

#include "GeometryTestUtil.h"
#include "engine/geometry/BoxPairs.h"
#include "engine/geometry/Contact.h"
#include "engine/geometry/Shapes.h"
#include "engine/geometry/VectorOps.h"

namespace {

using namespace vexa;
using geomtest::Near3;
using geomtest::P;

COBB Box(const Vector4& c, const Vector4& a0, const Vector4& a1, const Vector4& a2, float e = 1.0f) {
    COBB b{};
    b.center = c;
    b.axis[0] = a0;
    b.axis[1] = a1;
    b.axis[2] = a2;
    b.extents = P(e, e, e);
    return b;
}
COBB Aligned(const Vector4& c) { return Box(c, P(1, 0, 0), P(0, 1, 0), P(0, 0, 1)); }

TEST(BoxPairsTest, FacesTouchingApartAndOverlapping) {
    const COBB a = Aligned(P(0, 0, 0, 1));
    struct Case {
        const char* name;
        Vector4 at;
        bool overlap;
    };
    const Case cases[] = {
        {"faces touching", P(2, 0, 0, 1), true},
        {"overlapping", P(1.5f, 0.5f, 0, 1), true},
        {"apart along x", P(2.5f, 0, 0, 1), false},
        {"apart along a diagonal", P(2.1f, 2.1f, 2.1f, 1), false},
    };
    for (const Case& c : cases) {
        const COBB b = Aligned(c.at);
        EXPECT_EQ(OverlapBoxBox(a, b), c.overlap) << c.name;
        Vector4 pa = P(9, 9, 9, 9), pb = pa;
        EXPECT_EQ(ClosestPointsBoxBox(pa, pb, a, b), !c.overlap) << c.name;
        if (c.overlap) {
            EXPECT_EQ(pa.w, 9.0f) << c.name;
            continue;
        }
        // Both on their boxes' surfaces, w 1, and as far apart as the gap.
        EXPECT_EQ(pa.w, 1.0f);
        EXPECT_EQ(pb.w, 1.0f);
        EXPECT_NEAR(std::fmax(std::fabs(pa.x), std::fmax(std::fabs(pa.y), std::fabs(pa.z))), 1.0f, 1e-5f);
        const Vector4 rel = P(pb.x - c.at.x, pb.y - c.at.y, pb.z - c.at.z);
        EXPECT_NEAR(std::fmax(std::fabs(rel.x), std::fmax(std::fabs(rel.y), std::fabs(rel.z))), 1.0f, 1e-5f);
    }
    Vector4 pa, pb;
    ASSERT_TRUE(ClosestPointsBoxBox(pa, pb, a, Aligned(P(2.5f, 0, 0, 1))));
    EXPECT_FLOAT_EQ(pa.x, 1.0f);
    EXPECT_FLOAT_EQ(pb.x, 1.5f);
    EXPECT_FLOAT_EQ(pa.y, pb.y);
}

TEST(BoxPairsTest, SeparatedOnlyAlongCrossedEdges) {
    const float c = 0.70710678f;
    // A turned 45 degrees about z shows an edge along z toward +x; B turned
    // about y shows an edge along y toward -x. The gap between them is 0.1.
    const COBB a = Box(P(0, 0, 0, 1), P(c, c, 0), P(-c, c, 0), P(0, 0, 1));
    const float x = 2.0f * std::sqrt(2.0f) + 0.1f;
    const COBB b = Box(P(x, 0, 0, 1), P(c, 0, -c), P(0, 1, 0), P(c, 0, c));
    S_BOX_BOX_SAT w{};
    w.boxA = &a;
    w.boxB = &b;
    EXPECT_FALSE(SatBoxBox(w, P(x, 0, 0)));
    for (int i = 0; i < 6; ++i) EXPECT_GE(w.separation[i], 0.0f) << i;
    EXPECT_LT(w.separation[6 + 3 * 2 + 1], 0.0f);  // a2 x b1
    EXPECT_TRUE(OverlapBoxBox(a, Box(P(x - 0.2f, 0, 0, 1), b.axis[0], b.axis[1], b.axis[2])));
}

TEST(BoxPairsTest, ParallelEdgeAxesAreSkipped) {
    const COBB a = Aligned(P(0, 0, 0, 1));
    S_BOX_BOX_SAT w{};
    const COBB b = Aligned(P(1, 1, 1, 1));
    w.boxA = &a;
    w.boxB = &b;
    ASSERT_TRUE(SatBoxBox(w, P(1, 1, 1)));
    for (int k = 6; k < 15; ++k) EXPECT_EQ(w.separation[k], 3.4028235e38f) << k;
    EXPECT_FLOAT_EQ(w.separation[0], 1.0f);
}

TEST(BoxPairsTest, AxisAlignedBoxes) {
    const CAABB a{P(1, 1, 1), P(-1, -1, -1)};
    EXPECT_TRUE(OverlapAABBAABB(a, CAABB{P(3, 1, 1), P(1, -1, -1)}));  // min.x == max.x
    EXPECT_FALSE(OverlapAABBAABB(a, CAABB{P(1, 3, 1), P(-1, 1.01f, -1)}));
    Vector4 pa, pb;
    EXPECT_FALSE(ClosestPointsAABBAABB(pa, pb, a, CAABB{P(3, 1, 1), P(1, -1, -1)}));
    ASSERT_TRUE(ClosestPointsAABBAABB(pa, pb, a, CAABB{P(4, 4, 1), P(2, 2, -1)}));
    // A zero direction component picks the minimum corner's coordinate.
    EXPECT_TRUE(Near3(pa, P(1, 1, -1)));
    EXPECT_TRUE(Near3(pb, P(2, 2, -1)));
    EXPECT_EQ(pb.w, 1.0f);
    const COBB turned = Box(P(0, 0, 0, 1), P(0.70710678f, 0.70710678f, 0), P(-0.70710678f, 0.70710678f, 0), P(0, 0, 1));
    EXPECT_TRUE(OverlapBoxAABB(turned, CAABB{P(3, 1, 1), P(1.3f, -1, -1)}));
    EXPECT_FALSE(OverlapBoxAABB(turned, CAABB{P(3, 1, 1), P(1.5f, -1, -1)}));
    ASSERT_TRUE(ClosestPointsBoxAABB(pa, pb, turned, CAABB{P(3, 1, 1), P(1.5f, -1, -1)}));
    EXPECT_NEAR(pa.x, 1.41421356f, 1e-4f);
    EXPECT_NEAR(pb.x, 1.5f, 1e-5f);
}

TEST(BoxPairsTest, PenetrationFaceAndEdgeCases) {
    const COBB a = Aligned(P(0, 0, 0, 1));
    struct Case {
        const char* name;
        float bx;
        float outAx, outBx;
        Vector4 normal;
    };
    const Case cases[] = {
        // Tie between A's and B's face axis: A's face is the reference.
        {"overlap along +x", 1.5f, 1.0f, 0.5f, P(1, 0, 0)},
        {"overlap along -x", -1.5f, -1.0f, -0.5f, P(-1, 0, 0)},
        {"faces touching", 2.0f, 1.0f, 1.0f, P(1, 0, 0)},
    };
    for (const Case& c : cases) {
        Vector4 pa, pb, n;
        ASSERT_TRUE(PenetrationBoxBox(pa, pb, a, Aligned(P(c.bx, 0, 0, 1)), &n)) << c.name;
        EXPECT_FLOAT_EQ(pa.x, c.outAx) << c.name;
        EXPECT_FLOAT_EQ(pb.x, c.outBx) << c.name;
        EXPECT_FLOAT_EQ(pa.y, pb.y) << c.name;
        EXPECT_TRUE(Near3(n, c.normal)) << c.name;
        EXPECT_EQ(pa.w, 1.0f);
        EXPECT_EQ(n.w, 0.0f);
    }
    Vector4 pa = P(9, 9, 9, 9), pb, n;
    EXPECT_FALSE(PenetrationBoxBox(pa, pb, a, Aligned(P(2.5f, 0, 0, 1)), &n));
    EXPECT_EQ(pa.w, 9.0f);

    // Crossed edges 0.1 deep: the edge axis wins and the points are the
    // nearest points of the two edges.
    const float c = 0.70710678f;
    const COBB ta = Box(P(0, 0, 0, 1), P(c, c, 0), P(-c, c, 0), P(0, 0, 1));
    const float x = 2.0f * std::sqrt(2.0f) - 0.1f;
    const COBB tb = Box(P(x, 0, 0, 1), P(c, 0, -c), P(0, 1, 0), P(c, 0, c));
    ASSERT_TRUE(PenetrationBoxBox(pa, pb, ta, tb, &n));
    EXPECT_TRUE(Near3(n, P(1, 0, 0), 1e-5f));
    EXPECT_TRUE(Near3(pa, P(1.41421356f, 0, 0), 1e-4f));
    EXPECT_TRUE(Near3(pb, P(1.31421356f, 0, 0), 1e-4f));

    // The axis-aligned box first: exchanged points, normal turned round.
    Vector4 qa, qb, m;
    ASSERT_TRUE(PenetrationAABBBox(qa, qb, CAABB{P(2.5f, 1, 1), P(0.5f, -1, -1)}, a, &m));
    EXPECT_TRUE(Near3(m, P(-1, 0, 0)));
    EXPECT_FLOAT_EQ(qb.x, 1.0f);
    EXPECT_FLOAT_EQ(qa.x, 0.5f);
}

TEST(BoxPairsTest, ContactFeatureIds) {
    COBB big = Aligned(P(0, 0, 0, 1));
    big.extents = P(3, 1, 3);
    S_CONTACT c{};
    c.featureA = c.featureB = ~0ull;
    // Resting face down on the larger box: A's +y face (16), B's -y face (2).
    ASSERT_EQ(ContactsBoxBox(c, big, Aligned(P(0.5f, 1.9f, 0.2f, 1))), 1u);
    EXPECT_TRUE(Near3(c.normal, P(0, 1, 0)));
    EXPECT_EQ(c.normal.w, 0.0f);
    EXPECT_EQ(c.featureA, feature::MakeFace(16));
    EXPECT_EQ(c.featureB, feature::MakeFace(2));
    EXPECT_NEAR(c.pointA.y, 1.0f, 1e-5f);
    EXPECT_NEAR(c.pointB.y, 0.9f, 1e-5f);

    // Standing on one corner: all of B's axes lean 1/sqrt(3) up, so its
    // (-, -, -) corner (code 7) points down into A's top face.
    const float s = std::sqrt(2.0f / 3.0f), u = 1.0f / std::sqrt(3.0f);
    const COBB corner = Box(P(0.3f, 1.0f + std::sqrt(3.0f) - 0.05f, 0.2f, 1), P(s, u, 0),
                            P(-0.5f * s, u, 0.8660254f * s), P(-0.5f * s, u, -0.8660254f * s));
    ASSERT_EQ(ContactsBoxBox(c, big, corner), 1u);
    EXPECT_EQ(c.featureA, feature::MakeFace(16));
    EXPECT_EQ(c.featureB, feature::Make(kFeatureVertex, 7));
    EXPECT_TRUE(Near3(c.pointB, P(0.3f, 0.95f, 0.2f), 1e-4f));
    EXPECT_TRUE(Near3(c.pointA, P(0.3f, 1.0f, 0.2f), 1e-4f));
    EXPECT_TRUE(Near3(c.normal, P(0, 1, 0)));

    // Crossed edges: edge ids, smaller corner code first.
    const float h = 0.70710678f;
    const COBB ta = Box(P(0, 0, 0, 1), P(h, h, 0), P(-h, h, 0), P(0, 0, 1));
    const COBB tb = Box(P(2.0f * std::sqrt(2.0f) - 0.1f, 0, 0, 1), P(h, 0, -h), P(0, 1, 0), P(h, 0, h));
    ASSERT_EQ(ContactsBoxBox(c, ta, tb), 1u);
    EXPECT_EQ(c.featureA, feature::Make(kFeatureEdge, 14, 42));
    EXPECT_EQ(c.featureB, feature::Make(kFeatureEdge, 7, 21));
    EXPECT_TRUE(Near3(c.normal, P(1, 0, 0), 1e-5f));
    EXPECT_TRUE(Near3(c.pointA, P(1.41421356f, 0, 0), 1e-4f));

    // Apart: untouched.
    S_CONTACT before = c;
    EXPECT_EQ(ContactsBoxBox(c, big, Aligned(P(0, 5, 0, 1))), 0u);
    EXPECT_EQ(c.featureA, before.featureA);
}

TEST(BoxPairsTest, AxisAlignedPenetration) {
    const CAABB a{P(1, 1, 1), P(-1, -1, -1)};
    struct Case {
        const char* name;
        Vector4 offset;
        float faceX;
        Vector4 normal;
    };
    const Case cases[] = {
        {"overlap 0.5 along +x", P(1.5f, 0.2f, 0), 1.0f, P(1, 0, 0)},
        {"overlap 0.5 along -x", P(-1.5f, 0, 0.1f), -1.0f, P(-1, 0, 0)},
        {"touching on +x", P(2, 0.3f, 0), 1.0f, P(1, 0, 0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const CAABB b{geom::add(a.max, c.offset), geom::add(a.min, c.offset)};
        Vector4 pa, pb, n;
        ASSERT_TRUE(PenetrationAABBAABB(pa, pb, a, b, &n));
        EXPECT_TRUE(Near3(n, c.normal));
        EXPECT_EQ(n.w, 0.0f);
        EXPECT_NEAR(pa.x, c.faceX, 1e-5f);
        // B's point lies the overlap behind A's face, level with it.
        const float overlap = 2.0f - std::fabs(c.offset.x);
        EXPECT_NEAR(pb.x, c.faceX - c.normal.x * overlap, 1e-5f);
        EXPECT_NEAR(pa.y, pb.y, 1e-5f);
        EXPECT_NEAR(pa.z, pb.z, 1e-5f);
        EXPECT_EQ(pa.w, 1.0f);
        EXPECT_EQ(pb.w, 1.0f);
    }
    Vector4 pa = P(9, 9, 9), pb = pa;
    const CAABB apart{P(4, 1, 1), P(2.5f, -1, -1)};
    EXPECT_FALSE(PenetrationAABBAABB(pa, pb, a, apart, nullptr));
    EXPECT_TRUE(Near3(pa, P(9, 9, 9), 0.0f));
}

}  // namespace
