// The system message player: its run from showing to finished, the bust-up
// portrait it shows or hides per message, and the wait for that portrait.
#include <gtest/gtest.h>

#include "game/data/system/SystemMessageXml.h"
#include "game/event/Balloon.h"
#include "game/event/BalloonData.h"
#include "game/event/Buc.h"
#include "game/ui/UIDataBaseMgr.h"
#include "platform/DebugOutput.h"

namespace {

class SystemMessageDataTest : public ::testing::Test {
protected:
    platform::DebugCapture quiet;
    UIDataBaseMgr ui;
    SystemMessageData message;

    static BalloonData record(std::int32_t mode) {
        BalloonData r;
        r.initialize();
        r.mode = mode;
        return r;
    }
    // Shows portrait 0 in slot 0 through the portrait manager's own command.
    Buc* showPortrait() {
        BucManager* buc = message.getBucManager();
        EXPECT_TRUE(buc->push({0x74200001, 0, 0}));
        buc->update(0);
        Buc* portrait = buc->getPortrait(0);
        portrait->setVisible(true, false);
        return portrait;
    }
};

TEST_F(SystemMessageDataTest, APortraitMessageShowsThePortraitAndOthersHideItUnlessKept) {
    struct Case {
        bool keep;
        std::int32_t secondMode;
        bool shownAfter;
    };
    for (const Case& c : {Case{false, 0, false}, Case{true, 0, true}, Case{false, 2, true}}) {
        SCOPED_TRACE(::testing::Message() << c.keep << " " << c.secondMode);
        SystemMessageData m;
        m.setKeepBust(c.keep);
        m.open(record(2));
        EXPECT_TRUE(m.isBustShown());
        m.open(record(c.secondMode));
        EXPECT_EQ(m.isBustShown(), c.shownAfter);
        // Opening without the portrait keeps the state and hides unless kept.
        m.setState(SystemMessageData::kFinished);
        m.openWithoutBust(record(2));
        EXPECT_EQ(m.getState(), SystemMessageData::kFinished);
        EXPECT_EQ(m.isBustShown(), c.keep);
    }
}

TEST_F(SystemMessageDataTest, AnEndedMessageWaitsForItsPortraitsFadeThenStaysFinished) {
    Buc* portrait = showPortrait();
    message.open(record(2));
    EXPECT_FALSE(message.update(0.1f));
    EXPECT_EQ(message.getState(), SystemMessageData::kShowing);

    portrait->fadeOut(1.0f);
    message.close();
    EXPECT_FALSE(message.update(0.1f));
    EXPECT_EQ(message.getState(), SystemMessageData::kEnded);
    EXPECT_FALSE(message.update(0.1f));
    EXPECT_EQ(message.getState(), SystemMessageData::kWaitPortrait);
    // The portrait manager advances with the message: the fade runs out
    // after a second in all, and only then does the message finish.
    EXPECT_FALSE(message.update(0.5f));
    EXPECT_EQ(message.getState(), SystemMessageData::kWaitPortrait);
    EXPECT_TRUE(portrait->isFading());
    EXPECT_FALSE(message.update(0.4f));
    EXPECT_EQ(message.getState(), SystemMessageData::kFinished);
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(message.update(0.1f));

    // A new message starts the run again.
    message.open(record(0));
    EXPECT_EQ(message.getState(), SystemMessageData::kShowing);
    EXPECT_FALSE(message.update(0.1f));
}

TEST_F(SystemMessageDataTest, WithTheKeepFlagTheRunEndsWithTheBalloonWithoutWaiting) {
    Buc* portrait = showPortrait();
    portrait->fadeOut(5.0f);
    message.setKeepBust(true);
    message.open(record(2));
    message.close();
    EXPECT_TRUE(message.update(0.1f));
    EXPECT_EQ(message.getState(), SystemMessageData::kFinished);
    EXPECT_TRUE(portrait->isFading());
}

TEST_F(SystemMessageDataTest, AHiddenPortraitOrAReleasedPlayerHoldsNothing) {
    message.open(record(0));
    message.close();
    for (int i = 0; i < 3; ++i) message.update(0.1f);
    EXPECT_EQ(message.getState(), SystemMessageData::kFinished);

    message.release();
    EXPECT_EQ(message.getBucManager(), nullptr);
    message.open(record(0));
    EXPECT_FALSE(message.update(0.1f));
    EXPECT_TRUE(message.render());
    EXPECT_TRUE(message.handleInputs(0.1f));
}

}  // namespace
