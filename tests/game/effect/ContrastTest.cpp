// The full-screen colour fade: its rate over time, the extra busy answer
// after a fade ends, what stays on screen, and the event commands and query
// that address it by id.
#include <gtest/gtest.h>

#include "game/effect/Contrast.h"

namespace {

constexpr float kContrastTestDt = 0.25f;

TEST(ContrastTest, AFadeMovesItsRateAndReportsBusyOnceMoreAfterItEnds) {
    Contrast fade(1);
    float color[4];
    EXPECT_FALSE(fade.getColor(color)) << "nothing is drawn before the first start";
    fade.start(2, 0.5f);
    EXPECT_TRUE(fade.isBusy());
    fade.update(kContrastTestDt);
    EXPECT_FLOAT_EQ(fade.getRate(), 0.5f);
    ASSERT_TRUE(fade.getColor(color));
    EXPECT_FLOAT_EQ(color[3], 0.5f);
    EXPECT_TRUE(fade.isBusy());
    fade.update(kContrastTestDt);
    EXPECT_FLOAT_EQ(fade.getRate(), 1.0f);
    EXPECT_TRUE(fade.isBusy()) << "one more answer after the end";
    EXPECT_FALSE(fade.isBusy());

    // A fade of no time ends at once, with the same extra answer.
    fade.start(3, 0.0f);
    fade.update(kContrastTestDt);
    EXPECT_FLOAT_EQ(fade.getRate(), 1.0f);
    EXPECT_TRUE(fade.isBusy());
    EXPECT_FALSE(fade.isBusy());

    // Type 21 is no colour type: the fade stays as it was.
    fade.start(21, 1.0f);
    EXPECT_EQ(fade.getType(), 3);
    EXPECT_FLOAT_EQ(fade.getRate(), 1.0f);
}

TEST(ContrastTest, AFadeEndingOnColourKeepsDrawingItUntilStopped) {
    Contrast fade(1);
    float color[4];
    fade.start(3, 0.1f);  // black to clear
    fade.update(kContrastTestDt);
    EXPECT_FALSE(fade.getColor(color)) << "a fade that ended clear draws nothing";

    fade.start(2, 0.1f);  // clear to black
    fade.update(kContrastTestDt);
    for (int i = 0; i < 3; ++i) fade.update(kContrastTestDt);
    ASSERT_TRUE(fade.getColor(color));
    EXPECT_FLOAT_EQ(color[0], 0.0f);
    EXPECT_FLOAT_EQ(color[3], 1.0f);
    fade.stop();
    EXPECT_FALSE(fade.getColor(color));
    EXPECT_FALSE(fade.isBusy());
}

TEST(ContrastTest, CoveringDependsOnTheDirectionOfTheType) {
    struct Case {
        std::uint32_t type;
        float updates;  // seconds run of a one-second fade
        bool covering;
    };
    const Case cases[] = {
        {2, 0.0f, false}, {2, 0.25f, true}, {0, 0.5f, true},  {3, 0.0f, true},
        {1, 0.5f, true},  {3, 1.0f, false}, {4, 0.5f, false}, {12, 1.0f, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "type " << c.type << " after " << c.updates);
        Contrast fade(1);
        fade.start(c.type, 1.0f);
        if (c.updates > 0.0f) fade.update(c.updates);
        EXPECT_EQ(fade.isCovering(), c.covering);
    }
}

TEST(ContrastTest, TheDelayHoldsTheFadeForItsFrames) {
    Contrast fade(1);
    fade.start(2, 0.5f);
    fade.setDelay(2);
    fade.update(kContrastTestDt);
    fade.update(kContrastTestDt);
    EXPECT_FLOAT_EQ(fade.getRate(), 0.0f);
    fade.update(kContrastTestDt);
    EXPECT_FLOAT_EQ(fade.getRate(), 0.5f);
}

TEST(ContrastTest, EventCommandsAddressTheFadeByItsId) {
    Contrast fade(1);
    EXPECT_FALSE(fade.isEventMacro({0x75200001u, 2, 2, 50})) << "another fade's command";
    EXPECT_FALSE(fade.isEventMacro({0x75200001u})) << "a bare command is for id -1";
    Contrast anyone(std::uint32_t(-1));
    EXPECT_TRUE(anyone.isEventMacro({0x75200001u}));

    // Start and wait: the command holds the queue until the fade and its
    // extra frame are over.
    ASSERT_TRUE(fade.execEventMacro(0.0f, {0x75200004u, 1, 2, 50}));
    EXPECT_EQ(fade.getType(), 2);
    int frames = 0;
    while (!fade.getQueue().isEmpty() && frames < 20) {
        fade.update(kContrastTestDt);
        fade.updateEventMacro(kContrastTestDt);
        ++frames;
    }
    EXPECT_EQ(frames, 3) << "two frames of fade, one extra";

    // A plain start does not hold the queue; without its type word it starts nothing.
    ASSERT_TRUE(fade.execEventMacro(0.0f, {0x75200001u, 1}));
    EXPECT_EQ(fade.getType(), 2);
    EXPECT_TRUE(fade.getQueue().isEmpty());
    ASSERT_TRUE(fade.execEventMacro(0.0f, {0x75F0000Du, 1, 3, 0}));
    EXPECT_EQ(fade.getType(), 3);
    EXPECT_TRUE(fade.getQueue().isEmpty());
    ASSERT_TRUE(fade.execEventMacro(0.0f, {0x75200002u, 1}));
    EXPECT_FALSE(fade.isActive());

    // The state query: any fade answers it, with its type and busy state.
    fade.start(0, 1.0f);
    EventMacroResult r;
    ASSERT_TRUE(fade.eventMacroQuery({0x7600001Cu}, r));
    EXPECT_EQ(r.value2, 0);
    EXPECT_TRUE(r.answer2);
    EventMacroResult other;
    EXPECT_FALSE(fade.eventMacroQuery({0x76000018u, 2}, other));
    EXPECT_TRUE(fade.eventMacroQuery({0x76000018u, 1}, other));
    EXPECT_TRUE(other.answer);

    bool done = false;
    EXPECT_TRUE(fade.checkEventMacro({0x75000032u, 1}, done));
    EXPECT_TRUE(done);
    EXPECT_TRUE(fade.checkEventMacro({0x730000FBu, 0, 1}, done));
    EXPECT_FALSE(fade.checkEventMacro({0x75000032u, 2}, done));
}

}  // namespace
