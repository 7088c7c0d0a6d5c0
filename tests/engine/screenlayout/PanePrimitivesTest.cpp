#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <new>
#include <vector>

#include "engine/graphics/CIndexBuffer.h"
#include "engine/graphics/CVertexBuffer.h"
#include "engine/graphics/DeviceObjectsFixture.h"
#include "engine/screenlayout/CDrawList.h"
#include "engine/screenlayout/CDrawListRing.h"
#include "engine/screenlayout/PanePrimitives.h"
#include "support/TestAllocator.h"

namespace {

using namespace vexa::scl;

struct PrimitiveCommand : IDrawCommand {
    std::uint32_t Kind() const override { return 3; }
    IDrawCommand* CloneInto(void* memory) const override { return new (memory) PrimitiveCommand(*this); }
    std::uint32_t ByteSize() const override { return sizeof(PrimitiveCommand); }
};

// Runs the given builder while the list builds its geometry.
struct BuilderSource : IGeometrySource {
    std::function<bool(CDrawList&, SDrawNode&)> build;
    bool Write(const SDrawContext& c) override { return build(*c.list, *c.node); }
};

class PanePrimitivesTest : public DeviceObjectsTest {
protected:
    void TearDown() override {
        EXPECT_EQ(memory.live, 0);
        DeviceObjectsTest::TearDown();
    }
    // Builds one frame whose sources are the given builders; the vertex and
    // index bytes written, or empty when the build failed.
    bool Build(std::vector<std::function<bool(CDrawList&, SDrawNode&)>> builders,
               std::uint32_t vertexBytes = 4096) {
        CDrawListRing* ring = CDrawListRing::CreateRing(&memory);
        ring->AddRef();
        SDrawListSizes sizes;
        sizes.vertexBytes = vertexBytes;
        sizes.indexBytes = 1024;
        EXPECT_TRUE(ring->InitRing(1, sizes, nullptr, 0, 0, device_));
        CDrawList* list = ring->AcquireWriteList();
        std::vector<BuilderSource> sources(builders.size());
        std::vector<PrimitiveCommand> commands(builders.size());
        list->BeginRecording();
        for (std::size_t i = 0; i < builders.size(); ++i) {
            sources[i].build = builders[i];
            list->RecordCommand(&sources[i], &commands[i], false, nullptr);
        }
        list->EndRecording();
        const bool ok = list->BuildGeometry();
        vertices = list->vertexBuffer()->buffer()->bytes();
        indices.clear();
        const std::vector<std::uint8_t>& ib = list->indexBuffer()->buffer()->bytes();
        for (std::uint32_t i = 0; i < list->indexBytesWritten() / 2; ++i) {
            std::uint16_t v;
            std::memcpy(&v, ib.data() + 2 * i, 2);
            indices.push_back(v);
        }
        written = list->vertexBytesWritten();
        for (std::uint32_t i = 0; i < list->commands().GetCount(); ++i)
            counts.emplace_back(list->NodeAt(i)->vertexCount, list->NodeAt(i)->indexCount);
        ring->ReleaseWriteList(false);
        ring->Release();
        return ok;
    }
    float At(std::uint32_t byte) const {
        float f;
        std::memcpy(&f, vertices.data() + byte, 4);
        return f;
    }
    std::uint32_t Word(std::uint32_t byte) const {
        std::uint32_t w;
        std::memcpy(&w, vertices.data() + byte, 4);
        return w;
    }
    testsupport::TestAllocator memory;
    std::vector<std::uint8_t> vertices;
    std::vector<std::uint16_t> indices;
    std::uint32_t written = 0;
    std::vector<std::pair<std::uint32_t, std::uint32_t>> counts;
};

TEST_F(PanePrimitivesTest, AnchoredQuadsSitOnTheirAnchorInEitherVertexLayout) {
    const float size[2] = {20, 10};
    const float uv[3][4][2] = {{{0, 0}, {1, 0}, {0, 1}, {1, 1}}, {}, {}};
    const std::uint32_t colours[4] = {0xFF000001, 0xFF000002, 0xFF000003, 0xFF000004};
    for (std::uint32_t stride : {40u, 44u}) {
        SCOPED_TRACE(stride);
        const SPrimitiveSettings s{stride, false};
        counts.clear();
        ASSERT_TRUE(Build(
            {[&](CDrawList& l, SDrawNode& n) { return WriteAnchoredQuad(l, n, s, size, 0x11, uv, colours); },
             [&](CDrawList& l, SDrawNode& n) {
                 return WriteAnchoredQuad(l, n, s, size, 0x22, uv, colours);
             }}));
        EXPECT_EQ(written, 8 * stride);
        // Centred: top-left (-10, 5), bottom-right (10, -5).
        EXPECT_EQ(At(0), -10.0f);
        EXPECT_EQ(At(4), 5.0f);
        EXPECT_EQ(At(3 * stride), 10.0f);
        EXPECT_EQ(At(3 * stride + 4), -5.0f);
        // The second vertex starts one stride on; corner k takes colour k.
        EXPECT_EQ(At(stride), 10.0f);
        EXPECT_EQ(Word(stride + 36), 0xFF000002u);
        EXPECT_EQ(At(stride + 12), 1.0f);
        // Right and bottom edges on the origin (y grows upwards).
        EXPECT_EQ(At(4 * stride), -20.0f);
        EXPECT_EQ(At(4 * stride + 4), 10.0f);
        EXPECT_EQ(At(7 * stride), 0.0f);
        EXPECT_EQ(At(7 * stride + 4), 0.0f);
        // Indices count from each quad's base vertex.
        EXPECT_EQ(indices, (std::vector<std::uint16_t>{0, 1, 2, 1, 3, 2, 4, 5, 6, 5, 7, 6}));
        EXPECT_EQ(counts[1], (std::pair<std::uint32_t, std::uint32_t>{4, 6}));
    }
}

TEST_F(PanePrimitivesTest, RectQuadsVertexListsAndTheColourSwitch) {
    const SPrimitiveSettings gamma{40, true};
    const float rect[4] = {10, 50, 30, 20};
    const float uvRect[4] = {0.25f, 0.5f, 0.75f, 1.0f};
    SPaneVertex given[3] = {};
    for (int i = 0; i < 3; ++i) {
        given[i].position[0] = float(i);
        given[i].colour = 0x80FFFFFF;
    }
    const std::uint32_t idx[3] = {0x00010002, 0xFFFF0000, 1};  // only the low halves count
    ASSERT_TRUE(Build(
        {[&](CDrawList& l, SDrawNode& n) { return WriteRectQuad(l, n, gamma, rect, uvRect, 0xFF808080); },
         [&](CDrawList& l, SDrawNode& n) { return WriteVertices(l, n, gamma, given, 3, idx, 3); }}));
    // Centre (20, 35), half sizes 10 and 15.
    EXPECT_EQ(At(0), 10.0f);
    EXPECT_EQ(At(4), 50.0f);
    EXPECT_EQ(At(3 * 40 + 4), 20.0f);
    EXPECT_EQ(At(3 * 40 + 12), 0.75f);
    EXPECT_EQ(At(3 * 40 + 16), 1.0f);
    EXPECT_EQ(At(20), 0.0f);  // texture set 1 is zero
    // 128 becomes trunc(255 x (128 / 255)^0.454545) = 186; alpha stays.
    EXPECT_EQ(Word(36), 0xFFBABABAu);
    EXPECT_EQ(Word(4 * 40 + 36), 0x80FFFFFFu);
    EXPECT_EQ(At(6 * 40), 2.0f);
    EXPECT_EQ(indices, (std::vector<std::uint16_t>{0, 1, 2, 1, 3, 2, 6, 4, 5}));
}

TEST_F(PanePrimitivesTest, CylindersRepeatTheirSeamAndShortBuffersRefuse) {
    const SPrimitiveSettings s{40, false};
    const float size[2] = {2, 4};
    ASSERT_TRUE(Build({[&](CDrawList& l, SDrawNode& n) { return WriteCylinder(l, n, s, size, 4, 1); }}));
    EXPECT_EQ(counts[0], (std::pair<std::uint32_t, std::uint32_t>{10, 24}));
    EXPECT_EQ(CylinderIndexCount(4, 1), 24u);
    // Row 0 is the top (y = 2); the seam column repeats column 0 with u 1.
    EXPECT_NEAR(At(0), 1.0f, 1e-3f);
    EXPECT_EQ(At(4), 2.0f);
    EXPECT_NEAR(At(4 * 40), At(0), 1e-3f);
    EXPECT_NEAR(At(4 * 40 + 8), At(8), 1e-3f);
    EXPECT_EQ(At(4 * 40 + 12), 1.0f);
    EXPECT_EQ(At(5 * 40 + 4), -2.0f);
    EXPECT_EQ(At(5 * 40 + 16), 1.0f);  // v of the last row
    EXPECT_EQ(std::vector<std::uint16_t>(indices.begin(), indices.begin() + 6),
              (std::vector<std::uint16_t>{0, 1, 5, 1, 6, 5}));
    EXPECT_FALSE(Build({[&](CDrawList& l, SDrawNode& n) { return WriteCylinder(l, n, s, size, 0, 1); }}));

    // Room for three vertices: a quad is refused and nothing is written.
    const float quad[2] = {1, 1};
    const float uv[3][4][2] = {};
    const std::uint32_t colours[4] = {};
    EXPECT_FALSE(Build(
        {[&](CDrawList& l, SDrawNode& n) { return WriteAnchoredQuad(l, n, s, quad, 0, uv, colours); }}, 120));
    EXPECT_EQ(written, 0u);
}

}  // namespace
