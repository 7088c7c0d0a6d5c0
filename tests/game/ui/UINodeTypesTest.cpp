// Fan, feed, sprite, quads and lines nodes read from layout snippets: their
// properties, the primitives they build and when they draw; and the node
// factory's words for them.
#include <gtest/gtest.h>

#include <cmath>

#include "framework/prim/QVPrimLists2D.h"
#include "framework/shader/QVSharedVertexBuffer.h"
#include "game/ui/UIDrawFixture.h"
#include "game/ui/UIFan.h"
#include "game/ui/UIFeed.h"
#include "game/ui/UIImage.h"
#include "game/ui/UINodeFactory.h"
#include "game/ui/UIText.h"
#include "game/ui/UIPrimNodes.h"

namespace {

using vexa::DisplayListOpcode;

class UINodeTypesTest : public uidraw::UIDrawTest {
protected:
    void SetUp() override {
        UIDrawTest::SetUp();
        addTexture("pic.g1t", 256, 128);
        addTexture("sys_feed.g1t", 32, 16);
        loadStyles(
            "<root><image name=\"default_image\" texture=\"ui/pic.g1t\" uvwh=\"0,0,8,8\"/>"
            "<image name=\"disc\" texture=\"ui/pic.g1t\" uvwh=\"0,0,60,40\"/>"
            "<image_list name=\"two\"><image texture=\"ui/pic.g1t\" uvwh=\"0,0,8,8\"/>"
            "<image texture=\"ui/pic.g1t\" uvwh=\"0,0,8,8\"/></image_list></root>");
    }
    UINode* load(const std::string& element) {
        if (!loadLayout("<root>" + element + "</root>")) return nullptr;
        db_->updateTransforms(true);
        return find("n");
    }
    int draws() {
        db_->animate(0.0f);
        int n = 0;
        for (const auto& c : recordedBy([&] { db_->render(false, false); }))
            n += c.opcode == std::uint32_t(DisplayListOpcode::Draw);
        return n;
    }
};

TEST_F(UINodeTypesTest, TheFactoryMakesEachDrawableTypeFromItsWord) {
    struct Row {
        const char* word;
        std::uint32_t type;
        bool (*isSelf)(UINode*);
    };
    const Row rows[] = {
        {"image", UI_IMAGE, [](UINode* n) { return n->asImage() == n; }},
        {"text", UI_TEXT, [](UINode* n) { return n->asText() == n; }},
        {"feed", UI_FEED, [](UINode* n) { return n->asFeed() == n; }},
        {"fan", UI_FAN, [](UINode* n) { return n->asFan() == n; }},
        {"sprite", UI_SPRITE, [](UINode* n) { return n->asSprite() == n; }},
        {"quads", UI_QUADS, [](UINode* n) { return n->asQuads() == n; }},
        {"lines", UI_LINES, [](UINode* n) { return n->asLines() == n; }},
    };
    db_->initialize(true);
    for (const Row& r : rows) {
        SCOPED_TRACE(r.word);
        UINode* n = UI_createNodeByName(db_.get(), r.word);
        ASSERT_NE(n, nullptr);
        EXPECT_EQ(n->getType(), r.type);
        EXPECT_TRUE(r.isSelf(n));
        EXPECT_EQ(n->asMenu(), nullptr);
    }
    EXPECT_EQ(UI_createNodeByName(db_.get(), "no_such_type"), nullptr);
}

TEST_F(UINodeTypesTest, FanAttributesConvertAnglesAndTheRadiusDefaultsToHalfTheLargerSide) {
    auto* fan = load(
                    "<fan name=\"n\" style=\"disc\" base_angle=\"90\" fan_angle=\"180\" offset_uv=\"5,6,7\" "
                    "tex_address_wrap_v=\"TRUE\" alpha_blend=\"add\"/>")
                    ->asFan();
    ASSERT_NE(fan, nullptr);
    const UIFanProp& p = fan->getProperty();
    EXPECT_FLOAT_EQ(p.radius, 30.0f);
    EXPECT_NEAR(p.baseAngle, 1.5707963f, 1e-6);
    EXPECT_NEAR(p.fanAngle, 3.1415927f, 1e-6);
    EXPECT_FLOAT_EQ(p.offsetUV[0], 5.0f);
    EXPECT_FLOAT_EQ(p.offsetUV[1], 6.0f);
    EXPECT_EQ(p.addressU, 1u);
    EXPECT_EQ(p.addressV, 0u);
    EXPECT_EQ(p.blend, 2u);
    // In code the angle is given in radians.
    fan->setFanAngle(3.1415927f);
    EXPECT_FLOAT_EQ(fan->getProperty().fanAngle, 3.1415927f);
    EXPECT_FLOAT_EQ(load("<fan name=\"n\" style=\"disc\" radius=\"12\"/>")->asFan()->getProperty().radius,
                    12.0f);
}

TEST_F(UINodeTypesTest, AQuarterFanSweepsFromItsBaseAngleAroundTheEntrysCentre) {
    auto* fan = load("<fan name=\"n\" style=\"disc\" fan_angle_ratio=\"0.25\"/>")->asFan();
    ASSERT_NE(fan, nullptr);
    fan->updatePrim();
    brisal::QVPrimFan2D* prim = fan->getFanPrim();
    ASSERT_NE(prim, nullptr);
    EXPECT_EQ(prim->usedCount(), 192u);
    const brisal::QV2DVertex* v = prim->block()->vertices();
    EXPECT_NEAR(v[1].x, 0.0f, 1e-4);  // angle 0 points up the screen
    EXPECT_NEAR(v[1].y, -30.0f, 1e-4);
    EXPECT_NEAR(v[3 * 63 + 2].x, 30.0f, 1e-3);  // a quarter turn clockwise
    EXPECT_NEAR(v[3 * 63 + 2].y, 0.0f, 1e-3);
    // The disc's centre is the entry's centre, on the 1080-line texture.
    EXPECT_NEAR(v[0].u * 256, 45.0f, 1e-3);
    EXPECT_NEAR(v[0].v * 128, 30.0f, 1e-3);

    UIFanProp block = fan->getProperty();
    block.divSize = 16;
    fan->setProperty(block);
    fan->updatePrim();
    EXPECT_EQ(fan->getVertexCount(), 48u);

    // Division counts from files size the vertex block: kept within 1..4096.
    for (auto [divisions, vertices] :
         {std::pair{2000000000, 4096u * 3}, std::pair{0, 3u}, std::pair{-5, 3u}}) {
        block.divSize = divisions;
        fan->setProperty(block);
        fan->updatePrim();
        EXPECT_EQ(fan->getVertexCount(), vertices) << divisions;
    }
}

TEST_F(UINodeTypesTest, AFanImageNumberPastTheStyleBecomesZeroWithAWarning) {
    auto* fan = load("<fan name=\"n\" style=\"two\" image_no=\"5\"/>")->asFan();
    ASSERT_NE(fan, nullptr);
    EXPECT_EQ(fan->getProperty().imageNo, 0);
    EXPECT_NE(uidraw::log().find("imageNo=5, max=1"), std::string::npos) << uidraw::log();
}

TEST_F(UINodeTypesTest, FanTexturesWithMipmapsAreReported) {
    addTexture("mips.g1t", 64, 64, 3);
    loadStyles("<root><image name=\"mipped\" texture=\"ui/mips.g1t\" uvwh=\"0,0,8,8\"/></root>",
               "uis_mips.xml");
    ASSERT_NE(load("<fan name=\"n\" style=\"disc\"/>"), nullptr);
    EXPECT_EQ(uidraw::log().find("has mipmap"), std::string::npos);
    ASSERT_NE(load("<fan name=\"n\" style=\"mipped\"/>"), nullptr);
    EXPECT_NE(uidraw::log().find("SUPER WARNING -> "), std::string::npos);
    EXPECT_NE(uidraw::log().find("texture mips has mipmap. (num=2)"), std::string::npos) << uidraw::log();
}

TEST_F(UINodeTypesTest, FansDrawWithTheEntryColourTimesTheWorldColour) {
    auto* fan = load("<fan name=\"n\" style=\"disc\" color=\"255,255,255,128\"/>")->asFan();
    EXPECT_EQ(draws(), 1);
    ASSERT_NE(fan->getFanPrim(), nullptr);
    EXPECT_EQ(fan->getFanPrim()->block()->vertices()[0].color, 0x80FFFFFFu);
    fan->setColor(UIColor{255, 255, 255, 0});
    db_->updateTransforms(true);
    EXPECT_EQ(draws(), 0);
}

TEST_F(UINodeTypesTest, FeedNodesMakeAndDrawTheirSpriteOnlyWhenTheLayoutAllowsIt) {
    UINode* feed = load("<feed name=\"n\"/>");
    ASSERT_NE(feed, nullptr);
    EXPECT_EQ(feed->getPrim(), nullptr);
    EXPECT_EQ(draws(), 0);

    db_->setFeedFlags(UIDataBase::kFeedCreate);
    feed = load("<feed name=\"n\"/>");
    ASSERT_NE(feed->getPrim(), nullptr);
    float pos[4], size[2];
    feed->getPrim()->getBounds(pos, size);
    EXPECT_FLOAT_EQ(pos[0], -16.0f);
    EXPECT_FLOAT_EQ(pos[1], -8.0f);
    EXPECT_FLOAT_EQ(size[0], 32.0f);
    EXPECT_EQ(draws(), 0);

    db_->setFeedFlags(UIDataBase::kFeedCreate | UIDataBase::kFeedDraw);
    EXPECT_EQ(draws(), 1);
}

TEST_F(UINodeTypesTest, QuadsSpritesAndLinesTakeColourAndMatrixButDrawOnlyWhenVisible) {
    UINode* quads = load("<quads name=\"n\" pos=\"10,20,0\" color=\"255,0,0,0\"/>");
    ASSERT_NE(quads, nullptr);
    brisal::QVPrimQuads2D* q = quads->asQuads()->getPrimitive();
    q->createQuads(1, nullptr);
    const float p[3] = {0, 0, 0}, s[2] = {4, 4};
    q->setQuadRect(0, p, s);
    // Hidden by its alpha, the walk never reaches it; a direct draw still
    // hands colour and matrix over, and draws nothing.
    EXPECT_EQ(draws(), 0);
    UIRendererBase context(dl_.get());
    EXPECT_EQ(opcodes(recordedBy([&] { quads->render(context); })), std::vector<std::uint32_t>{});
    EXPECT_EQ(q->block()->vertices()[0].color, 0x000000FFu);
    quads->setColor(UIColor{255, 0, 0, 255});
    db_->updateTransforms(true);
    EXPECT_EQ(draws(), 1);
    EXPECT_FLOAT_EQ(q->transform.m[3][0], 10.0f);
    EXPECT_EQ(q->block()->vertices()[0].color, 0xFF0000FFu);

    UINode* lines = load("<lines name=\"n\" pos=\"3,4,0\"/>");
    EXPECT_EQ(draws(), 0) << "an empty line list draws nothing";
    brisal::QVPrimLines2D* l = lines->asLines()->getPrimitive();
    l->createLines(1);
    const float a[3] = {0, 0, 0}, b[3] = {5, 5, 0};
    l->setLine(0, a, b);
    EXPECT_EQ(draws(), 1);
    EXPECT_FLOAT_EQ(l->transform.m[3][1], 4.0f);
    lines->setColor(UIColor{255, 255, 255, 0});
    db_->updateTransforms(true);
    EXPECT_EQ(draws(), 0);
}

TEST_F(UINodeTypesTest, SpritesIgnoreMasksAndCulling) {
    UINode* sprite = load("<sprite name=\"n\" pos=\"5000,5000,0\"/>");
    ASSERT_NE(sprite, nullptr);
    brisal::QVPrimSprite2D* prim = sprite->asSprite()->getPrimitive();
    prim->blend = 0x1100;
    const float p[3] = {0, 0, 0}, s[2] = {4, 4};
    prim->setRect(p, s);
    UIRendererBase masked(dl_.get(), 0x111144, true, true, true);
    sprite->render(masked);
    EXPECT_EQ(prim->shaderMode, 0u);
    EXPECT_EQ(prim->blend, 0x1100u);
    // Far off screen, but it reports no primitive to the in-view test.
    db_->setEnableUICulling(true);
    sprite->updateInView();
    EXPECT_TRUE(sprite->hasFlag(UI_NODE_FLAG_IN_VIEW));
    EXPECT_EQ(draws(), 1);
}

}  // namespace
