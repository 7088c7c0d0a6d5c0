#include "game/sound/SoundVoice.h"

#include <atomic>

namespace Sound {

namespace {
std::atomic<IVoiceOutput*> g_output{nullptr};
}

IVoiceOutput* setVoiceOutput(IVoiceOutput* output) { return g_output.exchange(output); }
IVoiceOutput* getVoiceOutput() { return g_output.load(); }

std::int32_t playVoice(std::int32_t voice, std::int32_t channel) {
    IVoiceOutput* out = getVoiceOutput();
    return out && voice >= 0 ? out->play(voice, channel) : -1;
}

std::int32_t playVoiceAt(std::int32_t voice, const float position[3]) {
    IVoiceOutput* out = getVoiceOutput();
    return out && voice >= 0 ? out->playAt(voice, position) : -1;
}

bool isVoicePlaying(std::int32_t id) {
    const IVoiceOutput* out = getVoiceOutput();
    return out && out->isPlaying(id);
}

void stopVoice(std::int32_t channel) {
    if (IVoiceOutput* out = getVoiceOutput()) out->stop(channel);
}

void stopVoiceById(std::int32_t id) {
    if (IVoiceOutput* out = getVoiceOutput(); out && id >= 0) out->stopId(id);
}

float getVoiceLevel(std::int32_t id) {
    const IVoiceOutput* out = getVoiceOutput();
    return out ? out->getLevel(id) : 0.0f;
}

float HeadlessVoiceOutput::getLevel(std::int32_t id) const {
    auto it = levels_.find(id);
    return it == levels_.end() ? 0.0f : it->second;
}

std::int32_t HeadlessVoiceOutput::play(std::int32_t voice, std::int32_t channel) {
    const std::int32_t id = next_++;
    playing_[id] = {voice, channel};
    ++plays_;
    return id;
}

std::int32_t HeadlessVoiceOutput::playAt(std::int32_t voice, const float position[3]) {
    for (int i = 0; i < 3; ++i) lastPosition_[i] = position[i];
    placed_ = true;
    return play(voice, 0);
}

bool HeadlessVoiceOutput::getLastPosition(float out[3]) const {
    if (!placed_) return false;
    for (int i = 0; i < 3; ++i) out[i] = lastPosition_[i];
    return true;
}

bool HeadlessVoiceOutput::isPlaying(std::int32_t id) const {
    return id == -1 ? !playing_.empty() : playing_.count(id) != 0;
}

void HeadlessVoiceOutput::stop(std::int32_t channel) {
    std::erase_if(playing_, [channel](const auto& p) { return channel == 0 || p.second.channel == channel; });
}

std::int32_t HeadlessVoiceOutput::voiceOf(std::int32_t id) const {
    auto it = playing_.find(id);
    return it == playing_.end() ? -1 : it->second.voice;
}

}  // namespace Sound
