// Style files read into a style set: kinds, defaults, attribute forms,
// resolution scaling, duplicates, look-ups and the bad-file answers.
#include "game/ui/UIStyle.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/fs/SystemFsFixture.h"
#include "game/data/GameDiag.h"

namespace {

std::string g_styleLog;

class UIStyleTest : public ::testing::Test {
protected:
    void SetUp() override {
        g_styleLog.clear();
        previous_ = gamediag::setSink([](const char* text) { g_styleLog += text; });
    }
    void TearDown() override {
        gamediag::setSink(previous_);
        UI_setWarningEnabled(true);
    }
    bool load(const std::string& xml, const char* name = "styles.xml") {
        return set.loadText(xml.data(), xml.size(), name);
    }
    gamediag::Sink previous_ = nullptr;
    UIStyleMgr set;
};

TEST_F(UIStyleTest, ImageStylesReadTheirAttributesOverTheDefaults) {
    ASSERT_TRUE(load("<root>"
                     "<image name=\"plain\"/>"
                     "<image name=\"full\" texture=\"ui/a.g1t\" texture_index=\"2\" uvwh=\"1,2\" "
                     "edge_margin=\"4,4,4,4\" color=\"255,127.5,0,10\" alpha_blend=\"add\" tex_min_linear=\"FALSE\" "
                     "tex_mag_linear=\"no\" prim_type=\"stretch\" u_wrap=\"false\" v_wrap=\"true\"/>"
                     "<other name=\"skip\"/>"
                     "</root>"));
    const UIStyleImage* plain = set.getStyleImage("plain");
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(plain->getTextureName(0), "Res_CMN/none");
    EXPECT_EQ(plain->getUVWH(0)[2], -1.0f);
    EXPECT_EQ(plain->getAlphaBlend(0), 1u);
    EXPECT_EQ(plain->getAddressU(0), 1u);
    EXPECT_TRUE(plain->isLowResolution(0));

    const UIStyleImage* full = set.getStyleImage("full");
    ASSERT_NE(full, nullptr);
    EXPECT_EQ(full->getTextureName(0), "Res_CMN/ui/a.g1t");
    EXPECT_EQ(full->getTextureIndex(0), 2u);
    EXPECT_EQ(full->getUVWH(0)[1], 2.0f);
    EXPECT_EQ(full->getUVWH(0)[3], -1.0f);  // missing values keep the default
    EXPECT_EQ(full->getColor(0), (UIColor{255, 128, 0, 10}));
    EXPECT_EQ(full->getAlphaBlend(0), 2u);
    EXPECT_EQ(full->getTexMinLinear(0), 0u);
    EXPECT_EQ(full->getTexMagLinear(0), 1u);
    EXPECT_EQ(full->getPrimType(0), 2u);
    EXPECT_EQ(full->getAddressU(0), 1u);  // "false" means clamp
    EXPECT_EQ(full->getAddressV(0), 0u);
    EXPECT_EQ(set.getStyle(0, "skip"), nullptr);
    EXPECT_EQ(set.getStyleMenu("full"), nullptr);
}

TEST_F(UIStyleTest, HighResolutionFilesAreScaledTo720Lines) {
    ASSERT_TRUE(load("<root resolution_hd=\"1080\"><image name=\"a\" uvwh=\"30,60,90,120\" edge_margin=\"3\"/>"
                     "<image_list name=\"l\"><image uvwh=\"15\"/><node/><image name=\"x\" uvwh=\"0,0,9\"/></image_list>"
                     "</root>"));
    const UIStyleImage* a = set.getStyleImage("a");
    EXPECT_FLOAT_EQ(a->getUVWH(0)[0], 20.0f);
    EXPECT_FLOAT_EQ(a->getUVWH(0)[3], 80.0f);
    EXPECT_FLOAT_EQ(a->getEdgeMargin(0)[0], 2.0f);
    EXPECT_FALSE(a->isLowResolution(0));
    const UIStyleImageList* l = set.getStyleImageList("l");
    ASSERT_NE(l, nullptr);
    EXPECT_EQ(l->getMaxImageNo(), 1u);
    EXPECT_FLOAT_EQ(l->getUVWH(0)[0], 10.0f);
    EXPECT_FLOAT_EQ(l->getUVWH(1)[2], 6.0f);
    EXPECT_FLOAT_EQ(l->getUVWH(7)[0], 10.0f);  // past the end: entry 0
}

TEST_F(UIStyleTest, MenuAndScrollBarStyles) {
    ASSERT_TRUE(load("<root><menu name=\"m\" template_xml=\"t.xml\" inactive_font_color=\"1,2,3,4\" "
                     "template_disp_lines=\"6\" size_w=\"300\"/>"
                     "<menu name=\"n\" disp_lines=\"3\"/>"
                     "<scroll_bar name=\"s\" template_xml=\"bar.xml\" is_stretch_knob=\"TRUE\"/></root>"));
    const UIStyleMenu* m = set.getStyleMenu("m");
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->templateXml, "t.xml");
    EXPECT_EQ(m->states[3].font, (UIColor{1, 2, 3, 4}));
    EXPECT_EQ(m->states[4].font, (UIColor{1, 2, 3, 4}));
    EXPECT_EQ(m->states[2].font, (UIColor{192, 192, 192, 255}));
    EXPECT_EQ(m->dispLines, 6u);  // absent: the template's count
    EXPECT_EQ(m->sizeW, 300.0f);
    EXPECT_EQ(m->minSizeW, 400.0f);
    EXPECT_EQ(set.getStyleMenu("n")->dispLines, 3u);
    const UIStyleScrollBar* s = set.getStyleScrollBar("s");
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->templateXml, "bar.xml");
    EXPECT_EQ(s->stretchKnob, 1);
}

TEST_F(UIStyleTest, DuplicatesKeepTheFirstAndFilesLoadOnce) {
    ASSERT_TRUE(load("<root><image name=\"b\" texture_index=\"1\"/><image name=\"a\"/>"
                     "<image name=\"b\" texture_index=\"2\"/><menu name=\"b\"/></root>"));
    EXPECT_EQ(set.getStyleImage("b")->getTextureIndex(0), 1u);
    EXPECT_NE(g_styleLog.find("[b]"), std::string::npos);
    EXPECT_NE(set.getStyleMenu("b"), nullptr);  // other kind, own table
    std::string names;
    for (UIStyle* s : set.getAllStyles()) names += s->getName() + ",";
    EXPECT_EQ(names, "a,b,b,");
    ASSERT_TRUE(load("<root><image name=\"c\"/></root>"));  // same path: not read again
    EXPECT_EQ(set.getStyleImage("c"), nullptr);
    g_styleLog.clear();
    set.dump();
    EXPECT_EQ(g_styleLog,
              "\nUIStyleMgr::dump()\n[image]\n[0] a\n[1] b\n[image_list]\n[menu]\n[0] b\n[scroll_bar]\n\n\n");
    set.clear();
    EXPECT_TRUE(set.getAllStyles().empty());
    EXPECT_TRUE(set.getPaths().empty());
}

TEST_F(UIStyleTest, BadFilesAnswerFalse) {
    fstest::SystemFs sys;
    ASSERT_NE(sys.fs(), nullptr);
    sys.tmp.write("Saves/ui_CMN/etc/uis_wrong.xml", "<styles/>");
    sys.tmp.write("Saves/ui_CMN/etc/uis_ok.xml", "<root><image name=\"i\"/></root>");
    EXPECT_FALSE(set.load("Saves/ui_CMN/etc/missing.xml"));
    EXPECT_NE(g_styleLog.find("UI WARNING"), std::string::npos);
    g_styleLog.clear();
    EXPECT_FALSE(set.load("Saves/ui_CMN/etc/uis_wrong.xml"));
    EXPECT_EQ(g_styleLog, "RootElement must be <root> (styles)\n");
    EXPECT_FALSE(load("<root><image"));
    EXPECT_TRUE(set.load("Saves/ui_CMN/etc/uis_ok.xml"));
    EXPECT_NE(set.getStyleImage("i"), nullptr);
    EXPECT_EQ(UI_createStyle(4), nullptr);
    EXPECT_EQ(UI_createStyle(-1), nullptr);
}

}  // namespace
