#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "GeometryTestUtil.h"
#include "engine/geometry/CConvexHull.h"
#include "engine/geometry/Contact.h"
#include "engine/geometry/ShapeQueryTables.h"
#include "engine/geometry/Shapes.h"
#include "engine/geometry/VectorOps.h"
#include "engine/math/Matrix4.h"
#include "support/ConvexHullWriter.h"
#include "support/TestAllocator.h"

namespace {

using namespace vexa;
using geomtest::Near3;
using geomtest::P;

TEST(ShapeQueryTablesTest, ThirtyFourKeysInOrder) {
    int i = 0;
    for (std::uint32_t lo = 0; lo < 8; ++lo)
        for (std::uint32_t hi = lo; hi < 8; ++hi) {
            if (lo == hi && lo >= 6) continue;
            ASSERT_LT(i, kPairCount);
            EXPECT_EQ(kPairTable[i].key, (hi << 16) | lo) << i;
            EXPECT_EQ(FindPair(PairKey(hi, lo)), i);
            ++i;
        }
    EXPECT_EQ(i, kPairCount);
    EXPECT_EQ(FindPair(PairKey(6, 6)), -1);
    EXPECT_EQ(FindPair(PairKey(7, 7)), -1);
}

// A table whose every entry counts its calls and records its arguments.
int gCalls = 0;
const void* gFirst = nullptr;
bool CountOverlap(const void* a, const void*) {
    ++gCalls;
    gFirst = a;
    return true;
}
bool CountPenetration(Vector4& pa, Vector4& pb, const void* a, const void*, Vector4* n) {
    ++gCalls;
    gFirst = a;
    pa = P(1, 0, 0, 1);
    pb = P(2, 0, 0, 1);
    if (n) *n = P(0, 1, 0);
    return true;
}
std::uint64_t CountContacts(S_CONTACT* c, const void* a, const void*) {
    ++gCalls;
    gFirst = a;
    c[0] = {P(1, 0, 0, 1), P(1, 3, 0, 1), P(0, -1, 0), feature::MakeFace(2), feature::Make(kFeatureVertex, 0)};
    return 1;
}

struct CountingTable {
    S_PAIR_ENTRY entries[kPairCount];
    CountingTable() {
        for (int i = 0; i < kPairCount; ++i)
            entries[i] = {kPairTable[i].key, CountOverlap, CountPenetration, nullptr, CountContacts};
    }
};

TEST(ShapeQueryTablesTest, DispatchOrdersByKind) {
    const CountingTable t;
    int low = 0, high = 0;
    gCalls = 0;
    // Higher kind first: the entry sees the lower kind's shape first, the
    // points come back exchanged and the normal negated.
    Vector4 pa, pb, n;
    ASSERT_TRUE(TestPenetration(pa, pb, 7, &high, 0, &low, &n, t.entries));
    EXPECT_EQ(gFirst, &low);
    EXPECT_TRUE(Near3(pa, P(2, 0, 0)));
    EXPECT_TRUE(Near3(pb, P(1, 0, 0)));
    EXPECT_TRUE(Near3(n, P(0, -1, 0)));
    // Equal kinds keep the caller's order.
    ASSERT_TRUE(TestPenetration(pa, pb, 3, &high, 3, &low, &n, t.entries));
    EXPECT_EQ(gFirst, &high);
    EXPECT_TRUE(Near3(n, P(0, 1, 0)));
    ASSERT_TRUE(TestOverlap(5, &high, 2, &low, t.entries));
    EXPECT_EQ(gFirst, &low);
    EXPECT_EQ(gCalls, 3);

    // Mesh against mesh and height map against height map call nothing.
    S_CONTACT_SET set{};
    EXPECT_FALSE(TestOverlap(6, &low, 6, &high, t.entries));
    EXPECT_FALSE(TestPenetration(pa, pb, 7, &low, 7, &high, &n, t.entries));
    EXPECT_EQ(TestContacts(set, 6, &low, 6, &high, t.entries), 0);
    EXPECT_EQ(gCalls, 3);
}

TEST(ShapeQueryTablesTest, ContactSetWrapperSwapsAndMarks) {
    const CountingTable t;
    int low = 0, high = 0;
    S_CONTACT_SET set{};
    ASSERT_EQ(TestContacts(set, 0, &low, 6, &high, t.entries), 1);
    EXPECT_EQ(set.againstMeshOrHeightMap, 1);
    EXPECT_EQ(set.hasContacts, 1);
    EXPECT_EQ(set.contacts[0].featureA, feature::MakeFace(2));
    EXPECT_FLOAT_EQ(set.contacts[0].normal.w, 3.0f);  // depth |pointA - pointB|

    S_CONTACT_SET swapped{};
    ASSERT_EQ(TestContacts(swapped, 6, &high, 0, &low, t.entries), 1);
    S_CONTACT back = swapped.contacts[0];
    SwapContact(back);
    EXPECT_EQ(std::memcmp(&back, &set.contacts[0], sizeof back), 0);

    ASSERT_EQ(TestContacts(set, 0, &low, 0, &high, t.entries), 1);
    EXPECT_EQ(set.againstMeshOrHeightMap, 0);
    // The mesh-height map pair has no contact entry: none, byte set.
    S_CONTACT_SET real{};
    real.hasContacts = 1;
    EXPECT_EQ(TestContacts(real, 7, &high, 6, &low), 0);
    EXPECT_EQ(real.againstMeshOrHeightMap, 1);
    EXPECT_EQ(real.hasContacts, 0);
}

TEST(ShapeQueryTablesTest, RealSphereEntriesInBothOrders) {
    COBB box{};
    box.center = P(0, 0, 0, 1);
    box.axis[0] = P(1, 0, 0);
    box.axis[1] = P(0, 1, 0);
    box.axis[2] = P(0, 0, 1);
    box.extents = P(1, 1, 1);
    const CSphere s{P(0, 1.5f, 0, 1), 1};
    const CCapsule cap{P(0, 3.2f, 0, 1), P(0, 1, 0), 1, 0.5f};

    Vector4 a1, b1, n1, a2, b2, n2;
    ASSERT_TRUE(TestPenetration(a1, b1, 0, &box, 1, &s, &n1));
    ASSERT_TRUE(TestPenetration(a2, b2, 1, &s, 0, &box, &n2));
    EXPECT_TRUE(Near3(a1, P(0, 1, 0)));
    EXPECT_TRUE(Near3(b1, P(0, 0.5f, 0)));
    EXPECT_TRUE(Near3(n1, P(0, 1, 0)));
    EXPECT_TRUE(Near3(a2, b1, 0.0f));
    EXPECT_TRUE(Near3(b2, a1, 0.0f));
    EXPECT_TRUE(Near3(n2, geom::neg3(n1), 0.0f));
    EXPECT_TRUE(TestOverlap(1, &s, 0, &box));
    EXPECT_FALSE(TestClosestPoints(a1, b1, 1, &s, 0, &box));

    // Sphere under a capsule's lower end, asked capsule first.
    S_CONTACT_SET set{};
    ASSERT_EQ(TestContacts(set, 3, &cap, 1, &s), 1);
    const S_CONTACT& c = set.contacts[0];
    EXPECT_EQ(c.featureA, feature::Make(kFeatureVertex, 0));  // the capsule's end 0
    EXPECT_EQ(c.featureB, feature::Make(kFeatureVertex, 0));
    EXPECT_TRUE(Near3(c.pointA, P(0, 1.7f, 0)));
    EXPECT_TRUE(Near3(c.pointB, P(0, 2.5f, 0)));
    EXPECT_TRUE(Near3(c.normal, P(0, -1, 0)));
    EXPECT_NEAR(c.normal.w, 0.8f, 1e-5f);
}

TEST(ShapeQueryTablesTest, PlaneSupportAndFeatureTables) {
    const CSphere s{P(0, 0.5f, 0, 1), 1};
    const Vector4 ground = P(0, 1, 0, 0);
    EXPECT_TRUE(TestPlaneOverlap(1, &s, ground));
    Vector4 a, b, n;
    ASSERT_TRUE(TestPlanePenetration(a, b, 1, &s, ground, &n));
    EXPECT_TRUE(Near3(a, P(0, -0.5f, 0)));
    EXPECT_FALSE(TestPlaneClosestPoints(a, b, 1, &s, ground));
    int mesh = 0;
    EXPECT_FALSE(TestPlaneOverlap(7, &mesh, ground));
    EXPECT_FALSE(TestPlanePenetration(a, b, 7, &mesh, ground, &n));

    ASSERT_TRUE(GetSupportPoint(a, 1, &s, P(1, 0, 0, 5)));
    EXPECT_TRUE(Near3(a, P(1, 0.5f, 0)));
    EXPECT_EQ(a.w, 1.0f);

    S_FEATURE_GEOMETRY g{};
    g.radius = 9.0f;
    EXPECT_EQ(GetFeatureGeometry(g, 8u, &mesh, 0), 0);  // no such kind
    EXPECT_EQ(g.radius, 0.0f);
    EXPECT_EQ(GetFeatureGeometry(g, 1u, &s, 0), 1);
    EXPECT_EQ(g.radius, 1.0f);
}

// Every registered entry asked in both orders: the same verdict, the points
// exchanged, the normal and the contacts turned round.
TEST(ShapeQueryTablesTest, EveryEntryAgreesInBothOrders) {
    testsupport::TestAllocator heap;
    const auto bytes = testsupport::writeConvexHull(testsupport::hullBoxPoints(0.5f, 0.5f, 0.5f), false);
    CConvexHullResource* data = CConvexHullResource::Create(bytes.data(), bytes.size(), &heap);
    ASSERT_NE(data, nullptr);
    Matrix4 m{};
    m.m[0][0] = m.m[1][1] = m.m[2][2] = m.m[3][3] = 1.0f;
    m.m[3][0] = 0.3f;
    m.m[3][1] = 0.6f;
    CConvexHull hull{m, {}, 1.0f, data};
    data->GetVertexBounds(hull.localBounds);
    COBB box{};
    box.center = P(0, 0, 0, 1);
    box.axis[0] = P(1, 0, 0);
    box.axis[1] = P(0, 1, 0);
    box.axis[2] = P(0, 0, 1);
    box.extents = P(1, 0.5f, 1);
    const CSphere sphere{P(0.2f, 0.9f, 0.1f, 1), 0.6f};
    const CCylinder cyl{P(-0.1f, 1.2f, 0, 1), P(0, 1, 0), 0.5f, 0.7f};
    const CCapsule cap{P(0.3f, 0.8f, -0.2f, 1), P(1, 0, 0), 0.6f, 0.4f};
    CTriangle tri{};
    tri.p[0] = P(-1, 0.3f, -1, 1);
    tri.p[1] = P(-1, 0.3f, 1, 1);
    tri.p[2] = P(1.5f, 0.3f, 0, 1);
    tri.CalcPlane();
    const void* shapes[6] = {&box, &sphere, &cyl, &cap, &tri, &hull};

    for (std::uint32_t ka = 0; ka < 6; ++ka)
        for (std::uint32_t kb = ka + 1; kb < 6; ++kb) {
            SCOPED_TRACE(testing::Message() << ka << "," << kb);
            const void* a = shapes[ka];
            const void* b = shapes[kb];
            EXPECT_EQ(TestOverlap(ka, a, kb, b), TestOverlap(kb, b, ka, a));
            Vector4 pa, pb, n, qa, qb, qn;
            const bool p1 = TestPenetration(pa, pb, ka, a, kb, b, &n);
            const bool p2 = TestPenetration(qa, qb, kb, b, ka, a, &qn);
            ASSERT_EQ(p1, p2);
            if (p1) {
                EXPECT_TRUE(Near3(pa, qb, 0.0f));
                EXPECT_TRUE(Near3(pb, qa, 0.0f));
                EXPECT_TRUE(Near3(n, geom::neg3(qn), 0.0f));
            }
            S_CONTACT_SET s1{}, s2{};
            ASSERT_EQ(TestContacts(s1, ka, a, kb, b), TestContacts(s2, kb, b, ka, a));
            for (int i = 0; i < s1.count; ++i) {
                S_CONTACT back = s2.contacts[i];
                SwapContact(back);
                EXPECT_EQ(std::memcmp(&back, &s1.contacts[i], sizeof back), 0);
                EXPECT_NEAR(s1.contacts[i].normal.w, geom::len3(geom::sub(s1.contacts[i].pointA, s1.contacts[i].pointB)),
                            1e-6f);
            }
        }
    data->Release();
}

// Every convex pair has all four entries, and they agree: deep overlaps
// overlap, penetrate, give no closest points and one contact; shapes far
// apart give the reverse.
TEST(ShapeQueryTablesTest, ConvexPairsAgreeAcrossTheFourTables) {
    for (std::uint32_t lo = 0; lo < 6; ++lo)
        for (std::uint32_t hi = lo; hi < 6; ++hi) {
            const S_PAIR_ENTRY& e = kPairTable[FindPair(PairKey(lo, hi))];
            EXPECT_TRUE(e.overlap && e.penetration && e.closest && e.contacts) << lo << "," << hi;
        }

    testsupport::TestAllocator heap;
    const auto bytes = testsupport::writeConvexHull(testsupport::hullBoxPoints(0.5f, 0.5f, 0.5f), false);
    CConvexHullResource* data = CConvexHullResource::Create(bytes.data(), bytes.size(), &heap);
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
    const auto make = [&](float dx) {
        Shapes s;
        s.box.center = P(dx, 0, 0, 1);
        s.box.axis[0] = P(1, 0, 0);
        s.box.axis[1] = P(0, 1, 0);
        s.box.axis[2] = P(0, 0, 1);
        s.box.extents = P(0.5f, 0.5f, 0.5f);
        s.sphere = {P(dx + 0.1f, 0.2f, 0, 1), 0.5f};
        s.cyl = {P(dx, 0.1f, 0.1f, 1), P(0, 1, 0), 0.5f, 0.4f};
        s.cap = {P(dx + 0.1f, 0, 0, 1), P(1, 0, 0), 0.5f, 0.3f};
        s.tri.p[0] = P(dx - 1, 0.05f, -1, 1);
        s.tri.p[1] = P(dx - 1, 0.05f, 1, 1);
        s.tri.p[2] = P(dx + 1, 0.05f, 0, 1);
        s.tri.CalcPlane();
        Matrix4 m{};
        m.m[0][0] = m.m[1][1] = m.m[2][2] = m.m[3][3] = 1.0f;
        m.m[3][0] = dx + 0.1f;
        m.m[3][1] = 0.1f;
        s.hull = {m, {}, 1.0f, data};
        data->GetVertexBounds(s.hull.localBounds);
        return s;
    };
    const Shapes near = make(0), far = make(10);
    for (std::uint32_t ka = 0; ka < 6; ++ka)
        for (std::uint32_t kb = 0; kb < 6; ++kb) {
            SCOPED_TRACE(testing::Message() << ka << "," << kb);
            Vector4 pa, pb, n;
            S_CONTACT_SET set{};
            EXPECT_TRUE(TestOverlap(ka, near.at(ka), kb, near.at(kb)));
            EXPECT_TRUE(TestPenetration(pa, pb, ka, near.at(ka), kb, near.at(kb), &n));
            EXPECT_NEAR(geom::len3(n), 1.0f, 1e-4f);
            EXPECT_FALSE(TestClosestPoints(pa, pb, ka, near.at(ka), kb, near.at(kb)));
            EXPECT_EQ(TestContacts(set, ka, near.at(ka), kb, near.at(kb)), 1);

            EXPECT_FALSE(TestOverlap(ka, near.at(ka), kb, far.at(kb)));
            EXPECT_FALSE(TestPenetration(pa, pb, ka, near.at(ka), kb, far.at(kb), &n));
            ASSERT_TRUE(TestClosestPoints(pa, pb, ka, near.at(ka), kb, far.at(kb)));
            EXPECT_LT(pa.x, pb.x);  // A's point faces B's
            EXPECT_EQ(pa.w, 1.0f);
            EXPECT_EQ(pb.w, 1.0f);
            EXPECT_EQ(TestContacts(set, ka, near.at(ka), kb, far.at(kb)), 0);
            EXPECT_EQ(set.hasContacts, 0);
        }
    data->Release();
}

}  // namespace
