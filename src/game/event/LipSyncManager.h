// Mouths that move while a voice plays. Three slots each tie one voice to a
// list of characters; every frame the voice's output level is sampled, the
// last five samples kept, and each character classed silent, soft or loud.
// On each change the slot's mouths start or stop through character event
// commands.
#pragma once

#include <cstdint>
#include <vector>

class B3ScenarioMotion;

class LipSyncManager {
public:
    static constexpr std::int32_t kSlotCount = 3;
    static constexpr std::int32_t kHistory = 5;
    enum SyncState : std::uint32_t { kSoft = 0, kLoud = 1, kSilent = 2, kUnclassified = 3 };
    static constexpr float kLoudLevel = 10000.0f;
    static constexpr float kSoftLevel = 0.005f;

    struct SyncChara {
        std::uint32_t charaId;
        std::uint32_t state;
    };
    struct Slot {
        std::vector<SyncChara> charas;
        std::int32_t voiceId = -1;
        std::int32_t faceIndex = -1;
        std::int32_t mouthMotion = -1;
        float history[kHistory] = {0, 0, 0, 0, 0};
        std::int32_t historyPos = 0;
    };

    LipSyncManager() = default;
    LipSyncManager(const LipSyncManager&) = delete;
    LipSyncManager& operator=(const LipSyncManager&) = delete;
    virtual ~LipSyncManager() = default;
    virtual void clearAllSyncCharacter();
    virtual void addSyncCharacter(std::uint32_t charaId, std::int32_t slot);
    virtual void setScenarioMotion(B3ScenarioMotion* controller);
    virtual void startLipSync(std::int32_t slot);
    virtual void stopLipSync(std::int32_t slot);
    virtual void changeLipSync(std::int32_t slot, bool loud);
    virtual void clearSyncCharacter(std::int32_t slot);

    void update();
    void update(std::int32_t slot);
    // Clears the slot, then takes the contents when the voice is set and
    // the list is not empty.
    void setSyncSlot(std::int32_t slot, const Slot& contents);
    Slot* getSlot(std::int32_t n);
    // Every slot emptied without sending anything.
    void resetAll();

protected:
    void sendMouths(std::int32_t slot, std::int32_t mouth);

    Slot slots_[kSlotCount];
    B3ScenarioMotion* controller_ = nullptr;
};
