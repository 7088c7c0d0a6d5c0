#include <gtest/gtest.h>

#include "platform/Clock.h"
#include "platform/Sleep.h"

namespace {

TEST(Clock, RealCounterRunsAtNanosecondFrequency) {
    int64_t f = 0;
    ASSERT_TRUE(platform::performanceFrequency(&f));
    EXPECT_EQ(f, 1000000000);
    int64_t a = platform::performanceCounter();
    platform::sleepMs(5);
    int64_t b = platform::performanceCounter();
    EXPECT_GE(b - a, 4000000);
    EXPECT_GE(platform::processMilliseconds(), 0);
}

TEST(Clock, ManualClockMovesOnlyWhenTold) {
    platform::ManualClock clock(1000000);
    platform::ScopedClock scope(clock);
    EXPECT_EQ(platform::performanceCounter(), 0);
    clock.advance(250);
    EXPECT_EQ(platform::performanceCounter(), 250);
    clock.advanceMilliseconds(3);
    EXPECT_EQ(platform::performanceCounter(), 3250);
    clock.advanceSeconds(0.5);
    EXPECT_EQ(platform::performanceCounter(), 503250);
    EXPECT_EQ(platform::processMilliseconds(), 503);
    clock.set(7);
    EXPECT_EQ(platform::performanceCounter(), 7);
    int64_t f = 0;
    ASSERT_TRUE(platform::performanceFrequency(&f));
    EXPECT_EQ(f, 1000000);
    clock.setHighResolutionAvailable(false);
    EXPECT_FALSE(platform::performanceFrequency(&f));
    // With a step per read, each read sees the time and then moves it on.
    clock.set(0);
    clock.setStepPerRead(10);
    EXPECT_EQ(platform::performanceCounter(), 0);
    EXPECT_EQ(platform::performanceCounter(), 10);
    EXPECT_EQ(platform::processMilliseconds(), 0);  // reads of the millisecond clock do not step
    clock.setStepPerRead(0);
    EXPECT_EQ(platform::performanceCounter(), 20);
    EXPECT_EQ(platform::performanceCounter(), 20);
}

TEST(Clock, ScopedClockRestoresThePreviousOne) {
    platform::ManualClock outer, inner;
    platform::ScopedClock a(outer);
    outer.set(1);
    {
        platform::ScopedClock b(inner);
        inner.set(2);
        EXPECT_EQ(platform::performanceCounter(), 2);
    }
    EXPECT_EQ(platform::performanceCounter(), 1);
}

TEST(Sleep, HookRunsInPlaceOfSleeping) {
    struct Ctx {
        platform::ManualClock clock;
        int calls = 0;
    } ctx;
    platform::ScopedClock scope(ctx.clock);
    {
        platform::ScopedSleepHook hook(
            [](uint32_t ms, void* c) {
                auto* x = static_cast<Ctx*>(c);
                ++x->calls;
                x->clock.advanceMilliseconds(ms);
            },
            &ctx);
        platform::sleepMs(1000);
        platform::sleepMs(20);
    }
    EXPECT_EQ(ctx.calls, 2);
    EXPECT_EQ(platform::processMilliseconds(), 1020);
}

}  // namespace
