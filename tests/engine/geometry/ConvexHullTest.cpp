#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <random>

#include "GeometryTestUtil.h"
#include "engine/geometry/CConvexHull.h"
#include "engine/math/Matrix4.h"
#include "engine/math/Quaternion.h"
#include "support/ConvexHullWriter.h"
#include "support/TestAllocator.h"

namespace {

using namespace vexa;
using geomtest::Near3;
using geomtest::P;

struct Release {
    void operator()(CConvexHullResource* r) const { r->Release(); }
};
using HullPtr = std::unique_ptr<CConvexHullResource, Release>;

const std::vector<testsupport::HullPoint> kTetra = {{1, 1, 1}, {-1, -1, 1}, {-1, 1, -1}, {1, -1, -1}};

class ConvexHullTest : public ::testing::Test {
protected:
    HullPtr load(const std::vector<testsupport::HullPoint>& pts, bool octants) {
        const auto bytes = testsupport::writeConvexHull(pts, octants);
        return HullPtr(CConvexHullResource::Create(bytes.data(), bytes.size(), &heap));
    }
    // Turned, scaled by 2 and moved.
    static CConvexHull place(CConvexHullResource* data) {
        Quaternion q;
        q.setShortestArc(Vector3{1, 0, 0}, Vector3{0.6f, 0.8f, 0});
        Matrix4 m;
        m.setRotateQuaternionTranslate(q, P(3, -1, 2));
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j) m.m[i][j] *= 2.0f;
        CConvexHull h{m, {}, 2.0f, data};
        data->GetVertexBounds(h.localBounds);
        return h;
    }
    static Vector4 world(const CConvexHull& h, Vector4 v) {
        v.w = 1.0f;
        v.transform(v, h.matrix);
        return v;
    }
    void TearDown() override { EXPECT_EQ(heap.live, 0); }
    testsupport::TestAllocator heap;
};

TEST_F(ConvexHullTest, SupportEqualsBruteForceWithAndWithoutOctantTables) {
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> u(-1.0f, 1.0f);
    for (const auto& pts : {kTetra, testsupport::hullBoxPoints(1, 2, 0.5f)})
        for (bool octants : {false, true}) {
            HullPtr data = load(pts, octants);
            ASSERT_TRUE(data);
            EXPECT_EQ(data->HasVertexOctants(), octants);
            const CConvexHull h = place(data.get());
            for (int i = 0; i < 200; ++i) {
                Vector4 d = P(u(rng), u(rng), u(rng));
                if (i < 6)
                    d = P(i == 0 ? 1.f : 0.f, i == 1 ? -1.f : 0.f, i == 2 ? 1.f : 0.f);  // ties on axes
                float best = -1e30f;
                for (std::uint32_t v = 0; v < data->VertexCount(); ++v) {
                    const Vector4 w = world(h, data->Vertex(v));
                    best = std::fmax(best, w.x * d.x + w.y * d.y + w.z * d.z);
                }
                Vector4 s;
                std::uint32_t number = 99;
                h.GetSupportPoint(s, d, &number);
                EXPECT_NEAR(s.x * d.x + s.y * d.y + s.z * d.z, best, 1e-4f) << i << " octants " << octants;
                EXPECT_LT(number, data->VertexCount());
                EXPECT_EQ(s.w, 0.0f);
            }
        }
}

TEST_F(ConvexHullTest, ContainmentClosestPointAndBounds) {
    for (bool octants : {false, true}) {
        HullPtr data = load(testsupport::hullBoxPoints(1, 1, 1), octants);
        ASSERT_TRUE(data);
        const CConvexHull h = place(data.get());
        EXPECT_TRUE(h.ContainsPoint(world(h, P(0.9f, -0.9f, 0.5f))));
        EXPECT_TRUE(h.ContainsPoint(world(h, P(0, 0, 0))));
        EXPECT_FALSE(h.ContainsPoint(world(h, P(1.1f, 0, 0))));
        EXPECT_FALSE(h.ContainsPoint(world(h, P(-0.5f, 0.2f, -1.2f))));
        // On a face plane (exactly, in the hull's own frame): inside.
        EXPECT_TRUE(data->ContainsPoint(P(1, 0.3f, 0.2f)));

        Vector4 c;
        std::uint32_t face = 99;
        h.ClosestSurfacePoint(c, world(h, P(3, 0.5f, 0.25f)), &face);
        EXPECT_TRUE(Near3(c, world(h, P(1, 0.5f, 0.25f)), 1e-4f));
        EXPECT_LT(face, data->FaceCount());
        h.ClosestSurfacePoint(c, world(h, P(0.2f, 0.9f, 0)), nullptr);  // inside: nearest face
        EXPECT_TRUE(Near3(c, world(h, P(0.2f, 1, 0)), 1e-4f));
    }
    HullPtr data = load(testsupport::hullBoxPoints(1, 2, 3), false);
    CAABB b;
    data->GetVertexBounds(b);
    EXPECT_NEAR(b.max.x, 1.001f, 1e-6f);
    EXPECT_NEAR(b.min.z, -3.003f, 1e-5f);

    CConvexHull h = place(data.get());
    h.localBounds = CAABB{P(1, 2, 0), P(-1, -2, 0)};  // flat along z
    h.GetLocalBounds(b);
    EXPECT_NEAR(b.max.z - b.min.z, 0.0011920929f * 2.0f, 1e-6f);
}

TEST_F(ConvexHullTest, SupportFeaturePicksFacesEdgesAndVertices) {
    HullPtr tetra = load(kTetra, true);
    ASSERT_TRUE(tetra);
    CConvexHull h{Matrix4::identity(), {}, 1.0f, tetra.get()};
    S_SUPPORT_SET set;
    // Straight at the face opposite (-1, -1, -1)... whose normal is (1, 1, 1)/sqrt 3.
    h.GetSupportFeature(set, P(1, 1, -1));
    EXPECT_EQ(set.count, 3u);
    HullPtr box = load(testsupport::hullBoxPoints(1, 1, 1), false);
    CConvexHull hb{Matrix4::identity(), {}, 1.0f, box.get()};
    // Two triangles of the +x face tie: the corners of largest and smallest
    // projection.
    hb.GetSupportFeature(set, P(1, 0.1f, 0.05f));
    ASSERT_EQ(set.count, 2u);
    EXPECT_EQ(set.points[0].x, 1.0f);
    EXPECT_EQ(set.points[1].x, 1.0f);
    EXPECT_GT(set.points[0].y, set.points[1].y);
}

TEST_F(ConvexHullTest, ReaderRefusesBadBlocks) {
    const auto good = testsupport::writeConvexHull(kTetra, true);
    auto patch32 = [&](std::size_t at, std::uint32_t v) {
        auto b = good;
        std::memcpy(b.data() + at, &v, 4);
        return b;
    };
    auto patch16 = [&](std::size_t at, std::uint16_t v) {
        auto b = good;
        std::memcpy(b.data() + at, &v, 2);
        return b;
    };
    std::uint32_t faceOff;
    std::memcpy(&faceOff, good.data() + 20, 4);
    struct Case {
        const char* name;
        std::vector<std::uint8_t> bytes;
        std::size_t size;
    };
    const Case cases[] = {
        {"magic", patch32(0, 0x5F504C49), good.size()},
        {"version 50", patch32(4, 50), good.size()},
        {"size above 65535", patch32(12, 70000), good.size()},
        {"block longer than the bytes", good, good.size() - 1},
        {"face count beyond the block", patch32(16, 1000), good.size()},
        {"vertex number out of range", patch16(faceOff + 2, 4), good.size()},
        {"vertex offset beyond the block", patch16(28, 0xFFF0), good.size()},
        {"octant list beyond the block", patch16(32, 0xFFF0), good.size()},
        {"no vertices", patch32(24, 0), good.size()},
        {"shorter than a header", good, 40},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CConvexHullResource::Create(c.bytes.data(), c.size, &heap), nullptr) << c.name;

    heap.refuse = true;
    EXPECT_EQ(CConvexHullResource::Create(good.data(), good.size(), &heap), nullptr);
    heap.refuse = false;

    HullPtr data(CConvexHullResource::Create(good.data(), good.size(), &heap));
    ASSERT_TRUE(data);
    CConvexHull h = place(data.get());
    CConvexHull copy;
    CConvexHull::Copy(h, copy);
    ASSERT_NE(copy.data, nullptr);
    ASSERT_NE(copy.data, h.data);
    EXPECT_EQ(copy.data->GetRefCount(), 1);
    EXPECT_EQ(std::memcmp(copy.data->Block(), "HLP_", 4), 0);
    copy.data->Release();
    CConvexHull empty{Matrix4::identity(), {}, 1.0f, nullptr};
    CConvexHull::Copy(empty, copy);
    EXPECT_EQ(copy.data, nullptr);
}

TEST_F(ConvexHullTest, ScaleAndRotation) {
    HullPtr data = load(testsupport::hullBoxPoints(1, 1, 1), false);
    CConvexHull h = place(data.get());
    Quaternion q;
    q.setShortestArc(Vector3{0, 0, 1}, Vector3{0, 1, 0});
    h.SetRotation(q);
    Quaternion back;
    h.GetRotation(back);
    EXPECT_NEAR(std::fabs(back.x * q.x + back.y * q.y + back.z * q.z + back.w * q.w), 1.0f, 1e-4f);
    EXPECT_EQ(h.matrix.m[3][0], 3.0f);  // translation kept
    h.Scale(P(3, 3, 3));
    EXPECT_FLOAT_EQ(h.scale, 6.0f);
    EXPECT_TRUE(h.ContainsPoint(world(h, P(0.9f, 0.9f, 0.9f))));
}

}  // namespace
