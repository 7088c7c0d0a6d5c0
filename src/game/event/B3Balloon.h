// The speech balloon of talk scenes over 3D characters: besides showing
// messages it sets the speaker's body motion and face for each message, the
// co-speakers' faces, look-at targets, queued parts motions and the lip sync
// of the voice, all as character event commands.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "game/event/Balloon.h"

class B3ScenarioMotion;
class EventManager;
class LipSyncManager;

// What the balloon mode keeps for the talk: co-speakers and the face
// override of the next message.
struct BalloonTalkState {
    std::vector<std::uint32_t> coSpeakers;
    bool clearAfterUse = true;
    bool faceOverrideSet = false;
    std::int32_t faceOverride = -1;
};

class B3Balloon : public Balloon {
public:
    B3Balloon(EventManager* owner, B3ScenarioMotion* controller, BalloonTalkState* talk);
    ~B3Balloon() override;

    // Lip-sync slot 0 cleared (the message log plays a voice of its own).
    void clearLipSync();
    LipSyncManager* getLipSync() const { return lipSync_.get(); }
    std::int32_t getSpeaker() const { return speaker_; }
    std::int32_t getBodyMotion() const { return bodyMotion_; }
    std::int32_t getFaceIndex() const { return faceIndex_; }
    const std::vector<std::int32_t>& getQueued(int k) const { return queued_[k]; }

protected:
    void onShowMessage(std::int32_t index) override;
    void resetMotions() override;
    bool startVoice() override;
    void stopVoice() override;
    bool isExtraEventMacro(const EventCommand& command) override;
    void execExtraEventMacro(const EventCommand& command) override;

private:
    void applyMessageMotions(const BalloonData& record, const std::vector<EventMessageMotion>& entries);
    static bool isNarration(std::int32_t mode) { return mode == 3 || mode == 4 || mode == 5 || mode == 10; }

    EventManager* owner_;
    B3ScenarioMotion* controller_;
    BalloonTalkState ownTalk_;
    BalloonTalkState* talk_;
    std::int32_t speaker_ = -1;
    std::int32_t bodyMotion_ = -1;
    std::int32_t faceIndex_ = -1;
    std::vector<std::int32_t> queued_[4];
    std::unique_ptr<LipSyncManager> lipSync_;
};
