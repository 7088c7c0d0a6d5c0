// Development aids without factory entries: the named-count table and the
// exhibition restart that leaves only the title screen on its layer.
#include <gtest/gtest.h>

#include <string>

#include "game/app/DebugTimeCountHud.h"
#include "game/app/mode/GameModeManager.h"
#include "game/app/mode/GameModeTgsIpu.h"
#include "game/app/mode/RecordingMode.h"
#include "game/save/SystemDataOption.h"
#include "game/sound/EventSoundService.h"
#include "platform/DebugOutput.h"

namespace {

TEST(DebugTimeCountHudTest, KeysAreAddressesAndKeepTheirFirstOrder) {
    DebugTimeCountHud hud;
    static const char kDraw[] = "draw";
    static const char kOtherDraw[] = "draw";  // same text, other address
    static const char kUpdate[] = "update";
    hud.add(kDraw, 5);
    hud.add(kUpdate, 1);
    hud.add(kDraw, 7);
    hud.add(kOtherDraw, 2);
    hud.add(kUpdate, 0xFFFFFFFFu);  // wraps
    const auto& e = hud.getEntries();
    ASSERT_EQ(e.size(), 3u);
    EXPECT_EQ(e[0].key, std::uint64_t(reinterpret_cast<std::uintptr_t>(kDraw)));
    EXPECT_EQ(e[0].total, 12u);
    EXPECT_EQ(e[0].count, 1u);
    EXPECT_EQ(e[1].key, std::uint64_t(reinterpret_cast<std::uintptr_t>(kUpdate)));
    EXPECT_EQ(e[1].total, 0u);
    EXPECT_EQ(e[1].count, 1u);
    EXPECT_EQ(e[2].total, 2u);
    EXPECT_EQ(e[2].count, 0u);
    EXPECT_EQ(DebugTimeCountHud::getInstance(), &hud);
}

class TgsMusic : public IEventSoundService {
public:
    int32_t playSE(const SERequest&) override { return 0; }
    void stopSE(int32_t) override {}
    void playBGM(const BGMRequest&) override {}
    void stopBGM(int32_t channel, float fade) override { stopped.push_back(std::to_string(channel) + "/" + std::to_string(fade)); }
    void fadeBGM(int32_t, float, float) override {}
    void playVoice(int32_t, int32_t) override {}
    std::vector<std::string> stopped;
};

TEST(GameModeTgsIpuTest, TheLayerEndsWithOnlyTheTitleAndTheOptionsAreReset) {
    platform::DebugCapture quiet;
    RecordingFactoryScope modes({0, 14, 34});
    TgsMusic music;
    IEventSoundService* previous = EventSound::setService(&music);
    SystemDataOption::initialize();
    SystemDataOption::record().musicVolume = 2;
    {
        GameModeManager manager;
        manager.requestPush(1, GAMEMODE_CREATE_DATA(14));
        manager.requestPush(1, GAMEMODE_CREATE_DATA(34));
        manager.requestPush(2, GAMEMODE_CREATE_DATA(14));
        manager.animate(0.0f);
        ASSERT_GE(manager.stackCount(1), 2u);
        manager.stackCondAdd(1, new GameModeTgsIpu(&manager));
        manager.animate(0.0f);
        manager.animate(0.0f);
        for (std::uint32_t gone : {14u, 34u, GameModeTgsIpu::kModeType})
            EXPECT_EQ(manager.searchGameMode(gone, 1), nullptr) << gone;
        ASSERT_NE(manager.getTopGameMode(1), nullptr);
        EXPECT_EQ(manager.getTopGameMode(1)->getGameModeType(), 0u);
        EXPECT_NE(manager.findGameMode(14, 2), nullptr);  // other layers untouched
        EXPECT_EQ(SystemDataOption::record().musicVolume, 8);
        EXPECT_EQ(music.stopped.size(), 4u);
    }
    EventSound::setService(previous);
    SystemDataOption::initialize();
}

}  // namespace
