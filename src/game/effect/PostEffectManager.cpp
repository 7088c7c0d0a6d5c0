#include "game/effect/PostEffectManager.h"

void PostEffectManager::drawChainNow(bool) {
    if (!enabled_ || drawn_) return;
    ++chainDraws_;
    drawn_ = true;
}

void PostEffectManager::finishChain() {
    if (!enabled_) return;
    if (!drawn_) {
        ++resolves_;
        ++chainDraws_;
    }
    drawn_ = false;
}

int PostEffectManager::removePostEffect(int32_t id) {
    const auto before = entries_.size();
    std::erase_if(entries_, [id](const Entry& e) { return e.id == id; });
    return int(before - entries_.size());
}
