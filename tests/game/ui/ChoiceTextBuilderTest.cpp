#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "framework/multilang/MLSetting.h"
#include "game/data/PadConStrID.h"
#include "support/TableFixture.h"
#include "game/data/TextDataXml.h"
#include "game/data/XmlLoader.h"
#include "game/ui/ChoiceTextBuilder.h"
#include "platform/DebugOutput.h"

namespace {

using namespace tablefixture;

constexpr std::uint32_t kChoiceQuestion = 0x650001;
constexpr std::uint32_t kChoiceYes = 0x650002;
constexpr std::uint32_t kChoiceNo = 0x650003;
constexpr std::uint32_t kChoiceMaybe = 0x650004;
constexpr std::uint32_t kChoiceMissing = 0x650099;

class ChoiceTextBuilderTest : public ::testing::Test {
protected:
    MemoryReader reader;
    platform::DebugCapture capture;

    void SetUp() override {
        MLSetting::setLangType(2);
        XmlLoader::clearRegistry();
        TextDataXml::registerLoadStep();
        XmlLoader::setParseMode(XmlLoader::ParseMode::kInline);
        reader.put("ROOT:Saves/Text_EN/strCombineAll.xml.e",
                   encode(textTable({{kChoiceQuestion, "Go?"},
                                     {kChoiceYes, "Yes"},
                                     {kChoiceNo, "No"},
                                     {kChoiceMaybe, "Maybe"},
                                     {0x300001, "Accept"},
                                     {0x300003, "First"},
                                     {0x300005, "Third"},
                                     {ChoiceTextBuilder::kDefaultMessageId, "Choose"}})));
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

TEST_F(ChoiceTextBuilderTest, BuildersSkipMissingTextsAndPickTheLayoutByCount) {
    ChoiceTextBuilder b;
    EXPECT_EQ(b.getDefaultMessage(), "Choose");
    b.set(kChoiceQuestion, std::vector<std::uint32_t>{kChoiceYes, kChoiceMissing, kChoiceNo});
    EXPECT_EQ(b.getMessage(), "Go?");
    EXPECT_EQ(b.getChoices(), (std::vector<std::string>{"Yes", "No"}));
    EXPECT_EQ(b.getCurrentLayout()->getKind(), 1);
    EXPECT_EQ(b.getCurrentLayout()->getChoices().size(), 2u);
    EXPECT_EQ(b.getResult(), -1);
    EXPECT_FALSE(b.isDecided());

    // Ids ended by -1; the tail after the end is not read.
    const std::int32_t ids[] = {std::int32_t(kChoiceYes), std::int32_t(kChoiceNo), std::int32_t(kChoiceMaybe),
                                -1, 12345};
    b.setIdList(kChoiceQuestion, ids);
    EXPECT_EQ(b.getChoices(), (std::vector<std::string>{"Yes", "No", "Maybe"}));
    EXPECT_EQ(b.getCurrentLayout()->getKind(), 2);

    // One choice takes the three-or-more layout; none the single one.
    const char* const one[] = {"Only", nullptr};
    b.set(std::string("Pick"), one);
    EXPECT_EQ(b.getMessage(), "Pick");
    EXPECT_EQ(b.getCurrentLayout()->getKind(), 2);
    b.set(std::string("Nothing"), std::vector<std::string>{});
    EXPECT_EQ(b.getCurrentLayout()->getKind(), 0);
    EXPECT_TRUE(b.getChoices().empty());

    // Without clearing, the choices are appended.
    b.set(kChoiceQuestion, std::vector<std::string>{"A"});
    b.set(kChoiceQuestion, std::vector<std::string>{"B"}, false);
    EXPECT_EQ(b.getChoices(), (std::vector<std::string>{"A", "B"}));
    EXPECT_EQ(b.getCurrentLayout()->getKind(), 1);
}

TEST_F(ChoiceTextBuilderTest, PadButtonsCarryTheirLabelsAndTheCancelSwitch) {
    ChoiceTextBuilder b;
    b.set(kChoiceQuestion, std::vector<std::uint32_t>{kChoiceYes, kChoiceNo});
    PadConStrID& pad = b.getPad();
    EXPECT_TRUE(pad.isFlag(1));
    EXPECT_TRUE(pad.isFlag(2));
    EXPECT_FALSE(pad.isFlag(15));
    EXPECT_EQ(pad.getLabelStrID(PadConStrID::getLabelSlot(1)), ChoiceTextBuilder::kDecideLabel);
    EXPECT_EQ(pad.getLabelStrID(PadConStrID::getLabelSlot(2)), ChoiceTextBuilder::kCancelLabel);
    EXPECT_EQ(pad.getRows(), 2);
    b.setCancelAllowed(false);
    b.set(kChoiceQuestion, std::vector<std::uint32_t>{kChoiceYes, kChoiceNo, kChoiceMaybe});
    EXPECT_FALSE(pad.isFlag(2));
    EXPECT_EQ(pad.getRows(), 3);
}

TEST_F(ChoiceTextBuilderTest, BalloonChoiceSetsSupplyTheTexts) {
    ChoiceTextBuilder b;
    b.setBalloonChoice(0, kChoiceQuestion);
    EXPECT_EQ(b.getBalloonChoiceSet(), 0u);
    EXPECT_EQ(b.getChoices(), (std::vector<std::string>{"Accept"}));  // 0x300002 has no text
    b.setBalloonChoice(1, kChoiceQuestion);
    EXPECT_EQ(b.getChoices(), (std::vector<std::string>{"First", "Third"}));
    EXPECT_EQ(b.getCurrentLayout()->getKind(), 1);
    b.setBalloonChoice(7, kChoiceQuestion);  // unknown set: no choices
    EXPECT_TRUE(b.getChoices().empty());
    EXPECT_EQ(b.getCurrentLayout()->getKind(), 0);
}

TEST_F(ChoiceTextBuilderTest, UpdateWaitsUnlessActiveEnabledAndShown) {
    ChoiceTextBuilder b;
    b.set(kChoiceQuestion, std::vector<std::uint32_t>{kChoiceYes, kChoiceNo});
    b.setShown(false);
    b.update(0.016f);
    EXPECT_EQ(b.getResult(), -1);
    b.setShown(true);
    b.update(0.016f);
    EXPECT_EQ(b.getResult(), ChoiceTextBuilder::kAnswerNone);  // no input this frame
    EXPECT_FALSE(b.isDecided());
}

}  // namespace
