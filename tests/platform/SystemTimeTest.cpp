// The wall clock: a fixed UTC time for tests and the local calendar of a
// FILETIME under a fixed offset.
#include <gtest/gtest.h>

#include "platform/SystemTime.h"

namespace {

class SystemTimeTest : public ::testing::Test {
protected:
    void TearDown() override {
        platform::clearSystemTimeOverride();
        platform::clearLocalOffsetOverride();
    }
};

TEST_F(SystemTimeTest, RealClockIsAfter2020AndTheOverrideHolds) {
    const platform::LocalTime y2020{2020, 1, 1, 0, 0, 0};
    EXPECT_GT(platform::systemTimeAsFileTime(), platform::fileTimeFromUtc(y2020));
    platform::setSystemTimeOverride(12345);
    EXPECT_EQ(platform::systemTimeAsFileTime(), 12345u);
    platform::clearSystemTimeOverride();
    EXPECT_GT(platform::systemTimeAsFileTime(), 12345u);
}

TEST_F(SystemTimeTest, LocalCalendarFollowsTheOffset) {
    struct Case {
        platform::LocalTime utc;
        std::int32_t offsetMinutes;
        platform::LocalTime local;
    };
    const Case cases[] = {
        {{1970, 1, 1, 0, 0, 0}, 0, {1970, 1, 1, 0, 0, 0}},
        {{2020, 12, 31, 0, 5, 7}, 9 * 60, {2020, 12, 31, 9, 5, 7}},
        {{2020, 12, 31, 20, 0, 0}, 9 * 60, {2021, 1, 1, 5, 0, 0}},    // over the year
        {{2024, 3, 1, 2, 30, 0}, -5 * 60, {2024, 2, 29, 21, 30, 0}},  // back over a leap day
    };
    for (const Case& c : cases) {
        platform::setLocalOffsetOverride(c.offsetMinutes);
        platform::LocalTime out{};
        ASSERT_TRUE(platform::fileTimeToLocalTime(platform::fileTimeFromUtc(c.utc), &out));
        EXPECT_EQ(out.year, c.local.year);
        EXPECT_EQ(out.month, c.local.month);
        EXPECT_EQ(out.day, c.local.day);
        EXPECT_EQ(out.hour, c.local.hour);
        EXPECT_EQ(out.minute, c.local.minute);
        EXPECT_EQ(out.second, c.local.second);
    }
    platform::LocalTime out{};
    EXPECT_FALSE(platform::fileTimeToLocalTime(0, &out));  // before 1970
    EXPECT_FALSE(platform::fileTimeToLocalTime(~0ull, &out));
}

}  // namespace
