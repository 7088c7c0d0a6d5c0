#include <gtest/gtest.h>

#include <cmath>

#include "GeometryTestUtil.h"
#include "engine/geometry/CConvexHull.h"
#include "engine/geometry/Contact.h"
#include "engine/geometry/Shapes.h"
#include "engine/geometry/SpherePairs.h"
#include "engine/geometry/VectorOps.h"
#include "support/ConvexHullWriter.h"
#include "support/TestAllocator.h"

namespace {

using namespace vexa;
using geomtest::Near3;
using geomtest::P;

COBB SphereTestBox(const Vector4& extents = P(1, 1, 1)) {
    COBB b{};
    b.center = P(0, 0, 0, 1);
    b.axis[0] = P(1, 0, 0);
    b.axis[1] = P(0, 1, 0);
    b.axis[2] = P(0, 0, 1);
    b.extents = extents;
    return b;
}

const Vector4 kUntouched = P(99, 99, 99, 99);

struct PenCase {
    const char* name;
    CSphere sphere;
    bool hit;
    Vector4 onX, onSphere, normal;
};

// Checks a penetration result and the same query with the sphere first.
template <class T, class Base, class Mirror>
void CheckPenetration(const PenCase& c, const T& x, Base base, Mirror mirror, float tol = 1e-5f) {
    Vector4 onX = kUntouched, onS = kUntouched, n = kUntouched;
    ASSERT_EQ(base(onX, onS, x, c.sphere, &n), c.hit) << c.name;
    Vector4 mS = kUntouched, mX = kUntouched, mn = kUntouched;
    ASSERT_EQ(mirror(mS, mX, c.sphere, x, &mn), c.hit) << c.name;
    if (!c.hit) {
        EXPECT_EQ(onX.w, 99.0f) << c.name;
        EXPECT_EQ(onS.w, 99.0f) << c.name;
        EXPECT_EQ(mX.w, 99.0f) << c.name;
        return;
    }
    EXPECT_TRUE(Near3(onX, c.onX, tol)) << c.name;
    EXPECT_TRUE(Near3(onS, c.onSphere, tol)) << c.name;
    EXPECT_TRUE(Near3(n, c.normal, tol)) << c.name;
    EXPECT_EQ(onX.w, 1.0f);
    EXPECT_EQ(onS.w, 1.0f);
    EXPECT_EQ(n.w, 0.0f);
    EXPECT_TRUE(Near3(mX, onX, 0.0f)) << c.name;
    EXPECT_TRUE(Near3(mS, onS, 0.0f)) << c.name;
    EXPECT_TRUE(Near3(mn, geom::neg3(n), 0.0f)) << c.name;
}

TEST(SpherePairsTest, BoxPenetrationTable) {
    const PenCase cases[] = {
        {"apart", {P(3, 0, 0, 1), 1}, false, {}, {}, {}},
        {"touching is not overlapping", {P(2, 0, 0, 1), 1}, false, {}, {}, {}},
        {"overlapping a face", {P(1.5f, 0, 0, 1), 1}, true, P(1, 0, 0), P(0.5f, 0, 0), P(1, 0, 0)},
        // The centre inside: the sphere's far side, the normal from the
        // centre toward the box surface point.
        {"centre inside", {P(0.5f, 0, 0, 1), 1}, true, P(1, 0, 0), P(-0.5f, 0, 0), P(1, 0, 0)},
        // On the surface: direction from the box centre.
        {"centre on the surface", {P(1, 0, 0, 1), 1}, true, P(1, 0, 0), P(0, 0, 0), P(1, 0, 0)},
    };
    const COBB box = SphereTestBox();
    for (const PenCase& c : cases) CheckPenetration(c, box, PenetrationBoxSphere, PenetrationSphereBox);

    // A flat box with the centre at its middle: no direction but up.
    const PenCase flat{"flat box centre", {P(0, 0, 0, 1), 0.5f}, true, P(0, 0, 0), P(0, 0.5f, 0), P(0, -1, 0)};
    CheckPenetration(flat, SphereTestBox(P(1, 0, 1)), PenetrationBoxSphere, PenetrationSphereBox, 2e-3f);

    // The axis-aligned box gives the same answers.
    const CAABB aabb{P(1, 1, 1), P(-1, -1, -1)};
    for (const PenCase& c : cases) CheckPenetration(c, aabb, PenetrationAABBSphere, PenetrationSphereAABB);
}

TEST(SpherePairsTest, OverlapAndClosestPointsAgreeOnTheBoundary) {
    const COBB box = SphereTestBox();
    EXPECT_FALSE(OverlapBoxSphere(box, {P(2, 0, 0, 1), 1}));  // strict
    EXPECT_TRUE(OverlapBoxSphere(box, {P(1.99f, 0, 0, 1), 1}));
    EXPECT_TRUE(OverlapSphereBox({P(0, 0, 0, 1), 0.1f}, box));

    Vector4 onX = kUntouched, onS = kUntouched;
    // Touching: not apart, points written.
    EXPECT_FALSE(ClosestPointsBoxSphere(onX, onS, box, {P(2, 0, 0, 1), 1}));
    EXPECT_TRUE(Near3(onX, P(1, 0, 0)));
    EXPECT_TRUE(Near3(onS, P(1, 0, 0)));
    EXPECT_EQ(onS.w, 1.0f);
    EXPECT_TRUE(ClosestPointsBoxSphere(onX, onS, box, {P(0, 4, 0, 1), 1}));
    EXPECT_TRUE(Near3(onX, P(0, 1, 0)));
    EXPECT_TRUE(Near3(onS, P(0, 3, 0)));
    Vector4 a = kUntouched, b = kUntouched;
    EXPECT_TRUE(ClosestPointsSphereBox(a, b, {P(0, 4, 0, 1), 1}, box));
    EXPECT_TRUE(Near3(a, onS, 0.0f));
    EXPECT_TRUE(Near3(b, onX, 0.0f));
    // Centre inside: false, untouched.
    onX = kUntouched;
    EXPECT_FALSE(ClosestPointsBoxSphere(onX, onS, box, {P(0.2f, 0, 0, 1), 5}));
    EXPECT_EQ(onX.w, 99.0f);

    // A segment has no inside test; a centre on it points toward its middle.
    const CSegment seg{P(0, 0, 0, 1), P(4, 0, 0, 1)};
    EXPECT_FALSE(ClosestPointsSegmentSphere(onX, onS, seg, {P(1, 0, 0, 1), 0.5f}));
    EXPECT_TRUE(Near3(onS, P(1.5f, 0, 0)));
    EXPECT_TRUE(OverlapSegmentSphere(seg, {P(2, 0.4f, 0, 1), 0.5f}));
    EXPECT_FALSE(OverlapSegmentSphere(seg, {P(2, 0.5f, 0, 1), 0.5f}));
}

TEST(SpherePairsTest, SphereSphereCapsuleCylinderTable) {
    const CSphere a{P(0, 0, 0, 1), 1};
    const PenCase sphereCases[] = {
        {"apart", {P(2.5f, 0, 0, 1), 1}, false, {}, {}, {}},
        {"touching", {P(2, 0, 0, 1), 1}, false, {}, {}, {}},
        {"overlapping", {P(1.5f, 0, 0, 1), 1}, true, P(1, 0, 0), P(0.5f, 0, 0), P(1, 0, 0)},
        // Same centre: the surface point goes out along +x and is flipped.
        {"coincident", {P(0, 0, 0, 1), 1}, true, P(1, 0, 0), P(-1, 0, 0), P(1, 0, 0)},
    };
    for (const PenCase& c : sphereCases) {
        Vector4 onA = kUntouched, onS = kUntouched, n = kUntouched;
        ASSERT_EQ(PenetrationSphereSphere(onA, onS, a, c.sphere, &n), c.hit) << c.name;
        if (!c.hit) continue;
        EXPECT_TRUE(Near3(onA, c.onX)) << c.name;
        EXPECT_TRUE(Near3(onS, c.onSphere)) << c.name;
        EXPECT_TRUE(Near3(n, c.normal)) << c.name;
    }

    const CCapsule cap{P(0, 0, 0, 1), P(0, 1, 0), 2.0f, 0.5f};
    const PenCase capCases[] = {
        {"on the upper end", {P(0, 2.8f, 0, 1), 0.5f}, true, P(0, 2.5f, 0), P(0, 2.3f, 0), P(0, 1, 0)},
        {"beside the core", {P(0.8f, 0, 0, 1), 0.5f}, true, P(0.5f, 0, 0), P(0.3f, 0, 0), P(1, 0, 0)},
        {"apart", {P(0, 3.1f, 0, 1), 0.5f}, false, {}, {}, {}},
    };
    for (const PenCase& c : capCases) CheckPenetration(c, cap, PenetrationCapsuleSphere, PenetrationSphereCapsule);

    const CCylinder cyl{P(0, 0, 0, 1), P(0, 1, 0), 2.0f, 1.0f};
    const PenCase cylCases[] = {
        {"on the cap", {P(0, 2.4f, 0, 1), 0.5f}, true, P(0, 2, 0), P(0, 1.9f, 0), P(0, 1, 0)},
        // The flat cap's rim is the nearest point off the side of a corner.
        {"by the rim", {P(1.3f, 2.4f, 0, 1), 0.6f}, true, P(1, 2, 0), P(1.3f - 0.36f, 2.4f - 0.48f, 0), P(0.6f, 0.8f, 0)},
        {"apart off the rim", {P(1.3f, 2.4f, 0, 1), 0.5f}, false, {}, {}, {}},
    };
    for (const PenCase& c : cylCases)
        CheckPenetration(c, cyl, PenetrationCylinderSphere, PenetrationSphereCylinder);
}

TEST(SpherePairsTest, TrianglePlaneNormalAndPreTest) {
    CTriangle t{};
    t.p[0] = P(0, 0, 0, 1);
    t.p[1] = P(0, 0, 4, 1);
    t.p[2] = P(4, 0, 0, 1);
    t.CalcPlane();
    ASSERT_TRUE(Near3(t.plane, P(0, 1, 0)));
    const PenCase cases[] = {
        // In the plane inside the triangle: minus the triangle normal.
        {"centre in the triangle", {P(1, 0, 1, 1), 0.5f}, true, P(1, 0, 1), P(1, -0.5f, 1), P(0, 1, 0)},
        {"above the face", {P(1, 0.3f, 1, 1), 0.5f}, true, P(1, 0, 1), P(1, -0.2f, 1), P(0, 1, 0)},
        {"below the face", {P(1, -0.3f, 1, 1), 0.5f}, true, P(1, 0, 1), P(1, 0.2f, 1), P(0, -1, 0)},
        {"in the plane, far outside", {P(10, 0, 10, 1), 0.5f}, false, {}, {}, {}},
        {"beyond the plane", {P(1, 0.6f, 1, 1), 0.5f}, false, {}, {}, {}},
    };
    for (const PenCase& c : cases) CheckPenetration(c, t, PenetrationTriangleSphere, PenetrationSphereTriangle);
    EXPECT_TRUE(OverlapTriangleSphere(t, {P(1, 0, 1, 1), 0.01f}));
    EXPECT_FALSE(OverlapSphereTriangle({P(1, 0.5f, 1, 1), 0.5f}, t));
}

TEST(SpherePairsTest, HullAnswersLikeTheBox) {
    testsupport::TestAllocator heap;
    const auto bytes = testsupport::writeConvexHull(testsupport::hullBoxPoints(1, 1, 1), false);
    CConvexHullResource* data = CConvexHullResource::Create(bytes.data(), bytes.size(), &heap);
    ASSERT_NE(data, nullptr);
    Matrix4 m{};
    m.m[0][0] = m.m[1][1] = m.m[2][2] = m.m[3][3] = 1.0f;
    CConvexHull h{m, {}, 1.0f, data};
    data->GetVertexBounds(h.localBounds);
    const PenCase cases[] = {
        {"apart", {P(3, 0, 0, 1), 1}, false, {}, {}, {}},
        {"overlapping a face", {P(0, 1.5f, 0, 1), 1}, true, P(0, 1, 0), P(0, 0.5f, 0), P(0, 1, 0)},
        {"centre inside", {P(0, 0, 0.5f, 1), 1}, true, P(0, 0, 1), P(0, 0, -0.5f), P(0, 0, 1)},
    };
    for (const PenCase& c : cases) CheckPenetration(c, h, PenetrationHullSphere, PenetrationSphereHull);
    EXPECT_TRUE(OverlapSphereHull({P(0, 1.5f, 0, 1), 1}, h));
    EXPECT_FALSE(OverlapHullSphere(h, {P(0, 2, 0, 1), 1}));
    data->Release();
}

TEST(SphereContactsTest, OneContactWithFeatureIds) {
    S_CONTACT c{};
    // A sphere resting on a capsule's upper end.
    const CCapsule cap{P(0, 0, 0, 1), P(0, 1, 0), 2.0f, 0.5f};
    c.featureA = c.featureB = ~0ull;
    ASSERT_EQ(ContactsSphereCapsule(c, {P(0, 2.8f, 0, 1), 0.5f}, cap), 1u);
    EXPECT_TRUE(Near3(c.pointA, P(0, 2.3f, 0)));
    EXPECT_TRUE(Near3(c.pointB, P(0, 2.5f, 0)));
    EXPECT_TRUE(Near3(c.normal, P(0, -1, 0)));
    EXPECT_EQ(c.normal.w, 0.0f);
    EXPECT_EQ(c.featureA, feature::Make(kFeatureVertex, 0));
    EXPECT_EQ(c.featureB, feature::Make(kFeatureVertex, 1));

    const CCylinder cyl{P(0, 0, 0, 1), P(0, 1, 0), 2.0f, 1.0f};
    ASSERT_EQ(ContactsSphereCylinder(c, {P(0, 2.4f, 0, 1), 0.5f}, cyl), 1u);
    EXPECT_TRUE(Near3(c.normal, P(0, -1, 0)));
    EXPECT_EQ(c.featureB, feature::Make(kFeatureCap, 1));

    // A sphere on a box face: the box's face id (+y = 16).
    ASSERT_EQ(ContactsBoxSphere(c, SphereTestBox(), {P(0.2f, 1.4f, 0, 1), 0.5f}), 1u);
    EXPECT_TRUE(Near3(c.normal, P(0, 1, 0)));
    EXPECT_EQ(c.featureA, feature::MakeFace(16));
    EXPECT_EQ(c.featureB, feature::Make(kFeatureVertex, 0));
    ASSERT_EQ(ContactsSphereSphere(c, {P(0, 0, 0, 1), 1}, {P(0, 0, 1.5f, 1), 1}), 1u);
    EXPECT_TRUE(Near3(c.normal, P(0, 0, 1)));
    const Vector4 d = geom::sub(c.pointA, c.pointB);
    EXPECT_TRUE(Near3(d, geom::mul(c.normal, 0.5f)));

    // Apart: nothing but the normal is written.
    S_CONTACT before{P(7, 7, 7, 1), P(8, 8, 8, 1), P(0, 0, 0), 5, 6};
    S_CONTACT after = before;
    EXPECT_EQ(ContactsSphereCapsule(after, {P(0, 9, 0, 1), 0.5f}, cap), 0u);
    EXPECT_TRUE(Near3(after.pointA, before.pointA, 0.0f));
    EXPECT_EQ(after.featureA, 5u);
    EXPECT_EQ(after.featureB, 6u);
    EXPECT_EQ(ContactsBoxSphere(after, SphereTestBox(), {P(5, 0, 0, 1), 1}), 0u);
    EXPECT_TRUE(Near3(after.pointB, before.pointB, 0.0f));
}

TEST(SphereContactsTest, CylinderPairsStackedCapOnCap) {
    // One cylinder standing on another, overlapping by 0.2: the upper one's
    // lower cap against the lower one's upper cap.
    const CCylinder lower{P(0, 0, 0, 1), P(0, 1, 0), 1.0f, 1.0f};
    const CCylinder upper{P(0, 1.8f, 0, 1), P(0, 1, 0), 1.0f, 0.5f};
    S_CONTACT c{};
    ASSERT_EQ(ContactsCylinderCylinder(c, lower, upper), 1u);
    EXPECT_TRUE(Near3(c.normal, P(0, 1, 0), 1e-3f));
    EXPECT_NEAR(c.pointA.y - c.pointB.y, 0.2f, 1e-3f);
    EXPECT_EQ(c.featureA, feature::Make(kFeatureCap, 1));
    EXPECT_EQ(c.featureB, feature::Make(kFeatureCap, 0));
    EXPECT_EQ(ContactsCylinderCylinder(c, lower, CCylinder{P(0, 3, 0, 1), P(0, 1, 0), 1.0f, 0.5f}), 0u);

    // A capsule lying across the top cap.
    const CCapsule across{P(0, 1.4f, 0, 1), P(1, 0, 0), 0.5f, 0.5f};
    ASSERT_EQ(ContactsCylinderCapsule(c, lower, across), 1u);
    EXPECT_TRUE(Near3(c.normal, P(0, 1, 0), 1e-3f));
    EXPECT_EQ(c.featureA, feature::Make(kFeatureCap, 1));
    EXPECT_EQ(c.featureB, feature::Make(kFeatureEdge, 0, 1));
}

}  // namespace
