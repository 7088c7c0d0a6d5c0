// The talk-scene game mode: event sequences speak through balloons over 3D
// characters next to the bust-up portrait frame, under a full-screen colour
// fade of their own. The mode offers the player the auto-mode toggle and the
// message-log key, and keeps the co-speakers and the face override of the
// next message.
#pragma once

#include <cstdint>
#include <memory>

#include "game/event/B3Balloon.h"
#include "game/event/Balloon.h"
#include "game/event/EventExecGameModeBase.h"

class B3BalloonManager;
class Contrast;
class GAMEMODE_CREATE_DATA;

class BalloonBucMode : public EventExecGameModeBase, public BalloonTalkTarget {
public:
    static constexpr std::uint32_t kModeType = 2;
    static constexpr std::uint32_t kLogViewerType = 27;
    static constexpr std::int32_t kLogButton = 14;
    static constexpr std::int32_t kAutoButton = 0;
    static constexpr float kLogKeyCooldown = 1.0f;
    // The event id the mode's fade answers to.
    static constexpr std::uint32_t kFadeId = 1;

    explicit BalloonBucMode(GameModeManager* manager);
    ~BalloonBucMode() override;
    static IGameMode* create(GameModeManager* manager, const GAMEMODE_CREATE_DATA& data);
    // Registers the mode with the factory and the message wait's view of it.
    static void registerMode();

    bool handleInputs(float dt) override;
    bool update(float dt) override;
    bool render() override;
    std::int32_t getRenderPriority() override { return 150; }

    using EventExecGameModeBase::eventMacroExecSet;
    using EventExecGameModeBase::eventMacroExecWait;
    bool isEventMacro(const EventCommand& command) override;
    bool eventMacroExecNow(const EventCommand& command, bool& done) override;
    bool eventMacroExecSet(const EventCommand& command) override;
    bool eventMacroExecWait(float dt, const EventCommand& command) override;
    bool isEventQuery(const EventCommand& command, EventMacroResult& result) override;
    bool eventQuery(const EventCommand& command, EventMacroResult& result) override;

    void addCoSpeaker(std::int32_t charaId) override;
    void setFaceOverride(std::int32_t face) override;
    void setClearCoSpeakersAfterUse(bool on) override { talk_.clearAfterUse = on; }

    B3Balloon& getBalloon();
    B3BalloonManager& getManager() { return *manager_; }
    Contrast& getFade() { return *fade_; }
    void setInputEnabled(bool on) { inputEnabled_ = on ? 1 : 0; }
    const BalloonTalkState& getTalk() const { return talk_; }
    bool isLogKeyOffered() const { return logKeyOffered_ != 0; }
    float getLogKeyCooldown() const { return logCooldown_; }
    bool getSavedAutoMode() const { return savedAutoMode_ != 0; }

private:
    BalloonTalkState talk_;
    std::unique_ptr<B3BalloonManager> manager_;
    std::unique_ptr<Contrast> fade_;
    std::uint8_t inputEnabled_ = 1;
    std::uint8_t savedAutoMode_ = 0;
    float logCooldown_ = 0.0f;
    std::uint8_t logHadEntries_ = 0;
    std::uint8_t logKeyOffered_ = 0;
};
