#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "framework/input/QVInputManager.h"
#include "game/app/ObjectRegistry.h"
#include "game/app/mode/GameModeManager.h"
#include "game/app/mode/RecordingMode.h"
#include "game/app/mode/TimeScaleControl.h"
#include "game/effect/PostEffectManager.h"
#include "game/event/EventManager.h"
#include "platform/DebugOutput.h"

namespace {

using Log = std::vector<std::string>;

// Types the recording mode stands in for.
const std::vector<uint32_t> kTypes = {0, 2, 3, 9, 10, 12, 14, 34, 49};

GAMEMODE_CREATE_DATA req(uint32_t type) { return GAMEMODE_CREATE_DATA(type); }

// Keeps only the calls whose operation is in `ops` ("12.init" has op "init").
Log filtered(const Log& log, const std::vector<std::string>& ops) {
    Log out;
    for (const std::string& call : log) {
        const std::string op = call.substr(call.find('.') + 1);
        for (const std::string& o : ops)
            if (op == o || op.rfind(o + "(", 0) == 0) {
                out.push_back(call);
                break;
            }
    }
    return out;
}

struct ManagerCase {
    const char* name;
    std::function<void(GameModeManager&)> setup;  // before the recorded part
    std::function<void(GameModeManager&)> act;    // recorded
    std::vector<std::string> ops;
    Log expected;
};

class GameModeManagerTest : public ::testing::TestWithParam<ManagerCase> {};

TEST_P(GameModeManagerTest, CallLog) {
    const ManagerCase& c = GetParam();
    platform::DebugCapture quiet;
    RecordingFactoryScope factory(kTypes);
    GameModeManager manager;
    if (c.setup) c.setup(manager);
    RecordingLog::get().calls.clear();
    c.act(manager);
    EXPECT_EQ(filtered(RecordingLog::get().calls, c.ops), c.expected);
}

const std::vector<std::string> kLife = {"new", "init", "delete", "pushed", "popped"};

INSTANTIATE_TEST_SUITE_P(
    Requests, GameModeManagerTest,
    ::testing::Values(ManagerCase{"PushCreatesAndInitialisesInTheSameFlush",
                                  nullptr,
                                  [](GameModeManager& m) {
                                      m.requestPush(0, req(14));
                                      m.flushRequests();
                                  },
                                  kLife,
                                  {"14.new", "14.init"}},
                      ManagerCase{"PushNotifiesTheCoveredStack",
                                  [](GameModeManager& m) {
                                      m.requestPush(0, req(0));
                                      m.requestAdd(0, req(2));
                                      m.flushRequests();
                                  },
                                  [](GameModeManager& m) {
                                      m.requestPush(0, req(14));
                                      m.flushRequests();
                                  },
                                  kLife,
                                  {"14.new", "0.pushed(14)", "2.pushed(14)", "14.init"}},
                      ManagerCase{"PopNotifiesUncoveredModesInDeletionOrder",
                                  [](GameModeManager& m) {
                                      m.requestPush(0, req(0));
                                      m.requestPush(0, req(34));
                                      m.requestAdd(0, req(12));
                                      m.flushRequests();
                                  },
                                  [](GameModeManager& m) {
                                      m.requestPop(0);
                                      m.flushRequests();
                                  },
                                  kLife,
                                  {"12.delete", "34.delete", "0.popped(12)", "0.popped(34)"}},
                      ManagerCase{"ChangeDeletesTheWholeTopStackLastFirstWithoutPopNotice",
                                  [](GameModeManager& m) {
                                      m.requestPush(0, req(0));
                                      m.requestPush(0, req(34));
                                      m.requestAdd(0, req(12));
                                      m.flushRequests();
                                  },
                                  [](GameModeManager& m) {
                                      m.requestChange(0, req(14));
                                      m.flushRequests();
                                  },
                                  kLife,
                                  {"12.delete", "34.delete", "14.new", "14.init"}},
                      ManagerCase{"ChangeToAnUnbuiltTypeStillEndsTheOldGroup",
                                  [](GameModeManager& m) {
                                      m.requestPush(0, req(34));
                                      m.flushRequests();
                                  },
                                  [](GameModeManager& m) {
                                      m.requestChange(0, req(45));
                                      m.flushRequests();
                                  },
                                  kLife,
                                  {"34.delete"}},
                      ManagerCase{"EraseRemovesOnlyThatModeAndKeepsOrder",
                                  [](GameModeManager& m) {
                                      m.requestPush(0, req(0));
                                      m.requestAdd(0, req(2));
                                      m.requestAdd(0, req(3));
                                      m.flushRequests();
                                  },
                                  [](GameModeManager& m) {
                                      m.requestErase(0, req(2));
                                      m.requestErase(0, req(12));  // absent: nothing
                                      m.flushRequests();
                                      m.animateModes(0);
                                  },
                                  {"delete", "animate"},
                                  {"2.delete", "0.animate", "3.animate"}},
                      ManagerCase{"AllPopEmptiesTheLayerTopFirst",
                                  [](GameModeManager& m) {
                                      m.requestPush(1, req(0));
                                      m.requestPush(1, req(14));
                                      m.flushRequests();
                                  },
                                  [](GameModeManager& m) {
                                      m.requestAllPop(1);
                                      m.flushRequests();
                                  },
                                  kLife,
                                  {"14.delete", "0.popped(14)", "0.delete"}},
                      ManagerCase{"LayersFlushInOrderAndOnlyTopStacksRun",
                                  nullptr,
                                  [](GameModeManager& m) {
                                      m.requestPush(2, req(2));
                                      m.requestPush(0, req(0));
                                      m.requestPush(0, req(14));  // covers the field map
                                      m.requestPush(1, req(12));
                                      m.animate(0.01f);
                                  },
                                  {"init", "animate", "update"},
                                  {"0.init", "14.init", "12.init", "2.init", "14.animate", "12.animate",
                                   "2.animate", "14.update", "12.update", "2.update"}},
                      ManagerCase{"PushFromUpdateRunsTheNewModeInTheSameFrame",
                                  [](GameModeManager& m) {
                                      m.requestPush(0, req(0));
                                      m.flushRequests();
                                      RecordingLog::get().onUpdate[0] = [](RecordingMode& self) {
                                          if (self.updateCount == 1) self.requestPush(0, req(14));
                                      };
                                  },
                                  [](GameModeManager& m) { m.animate(0.01f); },
                                  {"new", "init", "pushed", "animate", "update"},
                                  {"0.animate", "0.update", "14.new", "0.pushed(14)", "14.init", "14.animate",
                                   "14.update"}},
                      ManagerCase{"RepeatRequestRunsAnotherUpdatePassOnly",
                                  [](GameModeManager& m) {
                                      m.requestPush(0, req(0));
                                      m.requestAdd(0, req(2));
                                      m.flushRequests();
                                      RecordingLog::get().onUpdate[2] = [](RecordingMode& self) {
                                          if (self.updateCount == 1) self.setRepeatRequest(true);
                                      };
                                  },
                                  [](GameModeManager& m) { m.animate(0.01f); },
                                  {"animate", "update"},
                                  {"0.animate", "2.animate", "0.update", "2.update", "0.update", "2.update"}},
                      ManagerCase{"ModesThatAreNotUpdatedStillAnimate",
                                  [](GameModeManager& m) {
                                      m.requestPush(0, req(0));
                                      m.requestAdd(0, req(2));
                                      m.flushRequests();
                                      RecordingLog::get().updates[0] = false;
                                  },
                                  [](GameModeManager& m) { m.animate(0.01f); },
                                  {"animate", "update"},
                                  {"0.animate", "2.animate", "2.update"}},
                      ManagerCase{"RenderSortsByPriorityWithinALayerAndSkipsHidden",
                                  [](GameModeManager& m) {
                                      m.requestPush(0, req(2));
                                      m.requestAdd(0, req(3));
                                      m.requestAdd(0, req(12));
                                      m.requestPush(1, req(14));
                                      m.flushRequests();
                                      RecordingLog::get().renderPriority[2] = 120;
                                      RecordingLog::get().visible[12] = false;
                                  },
                                  [](GameModeManager& m) { m.render(); },
                                  {"render"},
                                  {"3.render", "2.render", "14.render"}},
                      ManagerCase{"InputDuringANumberedEventReachesOnlyMovieAndClearSaveOnLowLayers",
                                  [](GameModeManager& m) {
                                      m.requestPush(0, req(10));
                                      m.requestAdd(0, req(14));
                                      m.requestAdd(0, req(9));
                                      m.requestPush(2, req(2));
                                      m.flushRequests();
                                      EventStartOption option;
                                      option.eventNo = 7;
                                      auto* e = new Event(option);
                                      e->setCommandList(0, {0x75000001u, kEventMacroEnd});
                                      e->pushEntry(0);
                                      m.getEventManager()->pushEvent(e, 1);
                                  },
                                  [](GameModeManager& m) { m.handleInputs(0.01f); },
                                  {"input"},
                                  {"10.input", "9.input", "2.input"}},
                      ManagerCase{"InputDuringAnUnnumberedEventReachesOnlyLayerTwo",
                                  [](GameModeManager& m) {
                                      m.requestPush(0, req(10));
                                      m.requestPush(1, req(14));
                                      m.requestPush(2, req(2));
                                      m.flushRequests();
                                      auto* e = new Event();
                                      e->setCommandList(0, {0x75000001u, kEventMacroEnd});
                                      e->pushEntry(0);
                                      m.getEventManager()->pushEvent(e, 1);
                                  },
                                  [](GameModeManager& m) { m.handleInputs(0.01f); },
                                  {"input"},
                                  {"2.input"}},
                      ManagerCase{"EventRoutingLetsOneModePerLayerExecute",
                                  [](GameModeManager& m) {
                                      m.requestPush(0, req(0));
                                      m.requestAdd(0, req(2));
                                      m.requestAdd(0, req(3));
                                      m.requestPush(2, req(12));
                                      m.flushRequests();
                                      RecordingLog::get().execSet[2] = true;
                                  },
                                  [](GameModeManager& m) {
                                      const EventCommand command{0x75000001u};
                                      // The last mode asked (layer 2) refuses it.
                                      EXPECT_FALSE(m.eventMacroExecSet(command, 0));
                                  },
                                  {"execSet"},
                                  {"0.execSet", "2.execSet", "12.execSet"}},
                      ManagerCase{"EventsAreBroadcastToTopStackModes",
                                  [](GameModeManager& m) {
                                      m.requestPush(0, req(0));
                                      m.requestPush(0, req(14));
                                      m.flushRequests();
                                  },
                                  [](GameModeManager& m) {
                                      auto* e = new Event();
                                      // A character command: the event leaves it to the modes.
                                      e->setCommandList(0, {0x73000001u, kEventMacroEnd});
                                      e->pushEntry(0);
                                      m.getEventManager()->pushEvent(e, 1);
                                      m.animate(0.01f);
                                  },
                                  {"eventStart", "eventPush", "eventPop", "eventEnd", "execSet"},
                                  {"14.eventStart", "14.eventPush(1)", "14.execSet", "14.eventPop(0)",
                                   "14.eventEnd"}}),
    [](const ::testing::TestParamInfo<ManagerCase>& info) { return std::string(info.param.name); });

class GameModeManagerFixture : public ::testing::Test {
protected:
    platform::DebugCapture capture;
    RecordingFactoryScope factory{kTypes};
};

TEST_F(GameModeManagerFixture, RepeatAndRequestLoopsAreBounded) {
    GameModeManager m;
    m.requestPush(0, req(0));
    m.requestPush(1, req(2));
    m.flushRequests();
    RecordingLog::get().onUpdate[0] = [](RecordingMode& self) { self.setRepeatRequest(true); };
    m.animate(0.01f);
    EXPECT_NE(capture.text().find("GameModeManager::animate repeat limit 128"), std::string::npos);
    auto* field = static_cast<RecordingMode*>(m.getTopGameMode(0));
    EXPECT_EQ(field->updateCount, GameModeManager::kMaxRepeatPasses);

    // A mode that queues a request on every update (pop of an empty layer).
    RecordingLog::get().onUpdate[0] = nullptr;
    RecordingLog::get().onUpdate[2] = [](RecordingMode& self) {
        self.requestPop(2);
        self.requestPush(2, req(3));
    };
    RecordingLog::get().onUpdate[3] = [](RecordingMode& self) {
        self.requestPop(2);
        self.requestPush(2, req(2));
    };
    capture.clear();
    EXPECT_TRUE(m.animate(0.01f));
    EXPECT_NE(capture.text().find("GameModeManager::animate request limit 128"), std::string::npos);
    EXPECT_GT(m.queuedRequests(2), 0u);  // left for the next frame
}

TEST_F(GameModeManagerFixture, UnknownAndUnbuiltTypesReportTheFactoryError) {
    GameModeManager m;
    m.requestPush(0, req(45));                 // a factory type not registered here
    m.requestPush(0, req(11));                 // not a factory type at all
    m.requestPush(0, GAMEMODE_CREATE_DATA());  // no type
    m.requestPush(0, req(31));                 // support-equip: silently nothing
    m.flushRequests();
    const std::string text = capture.text();
    // A mode not built yet is said plainly; only types with no mode are errors.
    EXPECT_NE(text.find("GameModeManager::createGameMode 45: not available yet\n"), std::string::npos);
    EXPECT_EQ(text.find("Error 45"), std::string::npos);
    EXPECT_NE(text.find("GameModeManager::createGameMode Error 11\n"), std::string::npos);
    EXPECT_NE(text.find("GameModeManager::createGameMode Error -1\n"), std::string::npos);
    EXPECT_EQ(text.find("Error 31"), std::string::npos);
    EXPECT_TRUE(m.isTopStackEmpty(0));
    EXPECT_EQ(m.stackCount(0), 1u);  // the empty stack the flush made
}

TEST_F(GameModeManagerFixture, QueriesAcrossLayersAndStacks) {
    GameModeManager m;
    m.requestPush(0, req(0));
    m.requestPush(0, req(14));
    m.requestPush(2, req(0));
    m.requestAdd(2, req(12));
    m.flushRequests();
    IGameMode* coveredField = m.searchGameMode(0, 0);
    ASSERT_NE(coveredField, nullptr);
    EXPECT_EQ(m.findGameMode(0, 0), nullptr);  // covered
    EXPECT_EQ(m.findGameMode(0, 3), m.findGameMode(0, 2));
    EXPECT_NE(m.findGameMode(0, 3), nullptr);
    EXPECT_EQ(m.searchGameMode(0, 3), coveredField);
    EXPECT_EQ(m.getTopGameMode(1), nullptr);
    EXPECT_TRUE(m.isTopStackEmpty(1));
    EXPECT_FALSE(m.isTopStackEmpty(3));
    m.requestAdd(1, req(34));
    EXPECT_TRUE(m.isExistGameModeInNextList(34, 1));
    EXPECT_TRUE(m.isExistGameModeOrRequest(14, 0));
    EXPECT_FALSE(m.isExistGameModeInNextList(34, 3));
    EXPECT_NE(capture.text().find("GameModeManager::isExistGameModeInNextList"), std::string::npos);
    EXPECT_EQ(m.getTopGameMode(0)->getLayer(), 0u);
    EXPECT_EQ(m.getTopGameMode(2)->getLayer(), 2u);
    EXPECT_FALSE(m.isDebugGameModeOpen(3));
}

TEST_F(GameModeManagerFixture, FixedStepRunsThreeFramesAtOneSixtieth) {
    GameModeManager m;
    m.setFixedStep(true, 3);
    const float expected[4] = {GameModeManager::kFixedStep, GameModeManager::kFixedStep,
                               GameModeManager::kFixedStep, 0.05f};
    const bool activeAfter[4] = {true, true, false, false};
    for (int frame = 0; frame < 4; ++frame) {
        m.animate(0.05f);
        EXPECT_FLOAT_EQ(m.getPostEffectManager()->lastUpdateDt(), expected[frame]) << frame;
        EXPECT_EQ(m.isFixedStepActive(), activeAfter[frame]) << frame;
    }
}

TEST_F(GameModeManagerFixture, TimeScaleChannelZeroScalesTheFrame) {
    GameModeManager m;
    m.getTimeScale()->setScale(0, 0.5f);
    m.animate(0.04f);
    EXPECT_FLOAT_EQ(m.getPostEffectManager()->lastUpdateDt(), 0.02f);
    m.setFixedStep(true, 1);
    m.animate(0.04f);
    EXPECT_FLOAT_EQ(m.getPostEffectManager()->lastUpdateDt(), GameModeManager::kFixedStep * 0.5f);
}

TEST_F(GameModeManagerFixture, RegistryMakesTheLastManagerActive) {
    EXPECT_EQ(GameModeManager::getActive(), nullptr);
    ObjectRegistry registry;
    {
        GameModeManager first;
        EXPECT_EQ(GameModeManager::getActive(), &first);
        {
            GameModeManager second;
            EXPECT_EQ(GameModeManager::getActive(), &second);
        }
        EXPECT_EQ(GameModeManager::getActive(), &first);
    }
    EXPECT_EQ(GameModeManager::getActive(), nullptr);
}

TEST_F(GameModeManagerFixture, DestructionDeletesEveryModeLayerByLayer) {
    {
        GameModeManager m;
        m.requestPush(2, req(12));
        m.requestPush(0, req(0));
        m.requestPush(0, req(14));
        m.flushRequests();
        RecordingLog::get().calls.clear();
    }
    EXPECT_EQ(filtered(RecordingLog::get().calls, {"delete", "popped"}),
              (Log{"14.delete", "0.popped(14)", "0.delete", "12.delete"}));
}

TEST_F(GameModeManagerFixture, QuickMenuOpensThroughItsHookUnlessOpen) {
    static int asked = 0;
    asked = 0;
    GameModeManager::setQuickMenuHook([] { return ++asked, true; });
    GameModeManager m;
    m.requestPush(0, req(0));
    m.flushRequests();
    RecordingLog::get().calls.clear();
    m.handleInputs(0.01f);
    EXPECT_TRUE(filtered(RecordingLog::get().calls, {"input"}).empty());  // no input this frame
    EXPECT_TRUE(m.isExistGameModeInNextList(49, 0));
    m.flushRequests();
    m.handleInputs(0.01f);  // open: the hook is not asked again
    EXPECT_EQ(asked, 1);
    GameModeManager::setQuickMenuHook(nullptr);
}

TEST_F(GameModeManagerFixture, ScreenModeToggleRemembersTheWindowedMode) {
    static int mode = 1;
    static bool pressed = true;
    GameModeManager::ScreenModeHooks hooks;
    hooks.togglePressed = [] { return pressed; };
    hooks.getScreenMode = [] { return mode; };
    hooks.setScreenMode = [](int m) { mode = m; };
    GameModeManager::setScreenModeHooks(hooks);
    GameModeManager m;
    m.handleInputs(0);  // no modes: no toggle
    EXPECT_EQ(mode, 1);
    m.requestPush(0, req(0));
    m.flushRequests();
    m.handleInputs(0);
    EXPECT_EQ(mode, 2);
    m.handleInputs(0);
    EXPECT_EQ(mode, 1);
    EXPECT_NE(capture.text().find("GraphicsOption Changed ScrrenMode 2\n"), std::string::npos);
    GameModeManager::setScreenModeHooks({});
}

TEST_F(GameModeManagerFixture, PassesClearInputEdges) {
    GameModeManager m;
    m.requestPush(0, req(0));
    m.flushRequests();
    RecordingLog::get().onUpdate[0] = [](RecordingMode& self) {
        if (self.updateCount == 1) self.setRepeatRequest(true);
    };
    const uint64_t before = brisal::QVInputManager::clearInputCount();
    m.animate(0.01f);
    EXPECT_EQ(brisal::QVInputManager::clearInputCount() - before, 1u);
}

}  // namespace
