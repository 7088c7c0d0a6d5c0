// Texts from the text database: string ids, formats by id and by argument
// ids, the direct-text ids, and the text node's and commands' string-id tags.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "framework/core/HeapMgrFixture.h"
#include "framework/multilang/MLSetting.h"
#include "support/TableFixture.h"
#include "game/data/TextData.h"
#include "game/data/TextDataXml.h"
#include "game/data/XmlLoader.h"
#include "game/ui/JText.h"
#include "game/ui/UIDataBase.h"
#include "game/ui/UIText.h"
#include "platform/DebugOutput.h"

namespace {

using namespace tablefixture;

constexpr std::uint32_t kName = 0x50009;       // "STR_CHARA_NAME_008"
constexpr std::uint32_t kFormatId = 0x650001;  // "STR_UI_0000"
constexpr std::uint32_t kFormatId2 = 0x650002;
constexpr std::uint32_t kOther = 0x10001;
constexpr std::uint32_t kAbsent = 0x10002;

class JTextStringIdTest : public ::testing::Test {
protected:
    heapmgrtest::EngineSystem engine;
    MemoryReader reader;
    platform::DebugCapture capture;

    void SetUp() override {
        MLSetting::setLangType(2);
        XmlLoader::clearRegistry();
        TextDataXml::registerLoadStep();
        reader.put("ROOT:Saves/Text_EN/strCombineAll.xml.e", encode(textTable({{kName, "Knight"},
                                                                               {kFormatId, "[%s]"},
                                                                               {kFormatId2, "%s and %s"},
                                                                               {kOther, "Mage"},
                                                                               {0x10003, "%d coins"}})));
        XmlLoader::setParseMode(XmlLoader::ParseMode::kInline);
        ASSERT_TRUE(XmlLoader::smartLoadXml(0));
        ASSERT_TRUE(XmlLoader::endParseQueue());
    }
    void TearDown() override {
        XmlLoader::endParseQueue();
        XmlLoader::releaseAll();
        XmlLoader::clearRegistry();
        XmlLoader::setParseMode(XmlLoader::ParseMode::kThread);
    }
};

TEST_F(JTextStringIdTest, TextsComeFromIdsAndFormats) {
    struct Row {
        const char* name;
        std::function<void(JText&)> set;
        const char* want;
    };
    const Row rows[] = {
        {"id", [](JText& t) { t.setStringId(kName); }, "Knight"},
        {"absent id clears", [](JText& t) { t.setStringId(kAbsent); }, ""},
        {"format", [](JText& t) { t.setStringIdFormat(kFormatId, "x"); }, "[x]"},
        {"number format", [](JText& t) { t.setStringIdFormat(0x10003, 12); }, "12 coins"},
        {"direct", [](JText& t) { t.setStringIdFormat(JText::kDirectText, "%d as is"); }, "%d as is"},
        {"direct first", [](JText& t) { t.setStringIdFormat(JText::kDirectTextFirst, "plain"); }, "plain"},
        {"format id", [](JText& t) { t.setStringIdFormatId(kFormatId, kName); }, "[Knight]"},
        {"format id without argument", [](JText& t) { t.setStringIdFormatId(kFormatId, kAbsent); }, "[%s]"},
        {"direct format id", [](JText& t) { t.setStringIdFormatId(JText::kDirectText, kOther); }, "Mage"},
        {"two ids", [](JText& t) { t.setStringIdFormatId2(kFormatId2, kName, kOther); }, "Knight and Mage"},
        {"first only", [](JText& t) { t.setStringIdFormatId2(kFormatId, kName, kAbsent); }, "[Knight]"},
        {"no first", [](JText& t) { t.setStringIdFormatId2(kFormatId2, kAbsent, kOther); }, "%s and %s"},
        {"signed number", [](JText& t) { t.setNumber(std::int32_t(5), true); }, "+5"},
        {"number", [](JText& t) { t.setNumber(std::int32_t(-5), false); }, "-5"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        JText t(0);
        t.setText("before");
        r.set(t);
        EXPECT_EQ(t.getText(), r.want);
    }
}

TEST_F(JTextStringIdTest, LayoutsAndCommandsNameTextsByTag) {
    UIDataBase db;
    const std::string xml =
        "<root><text name=\"a\" string_id=\"STR_CHARA_NAME_008\"/>"
        "<node name=\"n\"><text name=\"b\" text=\"x\"/>"
        "<command target_node=\"b\" set_string_id=\"STR_CHARA_NAME_008\"/></node></root>";
    ASSERT_TRUE(db.loadText(xml.data(), xml.size(), "uil_test.xml"));
    EXPECT_EQ(db.getRoot()->findNode("a")->asText()->getJText()->getText(), "Knight");
    EXPECT_EQ(db.getRoot()->findNode("n/b")->asText()->getJText()->getText(), "Knight");
}

}  // namespace
