#pragma once
// The chapter title card (mode 29) and the time-of-day title card (mode 30).
#include <cstdint>

#include "game/app/mode/IGameMode.h"

class GameModeChapterTitle : public GameModeBase {
public:
    static constexpr std::uint32_t kModeType = 29;
    static constexpr std::int32_t kFirstChapter = 1, kLastChapter = 17;

    GameModeChapterTitle(GameModeManager* manager, std::int32_t chapterNo);
    bool handleInputs(float dt) override { return true; }
    bool animate(float dt) override { return true; }
    bool update(float dt) override { return true; }
    bool render() override;

    // The record's first mode parameter is the chapter number.
    static IGameMode* create(GameModeManager* manager, const GAMEMODE_CREATE_DATA& data);
};

class GameModeTimeZoneTitle : public GameModeBase {
public:
    static constexpr std::uint32_t kModeType = 30;
    static constexpr std::int32_t kFirstTimeZone = 1, kLastTimeZone = 13;

    GameModeTimeZoneTitle(GameModeManager* manager, std::int32_t timeZoneNo);
    bool handleInputs(float dt) override { return true; }
    bool animate(float dt) override { return true; }
    bool update(float dt) override;
    bool render() override;

    bool isCloseRequested() const { return closeRequested_; }

    // The record's first mode parameter is the time-zone number.
    static IGameMode* create(GameModeManager* manager, const GAMEMODE_CREATE_DATA& data);

private:
    // True while a main menu or costume screen holds layer 0.
    bool isCoveredByMenu() const;
    bool closeRequested_ = false;
};

namespace TitleCardModes {
void registerModes();
}
