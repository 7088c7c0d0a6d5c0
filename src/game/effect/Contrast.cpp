#include "game/effect/Contrast.h"

void Contrast::start(std::int32_t colorType, float seconds) {
    colorType_ = colorType;
    duration_ = seconds > 0.0f ? seconds : 0.0f;
    elapsed_ = 0.0f;
    ++starts_;
}

void Contrast::update(float dt) {
    if (elapsed_ < duration_ && dt > 0.0f) elapsed_ += dt;
}
