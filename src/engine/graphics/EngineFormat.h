#pragma once
// The engine's pixel-format codes (0..124; 125 is "no format") and what each
// names on the GPU: the resource format, the shader-view and target-view
// formats for linear and sRGB use, and the bits per pixel.
#include <cstdint>

namespace vexa {

constexpr uint32_t kEngineFormatCount = 125;
constexpr uint32_t kEngineFormatNone = 125;

struct EngineFormatInfo {
    uint32_t resource = 0;  // 0: no GPU resource can be made
    uint32_t view = 0;
    uint32_t viewSrgb = 0;
    uint32_t target = 0;
    uint32_t targetSrgb = 0;
    uint32_t bitsPerPixel = 0;
};

// All zero for a code out of range.
EngineFormatInfo GetEngineFormat(uint32_t code);
uint32_t EngineFormatBits(uint32_t code);
// Depth codes keep a second, sampleable copy of their render textures.
bool IsDepthEngineFormat(uint32_t code);
// Depth codes with a stencil part get one stencil view per level.
bool HasStencilEngineFormat(uint32_t code);

}  // namespace vexa
