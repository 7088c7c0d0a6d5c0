// Game modes that take event commands. A game mode is no event-command
// executor by itself: this base carries an inner executor and bridges both
// ways. The game-mode manager's event operations go to the inner executor
// and its queue; the executor's command operations come back to seven
// virtual operations of the mode, which each concrete mode overrides for its
// own command words.
#pragma once

#include <cstdint>

#include "game/app/mode/IGameMode.h"
#include "game/event/EventExec.h"

class GameModeBaseWrapper : public GameModeBase {
public:
    using GameModeBase::GameModeBase;
    // The mode's side of the executor operations, in the executor's order.
    virtual bool isEventMacro(const EventCommand& command) { return false; }
    virtual bool eventMacroExecNow(const EventCommand& command, bool& done) { return false; }
    virtual bool isEventQuery(const EventCommand& command, EventMacroResult& result) { return false; }
    virtual bool eventMacroIntercept(const EventCommand& command) { return false; }
    // Starts a queued command; true: the command is waited for.
    virtual bool eventMacroExecSet(const EventCommand& command) { return false; }
    // Per-frame wait of a started command; true: finished.
    virtual bool eventMacroExecWait(float dt, const EventCommand& command) { return true; }
    virtual bool eventQuery(const EventCommand& command, EventMacroResult& result) { return false; }

    using GameModeBase::eventMacroExecSet;
    using GameModeBase::eventMacroExecWait;
};

class EventExecGameModeBase : public GameModeBaseWrapper {
public:
    EventExecGameModeBase(GameModeManager* manager, uint32_t modeType);

    bool pushEventMacro(const EventCommand& command) override;
    bool eventMacroExecSet(float dt, const EventCommand& command) override;
    bool isEventMacroTarget(const EventCommand& command) override;
    void updateEventMacro(float dt) override;
    bool eventMacroExecWait(const EventCommand& command, bool* finished) override;
    bool eventMacroQuery(const EventCommand& command, EventMacroResult* result) override;

    using GameModeBaseWrapper::eventMacroExecSet;
    using GameModeBaseWrapper::eventMacroExecWait;

    // The inner executor: its command operations call the owner's.
    class EventExecWrapper : public EventExec {
    public:
        explicit EventExecWrapper(GameModeBaseWrapper* owner) : owner_(owner) {}
        bool isEventMacro(const EventCommand& c) override { return owner_->isEventMacro(c); }
        bool eventMacroExecNow(const EventCommand& c, bool& done) override {
            return owner_->eventMacroExecNow(c, done);
        }
        bool isEventQuery(const EventCommand& c, EventMacroResult& r) override {
            return owner_->isEventQuery(c, r);
        }
        bool eventMacroIntercept(const EventCommand& c) override { return owner_->eventMacroIntercept(c); }
        bool eventMacroExecSet(const EventCommand& c) override { return owner_->eventMacroExecSet(c); }
        bool eventMacroExecWait(float dt, const EventCommand& c) override {
            return owner_->eventMacroExecWait(dt, c);
        }
        bool eventQuery(const EventCommand& c, EventMacroResult& r) override {
            return owner_->eventQuery(c, r);
        }
        GameModeBaseWrapper* getOwner() const { return owner_; }

    private:
        GameModeBaseWrapper* owner_;
    };

    EventExecWrapper& getEventExec() { return exec_; }

private:
    EventExecWrapper exec_;
};

namespace EventGameModes {
// Registers the event-command modes of this folder with the game-mode
// factory.
void registerModes();
}  // namespace EventGameModes
