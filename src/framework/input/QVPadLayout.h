#pragma once
// The framework's button layout for game controllers opened through the
// device interface: known products get their face, shoulder and system
// buttons moved into the canonical positions, the hat drives the d-pad, and
// controllers that the plug-and-play list names as simple-controller capable
// get the right stick moved off the rotation axes.
#include <cstdint>

namespace platform {
struct Guid;
struct JoyState;
}  // namespace platform

namespace vexa {
struct PadDeadBands;
}

namespace brisal {

class QVPadLayout {
public:
    // The product word (PID << 16 | VID) of the pad being laid out.
    static void setProductWord(uint32_t word);
    static uint32_t getProductWord();
    // Once set (a capable controller was seen) it stays set until reset.
    static void setXInputPad(bool on);
    static bool isXInputPad();
    static void reset();

    // Installed as the pad's layout function.
    static void remapPadButtons(platform::JoyState* state, const vexa::PadDeadBands& bands);
    // True when a plug-and-play device whose id carries "IG_" has the
    // product word of `productGuid`; false when the list cannot be read.
    static bool isXInputDevice(const platform::Guid& productGuid);
};

}  // namespace brisal
