#include <gtest/gtest.h>

#include <string>

#include "game/mix/RangeCheckCast.h"
#include "platform/DebugOutput.h"

namespace {

TEST(RangeCheckCast, OutOfRangeValuesAreReportedAndKeepTheirLowBits) {
    struct Case {
        int value;
        int asChar, asShort;
        bool charWarns, shortWarns;
    };
    const Case cases[] = {
        {0, 0, 0, false, false},
        {127, 127, 127, false, false},
        {-128, -128, -128, false, false},
        {128, -128, 128, true, false},
        {-129, 127, -129, true, false},
        {32767, -1, 32767, true, false},
        {40000, 64, -25536, true, true},
        {-32769, -1, 32767, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        {
            platform::DebugCapture capture;
            EXPECT_EQ(int((Mix::RangeCheckCastInner<int, char>::Cast(c.value))), c.asChar);
            EXPECT_EQ(capture.text().find("RangeCheckCastInner<int,char>") != std::string::npos, c.charWarns);
        }
        {
            platform::DebugCapture capture;
            EXPECT_EQ(int((Mix::RangeCheckCastInner<int, short>::Cast(c.value))), c.asShort);
            EXPECT_EQ(capture.text().find("RangeCheckCastInner<int,short>") != std::string::npos, c.shortWarns);
        }
    }
}

}  // namespace
