#pragma once
// The framework's sound-effect player: plays one sound effect per request,
// by the 32-bit hash of its name, at the player's default volume unless
// the request says otherwise.
#include <cstdint>

namespace brisal {

struct QVSoundRequest {
    uint32_t hash = 0;
    uint32_t entry = 0;
    float delay = 0.0f;
    float fadeIn = 0.0f;
    float pitchScale = 1.0f;
    float pitch = 0.0f;
    float volume = 1.0f;
    uint32_t flags = 0;
};

class QVSoundEffect {
public:
    QVSoundEffect();
    virtual ~QVSoundEffect();
    QVSoundEffect(const QVSoundEffect&) = delete;
    QVSoundEffect& operator=(const QVSoundEffect&) = delete;

    // False when nothing can play the request (no hash, or no sound
    // system to play it on); the request is remembered either way.
    virtual bool play(const QVSoundRequest& request);
    // A request for `hash` with the default parameters and volume.
    QVSoundRequest makeRequest(uint32_t hash) const;

    float getDefaultVolume() const { return defaultVolume_; }
    void setDefaultVolume(float volume) { defaultVolume_ = volume; }
    uint32_t getRequestCount() const { return requestCount_; }
    const QVSoundRequest& getLastRequest() const { return last_; }

private:
    float defaultVolume_ = 1.0f;
    uint32_t requestCount_ = 0;
    QVSoundRequest last_;
};

}  // namespace brisal
