// The sound front-end's voice entry: play a voice line, ask whether it (or
// any voice) still sounds, stop voices. The sound system installs the output
// that really plays them; without one nothing sounds and every query is
// false. The headless output keeps each voice sounding until it is told to
// finish, so tests decide when a line ends.
#pragma once

#include <cstdint>
#include <map>

namespace Sound {

class IVoiceOutput {
public:
    virtual ~IVoiceOutput() = default;
    // The id of the started voice, -1 when it could not start.
    virtual std::int32_t play(std::int32_t voice, std::int32_t channel) = 0;
    // id -1: whether any voice sounds.
    virtual bool isPlaying(std::int32_t id) const = 0;
    // Channel 0 stops every voice.
    virtual void stop(std::int32_t channel) = 0;
    // Stops one started voice.
    virtual void stopId(std::int32_t id) { (void)id; }
    // A voice placed in the world (x, y, z); outputs without 3D sound play
    // it plainly.
    virtual std::int32_t playAt(std::int32_t voice, const float position[3]) {
        (void)position;
        return play(voice, 0);
    }
    // The output level of a started voice; 0 when it is silent or unknown.
    virtual float getLevel(std::int32_t id) const {
        (void)id;
        return 0.0f;
    }
};

// Returns the previous output.
IVoiceOutput* setVoiceOutput(IVoiceOutput* output);
IVoiceOutput* getVoiceOutput();

std::int32_t playVoice(std::int32_t voice, std::int32_t channel = 0);
// A 3D voice at a world position (x, y, z).
std::int32_t playVoiceAt(std::int32_t voice, const float position[3]);
bool isVoicePlaying(std::int32_t id = -1);
void stopVoice(std::int32_t channel = 0);
void stopVoiceById(std::int32_t id);
// The output level of a started voice (the scale of the output; 0 silent).
float getVoiceLevel(std::int32_t id);

class HeadlessVoiceOutput : public IVoiceOutput {
public:
    std::int32_t play(std::int32_t voice, std::int32_t channel) override;
    bool isPlaying(std::int32_t id) const override;
    void stop(std::int32_t channel) override;
    void stopId(std::int32_t id) override {
        playing_.erase(id);
        levels_.erase(id);
    }
    float getLevel(std::int32_t id) const override;
    std::int32_t playAt(std::int32_t voice, const float position[3]) override;
    // Where the last placed voice was put; false when none was placed.
    bool getLastPosition(float out[3]) const;
    // Scripts the level a voice reports from now on.
    void setLevel(std::int32_t id, float level) { levels_[id] = level; }

    // Ends a voice as if it had played to its end.
    void finish(std::int32_t id) { playing_.erase(id); }
    std::int32_t playCount() const { return plays_; }
    // The voice number of a sounding id, -1 when it does not sound.
    std::int32_t voiceOf(std::int32_t id) const;

private:
    struct Line {
        std::int32_t voice;
        std::int32_t channel;
    };
    std::map<std::int32_t, Line> playing_;
    std::map<std::int32_t, float> levels_;
    float lastPosition_[3] = {0, 0, 0};
    bool placed_ = false;
    std::int32_t next_ = 1;
    std::int32_t plays_ = 0;
};

}  // namespace Sound
