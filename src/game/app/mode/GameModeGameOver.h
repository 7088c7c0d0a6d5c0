#pragma once
// The game-over screen (mode 13): fades in, waits for its music (at most
// 20 s), fades out and returns the game to the title screen; and the
// message-log viewer mode (27), which shows the event message log over the
// screen and removes itself once the player closed it.
#include <cstdint>
#include <memory>

#include "game/app/mode/IGameMode.h"
#include "game/app/mode/UtilMode.h"

class Contrast;
class EventMessageLogViewer;
class UIDataBase;

class GameModeGameOver : public GameModeBase {
public:
    static constexpr std::uint32_t kModeType = 13;
    static constexpr const char* kLayoutPath = "Saves/ui_CMN/gameover/uil_gameover.xml";
    static constexpr float kFadeTime = 1.0f;
    static constexpr float kMusicWait = 20.0f;
    enum Mode : std::uint32_t { kModeFadeIn = 0, kModeWait = 1, kModeFadeOut = 2 };

    explicit GameModeGameOver(GameModeManager* manager);
    ~GameModeGameOver() override;
    static IGameMode* create(GameModeManager* manager, const GAMEMODE_CREATE_DATA& data);

    bool update(float dt) override;
    bool render() override;
    void initialize() override;
    std::int32_t getRenderPriority() override { return 100; }

    // Whether the music `id` plays on the channel; the sound front end
    // installs it (without one no music plays).
    using MusicQuery = bool (*)(std::int32_t channel, std::int32_t id);
    static void setMusicQuery(MusicQuery query);

    std::int32_t getMode() const { return modes_->getCurrentMode(); }
    float getTimer() const { return timer_; }
    Contrast* getFade() const { return fade_.get(); }

private:
    void enterFadeIn();
    std::int32_t updateFadeIn(float dt);
    void enterWait();
    std::int32_t updateWait(float dt);
    void enterFadeOut();
    std::int32_t updateFadeOut(float dt);

    std::unique_ptr<UtilMode<GameModeGameOver>> modes_;
    std::unique_ptr<UIDataBase> layout_;
    std::unique_ptr<Contrast> fade_;
    float timer_ = 0.0f;
    bool leaving_ = false;
};

class GameModeEventMessageLogViewer : public GameModeBase {
public:
    static constexpr std::uint32_t kModeType = 27;

    explicit GameModeEventMessageLogViewer(GameModeManager* manager);
    ~GameModeEventMessageLogViewer() override;
    static IGameMode* create(GameModeManager* manager, const GAMEMODE_CREATE_DATA& data);

    bool handleInputs(float dt) override;
    bool update(float dt) override;
    bool render() override;
    void initialize() override;
    std::int32_t getRenderPriority() override { return 32766; }

    EventMessageLogViewer& getViewer() { return *viewer_; }

private:
    std::unique_ptr<EventMessageLogViewer> viewer_;
    bool eraseRequested_ = false;
};
