#pragma once
// A game-mode manager with one probe mode that takes every command the
// event leaves to the modes: character words go to a recording executor
// that finishes each after a set number of frames, every other command is
// logged. Save data and process data start empty.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "game/app/ObjectRegistry.h"
#include "game/app/mode/GameModeManager.h"
#include "game/app/mode/IGameMode.h"
#include "game/app/mode/RecordingMode.h"
#include "support/TableFixture.h"
#include "game/event/EventManager.h"
#include "game/event/EventProcessData.h"
#include "game/save/UserDataEvent.h"
#include "game/save/UserDataMoney.h"
#include "platform/DebugOutput.h"

namespace eventfixture {

constexpr uint32_t kCharaMove = 0x73000010u;  // W1 = frames to finish
constexpr uint32_t kCharaWait = 0x70000003u;
constexpr uint32_t kMark = 0x73000011u;  // logged as "mark W1"
constexpr float kFrame = 1.0f / 60.0f;

inline std::string hex(uint32_t w) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%08X", w);
    return buf;
}

class FramesExec : public EventExec {
public:
    std::vector<std::string>* log = nullptr;
    bool isEventMacro(const EventCommand& c) override { return c[0] == kCharaMove; }
    bool eventMacroExecSet(const EventCommand& c) override {
        left_ = eventOperand(c, 1, 0);
        log->push_back("move " + std::to_string(left_));
        return true;
    }
    bool eventMacroExecWait(float, const EventCommand&) override {
        if (--left_ > 0) return false;
        log->push_back("moved");
        return true;
    }
    bool eventMacroExecNow(const EventCommand& c, bool&) override { return c[0] == kCharaWait; }

private:
    int32_t left_ = 0;
};

class ProbeMode : public GameModeBase {
public:
    ProbeMode(GameModeManager* m, std::vector<std::string>* log) : GameModeBase(m, 0), log_(log) {
        exec.log = log;
    }
    bool eventMacroExecSet(float dt, const EventCommand& c) override {
        if (exec.execEventMacro(dt, c)) return true;
        // Executor control (the end-of-list notice) is not of interest here;
        // the character notice is.
        if ((c[0] & 0xFFF00000u) == 0x75F00000u && c[0] != 0x75F0000Cu) return false;
        log_->push_back(c[0] == kMark
                            ? "mark " + std::to_string(eventOperand(c, 1, -1))
                            : hex(c[0]) + (c.size() > 1 ? " " + std::to_string(int32_t(c[1])) : ""));
        return true;
    }
    bool pushEventMacro(const EventCommand& c) override { return eventMacroExecSet(0.0f, c); }
    void updateEventMacro(float dt) override { exec.updateEventMacro(dt); }
    bool eventMacroExecWait(const EventCommand& c, bool* finished) override {
        return exec.checkEventMacro(c, *finished);
    }
    FramesExec exec;

private:
    std::vector<std::string>* log_;
};

class EventRun : public ::testing::Test {
protected:
    void SetUp() override {
        UserDataEvent::initialize();
        UserDataMoney::setMoney(200);
        EventProcessData::create();
        probe = new ProbeMode(&modes, &log);
        modes.stackCondPush(0, probe);
    }
    void TearDown() override { EventProcessData::destroy(); }

    EventManager& events() { return *modes.getEventManager(); }
    // An unnumbered event with the given sequences (0, 1, ...).
    Event* makeEvent(const std::vector<std::vector<uint32_t>>& sequences, EventStartOption option = {}) {
        auto* e = new Event(option, &events());
        for (size_t i = 0; i < sequences.size(); ++i) e->setCommandList(int32_t(i), sequences[i]);
        e->pushEntry(0);
        return e;
    }
    // Frames until the event list is empty (or the limit).
    int runUntilIdle(float dt = kFrame, int limit = 600) {
        int frames = 0;
        while (events().isEventExec() && frames < limit) {
            modes.animate(dt);
            ++frames;
        }
        return frames;
    }

    ObjectRegistry registry;
    platform::DebugCapture capture;
    RecordingFactoryScope factory{{16, 24}};
    tablefixture::MemoryReader files;
    GameModeManager modes;
    std::vector<std::string> log;
    ProbeMode* probe = nullptr;
};

}  // namespace eventfixture
