// The battle's elapsed time: carries into minutes and hours, ignores
// negative steps and stopped time, and holds its total at the i32 maximum.
#include <gtest/gtest.h>

#include "game/battle/BtlPlayTime.h"

namespace {

TEST(BtlPlayTimeTest, StepsCarryIntoMinutesAndHours) {
    struct Case {
        std::int32_t hours, minutes;
        float seconds, step;
        std::int32_t wantHours, wantMinutes;
        float wantSeconds;
    };
    for (const Case k : {Case{0, 0, 59.9f, 0.2f, 0, 1, 0.1f}, Case{0, 59, 59.5f, 1.0f, 1, 0, 0.5f},
                         Case{0, 0, 10.0f, -3.0f, 0, 0, 10.0f}, Case{2, 30, 0.0f, 150.0f, 2, 32, 30.0f}}) {
        SCOPED_TRACE(k.step);
        BtlPlayTime t;
        t.start();
        t.setTime(k.hours, k.minutes, k.seconds);
        EXPECT_TRUE(t.update(k.step));
        EXPECT_EQ(t.getHours(), k.wantHours);
        EXPECT_EQ(t.getMinutes(), k.wantMinutes);
        EXPECT_NEAR(t.getSeconds(), k.wantSeconds, 1e-3f);
    }
}

TEST(BtlPlayTimeTest, RunsOnlyBetweenStartAndStopAndResetKeepsTheState) {
    BtlPlayTime t;
    t.update(5.0f);  // constructed stopped
    EXPECT_EQ(t.getTotalSeconds(), 0);
    t.start();
    t.update(61.7f);
    EXPECT_EQ(t.getTotalSeconds(), 61);
    t.stop();
    t.update(10.0f);
    EXPECT_EQ(t.getTotalSeconds(), 61);
    t.reset();
    EXPECT_TRUE(t.isStopped());
    EXPECT_EQ(t.getTotalSeconds(), 0);
}

TEST(BtlPlayTimeTest, TotalsHoldAtTheLargestValue) {
    BtlPlayTime t;
    t.setTime(596523, 0, 0.0f);
    EXPECT_EQ(t.getTotalSeconds(), BtlPlayTime::kMaxTotal);
    t.setTime(596522, 59, 59.0f);  // 2147479200 + 3599 still fits
    EXPECT_EQ(t.getTotalSeconds(), 2147482799);
    t.setTime(596522, 80, 0.0f);  // 4800 seconds more than the 4447 left
    EXPECT_EQ(t.getTotalSeconds(), BtlPlayTime::kMaxTotal);
    t.setTime(1, 2, 3.9f);
    EXPECT_EQ(t.getTotalSeconds(), 3723);
    // Hours carried past the maximum stay at it.
    t.start();
    t.setTime(BtlPlayTime::kMaxTotal, 59, 59.5f);
    t.update(1.0f);
    EXPECT_EQ(t.getHours(), BtlPlayTime::kMaxTotal);
}

}  // namespace
