#include "game/battle/hud/BtlHudTutorial.h"

void BtlHudTutorial::setText(std::int32_t textId) {
    text_ = textId;
    if (shown_) return;
    shown_ = true;
    closing_ = false;
    animTime_ = kAnimTime;
    ++opens_;
}

void BtlHudTutorial::close() {
    if (!shown_) return;
    shown_ = false;
    closing_ = true;
    animTime_ = kAnimTime;
}

void BtlHudTutorial::hide() {
    rootVisible_ = false;
    shown_ = false;
    closing_ = false;
    animTime_ = 0.0f;
}

void BtlHudTutorial::resetOpen() {
    shown_ = false;
    closing_ = false;
    animTime_ = 0.0f;
}

void BtlHudTutorial::hideMasks() {
    for (Mask& m : masks_) m.visible = false;
}

void BtlHudTutorial::showMask(std::int32_t kind, const float pos[3], const float scale[3]) {
    if (kind < 0 || kind >= kMaskCount) return;
    Mask& m = masks_[kind];
    m.visible = true;
    for (int i = 0; i < 3; ++i) {
        m.pos[i] = pos[i];
        m.scale[i] = scale[i];
    }
}

void BtlHudTutorial::update(float dt) {
    if (animTime_ <= 0.0f) return;
    animTime_ -= dt;
    if (animTime_ > 0.0f) return;
    animTime_ = 0.0f;
    if (closing_) {
        closing_ = false;
        rootVisible_ = false;
    }
}
