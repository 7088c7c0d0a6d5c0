// Image nodes read from layout snippets: the sprite and nine-slice geometry
// they give their primitive, flip-books, texture loading, the style
// fallback and what a draw passes to the primitive.
#include <gtest/gtest.h>

#include "framework/prim/QVPrim9Slice2D.h"
#include "framework/shader/QVSharedVertexBuffer.h"
#include "game/ui/UIDrawFixture.h"
#include "game/ui/UIImage.h"

namespace {

constexpr const char* kStyles =
    "<root>"
    "<image name=\"default_image\" texture=\"ui/pic.g1t\" uvwh=\"0,0,8,8\"/>"
    "<image name=\"pic\" texture=\"ui/pic.g1t\" uvwh=\"10,20,40,30\" color=\"255,128,0,200\" "
    "alpha_blend=\"add\"/>"
    "<image name=\"frame\" texture=\"ui/pic.g1t\" uvwh=\"0,0,24,24\" edge_margin=\"8,8,8,8\" "
    "prim_type=\"stretch\"/>"
    "<image name=\"tiles\" texture=\"ui/pic.g1t\" uvwh=\"0,0,24,24\" edge_margin=\"8,8,8,8\" "
    "prim_type=\"wrap\"/>"
    "<image name=\"lost\" texture=\"ui/missing.g1t\" uvwh=\"0,0,8,8\"/>"
    "<image_list name=\"flick\">"
    "<image texture=\"ui/pic.g1t\" uvwh=\"0,0,10,10\"/><image texture=\"ui/pic.g1t\" uvwh=\"0,0,20,12\"/>"
    "<image texture=\"ui/pic.g1t\" uvwh=\"0,0,30,14\"/><image texture=\"ui/pic.g1t\" uvwh=\"0,0,40,16\"/>"
    "</image_list>"
    "<image_list name=\"kinds\">"
    "<image texture=\"ui/pic.g1t\" uvwh=\"0,0,24,24\"/>"
    "<image texture=\"ui/pic.g1t\" uvwh=\"0,0,24,24\" edge_margin=\"8,8,8,8\" prim_type=\"wrap\"/>"
    "</image_list>"
    "</root>";
// Numbers of a 1080-line file are read as 720-line ones (x 2/3) and the
// pictures are cut at 1.5 times them.
constexpr const char* kStylesHd =
    "<root resolution_hd=\"1080\"><image name=\"pichd\" texture=\"ui/pic.g1t\" uvwh=\"15,30,60,45\"/></root>";

class UIImageTest : public uidraw::UIDrawTest {
protected:
    void SetUp() override {
        UIDrawTest::SetUp();
        addTexture("pic.g1t", 256, 128);
        loadStyles(kStyles);
        loadStyles(kStylesHd, "uis_test_hd.xml");
    }
    UIImage* load(const std::string& attributes) {
        if (!loadLayout("<root><image name=\"img\" " + attributes + "/></root>")) return nullptr;
        UIImage* image = find("img") ? find("img")->asImage() : nullptr;
        if (image) image->updatePrim();
        return image;
    }
    static const brisal::QV2DVertex* vertices(UIImage* image) {
        brisal::QVPrimBase2D* p = image ? image->getPrim() : nullptr;
        return p && p->block() ? p->block()->vertices() : nullptr;
    }
};

struct SpriteCase {
    const char* attributes;
    float x, y, w, h;      // drawn quad
    float u0, v0, u1, v1;  // texture coordinates (pixels of the 256 x 128 texture)
};

TEST_F(UIImageTest, SpriteQuadsCutTheEntryWithSizesOffsetsAndCrops) {
    const SpriteCase cases[] = {
        {"style=\"pic\"", 0, 0, 40, 30, 10, 20, 50, 50},
        {"style=\"pic\" size_w=\"-1\"", 0, 0, 256, 30, 10, 20, 50, 50},
        {"style=\"pic\" size_wh=\"50,10\" scale_w=\"2\"", 0, 0, 100, 10, 10, 20, 50, 50},
        {"style=\"pic\" offset_uvwh=\"2,4,6,8\"", 0, 0, 46, 38, 12, 24, 58, 62},
        // A gauge at half: the left half of the picture at half the width.
        {"style=\"pic\" scale_tex_w=\"0.5\"", 0, 0, 20, 30, 10, 20, 30, 50},
        // Reversed: the right half, drawn at the right half of the node.
        {"style=\"pic\" scale_tex_w_rev=\"0.5\"", 20, 0, 20, 30, 30, 20, 50, 50},
        {"style=\"pic\" scale_tex_h_rev=\"0.5\"", 0, 15, 40, 15, 10, 35, 50, 50},
        {"style=\"pichd\"", 0, 0, 40, 30, 15, 30, 75, 75},
    };
    for (const SpriteCase& c : cases) {
        SCOPED_TRACE(c.attributes);
        UIImage* image = load(c.attributes);
        ASSERT_NE(image, nullptr);
        const brisal::QV2DVertex* v = vertices(image);
        ASSERT_NE(v, nullptr);
        EXPECT_FLOAT_EQ(v[0].x, c.x);
        EXPECT_FLOAT_EQ(v[0].y, c.y);
        EXPECT_FLOAT_EQ(v[3].x, c.x + c.w);
        EXPECT_FLOAT_EQ(v[3].y, c.y + c.h);
        EXPECT_NEAR(v[0].u * 256, c.u0, 1e-3);
        EXPECT_NEAR(v[0].v * 128, c.v0, 1e-3);
        EXPECT_NEAR(v[3].u * 256, c.u1, 1e-3);
        EXPECT_NEAR(v[3].v * 128, c.v1, 1e-3);
    }
}

TEST_F(UIImageTest, NineSliceFramesKeepTheirCornersAndNeverShrinkBelowThem) {
    UIImage* image = load("style=\"frame\" size_wh=\"100,50\"");
    ASSERT_NE(image, nullptr);
    auto* stretch = dynamic_cast<brisal::QVPrim9Stretch2D*>(image->getPrim());
    ASSERT_NE(stretch, nullptr);
    float pos[4], size[2];
    stretch->getBounds(pos, size);
    EXPECT_FLOAT_EQ(size[0], 100.0f);
    EXPECT_FLOAT_EQ(size[1], 50.0f);
    // Quad 0 is the top-left corner at its source size.
    const brisal::QV2DVertex* v = vertices(image);
    EXPECT_FLOAT_EQ(v[3].x, 8.0f);
    EXPECT_FLOAT_EQ(v[3].y, 8.0f);
    EXPECT_NEAR(v[3].u * 256, 8.0f, 1e-3);
    EXPECT_NEAR(v[3].v * 128, 8.0f, 1e-3);

    image->setWidth(4.0f);
    image->setHeight(40.0f);
    EXPECT_FLOAT_EQ(image->getProperty().width, 16.0f);
    image->updatePrim();
    stretch->getBounds(pos, size);
    EXPECT_FLOAT_EQ(size[0], 16.0f);
    EXPECT_FLOAT_EQ(size[1], 40.0f);

    UIImage* tiles = load("style=\"tiles\" size_wh=\"100,50\"");
    auto* wrap = dynamic_cast<brisal::QVPrim9Wrap2D*>(tiles->getPrim());
    ASSERT_NE(wrap, nullptr);
    wrap->getBounds(pos, size);
    EXPECT_FLOAT_EQ(size[0], 100.0f);
    EXPECT_FLOAT_EQ(size[1], 50.0f);
    // The 8-pixel middle is repeated, so there are more than nine quads.
    EXPECT_GT(wrap->usedCount(), 9u * 6u);
}

TEST_F(UIImageTest, AnEntryOfAnotherKindReplacesThePrimitive) {
    UIImage* image = load("style=\"kinds\"");
    ASSERT_NE(image, nullptr);
    EXPECT_NE(dynamic_cast<brisal::QVPrimSprite2D*>(image->getPrim()), nullptr);
    image->setImageNo(1, true);
    image->updatePrim();
    EXPECT_NE(dynamic_cast<brisal::QVPrim9Wrap2D*>(image->getPrim()), nullptr);
    EXPECT_EQ(dynamic_cast<brisal::QVPrimSprite2D*>(image->getPrim()), nullptr);
}

TEST_F(UIImageTest, FlipBooksStepWhenMoreThanTheirTimeGatheredAndTakeEachEntrysSize) {
    UIImage* image = load("style=\"flick\" flick_time=\"0.1\"");
    ASSERT_NE(image, nullptr);
    const int numbers[] = {0, 1, 1, 2, 2, 3, 3, 0, 0, 1};
    const float widths[] = {10, 20, 20, 30, 30, 40, 40, 10, 10, 20};
    for (int step = 0; step < 10; ++step) {
        image->animate(0.06f);
        EXPECT_EQ(image->getProperty().imageNo, numbers[step]) << "step " << step;
        EXPECT_FLOAT_EQ(image->getProperty().width, widths[step]) << "step " << step;
        const brisal::QV2DVertex* v = vertices(image);
        ASSERT_NE(v, nullptr);
        EXPECT_FLOAT_EQ(v[3].x, widths[step]) << "the primitive is rebuilt at step " << step;
    }
}

TEST_F(UIImageTest, ImageNumbersPastTheStyleBecomeZero) {
    UIImage* image = load("style=\"flick\" image_no=\"4\"");
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->getProperty().imageNo, 0);
    EXPECT_EQ(load("style=\"flick\" image_no=\"3\"")->getProperty().imageNo, 3);
}

TEST_F(UIImageTest, TexturesLoadOnceAndOnlyWhenTheEntryNamesAnother) {
    UIImage* image = load("style=\"pic\"");
    ASSERT_NE(image, nullptr);
    EXPECT_TRUE(image->hasFlag(UI_NODE_FLAG_IMAGE_LOADED));
    const int loads = loads_;
    image->setProperty(image->getProperty());
    image->setProperty(image->getProperty());
    EXPECT_EQ(loads_, loads);

    image->releaseTexture();
    EXPECT_FALSE(image->getTexture().isValid());
    EXPECT_TRUE(image->hasFlag(UI_NODE_FLAG_IMAGE_RELEASED));
    image->restoreTexture();
    EXPECT_TRUE(image->getTexture().isValid());
    EXPECT_FALSE(image->hasFlag(UI_NODE_FLAG_IMAGE_RELEASED));
    EXPECT_TRUE(image->hasFlag(UI_NODE_FLAG_IMAGE_LOADED));
}

TEST_F(UIImageTest, AMissingTextureAssertsAndTheImageNeitherBuildsNorDraws) {
    UIImage* image = load("style=\"lost\"");
    ASSERT_NE(image, nullptr);
    EXPECT_NE(uidraw::log().find("UIImage::setProperty"), std::string::npos);
    EXPECT_FALSE(image->getTexture().isValid());
    EXPECT_EQ(image->getPrim(), nullptr);
}

TEST_F(UIImageTest, AMissingStyleFallsBackToTheDefaultWithAWarningOnlyWhileWarningsAreOn) {
    UIImage* image = load("style=\"nowhere\"");
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->getProperty().style, styles_.getStyleImage("default_image"));
    EXPECT_NE(uidraw::log().find("style=nowhere"), std::string::npos);
    EXPECT_NE(uidraw::log().find("xml=uil_test.xml, name=/root/img"), std::string::npos) << uidraw::log();

    uidraw::log().clear();
    UI_setWarningEnabled(false);
    image = load("style=\"nowhere\"");
    EXPECT_EQ(image->getProperty().style, styles_.getStyleImage("default_image"));
    EXPECT_EQ(uidraw::log().find("UI WARNING"), std::string::npos);
}

// Everything a layout reads with warnings off is what it reads with them
// on: only the printed banners differ.
TEST_F(UIImageTest, TheWarningSwitchChangesOnlyWhatIsPrinted) {
    const std::string xml =
        "<root><image name=\"a\" style=\"nowhere\" size_wh=\"30,20\"/>"
        "<image name=\"b\" style=\"flick\" image_no=\"9\"><image name=\"c\" style=\"frame\"/></image>"
        "<fan name=\"d\" style=\"flick\" image_no=\"7\" size_wh=\"16,16\"/></root>";
    struct Seen {
        std::string name;
        std::uint32_t type;
        const void* style;
        std::int32_t imageNo;
        std::vector<float> xyuv;
        bool operator==(const Seen&) const = default;
    };
    auto read = [&](bool warnings) {
        UI_setWarningEnabled(warnings);
        uidraw::log().clear();
        EXPECT_TRUE(loadLayout(xml));
        db_->updateTransforms(true);
        std::vector<Seen> seen;
        for (const char* path : {"a", "b", "b/c", "d"}) {
            UINode* node = find(path);
            EXPECT_NE(node, nullptr) << path;
            if (!node) continue;
            node->updatePrim();
            Seen s{node->getName(), node->getType(), nullptr, -1, {}};
            if (UIImage* image = node->asImage()) {
                s.style = image->getProperty().style;
                s.imageNo = image->getProperty().imageNo;
            }
            brisal::QVPrimBase2D* prim = node->getPrim();
            if (prim && prim->block())
                for (std::uint32_t i = 0; i < node->getVertexCount(); ++i) {
                    const brisal::QV2DVertex& v = prim->block()->vertices()[i];
                    s.xyuv.insert(s.xyuv.end(), {v.x, v.y, v.u, v.v});
                }
            seen.push_back(s);
        }
        return seen;
    };
    const std::vector<Seen> on = read(true);
    EXPECT_NE(uidraw::log().find("UI WARNING"), std::string::npos);
    const std::vector<Seen> off = read(false);
    EXPECT_EQ(uidraw::log().find("UI WARNING"), std::string::npos) << uidraw::log();
    ASSERT_EQ(on.size(), 4u);
    EXPECT_TRUE(on == off);
    EXPECT_EQ(on[0].style, styles_.getStyleImage("default_image"));
    EXPECT_EQ(on[1].imageNo, 0);
    EXPECT_FALSE(on[0].xyuv.empty());
    EXPECT_FALSE(on[3].xyuv.empty());
}

TEST_F(UIImageTest, LayoutAttributesFillTheBlock) {
    UIImage* image = load(
        "style=\"pic\" bold_color=\"10,20.5,30\" bold_size=\"2\" drop_shadow=\"yes\" mask_flag=\"FALSE\" "
        "tex_address_wrap_u=\"true\" alpha_blend=\"sub\" mouse_assign_pad=\"CROSS\" mouse_value_y=\"3\" "
        "mouse_event_name=\"ok\" grey_scale_ratio=\"0.5\" size_copy_wh_offset=\"1,2,3\"");
    ASSERT_NE(image, nullptr);
    const UIImageProp& p = image->getProperty();
    EXPECT_EQ(p.boldColor, (UIColor{10, 21, 30, 255}));
    EXPECT_EQ(p.dropShadow, 1);
    EXPECT_EQ(p.maskFlag, 0);
    EXPECT_EQ(p.addressU, 0u);
    EXPECT_EQ(p.addressV, 1u);
    EXPECT_EQ(p.blend, 3u);
    EXPECT_EQ(p.mouseAssignPad, 2u);
    EXPECT_EQ(p.mouseValueX, -1);
    EXPECT_EQ(p.mouseValueY, 3);
    EXPECT_EQ(p.mouseEventName, "ok");
    EXPECT_FLOAT_EQ(p.copyWidthOffset, 1.0f);
    EXPECT_FLOAT_EQ(p.copyHeightOffset, 2.0f);
}

TEST_F(UIImageTest, ADrawPassesColourBlendMaskAndOutlineToThePrimitive) {
    ASSERT_TRUE(
        loadLayout("<root><image name=\"img\" style=\"pic\" color=\"255,255,255,128\" bold_size=\"1\" "
                   "bold_color=\"0,0,0,200\" cull=\"ccw\"/></root>"));
    UIImage* image = find("img")->asImage();
    db_->updateTransforms(true);
    image->updatePrim();
    brisal::QVPrimBase2D* prim = image->getPrim();

    struct Row {
        UIRendererBase context;
        std::uint32_t blend, mode;
        std::uint8_t reverse;
    };
    const Row rows[] = {
        {UIRendererBase(dl_.get()), 0x114400, 0, 0},  // the style's "add"
        {UIRendererBase(dl_.get(), 0x111144, false, false, false), 0x111144, 0, 0},
        {UIRendererBase(dl_.get(), 0, true, true, false), 0x114400, 1, 1},
        {UIRendererBase(dl_.get(), 0, false, true, true), 0x114400, 2, 0},
    };
    for (const Row& r : rows) {
        UIRendererBase context = r.context;
        image->render(context);
        EXPECT_EQ(prim->blend, r.blend);
        EXPECT_EQ(prim->shaderMode, r.mode);
        EXPECT_EQ(prim->reverseAlphaMask, r.reverse);
    }
    // Entry (255, 128, 0, 200) times world (255, 255, 255, 128).
    EXPECT_EQ(prim->block()->vertices()[0].color, 0x640080FFu);
    EXPECT_FLOAT_EQ(prim->outlineColor()[3], float(200 * 128 / 255) / 255.0f);
    EXPECT_FLOAT_EQ(prim->outlineWidth, 1.0f);
}

TEST_F(UIImageTest, MouseHiddenAreasAndInvisibleAlphaNeverDraw) {
    for (const char* attributes :
         {"style=\"pic\" mouse_hidden_area=\"true\"", "style=\"pic\" color=\"255,255,255,0\""}) {
        SCOPED_TRACE(attributes);
        ASSERT_NE(load(attributes), nullptr);
        const auto cmds = recordedBy([&] { db_->render(false, false); });
        for (const auto& c : cmds) EXPECT_NE(c.opcode, std::uint32_t(vexa::DisplayListOpcode::Draw));
    }
    ASSERT_NE(load("style=\"pic\""), nullptr);
    int draws = 0;
    for (const auto& c : recordedBy([&] { db_->render(false, false); }))
        draws += c.opcode == std::uint32_t(vexa::DisplayListOpcode::Draw);
    EXPECT_EQ(draws, 1);
}

TEST_F(UIImageTest, ParentSizeCopyFollowsTheNearestImageAncestor) {
    ASSERT_TRUE(
        loadLayout("<root><image name=\"a\" style=\"pic\" size_wh=\"200,100\" scale_w=\"2\">"
                   "<node name=\"n\"><image name=\"b\" style=\"frame\" parent_size_copy_w=\"true\" "
                   "size_copy_w_offset=\"-10\" scale_w=\"3\"/></node></image></root>"));
    auto* b = find("a/n/b")->asImage();
    db_->updateTransforms(true);
    EXPECT_FLOAT_EQ(b->getProperty().width, 390.0f);
    EXPECT_FLOAT_EQ(b->getProperty().scaleW, 1.0f);
    find("a")->asImage()->setWidth(50.0f);
    find("a")->setFlag(UI_NODE_FLAG_LOCAL_DIRTY, true);
    b->setFlag(UI_NODE_FLAG_LOCAL_DIRTY, true);
    db_->updateTransforms(true);
    EXPECT_FLOAT_EQ(b->getProperty().width, 90.0f);
}

}  // namespace
