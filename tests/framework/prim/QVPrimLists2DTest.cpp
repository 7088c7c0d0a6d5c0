#include <cmath>

#include "Prim2DFixture.h"
#include "framework/prim/QVPrim9Slice2D.h"
#include "framework/prim/QVPrimLists2D.h"

namespace prim2d {
namespace {

using brisal::QV2DVertex;

const QV2DVertex* cpu(const brisal::QVPrimBase2D& p) { return p.block()->vertices(); }

TEST_F(Prim2DTest, QuadStripJoinsQuadsWithEmptyTriangles) {
    brisal::QVPrimQuads2D quads(3, nullptr);
    const float a[3] = {0, 0, 0}, size[2] = {10, 5};
    quads.setQuadRect(0, a, size);
    EXPECT_EQ(quads.usedCount(), 6u);
    const float b[3] = {20, 0, 1};
    quads.setQuadRect(2, b, size);
    EXPECT_EQ(quads.usedCount(), 18u);
    const float uv0[2] = {0.5f, 0.25f}, uv1[2] = {1, 1};
    quads.setQuadUV(2, uv0, uv1);
    quads.setQuadColor(2, 0x80FF0000u);
    const QV2DVertex* v = cpu(quads);
    // p0 p1 p2 p3 p3 q0 | quad 1 zeroed | q0 q1 q2 q3 q3 q3
    const float xs[18] = {0, 10, 0, 10, 10, 10, 0, 0, 0, 0, 0, 20, 20, 30, 20, 30, 30, 30};
    for (int i = 0; i < 18; ++i) EXPECT_EQ(v[i].x, xs[i]) << i;
    EXPECT_EQ(v[11].x, 20.0f);  // quad 1's last vertex takes quad 2's first corner
    EXPECT_EQ(v[11].u, 0.5f);
    EXPECT_EQ(v[12].w, 1.0f);
    EXPECT_EQ(v[17].u, 1.0f);
    EXPECT_EQ(v[17].color, 0x80FF0000u);
    EXPECT_EQ(v[11].color, 0xFFFFFFFFu);
    const auto cmds = recordedBy([&] { quads.draw(dl_.get()); });
    ASSERT_FALSE(cmds.empty());
    EXPECT_EQ(cmds.back().opcode, 45u);
    EXPECT_EQ(cmds.back().a, 4u);
    EXPECT_EQ(cmds.back().payload, (std::vector<std::uint32_t>{0, 18}));
    dl_->Present();
}

TEST_F(Prim2DTest, LinesAreAListOfPairs) {
    brisal::QVPrimLines2D lines(4);
    EXPECT_EQ(lines.primitiveType(), 1u);
    const float p0[3] = {1, 2, 3}, p1[3] = {4, 5, 6};
    lines.setLine(1, p0, p1);
    lines.setLineColor(1, 0xFF00FF00u);
    EXPECT_EQ(lines.usedCount(), 4u);
    const QV2DVertex* v = cpu(lines);
    EXPECT_EQ(v[2].x, 1.0f);
    EXPECT_EQ(v[3].z, 6.0f);
    EXPECT_EQ(v[3].w, 1.0f);
    EXPECT_EQ(v[3].color, 0xFF00FF00u);
    EXPECT_EQ(v[0].color, 0xFFFFFFFFu);
    const auto cmds = recordedBy([&] { lines.draw(dl_.get()); });
    EXPECT_EQ(cmds.back().a, 1u);
    EXPECT_EQ(cmds.back().payload, (std::vector<std::uint32_t>{0, 4}));
    dl_->Present();
}

TEST_F(Prim2DTest, FanCoversItsArcClockwiseFromTheTop) {
    brisal::QVPrimFan2D fan;
    EXPECT_EQ(fan.capacity(), 192u);
    const float centre[4] = {100, 100, 0.5f, 1}, source[2] = {0, 0};
    const float pi = 3.14159265f;
    fan.setFan(centre, 64, source, 256, 256, 64, 0.0f, pi);
    EXPECT_EQ(fan.capacity(), 192u);  // same count: same block
    EXPECT_EQ(fan.usedCount(), 192u);
    const QV2DVertex* v = cpu(fan);
    // Centre coordinate (96 / 256, 96 / 256).
    EXPECT_FLOAT_EQ(v[0].u, 0.375f);
    EXPECT_FLOAT_EQ(v[0].v, 0.375f);
    EXPECT_EQ(v[0].z, 0.5f);
    // Starts at the top, ends at the bottom, passing the right.
    EXPECT_NEAR(v[1].x, 100.0f, 1e-3f);
    EXPECT_NEAR(v[1].y, 36.0f, 1e-3f);
    EXPECT_EQ(v[1].z, 0.0f);
    EXPECT_NEAR(v[3 * 63 + 2].x, 100.0f, 1e-3f);
    EXPECT_NEAR(v[3 * 63 + 2].y, 164.0f, 1e-3f);
    EXPECT_NEAR(v[3 * 32 + 1].x, 164.0f, 1e-3f);
    for (int i = 0; i < 192; ++i) {
        EXPECT_GE(v[i].x, 100.0f - 1e-3f);
        EXPECT_EQ(v[i].color, 0xFFFFFFFFu);
    }
    // Rim texture coordinates: the top point at (96, 0) texture pixels.
    EXPECT_NEAR(v[1].u, 0.375f, 1e-6f);
    EXPECT_NEAR(v[1].v, 0.0f, 1e-6f);

    // A new segment count makes a new block and starts the used count again.
    fan.setFan(centre, 64, source, 256, 256, 8, 0.0f, 2 * pi);
    EXPECT_EQ(fan.capacity(), 24u);
    EXPECT_EQ(fan.usedCount(), 24u);
    fan.doubleUV = 1;
    fan.setFan(centre, 64, source, 256, 256, 8, 0.0f, 2 * pi);
    EXPECT_FLOAT_EQ(cpu(fan)[0].u, 0.75f);
}

struct PanelFixture : Prim2DTest {
    void SetUp() override {
        Prim2DTest::SetUp();
        texture = device_->CreateTexture2D(64, 64, 1, 0, 0);
        ASSERT_NE(texture, nullptr);
    }
    void TearDown() override {
        if (dl_) dl_->Present();
        if (texture) texture->Release();
        Prim2DTest::TearDown();
    }
    // Top-left corner, size and texture rectangle of quad k.
    struct QuadView {
        float x, y, w, h, u0, v0, u1, v1;
    };
    static QuadView quad(const brisal::QVPrimBase2D& p, std::uint32_t k) {
        const QV2DVertex* v = p.block()->vertices() + 6 * k;
        return {v[0].x, v[0].y, v[3].x - v[0].x, v[3].y - v[0].y, v[0].u, v[0].v, v[3].u, v[3].v};
    }
    // Draws and plays the frame at once: a new layout frees the vertex
    // buffer the recorded draw names.
    void drawNow(brisal::QVPrimBase2D& p) {
        p.draw(dl_.get());
        dl_->Present();
    }
    vexa::CTexture* texture = nullptr;
};

const float kSource[4] = {0, 0, 64, 64};
const float kBorders[4] = {16, 16, 16, 16};

TEST_F(PanelFixture, StretchingPanelLaysOutNineParts) {
    brisal::QVPrim9Stretch2D panel;
    panel.setImage(kSource, kBorders, texture);
    panel.setWidth(200);
    panel.setHeight(100);
    panel.setColor(0x80FFFFFFu);
    drawNow(panel);
    EXPECT_FALSE(panel.layoutDirty());
    ASSERT_EQ(panel.capacity(), 9u * 6);
    const QuadView m = quad(panel, 4);
    EXPECT_EQ(std::vector<float>({m.x, m.y, m.w, m.h}), (std::vector<float>{16, 16, 168, 68}));
    EXPECT_EQ(std::vector<float>({m.u0, m.v0, m.u1, m.v1}), (std::vector<float>{0.25f, 0.25f, 0.75f, 0.75f}));
    const QuadView corner = quad(panel, 8);
    EXPECT_EQ(std::vector<float>({corner.x, corner.y, corner.w, corner.h}), (std::vector<float>{184, 84, 16, 16}));
    EXPECT_EQ(panel.block()->vertices()[53].color, 0x80FFFFFFu);  // the panel colour reaches every vertex

    // build lays out but leaves the flag: the next draw lays out again.
    panel.setWidth(100);
    panel.build(dl_.get());
    EXPECT_TRUE(panel.layoutDirty());
    const float moved[4] = {-1, -1, 0, 1};
    panel.setVertexPosition(0, moved);
    drawNow(panel);
    EXPECT_EQ(quad(panel, 0).x, 0.0f);

    // Too narrow: raised to the borders, no middle column.
    panel.setWidth(10);
    EXPECT_EQ(panel.width(), 32.0f);
    drawNow(panel);
    EXPECT_EQ(panel.capacity(), 6u * 6);

    // No borders: one quad over the whole source.
    const float none[4] = {0, 0, 0, 0};
    panel.setImage(kSource, none, texture);
    drawNow(panel);
    ASSERT_EQ(panel.capacity(), 6u);
    const QuadView whole = quad(panel, 0);
    EXPECT_EQ(std::vector<float>({whole.w, whole.h, whole.u1, whole.v1}), (std::vector<float>{32, 100, 1, 1}));
}

TEST_F(PanelFixture, NewPanelStartsAtSizeZero) {
    brisal::QVPrim9Stretch2D panel;
    EXPECT_EQ(panel.width(), 0.0f);
    EXPECT_EQ(panel.height(), 0.0f);
    panel.setImage(kSource, kBorders, texture);
    drawNow(panel);
    // Corners only, at their source size.
    ASSERT_EQ(panel.capacity(), 4u * 6);
    EXPECT_EQ(quad(panel, 3).x, 16.0f);
    EXPECT_EQ(quad(panel, 3).w, 16.0f);
}

TEST_F(PanelFixture, WrappingPanelRepeatsTilesAndCutsTheLast) {
    brisal::QVPrim9Wrap2D panel;
    panel.setImage(kSource, kBorders, texture);
    panel.setWidth(200);
    panel.setHeight(100);
    // Not built yet: nothing drawn.
    EXPECT_TRUE(recordedBy([&] { panel.draw(dl_.get()); }).empty());
    panel.build(dl_.get());
    EXPECT_FALSE(panel.layoutDirty());
    ASSERT_EQ(panel.capacity(), 40u * 6);  // 8 columns x 5 rows
    const QuadView tile = quad(panel, 8 + 1);
    EXPECT_EQ(std::vector<float>({tile.x, tile.y, tile.w, tile.h}), (std::vector<float>{16, 16, 32, 32}));
    EXPECT_EQ(std::vector<float>({tile.u0, tile.u1}), (std::vector<float>{0.25f, 0.75f}));
    const QuadView lastColumn = quad(panel, 8 + 6);
    EXPECT_EQ(std::vector<float>({lastColumn.x, lastColumn.w}), (std::vector<float>{176, 8}));
    EXPECT_EQ(std::vector<float>({lastColumn.u0, lastColumn.u1}), (std::vector<float>{0.25f, 0.375f}));
    const QuadView lastRow = quad(panel, 3 * 8 + 1);
    EXPECT_EQ(std::vector<float>({lastRow.y, lastRow.h}), (std::vector<float>{80, 4}));
    const QuadView right = quad(panel, 7);
    EXPECT_EQ(std::vector<float>({right.x, right.w, right.u0, right.u1}), (std::vector<float>{184, 16, 0.75f, 1}));
    std::size_t draws = 0;
    for (const auto& c : recordedBy([&] { panel.draw(dl_.get()); })) draws += c.opcode == 45;
    EXPECT_EQ(draws, 1u);
    dl_->Present();

    // No borders: the whole source is the tile; double UV doubles it all.
    const float none[4] = {0, 0, 0, 0};
    panel.setImage(kSource, none, texture);
    panel.setWidth(200);
    panel.setHeight(100);
    panel.doubleUV = 1;
    panel.build(dl_.get());
    ASSERT_EQ(panel.capacity(), 8u * 6);  // 4 x 2 tiles
    EXPECT_EQ(quad(panel, 0).u1, 2.0f);
    EXPECT_EQ(quad(panel, 3).w, 8.0f);
}

TEST_F(PanelFixture, SourceOf720LinesOnA1080LineTexture) {
    vexa::CTexture* big = device_->CreateTexture2D(96, 96, 1, 0, 0);
    ASSERT_NE(big, nullptr);
    {
        brisal::QVPrim9Stretch2D panel;
        panel.scale720 = 1;
        const float none[4] = {0, 0, 0, 0};
        panel.setImage(kSource, none, big);
        panel.setWidth(64);
        panel.setHeight(64);
        panel.build(dl_.get());
        EXPECT_FLOAT_EQ(quad(panel, 0).u1, 1.0f);
        EXPECT_FLOAT_EQ(quad(panel, 0).v1, 1.0f);
    }
    big->Release();
}

}  // namespace
}  // namespace prim2d
