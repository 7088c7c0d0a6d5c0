#include <gtest/gtest.h>

#include "game/chara/Chara.h"
#include "game/mix/MixChara.h"

namespace {

TEST(MixChara, EveryCommandFinishesInTheFrameItArrives) {
    MixChara alchemist(7);
    Chara body;
    alchemist.setChara(&body);
    for (std::uint32_t word : {0x71000001u, 0x72000010u, 0x7500001Au})
        EXPECT_TRUE(alchemist.pushEventMacro({word, 1, 2}));
    EXPECT_EQ(alchemist.getQueue().size(), 3u);
    alchemist.updateEventMacro(1.0f / 30.0f);
    EXPECT_TRUE(alchemist.getQueue().isEmpty());
    EXPECT_EQ(alchemist.getQueue().getStatus(), 0);
    // The character did not move.
    EXPECT_EQ(body.playCount, 0);
    EXPECT_EQ(body.playingMotion, -1);

    bool done = false;
    EXPECT_TRUE(alchemist.checkEventMacro({0x71000001u}, done));
    EXPECT_TRUE(done);
    EventMacroResult result;
    EXPECT_FALSE(alchemist.eventMacroQuery({0x76000001u}, result));
}

TEST(MixChara, TheWaitRunsDownOnceTheMotionHasEnded) {
    MixChara alchemist(0);
    EXPECT_EQ(alchemist.getCharaId(), 0u);
    EXPECT_EQ(*alchemist.getMotionAPtr(), -1);
    EXPECT_EQ(*alchemist.getMotionBPtr(), -1);
    Chara body;
    body.motionPlaying = true;
    alchemist.setChara(&body);
    alchemist.setWait(3);
    for (int frame = 0; frame < 5; ++frame) alchemist.update();
    EXPECT_EQ(alchemist.getWait(), 3);
    body.motionEnded = true;
    const int expected[] = {2, 1, 0, 0};
    for (int e : expected) {
        alchemist.update();
        EXPECT_EQ(alchemist.getWait(), e);
    }
}

}  // namespace
