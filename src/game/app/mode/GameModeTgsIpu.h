#pragma once
// The exhibition restart (mode 28): placed on a layer, it fades out the
// music, switches the game to Japanese, resets the options and replaces its
// layer with the title screen for the next player. No factory entry: the
// caller creates it.
#include <cstdint>
#include <memory>

#include "game/app/mode/IGameMode.h"
#include "game/app/mode/UtilMode.h"

class IpuManager;

class GameModeTgsIpu : public GameModeBase {
public:
    static constexpr std::uint32_t kModeType = 28;
    static constexpr std::int32_t kLanguage = 3;
    static constexpr std::int32_t kMusicChannels = 4;

    explicit GameModeTgsIpu(GameModeManager* manager);
    ~GameModeTgsIpu() override;

    bool update(float dt) override;
    bool render() override;
    void initialize() override;

private:
    std::unique_ptr<UtilMode<GameModeTgsIpu>> modes_;
    std::unique_ptr<IpuManager> pictures_;
    float timer_ = 0.0f;
    bool finished_ = false;
};
