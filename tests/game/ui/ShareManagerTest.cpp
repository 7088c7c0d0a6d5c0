#include <gtest/gtest.h>

#include <typeinfo>

#include "game/ui/ShareManager.h"
#include "platform/DebugOutput.h"

namespace {

TEST(ShareManagerTest, TheSwitchTellsTheFourFeaturesInSlotOrder) {
    platform::DebugCapture capture;
    ShareManager::initialize();
    const ShareImpl* first = ShareManager::getFeature(0);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(typeid(*first), typeid(ScreenShot));
    EXPECT_EQ(typeid(*ShareManager::getFeature(1)), typeid(GameLive));
    EXPECT_EQ(typeid(*ShareManager::getFeature(2)), typeid(SharePlay));
    EXPECT_EQ(typeid(*ShareManager::getFeature(3)), typeid(VideoRecording));
    EXPECT_EQ(ShareManager::getFeature(4), nullptr);
    EXPECT_TRUE(ShareManager::isEnabled());

    // A second initialise keeps the objects it made.
    ShareManager::initialize();
    EXPECT_EQ(ShareManager::getFeature(0), first);

    capture.clear();
    ShareManager::setEnable(false);
    EXPECT_FALSE(ShareManager::isEnabled());
    EXPECT_EQ(capture.text(),
              "setScreenShotEnable:0GameLive::setEnable:0SharePlay::setEnable:0VideoRecording::setEnable:0");
    capture.clear();
    ShareManager::setEnable(true);
    EXPECT_EQ(capture.text(),
              "setScreenShotEnable:1GameLive::setEnable:1SharePlay::setEnable:1VideoRecording::setEnable:1");

    ShareManager::release();
    EXPECT_EQ(ShareManager::getFeature(0), nullptr);
    capture.clear();
    ShareManager::setEnable(false);  // nothing left to tell
    EXPECT_EQ(capture.text(), "");
}

}  // namespace
