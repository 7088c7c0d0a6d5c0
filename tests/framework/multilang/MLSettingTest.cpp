#include <gtest/gtest.h>

#include <string>

#include "engine/fs/SystemFsFixture.h"
#include "framework/multilang/MLSetting.h"
#include "platform/DebugOutput.h"

namespace {

TEST(MLSettingTest, RewritesLanguageFolders) {
    platform::DebugCapture capture;
    MLSetting::setLangType(2);
    struct Case {
        const char* in;
        const char* out;
    };
    const Case cases[] = {
        {"Saves/Text/strCombineAll.xml", "Saves/Text_EN/strCombineAll.xml"},
        {"ROOT:Saves/Text/strCombineAll.xml.e", "ROOT:Saves/Text_EN/strCombineAll.xml.e"},
        {"event/ev01.ebm", "event_EN/ev01.ebm"},
        {"Res_CMN/Font/a.g1t", "Res_EN/Font/a.g1t"},
        {"Saves/event/a", "Saves/event/a"},
        {"Text/a", "Text/a"},
        {"data\\event\\a", "data\\event\\a"},
        {"Saves/ui_CMN/x/Saves/Text/y", "Saves/ui_EN/x/Saves/Text_EN/y"},
        {"", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(MLSetting::convertPath(c.in), c.out) << c.in;
    MLSetting::setLangType(5);
    EXPECT_EQ(MLSetting::convertPath("Saves/Text/a.xml"), "Saves/Text_SC/a.xml");
    EXPECT_TRUE(capture.text().empty());
}

TEST(MLSettingTest, OutOfRangeTypesFallBackToEnglish) {
    platform::DebugCapture capture;
    MLSetting::setLangType(9);
    EXPECT_EQ(MLSetting::getLangType(), 2);
    EXPECT_NE(capture.text().find("(lang = 9)"), std::string::npos);
    EXPECT_STREQ(MLSetting::getLangName(4), "LANG_KR");
}

TEST(MLSettingTest, LongPathsStayInsideTheBuffer) {
    platform::DebugCapture capture;
    MLSetting::setLangType(2);
    std::string deep;
    for (int i = 0; i < 20; ++i) deep += "d/";
    char small[8];
    MLSetting::replaceLocalizeDir(deep.c_str(), small, sizeof small);
    EXPECT_EQ(std::string(small), deep.substr(0, 7));
    EXPECT_NE(capture.text().find("\"count\" must be less than 16"), std::string::npos);
    EXPECT_NE(capture.text().find("\"count\" must be less than 8"), std::string::npos);
}

// The language's variant only where the file exists below the mount; the
// resource folders by language type.
TEST(MLSettingTest, VariantsOnlyWhereTheyExist) {
    fstest::SystemFs sys;
    ASSERT_NE(sys.fs(), nullptr);
    sys.tmp.write("Saves/ui_EN/uia_x.xml", "x");
    MLSetting::setLangType(2);
    EXPECT_EQ(MLSetting::convertPathIfExist("Saves/ui_CMN/uia_x.xml", "ROOT:"), "Saves/ui_EN/uia_x.xml");
    EXPECT_EQ(MLSetting::convertPathIfExist("Saves/ui_CMN/uia_y.xml", "ROOT:"), "Saves/ui_CMN/uia_y.xml");
    EXPECT_EQ(MLSetting::convertPathIfExist("Saves/ui_CMN/uia_x.xml", "RES:"), "Saves/ui_CMN/uia_x.xml");
    EXPECT_EQ(MLSetting::convertPathIfExist(nullptr, "ROOT:"), "");
    EXPECT_STREQ(MLSetting::getResFolder(), "Res_EN/");
    MLSetting::setLangType(3);
    EXPECT_EQ(MLSetting::convertPathIfExist("Saves/ui_CMN/uia_x.xml", "ROOT:"), "Saves/ui_CMN/uia_x.xml");
    EXPECT_STREQ(MLSetting::getResFolder(), "Res_JP/");
    EXPECT_STREQ(MLSetting::getCommonResFolder(), "Res_CMN/");
    MLSetting::setLangType(2);
}

}  // namespace
