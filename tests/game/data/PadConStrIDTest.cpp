#include <gtest/gtest.h>

#include <cstdint>

#include "framework/multilang/MLSetting.h"
#include "game/data/PadConStrID.h"
#include "support/TableFixture.h"
#include "game/data/TextDataXml.h"
#include "game/data/XmlLoader.h"
#include "platform/DebugOutput.h"

namespace {

using namespace tablefixture;

constexpr std::uint32_t kKnight = 0x50009;  // "STR_CHARA_NAME_008"
constexpr std::uint32_t kHello = 0x650001;  // "STR_UI_0000"
constexpr std::uint32_t kNone = PadConStrID::kNoStrID;
constexpr int kDecideSlot = 0;
constexpr int kVerticalSlot = 2;
constexpr int kHorizontalSlot = 3;

class PadConStrIDTest : public ::testing::Test {
protected:
    MemoryReader reader;
    platform::DebugCapture capture;

    void SetUp() override {
        MLSetting::setLangType(2);
        XmlLoader::clearRegistry();
        // Only the text table: the other boot steps want files of their own.
        TextDataXml::registerLoadStep();
        XmlLoader::setParseMode(XmlLoader::ParseMode::kInline);
        reader.put("ROOT:Saves/Text_EN/strCombineAll.xml.e",
                   encode(textTable({{kKnight, "Knight"}, {kHello, "Hello"}})));
        reader.put("ROOT:Saves/Text_JP/strCombineAll.xml.e", encode(textTable({{kKnight, "Kishi"}})));
        ASSERT_TRUE(XmlLoader::smartLoadXml(0));
        ASSERT_TRUE(XmlLoader::endParseQueue());
    }
    void TearDown() override {
        XmlLoader::endParseQueue();
        XmlLoader::releaseAll();
        XmlLoader::clearRegistry();
        XmlLoader::setParseMode(XmlLoader::ParseMode::kThread);
        MLSetting::setLangType(2);
    }
    static void switchToJapanese() {
        MLSetting::setLangType(3);
        ASSERT_TRUE(TextDataXml::getInstance()->reloadXml());
    }
};

// Reaches the raw flag bits, to put a controller in states the public
// operations do not produce.
struct ProbePad : PadConStrID {
    using PadConStrID::PadConStrID;
    void rawSet(int flag) { flags_.set(size_t(flag)); }
};

void expectNoIds(const PadConStrID& pad) {
    for (int s = 0; s < brisal::QVPadController::kLabelSlotCount; ++s)
        EXPECT_EQ(pad.getLabelStrID(s), kNone) << s;
}

}  // namespace

TEST_F(PadConStrIDTest, ConstructorsLabelTheMovingAxesWithoutCachingTheId) {
    PadConStrID none;
    EXPECT_FALSE(none.hasCells());
    expectNoIds(none);

    PadConStrID list(5, kKnight);  // one column of five rows
    EXPECT_EQ(list.getColumns(), 1);
    EXPECT_EQ(list.getRows(), 5);
    EXPECT_TRUE(list.isFlag(10));
    EXPECT_FALSE(list.isFlag(11));
    EXPECT_STREQ(list.getFlagLabel(10), "Knight");
    EXPECT_STREQ(list.getFlagLabel(11), "");
    expectNoIds(list);

    PadConStrID grid(3, 1, kHello);
    EXPECT_TRUE(grid.isFlag(11));
    EXPECT_FALSE(grid.isFlag(10));
    EXPECT_STREQ(grid.getFlagLabel(12), "Hello");  // flags 11, 12 and 14 share a slot
    expectNoIds(grid);

    PadConNoStrID number(2.6f, 0.0f, 5.0f, 1, kKnight);
    EXPECT_EQ(number.getNoIndex(), 3);
    EXPECT_TRUE(number.isFlag(11));
    EXPECT_FALSE(number.isFlag(10));
    EXPECT_STREQ(number.getFlagLabel(11), "Knight");
    for (int s = 0; s < brisal::QVPadController::kLabelSlotCount; ++s)
        EXPECT_EQ(number.getLabelStrID(s), kNone);
    PadConNoStrID plain;
    EXPECT_EQ(plain.getLabelStrID(kHorizontalSlot), kNone);
}

TEST_F(PadConStrIDTest, SetEnableStrIDLooksTheTextUpOnlyWhenTheIdChanges) {
    ProbePad pad(1, kNone);
    EXPECT_TRUE(pad.setEnableStrID(1, 1, kKnight));
    EXPECT_EQ(pad.getLabelStrID(kDecideSlot), kKnight);
    EXPECT_STREQ(pad.getFlagLabel(1), "Knight");

    // The same id after a reload keeps the text already given.
    switchToJapanese();
    EXPECT_FALSE(pad.setEnableStrID(1, 0, kKnight));
    EXPECT_TRUE(pad.setEnableStrID(1, 1, kKnight));
    EXPECT_STREQ(pad.getFlagLabel(1), "Knight");
    // A new id is looked up (absent texts are empty).
    EXPECT_TRUE(pad.setEnableStrID(1, 1, kHello));
    EXPECT_STREQ(pad.getFlagLabel(1), "");
    EXPECT_TRUE(pad.setEnableStrID(1, 1, kKnight));
    EXPECT_STREQ(pad.getFlagLabel(1), "Kishi");

    // Same flag, id and state: no call, so the hidden prompt stays hidden.
    pad.reset();
    pad.rawSet(1);
    ASSERT_TRUE(pad.isNoLabel(kDecideSlot));
    EXPECT_TRUE(pad.setEnableStrID(1, 1, kKnight));
    EXPECT_TRUE(pad.isNoLabel(kDecideSlot));
    // A state change with the same id reuses the controller's present label.
    pad.setFlag(1, false, "", true);
    EXPECT_TRUE(pad.setEnableStrID(1, 1, kKnight));
    EXPECT_FALSE(pad.isNoLabel(kDecideSlot));
    EXPECT_STREQ(pad.getFlagLabel(1), "");

    // No id, or a flag without a slot: empty label, nothing cached.
    EXPECT_TRUE(pad.setEnableStrID(1, 1, kNone));
    EXPECT_EQ(pad.getLabelStrID(kDecideSlot), kNone);
    EXPECT_TRUE(pad.setEnableStrID(24, 1, kKnight));
    EXPECT_TRUE(pad.isFlag(24));
    EXPECT_FALSE(pad.setEnableStrID(24, 0, kKnight));

    PadConNoStrID number(0, 0, 9, 1, kNone);
    EXPECT_TRUE(number.setEnableStrID(2, 1, kKnight));
    EXPECT_EQ(number.getLabelStrID(1), kKnight);
    EXPECT_STREQ(number.getFlagLabel(2), "Kishi");
}

TEST_F(PadConStrIDTest, SetStrIDFilesOnlyTheLabel) {
    PadConStrID pad(3, kNone);
    pad.setStrID(10, kKnight);
    EXPECT_STREQ(pad.getFlagLabel(10), "Knight");
    EXPECT_EQ(pad.getLabelStrID(kVerticalSlot), kKnight);
    switchToJapanese();
    pad.setStrID(10, kKnight);
    EXPECT_STREQ(pad.getFlagLabel(10), "Knight");
    pad.setStrID(10, kNone);
    EXPECT_STREQ(pad.getFlagLabel(10), "");
    EXPECT_EQ(pad.getLabelStrID(kVerticalSlot), kNone);
    pad.setStrID(3, kKnight);  // no slot: ignored
    pad.setStrID(1, kKnight);
    EXPECT_FALSE(pad.isFlag(1));
    EXPECT_STREQ(pad.getFlagLabel(1), "Kishi");
}

TEST_F(PadConStrIDTest, ButtonPairsSetTheAxesTheirModesTurnOn) {
    PadConStrID pad;
    pad.setButtonPairStrID(3, 1, kKnight);
    EXPECT_TRUE(pad.isFlag(11));
    EXPECT_FALSE(pad.isFlag(10));
    EXPECT_EQ(pad.getLabelStrID(kHorizontalSlot), kKnight);
    EXPECT_EQ(pad.getLabelStrID(kVerticalSlot), kNone);
    EXPECT_STREQ(pad.getFlagLabel(11), "Knight");

    pad.setButtonPairSecondStrID(4, kKnight);
    EXPECT_FALSE(pad.isFlag(11));
    EXPECT_TRUE(pad.isFlag(10));
    EXPECT_EQ(pad.getRows(), 4);
    EXPECT_EQ(pad.getLabelStrID(kVerticalSlot), kKnight);

    // Both ids known: the horizontal slot's present label is used, even
    // after a reload.
    switchToJapanese();
    pad.setButtonPairStrID(2, 2, kKnight);
    EXPECT_STREQ(pad.getFlagLabel(10), "Knight");
    EXPECT_STREQ(pad.getFlagLabel(11), "Knight");

    // Modes 1 and 1 clear both flags and leave the ids.
    pad.setButtonPairStrID(1, 1, kHello);
    EXPECT_FALSE(pad.isFlag(10));
    EXPECT_FALSE(pad.isFlag(11));
    EXPECT_EQ(pad.getLabelStrID(kHorizontalSlot), kKnight);
    EXPECT_EQ(pad.getLabelStrID(kVerticalSlot), kKnight);

    pad.setButtonPairFirstStrID(2, kNone);
    EXPECT_EQ(pad.getLabelStrID(kHorizontalSlot), kNone);
    EXPECT_EQ(pad.getLabelStrID(kVerticalSlot), kNone);
    EXPECT_STREQ(pad.getFlagLabel(11), "");
    pad.setButtonPairSecondText(3, "plain");
    EXPECT_STREQ(pad.getFlagLabel(10), "plain");
    pad.setEnableText(1, 1, "ok");
    EXPECT_STREQ(pad.getFlagLabel(1), "ok");
}

TEST_F(PadConStrIDTest, NumericRangeTakesItsLabelFromTheId) {
    PadConNoStrID pad;
    pad.setNoMinMaxStrID(7, 0, 5, 1, kHello);
    EXPECT_EQ(pad.getNoIndex(), 5);
    EXPECT_EQ(pad.getLabelStrID(kHorizontalSlot), kHello);
    EXPECT_EQ(pad.getLabelStrID(kVerticalSlot), kHello);
    EXPECT_STREQ(pad.getFlagLabel(11), "Hello");
    switchToJapanese();
    pad.setNoMinMaxStrID(1, 0, 5, 1, kHello);
    EXPECT_STREQ(pad.getFlagLabel(11), "Hello");
    pad.setNoMinMaxStrID(1, 0, 5, 1, kKnight);
    EXPECT_STREQ(pad.getFlagLabel(11), "Kishi");
    pad.setButtonPairSecondStrID(2, kHello);
    EXPECT_TRUE(pad.isFlag(10));
    EXPECT_EQ(pad.getLabelStrID(kVerticalSlot), kHello);
    pad.setStrID(11, kNone);
    EXPECT_STREQ(pad.getFlagLabel(11), "");
}
