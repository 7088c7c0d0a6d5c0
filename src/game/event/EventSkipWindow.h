#pragma once
// The skip prompt of events. While an event is skipped it filters the event's
// commands; the window itself is drawn by the UI kit once that exists.
#include <cstdint>

#include "game/event/EventMacro.h"

class EventManager;

class EventSkipWindow {
public:
    explicit EventSkipWindow(EventManager* events) : events_(events) {}
    void update(float dt) {}
    void handleInputs(float dt) {}
    void render() {}
    // True when the command goes through to the event's executors.
    bool filter(const EventCommand& command) { return !skipping_; }
    bool isSkipping() const { return skipping_; }

private:
    EventManager* events_;
    bool skipping_ = false;
};
