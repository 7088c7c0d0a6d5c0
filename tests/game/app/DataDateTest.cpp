#include <gtest/gtest.h>

#include <limits>
#include <string>

#include "game/app/DataDate.h"
#include "game/field/state/StringUtf8.h"
#include "platform/DebugOutput.h"

namespace {

TEST(DataDateTest, SetDateAndTheDerivedParts) {
    struct Case {
        int year, month, day, count, shownYear;
    } cases[] = {
        {1, 4, 1, 90, 1},  {1, 3, 30, 449, 1},  {2, 4, 1, 450, 2},  {0, 1, 1, 0, 0},
        {1, 1, 1, 360, 1}, {1, 12, 30, 359, 1}, {3, 4, 0, 1169, 3},  // April 0 is the March 30 ending year 3
    };
    for (const Case& c : cases) {
        DataDate d;
        d.setDate(c.year, c.month, c.day);
        EXPECT_EQ(d.getCount(), c.count) << c.year << "/" << c.month << "/" << c.day;
        EXPECT_EQ(d.getYear(), c.shownYear) << c.count;
    }
    const DataDate d(449);
    EXPECT_EQ(d.getMonth(), 3);
    EXPECT_EQ(d.getDayOfMonth(), 30);
    EXPECT_EQ(DataDate(60).getMonth(), 3);
    EXPECT_EQ(DataDate(60).getYear(), 0);
}

TEST(DataDateTest, DaysToADayOfMonth) {
    EXPECT_EQ(DataDate(90).getDaysToDayOfMonth(1), 0);   // the 1st
    EXPECT_EQ(DataDate(119).getDaysToDayOfMonth(1), 1);  // the 30th
    EXPECT_EQ(DataDate(90).getDaysToDayOfMonth(30), 29);
}

TEST(DataDateTest, AddDayClampsAndSaturates) {
    platform::DebugCapture capture;
    DataDate d(0);
    d.addDay(-1);
    EXPECT_EQ(d.getCount(), 0);
    EXPECT_NE(capture.text().find("DataDate::addDay"), std::string::npos);
    d = DataDate(449);
    d.addDay(5);
    EXPECT_EQ(d.getCount(), 454);
    EXPECT_EQ(d.getYear(), 2);
    EXPECT_EQ(d.getMonth(), 4);
    EXPECT_EQ(d.getDayOfMonth(), 5);
    d = DataDate(std::numeric_limits<std::int32_t>::max() - 3);
    d.addDay(10);
    EXPECT_EQ(d.getCount(), std::numeric_limits<std::int32_t>::max());
    d = DataDate(5);
    d.addDay(std::numeric_limits<std::int32_t>::min());
    EXPECT_EQ(d.getCount(), 0);
}

TEST(DataDateTest, TextUsesFullWidthDigits) {
    // " １年目 ４月 １日"
    EXPECT_EQ(std::string(DataDate(90).toString()), " \xEF\xBC\x91年目 \xEF\xBC\x94月 \xEF\xBC\x91日");
    EXPECT_EQ(std::string(DataDate(0).toString()), " \xEF\xBC\x90年目 \xEF\xBC\x91月 \xEF\xBC\x91日");
    // Two-digit numbers have no leading space: year 1, 12/30.
    EXPECT_EQ(std::string(DataDate(359).toString()),
              " \xEF\xBC\x91年目\xEF\xBC\x91\xEF\xBC\x92月\xEF\xBC\x93\xEF\xBC\x90日");
    EXPECT_EQ(std::string(StringUtf8::toFullWidthDigits("a-1.+ ")),
              "a\xEF\xBC\x8D\xEF\xBC\x91\xEF\xBC\x8E\xEF\xBC\x8B ");
}

}  // namespace
