#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/core/HeapMgrFixture.h"
#include "framework/input/QVInputManager.h"
#include "framework/multilang/MLSetting.h"
#include "game/data/ConvertTagName.h"
#include "game/data/InputStrID.h"
#include "support/TableFixture.h"
#include "game/data/TextData.h"
#include "game/data/TextDataXml.h"
#include "game/data/TextStrTag.h"
#include "game/data/XmlLoader.h"
#include "platform/DebugOutput.h"
#include "platform/InputDevices.h"
#include "support/ScriptedInput.h"

namespace {

using namespace tablefixture;

constexpr std::uint32_t kCharaName8 = 0x50009;  // "STR_CHARA_NAME_008"
constexpr std::uint32_t kFormat = 0x650001;     // "STR_UI_0000"

class TextDataTest : public ::testing::Test {
protected:
    heapmgrtest::EngineSystem engine;  // the parse and run threads are engine threads
    MemoryReader reader;
    platform::DebugCapture capture;

    void SetUp() override {
        MLSetting::setLangType(2);
        XmlLoader::clearRegistry();
        // Only the text table: the other owners' files are not here.
        TextDataXml::registerLoadStep();
        reader.put("ROOT:Saves/Text_EN/strCombineAll.xml.e", encode(textTable({{kCharaName8, "Knight"},
                                                                               {0, "skipped"},
                                                                               {kFormat, "Hello"},
                                                                               {kCharaName8, "second"},
                                                                               {0x10001, "System"}})));
        reader.put("ROOT:Saves/Text_JP/strCombineAll.xml.e", encode(textTable({{kCharaName8, "Kishi"}})));
    }
    void TearDown() override {
        XmlLoader::endParseQueue();
        XmlLoader::releaseAll();
        XmlLoader::clearRegistry();
        XmlLoader::setParseMode(XmlLoader::ParseMode::kThread);
        MLSetting::setLangType(2);
    }
    static bool bootTexts() {
        const bool ok = XmlLoader::smartLoadXml(0);
        return XmlLoader::endParseQueue() && ok;
    }
};

TEST_F(TextDataTest, BootStepLoadsTheLanguageTableInBothParseModes) {
    for (auto mode : {XmlLoader::ParseMode::kInline, XmlLoader::ParseMode::kThread}) {
        XmlLoader::setParseMode(mode);
        ASSERT_TRUE(bootTexts());
        TextDataXml* texts = TextDataXml::getInstance();
        ASSERT_NE(texts, nullptr);
        EXPECT_TRUE(texts->isLoaded());
        EXPECT_EQ(texts->count(), 3u);
        EXPECT_STREQ(TextData::getStr(kCharaName8), "Knight");  // the first of two keeps its text
        EXPECT_STREQ(TextData::getStr(0x10001), "System");
        EXPECT_TRUE(texts->hasText(kFormat));
        EXPECT_FALSE(texts->hasText(0x10002));
        EXPECT_NE(capture.text().find("TextDataXml::loadData[-]_Line[1] strID is INVALID\n"),
                  std::string::npos);
        XmlLoader::releaseAll();
        EXPECT_EQ(TextDataXml::getInstance(), nullptr);
    }
}

TEST_F(TextDataTest, LanguageChangeReloadsFromTheLanguageFolder) {
    ASSERT_TRUE(bootTexts());
    MLSetting::setLangType(3);
    ASSERT_TRUE(TextDataXml::getInstance()->reloadXml());
    EXPECT_STREQ(TextData::getStr(kCharaName8), "Kishi");
    EXPECT_STREQ(TextData::getStr(0x10001), "");

    // A language without its text folder: the reload fails and leaves no texts.
    MLSetting::setLangType(6);
    EXPECT_FALSE(TextDataXml::getInstance()->reloadXml());
    EXPECT_EQ(TextDataXml::getInstance()->count(), 0u);
    EXPECT_STREQ(TextData::getStr(kCharaName8), "");
}

TEST_F(TextDataTest, MissingTextFileFailsBootStep22) {
    reader.remove("ROOT:Saves/Text_EN/strCombineAll.xml.e");
    EXPECT_FALSE(bootTexts());
    EXPECT_NE(capture.text().find("XmlLoader :: smartLoadXml error:22\n"), std::string::npos);
    EXPECT_STREQ(TextData::getStr(kCharaName8), "");
}

TEST_F(TextDataTest, LookupsOfAbsentAndSpecialIds) {
    ASSERT_TRUE(bootTexts());
    const TextDataXml& texts = *TextDataXml::getInstance();
    EXPECT_STREQ(texts.getText(0xFFFFFFFFu), "");
    EXPECT_STREQ(texts.getText(TextDataXml::kKeepTextId), "");
    EXPECT_STREQ(texts.getText(0x7FFF0003), "");

    std::string dest = "kept";
    TextData::getStrCopy(TextDataXml::kKeepTextId, dest);
    EXPECT_EQ(dest, "kept");
    TextData::getStrCopy(0x123456, dest);
    EXPECT_EQ(dest, "");
    TextData::getStrCopy(kCharaName8, dest);
    EXPECT_EQ(dest, "Knight");

    EXPECT_TRUE(TextData::isEqualStr(kCharaName8, "Knight"));
    EXPECT_FALSE(TextData::isEqualStr(0xFFFFFFFFu, ""));
    EXPECT_FALSE(TextData::isEqualStr(kCharaName8, ""));
    EXPECT_TRUE(TextData::isEqualStrID(0x999, 0x998));  // both absent: equal empty texts
    EXPECT_FALSE(TextData::isEqualStrID(0xFFFFFFFFu, 0x999));
    EXPECT_TRUE(TextData::isEqualStrID(0xFFFFFFFFu, 0xFFFFFFFFu));
    EXPECT_TRUE(TextData::containStr(kCharaName8, "The Knight rides"));
    EXPECT_TRUE(TextData::containStr(0x999, "anything"));
    EXPECT_FALSE(TextData::containStr(kCharaName8, "knight"));
    EXPECT_EQ(TextData::validStrID(0), -1);
    EXPECT_EQ(TextData::validStrID(-1), -1);
    EXPECT_EQ(TextData::validStrID(0x50009), 0x50009);
}

TEST_F(TextDataTest, ReloadOfOneFileByIndex) {
    ASSERT_TRUE(bootTexts());
    TextDataXml& texts = *TextDataXml::getInstance();
    EXPECT_TRUE(texts.reloadXml(0));
    EXPECT_EQ(texts.count(), 3u);
    EXPECT_FALSE(texts.reloadXml(1));
    EXPECT_FALSE(texts.reloadXml(2));
    EXPECT_NE(capture.text().find("TextDataXml::reloadXml Line[2] is ListOver \n"), std::string::npos);
    EXPECT_FALSE(texts.reloadXml(-1));
}

TEST_F(TextDataTest, NameLookupsGoThroughTheirOwners) {
    EXPECT_EQ(TextData::getFieldMapNameStrID(3), -1);  // no field information yet
    TextData::nameSources().charaName = [](std::int32_t tag) { return tag == 4 ? 0x50005 : -1; };
    TextData::nameSources().partyChara = [](std::int32_t slot) { return slot == 1 ? 4 : -1; };
    EXPECT_EQ(TextData::getPartyCharaNameStrID(1), 0x50005);
    EXPECT_EQ(TextData::getPartyCharaNameStrID(2), -1);
    TextData::nameSources() = {};
}

// ---- text tags

TEST(TextStrTagTest, TagsConvertToIdsAndBack) {
    struct Case {
        const char* tag;
        std::int32_t id;
    };
    const Case cases[] = {
        {"STR_CHARA_NAME_008", 0x50009},
        {"STR_ACTION_NAME_261", 0x0130012E},
        {"STR_ACTION_NAME_350", 0x01300190},
        {"STR_ACTION_NAME_255", 0x01300100},
        {"STR_ACTION_NAME_256", -1},
        {"STR_FM_INFO_AREA_003", 0x220004},  // not taken by the shorter "STR_FM_INFO"
        {"STR_FM_INFO_003", 0x0E0004},
        {"STR_UI_0000", 0x650001},
        {"STR_UI_000", -1},
        {"STR_SYSTEM_MESSAGE_999", 0x103E8},
        {"STR_SYSTEM_MESSAGE_1000", 0x103E9},
        {"STR_SYSTEM_MESSAGE_0999", -1},
        {"STR_INSTALL_STRING_TITLE_CHANK_NOLOAD", 0x80012},
        {"STR_QUEST_PARTY_DETAIL_TEXT_INNER_ALCHEMIST_QUEST_000", 0x2A0001},
        {"STR_QUEST_PARTY_DETAIL_TEXT_INNER_HEALER_QUEST_019", 0x2A008C},
        {"STR_QUEST_TITLE_BOARD_079", 0x4A017C},
        {"STR_DLC_NAME_000", 0x03260001},
        {"STR_INVALID_ID", -1},
        {"STR_UI", -1},
        {"STR_CHARA_NAME_8", -1},
        {"STR_CHARA_NAME_0080", -1},
        {"", -1},
        {nullptr, -1},
        {"NOT_A_TAG", -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tag ? c.tag : "(null)");
        EXPECT_EQ(TextDataXml::convertStrTag(c.tag), c.id);
        EXPECT_EQ(convertTagName::getStrId(c.tag), c.id);
        if (c.id != -1) {
            std::string back;
            TextDataXml::getStrTag(std::uint32_t(c.id), back);
            EXPECT_EQ(back, c.tag);
        }
    }
    std::string tag;
    TextDataXml::getStrTag(0xFFFFFFFFu, tag);
    EXPECT_EQ(tag, "STR_INVALID_ID");
    TextDataXml::getStrTag(0x7FFF0001u, tag);
    EXPECT_EQ(tag, "STR_ID_NOT_FOUND");
    TextDataXml::getStrTag(0x01300120u, tag);  // inside the action-name gap
    EXPECT_EQ(tag, "STR_ID_NOT_FOUND");
}

TEST(TextStrTagTest, QuestSuffixesFollowThePartyList) {
    EXPECT_EQ(TextStrTag::categoryCount(), 115);
    const char* words[] = {"ALCHEMIST", "KNIGHT", "HUNTER", "MAGE", "SMITH", "SCOUT", "HEALER"};
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(convertTagName::convertParty((std::string("PARTY_") + words[i]).c_str()), i);
}

// ---- formatting

TEST_F(TextDataTest, FormattingFillsPlaceholders) {
    struct Case {
        const char* format;
        std::vector<std::string> strs;
        std::vector<std::uint32_t> nums;
        const char* expected;
    };
    const Case cases[] = {
        {"<NUM1> of <NUM2>", {}, {3, 10}, "3 of 10"},
        {"<NUM1> of <NUM2>", {}, {3}, "3 of <NUM2>"},
        {"<STR1> and <STR1>", {"A"}, {}, "A and <STR1>"},
        {"<NUM1>", {}, {0xFFFFFFFFu}, "-1"},
        {"<STR2>: <STR1> x<NUM1>", {"Herb", "Bag"}, {12}, "Bag: Herb x12"},
        {"no placeholder", {"dropped"}, {7}, "no placeholder"},
        {"<STR1><NUM1>", {"<NUM1>"}, {5}, "5<NUM1>"},  // strings go in first
        {"<STR10>/<NUM10>",
         {"a", "b", "c", "d", "e", "f", "g", "h", "i", "j"},
         {1, 2, 3, 4, 5, 6, 7, 8, 9, 42},
         "j/42"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.format);
        reader.put("ROOT:Saves/Text_EN/strCombineAll.xml.e", encode(textTable({{kFormat, c.format}})));
        ASSERT_TRUE(TextDataXml::createInstance()->reloadXml());
        std::string out = "old";
        TextData::formatStrText(kFormat, out, c.strs, c.nums);
        EXPECT_EQ(out, c.expected);

        // The array forms give the same result.
        std::vector<const char*> ptrs;
        for (const auto& s : c.strs) ptrs.push_back(s.c_str());
        ptrs.push_back(nullptr);
        std::vector<std::uint32_t> nums = c.nums;
        nums.push_back(TextData::kNumListEnd);
        std::string listed;
        TextData::formatStrList(kFormat, listed, ptrs.data(), nums.data());
        EXPECT_EQ(listed, c.expected);
    }
}

TEST_F(TextDataTest, FormattingByIdsAndSingleValues) {
    reader.put("ROOT:Saves/Text_EN/strCombineAll.xml.e",
               encode(textTable({{kFormat, "<STR1> has <NUM1>"}, {kCharaName8, "Knight"}})));
    ASSERT_TRUE(TextDataXml::createInstance()->reloadXml());
    std::string out;
    TextData::formatStr(kFormat, out, {kCharaName8}, {4});
    EXPECT_EQ(out, "Knight has 4");
    const std::uint32_t ids[] = {kCharaName8, TextData::kIdListEnd};
    const std::uint32_t nums[] = {9, TextData::kNumListEnd};
    TextData::formatStrIDList(kFormat, out, ids, nums);
    EXPECT_EQ(out, "Knight has 9");
    TextData::formatStrIDList(kFormat, out, nullptr, nullptr);
    EXPECT_EQ(out, "<STR1> has <NUM1>");
    TextData::formatStrNum(kFormat, out, 0xFFFFFFFFu, 2);
    EXPECT_EQ(out, " has 2");
    TextData::formatTextNum(kFormat, out, "Mage", 1);
    EXPECT_EQ(out, "Mage has 1");
    out = "stale";
    TextData::formatStrNum(0xFFFFFFFFu, out, kCharaName8, 2);
    EXPECT_EQ(out, "");
}

// ---- labelled input queries

TEST_F(TextDataTest, InputLabelsComeFromTextIdsAndFollowReloads) {
    ASSERT_TRUE(bootTexts());
    brisal::QVInputManager::initialize();
    ScriptedInput input([] { brisal::QVInputManager::update(); });
    input.plugXInputPad();
    input.step(brisal::QVInputManager::kDeviceSearchFrames);
    ASSERT_TRUE(brisal::QVInputManager::isPadConnected());
    for (bool circle : {false, true}) {
        brisal::QVInputManager::setCircleDecide(circle);
        const int physical = circle ? 2 : 1;
        const uint16_t face = circle ? platform::kXInputB : platform::kXInputA;
        EXPECT_EQ(InputStrID::convertDecideCancel(17), physical);
        EXPECT_EQ(InputStrID::convertDecideCancel(18), 3 - physical);
        EXPECT_EQ(InputStrID::convertDecideCancel(5), 5);
        input.hold(face);
        input.step(2);
        EXPECT_TRUE(InputStrID::isButton(17, 0, kCharaName8, 0));
        EXPECT_FALSE(InputStrID::isButton(17, 1, kCharaName8, 0));
        EXPECT_STREQ(brisal::QVInputManager::getBtnStr(physical), "Knight");
        EXPECT_EQ(InputStrID::getCachedButtonId(physical), kCharaName8);
        input.release(face);
        input.step();
    }
    brisal::QVInputManager::setCircleDecide(false);

    InputStrID::setButtonLabel(3, kFormat);
    EXPECT_STREQ(brisal::QVInputManager::getBtnStr(3), "Hello");
    float x = 1, y = 1;
    input.tiltLeft(1638, 0);  // about 0.05
    input.step();
    EXPECT_FALSE(InputStrID::getLeftStick(&x, &y, kFormat, 0.2f));
    EXPECT_EQ(x, 0.0f);
    EXPECT_STREQ(brisal::QVInputManager::getStickStr(0), "Hello");
    input.tiltRight(0, -29491);  // about -0.9
    input.step();
    EXPECT_TRUE(InputStrID::getRightStick(&x, &y, kCharaName8, 0.2f));
    EXPECT_NEAR(y, -0.9f, 0.01f);

    // After a language change the cached labels show the new texts.
    MLSetting::setLangType(3);
    ASSERT_TRUE(TextDataXml::getInstance()->reloadXml());
    InputStrID::isButton(1, 0, kCharaName8, 0);
    EXPECT_STREQ(brisal::QVInputManager::getBtnStr(1), "Kishi");

    // Buttons outside the table are refused without touching the caches.
    EXPECT_FALSE(InputStrID::isButton(40, 0, kCharaName8, 0));
    InputStrID::setButtonLabel(-3, kCharaName8);
    brisal::QVInputManager::terminate();
}

}  // namespace
