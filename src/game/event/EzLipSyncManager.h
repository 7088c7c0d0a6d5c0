// Lip sync of spoken lines: a request names the characters whose mouths
// follow a voice and the model to animate; the manager keeps the requests
// of the voices still sounding and drops each once its voice has ended.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

class EventManager;

struct EzLipSyncRequest {
    // {character, mode} pairs; the synthesis passes mode 3.
    std::vector<std::pair<std::int32_t, std::int32_t>> charas;
    std::int32_t voice = -1;
    std::int32_t model = -1;
    float blendTime = 0.1f;
    float mouthScale = 1.0f;
};

class EzLipSyncManager {
public:
    explicit EzLipSyncManager(EventManager* owner) : owner_(owner) {}
    ~EzLipSyncManager() { stop(); }

    void request(const EzLipSyncRequest& r);
    // Drops the requests whose voice no longer sounds.
    void update(float dt);
    void stop() { active_.clear(); }

    const std::vector<EzLipSyncRequest>& active() const { return active_; }
    EventManager* owner() const { return owner_; }

private:
    EventManager* owner_;
    std::vector<EzLipSyncRequest> active_;
};
