#pragma once
// The receivers of event commands. Each executor owns a command queue; a
// frame's queue step starts the front command and polls it until it is
// finished, taking as many commands as finish at once. An executor may name
// a redirect target; the deepest target of the chain gets the first chance
// at every command, and the chain shares the queue of its last executor.
#include <cstdint>
#include <deque>

#include "framework/core/QVSpinLock.h"
#include "game/event/EventMacro.h"

class EventExec;

class EventQueue {
public:
    EventQueue() = default;
    EventQueue(const EventQueue&) = delete;
    EventQueue& operator=(const EventQueue&) = delete;

    bool front(EventCommand& out);
    void push(const EventCommand& command);
    bool popIfIdle();
    void pop();
    void clear();
    bool isEmpty();
    size_t size();
    // Status 0 from an executor other than the owner of a busy queue is
    // ignored; other values than 0 and 1 are reported and stored.
    void setStatus(int32_t status, EventExec* caller);
    int32_t getStatus() const { return status_; }
    // Starts the front command's timed wait once; later calls keep the first.
    bool startWait(float seconds);
    bool tickWait(float dt);
    void resetWait() { wait_ = -1.0f; }
    float getWait() const { return wait_; }

private:
    int32_t status_ = 0;
    std::deque<EventCommand> commands_;
    EventExec* owner_ = nullptr;
    brisal::QVSpinLock lock_{-1, 0};
    bool first_ = true;
    float wait_ = -1.0f;
};

class EventExec {
public:
    EventExec() = default;
    EventExec(const EventExec&) = delete;
    EventExec& operator=(const EventExec&) = delete;
    virtual ~EventExec();

    virtual bool isEventMacroAccepted(const EventCommand& command) { return isEventMacro(command); }
    virtual void onEventStart() {}
    virtual void onEventEnd() {}
    virtual bool isEventMacro(const EventCommand& command) { return false; }
    virtual bool eventMacroExecNow(const EventCommand& command, bool& done) { return false; }
    virtual bool isEventQuery(const EventCommand& command, EventMacroResult& result) { return false; }
    virtual bool eventMacroIntercept(const EventCommand& command) { return false; }
    virtual bool eventMacroExecSet(const EventCommand& command) { return false; }
    virtual bool eventMacroExecWait(float dt, const EventCommand& command) { return true; }
    virtual bool eventQuery(const EventCommand& command, EventMacroResult& result) { return false; }
    virtual bool isEventMacroEnd(const EventCommand& command) { return getQueue().isEmpty(); }

    bool pushEventMacro(const EventCommand& command);
    bool execEventMacro(float dt, const EventCommand& command);
    void updateEventMacro(float dt);
    bool checkEventMacro(const EventCommand& command, bool& done);
    bool eventMacroQuery(const EventCommand& command, EventMacroResult& result);

    void setTarget(EventExec* target) { target_ = target; }
    EventExec* getTarget() const { return target_; }
    // The queue of the last executor of the chain.
    EventQueue& getQueue();
    EventQueue& ownQueue() { return queue_; }

private:
    bool targetStep(EventExec* target, EventQueue& queue, const EventCommand& command, bool& finished,
                    float dt);

    EventQueue queue_;
    EventExec* target_ = nullptr;
};
