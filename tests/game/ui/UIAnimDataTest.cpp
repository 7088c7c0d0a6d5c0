// Animation files read into an animation store: curve evaluation by every
// interpolation kind, key and trigger rules, the attribute table and the
// store's loading rules.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/fs/SystemFsFixture.h"
#include "framework/model/QVEnvelope.h"
#include "framework/multilang/MLSetting.h"
#include "game/data/GameDiag.h"
#include "game/ui/UIAnimData.h"
#include "game/ui/UICommon.h"

namespace {

std::string g_animDataLog;

class UIAnimDataTest : public ::testing::Test {
protected:
    void SetUp() override {
        g_animDataLog.clear();
        previous_ = gamediag::setSink([](const char* text) { g_animDataLog += text; });
    }
    void TearDown() override {
        gamediag::setSink(previous_);
        UI_setWarningEnabled(true);
    }
    bool load(const std::string& xml, const char* name = "uia_test.xml") {
        return store.loadText(xml.data(), xml.size(), name);
    }
    // One animation "a" with one "pos" curve of the given interpolation and keys.
    const UIAnimCurve& curve(const std::string& interpolate, const std::string& keys) {
        store.clear();
        EXPECT_TRUE(load("<root><anim name=\"a\"><curve attr=\"pos\" interpolate=\"" + interpolate + "\">" +
                         keys + "</curve></anim></root>"));
        const UIAnimData* anim = store.getAnim("a");
        EXPECT_NE(anim, nullptr);
        return anim->curves.at(0);
    }
    gamediag::Sink previous_ = nullptr;
    UIAnimDataMgr store;
};

// Penner's closed forms for the easings whose constants are fixed by the
// form alone; the overshooting ones are checked against the framework.
double expectedEase(int index, double s) {
    const double pi = 3.14159265358979;
    switch (index) {
        case 0:
            return s;  // linear
        case 3:
            return 1 - std::cos(s * pi / 2);  // insine
        case 4:
            return std::sin(s * pi / 2);  // outsine
        case 5:
            return -(std::cos(pi * s) - 1) / 2;  // inoutsine
        case 6:
            return s * s;  // inquad
        case 7:
            return -s * (s - 2);  // outquad
        case 8:
            return s < 0.5 ? 2 * s * s : 1 - std::pow(-2 * s + 2, 2) / 2;
        case 9:
            return s * s * s;  // incubic
        case 10:
            return std::pow(s - 1, 3) + 1;  // outcubic
        case 11:
            return s < 0.5 ? 4 * s * s * s : 1 - std::pow(-2 * s + 2, 3) / 2;
        case 12:
            return std::pow(s, 4);  // inquart
        case 13:
            return 1 - std::pow(s - 1, 4);  // outquart
        case 14:
            return s < 0.5 ? 8 * std::pow(s, 4) : 1 - std::pow(-2 * s + 2, 4) / 2;
        case 15:
            return std::pow(s, 5);  // inquint
        case 16:
            return std::pow(s - 1, 5) + 1;  // outquint
        case 17:
            return s < 0.5 ? 16 * std::pow(s, 5) : 1 - std::pow(-2 * s + 2, 5) / 2;
        case 18:
            return std::pow(2, 10 * (s - 1));  // inexpo
        case 19:
            return 1 - std::pow(2, -10 * s);  // outexpo
        case 21:
            return 1 - std::sqrt(1 - s * s);  // incirc
        case 22:
            return std::sqrt(1 - (s - 1) * (s - 1));  // outcirc
        case 24:
            return 2.70158 * s * s * s - 1.70158 * s * s;  // inback
        default:
            return std::nan("");
    }
}

// Every kind between keys (t=1, x=20) and (t=3, x=120), at a quarter and at
// half of the segment; equal components (y) stay as they are.
TEST_F(UIAnimDataTest, EveryInterpolationKindBetweenTwoKeys) {
    for (std::uint32_t index = 0; index < kUIInterpolationCount; ++index) {
        const char* word = UI_ANIM_INTERPOLATE_convert(index);
        SCOPED_TRACE(word);
        const UIAnimCurve& c =
            curve(word, "<key time=\"1\" value=\"20,7,0\"/><key time=\"3\" value=\"120,7,0\"/>");
        ASSERT_EQ(c.interpolation, index);
        for (float s : {0.25f, 0.5f}) {
            const UIAnimVec v = c.evaluate(1.0f + 2.0f * s);
            EXPECT_FLOAT_EQ(v[1], 7.0f);
            float want;
            if (index == 1) {
                want = 20.0f;  // constant holds the first key until the second key's time
            } else if (index == 2) {
                // Two-key spline: tangents are half the difference plus the
                // missing neighbour's (0, 0, 0, 1).
                const float h10 = s * s * s - 2 * s * s + s, h11 = s * s * s - s * s;
                want = (2 * s * s * s - 3 * s * s + 1) * 20 + h10 * 50 + (-2 * s * s * s + 3 * s * s) * 120 +
                       h11 * 50;
            } else {
                const double e = expectedEase(int(index), s);
                want = std::isnan(e)
                           ? brisal::QVEnvelope::calcEase(std::int32_t(index) - 3, s, 20.0f, 120.0f, 1.0f)
                           : float(20.0 + 100.0 * e);
            }
            EXPECT_NEAR(v[0], want, 1e-3) << "s=" << s;
        }
        EXPECT_FLOAT_EQ(c.evaluate(3.0f)[0], 120.0f);
        EXPECT_FLOAT_EQ(c.evaluate(0.5f)[0], 20.0f);   // before the first key
        EXPECT_FLOAT_EQ(c.evaluate(-4.0f)[0], 20.0f);  // negative times count as 0
        EXPECT_FLOAT_EQ(c.evaluate(9.0f)[0], 120.0f);  // no extrapolation
    }
}

TEST_F(UIAnimDataTest, SplineTangentsEasingAndEdging) {
    // The missing neighbours' (0, 0, 0, 1) bulges w although both keys have w = 1.
    const UIAnimCurve& two =
        curve("spline", "<key time=\"0\" value=\"0,0,0,1\"/><key time=\"1\" value=\"10,0,0,1\"/>");
    EXPECT_NEAR(two.evaluate(0.25f)[0], 2.03125f, 1e-5);
    EXPECT_NEAR(two.evaluate(0.25f)[3], 1.046875f, 1e-5);
    const UIAnimCurve& straight = curve("spline",
                                        "<key time=\"0\" value=\"0,0,0,1\" edging=\"1\"/>"
                                        "<key time=\"1\" value=\"10,0,0,1\" edging=\"1\"/>");
    EXPECT_NEAR(straight.evaluate(0.25f)[0], 2.5f, 1e-5);
    EXPECT_NEAR(straight.evaluate(0.25f)[3], 1.0f, 1e-5);
    const char* three =
        "<key time=\"0\" value=\"0\"/><key time=\"1\" value=\"10\"%s/><key time=\"2\" value=\"30\"/>";
    char keys[200];
    std::snprintf(keys, sizeof keys, three, "");
    EXPECT_NEAR(curve("spline", keys).evaluate(1.5f)[0], 20.625f, 1e-4);
    std::snprintf(keys, sizeof keys, three, " easing=\"1\"");
    EXPECT_NEAR(curve("spline", keys).evaluate(1.5f)[0], 21.25f, 1e-4);
}

TEST_F(UIAnimDataTest, KeysTimesAndOrderRules) {
    // Equal times make a step; "time" beats "frame", "frame60" beats "frame".
    const UIAnimCurve& step =
        curve("linear",
              "<key time=\"0\" value=\"0\"/><key time=\"1\" value=\"10\"/>"
              "<key frame=\"30\" value=\"50\"/><key frame=\"60\" frame60=\"120\" value=\"60\"/>"
              "<key frame=\"300\" time=\"3\" value=\"70\"/>");
    ASSERT_EQ(step.keys.size(), 5u);
    EXPECT_FLOAT_EQ(step.evaluate(0.5f)[0], 5.0f);
    EXPECT_FLOAT_EQ(step.evaluate(1.0f)[0], 10.0f);
    EXPECT_FLOAT_EQ(step.evaluate(1.5f)[0], 55.0f);
    EXPECT_FLOAT_EQ(step.keys[3].time, 2.0f);
    EXPECT_FLOAT_EQ(step.keys[4].time, 3.0f);

    // Partial values keep the default's components; dropped keys warn with
    // the animation and the attribute.
    const UIAnimCurve& dropped = curve("linear",
                                       "<key time=\"1\" value=\"5,x\"/><key time=\"-1\" value=\"9\"/>"
                                       "<key time=\"0.5\" value=\"9\"/><key time=\"2\"/>");
    ASSERT_EQ(dropped.keys.size(), 2u);
    EXPECT_EQ(dropped.keys[0].value, (UIAnimVec{{5, 0, 0, 1}}));
    EXPECT_EQ(dropped.keys[1].value, (UIAnimVec{{0, 0, 0, 1}}));
    EXPECT_NE(g_animDataLog.find("(anim=a, pos)"), std::string::npos);
    EXPECT_NE(g_animDataLog.find("<anim>\x93\xE0\x82\xCC<key>\x82\xCCtime\x82\xC9\x95\x89"),
              std::string::npos);
    EXPECT_NE(g_animDataLog.find("time\x82\xAA\x8F\xB8\x8F\x87"), std::string::npos);
}

TEST_F(UIAnimDataTest, AttributesLandInTheirFields) {
    ASSERT_TRUE(
        load("<root><anim name=\"all\">"
             "<curve attr=\"rot\"><key value=\"180,90,0\"/></curve>"
             "<curve attr=\"color\"><key value=\"255.4,255.5,-0.4,128\"/></curve>"
             "<curve attr=\"scale\"/>"
             "<curve attr=\"image_no\"><key value=\"2.9\"/></curve>"
             "<curve attr=\"pos\"><key value=\"1,2,3,4\"/></curve>"
             "<curve attr=\"pos\"><key value=\"5,6,7,8\"/></curve>"
             "<curve attr=\"Pos\"><key time=\"4\" value=\"99\"/></curve>"
             "<curve attr=\"scale_tex_width_rev\"><key value=\"0.5\"/></curve>"
             "<curve attr=\"grey_scale_ratio\"><key time=\"2\" value=\"0.75\"/></curve>"
             "<trigger time=\"3\" type=\"ctrl_play\" value=\"b\"/>"
             "<trigger frame=\"15\" type=\"ctrl_play\" value=\"a\"/>"
             "</anim></root>"));
    const UIAnimData* anim = store.getAnim("all");
    ASSERT_NE(anim, nullptr);
    EXPECT_EQ(anim->getAttrMask(), 0x1u | 0x2 | 0x4 | 0x8 | 0x10 | 0x1000 | 0x4000);
    EXPECT_FLOAT_EQ(anim->getDuration(), 4.0f);  // the unknown attribute's key counts too
    UIAnimValues out;
    anim->evaluate(1.0f, false, out);
    EXPECT_FLOAT_EQ(out.rotation[0], 3.1415927f);
    EXPECT_FLOAT_EQ(out.rotation[3], 0.0f);
    EXPECT_EQ(out.color, 0x8000'00FFu);
    EXPECT_EQ(out.scale, (UIAnimVec{{1, 1, 1, 0}}));
    EXPECT_EQ(out.imageNo, 2);
    EXPECT_EQ(out.position, (UIAnimVec{{5, 6, 7, 0}}));  // the later curve wins
    EXPECT_FLOAT_EQ(out.scaleTexWidthRev, 0.5f);
    EXPECT_FLOAT_EQ(out.greyScaleRatio, 0.75f);
    EXPECT_EQ(out.attrMask, anim->getAttrMask());

    std::vector<const UIAnimTrigger*> due;
    anim->collectTriggers(-1.0f, false, due);
    EXPECT_TRUE(due.empty());
    anim->collectTriggers(0.5f, false, due);
    ASSERT_EQ(due.size(), 1u);
    EXPECT_EQ(due[0]->value, "a");
    due.clear();
    anim->collectTriggers(3.0f, false, due);
    ASSERT_EQ(due.size(), 2u);
    EXPECT_EQ(due[1]->value, "b");
}

TEST_F(UIAnimDataTest, StoreKeepsFirstNamesAndReadsEachPathOnce) {
    ASSERT_TRUE(
        load("<root><anim name=\"x\"><curve attr=\"width\"><key value=\"1\"/></curve></anim>"
             "<anim/><anim/><other/></root>",
             "one.xml"));
    EXPECT_NE(g_animDataLog.find(
                  "Anim\x96\xBC\x82\xAA\x8F\x64\x95\xA1\x82\xB5\x82\xC4\x82\xA2\x82\xDC\x82\xB7 [none]"),
              std::string::npos);
    EXPECT_NE(g_animDataLog.find("load OK [one.xml]\n"), std::string::npos);
    ASSERT_TRUE(
        load("<root><anim name=\"x\"><curve attr=\"width\"><key value=\"2\"/></curve></anim>"
             "<anim name=\"y\"/></root>",
             "two.xml"));
    UIAnimValues out;
    store.getAnim("x")->evaluate(0, false, out);
    EXPECT_FLOAT_EQ(out.width, 1.0f);
    ASSERT_EQ(store.getAnimList().size(), 3u);
    EXPECT_EQ(store.getAnimList()[0]->getName(), "none");

    g_animDataLog.clear();
    EXPECT_TRUE(load("<root><anim name=\"z\"/></root>", "two.xml"));
    EXPECT_EQ(g_animDataLog, "load OK. [two.xml]\n");
    EXPECT_EQ(store.getAnim("z"), nullptr);

    g_animDataLog.clear();
    EXPECT_FALSE(load("<Root/>", "bad.xml"));
    EXPECT_EQ(g_animDataLog, "RootElement must be <root> (Root)\n");
    EXPECT_FALSE(load("<root>", "broken.xml"));
    EXPECT_NE(g_animDataLog.find("animation-xml"), std::string::npos);
    EXPECT_EQ(store.getAnim(nullptr), nullptr);
    store.clear();
    EXPECT_TRUE(store.getAnimList().empty());
    EXPECT_TRUE(store.getPaths().empty());
}

// Files are read from the language's folder when it holds the file, and the
// store remembers the path it read.
TEST_F(UIAnimDataTest, FilesComeFromTheLanguageFolderWhenItHoldsThem) {
    fstest::SystemFs sys;
    ASSERT_NE(sys.fs(), nullptr);
    MLSetting::setLangType(2);
    sys.tmp.write("Saves/ui_CMN/uia_a.xml", "<root><anim name=\"common\"/></root>");
    sys.tmp.write("Saves/ui_EN/uia_a.xml", "<root><anim name=\"english\"/></root>");
    sys.tmp.write("Saves/ui_CMN/uia_b.xml", "<root><anim name=\"b\"/></root>");
    ASSERT_TRUE(store.load("Saves/ui_CMN/uia_a.xml"));
    ASSERT_TRUE(store.load("Saves/ui_CMN/uia_b.xml"));
    EXPECT_NE(store.getAnim("english"), nullptr);
    EXPECT_EQ(store.getAnim("common"), nullptr);
    EXPECT_EQ(store.getPaths(), (std::vector<std::string>{"Saves/ui_EN/uia_a.xml", "Saves/ui_CMN/uia_b.xml"}));
    EXPECT_FALSE(store.load("Saves/ui_CMN/uia_missing.xml"));
    EXPECT_NE(g_animDataLog.find("[Saves/ui_CMN/uia_missing.xml]"), std::string::npos);
}

}  // namespace
