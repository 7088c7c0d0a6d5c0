#pragma once
// Device state the layout drawing saves and puts back around its work, and
// the stencil set-ups of its masks: each recorded into the device only where
// the recorder's mirror differs.
#include <cstdint>

namespace vexa {
class CDisplayList;
}

namespace vexa::scl {

struct SDeviceStateBlock {
    std::uint8_t blendEnable = 0;  // colour target 0
    std::uint32_t blend = 0;       // colour target 0
    std::uint8_t alphaTest = 0;
    std::uint32_t alphaFunc = 0, alphaRef = 0;
    std::uint8_t stencil = 0;
    std::uint8_t depth = 0;
    std::uint8_t depthWrite = 0;
    std::uint8_t colourWrite = 0;  // red, green, blue bits of target 0
    std::uint8_t alphaWrite = 0;
};

void CaptureStateBlock(SDeviceStateBlock* block, const CDisplayList& device);
void ApplyStateBlock(CDisplayList& device, const SDeviceStateBlock& block);
// Writing mask `bit` into the stencil: nothing reaches colour or depth, and
// only pixels whose alpha is above 0 mark the stencil.
void BeginMaskWrite(CDisplayList& device, std::uint32_t bit);
// Drawing inside (or outside) mask `bit`.
void SetMaskTest(CDisplayList& device, std::uint32_t bit, bool inside);

}  // namespace vexa::scl
