// The chapter and time-of-day title modes: their range warnings, their
// registration with the factory and the time-of-day card stepping aside
// while the main menu or the costume screen holds layer 0.
#include <gtest/gtest.h>

#include "game/app/mode/GameModeCreateData.h"
#include "game/app/mode/GameModeFactory.h"
#include "game/app/mode/GameModeManager.h"
#include "game/app/mode/RecordingMode.h"
#include "game/data/GameDiag.h"
#include "game/ui/GameModeTitleCards.h"

namespace {

std::string& titleCardLog() {
    static std::string text;
    return text;
}

class TitleCardTest : public ::testing::Test {
protected:
    void SetUp() override {
        titleCardLog().clear();
        previous_ = gamediag::setSink([](const char* text) { titleCardLog() += text; });
    }
    void TearDown() override { gamediag::setSink(previous_); }
    gamediag::Sink previous_ = nullptr;
    RecordingFactoryScope factory_{{0, 14, 26}};
};

TEST_F(TitleCardTest, NumbersOutsideTheirRangeWarnAndStillMakeTheMode) {
    const struct {
        bool chapter;
        int number;
        bool warns;
    } cases[] = {{true, 1, false}, {true, 17, false}, {true, 0, true}, {true, 18, true},
                 {false, 1, false}, {false, 13, false}, {false, 0, true}, {false, 14, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.number);
        titleCardLog().clear();
        std::unique_ptr<IGameMode> mode;
        if (c.chapter)
            mode = std::make_unique<GameModeChapterTitle>(nullptr, c.number);
        else
            mode = std::make_unique<GameModeTimeZoneTitle>(nullptr, c.number);
        EXPECT_EQ(mode->getGameModeType(), c.chapter ? 29u : 30u);
        const char* text = c.chapter ? "chapterNo range over.(chapterNo=" : "TIMEZONE No range over.(TIMEZONE No=";
        EXPECT_EQ(titleCardLog().find(text) != std::string::npos, c.warns) << titleCardLog();
        EXPECT_TRUE(mode->handleInputs(0.1f));
        EXPECT_TRUE(mode->animate(0.1f));
    }
}

TEST_F(TitleCardTest, TheFactoryBuildsBothCards) {
    TitleCardModes::registerModes();
    GameModeManager manager;
    GAMEMODE_CREATE_DATA chapter(29);
    chapter.modeParams[0] = 3;
    std::unique_ptr<IGameMode> a(GameModeFactory::create(&manager, chapter));
    ASSERT_NE(a, nullptr);
    EXPECT_NE(dynamic_cast<GameModeChapterTitle*>(a.get()), nullptr);
    std::unique_ptr<IGameMode> b(GameModeFactory::create(&manager, GAMEMODE_CREATE_DATA(30)));
    ASSERT_NE(b, nullptr);
    EXPECT_NE(dynamic_cast<GameModeTimeZoneTitle*>(b.get()), nullptr);
    EXPECT_TRUE(a->render());
    GameModeFactory::unregisterCreator(29);
    GameModeFactory::unregisterCreator(30);
}

TEST_F(TitleCardTest, TheTimeZoneCardStepsAsideForTheMainMenuAndCostumes) {
    for (std::uint32_t cover : {14u, 26u}) {
        SCOPED_TRACE(cover);
        GameModeManager manager;
        GameModeTimeZoneTitle card(&manager, 3);
        manager.requestPush(0, GAMEMODE_CREATE_DATA(0));
        manager.flushRequests();
        EXPECT_TRUE(card.update(0.1f));
        EXPECT_TRUE(card.render());
        manager.requestPush(0, GAMEMODE_CREATE_DATA(cover));
        manager.flushRequests();
        EXPECT_FALSE(card.update(0.1f));
        EXPECT_FALSE(card.render());
        // The chapter card does not look.
        GameModeChapterTitle chapter(&manager, 3);
        EXPECT_TRUE(chapter.update(0.1f));
        EXPECT_TRUE(chapter.render());
    }
}

}  // namespace
