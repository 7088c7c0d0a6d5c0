#include "game/chara/MoveData.h"

#include <algorithm>
#include <cmath>
#include <new>

MoveData* MoveData::createSimpleCircle(const Vector4& centre, const Vector4& start, float turn, float time,
                                       std::int32_t curve) {
    return new (std::nothrow) MdSimpleCircle(centre, start, turn, time, curve);
}

MdSimpleCircle::MdSimpleCircle(const Vector4& centre, const Vector4& start, float turn, float time,
                               std::int32_t curve)
    : centre_(centre) {
    remainingTime = time;
    if (time > 0.0f) {
        position = start;
        const float a0 = std::atan2(start.x - centre.x, start.z - centre.z);
        angle_.start(a0, a0 + turn, curve, time, 0.0f);
        preWaitPending = 0;
        moving = 1;
    }
}

Vector4 MdSimpleCircle::placeAt(float angle) const {
    const float dx = position.x - centre_.x;
    const float dz = position.z - centre_.z;
    const float r = std::sqrt(dx * dx + dz * dz);
    // (0, 0, 1) turned about the vertical axis by the angle.
    return Vector4{centre_.x + r * std::sin(angle), position.y, centre_.z + r * std::cos(angle), centre_.w};
}

void MdSimpleCircle::update(float dt) {
    if (remainingTime <= 0.0f) {
        moving = 0;
        preWaitPending = 0;
    }
    if (!moving) return;
    angle_.update(dt);
    remainingTime = std::max(0.0f, remainingTime - dt);
    position = placeAt(angle_.value);
    if (preWaitPending && preWaitTime >= remainingTime) preWaitPending = 0;
}

Vector4 MdSimpleCircle::peekPos(float dt) {
    if (remainingTime <= 0.0f) return Vector4{0, 0, 0, 0};
    return placeAt(angle_.peek(dt));
}
