// The movie mode run through the game-mode manager on a manual clock: skip
// rules, the fade before the pop, missing files and numbers, the folder
// fallback, the seen flags, the volume, the event commands and the staff
// roll's time (held while the picture is frozen).
#include <gtest/gtest.h>

#include "../../data/field/FieldTableFixture.h"
#include "engine/fs/FsTestFixture.h"
#include "framework/file/QVFileManager.h"
#include "framework/input/QVInputManager.h"
#include "framework/multilang/MLSetting.h"
#include "framework/sound/QVMoviePlayer.h"
#include "game/app/mode/GameModeFactory.h"
#include "game/app/mode/GameModeManager.h"
#include "game/app/mode/GameModeMovie.h"
#include "game/effect/Contrast.h"
#include "game/save/SystemDataOption.h"
#include "game/save/UserDataContent.h"
#include "game/ui/UIAnimCtrl.h"
#include "game/ui/UIDataBaseMgr.h"
#include "platform/Clock.h"
#include "platform/MoviePlayer.h"

namespace {

class MovieModeTest : public ::testing::Test {
protected:
    static constexpr float kDt = 0.1f;

    void SetUp() override {
        brisal::QVFileManager::addMountPoint((tmp.prog + "\\").c_str(), "DISC:");
        GameModeFactory::registerCreator(Movie::kModeType, &Movie::create);
        platform::MoviePlayer::setDefaultDuration(30.0);
        UserDataSystem::unlocks().movie[0] = 0;
        previousAccess_ = brisal::setXmlFileAccess(&access_);
        previousReader_ = FileIO::setReader(&files_);
    }
    void TearDown() override {
        GameModeFactory::unregisterCreator(Movie::kModeType);
        brisal::QVInputManager::setForceButton(Movie::kSkipButton, false);
        platform::MoviePlayer::setDefaultDuration(60.0);
        brisal::setXmlFileAccess(previousAccess_);
        FileIO::setReader(previousReader_);
    }
    void addMovie(const char* folder, const char* file) { tmp.write(std::string(folder) + "Movie/" + file, "x"); }
    Movie* play(std::int32_t number, bool skippable, bool fade) {
        GAMEMODE_CREATE_DATA data;
        data.setMovie(number, skippable, fade);
        manager.requestPush(0, data);
        frame(0.0f);
        return dynamic_cast<Movie*>(manager.findGameMode(Movie::kModeType, 0));
    }
    void frame(float dt = kDt) {
        clock.advanceSeconds(dt);
        manager.handleInputs(dt);
        manager.animate(dt);
        manager.render();
    }
    bool running() const { return manager.findGameMode(Movie::kModeType, 0) != nullptr; }

    platform::DebugCapture quiet;
    fstest::TempFolder tmp;
    platform::ManualClock clock;
    platform::ScopedClock clockScope{clock};
    fieldtest::MemoryFiles files_;
    fieldtest::MemoryXmlAccess access_{files_};
    brisal::IXmlFileAccess* previousAccess_ = nullptr;
    FileIO::IReader* previousReader_ = nullptr;
    UIDataBaseMgr ui;
    GameModeManager manager;
};

TEST_F(MovieModeTest, StartSkipsOnlyWhenAllowedAndTheFadeRunsBeforeThePop) {
    addMovie(MLSetting::getCommonResFolder(), "opening.wmv");
    struct Case {
        bool skippable, fade;
        bool stops;
        // After the press (the stop pops in its own frame). The fade waits
        // one frame before it moves and answers busy once more after it
        // ended, so a 0.3 s fade holds the mode five frames.
        int framesToPop;
    };
    for (const Case& c : {Case{true, false, true, 0}, Case{true, true, true, 5}, Case{false, false, false, 0},
                          Case{false, true, false, 0}}) {
        SCOPED_TRACE(testing::Message() << "skippable " << c.skippable << " fade " << c.fade);
        Movie* movie = play(0, c.skippable, c.fade);
        ASSERT_NE(movie, nullptr);
        ASSERT_TRUE(movie->getPlayer()->isPlaying());
        frame();
        brisal::QVInputManager::setForceButton(Movie::kSkipButton, true);
        frame();
        brisal::QVInputManager::setForceButton(Movie::kSkipButton, false);
        if (!c.stops) {
            for (int i = 0; i < 10; ++i) frame();
            EXPECT_TRUE(running());
            EXPECT_TRUE(movie->getPlayer()->isPlaying());
            manager.requestAllPop(0);
            frame();
            continue;
        }
        int frames = 1;
        while (running() && frames < 20) {
            if (c.fade) EXPECT_EQ(movie->getFade()->getType(), 2);
            // Start during the fade changes nothing.
            brisal::QVInputManager::setForceButton(Movie::kSkipButton, true);
            frame();
            brisal::QVInputManager::setForceButton(Movie::kSkipButton, false);
            ++frames;
        }
        EXPECT_FALSE(running());
        EXPECT_EQ(frames, c.framesToPop + 1);
    }
}

TEST_F(MovieModeTest, TheMovieEndsByItselfAfterItsLength) {
    addMovie(MLSetting::getCommonResFolder(), "trailer.wmv");
    platform::MoviePlayer::setDefaultDuration(2.0);
    ASSERT_NE(play(2, false, false), nullptr);
    for (int i = 0; i < 19; ++i) frame();
    EXPECT_TRUE(running());
    frame();
    frame();
    EXPECT_FALSE(running());
}

TEST_F(MovieModeTest, AMissingFileOrNumberEndsOnTheFirstUpdateAndTheSeenFlagIsStillSet) {
    Movie* movie = play(2, true, false);
    ASSERT_EQ(movie, nullptr);  // popped in the frame it started
    EXPECT_EQ(UserDataSystem::unlocks().movie[0], 4u);
    EXPECT_NE(quiet.text().find("MOVIE PLAY ["), std::string::npos);

    // The event command's default number reads no entry and sets no flag.
    UserDataSystem::unlocks().movie[0] = 0;
    EXPECT_EQ(play(-1, true, false), nullptr);
    EXPECT_EQ(play(3, true, false), nullptr);
    EXPECT_EQ(UserDataSystem::unlocks().movie[0], 0u);
}

TEST_F(MovieModeTest, TheLanguageFolderComesFirstThenTheCommonOne) {
    addMovie(MLSetting::getCommonResFolder(), "ending.wmv");
    bool exists = false;
    std::string path = Movie::moviePath("ending.wmv", &exists);
    EXPECT_TRUE(exists);
    EXPECT_NE(path.find("Res_CMN/Movie/ending.wmv"), std::string::npos) << path;
    addMovie(MLSetting::getResFolder(), "ending.wmv");
    path = Movie::moviePath("ending.wmv", &exists);
    EXPECT_TRUE(exists);
    EXPECT_NE(path.find(std::string(MLSetting::getResFolder()) + "Movie/ending.wmv"), std::string::npos) << path;
    Movie::moviePath("opening.wmv", &exists);
    EXPECT_FALSE(exists);
}

TEST_F(MovieModeTest, TheVolumeFollowsTheMovieLevelAndTheEventCommands) {
    addMovie(MLSetting::getCommonResFolder(), "opening.wmv");
    const std::uint16_t saved = SystemDataOption::record().movieVolume;
    SystemDataOption::record().movieVolume = 5;
    Movie* movie = play(0, false, false);
    SystemDataOption::record().movieVolume = saved;
    ASSERT_NE(movie, nullptr);
    EXPECT_FLOAT_EQ(movie->getPlayer()->getDevice().getVolumeLeft(), 0.5f);
    EXPECT_FLOAT_EQ(movie->getPlayer()->getDevice().getVolumeRight(), 0.5f);
    EXPECT_TRUE(movie->getPlayer()->getDevice().isStreamed());
    EXPECT_EQ(UserDataSystem::unlocks().movie[0], 1u);

    // The wait command never finishes while the mode lives; the stop command
    // ends the movie.
    EXPECT_TRUE(movie->isEventMacro({Movie::kWaitCommand}));
    EXPECT_FALSE(movie->eventMacroExecWait(kDt, EventCommand{Movie::kWaitCommand}));
    EXPECT_TRUE(movie->eventMacroIntercept({Movie::kOwnedCommand}));
    EXPECT_FALSE(movie->isEventMacro({Movie::kOwnedCommand}));
    EXPECT_TRUE(manager.eventMacroExecSet(EventCommand{Movie::kStopCommand}, 0.0f));
    frame();
    frame();
    EXPECT_FALSE(running());
}

TEST_F(MovieModeTest, TheStaffRollFollowsTheMovieAndHoldsWhileThePictureIsFrozen) {
    addMovie(MLSetting::getCommonResFolder(), "ending.wmv");
    files_.put(Movie::kStaffRollPath, R"(<root><node name="group">
        <node name="hidden" visible="false"><node name="a" pos="0,5000"/></node>
        <node name="names"><node name="a" pos="0,100"/><node name="b" pos="0,1500"/></node>
        </node><anim_ctrl name="anim_ctrl_staff_roll"/></root>)");
    Movie* movie = play(1, false, false);
    ASSERT_NE(movie, nullptr);
    ASSERT_NE(movie->getStaffRoll(), nullptr);
    const float scale = (1500.0f + 720.0f) / 222.0f;
    EXPECT_FLOAT_EQ(movie->getStaffRollScale(), scale);

    for (int i = 0; i < 100; ++i) frame();  // 10 s
    EXPECT_NEAR(movie->getStaffRollPosition(), (10.0f - 3.0f) * scale, 1e-3f);
    EXPECT_NEAR(movie->getStaffRoll()->getTime(), (10.0f - 3.0f) * scale, 1e-3f);

    movie->getPlayer()->getDevice().setFrozen(true);
    for (int i = 0; i < 50; ++i) frame();
    EXPECT_NEAR(movie->getStaffRollPosition(), (10.0f - 3.0f) * scale, 1e-3f);
    EXPECT_TRUE(running());
    movie->getPlayer()->getDevice().setFrozen(false);
    frame();
    EXPECT_NEAR(movie->getStaffRollPosition(), (10.1f - 3.0f) * scale, 1e-3f);
}

}  // namespace
