#include <gtest/gtest.h>

#include "engine/graphics/CEventMarkers.h"
#include "platform/GpuMarkers.h"

namespace {

struct LibraryReset {
    LibraryReset() {
        platform::SetGpuMarkerLibraryAvailable(true);
        platform::GpuMarkerLibraryRecords().clear();
    }
    ~LibraryReset() {
        platform::SetGpuMarkerLibraryAvailable(true);
        platform::GpuMarkerLibraryRecords().clear();
    }
};

}  // namespace

TEST(CEventMarkers, AnnotationInterfaceGetsTheTextAndFlushComesFirst) {
    platform::GpuAnnotation annotation;
    vexa::CEventMarkers markers(&annotation, nullptr);
    int flushes = 0;
    markers.SetFlush([](void* owner) { ++*static_cast<int*>(owner); }, &flushes);

    EXPECT_FALSE(markers.BeginEvent(0xFF0000FF, "off"));  // disabled: nothing
    EXPECT_FALSE(markers.EndEvent());
    EXPECT_TRUE(markers.EnableEvents(true));  // no loader needed
    EXPECT_TRUE(markers.BeginEventFormat(0x11223344, "pass %d", 3));
    // Shift-JIS text becomes UTF-16.
    EXPECT_TRUE(markers.BeginEvent(0, "\x83\x65\x83\x58\x83\x67"));
    EXPECT_TRUE(markers.EndEvent());
    EXPECT_EQ(flushes, 3);
    ASSERT_EQ(annotation.records.size(), 3u);
    EXPECT_EQ(annotation.records[0].name, u"pass 3");
    EXPECT_EQ(annotation.records[1].name, u"\u30C6\u30B9\u30C8");
    EXPECT_EQ(annotation.records[2].kind, platform::GpuMarkerRecord::End);

    // Names are cut at 1024 characters.
    const std::string longName(3000, 'n');
    markers.BeginEvent(0, longName.c_str());
    EXPECT_EQ(annotation.records.back().name.size(), 1024u);
    markers.BeginEventFormat("%s", longName.c_str());
    EXPECT_EQ(annotation.records.back().name.size(), 1024u);
    EXPECT_TRUE(markers.EnableEvents(false));
    EXPECT_FALSE(markers.BeginEvent(0, "x"));
}

TEST(CEventMarkers, MarkerLibraryLoadsOnceAndGetsSwappedColours) {
    LibraryReset reset;
    vexa::CEventMarkers markers;
    const int loadsBefore = platform::GpuMarkerLibraryLoads();
    ASSERT_TRUE(markers.EnableEvents(true));
    ASSERT_TRUE(markers.EnableEvents(false));
    ASSERT_TRUE(markers.EnableEvents(true));
    EXPECT_LE(platform::GpuMarkerLibraryLoads(), loadsBefore + 1);
    markers.BeginEvent(0xAABBCCDD, "frame");
    markers.EndEvent();
    const auto& records = platform::GpuMarkerLibraryRecords();
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0].colour, 0xAADDCCBBu);  // red and blue exchanged
    EXPECT_EQ(records[0].name, u"frame");
    EXPECT_EQ(records[1].kind, platform::GpuMarkerRecord::End);
}

TEST(CEventMarkers, WithoutAnyWayToSendThemMarkersStayOff) {
    LibraryReset reset;
    platform::SetGpuMarkerLibraryAvailable(false);
    vexa::CEventMarkers markers;
    EXPECT_FALSE(markers.EnableEvents(true));
    EXPECT_FALSE(markers.enabled());
    EXPECT_TRUE(markers.EnableEvents(false));  // already the requested state
    EXPECT_FALSE(markers.BeginEvent(0, "x"));
    EXPECT_TRUE(platform::GpuMarkerLibraryRecords().empty());
}

TEST(CEventMarkers, StandInRecordsKeepOnlyTheRecentPast) {
    platform::GpuAnnotation annotation;
    platform::GpuMarkerBeginFn begin = nullptr;
    platform::GpuMarkerEndFn end = nullptr;
    platform::SetGpuMarkerLibraryAvailable(true);
    ASSERT_TRUE(platform::LoadGpuMarkerFunctions(&begin, &end));
    platform::GpuMarkerLibraryRecords().clear();
    for (int frame = 0; frame < 10000; ++frame) {
        annotation.BeginEvent(u"frame");
        annotation.EndEvent();
        begin(0xFF0000u, u"frame");
        end();
    }
    annotation.BeginEvent(u"last");
    begin(1, u"last");
    for (const auto* records : {&annotation.records, &platform::GpuMarkerLibraryRecords()}) {
        EXPECT_LE(records->size(), 4096u);
        EXPECT_GE(records->size(), 2048u);
        EXPECT_EQ(records->back().name, u"last");
    }
    platform::GpuMarkerLibraryRecords().clear();
}
