// Synthesis lectures over the built-in tutorial text table: records and
// their consecutive text ids, lectures that run once, pages gathered into
// one balloon, and empty or out-of-range tutorials.
#include <gtest/gtest.h>

#include "framework/input/QVInputManager.h"
#include "game/mix/MixLecture.h"
#include "game/mix/MixTutorialText.h"
#include "game/mix/view/MixWinBalloon.h"
#include "game/save/UserDataMixRecipe.h"
#include "support/ScriptedInput.h"

namespace {

using brisal::QVInputManager;

TEST(MixTutorialTextTest, RecordsCarryConsecutiveTextIdsAndSparePagesHoldNone) {
    const MixTutorialTextData& first = MixInc::GetTutorialTextData(0);
    EXPECT_EQ(first.count, 3);
    EXPECT_EQ(first.pages[0].textId, 10027009);
    EXPECT_EQ(first.pages[0].flag, 1);
    EXPECT_EQ(first.pages[3].textId, -1);
    // Tutorial 3 follows 0, 1 and the empty 2: 3 + 3 pages before it.
    EXPECT_EQ(MixInc::GetTutorialTextData(3).pages[0].textId, 10027009 + 6);
    const MixTutorialTextData& last = MixInc::GetTutorialTextData(23);
    ASSERT_EQ(last.count, 2);
    EXPECT_EQ(last.pages[1].textId, 10027091);
    EXPECT_EQ(MixInc::GetTutorialTextData(2).count, 0);
    EXPECT_EQ(MixInc::GetTutorialTextData(31).count, 0);
    EXPECT_EQ(MixInc::GetTutorialTextData(32).count, 0);
    EXPECT_STREQ(MixInc::GetTutorialTag(22), "MIX_TUTORIAL_AT_ON_AFTER_FOCUS");
    int pages = 0;
    for (int n = 0; n < MixInc::kTutorialCount; ++n) {
        const MixTutorialTextData& r = MixInc::GetTutorialTextTable()[n];
        EXPECT_LE(r.count, 7) << n;
        pages += r.count;
    }
    EXPECT_EQ(pages, 10027091 - 10027009 + 1);
}

class MixLectureTest : public ::testing::Test {
protected:
    void SetUp() override {
        for (int n = 0; n < 32; ++n) UserDataMixRecipe::setTutorialExecFlag(n, false);
        QVInputManager::initialize();
        input_.plugXInputPad();
        input_.step(QVInputManager::kDeviceSearchFrames);
    }
    void TearDown() override {
        for (int n = 0; n < 32; ++n) UserDataMixRecipe::setTutorialExecFlag(n, false);
        QVInputManager::terminate();
    }
    void frame() {
        input_.step();
        balloon_.handleInputs(0.1f);
        lecture_.update(0.1f);
    }
    void confirm() {
        input_.hold(platform::kXInputA);
        frame();
        input_.release(platform::kXInputA);
        frame();
    }

    ScriptedInput input_{[] { QVInputManager::update(); }};
    Mix::WinBalloon balloon_;
    MixLecture lecture_{&balloon_};
};

TEST_F(MixLectureTest, FivePagesMakeOneBalloonAndTheLectureRunsOnce) {
    EXPECT_TRUE(lecture_.StartLecture(16, false));
    EXPECT_TRUE(UserDataMixRecipe::getTutorialExecFlag(16));  // seen from its start
    frame();
    EXPECT_TRUE(lecture_.isPlaying());
    EXPECT_EQ(balloon_.getShowCount(), 1u);
    EXPECT_EQ(balloon_.getPageCount(), 5u);
    for (int page = 0; page < 5; ++page) {
        EXPECT_TRUE(lecture_.isPlaying()) << page;
        confirm();
    }
    EXPECT_FALSE(lecture_.isPlaying());
    EXPECT_FALSE(balloon_.isVisible());
    EXPECT_EQ(balloon_.getShowCount(), 1u);

    EXPECT_FALSE(lecture_.StartLecture(16, false));
    EXPECT_FALSE(lecture_.isPlaying());
    EXPECT_TRUE(lecture_.StartLecture(16, true));
    frame();
    EXPECT_TRUE(lecture_.isPlaying());
}

TEST_F(MixLectureTest, AnEmptyLectureOnlyWarnsAndStopEndsARunningOne) {
    EXPECT_TRUE(lecture_.StartLecture(2, false));
    frame();
    EXPECT_FALSE(lecture_.isPlaying());
    EXPECT_EQ(balloon_.getShowCount(), 0u);
    EXPECT_TRUE(lecture_.StartLecture(40, false));  // out of the table: empty
    EXPECT_FALSE(lecture_.isPlaying());

    lecture_.StartLecture(20, false);
    frame();
    ASSERT_TRUE(lecture_.isPlaying());
    lecture_.stop();
    frame();
    EXPECT_FALSE(lecture_.isPlaying());
    EXPECT_FALSE(balloon_.isVisible());
}

}  // namespace
