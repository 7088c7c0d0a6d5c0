#pragma once
// Packed fixed-function state keys of the render context and the
// descriptions the device builds from them. Engine enumerations (comparison,
// stencil operation, blend factor ...) are small Direct3D 9 style values;
// the conversion to the GPU's own numbering happens only here.
#include <cstdint>

namespace platform {
struct GpuRasterizerDesc;
struct GpuBlendDesc;
struct GpuDepthStencilDesc;
struct GpuSamplerDesc;
}  // namespace platform

namespace vexa {

// A rectangle of a render-target level: viewport or scissor.
struct SRect {
    int32_t x = 0, y = 0, width = 0, height = 0;
    bool operator==(const SRect&) const = default;
};

// bit 0 wireframe; bits 1-2 cull mode (1 none, 2, 3); bit 3 scissor; bit 4
// multisample; bit 5 antialiased lines; bits 6-31 signed depth bias.
struct RasterizerKey {
    uint32_t word = 4;
    float slopeScaledBias = 0.0f;
    uint64_t packed() const;
};

// Flag word: bits 0-7 blend enable per target; 8-11 source colour, 12-15
// destination colour, 16-18 colour operation, 19-22 source alpha, 23-26
// destination alpha, 27-29 alpha operation; bit 30 the targets' values
// differ (targets 1-7 then come from `targetWords`); bit 31 alpha to coverage.
struct BlendKey {
    uint32_t writeMask = 0xFFFFFFFFu;
    uint32_t flags = 0;
    const uint32_t* targetWords = nullptr;  // seven engine blend values, targets 1-7
    uint64_t packed() const { return uint64_t(writeMask) | uint64_t(flags) << 32; }
};
constexpr uint32_t kBlendTargetsDiffer = 1u << 30;
constexpr uint32_t kBlendAlphaToCoverage = 1u << 31;
constexpr uint32_t kBlendValueFields = 0x3FFFFF00u;  // the flag-word bits one blend value fills
constexpr uint32_t kDefaultBlendValue = 0x1100;
// Moves an engine blend value (bits 0-2 colour op, 4-6 alpha op, 8-11 source
// colour, 12-15 source alpha, 16-19 destination colour, 20-23 destination
// alpha) into its flag-word places.
uint32_t BlendValueToFlagFields(uint32_t value);

// word: bit 0 depth, bit 1 depth write, 2-4 depth function, bit 5 stencil,
// 6-13 read mask, 14-21 write mask. Faces: 0-2 fail, 3-5 depth fail, 6-8
// pass, 9-11 function.
struct DepthStencilKey {
    uint32_t word = 0;
    uint16_t front = 0;
    uint16_t back = 0;
    uint64_t packed() const { return uint64_t(word) | uint64_t(front) << 32 | uint64_t(back) << 48; }
};

// word0: 0-1 U, 2-3 V, 4-5 W address; 6-9 minimum level; 10-11 magnification
// (0 point, 1 linear, 2 anisotropic); 12-13 minification; 14-15 mip (0 none,
// 1 point, 2 linear). word1: 0-2 anisotropy index, bit 3 comparison, 4-6
// comparison function. All ones is "no sampler".
struct SamplerKey {
    uint16_t word0 = 0;
    uint16_t word1 = 0;
    float lodBias = 0.0f;
    uint64_t packed() const;
    static SamplerKey fromPacked(uint64_t packed);
    bool isNone() const { return packed() == ~uint64_t(0); }
    static SamplerKey none() { return fromPacked(~uint64_t(0)); }
};
constexpr uint64_t kNoSampler = ~uint64_t(0);
struct CTextureBody;
// A texture's sampler: both sampling words and the LOD bias of its body.
SamplerKey SamplerKeyOf(const CTextureBody& body);

platform::GpuRasterizerDesc MakeRasterizerDesc(const RasterizerKey& key);
platform::GpuBlendDesc MakeBlendDesc(const BlendKey& key);
platform::GpuDepthStencilDesc MakeDepthStencilDesc(const DepthStencilKey& key);
platform::GpuSamplerDesc MakeSamplerDesc(const SamplerKey& key);

// Engine enumerations in the GPU's numbering.
uint8_t GpuColorFactor(uint32_t engine);
uint8_t GpuAlphaFactor(uint32_t engine);
uint8_t GpuBlendOp(uint32_t engine);
uint8_t GpuComparison(uint32_t engine);
uint8_t GpuStencilOp(uint32_t engine);
uint32_t GpuAddressMode(uint32_t engine);

}  // namespace vexa
