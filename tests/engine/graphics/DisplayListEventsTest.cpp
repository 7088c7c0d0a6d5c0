// Debug event markers recorded into the display list and sent when played.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "DeviceObjectsFixture.h"
#include "engine/graphics/CDisplayList.h"
#include "platform/GpuMarkers.h"
#include "support/CommandStreamDecoder.h"

namespace {

class DisplayListEventsTest : public DeviceObjectsTest {
protected:
    void SetUp() override {
        DeviceObjectsTest::SetUp();
        platform::SetGpuMarkerLibraryAvailable(true);
        platform::GpuMarkerLibraryRecords().clear();
    }
    void TearDown() override {
        platform::SetGpuMarkerLibraryAvailable(true);
        platform::GpuMarkerLibraryRecords().clear();
        DeviceObjectsTest::TearDown();
    }
    std::unique_ptr<vexa::CDisplayList> makeList(bool threaded) {
        auto dl = std::make_unique<vexa::CDisplayList>(device_->gpu(), gpu_);
        vexa::DisplayListConfig config;
        config.threaded = threaded;
        config.singleContext = !threaded;
        EXPECT_TRUE(dl->Create(config, vexa::StateConfig{}));
        return dl;
    }
    static std::vector<testsupport::DecodedCommand> decode(const vexa::CDisplayList& dl, size_t from) {
        const std::vector<uint32_t> words = dl.openSegmentWords();
        std::string error;
        auto out = testsupport::decodeCommands(words.data() + from, words.size() - from, &error);
        EXPECT_EQ(error, "");
        return out;
    }
};

TEST_F(DisplayListEventsTest, MarkersAreRecordedAndSentWhenPlayed) {
    for (bool threaded : {false, true}) {
        SCOPED_TRACE(threaded ? "dispatcher thread" : "one context");
        platform::GpuMarkerLibraryRecords().clear();
        auto dl = makeList(threaded);
        const size_t before = dl->openSegmentWords().size();
        EXPECT_FALSE(dl->BeginEvent(1, "off"));  // markers off: nothing recorded
        EXPECT_FALSE(dl->EndEvent());
        ASSERT_TRUE(dl->EnableEvents(true));
        EXPECT_TRUE(dl->EnableEvents(true));  // no change: recorded once
        EXPECT_TRUE(dl->BeginEvent(0xFF102030u, "draw"));
        EXPECT_TRUE(dl->BeginEvent(0, nullptr));
        EXPECT_TRUE(dl->EndEvent());
        EXPECT_TRUE(dl->EndEvent());
        const auto cmds = decode(*dl, before);
        ASSERT_EQ(cmds.size(), 5u);
        EXPECT_EQ(cmds[0].opcode, 81u);
        EXPECT_EQ(cmds[0].c, 1u);
        EXPECT_EQ(cmds[1].opcode, 82u);
        EXPECT_EQ(cmds[1].c, 2u);  // "draw" and its zero in two words
        ASSERT_EQ(cmds[1].payload.size(), 3u);
        EXPECT_EQ(cmds[1].payload[0], 0xFF102030u);
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(&cmds[1].payload[1])), "draw");
        EXPECT_EQ(cmds[2].c, 1u);  // an empty name still has its zero
        EXPECT_EQ(cmds[3].opcode, 83u);
        EXPECT_TRUE(platform::GpuMarkerLibraryRecords().empty()) << "nothing is sent before the play";
        dl->Present();
        const auto& sent = platform::GpuMarkerLibraryRecords();
        ASSERT_EQ(sent.size(), 4u);
        EXPECT_EQ(sent[0].kind, platform::GpuMarkerRecord::Begin);
        EXPECT_EQ(sent[0].colour, 0xFF302010u);  // red and blue exchanged
        EXPECT_EQ(sent[0].name, u"draw");
        EXPECT_EQ(sent[1].name, u"");
        EXPECT_EQ(sent[3].kind, platform::GpuMarkerRecord::End);
    }
}

TEST_F(DisplayListEventsTest, WithoutTheMarkerLibraryNothingIsRecorded) {
    platform::SetGpuMarkerLibraryAvailable(false);
    auto dl = makeList(false);
    const size_t before = dl->openSegmentWords().size();
    EXPECT_FALSE(dl->EnableEvents(true));
    EXPECT_FALSE(dl->BeginEvent(0, "x"));
    EXPECT_TRUE(decode(*dl, before).empty());
    dl->Present();
    EXPECT_TRUE(platform::GpuMarkerLibraryRecords().empty());
}

}  // namespace
