#include <gtest/gtest.h>

#include <string>

#include "framework/input/QVInputManager.h"
#include "game/library/UtilModeMini.h"
#include "platform/DebugOutput.h"

namespace {

// Records every step with its time step; mode 1's update answers `endOne`
// and its input `inputOne`; mode 2's update changes to mode 0 when `hop` is
// set.
struct UtilModeMiniProbe {
    std::string log;
    std::int32_t endOne = 0;
    std::int32_t inputOne = 0;
    bool hop = false;
    UtilModeMini<UtilModeMiniProbe>* modes = nullptr;

    void enter0() { log += "e0 "; }
    std::int32_t input0(float) {
        log += "i0 ";
        return 0;
    }
    std::int32_t update0(float dt) {
        log += "u0(" + std::to_string(int(dt * 10)) + ") ";
        return 0;
    }
    void leave0() { log += "l0 "; }
    void enter1() { log += "e1 "; }
    std::int32_t input1(float) {
        log += "i1 ";
        return inputOne;
    }
    std::int32_t update1(float dt) {
        log += "u1(" + std::to_string(int(dt * 10)) + ") ";
        return endOne;
    }
    void render1() { log += "r1 "; }
    void leave1() { log += "l1 "; }
    std::int32_t update2(float) {
        log += "u2 ";
        if (hop) modes->change(0);
        return hop ? 1 : 0;
    }
    void leave2() { log += "l2 "; }
};

class UtilModeMiniTest : public ::testing::Test {
protected:
    UtilModeMiniProbe p;
    UtilModeMini<UtilModeMiniProbe> m{&p};
    platform::DebugCapture capture;

    void SetUp() override {
        p.modes = &m;
        m.addMode({&UtilModeMiniProbe::enter0, &UtilModeMiniProbe::input0, &UtilModeMiniProbe::update0,
                      nullptr, &UtilModeMiniProbe::leave0});
        m.addMode({&UtilModeMiniProbe::enter1, &UtilModeMiniProbe::input1, &UtilModeMiniProbe::update1,
                      &UtilModeMiniProbe::render1, &UtilModeMiniProbe::leave1});
        m.addMode({nullptr, nullptr, &UtilModeMiniProbe::update2, nullptr, &UtilModeMiniProbe::leave2});
    }
};

TEST_F(UtilModeMiniTest, CallChangeAndEndingModes) {
    const std::uint64_t clears = brisal::QVInputManager::clearInputCount();
    m.call(0);
    EXPECT_EQ(p.log, "e0 u0(0) ");
    EXPECT_EQ(brisal::QVInputManager::clearInputCount(), clears + 1);
    // The update run by a call has a time step of 0 and its answer does not
    // end the mode.
    p.endOne = 2;
    m.call(1);
    EXPECT_EQ(m.current(), 1);
    EXPECT_EQ(m.depth(), 2u);
    p.endOne = 0;
    p.log.clear();
    m.handleInputs(0.5f);
    m.animate(0.5f);
    m.render();
    EXPECT_EQ(p.log, "i1 u1(5) r1 ");
    // An update answer other than 0 leaves the mode and the resumed mode's
    // update runs in the same frame with the same time step.
    p.endOne = 2;
    p.log.clear();
    EXPECT_EQ(m.animate(0.5f), 0);
    EXPECT_EQ(p.log, "u1(5) l1 u0(5) ");
    EXPECT_EQ(m.current(), 0);
    // change: leave and pop the present mode, then call the new one.
    p.endOne = 0;
    p.log.clear();
    m.change(1);
    EXPECT_EQ(p.log, "l0 e1 u1(0) ");
    EXPECT_EQ(m.depth(), 1u);
    // A mode that changes the stack in its own step is not left twice.
    m.change(2);
    p.hop = true;
    p.log.clear();
    m.animate(0.5f);
    EXPECT_EQ(p.log, "u2 l2 e0 u0(0) ");
    EXPECT_EQ(m.current(), 0);
    EXPECT_EQ(m.depth(), 1u);
}

TEST_F(UtilModeMiniTest, AnInputAnswerPopsWithoutRunningTheResumedInput) {
    m.call(0);
    m.call(1);
    p.inputOne = 1;
    p.log.clear();
    EXPECT_EQ(m.handleInputs(0.1f), 1);
    EXPECT_EQ(p.log, "i1 l1 ");
    EXPECT_EQ(m.current(), 0);
    // A mode without an input step answers the last result unchanged.
    m.change(2);
    EXPECT_EQ(m.handleInputs(0.1f), 1);
    EXPECT_EQ(m.lastResult(), 1);
}

TEST_F(UtilModeMiniTest, EmptyStackAndUnknownIndexReport) {
    EXPECT_FALSE(m.hasMode());
    EXPECT_EQ(m.current(), -1);
    m.animate(0.1f);
    m.render();
    EXPECT_EQ(capture.text(), "state stack err\nstate stack err\n");
    capture.clear();
    m.call(3);
    m.call(-1);
    EXPECT_EQ(capture.text(), "state stack err2\nstate stack err2\n");
    EXPECT_FALSE(m.hasMode());
    // change on an empty stack only pushes.
    m.change(0);
    EXPECT_EQ(p.log, "e0 u0(0) ");
    EXPECT_EQ(m.depth(), 1u);
}

}  // namespace
