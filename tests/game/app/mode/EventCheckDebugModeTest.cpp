// The event-check development mode: the mission list with its display
// setting, an event list per mission, the detail toggle, and the mission
// wide raise and clear.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <string>

#include "../../data/field/FieldTableFixture.h"
#include "game/app/mode/EventCheckDebugMode.h"
#include "game/data/PadConStrID.h"
#include "game/app/mode/GameModeManager.h"
#include "game/event/BalloonSelect.h"
#include "game/event/EventNames.h"
#include "game/save/UserDataEvent.h"
#include "game/ui/UICommonStyleMgr.h"
#include "game/ui/UIDataBaseMgr.h"
#include "game/ui/UIStyle.h"
#include "game/ui/JText.h"
#include "game/ui/UIText.h"
#include "platform/DebugOutput.h"
#include "support/SampleData.h"

namespace {

std::vector<std::int32_t> eventsOfMission(std::int32_t mission) {
    std::vector<std::int32_t> out;
    for (std::int32_t e = 0; e < EventNames::kEventCount; ++e)
        if (EventNames::getMissionIndex(e) == mission) out.push_back(e);
    return out;
}

std::int32_t firstMissionWithEvents(std::size_t atLeast) {
    for (std::int32_t m = 0; m < EventNames::kMissionCount; ++m) {
        if (eventsOfMission(m).size() >= atLeast) return m;
    }
    return -1;
}

bool endsWith(const std::string& s, const std::string& tail) {
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

class EventCheckDebugModeTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The lists are balloon menus: they need the menu style and its
        // template for a cursor.
        previousAccess_ = brisal::setXmlFileAccess(&access_);
        previousReader_ = FileIO::setReader(&files_);
        for (const char* path : {"Saves/ui_CMN/uia_common.xml", "Saves/ui_CMN/simple_menu/uil_simple_menu_anim_ctrl.xml",
                                 "Saves/ui_CMN/simple_menu/uil_simple_menu_balloon.xml"}) {
            std::ifstream in(testsupport::sampleDataRoot() / path, std::ios::binary);
            files_.put(path, std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()));
        }
        const std::string styles =
            "<root><menu name=\"common_menu_balloon_select_translucency_no_blur\" "
            "template_xml=\"Saves/ui_CMN/simple_menu/uil_simple_menu_balloon.xml\" item_height=\"36\" "
            "size_w=\"240\" min_size_w=\"160\" disp_lines=\"3\" template_disp_lines=\"1\"/></root>";
        ASSERT_TRUE(common_.getStyleMgr()->loadText(styles.data(), styles.size(), "uis_test.xml"));
        UserDataEvent::initialize();
        EventCheckDebugMode::resetConditionRangeDisplay();
        mode = new EventCheckDebugMode(&manager);
        manager.stackCondAdd(0, mode);
        mode->initialize();
        mode->update(0.0f);
    }
    void TearDown() override {
        brisal::setXmlFileAccess(previousAccess_);
        FileIO::setReader(previousReader_);
        UserDataEvent::initialize();
        EventCheckDebugMode::resetConditionRangeDisplay();
    }
    // Opens mission m's event list.
    void openMission(std::int32_t m) {
        mode->onMissionResult(0, m + 1, 0);
        mode->update(0.0f);
        ASSERT_EQ(mode->getState(), 1);
    }

    platform::DebugCapture quiet;
    fieldtest::MemoryFiles files_;
    fieldtest::MemoryXmlAccess access_{files_};
    brisal::IXmlFileAccess* previousAccess_ = nullptr;
    FileIO::IReader* previousReader_ = nullptr;
    UIDataBaseMgr ui;
    UICommonStyleMgr common_;
    GameModeManager manager;
    EventCheckDebugMode* mode = nullptr;
};

TEST_F(EventCheckDebugModeTest, TheFirstLineCyclesTheRangeDisplayThroughFourSettings) {
    BalloonSelect* list = mode->getMissionList();
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->getLineCount(), EventNames::kMissionCount + 1);
    EXPECT_EQ(list->getBalloonSelectLineData(0), "条件範囲表示デバッグ : 無効");
    EXPECT_EQ(list->getBalloonSelectLineData(1).rfind(EventNames::getMissionTag(0) + "\xE3\x80\x80", 0), 0u);
    const char* expected[] = {"条件範囲表示デバッグ : 全表示", "条件範囲表示デバッグ : 発生するものを強調表示",
                              "条件範囲表示デバッグ : 発生するイベントのみ表示", "条件範囲表示デバッグ : 無効"};
    for (const char* text : expected) {
        mode->onMissionResult(0, 0, 0);
        EXPECT_EQ(mode->getState(), 0);
        EXPECT_EQ(mode->getMissionList()->getBalloonSelectLineData(0), text);
    }
    EXPECT_EQ(EventCheckDebugMode::getConditionRangeDisplay(), 0);
}

TEST_F(EventCheckDebugModeTest, DetailTogglesTheFlagAndCancelsBackToTheSameEvent) {
    const std::int32_t m = firstMissionWithEvents(2);
    ASSERT_GE(m, 0);
    const auto events = eventsOfMission(m);
    openMission(m);
    ASSERT_EQ(mode->getEventNumbers(), events);
    EXPECT_TRUE(endsWith(mode->getEventList()->getBalloonSelectLineData(1), "\xE3\x80\x80未"));
    EXPECT_TRUE(mode->getTextWindow()->isVisible());
    EXPECT_EQ(mode->getTextWindow()->getText(), "nodata");
    ASSERT_NE(mode->getTextWindow()->getTextNode(), nullptr);
    EXPECT_TRUE(mode->getTextWindow()->getTextNode()->isVisible());
    EXPECT_FLOAT_EQ(mode->getTextWindow()->getTextNode()->getJText()->getMaxWidth(), 460.0f);

    mode->getEventList()->setCursor(1);
    mode->onEventResult(0, 1, 0);
    mode->update(0.0f);
    ASSERT_EQ(mode->getState(), 2);
    EXPECT_EQ(mode->getChosenEvent(), events[1]);
    EXPECT_FALSE(mode->getTextWindow()->isVisible());
    EXPECT_FALSE(mode->getTextWindow()->getTextNode()->isVisible());
    // Each decision flips the flag and rebuilds the detail line.
    for (const char* column : {"1", "0"}) {
        mode->onDetailResult(0);
        mode->update(0.0f);  // toggle, then back to the detail
        mode->update(0.0f);
        ASSERT_EQ(mode->getState(), 2);
        const std::string line = mode->getDetail()->getBalloonSelectLineData(0);
        EXPECT_NE(line.find(std::string("\xE3\x80\x80") + column + "\xE3\x80\x80"), std::string::npos) << line;
    }
    EXPECT_EQ(UserDataEvent::getExecFlag(events[1]), 0);

    EXPECT_TRUE(mode->render());  // the detail list and the hidden text window
    mode->onDetailResult(1);
    mode->update(0.0f);
    ASSERT_EQ(mode->getState(), 1);
    EXPECT_EQ(mode->getEventList()->getCursor(), 1);
    EXPECT_FALSE(mode->hasSavedCursor());
    mode->onEventResult(1, 1, 0);
    mode->update(0.0f);
    EXPECT_EQ(mode->getState(), 0);
}

// The lists show up to 15 lines; leaving a detail reopens the event list
// with its controller as it was, not only the cursor line.
TEST_F(EventCheckDebugModeTest, TheEventListReopensWithItsWholeCursorState) {
    EXPECT_EQ(mode->getMissionList()->getVisibleLines(), EventCheckDebugMode::kVisibleLines);
    std::int32_t m = 0;
    for (std::int32_t k = 1; k < EventNames::kMissionCount; ++k)
        if (eventsOfMission(k).size() > eventsOfMission(m).size()) m = k;
    const auto events = eventsOfMission(m);
    ASSERT_GE(events.size(), 4u);
    const std::int32_t last = std::int32_t(events.size()) - 1;
    openMission(m);
    BalloonSelect* list = mode->getEventList();
    EXPECT_EQ(list->getVisibleLines(), std::min<std::int32_t>(last + 1, EventCheckDebugMode::kVisibleLines));
    ASSERT_NE(list->getMenu(), nullptr);
    list->setCursor(last);
    list->getMenu()->setEnableText(11, 1, "start");
    mode->onEventResult(0, last, 0);
    mode->update(0.0f);
    ASSERT_EQ(mode->getState(), 2);
    ASSERT_NE(mode->getSavedCursor(), nullptr);
    EXPECT_EQ(mode->getSavedCursor()->getCursorY(), last);
    EXPECT_EQ(mode->getChosenEvent(), events[std::size_t(last)]);

    mode->onDetailResult(1);
    mode->update(0.0f);
    ASSERT_EQ(mode->getState(), 1);
    EXPECT_FALSE(mode->hasSavedCursor());
    EXPECT_EQ(list->getCursor(), last);
    EXPECT_TRUE(list->getMenu()->isFlag(11));
    EXPECT_STREQ(list->getMenu()->getFlagLabel(11), "start");

    // Leaving for the mission list forgets it: the next list starts afresh.
    mode->onEventResult(1, last, 0);
    mode->update(0.0f);
    openMission(m);
    EXPECT_EQ(mode->getEventList()->getCursor(), 0);
    EXPECT_FALSE(mode->getEventList()->getMenu()->isFlag(11));
}

TEST_F(EventCheckDebugModeTest, MissionButtonsRaiseAndClearEveryEventOfTheMission) {
    const std::int32_t m = firstMissionWithEvents(1);
    ASSERT_GE(m, 0);
    const auto events = eventsOfMission(m);
    mode->onMissionResult(-1, m + 1, EventCheckDebugMode::kButtonRaiseAll);
    for (std::int32_t e : events) EXPECT_EQ(UserDataEvent::getExecFlag(e), 1) << e;
    for (std::int32_t e = 0; e < EventNames::kEventCount; ++e) {
        if (EventNames::getMissionIndex(e) != m) {
            ASSERT_EQ(UserDataEvent::getExecFlag(e), 0) << e;
        }
    }
    openMission(m);
    for (std::size_t i = 0; i < events.size(); ++i)
        EXPECT_TRUE(endsWith(mode->getEventList()->getBalloonSelectLineData(std::int32_t(i)), "済(条件0)"));
    mode->onEventResult(1, 0, 0);
    mode->update(0.0f);
    mode->onMissionResult(-1, m + 1, EventCheckDebugMode::kButtonClearAll);
    for (std::int32_t e : events) EXPECT_EQ(UserDataEvent::getExecFlag(e), 0) << e;
    // The first line is no mission: its buttons touch nothing.
    mode->onMissionResult(-1, 0, EventCheckDebugMode::kButtonRaiseAll);
    for (std::int32_t e = 0; e < EventNames::kEventCount; ++e) ASSERT_EQ(UserDataEvent::getExecFlag(e), 0) << e;
}

TEST_F(EventCheckDebugModeTest, AnEmptyEventListOpensNothingAndStartsNothing) {
    std::int32_t empty = -1;
    for (std::int32_t m = 0; m < EventNames::kMissionCount && empty < 0; ++m) {
        if (eventsOfMission(m).empty()) empty = m;
    }
    if (empty < 0) empty = EventNames::kMissionCount;  // past the table: no events either
    mode->onMissionResult(0, empty + 1, 0);
    mode->update(0.0f);
    ASSERT_EQ(mode->getState(), 1);
    EXPECT_TRUE(mode->getEventNumbers().empty());
    EXPECT_EQ(mode->getTextWindow()->getText(), "nodata");
    mode->onEventResult(0, 0, 0);
    mode->onEventResult(-1, 0, EventCheckDebugMode::kButtonStart);
    mode->update(0.0f);
    EXPECT_EQ(mode->getState(), 1);
    EXPECT_EQ(mode->getChosenEvent(), -1);
    EXPECT_FALSE(mode->hasSavedCursor());
}

TEST_F(EventCheckDebugModeTest, StartingAnEventRaisesItAndKeepsTheCursor) {
    const std::int32_t m = firstMissionWithEvents(2);
    ASSERT_GE(m, 0);
    const auto events = eventsOfMission(m);
    openMission(m);
    mode->onEventResult(-1, 1, EventCheckDebugMode::kButtonStart);
    EXPECT_EQ(UserDataEvent::getExecFlag(events[1]), 1);
    EXPECT_EQ(mode->getChosenEvent(), -1);  // the rebuilt list chooses nothing
    EXPECT_EQ(mode->getEventList()->getCursor(), 1);
    EXPECT_TRUE(endsWith(mode->getEventList()->getBalloonSelectLineData(1), "済(条件0)"));
}

TEST_F(EventCheckDebugModeTest, CancellingTheMissionListPopsTheMode) {
    mode->onMissionResult(1, 3, 0);
    manager.animate(0.0f);
    EXPECT_EQ(manager.findGameMode(EventCheckDebugMode::kModeType, 0), nullptr);
}

}  // namespace
