// Gamepad vibration as event commands ask for it: motor strengths 0..1, the
// pad and the time in seconds. The input layer installs the device side;
// without it (or without a pad) nothing happens.
#pragma once

#include <cstdint>

namespace PadVibration {

using Hook = bool (*)(float left, float right, std::int32_t pad, float time);
void setHook(Hook hook);
// False when no device took the request.
bool setPadVibration(float left, float right, std::int32_t pad, float time);

}  // namespace PadVibration
