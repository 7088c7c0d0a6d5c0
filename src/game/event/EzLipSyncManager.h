// Lip sync of spoken lines with an event manager of its own: a request
// names the characters whose mouths follow a voice and the model to
// animate; the manager keeps the requests of the voices still sounding and
// drops each once its voice has ended. Its slots are filled whole
// (setSyncSlot) and move the mouths with the slot's mouth motion, each
// character's command pushed as a small event to its event manager.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "game/event/LipSyncManager.h"

class EventManager;

struct EzLipSyncRequest {
    // {character, mode} pairs; the synthesis passes mode 3.
    std::vector<std::pair<std::int32_t, std::int32_t>> charas;
    std::int32_t voice = -1;
    std::int32_t model = -1;
    float blendTime = 0.1f;
    float mouthScale = 1.0f;
};

class EzLipSyncManager : public LipSyncManager {
public:
    // A missing manager is reported; the manager then sends nothing.
    explicit EzLipSyncManager(EventManager* owner);
    ~EzLipSyncManager() override { stop(); }

    bool hasEventManager() const { return owner_ != nullptr; }
    // Slots are filled whole; characters and a controller are not taken.
    void addSyncCharacter(std::uint32_t charaId, std::int32_t slot) override;
    void setScenarioMotion(B3ScenarioMotion* controller) override;
    void startLipSync(std::int32_t slot) override;
    void stopLipSync(std::int32_t slot) override;
    void changeLipSync(std::int32_t slot, bool loud) override;
    void clearSyncCharacter(std::int32_t slot) override;
    using LipSyncManager::update;

    void request(const EzLipSyncRequest& r);
    // Drops the requests whose voice no longer sounds.
    void update(float dt);
    void stop() { active_.clear(); }

    const std::vector<EzLipSyncRequest>& active() const { return active_; }
    EventManager* owner() const { return owner_; }

private:
    void pushMouths(std::int32_t slot, std::int32_t mouth);

    EventManager* owner_;
    std::vector<EzLipSyncRequest> active_;
};
