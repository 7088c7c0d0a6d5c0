#include "framework/sound/QVSoundEffect.h"

#include "framework/sound/QVSound.h"

namespace brisal {

QVSoundEffect::QVSoundEffect() = default;
QVSoundEffect::~QVSoundEffect() = default;

QVSoundRequest QVSoundEffect::makeRequest(uint32_t hash) const {
    QVSoundRequest r;
    r.hash = hash;
    r.volume = defaultVolume_;
    return r;
}

bool QVSoundEffect::play(const QVSoundRequest& request) {
    ++requestCount_;
    last_ = request;
    return request.hash != 0 && QVSound::soundSystem() != nullptr;
}

}  // namespace brisal
