#include "game/effect/EffectManager.h"

#include <algorithm>

std::uint32_t EffectManager::spawn(std::int32_t group, float delay, float life, float fade) {
    const std::uint32_t handle = nextHandle_++;
    if (nextHandle_ == 0) nextHandle_ = 1;  // 0 stands for no effect
    effects_.push_back(Effect{handle, group, delay < 0.0f ? 0.0f : delay, life, fade, false, false});
    return handle;
}

std::int32_t EffectManager::add(std::int32_t effectNo, const float pos[3]) {
    const std::uint32_t handle = spawn(0, 0.0f, -1.0f, 0.0f);
    Effect& e = effects_.back();
    e.effectNo = effectNo;
    for (int i = 0; i < 3; ++i) e.pos[i] = pos ? pos[i] : 0.0f;
    return std::int32_t(handle);
}

std::int32_t EffectManager::getEffectNo(std::uint32_t handle) const {
    const Effect* e = find(handle);
    return e ? e->effectNo : -1;
}

void EffectManager::getEffectPos(std::uint32_t handle, float out[3]) const {
    const Effect* e = find(handle);
    for (int i = 0; i < 3; ++i) out[i] = e ? e->pos[i] : 0.0f;
}

EffectManager::Effect* EffectManager::find(std::uint32_t handle) {
    for (Effect& e : effects_)
        if (e.handle == handle) return &e;
    return nullptr;
}

const EffectManager::Effect* EffectManager::find(std::uint32_t handle) const {
    for (const Effect& e : effects_)
        if (e.handle == handle) return &e;
    return nullptr;
}

// An effect that has ended is gone for its owners, even before the next
// update drops it.
bool EffectManager::exists(std::uint32_t handle) const {
    const Effect* e = find(handle);
    return e && !e->ended;
}

bool EffectManager::isStopping(std::uint32_t handle) const {
    const Effect* e = find(handle);
    return e && e->stopping;
}

void EffectManager::stop(std::uint32_t handle) {
    if (Effect* e = find(handle)) {
        if (e->stopping) return;
        e->stopping = true;
        e->life = e->fade;  // what is left is the fade-out
        if (e->life <= 0.0f) e->ended = true;
    }
}

void EffectManager::kill(std::uint32_t handle) {
    effects_.erase(std::remove_if(effects_.begin(), effects_.end(),
                                  [handle](const Effect& e) { return e.handle == handle; }),
                   effects_.end());
}

void EffectManager::killAll() { effects_.clear(); }

void EffectManager::endEffect(std::uint32_t handle) {
    if (Effect* e = find(handle)) e->ended = true;
}

void EffectManager::update(float dt) {
    for (Effect& e : effects_) {
        if (e.ended) continue;
        float step = dt;
        if (e.delay > 0.0f) {
            const float used = std::min(e.delay, step);
            e.delay -= used;
            step -= used;
        }
        if (e.life < 0.0f || step <= 0.0f) continue;
        e.life -= step;
        if (e.life <= 0.0f) e.ended = true;
    }
    effects_.erase(std::remove_if(effects_.begin(), effects_.end(), [](const Effect& e) { return e.ended; }),
                   effects_.end());
}
