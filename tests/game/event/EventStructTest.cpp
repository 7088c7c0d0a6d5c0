// Command extraction, labels and operand readers of event sequences.
#include <gtest/gtest.h>

#include "engine/math/Vector.h"
#include "game/event/EventData.h"
#include "game/event/EventStruct.h"
#include "platform/DebugOutput.h"

namespace {

std::vector<EventCommand> allCommands(EventSequenceData& s) {
    std::vector<EventCommand> out;
    EventCommand c;
    while (s.takeCommand(c, true)) out.push_back(c);
    return out;
}

TEST(EventSequenceData, CommandsEndAtTheNextCommandWordIncludingTheTableTerminator) {
    EventSequenceData s;
    // An operand that looks like a command word starts a command of its own.
    s.setCommandList({0x70000001u, 150, 0x75000065u, 0x70000002u, 7, 0x7F000001u, 3, kEventMacroEnd, 99}, -1,
                     true);
    const std::vector<EventCommand> expected{
        {0x70000001u, 150}, {0x75000065u}, {0x70000002u, 7}, {0x7F000001u, 3}, {kEventMacroEnd}};
    EXPECT_EQ(allCommands(s), expected);
    // Words after the end marker are not taken from a count -1 list.
    EXPECT_EQ(s.getCommandList().size(), 8u);
}

TEST(EventSequenceData, TakeWithoutAdvanceLeavesTheCursor) {
    EventSequenceData s;
    s.setCommandList({0x70000001u, 1, kEventMacroEnd}, -1, true);
    EventCommand c;
    ASSERT_TRUE(s.takeCommand(c, false));
    EXPECT_EQ(s.getCursor(), 0);
    ASSERT_TRUE(s.takeCommand(c, true));
    EXPECT_EQ(s.getCursor(), 2);
}

TEST(EventSequenceData, AListWithoutEndMarkerIsClosed) {
    EventSequenceData s;
    s.setCommandList({0x70000001u, 1}, -1, true);
    EXPECT_EQ(s.getCommandList(), (std::vector<uint32_t>{0x70000001u, 1, kEventMacroEnd}));
    // An exact count takes the words as they stand.
    s.setCommandList({0x70000001u, 1}, 2, true);
    EXPECT_EQ(s.getCommandList(), (std::vector<uint32_t>{0x70000001u, 1}));
}

TEST(EventSequenceData, LabelsAndAutomaticLabels) {
    std::vector<uint32_t> words{kEventMacroLabel, 7, kEventMacroLabel, 7};
    for (int i = 0; i < 12; ++i) words.push_back(kEventMacroAutoLabel);
    // A definition cut off at the end has no label word.
    words.push_back(kEventMacroLabel);
    EventSequenceData s;
    s.setCommandList(words, int32_t(words.size()), true);
    const auto& labels = s.getLabels();
    EXPECT_EQ(labels.at(7), 2);  // the later definition wins
    for (int k = 0; k < 10; ++k) EXPECT_EQ(labels.at(90 + k), 4 + k) << k;
    EXPECT_EQ(labels.at(100), 15);  // the twelfth overwrites the eleventh
    EXPECT_EQ(labels.count(101), 0u);
    EXPECT_EQ(labels.size(), 12u);

    EXPECT_TRUE(s.jumpToLabel(93));
    EXPECT_EQ(s.getCursor(), 7);
    EXPECT_FALSE(s.jumpToLabel(55));
    EXPECT_EQ(s.getCursor(), 7);
}

TEST(EventOperandReaders, OverrunsKeepTheDefaultAndTheCursor) {
    platform::DebugCapture capture;
    const EventCommand c{0x73000001u, 150, uint32_t(-250), 5};
    int32_t cursor = 1;
    float f = -1.0f;
    getEventSequenceData(c, cursor, f);
    EXPECT_FLOAT_EQ(f, 1.5f);
    float v[3] = {9, 9, 9};
    getEventSequenceData(c, cursor, v);  // needs three words, two are left
    EXPECT_EQ(cursor, 2);
    EXPECT_EQ(v[0], 9.0f);
    int32_t i = 0;
    getEventSequenceData(c, cursor, i);
    EXPECT_EQ(i, -250);
    getEventSequenceData(c, cursor, i);
    EXPECT_EQ(i, 5);  // the last operand still reads
    EXPECT_TRUE(capture.text().find("getEventSequenceData") != std::string::npos);
    capture.clear();
    i = -1;
    getEventSequenceData(c, cursor, i);
    EXPECT_EQ(i, -1);
    EXPECT_EQ(cursor, 4);
    EXPECT_TRUE(capture.text().find("getEventSequenceData") != std::string::npos);

    Vector4 pos{1, 1, 1, 1};
    EXPECT_FALSE(getEventSequencePos(c, 2, pos));
    EXPECT_TRUE(getEventSequencePos(c, 1, pos));
    EXPECT_FLOAT_EQ(pos.x, 1.5f);
    EXPECT_FLOAT_EQ(pos.y, -2.5f);
    EXPECT_FLOAT_EQ(pos.z, 0.05f);
}

TEST(EventOperandReaders, MakeEventCommandStopsAtTheEndMarker) {
    const uint32_t words[] = {0x75300001u, 1, kEventMacroEnd, 5};
    EventCommand out{42};
    makeEventCommand(out, words, 4, false);
    EXPECT_EQ(out, (EventCommand{42, 0x75300001u, 1}));
    const uint32_t empty[] = {kEventMacroEnd, 1};
    makeEventCommand(out, empty, 2, true);
    EXPECT_TRUE(out.empty());
}

TEST(EventData, EntriesParametersAndTheWaitFlag) {
    EventData d;
    EventCommand c;
    EXPECT_FALSE(d.takeCommand(c, true));
    d.pushEntry(999);
    ASSERT_TRUE(d.takeCommand(c, true));
    EXPECT_EQ(c, EventCommand{kEventMacroEnd});

    d.setCommandWords(0, std::vector<uint32_t>{0x70000001u, 10, kEventMacroEnd}.data(), 3, -1);
    d.pushEntry(0);
    d.setWaiting(1);
    EXPECT_FALSE(d.takeCommand(c, true));
    d.setWaiting(0);
    ASSERT_TRUE(d.takeCommand(c, true));
    EXPECT_EQ(c[0], 0x70000001u);

    // A sequence that was never loaded runs empty: its entry returns at once.
    d.pushEntry(5);
    ASSERT_TRUE(d.takeCommand(c, true));
    EXPECT_EQ(c, EventCommand{kEventMacroEnd});

    d.setParam(19, 4);
    d.setParam(20, 5);
    EXPECT_EQ(d.getParam(19), 4u);
    EXPECT_EQ(d.getParam(20), 0u);
    EXPECT_EQ(d.getParam(-1), 0u);
    d.popEntry();
    d.popEntry();
    d.popEntry();
    d.popEntry();
    EXPECT_FALSE(d.hasEntries());
}

TEST(EventData, SoundRingFindsOnlyTheLastTen) {
    EventData d;
    d.addSound(100, 7);
    for (int i = 0; i < 10; ++i) d.addSound(200 + i, 8);
    EXPECT_EQ(d.takeSound(7), -1);
    EXPECT_EQ(d.takeSound(8), 209);
    EXPECT_EQ(d.takeSound(8), 208);
}

}  // namespace
