#include "game/input/PadVibration.h"

namespace PadVibration {

namespace {
Hook gHook = nullptr;
}

void setHook(Hook hook) { gHook = hook; }

bool setPadVibration(float left, float right, std::int32_t pad, float time) {
    return gHook && gHook(left, right, pad, time);
}

}  // namespace PadVibration
