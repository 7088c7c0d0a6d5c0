#pragma once
// The GPU stand-in's pixel side: colour encodings of the target formats, and
// a small rasteriser that draws screen-space triangles, lines and points
// into the bound targets for shaders whose blob carries a known behaviour
// tag. Draws with any other shader are recorded but leave the targets alone.
#include <cstddef>
#include <cstdint>

namespace platform {

class GpuContext;

// Behaviour tags of vertex shaders.
enum GpuVertexBehaviour : uint32_t {
    // Position (x, y) x "vexaViewport".xy + .zw, z kept, w 1; colour times
    // "vexaColorScale"; texture coordinate unchanged.
    kGpuVsImmediate = 1,
    // Position already in clip space; colour and texture coordinate unchanged.
    kGpuVsPassThrough = 2,
};

// Behaviour tags of pixel shaders: kGpuPsBuiltin + entry of the immediate
// pixel-shader table (texture slot 0, sampler slot 0, "vATest" alpha test
// for entries 0-4), and a test shader that outputs the four floats at the
// start of its constant buffer 0.
constexpr uint32_t kGpuPsBuiltin = 0x100;
constexpr uint32_t kGpuPsConstantColour = 0x200;
// Glyphs whose bitmap alpha holds a distance field: texels with alpha below
// the "aTest" constant are discarded; the edge is smoothed over the alpha's
// screen-space change w: t = saturate((a - (0.5 - w)) / 2w), output the
// vertex colour with alpha t * t * (3 - 2t) * colour alpha.
constexpr uint32_t kGpuPsDistanceFieldGlyph = 0x201;
// One pass of a separable Gaussian blur: the texture of slot 0 sampled at
// uv + k x "fBlurStep" for k = -7..7, weighted by "fBlurWeights"[|k|]
// (eight floats, the centre first); all four channels are blurred.
constexpr uint32_t kGpuPsGaussianBlur = 0x202;

// Encodes a colour (0..1 for normalised formats) as one texel of the format;
// false for formats the stand-in cannot write.
bool gpuEncodeColor(uint32_t format, const float rgba[4], uint8_t* out);
bool gpuDecodeColor(uint32_t format, const uint8_t* texel, float rgba[4]);
// Clears one depth texel as the flags say; returns its size in bytes.
size_t gpuClearDepthTexel(uint32_t format, uint8_t* texel, uint32_t flags, float depth, uint8_t stencil);

// Draws what the context's bound state describes; returns the vertices
// processed (0 when the shaders have no behaviour the rasteriser knows).
uint64_t gpuRasterizeDraw(GpuContext& context, uint32_t start, uint32_t count, bool indexed,
                          int32_t baseVertex, uint32_t instances);

}  // namespace platform
