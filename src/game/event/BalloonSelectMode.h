// The choice game mode: event sequences show a choice (preset lists, with
// event conditions per line), wait for the player, and ask for the chosen
// value.
#pragma once

#include <cstdint>
#include <memory>

#include "game/event/EventExecGameModeBase.h"

class BalloonSelect;
class GAMEMODE_CREATE_DATA;

class BalloonSelectMode : public EventExecGameModeBase {
public:
    static constexpr std::uint32_t kModeType = 3;
    static constexpr std::uint32_t kMessageId = 0x40003E;
    static constexpr std::uint32_t kHelpLabel = 0x400042;
    static constexpr std::int32_t kConditionCount = 6;

    explicit BalloonSelectMode(GameModeManager* manager);
    ~BalloonSelectMode() override;
    static IGameMode* create(GameModeManager* manager, const GAMEMODE_CREATE_DATA& data);
    static void registerMode();

    bool handleInputs(float dt) override;
    bool update(float dt) override;
    bool render() override;
    std::int32_t getRenderPriority() override { return 200; }

    using EventExecGameModeBase::eventMacroExecSet;
    using EventExecGameModeBase::eventMacroExecWait;
    bool isEventMacro(const EventCommand& command) override;
    bool eventMacroExecNow(const EventCommand& command, bool& done) override;
    bool isEventQuery(const EventCommand& command, EventMacroResult& result) override;
    bool eventMacroExecSet(const EventCommand& command) override;
    bool eventMacroExecWait(float dt, const EventCommand& command) override;
    bool eventQuery(const EventCommand& command, EventMacroResult& result) override;

    BalloonSelect& getBalloon() { return *balloon_; }

private:
    void open();

    std::unique_ptr<BalloonSelect> balloon_;
};
