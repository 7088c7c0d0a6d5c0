// The event-command side of the balloon game modes: a game mode that holds
// an event-command executor with its own queue. The manager's event
// operations go to the executor (push, dispatch, accept test, per-frame
// step, completion check, query), and the executor's seven command
// operations come back to the mode, which overrides those of its commands.
#pragma once

#include <cstdint>

#include "game/app/mode/IGameMode.h"
#include "game/event/EventExec.h"

class BalloonModeBase : public GameModeBase {
public:
    BalloonModeBase(GameModeManager* manager, std::uint32_t modeType);

    // IGameMode event operations, through the executor.
    bool pushEventMacro(const EventCommand& command) override;
    bool eventMacroExecSet(float dt, const EventCommand& command) override;
    bool isEventMacroTarget(const EventCommand& command) override;
    void updateEventMacro(float dt) override;
    bool eventMacroExecWait(const EventCommand& command, bool* finished) override;
    bool eventMacroQuery(const EventCommand& command, EventMacroResult* result) override;

    // The mode's side of the executor, in the executor's order.
    virtual bool isEventMacro(const EventCommand& command) { return false; }
    virtual bool eventMacroExecNow(const EventCommand& command, bool& done) { return false; }
    virtual bool isEventQuery(const EventCommand& command, EventMacroResult& result) { return false; }
    virtual bool eventMacroIntercept(const EventCommand& command) { return false; }
    virtual bool eventMacroExecSet(const EventCommand& command) { return false; }
    virtual bool eventMacroExecWait(float dt, const EventCommand& command) { return true; }
    virtual bool eventQuery(const EventCommand& command, EventMacroResult& result) { return false; }

    EventExec& getEventExec() { return exec_; }

private:
    class Exec : public EventExec {
    public:
        explicit Exec(BalloonModeBase& owner) : owner_(owner) {}
        bool isEventMacro(const EventCommand& c) override { return owner_.isEventMacro(c); }
        bool eventMacroExecNow(const EventCommand& c, bool& done) override { return owner_.eventMacroExecNow(c, done); }
        bool isEventQuery(const EventCommand& c, EventMacroResult& r) override { return owner_.isEventQuery(c, r); }
        bool eventMacroIntercept(const EventCommand& c) override { return owner_.eventMacroIntercept(c); }
        bool eventMacroExecSet(const EventCommand& c) override { return owner_.eventMacroExecSet(c); }
        bool eventMacroExecWait(float dt, const EventCommand& c) override { return owner_.eventMacroExecWait(dt, c); }
        bool eventQuery(const EventCommand& c, EventMacroResult& r) override { return owner_.eventQuery(c, r); }

    private:
        BalloonModeBase& owner_;
    };

    Exec exec_;
};
