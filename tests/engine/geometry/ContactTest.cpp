#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>

#include "GeometryTestUtil.h"
#include "engine/geometry/CConvexHull.h"
#include "engine/geometry/Contact.h"
#include "engine/geometry/Shapes.h"
#include "engine/geometry/VectorOps.h"
#include "engine/math/Matrix4.h"
#include "support/ConvexHullWriter.h"
#include "support/TestAllocator.h"

namespace {

using namespace vexa;
using geomtest::Near3;
using geomtest::P;

// Unit box (half size 1, 2, 3) standing at (10, 0, 0), axes as the world's.
COBB TestBox() {
    COBB b{};
    b.center = P(10, 0, 0, 1);
    b.axis[0] = P(1, 0, 0);
    b.axis[1] = P(0, 1, 0);
    b.axis[2] = P(0, 0, 1);
    b.extents = P(1, 2, 3);
    return b;
}

TEST(ContactRecordTest, SwapTwiceIsIdentityAndKeepsNormalW) {
    S_CONTACT c{P(1, 2, 3, 1), P(4, 5, 6, 1), P(0, 1, 0, 7.5f), 0x1234, 0xABCDEF};
    S_CONTACT s = c;
    SwapContact(s);
    EXPECT_TRUE(Near3(s.pointA, c.pointB));
    EXPECT_TRUE(Near3(s.pointB, c.pointA));
    EXPECT_TRUE(Near3(s.normal, P(0, -1, 0)));
    EXPECT_EQ(s.normal.w, 7.5f);
    EXPECT_EQ(s.featureA, 0xABCDEFu);
    EXPECT_EQ(s.featureB, 0x1234u);
    SwapContact(s);
    EXPECT_EQ(std::memcmp(&s, &c, sizeof c), 0);
}

TEST(BoxFeatureIdTest, FaceEdgeAndCornerFromDirectionAndPoint) {
    const COBB box = TestBox();
    struct Case {
        const char* name;
        Vector4 point, direction;
        std::uint64_t id;
    };
    const Case cases[] = {
        // Resting face down: the direction toward the ground is -y, face bit 2.
        {"face down", P(10.2f, -2, 0.5f, 1), P(0, -1, 0), feature::MakeFace(2)},
        {"face +x", P(11, 0, 0, 1), P(1, 0, 0), feature::MakeFace(8)},
        // A face direction with the point on the (-y, +z) edge: bits 2 and 32,
        // completed on axis 0 to corners 35 and 42.
        {"face direction, point on an edge", P(10.3f, -2, 3, 1), P(0, -1, 0), feature::Make(kFeatureEdge, 35, 42)},
        {"face direction, point on a corner", P(11, 2, 3, 1), P(0, 1, 0), feature::Make(kFeatureVertex, 56)},
        // Crossed edges: direction between +x and -y; completed on axis 2:
        // 8|2|4 = 14 and 8|2|32 = 42, smaller code first.
        {"edge direction", P(11, -2, 0, 1), P(0.7071f, -0.7071f, 0), feature::Make(kFeatureEdge, 14, 42)},
        {"corner direction", P(9, -2, -3, 1), P(-0.577f, -0.577f, -0.577f), feature::Make(kFeatureVertex, 7)},
        // Exactly 0.0175 along an axis counts as perpendicular: still a face.
        {"bound inclusive", P(10, 2, 0, 1), P(0.0175f, 1, 0), feature::MakeFace(16)},
    };
    for (const Case& c : cases) {
        std::uint64_t id = 0;
        GetBoxFeatureId(id, box, c.point, c.direction);
        EXPECT_EQ(id, c.id) << c.name;
    }
    // A direction near zero leaves the id as it was.
    std::uint64_t id = 0xDEAD;
    GetBoxFeatureId(id, box, P(10, 0, 0, 1), P(0, 0, 0));
    EXPECT_EQ(id, 0xDEADu);
}

TEST(BoxFeatureIdTest, EdgeOfZeroThicknessBoxUsesOpenedExtent) {
    COBB flat = TestBox();
    flat.extents = P(1, 0, 3);
    // The top face of a flat box; y = 0 is its +y side, and -y is opened to
    // -0.0011920929, so a point at y 0 on the face stays a face.
    std::uint64_t id = 0;
    GetBoxFeatureId(id, flat, P(10.5f, 0, 0, 1), P(0, 1, 0));
    EXPECT_EQ(id, feature::MakeFace(16));
}

TEST(BoxCornerTest, CornerCodesAndFaceTable) {
    const COBB box = TestBox();
    const std::uint64_t codes[8] = {7, 14, 21, 28, 35, 42, 49, 56};
    Vector4 pts[8];
    GetBoxCorners(pts, box, codes, 8);
    const Vector4 want[8] = {P(9, -2, -3), P(11, -2, -3), P(9, 2, -3), P(11, 2, -3),
                             P(9, -2, 3),  P(11, -2, 3),  P(9, 2, 3),  P(11, 2, 3)};
    for (int i = 0; i < 8; ++i) EXPECT_TRUE(Near3(pts[i], want[i])) << codes[i];

    CAABB bounds{P(1, 2, 3), P(-1, -2, -3)};
    GetAABBCorners(pts, bounds, codes, 8);
    for (int i = 0; i < 8; ++i) EXPECT_TRUE(Near3(pts[i], geom::sub(want[i], P(10, 0, 0)))) << codes[i];

    // Several bits: the first in the order 1, 8, 2, 16, 4, 32 names the face.
    std::uint64_t faceCodes[4] = {0, 0, 0, 0};
    GetBoxFaceCornerCodes(faceCodes, 2 | 8 | 32);
    EXPECT_EQ(faceCodes[0], 42u);
    EXPECT_EQ(faceCodes[1], 14u);
    EXPECT_EQ(faceCodes[2], 28u);
    EXPECT_EQ(faceCodes[3], 56u);
    Vector4 face[4];
    GetBoxFaceCorners(face, box, 16);
    EXPECT_TRUE(Near3(face[0], P(9, 2, 3)));
    EXPECT_TRUE(Near3(face[3], P(9, 2, -3)));
}

TEST(BoxCornerTest, SupportFeatureCounts) {
    const COBB box = TestBox();
    Vector4 pts[4];
    std::uint64_t codes[4];
    EXPECT_EQ(GetBoxSupportFeature(pts, codes, box, P(0, 1, 0)), 4);
    EXPECT_EQ(codes[0], 49u);
    EXPECT_EQ(GetBoxSupportFeature(pts, codes, box, P(1, 1, 0)), 2);
    EXPECT_TRUE(Near3(pts[0], P(11, 2, -3)));
    EXPECT_TRUE(Near3(pts[1], P(11, 2, 3)));
    EXPECT_EQ(GetBoxSupportFeature(pts, codes, box, P(1, 1, 1)), 1);
    EXPECT_EQ(codes[0], 56u);
    EXPECT_EQ(GetBoxSupportFeature(pts, codes, box, P(0, 0, 0)), 0);
}

TEST(AxialFeatureIdTest, CapsuleAndCylinderEndsSidesAndCaps) {
    const CCapsule cap{P(0, 0, 0, 1), P(0, 1, 0), 2.0f, 0.5f};
    std::uint64_t id = ~0ull;
    // A sphere resting on the upper end: vertex 1, cut to 22 bits.
    GetCapsuleFeatureId(id, cap, P(0, 2.5f, 0, 1), P(0, 1, 0));
    EXPECT_EQ(id, feature::Make(kFeatureVertex, 1));
    id = ~0ull;
    GetCapsuleFeatureId(id, cap, P(0, -2.5f, 0, 1), P(0, -1, 0));
    EXPECT_EQ(id, feature::Make(kFeatureVertex, 0));
    // Side line: an edge 0-1; bits 37 and up are kept.
    id = 0xFFull << 40;
    GetCapsuleFeatureId(id, cap, P(0.5f, 0, 0, 1), P(1, 0, 0));
    EXPECT_EQ(id, (0xFFull << 40) | feature::Make(kFeatureEdge, 0, 1));

    const CCylinder cyl{P(0, 0, 0, 1), P(0, 1, 0), 2.0f, 0.5f};
    id = 0;
    GetCylinderFeatureId(id, cyl, P(0, 2, 0, 1), P(0, 1, 0));
    EXPECT_EQ(id, feature::Make(kFeatureCap, 1));
    id = 0;
    GetCylinderFeatureId(id, cyl, P(0.5f, 0, 0, 1), P(1, 0, 0));
    EXPECT_EQ(id, feature::Make(kFeatureEdge, 0, 1));

    id = ~0ull;
    GetSphereFeatureId(id);
    EXPECT_EQ(feature::Type(id), kFeatureVertex);
    EXPECT_EQ(feature::Index0(id), 0u);
    EXPECT_EQ(id >> 22, ~0ull >> 22);  // other bits untouched
    id = ~0ull;
    GetTriangleFeatureId(id);
    EXPECT_EQ(feature::Type(id), kFeatureFace);
    EXPECT_EQ(feature::Index0(id), 0u);
}

TEST(FeatureGeometryTest, BoxFaceEdgeCornerRoundTrip) {
    const COBB box = TestBox();
    S_FEATURE_GEOMETRY g{};
    ASSERT_EQ(GetFeatureGeometry(g, box, feature::MakeFace(2)), 4);
    for (int i = 0; i < 4; ++i) {
        EXPECT_FLOAT_EQ(g.points[i].y, -2.0f);
        EXPECT_EQ(g.points[i].w, 1.0f);
    }
    EXPECT_EQ(g.ids[0], 7);
    EXPECT_TRUE(Near3(g.normal, P(0, -1, 0)));
    ASSERT_EQ(GetFeatureGeometry(g, box, feature::Make(kFeatureEdge, 14, 42)), 2);
    EXPECT_TRUE(Near3(g.points[0], P(11, -2, -3)));
    EXPECT_TRUE(Near3(g.points[1], P(11, -2, 3)));
    ASSERT_EQ(GetFeatureGeometry(g, box, feature::Make(kFeatureVertex, 56)), 1);
    EXPECT_TRUE(Near3(g.points[0], P(11, 2, 3)));
    EXPECT_EQ(g.radius, 0.0f);
}

TEST(FeatureGeometryTest, RoundShapesAndTriangle) {
    S_FEATURE_GEOMETRY g{};
    const CSphere s{P(1, 2, 3, 0), 4.0f};
    for (std::uint64_t id : {std::uint64_t{0}, feature::Make(kFeatureEdge, 3, 9), ~std::uint64_t{0}}) {
        ASSERT_EQ(GetFeatureGeometry(g, s, id), 1);
        EXPECT_TRUE(Near3(g.points[0], P(1, 2, 3)));
        EXPECT_EQ(g.points[0].w, 1.0f);
        EXPECT_EQ(g.radius, 4.0f);
    }
    const CCapsule cap{P(0, 0, 0, 1), P(0, 1, 0), 2.0f, 0.5f};
    ASSERT_EQ(GetFeatureGeometry(g, cap, feature::Make(kFeatureEdge, 0, 1)), 2);
    EXPECT_TRUE(Near3(g.points[0], P(0, -2, 0)));
    EXPECT_TRUE(Near3(g.points[1], P(0, 2, 0)));
    ASSERT_EQ(GetFeatureGeometry(g, cap, feature::Make(kFeatureVertex, 1)), 1);
    EXPECT_TRUE(Near3(g.points[0], P(0, 2, 0)));
    EXPECT_EQ(g.ids[0], 1);
    EXPECT_EQ(g.radius, 0.5f);
    const CCylinder cyl{P(0, 0, 0, 1), P(0, 1, 0), 2.0f, 0.75f};
    ASSERT_EQ(GetFeatureGeometry(g, cyl, feature::Make(kFeatureCap, 0)), 1);
    EXPECT_TRUE(Near3(g.points[0], P(0, -2, 0)));
    EXPECT_EQ(g.radius, 0.75f);

    CTriangle t{};
    t.p[0] = P(0, 0, 0);
    t.p[1] = P(3, 0, 0);
    t.p[2] = P(0, 0, 3);
    ASSERT_EQ(GetFeatureGeometry(g, t, feature::Make(kFeatureEdge, 1, 2)), 1);
    EXPECT_TRUE(Near3(g.points[0], P(1, 0, 1)));
}

TEST(FeatureGeometryTest, HullFaceEdgeVertexInWorldSpace) {
    testsupport::TestAllocator heap;
    const auto bytes = testsupport::writeConvexHull(testsupport::hullBoxPoints(1, 1, 1), false);
    CConvexHullResource* data = CConvexHullResource::Create(bytes.data(), bytes.size(), &heap);
    ASSERT_NE(data, nullptr);
    Matrix4 m{};
    m.m[0][0] = m.m[1][1] = m.m[2][2] = 2.0f;
    m.m[3][0] = 5.0f;
    m.m[3][3] = 1.0f;
    CConvexHull h{m, {}, 2.0f, data};
    S_FEATURE_GEOMETRY g{};
    for (std::uint32_t f = 0; f < data->FaceCount(); ++f) {
        ASSERT_EQ(GetFeatureGeometry(g, h, feature::MakeFace(f)), 3);
        // The normal is outward: every corner lies on the face's plane at
        // distance 2 from the centre (5, 0, 0).
        for (int i = 0; i < 3; ++i) {
            const Vector4 rel = geom::sub(g.points[i], P(5, 0, 0));
            EXPECT_NEAR(geom::dot3(rel, g.normal), 2.0f, 1e-5f) << f;
            EXPECT_EQ(g.points[i].w, 1.0f);
        }
        // The same face named by its three vertex numbers.
        std::uint64_t byVertices = kFeatureHullFace | (std::uint64_t(g.ids[0]) << 8) |
                                   (std::uint64_t(g.ids[1]) << 24) | (std::uint64_t(g.ids[2]) << 40);
        S_FEATURE_GEOMETRY g2{};
        ASSERT_EQ(GetFeatureGeometry(g2, h, byVertices), 3);
        EXPECT_TRUE(Near3(g2.normal, g.normal));
    }
    ASSERT_EQ(GetFeatureGeometry(g, h, feature::Make(kFeatureEdge, 0, 1)), 2);
    ASSERT_EQ(GetFeatureGeometry(g, h, feature::Make(kFeatureVertex, 3)), 1);
    const Vector4 v = data->Vertex(3);
    EXPECT_TRUE(Near3(g.points[0], P(5 + 2 * v.x, 2 * v.y, 2 * v.z)));
    // Numbers past the hull's arrays give nothing.
    EXPECT_EQ(GetFeatureGeometry(g, h, feature::Make(kFeatureVertex, 8)), 0);
    EXPECT_EQ(GetFeatureGeometry(g, h, feature::MakeFace(data->FaceCount())), 0);
    data->Release();
    EXPECT_EQ(heap.live, 0);
}

TEST(MeshFeatureLogTest, SixtyFifthAppendReplacesTheLastSlot) {
    auto log = std::make_unique<CMeshFeatureLog>();
    CTriangle t{};
    const std::uint16_t verts[3] = {1, 2, 3};
    for (int i = 0; i < 65; ++i) log->Add(t, P(0, 0, 0, 1), P(0, 0, 0, 1), verts, std::uint64_t(i), 0);
    EXPECT_EQ(log->count, 64u);
    for (int i = 0; i < 63; ++i) EXPECT_EQ(log->records[i].triangle, std::uint64_t(i));
    EXPECT_EQ(log->records[63].triangle, 64u);
    EXPECT_EQ(log->records[63].pointOnShape.w, 0.0f);
    EXPECT_EQ(log->records[63].vertices[2], 3u);
    log->Clear();
    EXPECT_EQ(log->count, 0u);
}

TEST(MeshFeatureLogTest, EdgeOrderAndPairing) {
    std::uint64_t e = feature::Make(kFeatureEdge, 9, 4) | (1ull << 50);
    OrderEdgeFeatureId(e);
    EXPECT_EQ(e, feature::Make(kFeatureEdge, 4, 9) | (1ull << 50));
    std::uint64_t v = feature::Make(kFeatureVertex, 9, 4);
    OrderEdgeFeatureId(v);
    EXPECT_EQ(v, feature::Make(kFeatureVertex, 9, 4));

    S_MESH_FEATURE_CONTACT rec{};
    rec.triangle = 77;
    struct Case {
        const char* name;
        std::uint64_t a, b, wantA, wantB;
    };
    const Case cases[] = {
        {"vertex vs vertex", feature::Make(kFeatureVertex, 5, 6), feature::Make(kFeatureVertex, 2, 3),
         feature::Make(kFeatureVertex, 5), feature::MakeFace(77)},
        {"edge vs face", feature::Make(kFeatureEdge, 5, 6), feature::MakeFace(3), feature::Make(kFeatureVertex, 5),
         feature::MakeFace(3)},
        {"vertex vs edge", feature::Make(kFeatureVertex, 8, 2), feature::Make(kFeatureEdge, 1, 2),
         feature::Make(kFeatureEdge, 2, 8), feature::Make(kFeatureEdge, 1, 2)},
        {"face vs edge", feature::MakeFace(1), feature::Make(kFeatureEdge, 1, 2), feature::MakeFace(1),
         feature::Make(kFeatureVertex, 1)},
        {"edge vs vertex", feature::Make(kFeatureEdge, 0, 1), feature::Make(kFeatureVertex, 7, 3),
         feature::Make(kFeatureEdge, 0, 1), feature::Make(kFeatureEdge, 3, 7)},
        {"face vs face", feature::MakeFace(1), feature::MakeFace(2), feature::MakeFace(1), feature::MakeFace(2)},
    };
    for (const Case& c : cases) {
        std::uint64_t a = c.a, b = c.b;
        PairTriangleFeatureIds(a, b, rec);
        EXPECT_EQ(a, c.wantA) << c.name;
        EXPECT_EQ(b, c.wantB) << c.name;
    }
}

}  // namespace
