#pragma once
// The device's built-in immediate shaders and their vertex declaration.
// With no shader compiler the "bytecode" is the GPU layer's own blob, made
// from a fixed description of what each shader reads and computes.
#include <cstdint>
#include <vector>

namespace platform {
struct GpuShaderInfo;
}

namespace vexa {

struct S_VERTEX_ELEMENT;

constexpr uint32_t kBuiltinPixelShaders = 10;
// The caller's entry of immediate drawing: the device makes no shader there.
constexpr uint32_t kCallerPixelShaderEntry = 5;
// Draws its texture raised to the power of its "gamma" constant.
constexpr uint32_t kGammaPixelShaderEntry = 9;

platform::GpuShaderInfo BuiltinVertexShaderInfo();
platform::GpuShaderInfo BuiltinPixelShaderInfo(uint32_t entry);
std::vector<uint8_t> BuiltinVertexShaderCode();
std::vector<uint8_t> BuiltinPixelShaderCode(uint32_t entry);
// The glyph batch's pixel shader for fonts whose glyph alpha holds a
// distance field: inputs position, colour and texture coordinate, one
// constant "aTest" (the alpha below which texels are discarded).
platform::GpuShaderInfo GlyphDistanceFieldShaderInfo();
std::vector<uint8_t> GlyphDistanceFieldShaderCode();
// One pass of the separable Gaussian blur ("GaussianBlurH"/"GaussianBlurV"):
// constants "fBlurWeights" (eight floats, the centre first) and "fBlurStep"
// (the texture-coordinate step between taps), texture and sampler 0.
platform::GpuShaderInfo GaussianBlurShaderInfo();
std::vector<uint8_t> GaussianBlurShaderCode();
// Position (3 floats at 0), colour (type 13 at 12), texture coordinate (2
// floats at 16), all in stream 0.
const S_VERTEX_ELEMENT* BuiltinVertexElements(uint32_t* count);

}  // namespace vexa
