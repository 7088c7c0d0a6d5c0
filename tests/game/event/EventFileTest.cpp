// Sequence and message files: layouts, language fallback and damaged files.
#include <gtest/gtest.h>

#include "framework/multilang/MLSetting.h"
#include "support/TableFixture.h"
#include "game/event/Event.h"
#include "game/event/EventFile.h"
#include "platform/DebugOutput.h"
#include "support/EventFileWriter.h"

namespace {

using testsupport::EbdFile;
using testsupport::EbdSequence;
using testsupport::EbmFile;

EbdFile twoSequences() {
    EbdFile f;
    f.sequences.push_back(
        EbdSequence{{1, 2}, "main", "sub", {0x70000001u, 100, kEventMacroEnd, 0x70000002u}, {}});
    f.sequences.push_back(EbdSequence{{}, "", "", {0x75000065u, 3, 4, kEventMacroEnd}, {}});
    f.extraLists = {{0x75000066u, 1, kEventMacroEnd}, {0x75000067u, 2, kEventMacroEnd}};
    f.strings = {"alpha", "beta"};
    return f;
}

TEST(EventSequenceFile, RecordsBecomeSequencesAndTheLastExtraListCloses) {
    const auto bytes = testsupport::writeEbd(twoSequences());
    Event e;
    ASSERT_TRUE(e.readEventSequence(bytes.data(), bytes.size()));
    EventData& d = e.getData();
    ASSERT_NE(d.findSequence(0), nullptr);
    // Words after the first end marker are not taken.
    EXPECT_EQ(d.findSequence(0)->getCommandList(), (std::vector<uint32_t>{0x70000001u, 100, kEventMacroEnd}));
    EXPECT_EQ(d.findSequence(0)->getFirstWords(), (std::vector<uint32_t>{1, 2}));
    EXPECT_EQ(d.getFirstNames().at(0), "main");
    EXPECT_EQ(d.getSecondNames().at(0), "sub");
    EXPECT_EQ(d.findSequence(1)->getCommandList()[0], 0x75000065u);
    EXPECT_EQ(d.findSequence(2), nullptr);
    EXPECT_EQ(d.findSequence(999)->getCommandList(), (std::vector<uint32_t>{0x75000067u, 2, kEventMacroEnd}));
    EXPECT_EQ(d.getStrings().at(1), "beta");
}

TEST(EventSequenceFile, ASingleStringIsNotStoredAndTruncationReadsZeros) {
    EbdFile f = twoSequences();
    f.strings = {"only"};
    auto bytes = testsupport::writeEbd(f);
    Event e;
    ASSERT_TRUE(e.readEventSequence(bytes.data(), bytes.size()));
    EXPECT_TRUE(e.getData().getStrings().empty());

    // Cut after the records: the extra and string counts read as 0.
    f.extraLists.clear();
    f.strings.clear();
    bytes = testsupport::writeEbd(f);
    bytes.resize(bytes.size() - 8);
    Event cut;
    EXPECT_TRUE(cut.readEventSequence(bytes.data(), bytes.size()));
    EXPECT_EQ(cut.getData().findSequence(999)->getCommandList(), std::vector<uint32_t>{kEventMacroEnd});
}

TEST(EventSequenceFile, ForgedCountsFailBeforeAnythingIsSized) {
    platform::DebugCapture capture;
    struct Case {
        const char* name;
        testsupport::EventBytes bytes;
    };
    EbdFile hugeSequences = twoSequences();
    hugeSequences.forgedSequenceCount = 0x7FFFFFFF;
    EbdFile hugeCommands = twoSequences();
    hugeCommands.sequences[1].forgedCommandCount = 0x40000000;
    auto longName = testsupport::writeEbd(twoSequences());
    testsupport::patchEventWord(longName, 4 + 4 + 8, 0x7FFFFFF0);  // first name length of record 0
    const Case cases[] = {{"sequences", testsupport::writeEbd(hugeSequences)},
                          {"commands", testsupport::writeEbd(hugeCommands)},
                          {"name", longName}};
    for (const Case& c : cases) {
        Event e;
        EXPECT_FALSE(e.readEventSequence(c.bytes.data(), c.bytes.size())) << c.name;
    }
    EXPECT_NE(capture.text().find("does not fit"), std::string::npos);
}

TEST(EventSequenceFile, LanguageFolderFallsBackToJapaneseAndMissingFilesFail) {
    tablefixture::MemoryReader files;
    const int previous = MLSetting::getLangType();
    MLSetting::setLangType(2);  // English
    const auto bytes = testsupport::writeEbd(twoSequences());
    files.put("ROOT:Event/event_JP/AA01/EVENT_AA01_010.ebd", bytes);
    Event e;
    EXPECT_TRUE(e.fileReadEventSequence("event/AA01/EVENT_AA01_010.ebd"));
    EXPECT_NE(e.getData().findSequence(0), nullptr);
    files.put("ROOT:Event/event_EN/AA01/EVENT_AA01_010.ebd", testsupport::writeEbd(EbdFile{}));
    Event english;
    EXPECT_TRUE(english.fileReadEventSequence("event/AA01/EVENT_AA01_010.ebd"));
    EXPECT_EQ(english.getData().findSequence(0), nullptr);
    Event missing;
    EXPECT_FALSE(missing.fileReadEventSequence("event/AA01/EVENT_AA01_999.ebd"));
    MLSetting::setLangType(previous);
}

TEST(EventMessageFile, PlainAndExtendedLayouts) {
    EbmFile plain;
    plain.records.push_back({1, 2, 3, 4, 5, 6, 7, 8, "hello", 99});
    std::vector<BalloonData> records;
    std::vector<EventMessageMotion> motions;
    auto bytes = testsupport::writeEbm(plain);
    ASSERT_TRUE(parseEventMessage(bytes.data(), bytes.size(), records, motions));
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].mode, 1);
    EXPECT_EQ(records[0].frameKind, 8);
    EXPECT_EQ(records[0].text, "hello");
    EXPECT_EQ(records[0].lookTarget, -1);
    EXPECT_EQ(records[0].textId, BalloonData::kFileTextId);
    EXPECT_EQ(records[0].anchorId, -1);

    EbmFile extended = plain;
    extended.extended = true;
    bytes = testsupport::writeEbm(extended);
    records.clear();
    ASSERT_TRUE(parseEventMessage(bytes.data(), bytes.size(), records, motions));
    EXPECT_EQ(records[0].lookTarget, 99);
    EXPECT_TRUE(motions.empty());
    extended.motions = {{0, 1, 2, 3, 400, 5}};
    bytes = testsupport::writeEbm(extended);
    records.clear();
    ASSERT_TRUE(parseEventMessage(bytes.data(), bytes.size(), records, motions));
    ASSERT_EQ(motions.size(), 1u);
    EXPECT_EQ(motions[0].waitMs, 400);
}

TEST(EventMessageFile, ForgedLengthsFailAndMissingFilesAreReported) {
    platform::DebugCapture capture;
    EbmFile f;
    f.records.push_back({0, 0, 0, 0, 0, 0, 0, 0, "text", -1});
    f.forgedTextLength = 0x10000000;
    auto bytes = testsupport::writeEbm(f);
    std::vector<BalloonData> records;
    std::vector<EventMessageMotion> motions;
    EXPECT_FALSE(parseEventMessage(bytes.data(), bytes.size(), records, motions));
    auto many = testsupport::writeEbm(EbmFile{});
    testsupport::patchEventWord(many, 0, -0x7FFFFFFF);
    EXPECT_FALSE(parseEventMessage(many.data(), many.size(), records, motions));

    tablefixture::MemoryReader files;
    records.resize(3);
    EXPECT_FALSE(fileReadEventMessage("event/AA01/EVENT_MESSAGE_AA01_010.ebm", records, motions));
    EXPECT_TRUE(records.empty());
    // Event 0's message file comes from its tag.
    f.forgedTextLength.reset();
    files.put(MLSetting::convertPath("ROOT:Event/event/AA01/EVENT_MESSAGE_AA01_010.ebm"),
              testsupport::writeEbm(f));
    EXPECT_TRUE(fileReadEventMessage(0, records, motions));
    EXPECT_EQ(records.size(), 1u);
}

}  // namespace
