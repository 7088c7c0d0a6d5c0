#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <memory>

#include "GeometryTestUtil.h"
#include "engine/geometry/CConvexHull.h"
#include "engine/geometry/Contact.h"
#include "engine/geometry/MprPairTests.h"
#include "engine/math/Matrix4.h"
#include "support/ConvexHullWriter.h"
#include "support/TestAllocator.h"

namespace {

using namespace vexa;
using geomtest::Near3;
using geomtest::P;

struct ReleaseHull {
    void operator()(CConvexHullResource* r) const { r->Release(); }
};
using ContactHullPtr = std::unique_ptr<CConvexHullResource, ReleaseHull>;

class HullContactsTest : public ::testing::Test {
protected:
    ContactHullPtr load(const std::vector<testsupport::HullPoint>& pts) {
        const auto bytes = testsupport::writeConvexHull(pts, false);
        return ContactHullPtr(CConvexHullResource::Create(bytes.data(), bytes.size(), &heap));
    }
    static CConvexHull place(CConvexHullResource* data, float x, float y, float z) {
        Matrix4 m{};
        m.m[0][0] = m.m[1][1] = m.m[2][2] = m.m[3][3] = 1.0f;
        m.m[3][0] = x;
        m.m[3][1] = y;
        m.m[3][2] = z;
        CConvexHull h{m, {}, 1.0f, data};
        data->GetVertexBounds(h.localBounds);
        return h;
    }
    void TearDown() override { EXPECT_EQ(heap.live, 0); }
    testsupport::TestAllocator heap;
};

TEST_F(HullContactsTest, PortalRule) {
    ContactHullPtr data = load(testsupport::hullBoxPoints(0.5f, 0.5f, 0.5f));
    ASSERT_TRUE(data);
    const CConvexHull h = place(data.get(), 0, 0, 0);
    EXPECT_EQ(GetHullPortalFeatureId(h, 3, 3, 3), feature::Make(kFeatureVertex, 3));
    EXPECT_EQ(GetHullPortalFeatureId(h, 4, -1, -1), feature::Make(kFeatureVertex, 4));
    EXPECT_EQ(GetHullPortalFeatureId(h, 3, 3, 5), feature::Make(kFeatureEdge, 3, 5));
    EXPECT_EQ(GetHullPortalFeatureId(h, 3, 5, 5), feature::Make(kFeatureEdge, 3, 5));
    EXPECT_EQ(GetHullPortalFeatureId(h, 3, 5, 3), feature::Make(kFeatureEdge, 3, 5));
    // Faces: the cyclic order kept, the smallest number first.
    const std::uint64_t face = kFeatureHullFace | (2ull << 8) | (7ull << 24) | (5ull << 40);
    EXPECT_EQ(GetHullPortalFeatureId(h, 5, 2, 7), face);
    EXPECT_EQ(GetHullPortalFeatureId(h, 7, 5, 2), face);
    EXPECT_EQ(GetHullPortalFeatureId(h, 2, 7, 5), face);
}

TEST_F(HullContactsTest, CollinearPortalGivesItsLongestEdge) {
    auto pts = testsupport::hullBoxPoints(0.5f, 0.5f, 0.5f);
    pts.push_back({0.5f, 0.5f, 0.1f});  // on the edge x = y = 0.5
    ContactHullPtr data = load(pts);
    ASSERT_TRUE(data);
    const CConvexHull h = place(data.get(), 0, 0, 0);
    int lo = -1, mid = -1, hi = -1;
    for (std::uint32_t i = 0; i < data->VertexCount(); ++i) {
        const Vector4 v = data->Vertex(i);
        if (v.x != 0.5f || v.y != 0.5f) continue;
        if (v.z == -0.5f) lo = static_cast<int>(i);
        if (v.z == 0.1f) mid = static_cast<int>(i);
        if (v.z == 0.5f) hi = static_cast<int>(i);
    }
    ASSERT_GE(lo, 0);
    ASSERT_GE(mid, 0);
    ASSERT_GE(hi, 0);
    for (const auto& order : {std::array<int, 3>{mid, lo, hi}, std::array<int, 3>{hi, mid, lo}}) {
        const std::uint64_t id = GetHullPortalFeatureId(h, order[0], order[1], order[2]);
        EXPECT_EQ(feature::Type(id), static_cast<std::uint32_t>(kFeatureEdge));
        const std::uint32_t a = feature::Index0(id), b = feature::Index1(id);
        EXPECT_TRUE((a == static_cast<std::uint32_t>(lo) && b == static_cast<std::uint32_t>(hi)) ||
                    (a == static_cast<std::uint32_t>(hi) && b == static_cast<std::uint32_t>(lo)));
        EXPECT_EQ(id >> 37, 0u);
    }
}

TEST_F(HullContactsTest, SpherePressedIntoAFace) {
    ContactHullPtr data = load(testsupport::hullBoxPoints(0.5f, 0.5f, 0.5f));
    ASSERT_TRUE(data);
    const CConvexHull h = place(data.get(), 1, 0, 0);
    const CSphere s{P(1.1f, 0.8f, 0.05f, 1), 0.4f};
    S_CONTACT c{};
    ASSERT_EQ(ContactsSphereHull(c, s, h), 1u);
    EXPECT_TRUE(Near3(c.normal, P(0, -1, 0), 1e-3f));
    EXPECT_NEAR(c.pointB.y, 0.5f, 1e-3f);
    EXPECT_NEAR(c.pointA.y, 0.4f, 1e-3f);
    EXPECT_EQ(c.featureA, feature::Make(kFeatureVertex, 0));
    // The hull side names vertices of the top face only.
    const std::uint32_t type = feature::Type(c.featureB);
    ASSERT_TRUE(type == kFeatureHullFace || type == kFeatureEdge || type == kFeatureVertex) << type;
    std::uint32_t numbers[3];
    int n = 0;
    if (type == kFeatureHullFace) {
        for (int i = 0; i < 3; ++i) numbers[n++] = static_cast<std::uint32_t>((c.featureB >> (8 + 16 * i)) & 0xFFFF);
        EXPECT_LT(numbers[0], numbers[1]);
        EXPECT_LT(numbers[0], numbers[2]);
    } else {
        numbers[n++] = feature::Index0(c.featureB);
        if (type == kFeatureEdge) numbers[n++] = feature::Index1(c.featureB);
    }
    for (int i = 0; i < n; ++i) EXPECT_EQ(data->Vertex(numbers[i]).y, 0.5f);

    // Hull first: the same contact swapped.
    S_CONTACT swapped{};
    ASSERT_EQ(ContactsHullSphere(swapped, h, s), 1u);
    SwapContact(swapped);
    EXPECT_EQ(std::memcmp(&swapped, &c, sizeof c), 0);

    // Apart: nothing written.
    S_CONTACT none{};
    none.featureB = 99;
    EXPECT_EQ(ContactsSphereHull(none, CSphere{P(1, 2, 0, 1), 0.4f}, h), 0u);
    EXPECT_EQ(none.featureB, 99u);
}

TEST_F(HullContactsTest, EveryKindMeetsAHull) {
    ContactHullPtr data = load(testsupport::hullBoxPoints(0.5f, 0.5f, 0.5f));
    ASSERT_TRUE(data);
    const CConvexHull h = place(data.get(), 0, 0, 0);
    COBB box{};
    box.center = P(0, 0.9f, 0, 1);
    box.axis[0] = P(1, 0, 0);
    box.axis[1] = P(0, 1, 0);
    box.axis[2] = P(0, 0, 1);
    box.extents = P(0.3f, 0.5f, 0.3f);
    S_CONTACT c{};
    ASSERT_EQ(ContactsBoxHull(c, box, h), 1u);
    // A feature of the box's bottom face (side bit 2): the face itself or,
    // where the solver's point sits on a corner, that corner.
    if (feature::Type(c.featureA) == kFeatureVertex)
        EXPECT_NE(feature::Index0(c.featureA) & 2u, 0u) << c.featureA;
    else
        EXPECT_EQ(c.featureA, feature::MakeFace(2));
    EXPECT_TRUE(Near3(c.normal, P(0, -1, 0), 1e-3f));

    const CCapsule cap{P(0, 1.2f, 0, 1), P(0, 1, 0), 0.5f, 0.3f};
    ASSERT_EQ(ContactsCapsuleHull(c, cap, h), 1u);
    EXPECT_EQ(c.featureA, feature::Make(kFeatureVertex, 0));  // its lower end
    const CCylinder cyl{P(0, 0.9f, 0, 1), P(0, 1, 0), 0.5f, 0.2f};
    ASSERT_EQ(ContactsCylinderHull(c, cyl, h), 1u);
    EXPECT_EQ(c.featureA, feature::Make(kFeatureCap, 0));
    CTriangle t{};
    t.p[0] = P(-0.2f, 0.4f, -0.2f, 1);
    t.p[1] = P(-0.2f, 0.4f, 0.2f, 1);
    t.p[2] = P(0.2f, 0.4f, -0.2f, 1);
    t.CalcPlane();
    EXPECT_EQ(ContactsTriangleHull(c, t, h), 1u);
    EXPECT_EQ(c.featureA, 0u);

    // Two hulls: both sides from the portal.
    ContactHullPtr other = load(testsupport::hullBoxPoints(0.5f, 0.5f, 0.5f));
    const CConvexHull h2 = place(other.get(), 0.2f, 0.9f, 0.1f);
    ASSERT_EQ(ContactsHullHull(c, h2, h), 1u);
    EXPECT_TRUE(Near3(c.normal, P(0, -1, 0), 1e-3f));
    const std::uint32_t ta = feature::Type(c.featureA);
    EXPECT_TRUE(ta == kFeatureHullFace || ta == kFeatureEdge || ta == kFeatureVertex);
}

TEST_F(HullContactsTest, FeatureOfAPointOnTheHull) {
    for (bool octants : {false, true}) {
        SCOPED_TRACE(octants ? "octant lists" : "all faces");
        const auto bytes = testsupport::writeConvexHull(testsupport::hullBoxPoints(0.5f, 0.5f, 0.5f), octants);
        ContactHullPtr data(CConvexHullResource::Create(bytes.data(), bytes.size(), &heap));
        ASSERT_TRUE(data);
        const CConvexHull h = place(data.get(), 1, 0, 0);
        std::uint64_t id = 0;

        // A corner, no hint: that vertex.
        h.GetPointFeatureId(id, P(1.5f, 0.5f, 0.5f, 1), P(0, 1, 0), nullptr);
        ASSERT_EQ(feature::Type(id), static_cast<std::uint32_t>(kFeatureVertex));
        EXPECT_TRUE(Near3(data->Vertex(feature::Index0(id)), P(0.5f, 0.5f, 0.5f), 0.0f));

        // The middle of the top face facing the direction, hint an edge: the
        // face, and the hint comes back unchanged.
        std::uint64_t hint = feature::Make(kFeatureEdge, 1, 2);
        h.GetPointFeatureId(id, P(1.2f, 0.5f, 0.05f, 1), P(0, 1, 0), &hint);
        ASSERT_EQ(feature::Type(id), static_cast<std::uint32_t>(kFeatureFace));
        EXPECT_TRUE(Near3(data->FacePlane(feature::FaceNumber(id)), P(0, 1, 0), 1e-6f));
        EXPECT_EQ(hint, feature::Make(kFeatureEdge, 1, 2));

        // On the top front edge: across the direction it is that edge, the
        // smaller vertex number first; along a slanted direction a face.
        h.GetPointFeatureId(id, P(1.1f, 0.5f, 0.5f, 1), P(0, 1, 0), nullptr);
        ASSERT_EQ(feature::Type(id), static_cast<std::uint32_t>(kFeatureEdge));
        EXPECT_LT(feature::Index0(id), feature::Index1(id));
        for (std::uint32_t v : {feature::Index0(id), feature::Index1(id)}) {
            EXPECT_EQ(data->Vertex(v).y, 0.5f);
            EXPECT_EQ(data->Vertex(v).z, 0.5f);
        }
        h.GetPointFeatureId(id, P(1.1f, 0.5f, 0.5f, 1), P(0.6f, 0.8f, 0), nullptr);
        EXPECT_EQ(feature::Type(id), static_cast<std::uint32_t>(kFeatureFace));

        // Off every face plane, with a face hint: the nearest face.
        hint = feature::MakeFace(0);
        h.GetPointFeatureId(id, P(1.1f, 0.2f, 0, 1), P(0, 1, 0), &hint);
        ASSERT_EQ(feature::Type(id), static_cast<std::uint32_t>(kFeatureFace));
        EXPECT_TRUE(Near3(data->FacePlane(feature::FaceNumber(id)), P(0, 1, 0), 1e-6f));
    }
}

}  // namespace
