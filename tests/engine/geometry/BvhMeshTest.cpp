#include <gtest/gtest.h>

#include <cstring>
#include <new>
#include <vector>

#include "GeometryTestUtil.h"
#include "engine/collision/CBvhResource.h"
#include "engine/geometry/CBvhMesh.h"
#include "engine/geometry/Contact.h"
#include "engine/geometry/ShapeQueryTables.h"
#include "engine/geometry/VectorOps.h"
#include "engine/math/Quaternion.h"
#include "support/TestAllocator.h"

namespace {

using namespace vexa;
using geomtest::Near3;
using geomtest::P;

// A hand-written "HVB_" block of a closed cube of half size 1: twelve
// outward-wound triangles, a root with two leaves of six each, and stored
// planes after the block when asked.
struct CubeBlock {
    std::vector<float> positions;
    std::vector<std::uint16_t> indices;
    std::vector<S_BVH_NODE> nodes;

    CubeBlock() {
        for (int i = 0; i < 8; ++i) {
            positions.insert(positions.end(),
                             {i & 1 ? 1.0f : -1.0f, i & 2 ? 1.0f : -1.0f, i & 4 ? 1.0f : -1.0f, 0.0f});
        }
        const int quads[6][4] = {{0, 2, 6, 4}, {1, 5, 7, 3}, {0, 4, 5, 1}, {2, 3, 7, 6}, {0, 1, 3, 2}, {4, 6, 7, 5}};
        for (const auto& q : quads) {
            AddOutward(q[0], q[1], q[2]);
            AddOutward(q[0], q[2], q[3]);
        }
        const S_BVH_NODE root{{1, 1, 1, 0}, {-1, -1, -1, 0}, 2, 1, 0, 0};
        const S_BVH_NODE a{{1, 1, 1, 0}, {-1, -1, -1, 0}, 0, kBvhLeafChildOffset, 6, 0};
        const S_BVH_NODE b{{1, 1, 1, 0}, {-1, -1, -1, 0}, 0, kBvhLeafChildOffset, 6, 6};
        nodes = {root, a, b};
    }
    Vector4 Pos(int i) const { return P(positions[4 * i], positions[4 * i + 1], positions[4 * i + 2]); }
    void AddOutward(int i0, int i1, int i2) {
        CTriangle t{};
        t.p[0] = Pos(i0);
        t.p[1] = Pos(i1);
        t.p[2] = Pos(i2);
        t.CalcPlane();
        if (t.plane.w > 0.0f) std::swap(i1, i2);  // the centre must lie behind
        indices.insert(indices.end(), {static_cast<std::uint16_t>(i0), static_cast<std::uint16_t>(i1),
                                       static_cast<std::uint16_t>(i2)});
    }
    std::vector<std::uint8_t> Bytes(bool planes) const {
        S_BVH_HEADER h{};
        h.magic = kBvhMagic;
        h.version = kBvhVersion;
        h.nodeCount = static_cast<std::uint32_t>(nodes.size());
        h.nodeOffset = 48;
        h.triangleCount = static_cast<std::uint32_t>(indices.size() / 3);
        h.indexOffset = 48 + 48 * h.nodeCount;
        h.positionCount = static_cast<std::uint32_t>(positions.size() / 4);
        h.positionOffset = (h.indexOffset + 2 * static_cast<std::uint32_t>(indices.size()) + 15) & ~15u;
        h.size = h.positionOffset + 16 * h.positionCount;
        h.planeOffset = planes ? h.size : 0;
        std::vector<std::uint8_t> out(h.size + (planes ? 16 * h.triangleCount : 0), 0);
        std::memcpy(out.data(), &h, sizeof h);
        std::memcpy(out.data() + 48, nodes.data(), nodes.size() * sizeof(S_BVH_NODE));
        std::memcpy(out.data() + h.indexOffset, indices.data(), indices.size() * 2);
        std::memcpy(out.data() + h.positionOffset, positions.data(), positions.size() * 4);
        if (planes)
            for (std::uint32_t t = 0; t < h.triangleCount; ++t) {
                CTriangle tri{};
                for (int k = 0; k < 3; ++k) tri.p[k] = Pos(indices[3 * t + k]);
                tri.CalcPlane();
                std::memcpy(out.data() + h.planeOffset + 16 * t, &tri.plane, 16);
            }
        return out;
    }
};

Matrix4 Translation(float x, float y, float z) {
    Matrix4 m = Matrix4::identity();
    m.m[3][0] = x;
    m.m[3][1] = y;
    m.m[3][2] = z;
    return m;
}

class BvhMeshTest : public ::testing::Test {
protected:
    CBvhMesh Make(bool planes, const Matrix4& m = Matrix4::identity()) {
        const auto bytes = CubeBlock().Bytes(planes);
        CBvhResource* r = CBvhResource::Create(bytes.data(), bytes.size(), &heap);
        EXPECT_NE(r, nullptr);
        owned.push_back(r);
        return CBvhMesh{m, {}, 1.0f, 0, r};
    }
    void TearDown() override {
        for (CBvhResource* r : owned) r->Release();
        EXPECT_EQ(heap.live, 0);
    }
    testsupport::TestAllocator heap;
    std::vector<CBvhResource*> owned;
};

TEST_F(BvhMeshTest, TrianglesReadTheSameWithAndWithoutStoredPlanes) {
    for (std::uint8_t flip : {0, 1}) {
        CBvhMesh computed = Make(false), stored = Make(true);
        computed.flip = stored.flip = flip;
        for (std::uint32_t t = 0; t < 12; ++t) {
            CTriangle a, b, plain;
            computed.ReadTriangle(a, t);
            stored.ReadTriangle(b, t);
            CBvhMesh unflipped = computed;
            unflipped.flip = 0;
            unflipped.ReadTriangle(plain, t);
            for (int k = 0; k < 3; ++k) EXPECT_TRUE(Near3(a.p[k], b.p[k], 0.0f));
            EXPECT_TRUE(Near3(a.plane, b.plane, 1e-6f));
            EXPECT_NEAR(a.plane.w, b.plane.w, 1e-6f);
            if (flip) {
                // Corners 1 and 2 exchanged, every plane component negated.
                EXPECT_TRUE(Near3(a.p[1], plain.p[2], 0.0f));
                EXPECT_TRUE(Near3(a.plane, geom::neg3(plain.plane), 1e-6f));
                EXPECT_NEAR(a.plane.w, -plain.plane.w, 1e-6f);
            }
        }
    }
}

TEST_F(BvhMeshTest, SupportContainsAndClosestPoint) {
    const CBvhMesh mesh = Make(true, Translation(5, 0, 0));
    Vector4 s;
    mesh.GetSupportPoint(s, P(1, 0.1f, 0.2f));
    EXPECT_TRUE(Near3(s, P(6, 1, 1)));
    EXPECT_EQ(s.w, 0.0f);
    CTriangle held;
    mesh.GetSupportTriangle(s, held, P(-0.3f, -1, 0.1f));
    EXPECT_TRUE(Near3(s, P(4, -1, 1)));
    // The triangle is the one holding the point, in the mesh frame.
    bool holds = false;
    for (const Vector4& c : held.p) holds = holds || geomtest::Near3(c, P(-1, -1, 1), 0.0f);
    EXPECT_TRUE(holds);

    // Contains point: the mesh's own frame, whatever the matrix.
    struct Case {
        const char* name;
        Vector4 p;
        bool inside;
    };
    const Case cases[] = {
        {"centre", P(0, 0, 0, 1), true},
        {"on a face plane", P(1, 0.2f, 0, 1), true},
        {"just beyond the grown box", P(1.0011920929f, 0, 0, 1), false},
        {"far away", P(3, 0, 0, 1), false},
        {"the world point of the centre", P(5, 0, 0, 1), false},
    };
    for (const Case& c : cases) EXPECT_EQ(mesh.ContainsPoint(c.p), c.inside) << c.name;

    Vector4 q;
    mesh.GetClosestPoint(q, P(8, 0.2f, 0.3f));
    EXPECT_TRUE(Near3(q, P(6, 0.2f, 0.3f)));
    mesh.GetClosestPoint(q, P(7, 2, 2));
    EXPECT_TRUE(Near3(q, P(6, 1, 1)));
}

TEST_F(BvhMeshTest, BoundsRotationAndCopy) {
    CBvhMesh mesh = Make(false, Translation(2, 3, 4));
    CAABB b{};
    mesh.GetWorldBounds(b);
    EXPECT_TRUE(Near3(b.max, P(3, 4, 5)));
    EXPECT_TRUE(Near3(b.min, P(1, 2, 3)));
    Vector4 h;
    mesh.GetHalfSize(h);
    EXPECT_TRUE(Near3(h, P(1, 1, 1)));
    mesh.scale = 2.0f;
    mesh.GetLocalBounds(b);
    EXPECT_TRUE(Near3(b.max, P(2, 2, 2)));

    // Length 2 or 1: the same matrix; the translation kept.
    CBvhMesh a = mesh, c = mesh;
    a.SetRotation(Quaternion{0, 0.70710677f, 0, 0.70710677f});
    c.SetRotation(Quaternion{0, 1.4142135f, 0, 1.4142135f});
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) EXPECT_NEAR(a.matrix.m[i][j], c.matrix.m[i][j], 1e-6f);
    EXPECT_EQ(a.matrix.m[3][0], 2.0f);
    EXPECT_NEAR(a.matrix.m[0][2], -2.0f, 1e-5f);  // x turned onto -z, scale 2

    CBvhMesh copy{};
    CBvhMesh::Copy(mesh, copy);
    ASSERT_NE(copy.resource, nullptr);
    EXPECT_NE(copy.resource, mesh.resource);
    EXPECT_EQ(std::memcmp(copy.resource->GetHeader(), mesh.resource->GetHeader(), mesh.resource->ImageSize()), 0);
    copy.resource->Release();
    heap.refuse = true;
    CBvhMesh::Copy(mesh, copy);
    EXPECT_EQ(copy.resource, nullptr);
    heap.refuse = false;
}

TEST_F(BvhMeshTest, FlatRootGetsThickLocalBounds) {
    CubeBlock cube;
    for (auto& n : cube.nodes) n.min[1] = n.max[1] = 0.0f;
    const auto bytes = cube.Bytes(false);
    CBvhResource* r = CBvhResource::Create(bytes.data(), bytes.size(), &heap);
    ASSERT_NE(r, nullptr);
    owned.push_back(r);
    const CBvhMesh mesh{Matrix4::identity(), {}, 1.0f, 0, r};
    CAABB b{};
    mesh.GetLocalBounds(b);
    EXPECT_NEAR(b.max.y - b.min.y, 0.0011920929f, 1e-7f);
}

// A tree deeper than the walks' limit (built past the block check, which
// refuses it) still answers without running away.
TEST_F(BvhMeshTest, WalksStopAtTheDepthLimit) {
    CubeBlock cube;
    cube.nodes.clear();
    for (int i = 0; i < 70; ++i) cube.nodes.push_back({{1, 1, 1, 0}, {-1, -1, -1, 0}, 1, 1, 0, 0});
    cube.nodes.push_back({{1, 1, 1, 0}, {-1, -1, -1, 0}, 0, kBvhLeafChildOffset, 12, 0});
    const auto bytes = cube.Bytes(false);
    EXPECT_FALSE(CBvhResource::CheckBlock(bytes.data(), bytes.size()));
    void* memory = heap.Align(CBvhResource::kBlockOffset + bytes.size(), 16, nullptr);
    auto* r = new (memory) CBvhResource(&heap);
    std::memcpy(static_cast<std::uint8_t*>(memory) + CBvhResource::kBlockOffset, bytes.data(), bytes.size());
    owned.push_back(r);
    const CBvhMesh mesh{Matrix4::identity(), {}, 1.0f, 0, r};
    EXPECT_FALSE(mesh.ContainsPoint(P(0, 0, 0, 1)));  // the leaf lies past the limit
    Vector4 q = P(0, 0, 0);
    mesh.GetClosestPoint(q, P(3, 0, 0));
    EXPECT_TRUE(Near3(q, P(3, 0, 0)));  // nothing found: the point itself
    Vector4 s;
    mesh.GetSupportPoint(s, P(1, 0, 0));
    SUCCEED();
}

// The mesh through the collision engine's tables: plane tests by its
// support point, its support and feature-geometry entries, its operations.
TEST_F(BvhMeshTest, ReachedThroughTheTables) {
    CBvhMesh mesh = Make(false, Translation(0, 2, 0));
    const Vector4 ground = P(0, 1, 0, 0);
    EXPECT_FALSE(TestPlaneOverlap(kShapeBvhMesh, &mesh, ground));
    Vector4 a, b;
    ASSERT_TRUE(TestPlaneClosestPoints(a, b, kShapeBvhMesh, &mesh, ground));
    EXPECT_NEAR(a.y, 1.0f, 1e-5f);
    EXPECT_NEAR(b.y, 0.0f, 1e-5f);
    mesh.matrix.m[3][1] = 1.0f;  // resting on the plane: touching overlaps
    EXPECT_TRUE(TestPlaneOverlap(kShapeBvhMesh, &mesh, ground));
    EXPECT_FALSE(TestPlaneClosestPoints(a, b, kShapeBvhMesh, &mesh, ground));

    ASSERT_TRUE(GetSupportPoint(a, kShapeBvhMesh, &mesh, P(0.1f, 1, 0.2f)));
    EXPECT_TRUE(Near3(a, P(1, 2, 1)));
    EXPECT_EQ(a.w, 1.0f);

    S_FEATURE_GEOMETRY g{};
    ASSERT_EQ(GetFeatureGeometry(g, kShapeBvhMesh, &mesh, feature::MakeFace(4)), 3);
    const std::uint16_t* idx = mesh.resource->GetIndices() + 12;
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(g.ids[i], idx[i]);
        EXPECT_EQ(g.points[i].w, 1.0f);
    }
    // Outward in world space: away from the mesh's centre.
    EXPECT_GT(geom::dot3(g.normal, geom::sub(g.points[0], P(0, 1, 0))), 0.0f);
    EXPECT_EQ(GetFeatureGeometry(g, kShapeBvhMesh, &mesh, feature::Make(kFeatureEdge, 0, 7)), 2);
    EXPECT_TRUE(Near3(g.points[1], P(1, 2, 1)));
    EXPECT_EQ(GetFeatureGeometry(g, kShapeBvhMesh, &mesh, feature::MakeFace(12)), 0);  // no triangle 12
    EXPECT_EQ(GetFeatureGeometry(g, kShapeBvhMesh, &mesh, feature::Make(kFeatureVertex, 8)), 0);

    const S_KIND_OPERATIONS& ops = kKindOperations[kShapeBvhMesh];
    ops.scale(&mesh, P(2, 2, 2));
    EXPECT_EQ(mesh.scale, 2.0f);
    EXPECT_EQ(mesh.matrix.m[0][0], 2.0f);
    EXPECT_EQ(mesh.matrix.m[3][1], 1.0f);  // the translation stays
    CAABB bounds{};
    ops.worldBounds(bounds, &mesh);
    EXPECT_TRUE(Near3(bounds.max, P(2, 3, 2)));
    EXPECT_TRUE(ops.containsPoint(P(0, 0, 0, 1), &mesh));
    EXPECT_EQ(ops.setSize, nullptr);
    EXPECT_EQ(ops.center, nullptr);  // the engine's own
    EXPECT_EQ(kKindOperations[kShapeSphere].setRotation, nullptr);
}

}  // namespace
