// Synthesis lectures over the built-in tutorial text table: records and
// their consecutive text ids, lectures that run once, pages gathered into
// one balloon, and empty or out-of-range tutorials.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <memory>

#include "../data/field/FieldTableFixture.h"

#include "framework/input/QVInputManager.h"
#include "game/mix/MixLecture.h"
#include "game/mix/MixTutorialText.h"
#include "game/mix/view/MixLayoutTutorial.h"
#include "game/mix/view/MixWinBalloon.h"
#include "game/save/UserDataMixRecipe.h"
#include "game/ui/UIDataBaseMgr.h"
#include "game/ui/UIScreenPointer.h"
#include "platform/DebugOutput.h"
#include "support/SampleData.h"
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

// Over the tutorial layout a lecture highlights its own area and hides the
// screen pointer until it ends; a lecture without an area leaves the focus
// window closed.
class MixLectureLayoutTest : public MixLectureTest {
protected:
    void SetUp() override {
        MixLectureTest::SetUp();
        previousAccess_ = brisal::setXmlFileAccess(&access_);
        previousReader_ = FileIO::setReader(&files_);
        for (const char* path : {Mix::LayoutTutorial::kLayoutPath, UIScreenPointer::kLayout}) {
            std::ifstream in(testsupport::sampleDataRoot() / path, std::ios::binary);
            files_.put(path, std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()));
        }
        pointer_ = std::make_unique<UIScreenPointer>();
        pointer_->initialize();
        layout_ = std::make_unique<Mix::LayoutTutorial>();
        lecture_ = std::make_unique<MixLecture>(layout_.get(), &balloon_);
    }
    void TearDown() override {
        lecture_.reset();
        layout_.reset();
        pointer_.reset();
        brisal::setXmlFileAccess(previousAccess_);
        FileIO::setReader(previousReader_);
        MixLectureTest::TearDown();
    }
    void step() {
        input_.step();
        lecture_->update(0.1f);
    }
    void confirmAll() {
        for (int i = 0; i < 20 && lecture_->isPlaying(); ++i) {
            input_.hold(platform::kXInputA);
            step();
            input_.release(platform::kXInputA);
            step();
        }
    }

    platform::DebugCapture quiet_;
    fieldtest::MemoryFiles files_;
    fieldtest::MemoryXmlAccess access_{files_};
    brisal::IXmlFileAccess* previousAccess_ = nullptr;
    FileIO::IReader* previousReader_ = nullptr;
    UIDataBaseMgr ui_;
    std::unique_ptr<UIScreenPointer> pointer_;
    std::unique_ptr<Mix::LayoutTutorial> layout_;
    std::unique_ptr<MixLecture> lecture_;
};

TEST_F(MixLectureLayoutTest, ALectureHighlightsItsAreaAndHidesTheScreenPointerUntilItEnds) {
    Mix::WinTutorialFocus* focus = layout_->GetFocus();
    ASSERT_NE(focus, nullptr);
    ASSERT_TRUE(focus->HasArea(20));
    EXPECT_FALSE(focus->HasArea(16));
    EXPECT_TRUE(focus->HasArea(16, true));
    ASSERT_NE(pointer_->getPointerNode(), nullptr);
    pointer_->setVisible(true);

    ASSERT_TRUE(lecture_->StartLecture(20, false));
    EXPECT_FALSE(pointer_->isVisible());
    EXPECT_TRUE(focus->IsOpen());
    EXPECT_TRUE(focus->IsVisible());
    EXPECT_TRUE(focus->IsAreaShown(20));
    EXPECT_FALSE(focus->IsAreaShown(21));
    step();
    EXPECT_TRUE(lecture_->isPlaying());
    EXPECT_EQ(balloon_.getKind(), Mix::WinBalloon::kKindLecture);
    EXPECT_EQ(balloon_.getFrame(), 4);
    confirmAll();
    EXPECT_FALSE(lecture_->isPlaying());
    EXPECT_TRUE(pointer_->isVisible());
    EXPECT_FALSE(focus->IsOpen());

    // Lecture 16 points nowhere: the focus window stays shut.
    ASSERT_TRUE(lecture_->StartLecture(16, false));
    EXPECT_FALSE(focus->IsOpen());
    EXPECT_FALSE(pointer_->isVisible());
    lecture_->stop();
    step();
    EXPECT_TRUE(pointer_->isVisible());
}

}  // namespace
