#pragma once
// A game mode that records every call the manager makes on it, for tests of
// the manager, the factory and the sequences.
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "game/app/mode/GameModeCreateData.h"
#include "game/app/mode/GameModeFactory.h"
#include "game/app/mode/IGameMode.h"

struct RecordingLog {
    std::vector<std::string> calls;
    // Per mode type: run on the mode's update (and on its initialize when
    // given there).
    std::map<uint32_t, std::function<void(class RecordingMode&)>> onUpdate;
    std::map<uint32_t, std::function<void(class RecordingMode&)>> onInitialize;
    std::map<uint32_t, int32_t> renderPriority;
    std::map<uint32_t, bool> visible;
    std::map<uint32_t, bool> updates;
    std::map<uint32_t, uint32_t> eventInputType;
    std::map<uint32_t, bool> execSet;  // answer of eventMacroExecSet
    static RecordingLog& get() {
        static RecordingLog log;
        return log;
    }
    void reset() { *this = RecordingLog(); }
};

class RecordingMode : public GameModeBase {
public:
    RecordingMode(GameModeManager* manager, uint32_t type) : GameModeBase(manager, type) { log("new"); }
    ~RecordingMode() override { log("delete"); }

    bool handleInputs(float) override { return log("input"), false; }
    bool animate(float) override { return log("animate"), true; }
    bool update(float) override {
        log("update");
        ++updateCount;
        auto& hooks = RecordingLog::get().onUpdate;
        auto it = hooks.find(getGameModeType());
        if (it != hooks.end() && it->second) it->second(*this);
        return false;
    }
    bool render() override { return log("render"), false; }
    bool eventMacroExecSet(float, const EventCommand& command) override {
        log("execSet");
        auto& m = RecordingLog::get().execSet;
        auto it = m.find(getGameModeType());
        return it != m.end() && it->second;
    }
    void eventStart() override { log("eventStart"); }
    void eventEnd() override { log("eventEnd"); }
    void eventPush(uint32_t n) override { log("eventPush(" + std::to_string(n) + ")"); }
    void eventPop(uint32_t n) override { log("eventPop(" + std::to_string(n) + ")"); }
    void initialize() override {
        log("init");
        auto& hooks = RecordingLog::get().onInitialize;
        auto it = hooks.find(getGameModeType());
        if (it != hooks.end() && it->second) it->second(*this);
    }
    void onStackPushed(uint32_t t) override { log("pushed(" + std::to_string(t) + ")"); }
    void onStackPopped(uint32_t t) override { log("popped(" + std::to_string(t) + ")"); }
    uint32_t getEventInputType() override {
        auto& m = RecordingLog::get().eventInputType;
        auto it = m.find(getGameModeType());
        return it != m.end() ? it->second : getGameModeType();
    }
    bool isVisible() override {
        auto& m = RecordingLog::get().visible;
        auto it = m.find(getGameModeType());
        return it == m.end() || it->second;
    }
    int32_t getRenderPriority() override {
        auto& m = RecordingLog::get().renderPriority;
        auto it = m.find(getGameModeType());
        return it != m.end() ? it->second : 0;
    }
    bool isUpdate() override {
        auto& m = RecordingLog::get().updates;
        auto it = m.find(getGameModeType());
        return it == m.end() || it->second;
    }

    int updateCount = 0;

private:
    void log(const std::string& what) {
        RecordingLog::get().calls.push_back(std::to_string(getGameModeType()) + "." + what);
    }
};

inline IGameMode* createRecordingMode(GameModeManager* manager, const GAMEMODE_CREATE_DATA& data) {
    return new RecordingMode(manager, data.modeType);
}

// Registers the recording mode for the given types for the scope's life.
class RecordingFactoryScope {
public:
    explicit RecordingFactoryScope(std::vector<uint32_t> types) : types_(std::move(types)) {
        RecordingLog::get().reset();
        for (uint32_t t : types_) GameModeFactory::registerCreator(t, createRecordingMode);
    }
    ~RecordingFactoryScope() {
        for (uint32_t t : types_) GameModeFactory::unregisterCreator(t);
    }

private:
    std::vector<uint32_t> types_;
};
