// Character event commands on a recording character.
#include <gtest/gtest.h>

#include <cmath>

#include "game/chara/Chara.h"
#include "game/chara/EventExecChara.h"
#include "game/input/PadVibration.h"
#include "platform/DebugOutput.h"

namespace {

class EventExecCharaTest : public ::testing::Test {
protected:
    EventExecCharaTest() {
        chara.setCharaId(12);
        chara.fieldId = 400;
        chara.addMotionListEntry(5);
    }
    Chara chara;
    platform::DebugCapture capture;
};

TEST_F(EventExecCharaTest, CommandsAddressedToTheCharacterOnly) {
    EventExecChara& x = chara.getEventExec();
    EXPECT_FALSE(x.pushEventMacro({0x7300000Du, 13, 90, 0, 0}));
    EXPECT_TRUE(x.execEventMacro(0.0f, {0x7300000Du, 12, 90, 0, 0}));
    EXPECT_NEAR(chara.getRotation().y, 0.0f, 1e-6f);
    EXPECT_NEAR(chara.getRotation().x, 1.5707963f, 1e-5f);
    // Field ids address the character while replaced tags are on.
    EventExecChara::setReplacedTags(true);
    EXPECT_TRUE(x.execEventMacro(0.0f, {0x7300000Du, 400, 0, 45, 0}));
    EXPECT_FALSE(x.pushEventMacro({0x7300000Du, 12, 0, 45, 0}));
    // The end marker of a sequence switches them off.
    x.eventMacroExecSet({0x7F000000u});
    EXPECT_FALSE(EventExecChara::isReplacedTags());

    EventMacroResult r;
    EXPECT_TRUE(x.eventMacroQuery({0x76000002u, 5, 12}, r));
    EXPECT_EQ(r.object, &chara);
    EXPECT_FALSE(x.eventMacroQuery({0x76000002u, 2, 12}, r));
}

TEST_F(EventExecCharaTest, TimedWaitsMotionsAndTheQueueClear) {
    EventExecChara& x = chara.getEventExec();
    x.execEventMacro(0.1f, {0x73000001u, 12, 50});
    x.pushEventMacro({0x73000022u, 12, 5, 2, 600});
    bool done = false;
    EXPECT_TRUE(x.checkEventMacro({0x70000003u}, done));
    EXPECT_FALSE(done);
    x.updateEventMacro(0.2f);
    EXPECT_EQ(chara.playingMotion, -1);
    x.updateEventMacro(0.25f);
    EXPECT_EQ(chara.playingMotion, 5);
    EXPECT_EQ(chara.playingOffset, 2);
    EXPECT_TRUE(x.checkEventMacro({0x70000003u}, done));
    EXPECT_TRUE(done);

    x.execEventMacro(0.0f, {0x73000001u, 12, 1000});
    x.pushEventMacro({0x73000022u, 12, 6, 0, 0});
    EXPECT_FALSE(x.pushEventMacro({0x75F00007u}));
    EXPECT_TRUE(x.getQueue().isEmpty());
    // A second executor keeps its own queue.
    chara.setUseSecondExec(true);
    EXPECT_NE(&chara.getEventExec(), &x);
    chara.setUseSecondExec(false);
}

}  // namespace

namespace {

struct Vibration {
    float left, right, time;
    int pad;
};
Vibration gVibration{};
bool recordVibration(float l, float r, std::int32_t pad, float t) {
    gVibration = {l, r, t, pad};
    return true;
}

TEST(EventExecCharaAppearance, ColourVisibilityAndPadVibration) {
    Chara chara;
    chara.setCharaId(3);
    EventExecChara& x = chara.getEventExec();
    x.execEventMacro(0.0f, {0x73000032u, 3, 128, 64, 0, 128});
    EXPECT_FLOAT_EQ(chara.color[1], 0.5f);
    x.execEventMacro(0.0f, {0x73000033u, 3, 0, 0, 0, 0, 150, 2});
    EXPECT_FLOAT_EQ(chara.colorTime, 1.5f);
    EXPECT_FLOAT_EQ(chara.colorTarget[3], 0.0f);
    x.execEventMacro(0.0f, {0x73000037u, 3, 0});
    EXPECT_FALSE(chara.visible);
    PadVibration::setHook(recordVibration);
    x.execEventMacro(0.0f, {0x730000A2u, 3, 50, 100, 1, 25});
    PadVibration::setHook(nullptr);
    EXPECT_FLOAT_EQ(gVibration.left, 0.5f);
    EXPECT_FLOAT_EQ(gVibration.right, 1.0f);
    EXPECT_EQ(gVibration.pad, 1);
    EXPECT_FLOAT_EQ(gVibration.time, 0.25f);
}

}  // namespace
