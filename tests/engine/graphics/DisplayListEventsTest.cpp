// Debug event markers recorded into the display list and sent when played.
#include <gtest/gtest.h>

#include <algorithm>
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

namespace {

class DisplayListEventModeTest : public DisplayListEventsTest {
protected:
    std::unique_ptr<vexa::CDisplayList> makeEventModeList(bool threaded, uint32_t commandBytes = 0x400000,
                                                          uint32_t resultSlots = 1024) {
        auto dl = std::make_unique<vexa::CDisplayList>(device_->gpu(), gpu_);
        vexa::DisplayListConfig config;
        config.threaded = threaded;
        config.eventMode = true;
        config.commandBytes = commandBytes;
        config.wrapReserveBytes = std::min<uint32_t>(0x40000, commandBytes / 4);
        config.resultSlots = resultSlots;
        EXPECT_TRUE(dl->Create(config, vexa::StateConfig{}));
        return dl;
    }
    static std::vector<std::u16string> sentNames() {
        std::vector<std::u16string> out;
        for (const auto& r : platform::GpuMarkerLibraryRecords())
            out.push_back(r.kind == platform::GpuMarkerRecord::Begin ? r.name : u"<end>");
        return out;
    }
};

TEST_F(DisplayListEventModeTest, MarkersTravelAsResultSlotsBetweenCommandLists) {
    for (bool threaded : {false, true}) {
        SCOPED_TRACE(threaded ? "dispatcher thread" : "inline");
        platform::GpuMarkerLibraryRecords().clear();
        auto dl = makeEventModeList(threaded);
        ASSERT_TRUE(dl->EnableEvents(true));
        const vexa::SViewport vp{16, 16, 0, 0, 0.0f, 1.0f};
        dl->SetViewport(vp);
        const uint32_t before = dl->resultSlotsWritten();
        ASSERT_TRUE(dl->BeginEvent(0xFF102030u, "pass"));
        // The work before the marker closed a command list, and the marker
        // took a slot of its own; the open segment starts a new list.
        EXPECT_EQ(dl->resultSlotsWritten(), before + 2);
        EXPECT_EQ(dl->openSegmentWords().size(), 1u) << "only the next list's start";
        ASSERT_TRUE(dl->EndEvent());
        // Nothing recorded since the begin: no empty list, only the end slot.
        EXPECT_EQ(dl->resultSlotsWritten(), before + 3);
        EXPECT_TRUE(platform::GpuMarkerLibraryRecords().empty()) << "sent when the slots execute";
        dl->Present();
        ASSERT_EQ(platform::GpuMarkerLibraryRecords().size(), 2u);
        EXPECT_EQ(platform::GpuMarkerLibraryRecords()[0].colour, 0xFF302010u);
        EXPECT_EQ(sentNames(), (std::vector<std::u16string>{u"pass", u"<end>"}));
    }
}

TEST_F(DisplayListEventModeTest, MarkerTextSurvivesAWrapBeforeThePresent) {
    auto dl = makeEventModeList(false, 0x2000);
    ASSERT_TRUE(dl->EnableEvents(true));
    ASSERT_TRUE(dl->BeginEvent(1, "kept"));
    ASSERT_TRUE(dl->EndEvent());
    std::vector<float> vertices(200, 7.0f);
    const uint32_t wrapsBefore = dl->stats().wraps;
    for (int i = 0; i < 30; ++i) ASSERT_GT(dl->DrawUserPrimitives(4, 50, vertices.data(), 16), 0u);
    ASSERT_GT(dl->stats().wraps, wrapsBefore) << "the buffer must have been reused";
    dl->Present();
    EXPECT_EQ(sentNames(), (std::vector<std::u16string>{u"kept", u"<end>"}));
}

TEST_F(DisplayListEventModeTest, MoreMarkersThanResultSlotsAreAllSentInOrder) {
    for (bool threaded : {false, true}) {
        SCOPED_TRACE(threaded ? "dispatcher thread" : "inline");
        platform::GpuMarkerLibraryRecords().clear();
        auto dl = makeEventModeList(threaded, 0x400000, 8);
        ASSERT_TRUE(dl->EnableEvents(true));
        std::vector<std::u16string> expected;
        for (int i = 0; i < 20; ++i) {
            const std::string name = "m" + std::to_string(i);
            dl->SetViewport(vexa::SViewport{8 + i, 8, 0, 0, 0.0f, 1.0f});
            ASSERT_TRUE(dl->BeginEvent(0, name.c_str()));
            ASSERT_TRUE(dl->EndEvent());
            expected.push_back(std::u16string(name.begin(), name.end()));
            expected.push_back(u"<end>");
        }
        dl->Present();
        EXPECT_EQ(sentNames(), expected);
    }
}

TEST_F(DisplayListEventModeTest, SingleContextModeRecordsMarkersAsCommands) {
    auto dl = std::make_unique<vexa::CDisplayList>(device_->gpu(), gpu_);
    vexa::DisplayListConfig config;
    config.threaded = false;
    config.singleContext = true;
    config.eventMode = true;
    ASSERT_TRUE(dl->Create(config, vexa::StateConfig{}));
    ASSERT_TRUE(dl->EnableEvents(true));
    const size_t before = dl->openSegmentWords().size();
    ASSERT_TRUE(dl->BeginEvent(0, "x"));
    const auto cmds = decode(*dl, before);
    ASSERT_EQ(cmds.size(), 1u);
    EXPECT_EQ(cmds[0].opcode, 82u);
}

}  // namespace
