#include "game/event/EventExec.h"

#include <mutex>

#include "engine/core/Assert.h"
#include "framework/core/QVFramework.h"

namespace {

// Guards against a redirect chain that loops back on itself.
constexpr int kMaxChainDepth = 64;

bool appEnding() { return brisal::QVFramework::isEndRequested(); }

}  // namespace

bool EventQueue::front(EventCommand& out) {
    std::lock_guard<brisal::QVSpinLock> guard(lock_);
    out.clear();
    if (commands_.empty()) return false;
    out = commands_.front();
    return true;
}

void EventQueue::push(const EventCommand& command) {
    std::lock_guard<brisal::QVSpinLock> guard(lock_);
    commands_.push_back(command);
}

bool EventQueue::popIfIdle() {
    if (status_ != 0) return false;
    pop();
    return true;
}

void EventQueue::pop() {
    std::lock_guard<brisal::QVSpinLock> guard(lock_);
    if (!commands_.empty()) commands_.pop_front();
    first_ = true;
}

void EventQueue::clear() {
    std::lock_guard<brisal::QVSpinLock> guard(lock_);
    commands_.clear();
    first_ = true;
    status_ = 0;
    wait_ = -1.0f;
}

bool EventQueue::isEmpty() {
    std::lock_guard<brisal::QVSpinLock> guard(lock_);
    return commands_.empty();
}

size_t EventQueue::size() {
    std::lock_guard<brisal::QVSpinLock> guard(lock_);
    return commands_.size();
}

void EventQueue::setStatus(int32_t status, EventExec* caller) {
    if (status == 0) {
        if (owner_ && owner_ != caller) return;
        status_ = 0;
        return;
    }
    if (status == 1) {
        owner_ = caller;
        status_ = 1;
        return;
    }
    vexa::ReportAssertion(__FILE__, __LINE__, "EventQueue::setStatus");
    status_ = status;
}

bool EventQueue::startWait(float seconds) {
    if (!first_) return false;
    wait_ = seconds;
    first_ = false;
    return true;
}

bool EventQueue::tickWait(float dt) {
    wait_ -= dt;
    if (wait_ <= 0.0f) {
        wait_ = -1.0f;
        return true;
    }
    return false;
}

EventExec::~EventExec() = default;

EventQueue& EventExec::getQueue() {
    EventExec* last = this;
    for (int depth = 0; last->target_ && depth < kMaxChainDepth; ++depth) last = last->target_;
    return last->queue_;
}

bool EventExec::pushEventMacro(const EventCommand& command) {
    if (eventMacroIntercept(command)) return true;
    const bool accepted = isEventMacro(command);
    if (accepted) getQueue().push(command);
    return accepted;
}

bool EventExec::execEventMacro(float dt, const EventCommand& command) {
    if (eventMacroIntercept(command)) return true;
    const bool accepted = pushEventMacro(command);
    if (accepted && getQueue().getStatus() == 0) updateEventMacro(dt);
    return accepted;
}

bool EventExec::targetStep(EventExec* target, EventQueue& queue, const EventCommand& command, bool& finished,
                           float dt) {
    if (appEnding()) return true;
    if (target->target_ && target->target_ != this &&
        targetStep(target->target_, queue, command, finished, dt))
        return true;
    bool started = false;
    if (queue.getStatus() != 1) {
        started = target->eventMacroExecSet(command);
        if (!started) return false;
    }
    if (!target->eventMacroExecWait(dt, command)) {
        finished = false;
        return true;
    }
    return started;
}

void EventExec::updateEventMacro(float dt) {
    EventQueue& queue = getQueue();
    EventCommand command;
    while (queue.front(command)) {
        bool finished = true;
        if (!appEnding() && !(target_ && targetStep(target_, queue, command, finished, dt))) {
            if (queue.getStatus() != 1) {
                if (eventMacroExecSet(command)) {
                    if (!eventMacroExecWait(dt, command)) finished = false;
                }
            } else if (!eventMacroExecWait(dt, command)) {
                finished = false;
            }
        }
        queue.setStatus(finished ? 0 : 1, this);
        if (!queue.popIfIdle()) break;
    }
}

bool EventExec::checkEventMacro(const EventCommand& command, bool& done) {
    if (!eventMacroExecNow(command, done)) return false;
    if (isEventMacroEnd(command)) done = true;
    return true;
}

bool EventExec::eventMacroQuery(const EventCommand& command, EventMacroResult& result) {
    return isEventQuery(command, result) && eventQuery(command, result);
}
