// Event presentation: character-tag variables and their conversion, the
// portraits and their pair fades, the message log and the telop table.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "../data/field/FieldTableFixture.h"
#include "EventFixture.h"
#include "framework/multilang/MLSetting.h"
#include "game/app/HorlApp.h"
#include "game/app/ObjectRegistry.h"
#include "game/chara/SpeakerNameTable.h"
#include "game/data/PadConStrID.h"
#include "game/event/B3VariableIndex.h"
#include "game/event/Buc.h"
#include "game/event/DispTutorialGameMode.h"
#include "game/event/EventMessageLogManager.h"
#include "game/event/EventMessageLogViewer.h"
#include "game/event/EventNameLabel.h"
#include "game/event/EventNames.h"
#include "game/event/EventSkipWindow.h"
#include "game/event/EventTelop.h"
#include "game/save/SystemData.h"
#include "game/ui/UIAnimCtrl.h"
#include "game/ui/UIDataBase.h"
#include "game/ui/JText.h"
#include "game/ui/UIDataBaseMgr.h"
#include "game/ui/UIImage.h"
#include "game/ui/UIMenu.h"
#include "game/ui/UINode.h"
#include "game/ui/UIText.h"
#include "game/ui/UIUtil.h"
#include "support/SampleData.h"

namespace {

using namespace eventfixture;
constexpr uint32_t kPresentationEnd = kEventMacroEnd;

// ---- character-tag variables ----

struct TagCase {
    const char* name;
    EventCommand in;
    EventCommand out;
    bool converted;
};

TEST(B3VariableIndexTest, ConvertedOperandsFollowTheCommandWord) {
    B3VariableIndex v;
    v.setValue(10031, 7);
    v.setSpecialValue(10002, 44);
    const TagCase cases[] = {
        {"development tag moves up", {0x73000002, 2000, 2000, 2000}, {0x73000002, 10400, 2000, 10400}, true},
        {"unset variable stays", {0x73000064, 10030, 10031}, {0x73000064, 10030, 7}, true},
        {"special tag and 513", {0x73000045, 10002, 0, 0, 0, 0, 513}, {0x73000045, 44, 0, 0, 0, 0, 0}, true},
        {"unset special tag stays", {0x7400002C, 0, 10003}, {0x7400002C, 0, 10003}, true},
        {"second operand only", {0x74000003, 2000, 2000}, {0x74000003, 2000, 10400}, true},
        {"operands 2 and 8",
         {0x7400000C, 1, 1600, 0, 0, 0, 0, 0, 9999},
         {0x7400000C, 1, 10000, 0, 0, 0, 0, 0, 18399},
         true},
        {"other character command: operand 1", {0x73000100, 2000, 2000}, {0x73000100, 10400, 2000}, true},
        {"listed word outside the character group", {0x7800000A, 1700}, {0x7800000A, 10100}, true},
        {"camera with operand 1 = 1", {0x74000001, 1, 0, 2000}, {0x74000001, 1, 0, 2000}, true},
        {"camera with operand 1 = 3", {0x74000001, 3, 0, 2000}, {0x74000001, 3, 0, 10400}, true},
        {"unlisted word", {0x75000066, 2000, 2000}, {0x75000066, 2000, 2000}, false},
        {"short command keeps its length", {0x73000002}, {0x73000002}, true},
    };
    for (const TagCase& c : cases) {
        EventCommand command = c.in;
        EXPECT_EQ(v.convertCharaTag(command), c.converted) << c.name;
        EXPECT_EQ(command, c.out) << c.name;
    }
}

TEST(B3VariableIndexTest, VariableCommandsSetAndResetAndAllocationFillsFreeSlots) {
    B3VariableIndex v;
    EventCommand set{0x74300002, 5, 3};
    EXPECT_FALSE(v.convertCharaTag(set));
    EXPECT_EQ(v.resolve(10031), 3u);
    EventCommand byTag{0x74300002, 10098, 9};
    v.convertCharaTag(byTag);
    EXPECT_EQ(v.resolve(10098), 9u);
    EventCommand outside{0x74300002, 10100, 4};
    v.convertCharaTag(outside);
    EXPECT_EQ(v.resolve(10100), 10100u);
    EXPECT_EQ(v.findVariable(9), 10098);
    EXPECT_EQ(v.findVariable(12345), -1);

    v.setSpecialValue(10099, 8);
    EventCommand reset{0x74300001};
    EXPECT_FALSE(v.convertCharaTag(reset));
    EXPECT_EQ(v.resolve(10031), 10031u);
    EXPECT_EQ(v.resolve(10099), 8u);  // special values survive a reset

    for (int i = 0; i < B3VariableIndex::kSlotCount; ++i) ASSERT_TRUE(v.allocate(100 + i)) << i;
    EXPECT_FALSE(v.allocate(999));
    EXPECT_EQ(v.resolve(10026), 100u);
    EXPECT_EQ(v.resolve(10098), 172u);
}

TEST_F(EventRun, ALoadedEventHasItsCharacterTagsConvertedByTheManagersVariables) {
    events().getTagVariables().setValue(10040, 12);
    events().pushEvent(makeEvent({{0x73000064, 2000, 10040, 0x73000064, 10030, 10041, kPresentationEnd}}), 1);
    ASSERT_TRUE(events().isEventExec());
    const std::vector<uint32_t>& list =
        events().getFrontEvent()->getData().findSequence(0)->commandListForEdit();
    ASSERT_GE(list.size(), 6u);
    EXPECT_EQ(list[1], 10400u);
    EXPECT_EQ(list[2], 12u);
    EXPECT_EQ(list[4], 10030u);
    EXPECT_EQ(list[5], 10041u);
    EXPECT_TRUE(events().allocTagVariable(1));
}

TEST(EventManagerPairs, UniquePairsKeepTheirFirstValue) {
    EventManager::PairList list;
    EXPECT_TRUE(EventManager::isPairConsistent(list, 1, 2));
    EventManager::addUniquePair(list, 1, 2);
    EventManager::addUniquePair(list, 1, 3);
    EventManager::addUniquePair(list, 4, 5);
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0].second, 2u);
    EXPECT_TRUE(EventManager::isPairConsistent(list, 1, 2));
    EXPECT_FALSE(EventManager::isPairConsistent(list, 1, 3));
    EXPECT_TRUE(EventManager::isPairConsistent(list, 9, 3));
}

// ---- portraits ----

class BucTest : public ::testing::Test {
protected:
    platform::DebugCapture quiet;
    UIDataBaseMgr ui;
    BucManager buc;
    // Runs the queue steps of a frame; true when nothing is left queued.
    bool frame(float dt = 1.0f / 60) {
        buc.update(dt);
        bool idle = buc.getQueue().isEmpty();
        for (uint32_t i = 0; i < 4; ++i) idle = idle && buc.getPortrait(i)->getQueue().isEmpty();
        return idle;
    }
    void show(uint32_t slot) {
        ASSERT_TRUE(buc.push({0x74200001, slot, 0}));
        frame();
        buc.getPortrait(slot)->setVisible(true, false);
    }
};

TEST_F(BucTest, FadesAtTimeZeroEndAtOnceAndDoNotHoldAWait) {
    show(0);
    Buc* p = buc.getPortrait(0);
    ASSERT_TRUE(buc.push({0x74200014, 0, 0}));
    ASSERT_TRUE(buc.push({0x74200016, 0}));
    EXPECT_TRUE(frame());
    EXPECT_EQ(p->getShownState(), 0);
    EXPECT_FLOAT_EQ(p->getFade().value[0], 1.0f);
    EXPECT_FALSE(p->isFading());

    // Fade in over half a second: the wait holds until it ends.
    ASSERT_TRUE(buc.push({0x74200015, 0, 50}));
    ASSERT_TRUE(buc.push({0x74200016, 0}));
    EXPECT_FALSE(frame(0.25f));
    EXPECT_NEAR(p->getFade().value[0], 0.5f, 1e-4f);
    frame(0.3f);
    EXPECT_TRUE(frame());
    EXPECT_EQ(p->getShownState(), 1);
    EXPECT_FLOAT_EQ(p->getFade().value[0], 0.0f);
}

TEST_F(BucTest, RepeatedAndHiddenFadesChangeNothing) {
    Buc* p = buc.getPortrait(1);
    p->setIcon(std::make_unique<BucIcon>());
    frame();
    EXPECT_FALSE(p->getIcon()->isVisible());  // follows its portrait
    p->fadeIn(0);                             // hidden: nothing
    EXPECT_EQ(p->getShownState(), -1);
    show(1);
    p->fadeOut(1.0f);
    p->update(0.5f);
    p->fadeOut(0);  // already fading out: the running fade goes on
    EXPECT_NEAR(p->getFade().value[0], 0.5f, 1e-4f);
    frame(0.0f);
    EXPECT_TRUE(p->getIcon()->isVisible());
    // Portrait 1 does not exist: the slot is reset and hidden.
    ASSERT_TRUE(buc.push({0x74200001, 1, 1}));
    frame();
    EXPECT_FALSE(p->isVisible());
    EXPECT_EQ(p->getShownState(), -1);
    // A command for another slot is not taken by this portrait.
    EXPECT_FALSE(p->isEventMacro({0x74200014, 2, 0}));
}

TEST_F(BucTest, PairFadeOutNeedsAVisiblePartnerUnlessPairingIsFree) {
    show(2);
    ASSERT_TRUE(buc.push({0x75F00001, 2}));
    frame();
    EXPECT_EQ(buc.getPortrait(2)->getShownState(), -1);  // partner 3 hidden
    show(3);
    ASSERT_TRUE(buc.push({0x75F00003, 2}));
    frame(0.0f);
    EXPECT_EQ(buc.getPortrait(2)->getShownState(), 0);
    EXPECT_EQ(buc.getPortrait(3)->getShownState(), 0);
    EXPECT_NEAR(buc.getPortrait(3)->getFade().left, 0.5f, 1e-4f);

    buc.setFreePairing(true);
    show(0);
    ASSERT_TRUE(buc.push({0x75F00002, 0}));
    frame();
    EXPECT_EQ(buc.getPortrait(0)->getShownState(), 0);
}

TEST_F(BucTest, GroupCommandsReachEveryPortraitAndTheIdleCheckAsksThemAll) {
    for (uint32_t i = 0; i < 4; ++i) show(i);
    ASSERT_TRUE(buc.push({0x7420000C}));
    bool done = false;
    EXPECT_TRUE(buc.checkEventMacro({0x7420000E}, done));
    EXPECT_FALSE(done);  // the group reset is still queued
    frame();
    for (uint32_t i = 0; i < 4; ++i) EXPECT_FALSE(buc.getPortrait(i)->isVisible()) << i;
    done = false;
    EXPECT_TRUE(buc.checkEventMacro({0x7420000E}, done));
    EXPECT_TRUE(done);

    SystemData::record().unlocks.portrait[0] = 0;
    buc.showPortrait(1, 0);
    EXPECT_TRUE(frame());
    EXPECT_EQ(buc.getPortrait(1)->getPortrait(), 0);
    EXPECT_EQ(SystemData::record().unlocks.portrait[0], 1u);  // portrait 0 seen
    buc.showPortrait(7, 0);                                   // no such slot
    EXPECT_TRUE(buc.getQueue().isEmpty());
}

struct RecordedBucEffects : IBucEffects {
    std::int32_t add(std::int32_t context, const Request& r) override {
        requests.push_back(r);
        contexts.push_back(context);
        return nextId < 0 ? nextId : nextId++;
    }
    void setPos(std::int32_t, std::int32_t, const float p[3]) override { pos = {p[0], p[1], p[2]}; }
    void setScale(std::int32_t, std::int32_t, const float s[3]) override { scale = {s[0], s[1], s[2]}; }
    void kill(std::int32_t context, std::int32_t id) override { killed.push_back(context * 100 + id); }
    std::vector<Request> requests;
    std::vector<std::int32_t> contexts, killed;
    std::vector<float> pos, scale;
    std::int32_t nextId = 5;
};

TEST_F(BucTest, EffectsAreAddedUnderTheirKeysInEitherContext) {
    RecordedBucEffects fx;
    BucEffectManager::setEffects(&fx);
    BucEffectManager* m = buc.getEffectManager();
    ASSERT_TRUE(
        buc.push({0x74200019, 1, 42, 0, 300, 100, 200, 300, 150, 150, 150, 10, 20, 1, 2, 3, 4, 0, 0}));
    frame();
    ASSERT_EQ(fx.requests.size(), 1u);
    EXPECT_EQ(fx.contexts[0], 1);
    EXPECT_EQ(fx.requests[0].effect, 300);
    EXPECT_EQ(fx.requests[0].layer, 1);  // switch 0: layer 1
    EXPECT_FLOAT_EQ(fx.requests[0].spawn[1], 0.2f);
    EXPECT_FLOAT_EQ(fx.requests[0].vector[3], 0.04f);
    EXPECT_EQ(fx.pos, (std::vector<float>{1.0f, -2.0f, 3.0f}));
    EXPECT_EQ(fx.scale, (std::vector<float>{1.5f, 1.5f, 1.5f}));
    EXPECT_EQ(m->getContext(1)->effects.at(42), 5);
    EXPECT_TRUE(m->getContext(0)->effects.empty());

    // A short command takes the defaults with a report; the key is re-mapped.
    ASSERT_TRUE(buc.push({0x74200019, 1, 42}));
    frame();
    EXPECT_NE(quiet.text().find("getEventSequenceData"), std::string::npos);
    EXPECT_EQ(fx.requests.back().effect, 251);
    EXPECT_EQ(fx.requests.back().layer, 0);
    EXPECT_EQ(m->getContext(1)->effects.at(42), 6);
    // A full effect manager leaves the map as it was.
    fx.nextId = -1;
    ASSERT_TRUE(buc.push({0x74200019, 0, 7}));
    frame();
    EXPECT_TRUE(m->getContext(0)->effects.empty());

    ASSERT_TRUE(buc.push({0x7420001A, 1, 99}));
    ASSERT_TRUE(buc.push({0x7420001A, 1, 42}));
    frame();
    EXPECT_EQ(fx.killed, (std::vector<std::int32_t>{106}));
    BucEffectManager::setEffects(nullptr);
}

// ---- message log ----

TEST(EventMessageLog, TheFiftyFirstEntryDropsTheOldest) {
    platform::DebugCapture quiet;
    EventMessageLogManager::Initialize();
    EventMessageLogManager* log = EventMessageLogManager::getInstance();
    ASSERT_NE(log, nullptr);
    EXPECT_FALSE(log->attach(nullptr, 1));
    for (int i = 0; i < 51; ++i) log->add(i, 3, 4, ("m" + std::to_string(i)).c_str());
    ASSERT_EQ(log->getEntries().size(), 50u);
    EXPECT_STREQ(log->getEntries().front().text, "m1");
    EXPECT_EQ(log->getEntries().back().voice, 50);
    const char* extra[] = {"a", "b", nullptr};
    EXPECT_TRUE(log->attach(extra, 9));
    EXPECT_EQ(log->getEntries().back().extraTexts.size(), 2u);
    EXPECT_EQ(log->getEntries().back().value, 9u);
    log->clear();
    EXPECT_TRUE(log->getEntries().empty());

    // A second initialisation is reported and starts an empty log.
    log->add(1, 1, 1, "x");
    EventMessageLogManager::Initialize();
    EXPECT_NE(quiet.text().find("SUPER ASSERTION -> "), std::string::npos);
    EXPECT_TRUE(EventMessageLogManager::getInstance()->getEntries().empty());
    EventMessageLogManager::Terminate();
    EXPECT_EQ(EventMessageLogManager::getInstance(), nullptr);
}

TEST(EventMessageLog, LongTextsAreCutAtACharacterBoundary) {
    char field[EventMessageLogEntry::kTextSize];
    const std::string ascii(450, 'a');
    EventMessageLogManager::copyText(field, sizeof field, ascii.c_str());
    EXPECT_EQ(std::string(field).size(), 399u);
    // 133 three-byte characters fill 399 bytes exactly; one more would cut.
    std::string kana;
    for (int i = 0; i < 140; ++i) kana += "\xE3\x81\x82";
    EventMessageLogManager::copyText(field, sizeof field, kana.c_str());
    EXPECT_EQ(std::string(field).size(), 399u);
    const std::string shifted = "a" + kana;
    EventMessageLogManager::copyText(field, sizeof field, shifted.c_str());
    EXPECT_EQ(std::string(field).size(), 397u);  // "a" + 132 whole characters
    EXPECT_EQ(std::string(field).substr(394), "\xE3\x81\x82");
    EventMessageLogManager::copyText(field, sizeof field, nullptr);
    EXPECT_STREQ(field, "");
    ASSERT_NE(SpeakerNameTable::get(0), nullptr);
    EXPECT_EQ(SpeakerNameTable::get(0)->stringId, 0u);
    EXPECT_EQ(SpeakerNameTable::get(326), nullptr);
    EXPECT_EQ(SpeakerNameTable::get(-1), nullptr);
    ASSERT_NE(SpeakerNameTable::get(325), nullptr);
    EXPECT_EQ(SpeakerNameTable::get(325)->stringId, 0x40000u + 325u);
}

// ---- telops ----

TEST(EventTelopDataTest, ImageNumbersOfEveryLanguageFollowLanguageThree) {
    struct Case {
        int32_t id, language, image, lines;
    };
    const Case cases[] = {
        {18, 2, 4, 3},  {19, 2, 7, 1},  {18, 1, 4, 2},  {19, 1, 6, 1}, {31, 1, 27, 1},
        {32, 1, 28, 1}, {33, 1, 29, 1}, {31, 3, 28, 2}, {5, 4, 5, 1},  {34, 1, 0, 0},
    };
    for (const Case& c : cases) {
        const EventTelopRecord& r = EventTelopData::get(c.id);
        const int32_t image = c.language == 3 ? r.imageNo : EventTelopData::getImageNo(c.id, c.language);
        EXPECT_EQ(image, c.image) << c.id << " in " << c.language;
        EXPECT_EQ(int32_t(EventTelopData::getLines(r, c.language)), c.lines) << c.id << " in " << c.language;
    }
    EXPECT_STREQ(EventTelopData::get(-1).imageSet, "");
    EXPECT_STREQ(EventTelopData::get(20).imageSet, "etc_q47_telop");
}

}  // namespace

// ---- layouts and the message log viewer ----

namespace {

std::string readSampleFile(const std::string& relative) {
    std::ifstream in(testsupport::sampleDataRoot() / relative, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The repository's own layouts served as the program's files.
class SampleLayouts : public ::testing::Test {
protected:
    void SetUp() override {
        previousAccess_ = brisal::setXmlFileAccess(&access_);
        previousReader_ = FileIO::setReader(&files_);
        for (const char* path :
             {"Saves/ui_CMN/uia_common.xml", BucFrameGp::kPlainPath, BucFrameGp::kCinemaPath,
              EventTelop::kLayoutPath, EventMessageLogViewer::kLayoutPath,
              "Saves/ui_CMN/q47_event/uil_q47_event_skip.xml", "Saves/ui_CMN/animation/uil_wipeout.xml",
              "Saves/ui_CMN/q47_event/uil_q47_event_disp_tutorial_frame.xml"}) {
            const std::string text = readSampleFile(path);
            ASSERT_FALSE(text.empty()) << path;
            files_.put(path, text);
        }
    }
    void TearDown() override {
        brisal::setXmlFileAccess(previousAccess_);
        FileIO::setReader(previousReader_);
        EventMessageLogViewer::setButtonTest(nullptr);
    }
    UIDataBase* load(UIDataBase& db, const char* path) {
        db.initialize(false);
        EXPECT_TRUE(db.load(path)) << path;
        return &db;
    }

    platform::DebugCapture quiet;
    fieldtest::MemoryFiles files_;
    fieldtest::MemoryXmlAccess access_{files_};
    brisal::IXmlFileAccess* previousAccess_ = nullptr;
    FileIO::IReader* previousReader_ = nullptr;
    UIDataBaseMgr ui;
};

}  // namespace

TEST_F(SampleLayouts, TheLayoutsHoldTheNodesAndAnimationsTheScreensLookUp) {
    struct Need {
        const char* path;
        std::vector<const char*> nodes;
        std::vector<const char*> anims;
    };
    const Need needs[] = {
        {BucFrameGp::kPlainPath, {"top"}, {"anim_enter", "anim_leave"}},
        {BucFrameGp::kCinemaPath, {"cinema_frame"}, {"anim_enter", "anim_leave", "top", "bottom"}},
        {EventTelop::kLayoutPath, {"top", "clone_targets/name/image_name", "clone_targets/3line/image3"}, {}},
        {"Saves/ui_CMN/q47_event/uil_q47_event_skip.xml", {"menu"}, {"anim_enter", "anim_out"}},
        {"Saves/ui_CMN/animation/uil_wipeout.xml", {}, {"in1", "out1"}},
        {EventMessageLogViewer::kLayoutPath,
         {"clone_message/light", "clone_message/sound", "clone_message/chara/text_1",
          "clone_message/message/text", "scroll_bar/bar", "scroll_bar/start_bar", "scroll_bar/bar_frame",
          "scroll_bar/start_pos"},
         {"anim_in", "anim_enter", "anim_out"}},
    };
    for (const Need& n : needs) {
        UIDataBase db;
        load(db, n.path);
        ASSERT_NE(db.getRoot(), nullptr) << n.path;
        for (const char* node : n.nodes)
            EXPECT_NE(db.getRoot()->findNode(node), nullptr) << n.path << " " << node;
        for (const char* anim : n.anims) EXPECT_NE(db.findAnimCtrl(anim), nullptr) << n.path << " " << anim;
    }
}

TEST_F(SampleLayouts, TheCinemaFrameEntersAtFullSpeedForTimeZeroAndLeaves) {
    BucFrameGp frame;
    EXPECT_EQ(BucFrameGp::getCurrent(), &frame);
    EXPECT_FALSE(frame.isCinemaFrameShown());  // the plain frame
    ASSERT_TRUE(frame.pushEventMacro({0x74200011, 0}));
    frame.updateEventMacro(1.0f / 60);
    ASSERT_NE(frame.getEnterAnim(), nullptr);
    EXPECT_TRUE(frame.isCinema());
    EXPECT_FLOAT_EQ(frame.getEnterAnim()->getSpeed(), 1000.0f);
    frame.update(1.0f / 60);
    EXPECT_FALSE(frame.isAnimating());
    EXPECT_TRUE(frame.isCinemaFrameShown());
    ASSERT_TRUE(frame.pushEventMacro({0x74200012, 50}));
    ASSERT_TRUE(frame.pushEventMacro({0x74200013}));
    frame.updateEventMacro(1.0f / 60);
    EXPECT_FALSE(frame.isCinema());
    EXPECT_FLOAT_EQ(frame.getLeaveAnim()->getSpeed(), 2.0f);
    EXPECT_FALSE(frame.getQueue().isEmpty());  // the wait holds while it leaves
    for (int i = 0; i < 200 && !frame.getQueue().isEmpty(); ++i) {
        frame.update(1.0f / 60);
        frame.updateEventMacro(1.0f / 60);
    }
    EXPECT_TRUE(frame.getQueue().isEmpty());
}

static bool g_logClosePressed = false;

TEST_F(SampleLayouts, TheLogViewerShowsTheNewestEntryAtTheBottom) {
    EventMessageLogManager::Initialize();
    EventMessageLogManager* log = EventMessageLogManager::getInstance();
    {
        EventMessageLogViewer viewer;
        viewer.build();
        ASSERT_NE(viewer.getRow(3), nullptr);
        viewer.open(true);
        for (int k = 0; k < 4; ++k) EXPECT_FALSE(viewer.getRow(k)->isVisible()) << k;
        EXPECT_FALSE(viewer.getScrollBar()->isVisible());
        EXPECT_FALSE(viewer.isVoiceButtonEnabled());
        EXPECT_FALSE(viewer.getPadController()->isFlag(1));
        EXPECT_TRUE(viewer.getPadController()->isFlag(17));
        EXPECT_FALSE(viewer.getPadController()->isFlag(18));
        viewer.open(false);

        for (int i = 0; i < 4; ++i) log->add(i == 2 ? -1 : 100 + i, 0, 0, ("t" + std::to_string(i)).c_str());
        viewer.open(true);
        EXPECT_FALSE(viewer.getScrollBar()->isVisible());
        EXPECT_EQ(viewer.getCursorRow(), 3);
        for (int k = 0; k < 4; ++k) {
            UIText* text = UI_findText(viewer.getRow(k), "message/text");
            ASSERT_NE(text, nullptr);
            EXPECT_TRUE(viewer.getRow(k)->isVisible());
        }
        EXPECT_FALSE(viewer.getRow(2)->findNode("sound")->isVisible());
        // Decide replays a voice, so it is taken only on entries with one:
        // entry 2 (no voice) is the pad controller's item 1.
        EXPECT_FALSE(viewer.getPadController()->isSelectable(0, 1));
        EXPECT_TRUE(viewer.getPadController()->isSelectable(0, 0));
        EXPECT_TRUE(viewer.getPadController()->isSelectable(0, 3));
        EXPECT_TRUE(viewer.getRow(3)->findNode("light")->isVisible());
        EXPECT_TRUE(viewer.getPadController()->isFlag(1));
        EXPECT_FALSE(viewer.getRow(0)->findNode("light")->isVisible());
        viewer.open(false);

        for (int i = 4; i < 6; ++i) log->add(100 + i, 0, 0, "more");
        viewer.open(true);
        EXPECT_TRUE(viewer.getScrollBar()->isVisible());
        EXPECT_EQ(viewer.getEntries().size(), 6u);
        log->add(1, 0, 0, "after opening");
        EXPECT_EQ(viewer.getEntries().size(), 6u);  // the copy taken on opening

        // A close button held from the opening does not close; a new press
        // does (once the earlier closing has played out).
        for (int i = 0; i < 60; ++i) viewer.animate(1.0f / 60);
        EXPECT_FALSE(viewer.isLeaving());
        EventMessageLogViewer::setButtonTest([] { return g_logClosePressed; });
        g_logClosePressed = true;
        viewer.update(1.0f / 60);
        EXPECT_TRUE(viewer.isOpen());
        g_logClosePressed = false;
        viewer.update(1.0f / 60);
        g_logClosePressed = true;
        viewer.update(1.0f / 60);
        EXPECT_FALSE(viewer.isOpen());
    }
    EventMessageLogManager::Terminate();
}

TEST_F(SampleLayouts, TheTutorialFrameShowsWithAPictureAndHidesWhenCleared) {
    GameModeManager modes;
    DispTutorialGameMode t(&modes);
    ASSERT_NE(t.getFrame(), nullptr);
    ASSERT_NE(t.getFrame()->getRoot(), nullptr);
    EXPECT_FALSE(t.isFrameShown());
    ASSERT_TRUE(t.pushEventMacro({0x7500004C, 1, 0, 60}));
    t.updateEventMacro(1.0f / 60);
    EXPECT_TRUE(t.isFrameShown());
    t.clearPictures();
    EXPECT_FALSE(t.isFrameShown());

    DispAnimationGameMode wipe(&modes);
    ASSERT_NE(wipe.getCurrent(), nullptr);
    EXPECT_EQ(wipe.getCurrent(), wipe.getLayout()->findAnimCtrl("in1"));
    ASSERT_TRUE(wipe.pushEventMacro({0x7500004A, 1, 100, 0, 0, 0, 0, 100}));
    wipe.updateEventMacro(1.0f / 60);
    EXPECT_EQ(wipe.getCurrent(), wipe.getLayout()->findAnimCtrl("out1"));
    EXPECT_TRUE(wipe.getCurrent()->isPlaying());
    ASSERT_TRUE(wipe.pushEventMacro({0x7500004B}));
    wipe.updateEventMacro(1.0f / 60);
    EXPECT_FALSE(wipe.getLayout()->getRoot()->isVisible());
}

struct RecordedTelopEffects : IEventTelopEffects {
    void playGroup(int32_t group, const float position[3]) override {
        groups.push_back(group);
        where = {position[0], position[1]};
    }
    void killByNumber(int32_t number) override { kills.push_back(number); }
    std::vector<int32_t> groups, kills;
    std::vector<float> where;
};

TEST_F(SampleLayouts, TelopsBuildTheirLinesPerLanguageAndTakeTheirCommands) {
    struct LanguageGuard {
        ~LanguageGuard() { MLSetting::setLangType(2); }
    } restore;
    ObjectRegistry registry;
    auto owned = std::make_unique<EventTelopGameMode>(nullptr);
    EventTelopGameMode& mode = *owned;
    EXPECT_EQ(registry.last(EventTelopGameMode::kRegistryList), &mode) << "a live telop mode is registered";
    EventTelop& telop = mode.getTelop();
    ASSERT_NE(telop.getLayout(), nullptr);
    RecordedTelopEffects effects;
    struct EffectsGuard {
        IEventTelopEffects* previous;
        ~EffectsGuard() { EventTelop::setEffects(previous); }
    } effectsGuard{EventTelop::setEffects(&effects)};
    auto images = [&]() {
        std::vector<int32_t> numbers;
        for (const char* name : {"image1", "image2", "image3", "image_name"})
            if (UIImage* image = UI_findImage(telop.getTelopNode(), name))
                numbers.push_back(image->getProperty().imageNo);
        return numbers;
    };
    // A dispatched telop command starts in the frame it arrives.
    MLSetting::setLangType(2);
    ASSERT_TRUE(mode.eventMacroExecSet(1.0f / 60, {0x75000041, 18}));
    ASSERT_NE(telop.getTelopNode(), nullptr);
    EXPECT_EQ(images(), (std::vector<int32_t>{4, 5, 6}));
    telop.setTelop(19);
    EXPECT_EQ(images(), (std::vector<int32_t>{7}));
    MLSetting::setLangType(1);
    telop.setTelop(18);
    EXPECT_EQ(images(), (std::vector<int32_t>{4, 5}));
    telop.setTelop(33);
    EXPECT_EQ(images(), (std::vector<int32_t>{29}));
    EXPECT_TRUE(effects.groups.empty()) << "caption lines have no sparkle";
    telop.setTelop(3);
    EXPECT_EQ(images(), (std::vector<int32_t>{3}));  // a name plate
    EXPECT_EQ(effects.groups, std::vector<int32_t>{EventTelop::kNamePlateGroup}) << "with its sparkle";
    UIImage* plate = UI_findImage(telop.getTelopNode(), "image_name");
    ASSERT_NE(plate, nullptr);
    ASSERT_EQ(effects.where.size(), 2u);
    EXPECT_FLOAT_EQ(effects.where[0], plate->getWorldPosition().x + plate->getScaledWidth() / 2);
    telop.setTelop(40);
    ASSERT_NE(telop.getTelopNode(), nullptr);
    EXPECT_TRUE(images().empty());  // an unknown id builds an empty node

    // Moves and alpha changes: with time they hold their waits, without
    // they end at once.
    EXPECT_TRUE(mode.eventMacroExecSet(0, {0x75000043, 0, 0, 0, 1000, 2000, 0, 100}));
    EXPECT_TRUE(mode.eventMacroExecSet(0, {0x75000045}));
    bool finished = false;
    EXPECT_FALSE(mode.eventMacroExecWait({0x75000049}, &finished));  // never claims the command
    EXPECT_FALSE(finished);
    for (int i = 0; i < 30; ++i) {
        mode.updateEventMacro(1.0f / 60);
        mode.update(1.0f / 60);
    }
    EXPECT_NEAR(telop.getPosition()[0], 5.0f, 0.2f);
    for (int i = 0; i < 40; ++i) {
        mode.updateEventMacro(1.0f / 60);
        mode.update(1.0f / 60);
    }
    EXPECT_FLOAT_EQ(telop.getPosition()[1], 20.0f);
    mode.eventMacroExecWait({0x75000049}, &finished);
    EXPECT_TRUE(finished);

    EXPECT_TRUE(effects.kills.empty());
    EXPECT_TRUE(mode.eventMacroExecSet(0, {0x75000047, 0, 1, 0}));  // fading in keeps the sparkle
    EXPECT_TRUE(effects.kills.empty());
    EXPECT_TRUE(mode.eventMacroExecSet(0, {0x75000042, 100, 0, 0}));
    EXPECT_EQ(effects.kills, std::vector<int32_t>{EventTelop::kSparkleEffect}) << "fading to 0 ends the sparkle";
    EXPECT_TRUE(mode.eventMacroExecSet(0, {0x75000048}));  // no child animates: ends at once
    EXPECT_TRUE(telop.getQueue().isEmpty());
    telop.clear();
    EXPECT_EQ(telop.getTelopNode(), nullptr);
    EXPECT_TRUE(mode.eventMacroExecSet(0, {0x75000047, 0, 1, 0}));  // no telop: nothing
    EXPECT_TRUE(telop.getQueue().isEmpty());
    owned.reset();
    EXPECT_TRUE(registry.objects(EventTelopGameMode::kRegistryList).empty());
}

TEST_F(SampleLayouts, TheEventNameLabelShowsAnEventsTitleOrNodata) {
    EventNameLabel label;
    UIText* text = label.getTextNode();
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->getName(), EventNameLabel::kTextNode);
    EXPECT_FLOAT_EQ(text->getPosition().x, 800.0f);
    EXPECT_FLOAT_EQ(text->getPosition().y, 100.0f);
    EXPECT_TRUE(text->isVisible());
    const char* first = EventNames::getTitle(0);
    EXPECT_EQ(text->getJText()->getText(), first ? first : "") << "built showing event 0";

    // The first tagged event after 0, if the list has one.
    int32_t tagged = 1;
    while (tagged < EventNames::kEventCount && !EventNames::getTitle(tagged)) ++tagged;
    if (tagged < EventNames::kEventCount) {
        label.showEvent(tagged);
        EXPECT_EQ(text->getJText()->getText(), EventNames::getTitle(tagged));
    }
    for (int32_t outside : {-1, EventNames::kEventCount}) {
        text->setVisible(false);
        label.showEvent(outside);
        EXPECT_TRUE(text->isVisible());
        EXPECT_EQ(text->getJText()->getText(), "nodata") << outside;
    }
}

static bool g_skipLayoutPressed = false;

TEST_F(SampleLayouts, TheSkipWindowOpensOverItsDimmer) {
    ObjectRegistry registry;
    GameModeManager modes;
    EventSkipWindow* window = modes.getEventSkipWindow();
    ASSERT_NE(window->getLayout(), nullptr);
    UIMenu* menu = window->getMenu();
    ASSERT_NE(menu, nullptr);
    EXPECT_FALSE(menu->isVisible());
    UINode* dimmer = window->getDimmer();
    ASSERT_NE(dimmer, nullptr);
    EXPECT_EQ(window->getLayout()->getRoot()->getFirstChild(), dimmer);
    EXPECT_FALSE(dimmer->isVisible());
    EXPECT_EQ(dimmer->getColor().a, 200);
    EXPECT_FLOAT_EQ(dimmer->asImage()->getProperty().width, 1280.0f);

    // Opening needs a clear screen: a fader reports one.
    struct SkipLayoutFader : GameModeBase {
        explicit SkipLayoutFader(GameModeManager* m) : GameModeBase(m, 40) {}
        bool eventMacroQuery(const EventCommand& c, EventMacroResult* r) override {
            if (c[0] != 0x7600001C) return false;
            r->value2 = 1;
            return true;
        }
    };
    modes.stackCondPush(0, new SkipLayoutFader(&modes));
    EventSkipWindow::setButtonTest([] { return g_skipLayoutPressed; });
    EventCommand begin{0x75000002};
    window->filterCommand(begin);
    g_skipLayoutPressed = true;
    window->handleInputs(1.0f / 60);
    g_skipLayoutPressed = false;
    EventSkipWindow::setButtonTest(nullptr);
    ASSERT_TRUE(window->isWindowOpen());
    EXPECT_TRUE(dimmer->isVisible());
    EXPECT_TRUE(menu->isVisible());
    EXPECT_TRUE(menu->isActive());

    // The open window pauses the game; its layout goes on with the real
    // frame time.
    UIAnimCtrl* enter = window->getEnterAnim();
    ASSERT_NE(enter, nullptr);
    const float before = enter->getTime();
    window->update(0.0f);
    EXPECT_FLOAT_EQ(enter->getTime(), before) << "no game time, no application: nothing moves";
    {
        HorlApp app;
        app.setGameTimeStopped(true);
        EXPECT_FLOAT_EQ(app.applyGameTime(0.05f), 0.0f);
        window->update(0.0f);
        EXPECT_NEAR(enter->getTime(), before + 0.05f, 1e-4f);
    }
    window->onMenuResult(1, 1);
    EXPECT_FALSE(window->isWindowOpen());
    EXPECT_FALSE(dimmer->isVisible());
    EXPECT_FALSE(menu->isActive());
}
