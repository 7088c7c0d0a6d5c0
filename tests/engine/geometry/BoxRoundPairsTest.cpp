#include <gtest/gtest.h>

#include <cmath>

#include "GeometryTestUtil.h"
#include "engine/geometry/BoxRoundPairs.h"
#include "engine/geometry/Contact.h"
#include "engine/geometry/Shapes.h"
#include "engine/geometry/VectorOps.h"

namespace {

using namespace vexa;
using geomtest::Near3;
using geomtest::P;

COBB UnitBox() {
    COBB box{};
    box.center = P(0, 0, 0, 1);
    box.axis[0] = P(1, 0, 0);
    box.axis[1] = P(0, 1, 0);
    box.axis[2] = P(0, 0, 1);
    box.extents = P(1, 1, 1);
    return box;
}

TEST(BoxCylinderTest, VerdictTable) {
    const COBB box = UnitBox();
    struct Case {
        const char* name;
        CCylinder c;
        bool overlap;
    };
    const Case cases[] = {
        {"standing on the top face", {P(0, 2, 0, 1), P(0, 1, 0), 1, 0.5f}, true},
        {"standing a unit above", {P(0, 3, 0, 1), P(0, 1, 0), 1, 0.5f}, false},
        {"lying through the box", {P(0, 0, 0, 1), P(1, 0, 0), 2, 0.3f}, true},
        {"beside the box", {P(2.6f, 0, 0, 1), P(0, 1, 0), 1, 0.5f}, false},
        {"side sunk into a face", {P(1.4f, 0.5f, 0, 1), P(0, 1, 0), 1, 0.5f}, true},
        {"same centre", {P(0, 0, 0, 1), P(0, 1, 0), 0.5f, 0.5f}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(OverlapBoxCylinder(box, c.c), c.overlap);
        EXPECT_EQ(OverlapCylinderBox(c.c, box), c.overlap);
        Vector4 a, b, n;
        EXPECT_EQ(ClosestPointsBoxCylinder(a, b, box, c.c), !c.overlap);
        EXPECT_EQ(PenetrationBoxCylinder(a, b, box, c.c, &n), c.overlap);
        EXPECT_EQ(a.w, 1.0f);
        EXPECT_EQ(b.w, 1.0f);
        CAABB aabb{P(1, 1, 1), P(-1, -1, -1)};
        EXPECT_EQ(OverlapAABBCylinder(aabb, c.c), c.overlap);
    }
}

TEST(BoxCylinderTest, PointsAndNormal) {
    const COBB box = UnitBox();
    // Standing on the top face: touching, the normal from the box up.
    const CCylinder on{P(0, 2, 0, 1), P(0, 1, 0), 1, 0.5f};
    Vector4 a, b, n;
    ASSERT_TRUE(PenetrationBoxCylinder(a, b, box, on, &n));
    EXPECT_TRUE(Near3(a, P(0, 1, 0)));
    EXPECT_TRUE(Near3(b, P(0, 1, 0)));
    EXPECT_TRUE(Near3(n, P(0, 1, 0)));
    Vector4 a2, b2, n2;
    ASSERT_TRUE(PenetrationCylinderBox(b2, a2, on, box, &n2));
    EXPECT_TRUE(Near3(n2, P(0, -1, 0)));

    // Sunk 0.1 into the +x face: the face axis, depth 0.1.
    const CCylinder side{P(1.4f, 0.5f, 0, 1), P(0, 1, 0), 1, 0.5f};
    ASSERT_TRUE(PenetrationBoxCylinder(a, b, box, side, &n));
    EXPECT_TRUE(Near3(n, P(1, 0, 0)));
    EXPECT_NEAR(a.x - b.x, 0.1f, 1e-4f);

    // A unit apart: the refinement settles on the facing surfaces.
    const CCylinder above{P(0, 3, 0, 1), P(0, 1, 0), 1, 0.5f};
    ASSERT_TRUE(ClosestPointsBoxCylinder(a, b, box, above));
    EXPECT_NEAR(a.y, 1.0f, 1e-5f);
    EXPECT_NEAR(b.y, 2.0f, 1e-5f);
    EXPECT_NEAR(geom::len3(geom::sub(a, b)), 1.0f, 1e-4f);
}

TEST(BoxCapsuleTest, PenetrationTable) {
    const COBB box = UnitBox();
    struct Case {
        const char* name;
        CCapsule c;
        bool overlap;
        Vector4 boxPoint, capsulePoint, normal;
    };
    const Case cases[] = {
        // Core apart but within the radius: the capsule's surface point
        // toward the box, the normal from the box into the capsule.
        {"end within the radius", {P(0, 2.2f, 0, 1), P(0, 1, 0), 1, 0.5f}, true, P(0, 1, 0), P(0, 0.7f, 0),
         P(0, 1, 0)},
        // Core through the box: the capsule point lies a radius deeper.
        {"core through the box", {P(0, 0, 0, 1), P(1, 0, 0), 3, 0.2f}, true, P(-1, -1, 0), P(-1, 0.2f, 0),
         P(0, -1, 0)},
        // Apart: false, both points still written.
        {"beyond the radius", {P(0, 2.8f, 0, 1), P(0, 1, 0), 1, 0.5f}, false, P(0, 1, 0), P(0, 1.3f, 0), {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Vector4 b, k, n = P(7, 7, 7);
        EXPECT_EQ(PenetrationBoxCapsule(b, k, box, c.c, &n), c.overlap);
        EXPECT_TRUE(Near3(b, c.boxPoint));
        EXPECT_TRUE(Near3(k, c.capsulePoint));
        if (!c.overlap) {
            EXPECT_TRUE(Near3(n, P(7, 7, 7), 0.0f));
            continue;
        }
        EXPECT_TRUE(Near3(n, c.normal));
        Vector4 k2, b2, n2;
        ASSERT_TRUE(PenetrationCapsuleBox(k2, b2, c.c, box, &n2));
        EXPECT_TRUE(Near3(n2, geom::neg3(c.normal)));
        const CAABB aabb{P(1, 1, 1), P(-1, -1, -1)};
        ASSERT_TRUE(PenetrationAABBCapsule(b2, k2, aabb, c.c, &n2));
        EXPECT_TRUE(Near3(b2, c.boxPoint));
        EXPECT_TRUE(Near3(n2, c.normal));
    }
}

TEST(BoxCapsuleTest, TouchingAtTheSurfaceTurnsTowardTheCore) {
    const COBB box = UnitBox();
    // Lying on the top face: box point and capsule point coincide, so the
    // normal runs from the contact to the core.
    const CCapsule c{P(0, 1.5f, 0, 1), P(1, 0, 0), 0.5f, 0.5f};
    Vector4 b, k, n;
    ASSERT_TRUE(PenetrationBoxCapsule(b, k, box, c, &n));
    EXPECT_TRUE(Near3(b, k, 1e-5f));
    EXPECT_TRUE(Near3(n, P(0, 1, 0)));
    // The core lying on the face: box point and core point coincide, so the
    // direction comes from the box centre toward the core.
    const CCapsule core{P(0, 1, 0, 1), P(1, 0, 0), 0.5f, 0.25f};
    ASSERT_TRUE(PenetrationBoxCapsule(b, k, box, core, &n));
    EXPECT_TRUE(Near3(b, P(-0.5f, 1, 0)));
    EXPECT_TRUE(Near3(k, P(-0.5f, 0.75f, 0)));
    EXPECT_TRUE(Near3(n, P(0, 1, 0)));
}

TEST(BoxRoundContactsTest, FeatureIds) {
    const COBB box = UnitBox();
    // A capsule standing on the top face with its lower end.
    S_CONTACT c{};
    const CCapsule cap{P(0.2f, 2.2f, 0.1f, 1), P(0, 1, 0), 1, 0.5f};
    ASSERT_EQ(ContactsBoxCapsule(c, box, cap), 1u);
    EXPECT_EQ(c.featureA, feature::MakeFace(16));
    EXPECT_EQ(c.featureB, feature::Make(kFeatureVertex, 0));
    EXPECT_TRUE(Near3(c.normal, P(0, 1, 0)));
    EXPECT_EQ(c.pointA.w, 1.0f);
    // Lying on the top face: its side line.
    const CCapsule lying{P(0, 1.4f, 0, 1), P(0, 0, 1), 0.5f, 0.5f};
    ASSERT_EQ(ContactsBoxCapsule(c, box, lying), 1u);
    EXPECT_EQ(c.featureB, feature::Make(kFeatureEdge, 0, 1));
    // A cylinder standing on the top face: the lower cap.
    const CCylinder cyl{P(0, 1.95f, 0, 1), P(0, 1, 0), 1, 0.5f};
    ASSERT_EQ(ContactsBoxCylinder(c, box, cyl), 1u);
    EXPECT_EQ(c.featureA, feature::MakeFace(16));
    EXPECT_EQ(feature::Type(c.featureB), static_cast<std::uint32_t>(kFeatureCap));
    EXPECT_EQ(feature::Index0(c.featureB), 0u);
    // Apart: nothing written.
    S_CONTACT untouched{};
    untouched.featureA = 77;
    const CCylinder far{P(0, 5, 0, 1), P(0, 1, 0), 1, 0.5f};
    EXPECT_EQ(ContactsBoxCylinder(untouched, box, far), 0u);
    EXPECT_EQ(untouched.featureA, 77u);
}

}  // namespace
