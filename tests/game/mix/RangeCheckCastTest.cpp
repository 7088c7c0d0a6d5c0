#include <gtest/gtest.h>

#include "game/mix/RangeCheckCast.h"
#include "platform/DebugOutput.h"

namespace {

// The stored records have always kept the low bits without a word: a
// narrowing that reported would flood the log on every board change.
TEST(RangeCheckCast, OutOfRangeValuesKeepTheirLowBitsSilently) {
    struct Case {
        int value;
        int asChar, asShort;
    };
    const Case cases[] = {
        {0, 0, 0},         {127, 127, 127},    {-128, -128, -128},  {128, -128, 128},
        {-129, 127, -129}, {32767, -1, 32767}, {40000, 64, -25536}, {-32769, -1, 32767},
    };
    platform::DebugCapture capture;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(int(Mix::RangeCheckCastInner<int, char>::Cast(c.value)), c.asChar);
        EXPECT_EQ(int(Mix::RangeCheckCastInner<int, short>::Cast(c.value)), c.asShort);
    }
    EXPECT_EQ(capture.text(), "");
}

}  // namespace
