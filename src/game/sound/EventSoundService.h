#pragma once
// What event commands ask of the sound front-end: sound effects with a
// handle, music channels and voices. The sound system installs its service;
// without one the commands do nothing.
#include <cstdint>

struct SERequest {
    int32_t id = 0;
    float volume = 1.0f;
    float param = 64.0f;
    float delay = 0.0f;
    float pitch = 0.0f;
    // Fade-in time of the request.
    float fade = 0.0f;
};

struct BGMRequest {
    int32_t id = 0;
    float volume = 0.0f;
    float start = 0.0f;
    int32_t channel = 0;
    bool loop = true;
    bool fadeIn = true;
};

// A sound effect placed in the world.
struct SEParamRequest {
    int32_t id = 0;
    float position[3] = {0, 0, 0};
    float params[5] = {0, 0, 20000.0f, 1000.0f, 0};
};

class IEventSoundService {
public:
    virtual ~IEventSoundService() = default;
    // The handle of the started effect.
    virtual int32_t playSE(const SERequest& request) = 0;
    virtual void stopSE(int32_t handle) = 0;
    virtual void playBGM(const BGMRequest& request) = 0;
    // Fade 0 stops at once.
    virtual void stopBGM(int32_t channel, float fade) = 0;
    virtual void fadeBGM(int32_t channel, float volume, float time) = 0;
    virtual void playVoice(int32_t id, int32_t channel) = 0;
    // Channel 0 stops every voice.
    virtual void stopVoice(int32_t channel) {}
    virtual int32_t playSEWithParams(const SEParamRequest& request) { return -1; }
    // True pauses the game's sound, false resumes it.
    virtual void pause(bool on) {}
    // A music channel's volume becomes factor x its base volume over `time`.
    virtual void setBgmChannelVolume(int32_t channel, float factor, float time) {}
    // Releases the present field sound scene and builds the one of a field
    // map.
    virtual void createSoundScene(int32_t fieldMap) {}
};

namespace EventSound {
// Returns the previous service.
IEventSoundService* setService(IEventSoundService* service);
IEventSoundService* getService();
}  // namespace EventSound
