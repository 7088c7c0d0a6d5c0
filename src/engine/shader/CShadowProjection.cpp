#include "engine/shader/CShadowProjection.h"

#include <atomic>
#include <cmath>
#include <new>

namespace vexa {

namespace {
std::atomic<CShadowProjection*> g_shadowProjection{nullptr};
}  // namespace

CShadowProjection* CShadowProjection::Acquire(CGraphicsDevice* device) {
    if (CShadowProjection* existing = g_shadowProjection.load()) {
        LockedAddRef(existing);
        return existing;
    }
    auto* made = new (std::nothrow) CShadowProjection(device);
    if (!made) return nullptr;
    g_shadowProjection.store(made);
    return made;
}

CShadowProjection* CShadowProjection::Get() { return g_shadowProjection.load(); }

CShadowProjection::CShadowProjection(CGraphicsDevice* device) : device_(device) { Recompute(); }

CShadowProjection::~CShadowProjection() {
    CShadowProjection* self = this;
    g_shadowProjection.compare_exchange_strong(self, nullptr);
}

void CShadowProjection::Destroy() {
    this->~CShadowProjection();
    ::operator delete(static_cast<void*>(this));
}

void CShadowProjection::SetRange(float nearValue, float farValue) {
    if (nearValue == near_ && farValue == far_) return;
    near_ = nearValue;
    far_ = farValue;
    Recompute();
}

void CShadowProjection::Recompute() {
    const float span = far_ - near_;
    if (std::fabs(span) > 1.1920929e-5f) {
        scale_ = 1.0f / span;
        offset_ = -near_ / span;
    } else {
        scale_ = 0.0f;
        offset_ = 0.0f;
    }
    ++recomputed_;
}

}  // namespace vexa
