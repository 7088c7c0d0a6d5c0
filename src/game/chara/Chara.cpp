#include "game/chara/Chara.h"

#include "game/chara/EventExecChara.h"

Chara::Chara() {
    execs[0] = std::make_unique<EventExecChara>(this);
    execs[1] = std::make_unique<EventExecChara>(this);
}

Chara::~Chara() = default;

EventExecChara& Chara::getEventExec() { return *execs[useSecondExec ? 1 : 0]; }

void Chara::playMotion(std::int32_t motion, std::int32_t sub, float blend) {
    motionPlaying = true;
    motionEnded = false;
    playingMotion = motion;
    playingSub = sub;
    playingOffset = -1;
    blendTime = blend;
    ++playCount;
}

bool Chara::setMotionBlend(std::int32_t motion, std::int32_t offset, float blend) {
    if (!hasMotionListEntry(motion)) return false;
    motionPlaying = true;
    motionEnded = false;
    playingMotion = motion;
    playingSub = -1;
    playingOffset = offset;
    blendTime = blend;
    ++playCount;
    return true;
}

void Chara::setColor(float r, float g, float b, float a, float time, std::int32_t curve) {
    const float c[4] = {r, g, b, a};
    for (int i = 0; i < 4; ++i) colorTarget[i] = c[i];
    colorCurve = curve;
    if (time <= 0.0f) {
        for (int i = 0; i < 4; ++i) color[i] = c[i];
        colorTime = 0.0f;
    } else {
        colorTime = time;
    }
}
