// Executor queues: start, timed waits, busy status, intercepts and redirect
// targets.
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>

#include "game/event/EventExec.h"
#include "game/event/EventStruct.h"
#include "platform/DebugOutput.h"

namespace {

constexpr uint32_t kTimed = 0x73000010u;
constexpr uint32_t kInstant = 0x73000011u;
constexpr uint32_t kUrgent = 0x73000012u;
constexpr uint32_t kForeign = 0x74000001u;

// Takes its own words; a timed command waits f(W1) seconds, an instant one
// finishes at once; records every start.
class RecordingExec : public EventExec {
public:
    explicit RecordingExec(std::string name, uint32_t handles = 0)
        : name_(std::move(name)), handles_(handles) {}
    std::vector<std::string> log;
    bool isEventMacro(const EventCommand& c) override { return c[0] == kTimed || c[0] == kInstant; }
    bool eventMacroIntercept(const EventCommand& c) override {
        if (c[0] != kUrgent) return false;
        log.push_back(name_ + ".urgent");
        return true;
    }
    bool eventMacroExecSet(const EventCommand& c) override {
        if (handles_ != 0 && c[0] != handles_) return false;
        log.push_back(name_ + ".start " + std::to_string(c.size() > 1 ? c[1] : 0));
        if (c[0] == kTimed) getQueue().startWait(eventOperandF(c, 1, 0.0f));
        return true;
    }
    bool eventMacroExecWait(float dt, const EventCommand& c) override {
        return c[0] == kTimed ? getQueue().tickWait(dt) : true;
    }

private:
    std::string name_;
    uint32_t handles_;
};

TEST(EventExec, TimedCommandsStartOneAfterTheOther) {
    RecordingExec x("x");
    EXPECT_TRUE(x.execEventMacro(0.25f, {kTimed, 50}));
    EXPECT_EQ(x.log, (std::vector<std::string>{"x.start 50"}));
    EXPECT_EQ(x.getQueue().getStatus(), 1);
    EXPECT_TRUE(x.pushEventMacro({kTimed, 40}));
    EXPECT_FALSE(x.pushEventMacro({kForeign}));
    x.updateEventMacro(0.25f);  // the first wait reaches 0: the second starts in the same frame
    EXPECT_EQ(x.log, (std::vector<std::string>{"x.start 50", "x.start 40"}));
    x.updateEventMacro(0.1f);  // the second's first poll came with its start: 0.05 s left
    EXPECT_FALSE(x.getQueue().isEmpty());
    x.updateEventMacro(0.1f);
    EXPECT_TRUE(x.getQueue().isEmpty());
    EXPECT_EQ(x.getQueue().getStatus(), 0);
}

TEST(EventExec, InstantCommandsAllFinishInOneStep) {
    RecordingExec x("x");
    x.pushEventMacro({kInstant, 1});
    x.pushEventMacro({kInstant, 2});
    x.pushEventMacro({kTimed, 100});
    x.pushEventMacro({kInstant, 3});
    x.updateEventMacro(0.0f);
    EXPECT_EQ(x.log, (std::vector<std::string>{"x.start 1", "x.start 2", "x.start 100"}));
    EXPECT_EQ(x.getQueue().size(), 2u);
}

TEST(EventExec, InterceptedCommandsAreNeverQueuedAndClearFreesABusyQueue) {
    RecordingExec x("x");
    x.execEventMacro(0.0f, {kTimed, 100});
    EXPECT_TRUE(x.execEventMacro(0.0f, {kUrgent}));
    EXPECT_EQ(x.getQueue().size(), 1u);
    x.getQueue().clear();
    EXPECT_EQ(x.getQueue().getStatus(), 0);
    x.execEventMacro(0.0f, {kInstant, 4});
    EXPECT_EQ(x.log.back(), "x.start 4");
}

TEST(EventQueue, WaitStatusAndOwnerRules) {
    EventQueue q;
    EXPECT_TRUE(q.startWait(2.0f));
    EXPECT_FALSE(q.startWait(5.0f));
    EXPECT_FLOAT_EQ(q.getWait(), 2.0f);
    EXPECT_FALSE(q.tickWait(1.5f));
    EXPECT_TRUE(q.tickWait(0.5f));
    EXPECT_FLOAT_EQ(q.getWait(), -1.0f);

    RecordingExec a("a"), b("b");
    q.setStatus(1, &a);
    q.setStatus(0, &b);
    EXPECT_EQ(q.getStatus(), 1);
    EXPECT_FALSE(q.popIfIdle());
    q.setStatus(0, &a);
    EXPECT_EQ(q.getStatus(), 0);
    platform::DebugCapture capture;
    q.setStatus(7, &a);
    EXPECT_EQ(q.getStatus(), 7);
    EXPECT_NE(capture.text().find("EventQueue::setStatus"), std::string::npos);
}

TEST(EventExec, TheDeepestTargetGetsTheFirstChanceAndTheChainSharesOneQueue) {
    RecordingExec outer("outer"), middle("middle", kInstant), inner("inner", kTimed);
    outer.setTarget(&middle);
    middle.setTarget(&inner);
    EXPECT_EQ(&outer.getQueue(), &inner.ownQueue());
    outer.pushEventMacro({kTimed, 10});
    outer.pushEventMacro({kInstant, 20});
    outer.updateEventMacro(0.05f);
    EXPECT_EQ(inner.log, (std::vector<std::string>{"inner.start 10"}));
    EXPECT_TRUE(middle.log.empty());
    outer.updateEventMacro(0.05f);
    EXPECT_EQ(middle.log, (std::vector<std::string>{"middle.start 20"}));
    EXPECT_TRUE(outer.log.empty());
    EXPECT_TRUE(outer.getQueue().isEmpty());
}

TEST(EventExec, CommandsPushedFromOtherThreadsAreAllStarted) {
    RecordingExec x("x");
    std::atomic<bool> go{false};
    std::vector<std::thread> pushers;
    for (uint32_t t = 0; t < 4; ++t)
        pushers.emplace_back([&x, &go, t] {
            while (!go.load()) std::this_thread::yield();
            for (uint32_t i = 0; i < 200; ++i) x.pushEventMacro({kInstant, t * 1000 + i});
        });
    go = true;
    size_t started = 0;
    while (started < 800) {
        x.updateEventMacro(0.0f);
        started = x.log.size();
        if (started < 800) std::this_thread::yield();
    }
    for (std::thread& t : pushers) t.join();
    x.updateEventMacro(0.0f);
    EXPECT_EQ(x.log.size(), 800u);
    EXPECT_TRUE(x.getQueue().isEmpty());
}

TEST(EventMacroResult, InitialRecordAnswersNo) {
    const EventMacroResult r;
    EXPECT_FALSE(r.answer);
    EXPECT_EQ(r.object, nullptr);
    EXPECT_EQ(r.value, -1);
    EXPECT_EQ(r.commandWord, 0x70000000u);
    EXPECT_EQ(r.id, -1);
    EXPECT_EQ(r.id2, -1);
}

}  // namespace
